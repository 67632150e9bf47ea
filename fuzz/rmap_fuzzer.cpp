// Own tiled raster reader (RMAP, vdem): the input as a file (the first byte
// picks the extension); the header, the extra data, zones of the finest and
// the coarsest level and single pixels are read from it.
#include <cstdint>

#include "FuzzSupport.hpp"
#include "base/DString.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "graphics/bitmaps/ParamsSubTDib.hpp"
#include "maps/raster/CacheCeldas.hpp"
#include "maps/raster/VisorKartovelFormat.hpp"

namespace {
volatile unsigned sumidero;  // keeps the pixel reads

void Zona(TVisorKartovelFormat& v, const TRectIG& origen, bool cache) {
  TDibIG salida;
  TParamsSubTDib p;
  p.dib = &salida;
  v.usa_cache = cache;
  if (v.Genera_SubTdib(origen, TRectIG(0, 0, 64, 64), p)) sumidero = sumidero + salida.GetPixel(1, 1).color;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kt_fuzz::Prepara_Carpeta_Programa();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1 << 20)) return 0;
  kt_fuzz::SinError([&] {
    const char* nombre = data[0] & 1 ? "f.vdem" : "f.rmap";
    TCacheCeldas cache;
    TVisorKartovelFormat v;
    v.cache = &cache;
    DString error, texto;
    if (!v.Abre(kt_fuzz::Nombre(kt_fuzz::Escribe(nombre, data + 1, size - 1)), error, nullptr)) return;
    v.Lee_Datos_Extra(texto, error);
    Zona(v, TRectIG(0, 0, 64, 64), true);
    Zona(v, TRectIG(0, 0, v.Width(), v.AHeight()), true);
    Zona(v, TRectIG(0, 0, 64, 64), false);
    sumidero = sumidero + v.GetPixelIndex(1, 1, 1) + v.GetPixelIndex(3, 3, 1 << 20);
    v.Cierra();
  });
  return 0;
}
