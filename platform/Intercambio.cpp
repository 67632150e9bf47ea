/*
 * Keeps a request file locked while its writer works, and measures a folder's free space. Abre
 * must succeed before Escribe, which writes through the descriptor it left. The lock lasts until
 * the object is destroyed or Abre is called again.
 */
#include "platform/Intercambio.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>

namespace kt_platform {

namespace {

bool Propio(int fd) {
  struct stat st;
  return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid();
}

}  // namespace

TFicheroPeticion::~TFicheroPeticion() {
  if (fd_ >= 0) ::close(fd_);  // closing lets the lock go
}

bool TFicheroPeticion::Abre(const std::string& ruta) {
  if (fd_ >= 0) ::close(fd_);
  // No O_TRUNC: another process may still hold the lock, so the contents stay until Escribe
  // empties them under it.
  fd_ = ::open(ruta.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd_ < 0) return false;
  if (!Propio(fd_)) {
    ::close(fd_);
    fd_ = -1;
    return false;
  }
  while (::flock(fd_, LOCK_EX) != 0)
    if (errno != EINTR) {
      ::close(fd_);
      fd_ = -1;
      return false;
    }
  return true;
}

bool TFicheroPeticion::Escribe(const std::string& bytes) {
  // Truncating leaves the offset alone; without the seek, a second write would start past a gap of
  // zeros.
  if (fd_ < 0 || ::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) != 0) return false;
  const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
  return n >= 0 && static_cast<size_t>(n) == bytes.size();
}

bool EspacioLibre(const std::string& carpeta, uint64_t& bytes) {
  struct statvfs s;
  if (::statvfs(carpeta.c_str(), &s) != 0) return false;
  bytes = static_cast<uint64_t>(s.f_bavail) * s.f_frsize;
  return true;
}

}  // namespace kt_platform
