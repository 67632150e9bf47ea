/*
 * Picks and checks a folder that only the current user can use, and gives the file operations
 * meant for it. The folder is made first and inspected afterwards, so one that already existed
 * passes the same test as a new one. Reading likewise opens first and then checks the open
 * descriptor, so the file examined is the file read. Nothing is kept between calls.
 */
#include "platform/CarpetaPrivada.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kt_platform {

namespace {

bool EsCarpetaPrivada(const struct stat& st) {
  // The mask covers every group and other permission: 0700 passes, while 0750 leaves 050 and
  // fails.
  return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

// The folder `carpeta` made (mode 0700) or found, and private; error
// filled otherwise.
bool CreaCarpetaPrivada(const std::string& carpeta, std::string& error) {
  if (mkdir(carpeta.c_str(), 0700) != 0 && errno != EEXIST) {
    error = "cannot create " + carpeta + ": " + std::strerror(errno);
    return false;
  }
  struct stat st;
  // lstat describes a link itself, so a link in the folder's place fails the directory test even
  // if its target is private.
  if (lstat(carpeta.c_str(), &st) != 0 || !EsCarpetaPrivada(st)) {
    error = carpeta + " is not a private folder of this user";
    return false;
  }
  return true;
}

// $XDG_RUNTIME_DIR when it names an existing private folder of this user
// (a link to one included), else empty.
std::string CarpetaEjecucion() {
  const char* xdg = std::getenv("XDG_RUNTIME_DIR");
  if (!xdg || xdg[0] != '/') return "";
  struct stat st;
  if (stat(xdg, &st) != 0 || !EsCarpetaPrivada(st)) return "";
  return xdg;
}

}  // namespace

bool CarpetaPrivada(std::string& carpeta, std::string& error) {
  const std::string ejecucion = CarpetaEjecucion();
  if (!ejecucion.empty()) {
    carpeta = ejecucion + "/kartovel";
    // On failure the fallback under /tmp is tried, so error may hold text even when the result is
    // true.
    if (CreaCarpetaPrivada(carpeta, error)) return true;
  }
  carpeta = "/tmp/kartovel-" + std::to_string(static_cast<unsigned long>(geteuid()));
  return CreaCarpetaPrivada(carpeta, error);
}

// An entry that was already missing counts as success.
bool BorraEntrada(const std::string& ruta) { return unlink(ruta.c_str()) == 0 || errno == ENOENT; }

bool ExisteEntrada(const std::string& ruta) {
  struct stat st;
  return lstat(ruta.c_str(), &st) == 0;
}

bool CreaFicheroPrivado(const std::string& ruta, const std::string& bytes) {
  int fd = open(ruta.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  std::size_t hecho = 0;
  bool ok = true;
  while (hecho < bytes.size()) {
    // A write may take only part of the bytes, so the loop goes on from where it stopped; an
    // interrupted call is repeated.
    ssize_t k = write(fd, bytes.data() + hecho, bytes.size() - hecho);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) {
      ok = false;
      break;
    }
    hecho += static_cast<std::size_t>(k);
  }
  // Some file systems report a failed write only on closing, so this result counts as well.
  if (close(fd) != 0) ok = false;
  return ok;
}

TLecturaPropia LeeFicheroPropio(const std::string& ruta, std::string& bytes, std::size_t max_bytes, bool cortar) {
  bytes.clear();
  // Without O_NONBLOCK, opening a named pipe that has no writer would wait before the type check
  // could refuse it.
  int fd = open(ruta.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  // ELOOP is how O_NOFOLLOW reports that the last part of the path is a link.
  if (fd < 0) return errno == ELOOP ? TLecturaPropia::Ajeno : TLecturaPropia::NoAbre;
  struct stat st;
  if (fstat(fd, &st) != 0) {
    close(fd);
    return TLecturaPropia::NoAbre;
  }
  if (!S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
    close(fd);
    return TLecturaPropia::Ajeno;
  }
  char buf[65536];
  for (;;) {
    std::size_t pide = sizeof buf;
    if (cortar) {
      if (bytes.size() >= max_bytes) break;
      // With a limit of 100000, the first full read takes 65536 bytes and the next asks for at
      // most 34464.
      pide = std::min(pide, max_bytes - bytes.size());
    }
    ssize_t k = read(fd, buf, pide);
    if (k < 0 && errno == EINTR) continue;
    // A file of exactly max_bytes passes; one byte more discards what was read, so a refused file
    // leaves bytes empty.
    if (k < 0 || bytes.size() + static_cast<std::size_t>(k) > max_bytes) {
      close(fd);
      bytes.clear();
      return TLecturaPropia::NoAbre;
    }
    if (k == 0) break;
    bytes.append(buf, static_cast<std::size_t>(k));
  }
  close(fd);
  return TLecturaPropia::Leido;
}

}  // namespace kt_platform
