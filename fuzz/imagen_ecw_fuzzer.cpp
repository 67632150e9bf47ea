// Wavelet images (JPEG 2000) through the GDAL-backed library calls: the
// header read into a map (georeference, datum, projection), the viewer's
// open and two zone reads (one to one at the top left, the whole image
// reduced), once as a plain file and once behind a 512-byte offset.
#include <cstdint>
#include <string>

#include "FuzzSupport.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "graphics/bitmaps/ParamsSubTDib.hpp"
#include "maps/raster/Mapa.hpp"
#include "maps/raster/VisorECW.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kt_fuzz::Prepara_Datums();
  TListaDatums::Pon_Indice_Configurado(0);
  return 0;
}

namespace {

void Lee_Zonas(const TStringNomFitx& nombre) {
  TVisorECW v;
  DString error;
  if (!v.Abre(nombre, error, nullptr)) return;
  const int w = v.Width(), h = v.AHeight();
  TDibIG dib;
  TParamsSubTDib p;
  p.dib = &dib;
  v.Genera_SubTdib(TRectIG(0, 0, 63, 63), TRectIG(0, 0, 64, 64), p);
  TDibIG reducido;
  p.dib = &reducido;
  v.Genera_SubTdib(TRectIG(0, 0, w - 1, h - 1), TRectIG(0, 0, 32, 32), p);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string ruta = kt_fuzz::Escribe("m.jp2", data, size);
  std::string envuelto(512, '\0');
  envuelto.append(reinterpret_cast<const char*>(data), size);
  const std::string ruta_envuelto =
      kt_fuzz::Escribe("m.bin", reinterpret_cast<const uint8_t*>(envuelto.data()), envuelto.size());
  kt_fuzz::SinError([&] {
    TMapa m(nullptr);
    DString error;
    bool calibrado = false;
    m.Lee_ECW(kt_fuzz::Nombre(ruta), error, calibrado);
    Lee_Zonas(kt_fuzz::Nombre(ruta));
    const std::string rmap = "rmap:512>" + std::string(kt_fuzz::Nombre(ruta_envuelto).c_str());
    Lee_Zonas(TStringNomFitx(rmap.c_str()));
  });
  return 0;
}
