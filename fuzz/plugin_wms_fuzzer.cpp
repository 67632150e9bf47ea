// The Web Map Service plug-in's reading of a ".vwms" description, the
// calibration text and image size it derives, and the GetMap requests it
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
  return 1;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  VantoPlugIn_SetTempFolder(kt_fuzz::Carpeta().string().c_str());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = kt_fuzz::Escribe("mapa.vwms", data, size);
  TTextoCallbackPlugIn texto{Texto, nullptr};
  VantoPlugIn_Lee_Calibracion(path.c_str(), &texto, &texto);
  TInterfazHttpPlugIn http{sizeof(TInterfazHttpPlugIn), Descarga, nullptr};
  TDatosDibPlugIn raster{};
  raster.tamanyo = sizeof raster;
  raster.opciones = &texto;
  raster.http = &http;
  if (!VantoPlugIn_Abre_Raster(path.c_str(), &raster, &texto)) return 0;
  const int w = raster.ancho, h = -raster.alto;
  const int zonas[][6] = {{0, w, 0, h, 256, 256}, {w / 2, w, h / 2, h, 7, 3}, {-5, 2, -5, 2, 0, -1}};
  for (const auto& z : zonas) {
    TPeticionZonaPlugIn p{};
    p.tamanyo = sizeof p;
    int ancho = z[4], alto = z[5];
    VantoPlugIn_Abre_Zona(&raster, z[0], z[1], z[2], z[3], &ancho, &alto, &p, &texto, nullptr);
  }
  VantoPlugIn_Cierra_Raster(&raster);
  return 0;
}
