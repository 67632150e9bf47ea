// The PNG image plug-in's reading of an image file (PNG or JPEG bytes) and
// its zone drawing at a few sizes, through its entry points as the engine
// calls them. The plug-in's source is built into this target.
#include <cstdint>
#include <cstring>
#include <vector>

#include "FuzzSupport.hpp"
#include "maps/plugins/VantoPlugIn.h"

extern "C" int VantoPlugIn_Abre_Raster(const char* path, TDatosDibPlugIn* raster, TTextoCallbackPlugIn* error);
extern "C" int VantoPlugIn_Abre_Zona(TDatosDibPlugIn* raster, int x1, int x2, int y1, int y2, int* ancho, int* alto,
                                     TPeticionZonaPlugIn* p, TTextoCallbackPlugIn* error, TMonitorProcessPlugIn* m);
extern "C" void VantoPlugIn_Cierra_Raster(TDatosDibPlugIn* raster);

namespace {

std::vector<uint8_t> memoria;

void Texto(TTextoCallbackPlugIn*, const char* t) { (void)std::strlen(t); }

int Crea(TPeticionZonaPlugIn* p) {
  const int fila = (p->ancho * 3 + 3) & ~3;
  memoria.assign(static_cast<size_t>(fila) * p->alto, 0);
  p->pixeles = memoria.data();
  p->bytes_fila = fila;
  return 1;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = kt_fuzz::Escribe("imagen.png", data, size);
  TTextoCallbackPlugIn error{Texto, nullptr};
  TTextoCallbackPlugIn opciones{Texto, nullptr};
  TDatosDibPlugIn raster{};
  raster.tamanyo = sizeof raster;
  raster.opciones = &opciones;
  if (!VantoPlugIn_Abre_Raster(path.c_str(), &raster, &error)) return 0;
  const int w = raster.ancho, h = raster.alto;
  const int zonas[][6] = {{0, w - 1, 0, h - 1, 7, 5}, {w / 2, w, h / 2, h, 3, 9}, {-5, 2, -5, 2, 4, 4}};
  for (const auto& z : zonas) {
    TPeticionZonaPlugIn p{};
    p.tamanyo = sizeof p;
    p.crea_dib = Crea;
    int ancho = z[4], alto = z[5];
    VantoPlugIn_Abre_Zona(&raster, z[0], z[1], z[2], z[3], &ancho, &alto, &p, &error, nullptr);
  }
  VantoPlugIn_Cierra_Raster(&raster);
  return 0;
}
