/*
 * Gives programs of one user a named event over a POSIX semaphore, and POSIX message queues. Both
 * constructors build the system name with NombreUsuario and refuse an existing object that is not
 * the user's own. A failure leaves the object invalid with the reason in Error(), and later sends,
 * sets and waits return false. Timed calls share Plazo to turn a wait into a deadline.
 */
#include "platform/IpcUsuario.hpp"

#include <fcntl.h>
#include <mqueue.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace kt_platform {

namespace {

// The timed POSIX calls take an absolute CLOCK_REALTIME instant, not a duration. For 2500 ms at
// 10.7 s the sums give 12 s and 1200000000 ns, which the carry turns into 13.2 s, as tv_nsec must
// stay under one second.
timespec Plazo(int ms) {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  t.tv_sec += ms / 1000;
  t.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
  if (t.tv_nsec >= 1000000000L) {
    ++t.tv_sec;
    t.tv_nsec -= 1000000000L;
  }
  return t;
}

// Ours: owned by this user, no access for group or others.
bool Propio(const struct stat& st) { return st.st_uid == ::getuid() && (st.st_mode & 077) == 0; }

}  // namespace

std::string NombreUsuario(const std::string& nombre) {
  std::string n = "/" + nombre + "-" + std::to_string(::getuid());
  // Test runs in parallel each keep their own objects: letters and digits
  // of KARTOVEL_IPC_ETIQUETA (at most 32) follow the uid.
  if (const char* e = std::getenv("KARTOVEL_IPC_ETIQUETA")) {
    std::string etiqueta;
    for (const char* c = e; *c && etiqueta.size() < 32; ++c)
      if (std::isalnum(static_cast<unsigned char>(*c))) etiqueta += *c;
    if (!etiqueta.empty()) n += "-" + etiqueta;
  }
  return n;
}

TEventoUsuario::TEventoUsuario(const std::string& nombre) {
  const std::string n = NombreUsuario(nombre);
  // O_EXCL separates a semaphore made here from one already there, whose owner must be checked
  // before use.
  sem_ = ::sem_open(n.c_str(), O_CREAT | O_EXCL, 0600, 0);
  if (sem_ != SEM_FAILED) return;
  if (errno != EEXIST) {
    error_ = n + ": " + std::strerror(errno);
    return;
  }
  // Linux keeps named semaphores as files "sem.<name>" in /dev/shm.
  struct stat st;
  if (::lstat(("/dev/shm/sem." + n.substr(1)).c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
      !Propio(st)) {
    error_ = n + ": not this user's own semaphore";
    return;
  }
  // No O_CREAT: if the name vanished since the check, this fails rather than making a new one.
  sem_ = ::sem_open(n.c_str(), 0);
  if (sem_ == SEM_FAILED) error_ = n + ": " + std::strerror(errno);
}

TEventoUsuario::~TEventoUsuario() {
  if (sem_ != SEM_FAILED) ::sem_close(sem_);
}

bool TEventoUsuario::Pon() {
  if (sem_ == SEM_FAILED) return false;
  int valor = 0;
  // A positive value means the event is already set, so repeated calls do not pile up wake-ups.
  if (::sem_getvalue(sem_, &valor) == 0 && valor > 0) return true;
  return ::sem_post(sem_) == 0;
}

void TEventoUsuario::Resetea() {
  if (sem_ == SEM_FAILED) return;
  while (::sem_trywait(sem_) == 0) {
  }
}

bool TEventoUsuario::Espera(int ms) {
  if (sem_ == SEM_FAILED) return false;
  // The deadline is fixed once, so a wait resumed after a signal does not start over.
  const timespec t = Plazo(ms);
  for (;;) {
    if (::sem_timedwait(sem_, &t) == 0) {
      Resetea();
      return true;
    }
    if (errno != EINTR) return false;
  }
}

void TEventoUsuario::Elimina(const std::string& nombre) {
  ::sem_unlink(NombreUsuario(nombre).c_str());
}

TColaUsuario::TColaUsuario(const std::string& nombre, bool crea) {
  const std::string n = NombreUsuario(nombre);
  mq_attr attr{};
  attr.mq_maxmsg = kMaximoMensajes;
  attr.mq_msgsize = kTamMensaje;
  cola_ = ::mq_open(n.c_str(), O_RDWR | O_CLOEXEC | (crea ? O_CREAT : 0), 0600, &attr);
  if (cola_ < 0) {
    error_ = n + ": " + std::strerror(errno);
    return;
  }
  // On Linux a queue descriptor is a file descriptor.
  struct stat st;
  mq_attr actual{};
  // An existing queue keeps its own attributes, whatever attr asked for. Receiving fails when the
  // buffer is smaller than the queue's message size, so a queue above kTamMensaje is refused.
  if (::fstat(cola_, &st) != 0 || !Propio(st) || ::mq_getattr(cola_, &actual) != 0 ||
      actual.mq_msgsize > kTamMensaje) {
    error_ = n + ": not this user's own queue";
    ::mq_close(cola_);
    cola_ = -1;
  }
}

TColaUsuario::~TColaUsuario() {
  if (cola_ >= 0) ::mq_close(cola_);
}

bool TColaUsuario::Envia(const std::string& datos, int ms) {
  if (cola_ < 0 || datos.size() > static_cast<size_t>(kTamMensaje)) return false;
  const timespec t = Plazo(ms);
  while (::mq_timedsend(cola_, datos.data(), datos.size(), 0, &t) != 0)
    if (errno != EINTR) return false;
  return true;
}

bool TColaUsuario::Recibe(std::string& datos, int ms) {
  if (cola_ < 0) return false;
  std::vector<char> b(static_cast<size_t>(kTamMensaje));
  const timespec t = Plazo(ms);
  ssize_t n;
  while ((n = ::mq_timedreceive(cola_, b.data(), b.size(), nullptr, &t)) < 0)
    if (errno != EINTR) return false;
  // An empty message is a success with n at 0, and leaves datos empty.
  datos.assign(b.data(), static_cast<size_t>(n));
  return true;
}

void TColaUsuario::Elimina(const std::string& nombre) {
  ::mq_unlink(NombreUsuario(nombre).c_str());
}

}  // namespace kt_platform
