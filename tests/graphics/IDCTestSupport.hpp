// Helpers of the drawing-context tests: a 16-bit bitmap drawn through a
// memory device context, pixel reads, and the picture as a PNG file in the
// test's working folder (to look at after a run).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "ImagenPrueba.hpp"
#include "TestSupport.hpp"
#include "platform/DeviceContext.hpp"
#include "platform/GdiObjects.hpp"
#include "platform/ImageFile.hpp"
#include "platform/Rect.hpp"

namespace kt_test {

inline kt_platform::ColorRef Pixel565(const kt_platform::PixelBuffer& b, int x, int y) {
  return kt_platform::ColorDe565(reinterpret_cast<const uint16_t*>(b.Fila(y))[x]);
}

inline bool GuardaPNG565(const std::string& nombre, const kt_platform::PixelBuffer& b) {
  return EscribePNG(nombre, b.width, b.height, [&b](int x, int y) { return Pixel565(b, x, y); });
}

// The picture against the reviewed PNG `dorada` (KARTOVEL_REGENERA_DORADAS=1
// writes it), saved first as `copia` to look at: at most `tolerancia`
// pixels may differ.
inline void ComparaPNG565(const kt_platform::PixelBuffer& fb, const std::string& copia,
                          const std::string& dorada, int tolerancia) {
  GuardaPNG565(copia, fb);
  if (std::getenv("KARTOVEL_REGENERA_DORADAS")) GuardaPNG565(dorada, fb);
  const std::string bytes = ReadFile(dorada);
  kt_platform::ImagenDecodificada img;
  std::string error;
  ASSERT_TRUE(kt_platform::DecodificaImagen(reinterpret_cast<const uint8_t*>(bytes.data()),
                                            bytes.size(), img, error))
      << error << " " << dorada;
  ASSERT_EQ(img.ancho, fb.width);
  ASSERT_EQ(img.alto, fb.height);
  int distintos = 0;
  for (int y = 0; y < fb.height; y++)
    for (int x = 0; x < fb.width; x++) {
      const uint8_t* p = &img.pixeles[static_cast<size_t>((y * fb.width + x) * img.bits / 8)];
      distintos += Pixel565(fb, x, y) != kt_platform::RGBref(p[2], p[1], p[0]);
    }
  EXPECT_LE(distintos, tolerancia) << "pixels differing from " << dorada << " (picture: " << copia << ")";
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
