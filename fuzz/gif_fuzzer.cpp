// GIF decoder: the input decoded from memory; whatever is read is looked at
// pixel by pixel.
#include <algorithm>
#include <cstdint>
#include <string>

#include "FuzzSupport.hpp"
#include "base/FicheroQOR.hpp"
#include "base/FicheroQORdatos.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "graphics/bitmaps/LectorGIF.hpp"

namespace {
volatile unsigned sumidero;  // keeps the pixel reads
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 20)) return 0;
  kt_fuzz::SinError([&] {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    TFicheroQORdatos f(FQ_READ | FQ_BINARY, bytes.data(), static_cast<int>(bytes.size()));
    TDibIG dib;
    Decodifica_GIF(f, dib);
    // A sample of pixels, corners included (at most about 65536 reads).
    unsigned suma = 0;
    const int py = std::max(1, dib.AHeight() / 256), px = std::max(1, dib.Width() / 256);
    for (int y = 0; y < dib.AHeight(); y += py)
      for (int x = 0; x < dib.Width(); x += px) suma += dib.GetPixel(x, y).color;
    suma += dib.GetPixel(dib.Width() - 1, dib.AHeight() - 1).color;
    sumidero = suma;
  });
  return 0;
}
