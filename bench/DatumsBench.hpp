// The datum table of the build's bin folder, read once for the benchmarks
// (they run from the build folder).
#pragma once

#include <cstdio>

#include "base/DString.hpp"
#include "base/StringNomFitx.hpp"
#include "geodesy/ListaDatums.hpp"
#include "platform/Paths.hpp"

namespace kt_bench {

inline void Lee_Datums() {
  static const bool leido = [] {
    DString error;
    const TStringNomFitx file(kt_platform::FromSystemPath("bin/datumsb.dat").c_str());
    if (!Lista_Datums().LeeBin(file, error)) std::fprintf(stderr, "datum table: %s\n", error.c_str());
    return true;
  }();
  (void)leido;
}

}  // namespace kt_bench
