/*
 * Starts other programs with posix_spawn and does not wait for them to end. Both public starters
 * build an argument list whose first item is the program itself and pass it to Lanza, which
 * reports only whether the start succeeded. The opener's name is shared state, read and replaced
 * under one mutex.
 */
#include "platform/AbreDocumento.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <mutex>
#include <thread>
#include <vector>

extern char** environ;

namespace kt_platform {

namespace {

const char kAbridor[] = "xdg-open";

std::mutex& Lock_Programa() {
  static std::mutex lock;
  return lock;
}

// The caller must hold Lock_Programa() while it uses the reference.
std::string& Programa() {
  static std::string programa = kAbridor;
  return programa;
}

}  // namespace

void Pon_Programa_Apertura(const std::string& programa) {
  std::lock_guard<std::mutex> guard(Lock_Programa());
  Programa() = programa.empty() ? kAbridor : programa;
}

namespace {

bool Lanza(const std::string& programa, std::vector<std::string> args, bool busca_en_path) {
  std::vector<char*> argv;
  // These pointers refer into `args`, which must stay unchanged until the spawn returns.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int r = busca_en_path ? posix_spawnp(&pid, programa.c_str(), nullptr, nullptr, argv.data(), environ)
                              : posix_spawn(&pid, programa.c_str(), nullptr, nullptr, argv.data(), environ);
  if (r != 0) return false;
  // Reaped in the background, so that no zombie is left behind.
  std::thread([pid] {
    int estado = 0;
    while (waitpid(pid, &estado, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

}  // namespace

// The text -o "a b" "" gives three arguments, the last one empty: `hay` records that an argument
// has begun even without characters. An unclosed quote runs to the end of the text.
std::vector<std::string> Divide_Argumentos(const std::string& texto) {
  std::vector<std::string> out;
  std::string actual;
  bool hay = false, comillas = false;
  for (size_t i = 0; i < texto.size(); ++i) {
    const char c = texto[i];
    if (c == '\\' && i + 1 < texto.size() && texto[i + 1] == '"') {
      actual += '"';
      hay = true;
      ++i;
    } else if (c == '"') {
      comillas = !comillas;
      hay = true;
    } else if ((c == ' ' || c == '\t') && !comillas) {
      if (hay) out.push_back(actual);
      actual.clear();
      hay = false;
    } else {
      actual += c;
      hay = true;
    }
  }
  if (hay) out.push_back(actual);
  return out;
}

bool Ejecuta_Programa(const std::string& programa, const std::string& argumentos) {
  if (programa.empty()) return false;
  std::vector<std::string> args{programa};
  for (std::string& a : Divide_Argumentos(argumentos)) args.push_back(std::move(a));
  // No PATH search: a bare name is taken relative to the current directory.
  return Lanza(programa, std::move(args), false);
}

bool Abre_Documento(const std::string& ruta) {
  std::string programa;
  {
    // Copied, so that the lock is free again before the program starts.
    std::lock_guard<std::mutex> guard(Lock_Programa());
    programa = Programa();
  }
  // The document is one argument: no shell ever sees it.
  return Lanza(programa, {programa, ruta}, true);
}

}  // namespace kt_platform
