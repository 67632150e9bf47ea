// What the image targets share: a decoded picture looked at pixel by pixel,
// so that a wrong size or stride shows as a read out of bounds.
#pragma once

#include <algorithm>

#include "graphics/bitmaps/DibIG.hpp"

namespace kt_fuzz {

// A sample of the picture's pixels, corners included (at most about 65536
// reads): the sum of their colours, or with `indices` of their palette
// indices.
inline unsigned Muestra_Pixeles(const TDibIG& dib, bool indices = false) {
  auto lee = [&](int x, int y) {
    return indices ? static_cast<unsigned>(dib.GetPixelIndex(x, y)) : dib.GetPixel(x, y).color;
  };
  unsigned suma = 0;
  const int py = std::max(1, dib.AHeight() / 256), px = std::max(1, dib.Width() / 256);
  for (int y = 0; y < dib.AHeight(); y += py)
    for (int x = 0; x < dib.Width(); x += px) suma += lee(x, y);
  return suma + lee(dib.Width() - 1, dib.AHeight() - 1);
}

}  // namespace kt_fuzz
