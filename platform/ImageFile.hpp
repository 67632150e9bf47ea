// The shell's image loader: PNG and JPEG files decoded into plain pixels.
//
// PNG through libpng's simplified reader (any PNG colour type and depth,
// palette, grey and 16-bit samples reduced to 8 bits, gamma left as stored),
// JPEG through libjpeg (greyscale and YCbCr; CMYK is refused). The kind is
// told by the first bytes, not by the name.
//
// Limits: a file above kMaxBytesImagenFichero bytes is not read, and an image
// is refused, before any pixel memory is taken, when it has more pixels
// than the caller's bound ("image too large: W x H pixels") or when its
// decoded pixels would need more than kMaxBytesImagenDecodificada bytes
// ("image too large to hold: W x H pixels need N MB, more than 256 MB").
// The shell's loader serves screen images (skins, icons, pictures, tiles):
// its bound, kMaxPixelesImagenPantalla, is more than any screen shows, so a
// small file that inflates to a huge image costs nothing. Map images are
// scanned sheets of tens of millions of pixels: the PNG image plug-in,
// which serves them, asks for the byte limit alone (kSinLimitePixeles;
// 9000 x 9000 pixels at 24 bits fit). A progressive JPEG of more than 100
// scans is refused ("JPEG image of more than 100 scans"): each scan is a
// pass over the whole image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Export.hpp"

namespace kt_platform {

constexpr int64_t kMaxBytesImagenFichero = 64LL * 1024 * 1024;
constexpr int64_t kMaxBytesImagenDecodificada = 256LL * 1024 * 1024;
constexpr int64_t kMaxPixelesImagenPantalla = 4096LL * 4096;
constexpr int64_t kSinLimitePixeles = -1;

// A decoded image. Rows run top to bottom, each width × bits / 8 bytes with
// no padding; 24 bits: blue, green, red; 32 bits (PNG with an alpha channel):
// blue, green, red, alpha (straight, not premultiplied).
struct ImagenDecodificada {
  int ancho = 0;
  int alto = 0;
  int bits = 0;
  std::vector<uint8_t> pixeles;
};

// Decodes a PNG or JPEG image held in memory. False (and `imagen` emptied)
// when the bytes are neither, are damaged or exceed the limits; `error` then
// says why in the library's words, or "image too large: W x H pixels".
KT_API bool DecodificaImagen(const uint8_t* datos, size_t n, ImagenDecodificada& imagen,
                             std::string& error, int64_t max_pixeles = kMaxPixelesImagenPantalla);

// Reads a file by internal path (found ignoring case) and decodes it.
KT_API bool CargaImagenFichero(const std::string& internal, ImagenDecodificada& imagen,
                               std::string& error);

}  // namespace kt_platform
