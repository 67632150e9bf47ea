// Icon files: the input decoded from memory; whatever is read is looked at
// pixel by pixel, image and mask.
#include <cstdint>

#include "FuzzSupport.hpp"
#include "base/DString.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "graphics/bitmaps/LectorICO.hpp"

namespace {
volatile unsigned sumidero;  // keeps the pixel reads
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 20)) return 0;
  kt_fuzz::SinError([&] {
    TDibIG imagen, mascara;
    DString error;
    if (!Decodifica_ICO(data, size, imagen, mascara, error)) return;
    unsigned suma = 0;
    for (int y = 0; y < imagen.AHeight(); ++y)
      for (int x = 0; x < imagen.Width(); ++x) suma += imagen.GetPixel(x, y).color + mascara.GetPixelIndex(x, y);
    sumidero = suma;
  });
  return 0;
}
