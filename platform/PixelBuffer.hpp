// Descriptor of a block of pixels that the drawing layer reads and writes: a
// bitmap's pixel memory (DIB section, compatible bitmap) or a window's frame
// buffer. It owns nothing; whoever made the memory keeps it alive while a
// device context or a blit uses the descriptor.
//
// Formats by bits per pixel:
//   1, 2, 4, 8  palette indices, the leftmost pixel in the most significant
//               bits of its byte; colours from the colour table below
//   16          RGB565 words (red in the top five bits), little-endian
//   24          blue, green, red bytes
//   32          blue, green, red, and a fourth byte the drawing layer keeps
// Rows are `stride` bytes apart. A bottom-up buffer holds the image's last
// row first in memory (the BMP order); drawing coordinates always count rows
// from the top of the image.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kt_platform {

struct PixelBuffer {
  uint8_t* pixels = nullptr;  // first row in memory
  int32_t width = 0;          // [pixels]
  int32_t height = 0;         // [rows], positive
  int32_t stride = 0;         // [bytes] from one row in memory to the next
  int32_t bits = 0;           // bits per pixel: 1, 2, 4, 8, 16, 24 or 32
  bool bottom_up = false;     // the image's top row is the last in memory
  // Colour table of the palette depths: entries as 32-bit words with blue in
  // the lowest byte, then green, then red (the BMP colour-table order).
  const uint32_t* colores = nullptr;
  int32_t num_colores = 0;

  bool Valido() const { return pixels && width > 0 && height > 0 && stride > 0 && bits > 0; }
  // Memory of the image's row y (0 = top); y must lie in 0..height - 1.
  uint8_t* Fila(int y) const {
    const int m = bottom_up ? height - 1 - y : y;
    return pixels + static_cast<ptrdiff_t>(m) * stride;
  }
};

// Bytes of one row of w pixels of the given depth padded to 32 bits (the
// DIB row rule).
constexpr int32_t BytesFila(int32_t w, int32_t bits) {
  return static_cast<int32_t>(((static_cast<int64_t>(w) * bits + 31) & ~int64_t{31}) / 8);
}

}  // namespace kt_platform
