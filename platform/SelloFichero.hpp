// The stamp of a file: its size and last write to the nanosecond, so that a
// writer can tell whether a file is still as it left it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Export.hpp"

namespace kt_platform {

struct SelloFichero {
  int64_t tam = -1;       // [bytes]; -1: no such file
  int64_t escrito = 0;    // last write [ns since 1970-01-01 UTC]
};

// The stamp of an existing file (internal path); size -1 for a folder or
// a missing file.
KT_API SelloFichero Sello_Fichero(const std::string& internal);

}  // namespace kt_platform
