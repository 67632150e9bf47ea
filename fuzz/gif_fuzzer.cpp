// GIF decoder: the input decoded from memory; whatever is read is looked at
// pixel by pixel.
#include <cstdint>
#include <string>

#include "FuzzSupport.hpp"
#include "PixelesComun.hpp"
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
    sumidero = kt_fuzz::Muestra_Pixeles(dib);
  });
  return 0;
}
