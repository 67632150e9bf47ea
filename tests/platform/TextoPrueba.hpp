// The fixture of the text renderer tests: a white bitmap (16-bit by
// default) with a memory context, the FreeType renderer registered, fonts
// from LOGFONT records and pixel counts.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "ImagenPrueba.hpp"
#include "platform/DeviceContext.hpp"
#include "platform/LogFont.hpp"
#include "platform/PixelAccess.hpp"
#include "platform/TextoFreeType.hpp"

namespace kp = kt_platform;

namespace kt_test {

constexpr kp::ColorRef kBlanco = 0xF8FCF8, kNegro = 0, kVerde = 0x00FC00;

inline kp::ColorRef At(const kp::PixelBuffer& b, int x, int y) { return kp::LeeColor(b, x, y); }

// A white 16-bit bitmap with a context and the FreeType renderer.
class Texto : public testing::Test {
 protected:
  void Prepara(int w, int h, int bits = 16) {
    bmp_ = bits == 16 ? kp::Bitmap::CreaCompatible(w, h) : kp::Bitmap::CreaDibSeccion(w, -h, bits);
    dc_.Selecciona(bmp_.get());
    const kp::Brocha blanca(0xFFFFFF);
    dc_.FillRect(kp::Rect{0, 0, w, h}, &blanca);
    kp::Registra_DibujanteTexto(&dibujante_);
  }
  void TearDown() override {
    kp::Registra_DibujanteTexto(nullptr);
    dc_.Selecciona(kp::ObjetoStock(13));
    dc_.Selecciona(kp::ObjetoStock(kp::kStockBitmapInicial));
  }
  void Fuente(const kp::LOGFONTW& lf) {
    fuente_ = std::make_unique<kp::Fuente>(kp::DescripcionDeLogFont(lf));
    dc_.Selecciona(fuente_.get());
  }
  static kp::LOGFONTW Arial(int alto) {
    kp::LOGFONTW lf;
    lf.lfHeight = alto;
    wcscpy(lf.lfFaceName, L"Arial");
    return lf;
  }
  const kp::PixelBuffer& Px() const { return bmp_->Pixeles(); }
  kp::ColorRef Blanco() const { return kp::CuantizaColor(Px(), 0xFFFFFF); }
  void Guarda(const std::string& nombre) const {
    kt_test::EscribePNG(nombre, Px().width, Px().height, [this](int x, int y) { return At(Px(), x, y); });
  }
  int Cuenta(kp::ColorRef c, const kp::Rect& r) const {
    return CuentaSi(r, [c](kp::ColorRef p) { return p == c; });
  }
  int CuentaSi(const kp::Rect& r, const std::function<bool(kp::ColorRef)>& f) const {
    int n = 0;
    for (int y = r.top; y < r.bottom; y++)
      for (int x = r.left; x < r.right; x++) n += f(At(Px(), x, y));
    return n;
  }
  // Smallest rectangle holding every pixel not of colour `fondo`.
  kp::Rect Tinta(kp::ColorRef fondo) const {
    kp::Rect r{Px().width, Px().height, 0, 0};
    for (int y = 0; y < Px().height; y++)
      for (int x = 0; x < Px().width; x++)
        if (At(Px(), x, y) != fondo)
          r = kp::Rect{std::min(r.left, x), std::min(r.top, y), std::max(r.right, x + 1), std::max(r.bottom, y + 1)};
    return r;
  }

  kp::DibujanteFreeType dibujante_;
  std::unique_ptr<kp::Bitmap> bmp_;
  std::unique_ptr<kp::Fuente> fuente_;
  kp::ContextoDispositivo dc_;
};

}  // namespace kt_test
