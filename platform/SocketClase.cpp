/*
 * Lets one process own a window class name through a Unix-domain socket and lets others send it
 * one-line requests. A request becomes text in TextoPeticionClase, crosses the socket in
 * EnviaPeticionClase, is parsed by LeePeticionClase inside Atiende and is answered with the text
 * the caller's function returns. Both ends derive the same path with RutaSocketClase. Abre must
 * have succeeded before Atiende does anything, and Cierra undoes it.
 */
#include "platform/SocketClase.hpp"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/CarpetaPrivada.hpp"

namespace kt_platform {

namespace {

constexpr size_t kLineaMaxima = 200;

// Class names become file names: letters, digits, '_', '-' and '.' stay,
// every other byte is written as '%' and two hex digits.
std::string NombreFichero(const std::string& clase) {
  static const char hex[] = "0123456789ABCDEF";
  std::string n;
  for (unsigned char c : clase) {
    // A leading '.' is escaped too: ".a b" becomes "%2Ea%20b". As '%' itself is escaped, two
    // different classes do not share a file name.
    if (std::isalnum(c) || c == '_' || c == '-' || (c == '.' && !n.empty())) {
      n += static_cast<char>(c);
    } else {
      n += '%';
      n += hex[c >> 4];
      n += hex[c & 15];
    }
  }
  return n;
}

bool PeerEsDeEsteUsuario(int fd) {
  struct ucred cred{};
  socklen_t n = sizeof cred;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &n) == 0 && cred.uid == geteuid();
}

bool DireccionDe(const std::string& ruta, sockaddr_un& a) {
  std::memset(&a, 0, sizeof a);
  a.sun_family = AF_UNIX;
  // sun_path must also hold the ending zero, so a path of exactly its size is refused.
  if (ruta.size() >= sizeof a.sun_path) return false;
  std::memcpy(a.sun_path, ruta.c_str(), ruta.size() + 1);
  return true;
}

// Reads one line (without its line feed) within timeout_ms; false on
// timeout, end or a line too long.
bool LeeLinea(int fd, std::string& linea, int timeout_ms) {
  linea.clear();
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    const int r = poll(&p, 1, timeout_ms);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    char c;
    const ssize_t k = read(fd, &c, 1);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return false;
    if (c == '\n') return true;
    // A line of 200 characters still passes when its line feed comes next; a 201st character ends
    // the read.
    if (linea.size() >= kLineaMaxima) return false;
    linea += c;
  }
}

bool EscribeTodo(int fd, const std::string& texto) {
  size_t hecho = 0;
  while (hecho < texto.size()) {
    // send may take only part of the text, so hecho moves on by what was taken. MSG_NOSIGNAL makes
    // a closed peer an error return; a SIGPIPE would by default end the process.
    const ssize_t k = send(fd, texto.data() + hecho, texto.size() - hecho, MSG_NOSIGNAL);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return false;
    hecho += static_cast<size_t>(k);
  }
  return true;
}

// A connected socket to the path, or -1 (errno tells why).
int Conecta(const std::string& ruta) {
  sockaddr_un a;
  if (!DireccionDe(ruta, a)) return -1;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    // close may overwrite errno, so the reason connect failed is kept across it.
    const int e = errno;
    close(fd);
    errno = e;
    return -1;
  }
  return fd;
}

bool LeeNumero(const char*& p, long long min, long long max, long long& v) {
  while (*p == ' ') p++;
  if (!*p) return false;
  char* fin = nullptr;
  errno = 0;
  v = std::strtoll(p, &fin, 10);
  // A number must end at a space or at the end of the text, so "12x" fails. On success p stands
  // there, ready for the next call.
  if (fin == p || errno || v < min || v > max || (*fin && *fin != ' ')) return false;
  p = fin;
  return true;
}

}  // namespace

bool LeePeticionClase(const std::string& linea, PeticionClase& p) {
  p = PeticionClase{};
  if (linea == "find") return true;
  if (linea == "raise") {
    p.tipo = PeticionClase::Raise;
    return true;
  }
  // Parsing goes through c_str(), which ends at the first zero byte, so a line with one inside is
  // refused here.
  if (linea.rfind("post ", 0) != 0 || linea.find('\0') != std::string::npos) return false;
  const char* q = linea.c_str() + 5;
  long long m, w, l;
  // The last two numbers may be written signed or unsigned, so -1 and 4294967295 both pass. The
  // test of *q refuses whatever follows the third number, even a single space.
  if (!LeeNumero(q, 0, 0xFFFFFFFFLL, m) || !LeeNumero(q, INT32_MIN, UINT32_MAX, w) ||
      !LeeNumero(q, INT32_MIN, UINT32_MAX, l) || *q)
    return false;
  p.tipo = PeticionClase::Post;
  p.mensaje = static_cast<uint32_t>(m);
  p.wParam = static_cast<uintptr_t>(w);
  p.lParam = static_cast<intptr_t>(l);
  return true;
}

std::string TextoPeticionClase(const PeticionClase& p) {
  switch (p.tipo) {
    case PeticionClase::Find: return "find";
    case PeticionClase::Raise: return "raise";
    case PeticionClase::Post: break;
  }
  // wParam is written as signed: with 64-bit pointers its largest value goes out as -1, which
  // LeePeticionClase accepts, while the unsigned digits would be out of its range.
  return "post " + std::to_string(p.mensaje) + " " + std::to_string(static_cast<long long>(p.wParam)) + " " +
         std::to_string(static_cast<long long>(p.lParam));
}

bool RutaSocketClase(const std::string& clase, std::string& ruta, std::string& error) {
  std::string carpeta;
  if (!CarpetaPrivada(carpeta, error)) return false;
  ruta = carpeta + "/" + NombreFichero(clase) + ".window";
  sockaddr_un a;
  if (clase.empty() || !DireccionDe(ruta, a)) {
    error = clase.empty() ? "empty window class name" : "socket path too long: " + ruta;
    return false;
  }
  return true;
}

bool EnviaPeticionClase(const std::string& clase, const PeticionClase& p, std::string& respuesta, int timeout_ms,
                        bool* conectado) {
  if (conectado) *conectado = false;
  std::string ruta, error;
  if (!RutaSocketClase(clase, ruta, error)) return false;
  const int fd = Conecta(ruta);
  if (fd < 0) return false;
  // The peer is checked before anything is written, so a process of another user does not see the
  // request.
  const bool propio = PeerEsDeEsteUsuario(fd);
  if (conectado) *conectado = propio;
  const bool ok = propio && EscribeTodo(fd, TextoPeticionClase(p) + "\n") && LeeLinea(fd, respuesta, timeout_ms);
  close(fd);
  return ok;
}

ServidorClase::~ServidorClase() { Cierra(); }

ServidorClase::Resultado ServidorClase::Abre(const std::string& clase, std::string& error) {
  Cierra();
  std::string ruta;
  if (!RutaSocketClase(clase, ruta, error)) return Fallo;
  // The lock makes "probe, remove the stale file, bind" one step among the
  // processes of this user.
  const int cerrojo = open((ruta + ".lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (cerrojo < 0 || flock(cerrojo, LOCK_EX) != 0) {
    if (cerrojo >= 0) close(cerrojo);
    error = "cannot lock " + ruta;
    return Fallo;
  }
  Resultado r = Fallo;
  sockaddr_un a;
  DireccionDe(ruta, a);
  // Two rounds are enough: the first may find a stale file and remove it, the second binds in its
  // place.
  for (int intento = 0; intento < 2 && r == Fallo; intento++) {
    // Non-blocking, so that accept4 in Atiende returns once no connection is waiting.
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) break;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && listen(fd, 16) == 0) {
      struct stat st;
      if (lstat(ruta.c_str(), &st) == 0) {
        dispositivo_ = st.st_dev;
        inodo_ = st.st_ino;
      }
      fd_ = fd;
      clase_ = clase;
      ruta_ = ruta;
      r = Propio;
      break;
    }
    const int e = errno;
    close(fd);
    if (e != EADDRINUSE) {
      error = ruta + ": " + std::strerror(e);
      break;
    }
    const int prueba = Conecta(ruta);
    if (prueba >= 0) {
      close(prueba);
      r = Ocupado;
      break;
    }
    // Nobody listens: the file of a process that ended.
    BorraEntrada(ruta);
  }
  // The lock file stays on disk. Removing it would let one process hold the old file while another
  // locks a new one of the same name.
  flock(cerrojo, LOCK_UN);
  close(cerrojo);
  return r;
}

void ServidorClase::Atiende(const std::function<std::string(const PeticionClase&)>& atiende) {
  if (fd_ < 0) return;
  for (;;) {
    const int c = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (c < 0) {
      if (errno == EINTR) continue;
      return;
    }
    std::string linea;
    // A peer that connects and sends nothing is dropped after 500 ms, and the next connection gets
    // its turn.
    if (PeerEsDeEsteUsuario(c) && LeeLinea(c, linea, 500)) {
      PeticionClase p;
      EscribeTodo(c, (LeePeticionClase(linea, p) ? atiende(p) : std::string("error")) + "\n");
    }
    close(c);
  }
}

void ServidorClase::Cierra() {
  // Makes a repeated call do nothing, which Abre and the destructor rely on.
  if (fd_ < 0) return;
  close(fd_);
  fd_ = -1;
  struct stat st;
  // Another process may have bound its own socket at this path since, so the file goes only if
  // device and inode are those noted in Abre.
  if (lstat(ruta_.c_str(), &st) == 0 && st.st_dev == dispositivo_ && st.st_ino == inodo_) BorraEntrada(ruta_);
}

}  // namespace kt_platform
