// The shell's image loader: PNG and JPEG bytes decoded in memory, and the
// same bytes as a file read into a bitmap.
#include <cstdint>
#include <string>

#include "FuzzSupport.hpp"
#include "base/DString.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "platform/ImageFile.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kt_fuzz::SinError([&] {
    kt_platform::ImagenDecodificada imagen;
    std::string error;
    if (kt_platform::DecodificaImagen(data, size, imagen, error) &&
        imagen.pixeles.size() != static_cast<size_t>(imagen.ancho) * imagen.alto * (imagen.bits / 8))
      std::abort();
    TDibIG dib;
    DString texto;
    if (dib.Crea_Usando_SHLoadImageFile(kt_fuzz::Nombre(kt_fuzz::Escribe("imagen.img", data, size)), texto))
      dib.GetPixel(dib.Width() - 1, dib.AHeight() - 1);
  });
  return 0;
}
