// The tiled web-map plug-in's reading of a ".wgom" description (keys, the
// "[IMP]" line and the calibration text after it) and the tile requests it
// builds from the numbers read, through its entry points as the engine
// calls them, with an HTTP record that answers every download. The
// plug-in's sources are built into this target.
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzSupport.hpp"
#include "plugins/common/ExportsPlugIn.h"

namespace {

void Texto(TTextoCallbackPlugIn*, const char* t) { (void)std::strlen(t); }

int Descarga(void*, TPeticionHttpPlugIn* p) {
  (void)std::strlen(p->url);
  if (p->modo == 0 && p->buffer && p->tam_buffer > 0) std::strcpy(p->buffer, "mt?");
  return 1;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  VantoPlugIn_SetTempFolder(kt_fuzz::Carpeta().string().c_str());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = kt_fuzz::Escribe("mapa.wgom", data, size);
  TTextoCallbackPlugIn texto{Texto, nullptr};
  VantoPlugIn_Lee_Calibracion(path.c_str(), &texto, &texto);
  TInterfazHttpPlugIn http{sizeof(TInterfazHttpPlugIn), Descarga, nullptr};
  TDatosDibPlugIn raster{};
  raster.tamanyo = sizeof raster;
  raster.opciones = &texto;
  raster.http = &http;
  if (!VantoPlugIn_Abre_Raster(path.c_str(), &raster, &texto)) return 0;
  const int w = raster.ancho, h = -raster.alto;
  const int zonas[][4] = {{0, 256, 0, 256}, {w / 2, w / 2 + 1024, h / 2, h / 2 + 1024}, {-512, 0, 0, 512},
                          {0, 33554432, 0, 33554432}, {5, 3, 9, 1}};
  for (const auto& z : zonas) {
    TPeticionZonaPlugIn p{};
    p.tamanyo = sizeof p;
    int ancho = 256, alto = 256;
    VantoPlugIn_Abre_Zona(&raster, z[0], z[1], z[2], z[3], &ancho, &alto, &p, &texto, nullptr);
  }
  VantoPlugIn_Cierra_Raster(&raster);
  return 0;
}
