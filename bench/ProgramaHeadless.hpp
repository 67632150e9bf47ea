// Benchmark helper: the program itself run headless from the program folder
// in a private folder (its own runtime folder, home and settings store),
// with the page script `raiz`/script; every line it prints goes to `linea`
// as it comes. True when it ended with 0.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace kt_bench {

inline bool Ejecuta_Headless(const std::filesystem::path& raiz, const char* pantalla, const std::string& fichero,
                             const std::function<void(const char*)>& linea) {
  int tubo[2];
  if (pipe(tubo) != 0) return false;
  const pid_t hijo = fork();
  if (hijo == 0) {
    dup2(tubo[1], 1);
    close(tubo[0]);
    close(tubo[1]);
    const std::string r = raiz.string();
    setenv("XDG_RUNTIME_DIR", (r + "/run").c_str(), 1);
    setenv("HOME", (r + "/home").c_str(), 1);
    setenv("KARTOVEL_REGISTRY", (r + "/registry").c_str(), 1);
    setenv("KARTOVEL_BACKEND", "headless", 1);
    setenv("KARTOVEL_HEADLESS_SCRIPT", (r + "/script").c_str(), 1);
    setenv("KARTOVEL_SCREEN", pantalla, 1);
    setenv("KARTOVEL_DPI", "96", 1);
    if (fichero.empty())
      execl(KARTOVEL_BIN_DIR "/pathmira", "pathmira", static_cast<char*>(nullptr));
    else
      execl(KARTOVEL_BIN_DIR "/pathmira", "pathmira", fichero.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(tubo[1]);
  FILE* salida = fdopen(tubo[0], "r");
  char texto[256];
  while (salida && std::fgets(texto, sizeof texto, salida)) linea(texto);
  if (salida) std::fclose(salida);
  int estado = 0;
  waitpid(hijo, &estado, 0);
  return WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
}

}  // namespace kt_bench
