// BMP reader: the input as a BMP file (with its file header) and as a DIB
// without one; whatever is read is looked at pixel by pixel, converted to
// the other depths, written and read back.
#include <cstdint>
#include <string>

#include "FuzzSupport.hpp"
#include "base/DString.hpp"
#include "base/FicheroQOR.hpp"
#include "base/FicheroQORdatos.hpp"
#include "graphics/bitmaps/DibIG.hpp"

namespace {

volatile unsigned sumidero;  // keeps the pixel reads

void Recorre(const TDibIG& dib) {
  unsigned suma = 0;
  for (int y = -1; y <= dib.AHeight(); ++y)
    for (int x = -1; x <= dib.Width(); ++x) suma += dib.GetPixel(x, y).color + dib.GetPixelIndex(x, y);
  sumidero = suma;
}

void Usa(TDibIG& dib) {
  Recorre(dib);
  TFicheroQORdatos salida(FQ_WRITE | FQ_BINARY, 0);
  if (dib.Save_BMP_FicheroQOR(salida, true, nullptr)) {
    int n = 0;
    char* bloque = static_cast<char*>(salida.Cierra_Retornando_Ptr(n));
    TFicheroQORdatos entrada(FQ_READ | FQ_BINARY, bloque, n);
    TDibIG otra;
    DString error;
    if (!otra.Read_BMP_FicheroQOR(entrada, true, error, nullptr)) std::abort();  // our own file
    delete[] bloque;
  }
  for (int bits : {16, 24, 32}) {
    TDibIG copia;
    dib.ConvertDIB_Bits(bits, copia);
    Recorre(copia);
  }
  TDibIG grises;
  dib.ConvertDIB_Grises(grises);
  Recorre(grises);
}

void Lee(const uint8_t* data, size_t size, bool con_cabecera) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  TFicheroQORdatos f(FQ_READ | FQ_BINARY, bytes.data(), static_cast<int>(bytes.size()));
  TDibIG dib;
  DString error;
  if (dib.Read_BMP_FicheroQOR(f, con_cabecera, error, nullptr)) Usa(dib);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 22)) return 0;
  kt_fuzz::SinError([&] {
    Lee(data, size, true);
    if (size > 14) Lee(data + 14, size - 14, false);
  });
  return 0;
}
