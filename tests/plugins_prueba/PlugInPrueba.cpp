// A map plug-in for the tests of the plug-in manager, built as several
// modules that differ by compile definitions:
//   PRUEBA_VERSION        the answer of VantoPlugIn_Version (default 4)
//   PRUEBA_SIN_TIPOS      no VantoPlugIn_GetTipoArchivos
//   PRUEBA_SIN_CIERRA     no VantoPlugIn_Cierra_Raster
//   PRUEBA_LOGIN2         VantoPlugIn_InitLogin2 refuses unless text 1 is "yes"
//   PRUEBA_TIPOS          the type string
//   PRUEBA_FICHEROS       reads maps, waypoints, elevation models, places
//                         and routes too (below)
// A zone result of 99 throws from the zone call, 98 from the closing. Its
// raster behaviour follows a script the test sets through
// Prueba_Guion (looked up with dlsym on the loaded module), and it counts
// its calls.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>

#include "maps/plugins/VantoPlugIn.h"

#ifndef PRUEBA_VERSION
#define PRUEBA_VERSION 4
#endif
#ifndef PRUEBA_TIPOS
#ifdef PRUEBA_FICHEROS
#define PRUEBA_TIPOS "1001|Test raster|tst|2|Test map|tmp|9|Test waypoints|tpw|3|Test DEM|tdm|8|Test track|ttk|"
#else
#define PRUEBA_TIPOS "1001|Test raster|tst|2|Test map|tmp|"
#endif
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
  // "test_size=WxH" among the options: a raster of that size.
  const size_t talla = guion.opciones.find("test_size=");
  if (talla != std::string::npos) std::sscanf(guion.opciones.c_str() + talla + 10, "%dx%d", &raster->ancho, &raster->alto);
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
  if (r == 99) {
    --dentro;
    throw std::runtime_error("zone");
  }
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
VANTOPLUGIN_EXPORT void VantoPlugIn_Cierra_Raster(TDatosDibPlugIn* raster) {
  raster->raster = nullptr;
  if (guion.resultado == 98) throw std::runtime_error("close");
}
#endif

#ifdef PRUEBA_FICHEROS
// A map of ".tmp": a calibration text naming the image "<name>.tst".
VANTOPLUGIN_EXPORT int VantoPlugIn_Lee_Calibracion(const char* path, TTextoCallbackPlugIn* mapa,
                                                   TTextoCallbackPlugIn* error) {
  std::string nombre(path);
  if (nombre.find("bad") != std::string::npos) {
    Texto(error, "This map is damaged");
    return 0;
  }
  nombre = nombre.substr(nombre.find_last_of('/') + 1);
  nombre = nombre.substr(0, nombre.find_last_of('.')) + ".tst";
  const std::string texto =
      "Kartovel MAP File\r\n<Header>\r\nProjection=0\r\nCoordinates=0\r\nDatum=WGS 84\r\n</Header>\r\n<Map>\r\nBitmap=" +
      nombre + "\r\nBitmapWidth=300\r\nBitmapHeight=200\r\n</Map>\r\n<Calibration>\r\nP0=0,0,31T,400000,4600000\r\n"
      "P1=300,0,31T,403000,4600000\r\nP2=0,200,31T,400000,4598000\r\n</Calibration>\r\n";
  Texto(mapa, texto.c_str());
  return 1;
}

// Waypoints of ".tpw": two points handed one by one.
VANTOPLUGIN_EXPORT int VantoPlugIn_Read_Wpts2(const char*, TWptLoaderPlugIn* loader, TTextoCallbackPlugIn* error) {
  if (loader->tamanyo != sizeof(TWptLoaderPlugIn)) {
    Texto(error, "bad loader");
    return 0;
  }
  TTrackPointPlugIn a{0, 2.25, 41.5, {}, "Cim", "the top", "Summit"};
  TTrackPointPlugIn b{0, 2.5, 41.75, {}, "Coll", "", ""};
  return loader->funcion(loader, &a) && loader->funcion(loader, &b);
}

// An elevation model of ".tdm": two header texts and a 4-byte grid from the
// engine's allocator.
VANTOPLUGIN_EXPORT int VantoPlugIn_Lee_DEM(const char*, TDemLoaderPlugIn* loader, TTextoCallbackPlugIn*,
                                           TMonitorProcessPlugIn* monitor, int con_grid) {
  if (monitor) {
    if (monitor->operaciones->hay_stop(monitor)) return 0;
    monitor->operaciones->start(monitor, 10, 0);
    monitor->operaciones->incre(monitor, 4, 0);
  }
  Texto(loader->cabecera, "ncols 2\r\nnrows 1\r\n");
  Texto(loader->proyeccion, "UTM 31");
  if (con_grid) {
    loader->grid = loader->reserva_memoria(4);
    std::memcpy(loader->grid, "\x01\x02\x03\x04", 4);
  }
  return 1;
}

// A route between two points and the place at a point of an open raster.
VANTOPLUGIN_EXPORT int VantoPlugIn_CalculaRuta(TDatosDibPlugIn*, double x1, double y1, double x2, double y2,
                                               TTextoCallbackPlugIn* resultado, TTextoCallbackPlugIn*) {
  char t[128];
  std::snprintf(t, sizeof t, "%g %g -> %g %g", x1, y1, x2, y2);
  Texto(resultado, t);
  return 3;
}

VANTOPLUGIN_EXPORT int VantoPlugIn_GetLocalizacion(TDatosDibPlugIn* raster, double lon, double lat, int, int,
                                                   char* buffer, int tam, TTextoCallbackPlugIn* error) {
  const TLocalizacionPlugIn* transitorio = raster->localizacion;
  if (!transitorio || transitorio->diez != 10 || transitorio->latitud != lat) {
    Texto(error, "no place record");
    return 0;
  }
  if (lon < 0) {
    Texto(error, "west of here is nothing");
    return 0;
  }
  std::snprintf(buffer, static_cast<size_t>(tam), "Place at %.2f %.2f", lon, lat);
  return 1;
}

#endif  // PRUEBA_FICHEROS

}  // extern "C"
