// A map plug-in for the tests of the plug-in manager, built as several
// modules that differ by compile definitions:
//   PRUEBA_VERSION        the answer of VantoPlugIn_Version (default 4)
//   PRUEBA_SIN_TIPOS      no VantoPlugIn_GetTipoArchivos
//   PRUEBA_SIN_CIERRA     no VantoPlugIn_Cierra_Raster
//   PRUEBA_LOGIN2         VantoPlugIn_InitLogin2 refuses unless text 1 is "yes"
//   PRUEBA_TIPOS          the type string
// Its raster behaviour follows a script the test sets through
// Prueba_Guion (looked up with dlsym on the loaded module), and it counts
// its calls.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "maps/plugins/VantoPlugIn.h"

#ifndef PRUEBA_VERSION
#define PRUEBA_VERSION 4
#endif
#ifndef PRUEBA_TIPOS
#define PRUEBA_TIPOS "1001|Test raster|tst|2|Test map|tmp|"
#endif

#pragma GCC diagnostic ignored "-Wmissing-declarations"

namespace {

struct Guion {
  int resultado = 1;       // answer of VantoPlugIn_Abre_Zona
  std::string fichero;     // zone file path left in the request (result 1)
  std::string opciones;    // option text of VantoPlugIn_Abre_Raster
  int alto_peticion = 0;   // height word left in the request (-1: rows in the other order)
  int espera_ms = 0;       // wait inside the zone call for a second caller, at most this long
  std::string error;       // error text of a refused zone
} guion;

std::atomic<int> llamadas_abre{0};
std::atomic<int> llamadas_zona{0};
std::atomic<int> dentro{0};
std::atomic<int> max_dentro{0};
std::string carpeta_temporal;
std::string ultimo_path;

void Texto(TTextoCallbackPlugIn* cb, const char* t) {
  if (cb && cb->pon_texto) cb->pon_texto(cb, t);
}

}  // namespace

extern "C" {

VANTOPLUGIN_EXPORT void Prueba_Guion(int resultado, const char* fichero, const char* opciones, int alto_peticion,
                                     int espera_ms, const char* error) {
  guion.resultado = resultado;
  guion.fichero = fichero ? fichero : "";
  guion.opciones = opciones ? opciones : "";
  guion.alto_peticion = alto_peticion;
  guion.espera_ms = espera_ms;
  guion.error = error ? error : "";
}

VANTOPLUGIN_EXPORT int Prueba_Llamadas_Abre(void) { return llamadas_abre; }
VANTOPLUGIN_EXPORT int Prueba_Llamadas_Zona(void) { return llamadas_zona; }
VANTOPLUGIN_EXPORT int Prueba_Max_Dentro(void) { return max_dentro; }
VANTOPLUGIN_EXPORT const char* Prueba_Carpeta_Temporal(void) { return carpeta_temporal.c_str(); }
VANTOPLUGIN_EXPORT const char* Prueba_Ultimo_Path(void) { return ultimo_path.c_str(); }

VANTOPLUGIN_EXPORT int VantoPlugIn_Version(void) { return PRUEBA_VERSION; }
VANTOPLUGIN_EXPORT const char* VantoPlugIn_VersionStr(void) { return "test 1"; }
VANTOPLUGIN_EXPORT void VantoPlugIn_SetTempFolder(const char* carpeta) { carpeta_temporal = carpeta ? carpeta : ""; }
VANTOPLUGIN_EXPORT int VantoPlugIn_Init(int* palabra) { return palabra != nullptr; }

#ifdef PRUEBA_LOGIN2
VANTOPLUGIN_EXPORT int VantoPlugIn_InitLogin2(TLoginPlugIn* login, TTextoCallbackPlugIn* error) {
  if (login->tamanyo == sizeof(TLoginPlugIn) && std::strcmp(login->texto1, "yes") == 0) return 1;
  Texto(error, "Login refused by the test plug-in");
  return 0;
}
#endif

#ifndef PRUEBA_SIN_TIPOS
VANTOPLUGIN_EXPORT const char* VantoPlugIn_GetTipoArchivos(void) { return PRUEBA_TIPOS; }
#endif

VANTOPLUGIN_EXPORT int VantoPlugIn_Abre_Raster(const char* path, TDatosDibPlugIn* raster, TTextoCallbackPlugIn*) {
  ++llamadas_abre;
  ultimo_path = path;
  raster->raster = &guion;
  raster->ancho = 300;
  raster->alto = 200;
  raster->entero = 0;
  raster->bits_pixel = 24;
  if (raster->opciones && !guion.opciones.empty()) Texto(raster->opciones, guion.opciones.c_str());
  return 1;
}

VANTOPLUGIN_EXPORT int VantoPlugIn_Abre_Zona(TDatosDibPlugIn*, int x1, int, int y1, int, int* ancho, int* alto,
                                             TPeticionZonaPlugIn* p, TTextoCallbackPlugIn* error,
                                             TMonitorProcessPlugIn*) {
  ++llamadas_zona;
  const int ahora = ++dentro;
  for (int m = max_dentro; ahora > m && !max_dentro.compare_exchange_weak(m, ahora);) {
  }
  // A barrier with a time-out: wait for a second caller to come in.
  const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(guion.espera_ms);
  while (guion.espera_ms > 0 && dentro < 2 && max_dentro < 2 && std::chrono::steady_clock::now() < fin)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  int r = guion.resultado;
  if (r == 1 && guion.fichero.empty()) {
    p->ancho = *ancho;
    p->alto = *alto;
    p->bits_pixel = 24;
    if (!p->crea_dib(p)) r = 0;
    else
      for (int y = 0; y < *alto; ++y) {
        unsigned char* fila = static_cast<unsigned char*>(p->pixeles) + static_cast<size_t>(y) * p->bytes_fila;
        for (int x = 0; x < *ancho; ++x) {
          fila[x * 3] = static_cast<unsigned char>(x1 + x);
          fila[x * 3 + 1] = static_cast<unsigned char>(y1 + y);
          fila[x * 3 + 2] = 200;
        }
      }
    p->escala = 2.5f;
  } else if (r == 1) {
    std::snprintf(p->fichero, sizeof p->fichero, "%s", guion.fichero.c_str());
    p->alto = guion.alto_peticion;
  }
  if (r == 0) Texto(error, guion.error.c_str());
  --dentro;
  return r;
}

#ifndef PRUEBA_SIN_CIERRA
VANTOPLUGIN_EXPORT void VantoPlugIn_Cierra_Raster(TDatosDibPlugIn* raster) { raster->raster = nullptr; }
#endif

}  // extern "C"
