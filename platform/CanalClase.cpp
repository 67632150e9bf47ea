/*
 * Carries small fixed-size messages between processes of one user over a Unix-domain socket whose
 * path comes from the class name. The listening side binds the path, then runs one thread that
 * accepts a connection, checks its peer, reads one message and hands it on before taking the next.
 * The sending side opens a connection for each message and closes it. Connecting is also the test
 * of whether a class is alive, both for callers and for a listener that finds its path taken.
 */
#include "platform/CanalClase.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/CarpetaPrivada.hpp"

namespace kt_platform {

namespace {

constexpr size_t kTamMensaje = 24;
constexpr int kEsperaLecturaMs = 1000;  // a peer sends its 24 bytes at once

// Writes the lowest byte first whatever the machine's own order: 0x0102 becomes 02 01 and six
// zeros. Lee64 undoes it.
void Escribe64(unsigned char* p, uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
uint64_t Lee64(const unsigned char* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

bool Direccion(const std::string& ruta, sockaddr_un& a) {
  std::memset(&a, 0, sizeof a);
  a.sun_family = AF_UNIX;
  // Equality is refused too, because the copy below needs one more byte for the closing NUL.
  if (ruta.size() >= sizeof a.sun_path) return false;
  std::memcpy(a.sun_path, ruta.c_str(), ruta.size() + 1);
  return true;
}

// A connected client socket to the class; -1 when none listens.
int Conecta(const std::string& clase) {
  std::string ruta, error;
  sockaddr_un a;
  if (!RutaSocketClase(clase, ruta, error) || !Direccion(ruta, a)) return -1;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  // A connection succeeds once the kernel queues it, even if the listener is busy. A socket file
  // whose process has ended refuses it.
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool Lee_Todo(int fd, unsigned char* p, size_t n) {
  size_t leidos = 0;
  while (leidos < n) {
    pollfd q{fd, POLLIN, 0};
    // The limit applies to each wait, not to the whole message. It keeps a silent peer from
    // holding the listener's only thread for good.
    if (::poll(&q, 1, kEsperaLecturaMs) <= 0) return false;
    const ssize_t k = ::recv(fd, p + leidos, n - leidos, 0);
    if (k <= 0) return false;
    leidos += static_cast<size_t>(k);
  }
  return true;
}

}  // namespace

bool RutaSocketClase(const std::string& clase, std::string& ruta, std::string& error) {
  // A slash would let the name lead to a path outside the private folder.
  if (clase.empty() || clase.find('/') != std::string::npos) {
    error = "bad window class name";
    return false;
  }
  std::string carpeta;
  if (!CarpetaPrivada(carpeta, error)) return false;
  ruta = carpeta + "/" + clase + ".sock";
  return true;
}

struct TEscuchaClase::Impl {
  Entrega entrega;
  std::string ruta;
  std::string error;
  int escucha = -1;
  int parada[2] = {-1, -1};
  std::atomic<int> rechazados{0};
  std::thread hilo;

  void Atiende(int fd) {
    ucred cred{};
    socklen_t len = sizeof cred;
    // The kernel records these credentials when the peer connects; they are not data the peer
    // sends.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != ::getuid()) {
      ++rechazados;
      return;
    }
    unsigned char b[kTamMensaje];
    // A mere existence test connects and closes without sending, so it ends here and delivers
    // nothing.
    if (!Lee_Todo(fd, b, sizeof b)) return;
    MensajeClase m;
    m.mensaje = static_cast<uint32_t>(Lee64(b) & 0xFFFFFFFFu);
    m.wparam = static_cast<int64_t>(Lee64(b + 8));
    m.lparam = static_cast<int64_t>(Lee64(b + 16));
    // Runs on the listener's thread: later connections wait until it returns. It must not destroy
    // the listener, whose destructor joins this same thread.
    entrega(m);
  }

  void Bucle() {
    for (;;) {
      // The wait has no time limit, so the pipe is what lets the destructor wake it.
      pollfd q[2] = {{escucha, POLLIN, 0}, {parada[0], POLLIN, 0}};
      if (::poll(q, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      // Looked at before the socket, so a stop wins over connections still waiting, which are then
      // not delivered.
      if (q[1].revents) return;
      if (!(q[0].revents & POLLIN)) continue;
      const int fd = ::accept4(escucha, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      Atiende(fd);
      ::close(fd);
    }
  }

  bool Abre(const std::string& clase) {
    sockaddr_un a;
    if (!RutaSocketClase(clase, ruta, error)) return false;
    if (!Direccion(ruta, a)) {
      error = "socket path too long: " + ruta;
      return false;
    }
    escucha = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (escucha < 0) {
      error = std::strerror(errno);
      return false;
    }
    if (::bind(escucha, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      // A socket left by a process that ended is taken over; a live one is not.
      const int vivo = Conecta(clase);
      if (vivo >= 0) {
        ::close(vivo);
        error = "a window of class " + clase + " exists already";
        return false;
      }
      if (!ExisteEntrada(ruta) || !BorraEntrada(ruta) || ::bind(escucha, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        error = "cannot bind " + ruta + ": " + std::strerror(errno);
        return false;
      }
    }
    ::chmod(ruta.c_str(), 0600);
    if (::listen(escucha, 16) != 0 || ::pipe2(parada, O_CLOEXEC) != 0) {
      error = std::strerror(errno);
      return false;
    }
    // Started last, when everything it uses is ready. A joinable thread therefore means that
    // opening succeeded, which Activa and the destructor rely on.
    hilo = std::thread([this] { Bucle(); });
    return true;
  }

  ~Impl() {
    // Without a thread the path may belong to another live listener, so the entry is removed only
    // when this one was running.
    if (hilo.joinable()) {
      const char c = 0;
      (void)!::write(parada[1], &c, 1);
      // The thread must have ended before the descriptors it polls are closed below.
      hilo.join();
      BorraEntrada(ruta);
    }
    for (int fd : {escucha, parada[0], parada[1]})
      if (fd >= 0) ::close(fd);
  }
};

TEscuchaClase::TEscuchaClase(const std::string& clase, Entrega entrega) : impl_(std::make_unique<Impl>()) {
  // Must be set before Abre, whose thread may deliver a message at once.
  impl_->entrega = std::move(entrega);
  impl_->Abre(clase);
}

TEscuchaClase::~TEscuchaClase() = default;

bool TEscuchaClase::Activa() const { return impl_->hilo.joinable(); }
const std::string& TEscuchaClase::Error() const { return impl_->error; }
int TEscuchaClase::Rechazados() const { return impl_->rechazados; }

bool ExisteVentanaClase(const std::string& clase) {
  const int fd = Conecta(clase);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

bool PostaVentanaClase(const std::string& clase, const MensajeClase& m) {
  const int fd = Conecta(clase);
  if (fd < 0) return false;
  unsigned char b[kTamMensaje] = {};
  Escribe64(b, m.mensaje);
  Escribe64(b + 8, static_cast<uint64_t>(m.wparam));
  Escribe64(b + 16, static_cast<uint64_t>(m.lparam));
  size_t enviados = 0;
  while (enviados < sizeof b) {
    // Without MSG_NOSIGNAL, a peer that has closed would raise SIGPIPE, which by default ends the
    // process.
    const ssize_t k = ::send(fd, b + enviados, sizeof b - enviados, MSG_NOSIGNAL);
    if (k <= 0) break;
    enviados += static_cast<size_t>(k);
  }
  ::close(fd);
  // True means that all 24 bytes were handed to the socket, not that the receiver has acted on
  // them.
  return enviados == sizeof b;
}

}  // namespace kt_platform
