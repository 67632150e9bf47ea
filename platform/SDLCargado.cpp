/*
 * Resolves each listed SDL call by name into one table, which carries the reason when loading
 * fails.
 */
#include "platform/SDLCargado.hpp"

#include <dlfcn.h>

namespace kt_platform {

namespace {

FuncionesSDL Carga_SDL() {
  FuncionesSDL f;
  void* m = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!m) {
    f.error = "SDL2 (libSDL2-2.0.so.0) cannot be loaded";
    return f;
  }
  bool todas = true;
#define KT_RESUELVE_SDL(nombre)                                      \
  f.nombre = reinterpret_cast<decltype(f.nombre)>(dlsym(m, #nombre)); \
  todas = todas && f.nombre != nullptr;
  KT_FUNCIONES_SDL(KT_RESUELVE_SDL)
#undef KT_RESUELVE_SDL
  f.cargadas = todas;
  if (!todas) f.error = "SDL2 (libSDL2-2.0.so.0) lacks a call the program makes";
  return f;
}

}  // namespace

const FuncionesSDL& Sdl() {
  // Initialised once even when threads race here; a failed load is kept too, so later calls do not
  // retry it.
  static const FuncionesSDL f = Carga_SDL();
  return f;
}

}  // namespace kt_platform
