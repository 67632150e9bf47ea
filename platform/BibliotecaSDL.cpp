/*
 * Fills one table of SDL function pointers from the shared library on first use and hands out that
 * same table afterwards.
 */
#include "platform/BibliotecaSDL.hpp"

#include <dlfcn.h>

namespace kt_platform {

namespace {

FuncionesSDL Carga_SDL() {
  FuncionesSDL f;
  void* m = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!m) {
    const char* e = dlerror();
    f.error = e ? e : "libSDL2-2.0.so.0 could not be loaded";
    return f;
  }
  f.cargadas = true;
// A missing function clears `cargadas`, and the error keeps the first name missing; the rest are
// still looked up.
#define KT_SDL_RESUELVE(nombre)                                                                 \
  f.nombre = reinterpret_cast<decltype(f.nombre)>(dlsym(m, "SDL_" #nombre));                    \
  if (!f.nombre && f.cargadas) {                                                                \
    f.cargadas = false;                                                                         \
    f.error = "libSDL2-2.0.so.0 has no SDL_" #nombre;                                           \
  }
  KT_SDL_FUNCIONES(KT_SDL_RESUELVE)
#undef KT_SDL_RESUELVE
  return f;
}

}  // namespace

const FuncionesSDL& SDL() {
  // A failed load is kept too: later calls do not try again.
  static const FuncionesSDL f = Carga_SDL();
  return f;
}

}  // namespace kt_platform
