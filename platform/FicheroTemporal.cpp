/*
 * Makes a uniquely named empty file and hands back only its path, closing the descriptor.
 */
#include "platform/FicheroTemporal.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

#include "platform/Paths.hpp"

namespace kt_platform {

std::string CreaFicheroTemporal(const std::string& extension, std::string& error) {
  const char* tmp = std::getenv("TMPDIR");
  std::string plantilla = (tmp && *tmp) ? tmp : "/tmp";
  if (plantilla.back() != '/') plantilla += '/';
  plantilla += "kt-XXXXXX" + extension;
  std::vector<char> nombre(plantilla.begin(), plantilla.end());
  nombre.push_back('\0');
  // mkstemps writes the chosen name over the X's, hence the writable, terminated buffer; the
  // suffix length tells it where they end.
  const int fd = mkstemps(nombre.data(), static_cast<int>(extension.size()));  // mode 0600
  if (fd < 0) {
    error = std::strerror(errno);
    return "";
  }
  ::close(fd);
  return FromSystemPath(nombre.data());
}

}  // namespace kt_platform
