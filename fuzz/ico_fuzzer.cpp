// Icon files: the input decoded from memory; whatever is read is looked at
// pixel by pixel, image and mask.
#include <cstdint>

#include "FuzzSupport.hpp"
#include "PixelesComun.hpp"
#include "base/DString.hpp"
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
    sumidero = kt_fuzz::Muestra_Pixeles(imagen) + kt_fuzz::Muestra_Pixeles(mascara, true);
  });
  return 0;
}
