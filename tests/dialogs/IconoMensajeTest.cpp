// The message boxes' icons: the colour of the sign at a point of its shape
// away from the glyph, and of the glyph's middle for the stop sign.
#include "dialogs/toolkit/IconoMensaje.hpp"

#include <gtest/gtest.h>

#include <utility>

#include "graphics/context/IDC.hpp"
#include "platform/PixelAccess.hpp"
#include "platform/Window.hpp"

namespace kp = kt_platform;

namespace {

// The colour of pixel (x, y) of a 32 x 32 canvas with the icon drawn over
// white, and `color` as the canvas holds it.
std::pair<kp::ColorRef, kp::ColorRef> Pixel(char tipo, int x, int y, kp::ColorRef color) {
  kp::VentanaHeadless lienzo(32, 32);
  IDC dc;
  kp::ContextoDispositivo* hdc = lienzo.GetDC();
  dc.BeginPaint(hdc);
  dc.Clear(TColorIG(255, 255, 255));
  Pinta_Icono_Mensaje(dc, TRectIG(0, 0, 32, 32), tipo);
  dc.EndPaint();
  lienzo.ReleaseDC(hdc);
  const kp::PixelBuffer& f = lienzo.FrameBuffer();
  return {kp::LeeColor(f, x, y), kp::CuantizaColor(f, color)};
}

TEST(IconoMensaje, EachSignHasItsShapeAndColour) {
  const struct {
    const char* legenda;
    char tipo;
    int x, y;
    kp::ColorRef color;
  } casos[] = {
      {"stop: a red disc", 'X', 5, 16, kp::RGBref(200, 30, 30)},
      {"stop: a white cross", 'X', 16, 16, kp::RGBref(255, 255, 255)},
      {"question: a blue disc", '?', 5, 16, kp::RGBref(40, 90, 200)},
      {"information: a blue disc", 'i', 5, 16, kp::RGBref(40, 90, 200)},
      {"warning: a yellow triangle", '!', 8, 29, kp::RGBref(250, 210, 40)},
      {"warning: white outside the triangle", '!', 2, 4, kp::RGBref(255, 255, 255)},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legenda);
    const auto [pixel, color] = Pixel(c.tipo, c.x, c.y, c.color);
    EXPECT_EQ(pixel, color);
  }
}

}  // namespace
