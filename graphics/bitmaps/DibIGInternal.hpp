// Helpers shared by the TDibIG source files.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "graphics/bitmaps/DibIG.hpp"

namespace kt_dib {

// Bytes of one row padded to 32 bits, in 64 bits so that no size overflows.
inline int64_t ScanBytes64(int64_t width, int bits) { return ((width * bits + 31) & ~int64_t(31)) / 8; }

inline int64_t AbsAlto(int32_t height) { return std::llabs(static_cast<int64_t>(height)); }

// Bytes of the padded rows of an image, or -1 when they would exceed
// kMaxBytesDib (or the size makes no image).
inline int64_t BytesImagen(int64_t width, int bits, int64_t alto) {
  if (width < 1 || alto < 1) return -1;
  const int64_t fila = ScanBytes64(width, bits);
  if (fila > kMaxBytesDib / alto) return -1;
  return fila * alto;
}

// Depths a bitmap can have.
inline bool ProfundidadValida(int bits) {
  return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// A fresh header of the form every conversion builds: size 40, the width
// and signed height of `h`, one plane, `bits`, no compression, image size
// of the new rows, resolutions and colour counts 0.
TInfoDibIG CabeceraConvertida(const TBitmapInfoHeaderIG& h, int bits);

// RGB565 bit fields on a header: compression 3 and the masks F800, 07E0, 001F.
void PonMascaras565(TInfoDibIG& info);

inline uint16_t Lee16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline void Pon16(uint8_t* p, unsigned v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline uint32_t Lee32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
inline void Pon32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace kt_dib
