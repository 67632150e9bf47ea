// Coverage masks of the device context's drawing: the pixels one drawing
// call touches, gathered first and written once, so that a mix mode such as
// not-xor changes each pixel once however the strokes overlap.
#pragma once

#include <vector>

#include "platform/DeviceContext.hpp"
#include "platform/Rect.hpp"

namespace kt_platform {

struct ContextoDispositivo::Mascara {
  Rect caja;  // the pixels it may hold: inside the target
  std::vector<uint8_t> bits;

  explicit Mascara(const Rect& c)
      : caja(c), bits(c.Vacio() ? 0 : static_cast<size_t>(c.right - c.left) * (c.bottom - c.top), 0) {}
  bool Dentro(int x, int y) const { return x >= caja.left && x < caja.right && y >= caja.top && y < caja.bottom; }
  size_t Indice(int x, int y) const {
    return static_cast<size_t>(y - caja.top) * (caja.right - caja.left) + (x - caja.left);
  }
  void Pon(int x, int y) {
    if (Dentro(x, y)) bits[Indice(x, y)] = 1;
  }
  bool Esta(int x, int y) const { return Dentro(x, y) && bits[Indice(x, y)]; }
};

}  // namespace kt_platform
