// A file name of the system's own form from a Linux path.
#pragma once

#include <string>

#include "base/StringNomFitx.hpp"
#include "platform/Paths.hpp"

namespace kt_test {

inline TStringNomFitx Nombre(const std::string& sistema) {
  return TStringNomFitx(kt_platform::FromSystemPath(sistema).c_str());
}

}  // namespace kt_test
