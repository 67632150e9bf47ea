// Image files read whole and decoded (ImageDecode.cpp).
#include "platform/ImageFile.hpp"

#include <vector>

#include "platform/FileHandle.hpp"

namespace kt_platform {

bool CargaImagenFichero(const std::string& internal, ImagenDecodificada& imagen, std::string& error) {
  imagen = ImagenDecodificada();
  const int h = OpenHandle(internal, true, false, Creation::OpenExisting);
  if (h == kInvalidHandle) {
    error = "file not found";
    return false;
  }
  const int64_t tam = HandleSize(h);
  std::vector<uint8_t> datos;
  bool leido = false;
  // The size is checked before the buffer grows, so an oversized file costs no memory. Exactly 64
  // MB still passes; a negative size counts as unreadable.
  if (tam < 0 || tam > kMaxBytesImagenFichero) {
    error = tam < 0 ? "cannot read the file" : "file too large";
  } else {
    datos.resize(static_cast<size_t>(tam));
    leido = ReadHandle(h, datos.data(), tam) == tam;
    if (!leido) error = "cannot read the file";
  }
  CloseHandle(h);
  // A failed read stops here and keeps its own error text, which DecodificaImagen would clear. The
  // screen-image pixel bound applies by default.
  return leido && DecodificaImagen(datos.data(), datos.size(), imagen, error);
}

}  // namespace kt_platform
