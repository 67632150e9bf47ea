// The platform's rectangle: four edges in pixels, x to the right and y down,
// right and bottom exclusive. The graphics layer's TRectIG has the same
// layout, so one converts to the other by copying the fields.
#pragma once

#include <cstdint>

namespace kt_platform {

struct Rect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;

  bool Vacio() const { return right <= left || bottom <= top; }
};

// The colour word of the drawing layer: red in bits 0..7, green 8..15, blue
// 16..23 (the graphics layer's TColorIG holds the same word).
using ColorRef = uint32_t;

constexpr ColorRef RGBref(int r, int g, int b) {
  return static_cast<ColorRef>((r & 0xFF) | (g & 0xFF) << 8 | (b & 0xFF) << 16);
}

// RGB565 with red in the top five bits, and back (each part widened by
// shifting, so 0xFFFF reads as (248, 252, 248)).
constexpr uint16_t Color565(ColorRef c) {
  return static_cast<uint16_t>(((c & 0xFF) >> 3) << 11 | ((c >> 8 & 0xFF) >> 2) << 5 |
                               (c >> 16 & 0xFF) >> 3);
}
constexpr ColorRef ColorDe565(uint16_t v) {
  return RGBref((v >> 11) << 3, ((v >> 5) & 0x3F) << 2, (v & 0x1F) << 3);
}

}  // namespace kt_platform
