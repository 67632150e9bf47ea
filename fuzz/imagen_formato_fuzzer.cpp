// Image reader by extension: the first byte of the input picks the file's
// extension, the rest is the file; whatever is read is looked at pixel by
// pixel.
#include <cstdint>
#include <iterator>
#include <string>

#include "FuzzSupport.hpp"
#include "PixelesComun.hpp"
#include "base/DString.hpp"
#include "graphics/bitmaps/DibIGformat.hpp"

namespace {
volatile unsigned sumidero;  // keeps the pixel reads
const char* const kExtensiones[] = {"gif", "bmp", "GIF", "jpg", "ecw", "rmap"};
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kt_fuzz::Prepara_Carpeta_Programa();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1 << 20)) return 0;
  kt_fuzz::SinError([&] {
    const std::string nombre = std::string("imagen.") + kExtensiones[data[0] % std::size(kExtensiones)];
    TDibIGformat dib;
    DString error;
    if (!dib.Lee(kt_fuzz::Nombre(kt_fuzz::Escribe(nombre.c_str(), data + 1, size - 1)), error, nullptr)) return;
    sumidero = kt_fuzz::Muestra_Pixeles(dib);
  });
  return 0;
}
