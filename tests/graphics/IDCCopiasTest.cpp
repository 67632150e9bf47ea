// Bitmap copies of the drawing context on both roads: the platform's blits
// on a plain target, the kit's blits on a 16-bit back buffer; saved and
// restored areas.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "ColoresIDC.hpp"
#include "IDCTestSupport.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "graphics/bitmaps/DibIGyMask.hpp"
#include "graphics/context/IDC.hpp"
#include "platform/Window.hpp"

namespace kp = kt_platform;

namespace {

using kt_test::kAzul;
using kt_test::kBlanco;
using kt_test::kRojo;
using kt_test::kVerde;

// Draws through a context bound to a headless window: plainly, or into
// the double buffer (kit road) and copied to the window at the end.
void Pinta(kp::VentanaHeadless& win, bool doble, const std::function<void(IDC&)>& dibujo) {
  IDC dc;
  dc.Set_hDC_WIN(&win);
  if (doble) {
    dc.BeginPaintDBuffer(dc.Obten_hdc(), &win);
    // In a void helper ASSERT_NE leaves only the helper, not the test: dibujo is then not run, a
    // caller's ok flag stays false and its own check fails as well.
    ASSERT_NE(dc.Superficie(), nullptr);
    // A new headless window already reads white, so the plain road needs no fill. The back buffer
    // does, so that kBlanco means "not drawn" on both roads.
    dc.Borra_Fondo(TColorIG(255, 255, 255));
  }
  dibujo(dc);
  if (doble) dc.EndPaintDBuffer(nullptr);
}

// Colours come back as 0x00BBGGRR cut to 5, 6 and 5 bits, so a full red reads 0xF8 in its byte and
// a full green 0xFC.
kp::ColorRef At(const kp::VentanaHeadless& w, int x, int y) { return kt_test::Pixel565(w.FrameBuffer(), x, y); }

class DosCaminos : public ::testing::TestWithParam<bool> {};

// Source rectangles count memory rows: memory rows 10..29 of a bottom-up
// bitmap are image rows 70..89, drawn upright on either road.
TEST_P(DosCaminos, BottomUpSourceRowsAreMemoryRows) {
  TDibIG dib;
  // A positive height stores the bottom row first: memory row m is image row 99 - m, so rows 29
  // and 10 are image rows 70 and 89. SetPixel counts memory rows too.
  ASSERT_TRUE(dib.Crea(4, 100, 24));
  dib.SetAllPixels(TColorIG(255, 255, 255));
  for (int x = 0; x < 4; ++x) {
    dib.SetPixel(x, 29, TColorIG(255, 0, 0));  // top of the area in the image
    dib.SetPixel(x, 10, TColorIG(0, 0, 255));
    dib.SetPixel(x, 30, TColorIG(0, 255, 0));  // just outside
  }
  kp::VentanaHeadless win(10, 30);
  bool ok = false;
  Pinta(win, GetParam(), [&](IDC& dc) {
    // Both areas are 4 x 20, so nothing is scaled and memory row m lands on window row 34 - m: row
    // 29 on 5, row 10 on 24. The green row 30 would show on row 4 if the source range were one row
    // off.
    ok = dc.StretchDIBits(TRectIG(2, 5, 6, 25), TRectIG(0, 10, 4, 30), dib, kp::kSrcCopy);
  });
  EXPECT_TRUE(ok);
  EXPECT_EQ(At(win, 2, 5), kRojo);
  EXPECT_EQ(At(win, 5, 24), kAzul);
  EXPECT_EQ(At(win, 3, 15), kBlanco);
  EXPECT_EQ(At(win, 3, 4), kBlanco);  // nothing of the green row above
  kt_test::GuardaPNG565(GetParam() ? "copia_bottom_up_kit.png" : "copia_bottom_up_plataforma.png", win.FrameBuffer());
}

TEST_P(DosCaminos, TransparentColourIsLeftOut) {
  TDibIG dib;
  ASSERT_TRUE(dib.Crea(4, -4, 24));
  dib.SetAllPixels(TColorIG(255, 0, 255));
  dib.SetPixel(1, 1, TColorIG(0, 255, 0));
  const TColorIG clave(255, 0, 255);
  kp::VentanaHeadless win(12, 12);
  bool ok = false, ok_estirado = false;
  Pinta(win, GetParam(), [&](IDC& dc) {
    ok = dc.StretchDIBits_Transparent(TRectIG(0, 0, 4, 4), TRectIG(0, 0, 4, 4), dib, &clave);
    // Four pixels become eight, so source pixel (1, 1) covers window pixels 4 + 2 and 4 + 3 on
    // each axis. Pixel (8, 8) comes from source pixel (2, 2), which has the key colour.
    ok_estirado = dc.StretchDIBits_Transparent(TRectIG(4, 4, 12, 12), TRectIG(0, 0, 4, 4), dib, &clave);
  });
  EXPECT_TRUE(ok);
  EXPECT_TRUE(ok_estirado);
  EXPECT_EQ(At(win, 1, 1), kVerde);
  EXPECT_EQ(At(win, 0, 0), kBlanco);
  EXPECT_EQ(At(win, 6, 6), kVerde);  // stretched twice
  EXPECT_EQ(At(win, 7, 7), kVerde);
  EXPECT_EQ(At(win, 8, 8), kBlanco);
}

INSTANTIATE_TEST_SUITE_P(IDCCopias, DosCaminos, ::testing::Values(false, true),
                         [](const auto& i) { return i.param ? "kit" : "plataforma"; });

TEST(IDCCopias, TransparentWithoutColourIsAPlainCopy) {
  TDibIG dib;
  ASSERT_TRUE(dib.Crea(3, 3, 24));
  dib.SetAllPixels(TColorIG(255, 0, 255));
  dib.SetPixel(0, 0, TColorIG(0, 0, 255));
  kp::VentanaHeadless a(8, 8), b(8, 8);
  Pinta(a, false, [&](IDC& dc) { dc.StretchDIBits_Transparent(TRectIG(1, 1, 7, 7), TRectIG(0, 0, 3, 3), dib, nullptr); });
  Pinta(b, false, [&](IDC& dc) { dc.StretchDIBits(TRectIG(1, 1, 7, 7), TRectIG(0, 0, 3, 3), dib, kp::kSrcCopy); });
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) ASSERT_EQ(At(a, x, y), At(b, x, y)) << x << "," << y;
  // Two equal windows could both be empty, so one pixel is pinned. Memory row 0 is the lowest row
  // of this bottom-up bitmap; doubled, it covers window rows 5 and 6.
  EXPECT_EQ(At(a, 1, 6), kAzul);
}

TEST(IDCCopias, MaskedSymbolUsesItsTransparentColour) {
  TDibIGyMask m;
  m.Dib().Crea(2, -2, 16);
  m.Dib().SetAllPixels(TColorIG(0, 255, 0));
  m.Dib().SetPixel(1, 1, TColorIG(255, 0, 255));
  // StretchDIBits_Mask takes no colour argument: the one left out is held by m and worked out
  // here, once the pixels are set. The checks below expect it to be the magenta of pixel (1, 1).
  m.Calcula_MaskColor_Transparente();
  kp::VentanaHeadless win(4, 4);
  Pinta(win, true, [&](IDC& dc) { EXPECT_TRUE(dc.StretchDIBits_Mask(TRectIG(0, 0, 2, 2), TRectIG(0, 0, 2, 2), m)); });
  EXPECT_EQ(At(win, 0, 0), kVerde);
  EXPECT_EQ(At(win, 1, 1), kBlanco);
}

TEST(IDCCopias, AdvancedCopies) {
  TDibIG barra;
  ASSERT_TRUE(barra.Crea(10, -2, 16));
  barra.SetAllPixels(TColorIG(255, 0, 0));
  // The blocks below share fx and set only the fields they need, so the angle and the opacity of
  // earlier blocks are still in it later. Only the effects chosen in flags may act.
  TAdvStetchDIBitsData fx;
  {
    SCOPED_TRACE("a quarter turn stands the bar upright about its centre");
    fx.flags = 4 | 32;
    // The angle is in radians. The bar covers (5, 9) to (14, 10) about the centre (10, 10);
    // turned, it covers columns 9 and 10 and rows 5 to 14, which leaves (6, 10) white.
    fx.rotacion = M_PI / 2;
    kp::VentanaHeadless win(20, 20);
    Pinta(win, true, [&](IDC& dc) { EXPECT_TRUE(dc.StretchDIBits_Adv(TRectIG(5, 9, 15, 11), TRectIG(0, 0, 10, 2), barra, &fx)); });
    EXPECT_EQ(At(win, 9, 5), kRojo);
    EXPECT_EQ(At(win, 10, 14), kRojo);
    EXPECT_EQ(At(win, 6, 10), kBlanco);
    EXPECT_EQ(At(win, 9, 3), kBlanco);
    kt_test::GuardaPNG565("copia_girada.png", win.FrameBuffer());
  }
  {
    SCOPED_TRACE("half opacity over white");
    fx.flags = 2;
    fx.opacidad = 128;
    kp::VentanaHeadless win(12, 4);
    Pinta(win, true, [&](IDC& dc) { EXPECT_TRUE(dc.StretchDIBits_Adv(TRectIG(0, 0, 10, 2), TRectIG(0, 0, 10, 2), barra, &fx)); });
    const kp::ColorRef c = At(win, 3, 1);
    EXPECT_EQ(c & 0xFF, 0xF8u);
    EXPECT_NEAR((c >> 8 & 0xFF), 128, 8);
  }
  {
    SCOPED_TRACE("scaled by two about the middle of the target");
    fx.flags = 16;
    fx.escala = 2.0;
    kp::VentanaHeadless win(40, 40);
    // Empty rectangles stand for the whole bitmap and the whole target here. The 10 x 2 bar grows
    // to 20 x 4 about (20, 20): columns 10 to 29, rows 18 to 21.
    Pinta(win, true, [&](IDC& dc) { EXPECT_TRUE(dc.StretchDIBits_Adv(TRectIG(), TRectIG(), barra, &fx)); });
    EXPECT_EQ(At(win, 10, 18), kRojo);
    EXPECT_EQ(At(win, 29, 21), kRojo);
    EXPECT_EQ(At(win, 9, 18), kBlanco);
    EXPECT_EQ(At(win, 20, 22), kBlanco);
  }
  {
    SCOPED_TRACE("flags 1 on a 32-bit bitmap skip the transparent copy; no surface, no matrix: false");
    TDibIG d32;
    ASSERT_TRUE(d32.Crea(2, 2, 32));
    fx.flags = 1;
    kp::VentanaHeadless win(4, 4);
    Pinta(win, false, [&](IDC& dc) { EXPECT_FALSE(dc.StretchDIBits_Adv(TRectIG(0, 0, 2, 2), TRectIG(0, 0, 2, 2), d32, &fx)); });
    EXPECT_EQ(At(win, 0, 0), kBlanco);
  }
  {
    SCOPED_TRACE("no effects: a plain copy");
    kp::VentanaHeadless win(12, 4);
    Pinta(win, false, [&](IDC& dc) { EXPECT_TRUE(dc.StretchDIBits_Adv(TRectIG(0, 0, 10, 2), TRectIG(0, 0, 10, 2), barra, nullptr)); });
    EXPECT_EQ(At(win, 9, 1), kRojo);
  }
}

TEST(IDCCopias, KitRoadKeepsKeysAndFallsBackForOneBit) {
  {
    SCOPED_TRACE("drawn plainly first, then with a transparent colour");
    TDibIG dib;
    ASSERT_TRUE(dib.Crea(2, -1, 16));
    dib.SetPixel(0, 0, TColorIG(255, 0, 255));
    dib.SetPixel(1, 0, TColorIG(0, 255, 0));
    const TColorIG clave(255, 0, 255);
    kp::VentanaHeadless win(4, 2);
    Pinta(win, true, [&](IDC& dc) {
      // The same bitmap is drawn without a key and then with one in a single paint. Whatever the
      // first copy prepared for the bitmap, the second must still leave the magenta out.
      EXPECT_TRUE(dc.StretchDIBits(TRectIG(0, 0, 2, 1), TRectIG(0, 0, 2, 1), dib, kp::kSrcCopy));
      EXPECT_TRUE(dc.StretchDIBits_Transparent(TRectIG(0, 1, 2, 2), TRectIG(0, 0, 2, 1), dib, &clave));
    });
    EXPECT_EQ(At(win, 0, 0), 0xF800F8u);
    EXPECT_EQ(At(win, 0, 1), kBlanco);
    EXPECT_EQ(At(win, 1, 1), kVerde);
  }
  {
    SCOPED_TRACE("a one-bit bitmap has no surface: the platform draws it");
    TDibIG uno;
    // Table entries are 0xRRGGBB, the reverse of the colours At returns: 0x0000FF is blue here and
    // red there.
    const uint32_t tabla[2] = {0x000000, 0x0000FF};  // black, blue
    ASSERT_TRUE(uno.Crea(2, -2, 1, 2, tabla));
    uno.SetPixel(1, 1, 1u);
    kp::VentanaHeadless win(2, 2);
    Pinta(win, true, [&](IDC& dc) { EXPECT_TRUE(dc.StretchDIBits(TRectIG(0, 0, 2, 2), TRectIG(0, 0, 2, 2), uno, kp::kSrcCopy)); });
    EXPECT_EQ(At(win, 1, 1), kAzul);
    EXPECT_EQ(At(win, 0, 0), 0u);
  }
}

// An area saved with a rectangle given right to left is stored normalised
// and put back there.
TEST(IDCCopias, SavedAreaIsPutBack) {
  kt_test::Lienzo16 l(30, 20);
  IDC dc;
  dc.BeginPaint(&l.dc);
  dc.SetBrush(TColorIG(0, 0, 255));
  dc.Rectangle(TRectIG(12, 6, 18, 12));
  TImagenIG guardada;
  dc.Grava_Imangen(guardada, TRectIG(20, 15, 10, 5));
  // The result is a static flag, shared by all contexts, so it has to be read before another save
  // overwrites it.
  EXPECT_TRUE(IDC::ok_grava_imagen);
  EXPECT_EQ(guardada.rect, TRectIG(10, 5, 20, 15));
  dc.Clear(TColorIG(255, 0, 0));
  EXPECT_EQ(l.At(14, 8), kRojo);
  EXPECT_TRUE(dc.Repon_Imagen(guardada));
  EXPECT_EQ(l.At(14, 8), kAzul);
  EXPECT_EQ(l.At(10, 5), kBlanco);
  EXPECT_EQ(l.At(9, 5), kRojo);
  EXPECT_EQ(l.At(20, 15), kRojo);
  // BitBlt of part of the image, from a point of it.
  dc.BitBlt(TRectIG(0, 0, 4, 4), guardada, TPointIG(3, 2), 0);
  EXPECT_TRUE(IDC::ok_bitblt);
  // Point (3, 2) of the saved image was canvas pixel (10 + 3, 5 + 2) = (13, 7), inside the blue
  // rectangle and just past its one-pixel outline.
  EXPECT_EQ(l.At(0, 0), kAzul);
  TImagenIG vacia;
  EXPECT_FALSE(dc.Repon_Imagen(vacia));
  TDibIG dib;
  EXPECT_FALSE(dc.AlphaBlend(TRectIG(0, 0, 1, 1), dc, TRectIG(0, 0, 1, 1), 0.5));
  dc.EndPaint();
}

}  // namespace
