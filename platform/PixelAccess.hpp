// Reading and writing single pixels of a PixelBuffer in any of its depths,
// as raw values (palette index, RGB565 word, packed BGR) or as colour words.
// Coordinates count rows from the top of the image; callers keep them
// inside the buffer (these helpers do not check).
#pragma once

#include <cstdint>

#include "platform/Export.hpp"
#include "platform/PixelBuffer.hpp"
#include "platform/Rect.hpp"

namespace kt_platform {

KT_API uint32_t LeeValor(const PixelBuffer& b, int x, int y);
KT_API void PonValor(const PixelBuffer& b, int x, int y, uint32_t v);

// The colour of a raw value: palette entry (black past the table; a 1-bit
// buffer without table is black and white), RGB565 widened by shifting, or
// the three colour bytes.
KT_API ColorRef ColorDeValor(const PixelBuffer& b, uint32_t v);
// The raw value that shows the colour: the nearest palette entry (the first
// of equal ones; a 1-bit buffer without table: 0 for black, else 1), RGB565,
// or the three colour bytes.
KT_API uint32_t ValorDeColor(const PixelBuffer& b, ColorRef c);
// The colour as the buffer can hold it (ColorDeValor(ValorDeColor(c))).
inline ColorRef CuantizaColor(const PixelBuffer& b, ColorRef c) { return ColorDeValor(b, ValorDeColor(b, c)); }

inline ColorRef LeeColor(const PixelBuffer& b, int x, int y) { return ColorDeValor(b, LeeValor(b, x, y)); }

// Bits of the raw values that a depth holds (the mask to apply after a
// bitwise raster operation).
constexpr uint32_t MascaraValor(int bits) { return bits >= 32 ? 0xFFFFFFu : (1u << bits) - 1u; }

}  // namespace kt_platform
