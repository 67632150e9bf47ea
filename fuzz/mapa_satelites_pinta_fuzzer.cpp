// The satellite sky view painted from receiver values: the input is read as
// a text of GSV and GSA sentences (or the own satellite sentence), then the
// whole view (sky plot, signal bars and values line) is painted into a back
// buffer in a landscape and a portrait rectangle. Input: a receiver log.
#include <cstdint>
#include <string>

#include "FuzzSupport.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "graphics/context/IDC_Kartovel.hpp"
#include "gps/MapaSatelites.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The program folder holds no background picture: the plot is drawn on
  // white, and the one view object looks for the missing picture once.
  kt_fuzz::Prepara_Carpeta_Programa();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 20)) return 0;
  const std::string texto(reinterpret_cast<const char*>(data), size);
  kt_fuzz::SinError([&] {
    static TMapaSatelites m;
    m.Lee_Satelites(texto.c_str(), size % 2 == 0, true);
    const TRectIG rects[] = {TRectIG(0, 0, 160, 120), TRectIG(5, 7, 125, 167)};
    for (const TRectIG& r : rects) {
      IDC_Kartovel dc;
      TDibIG imagen;
      dc.BeginPaintDib(TRectIG(0, 0, 170, 170), nullptr);
      m.Pinta(dc, r, size % 3 == 0);
      dc.EndPaintDib(imagen);
    }
  });
  return 0;
}
