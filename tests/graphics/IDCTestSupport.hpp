// Helpers of the drawing-context tests: a 16-bit bitmap drawn through a
// memory device context, pixel reads, and the picture as a PNG file in the
// test's working folder (to look at after a run).
#pragma once

#include <memory>
#include <string>

#include "ImagenPrueba.hpp"
#include "platform/DeviceContext.hpp"
#include "platform/GdiObjects.hpp"
#include "platform/Rect.hpp"

namespace kt_test {

inline kt_platform::ColorRef Pixel565(const kt_platform::PixelBuffer& b, int x, int y) {
  return kt_platform::ColorDe565(reinterpret_cast<const uint16_t*>(b.Fila(y))[x]);
}

inline bool GuardaPNG565(const std::string& nombre, const kt_platform::PixelBuffer& b) {
  return EscribePNG(nombre, b.width, b.height, [&b](int x, int y) { return Pixel565(b, x, y); });
}

// A w x h RGB565 bitmap selected into a memory context, white.
struct Lienzo16 {
  std::unique_ptr<kt_platform::Bitmap> bmp;
  kt_platform::ContextoDispositivo dc;
  Lienzo16(int w, int h) : bmp(kt_platform::Bitmap::CreaCompatible(w, h)) {
    dc.Selecciona(bmp.get());
    const kt_platform::Brocha blanca(0xFFFFFF);
    dc.FillRect(kt_platform::Rect{0, 0, w, h}, &blanca);
  }
  ~Lienzo16() { dc.Selecciona(kt_platform::ObjetoStock(kt_platform::kStockBitmapInicial)); }
  kt_platform::ColorRef At(int x, int y) const { return Pixel565(bmp->Pixeles(), x, y); }
  const kt_platform::PixelBuffer& Pixeles() const { return bmp->Pixeles(); }
};

}  // namespace kt_test
