/*
 * Turns an internal path into a size and write-time stamp through one stat().
 */
#include "platform/SelloFichero.hpp"

#include <sys/stat.h>

#include "platform/FileSystem.hpp"

namespace kt_platform {

SelloFichero Sello_Fichero(const std::string& internal) {
  SelloFichero s;
  struct stat st {};
  const std::string ruta = ResolvePath(internal);
  if (ruta.empty() || ::stat(ruta.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return s;
  s.tam = static_cast<int64_t>(st.st_size);
  // Widened to 64 bits before scaling: 2 s and 5 ns give 2000000005.
  s.escrito = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return s;
}

}  // namespace kt_platform
