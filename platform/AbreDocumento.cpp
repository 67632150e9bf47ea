#include "platform/AbreDocumento.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <mutex>
#include <thread>

extern char** environ;

namespace kt_platform {

namespace {

const char kAbridor[] = "xdg-open";

std::mutex& Lock_Programa() {
  static std::mutex lock;
  return lock;
}

std::string& Programa() {
  static std::string programa = kAbridor;
  return programa;
}

}  // namespace

void Pon_Programa_Apertura(const std::string& programa) {
  std::lock_guard<std::mutex> guard(Lock_Programa());
  Programa() = programa.empty() ? kAbridor : programa;
}

bool Abre_Documento(const std::string& ruta) {
  std::string programa;
  {
    std::lock_guard<std::mutex> guard(Lock_Programa());
    programa = Programa();
  }
  // The document is one argument: no shell ever sees it.
  std::string arg0 = programa, arg1 = ruta;
  char* argv[] = {arg0.data(), arg1.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, programa.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  // Reaped in the background, so that no zombie is left behind.
  std::thread([pid] {
    int estado = 0;
    while (waitpid(pid, &estado, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

}  // namespace kt_platform
