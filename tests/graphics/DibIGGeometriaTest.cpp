// Bitmap geometry: row order, shifts, rectangle copies, sub-images,
// stretch, turned copies (kit and pixel roads), masks, and the kit
// surfaces a bitmap owns.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "DibIGTestSupport.hpp"
#include "base/MonitorProc.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "graphics/bitmaps/DibIGInternal.hpp"
#include "graphics/bitmaps/SuperficiesDib.hpp"
#include "graphics/context/GeometriaIG.hpp"

namespace {

// A w x h bitmap whose pixel (x, y) has red x * 8, green y * 4, blue 80.
void Degradado(TDibIG& d, int w, int h, int bits) {
  ASSERT_TRUE(d.Crea(w, h, bits));
  for (int y = 0; y < d.AHeight(); ++y)
    for (int x = 0; x < w; ++x) d.SetPixel(x, y, TColorIG((x * 8) & 0xF8, (y * 4) & 0xFC, 80));
}

TEST(DibIGGeometria, SetYDirectionReversesTheRows) {
  TDibIG d;
  Degradado(d, 5, 7, 24);
  ASSERT_GT(d.Height(), 0);
  d.SetYDirection(true);  // already bottom-up
  EXPECT_EQ(d.Height(), 7);
  TDibIG antes;
  ASSERT_TRUE(antes.Asigna(d));
  d.SetYDirection(false);
  EXPECT_EQ(d.Height(), -7);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 5; ++x) ASSERT_EQ(d.GetPixel(x, y), antes.GetPixel(x, 6 - y)) << x << "," << y;
  // The picture itself is unchanged.
  EXPECT_EQ(kt_dib_test::PixelImagen(d, 1, 0), kt_dib_test::PixelImagen(antes, 1, 0));
}

TEST(DibIGGeometria, DesplazaMovesTheMemory) {
  TDibIG d;
  ASSERT_TRUE(d.Crea(4, -4, 8));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) d.SetPixel(x, y, static_cast<unsigned>(10 * y + x));
  d.Desplaza(1, 1);
  EXPECT_EQ(d.GetPixelIndex(1, 1), 0u);  // what was at (0, 0)
  EXPECT_EQ(d.GetPixelIndex(3, 3), 22u);
  EXPECT_EQ(d.GetPixelIndex(0, 0), 0u);  // uncovered: old bytes
  d.Desplaza(0, -1);
  EXPECT_EQ(d.GetPixelIndex(1, 0), 0u);
  EXPECT_EQ(d.GetPixelIndex(3, 2), 22u);
  d.Desplaza(0, 9);  // beyond the image: nothing
  EXPECT_EQ(d.GetPixelIndex(3, 2), 22u);
}

TEST(DibIGGeometria, CopiaBitsAndCopiaTrozo) {
  TDibIG a, b, c8;
  Degradado(a, 8, 8, 16);
  ASSERT_TRUE(b.Crea(8, 8, 16));
  ASSERT_TRUE(c8.Crea(8, 8, 8));
  EXPECT_FALSE(b.CopiaBits(TRectIG(0, 0, 2, 2), TPointIG(0, 0), c8));  // depths differ
  EXPECT_FALSE(b.CopiaBits(TRectIG(6, 6, 10, 10), TPointIG(0, 0), a));  // outside
  ASSERT_TRUE(b.CopiaBits(TRectIG(1, 2, 4, 4), TPointIG(5, 3), a));
  EXPECT_EQ(b.GetPixel(1, 2), a.GetPixel(5, 3));
  EXPECT_EQ(b.GetPixel(3, 3), a.GetPixel(7, 4));
  EXPECT_EQ(b.GetPixel(4, 3), TColorIG());

  TDibIG t;
  ASSERT_TRUE(a.Copia_Trozo(t, TRectIG(2, 3, 6, 5)));
  EXPECT_EQ(t.Bits_Per_Pixel(), 24);  // 16 bits give 24
  EXPECT_EQ(t.Width(), 4);
  EXPECT_EQ(t.Height(), 2);
  EXPECT_EQ(t.GetPixel(0, 0), a.GetPixel(2, 3));
  EXPECT_EQ(t.GetPixel(3, 1), a.GetPixel(5, 4));

  // Palette bitmaps copy indexes; index 0 outside the source.
  for (int x = 0; x < 8; ++x) c8.SetPixel(x, 0, static_cast<unsigned>(x + 100));
  ASSERT_TRUE(c8.Copia_Trozo(t, TRectIG(6, 0, 10, 1)));
  EXPECT_EQ(t.Bits_Per_Pixel(), 8);
  EXPECT_EQ(t.GetPixelIndex(0, 0), 106u);
  EXPECT_EQ(t.GetPixelIndex(1, 0), 107u);
  EXPECT_EQ(t.GetPixelIndex(2, 0), 0u);
  TDibIG vacio;
  EXPECT_FALSE(vacio.Copia_Trozo(t, TRectIG(0, 0, 1, 1)));
}

// A monitor whose user asked to stop as soon as the work started.
class MonitorParado : public TMonitorProc {
 public:
  void Start(int n) override {
    TMonitorProc::Start(n);
    Cancelar();
  }
};

TEST(DibIGGeometria, SubImageIsNeverEnlarged) {
  TDibIG a, s;
  Degradado(a, 20, -10, 24);
  ASSERT_TRUE(a.Genera_SubTdib_dir(TRectIG(0, 0, 8, 4), TRectIG(4, 2, 8, 4), s, false, nullptr));
  EXPECT_EQ(s.Width(), 4);  // twice the region asked: the region's size
  EXPECT_EQ(s.Height(), -2);
  EXPECT_EQ(s.GetPixel(0, 0), a.GetPixel(4, 2));
  EXPECT_EQ(s.GetPixel(3, 1), a.GetPixel(7, 3));
  ASSERT_TRUE(a.Genera_SubTdib_dir(TRectIG(0, 0, 5, 5), TRectIG(0, 0, 20, 10), s, false, nullptr));
  EXPECT_EQ(s.Width(), 5);
  EXPECT_EQ(s.GetPixel(1, 1), a.GetPixel(4, 2));  // steps of 4 and 2
  EXPECT_FALSE(a.Genera_SubTdib_dir(TRectIG(0, 0, 5, 5), TRectIG(0, 0, 0, 10), s, false, nullptr));
  MonitorParado monitor;
  EXPECT_FALSE(a.Genera_SubTdib_dir(TRectIG(0, 0, 5, 5), TRectIG(0, 0, 20, 10), s, false, &monitor));
}

TEST(DibIGGeometria, StretchNearestPixel) {
  TDibIG a, t;
  Degradado(a, 4, 4, 24);
  ASSERT_TRUE(t.Crea(8, 8, 24));
  EXPECT_FALSE(t.StretchDIBits(TRectIG(0, 0, 8, 8), TRectIG(0, 0, 5, 4), a));  // wider than the source
  EXPECT_FALSE(t.StretchDIBits(TRectIG(0, 0, 0, 8), TRectIG(0, 0, 4, 4), a));
  ASSERT_TRUE(t.StretchDIBits(TRectIG(0, 0, 8, 8), TRectIG(0, 0, 4, 4), a));
  EXPECT_EQ(t.GetPixel(0, 0), a.GetPixel(0, 0));
  EXPECT_EQ(t.GetPixel(1, 1), a.GetPixel(0, 0));
  EXPECT_EQ(t.GetPixel(7, 6), a.GetPixel(3, 3));
  // Different depths go through colours; palettes take the source's table.
  TDibIG p, q;
  ASSERT_TRUE(p.Crea(2, 2, 8));
  p.SetColorIndex(5, TColorIG(10, 200, 30));
  p.SetPixel(1, 1, 5u);
  ASSERT_TRUE(q.Crea(4, 4, 8));
  ASSERT_TRUE(q.StretchDIBits(TRectIG(0, 0, 4, 4), TRectIG(0, 0, 2, 2), p));
  EXPECT_EQ(q.GetPixel(3, 3), TColorIG(10, 200, 30));
  ASSERT_TRUE(t.StretchDIBits(TRectIG(0, 0, 4, 4), TRectIG(0, 0, 2, 2), p));
  EXPECT_EQ(t.GetPixel(2, 2), TColorIG(10, 200, 30));
}

TEST(DibIGGeometria, TurnedSizes) {
  TDibIG a;
  EXPECT_EQ(a.Tamanyo_Girado(0), -1);
  ASSERT_TRUE(a.Crea(10, 10, 24));
  EXPECT_EQ(a.Tamanyo_Girado(0), 300);
  // 45 degrees: the box is ceil(10 * sqrt 2) = 15 on each side.
  EXPECT_EQ(a.Tamanyo_Girado(M_PI / 4), 15 * 15 * 3);
}

struct CasoGiro {
  const char* legend;
  int bits;
  int alto;  // signed
};

class Giro : public ::testing::TestWithParam<CasoGiro> {};

// A 100 x 50 image turned by a quarter turn lands in a 50 x 100 box; the
// pixel road (1 bit) and the kit road (16, 24 bits) agree on where the
// corners go.
TEST_P(Giro, QuarterTurnOfAHundredByFifty) {
  const CasoGiro& c = GetParam();
  TDibIG a;
  const uint32_t blanco_negro[2] = {0x000000, 0xFFFFFF};
  ASSERT_TRUE(a.Crea(100, c.alto, c.bits, 2, blanco_negro));
  a.SetAllPixels(TColorIG(255, 255, 255));
  a.SetPixel(0, 0, TColorIG(0, 0, 0));  // memory corner
  TDibIG g;
  ASSERT_TRUE(g.Copia_Girando(a, 0, TColorIG(255, 0, 255), true, TColorIG(), nullptr));
  EXPECT_EQ(g.Width(), 100);
  EXPECT_EQ(g.AHeight(), 50);
  ASSERT_TRUE(g.Copia_Girando(a, M_PI / 2, TColorIG(255, 0, 255), true, TColorIG(), nullptr));
  EXPECT_EQ(g.Width(), 50);
  EXPECT_EQ(g.AHeight(), 100);
  EXPECT_EQ(g.Height() < 0, c.alto < 0);
  // (x, y) goes to (x c - y s, x s + y c), moved into the box; a top-down
  // source turns the other way. Memory pixel (0, 0) lands at the box's
  // top-right corner, or bottom-left for a top-down source.
  const bool abajo = c.alto > 0;
  const int bx = abajo ? 49 : 0, by = abajo ? 0 : 99;
  EXPECT_EQ(g.GetPixel(bx, by).Word(), 0u) << "turned corner";
  EXPECT_EQ(g.GetPixel(abajo ? 48 : 1, by).Red() > 200, true) << "beside it";
  EXPECT_EQ(g.GetPixel(25, 50).Red() > 200, true) << "middle";
}

INSTANTIATE_TEST_SUITE_P(DibIGGeometria, Giro,
                         ::testing::Values(CasoGiro{"one bit, pixel road", 1, 50},
                                           CasoGiro{"one bit top-down", 1, -50},
                                           CasoGiro{"16 bits, kit road", 16, -50},
                                           CasoGiro{"24 bits bottom-up, kit road", 24, 50}),
                         [](const auto& i) { return std::to_string(i.index); });

TEST(DibIGGeometria, TurnFillsOutsideWithTheKey) {
  TDibIG a, g;
  ASSERT_TRUE(a.Crea(10, -10, 24));
  a.SetAllPixels(TColorIG(0, 0, 200));
  ASSERT_TRUE(g.Copia_Girando(a, M_PI / 4, TColorIG(255, 0, 255), true, TColorIG(), nullptr));
  EXPECT_EQ(g.Bits_Per_Pixel(), 16);  // the kit made both 16 bits
  EXPECT_EQ(a.Bits_Per_Pixel(), 16);
  EXPECT_EQ(g.GetPixel(0, 0), TColorIG(248, 0, 248));
  EXPECT_EQ(g.GetPixel(7, 7), TColorIG(0, 0, 200));
  TDibIG sin_cabecera;
  EXPECT_FALSE(g.Copia_Girando(sin_cabecera, 1.0, TColorIG(), true, TColorIG(), nullptr));
  EXPECT_EQ(g.Bits_Per_Pixel(), 0);
}

TEST(DibIGGeometria, MaskMarksTheColourAndBlackensIt) {
  TDibIG a, m;
  ASSERT_TRUE(a.Crea(5, -3, 24));
  a.SetAllPixels(TColorIG(0, 100, 0));
  a.SetPixel(4, 2, TColorIG(255, 0, 255));
  m.Crea_Mascara(a, TColorIG(255, 0, 255));
  EXPECT_EQ(m.Bits_Per_Pixel(), 1);
  EXPECT_EQ(m.Height(), -3);
  EXPECT_EQ(m.GetPixelIndex(4, 2), 1u);
  EXPECT_EQ(m.GetPixelIndex(0, 0), 0u);
  EXPECT_EQ(m.GetPixel(4, 2), TColorIG(255, 255, 255));
  EXPECT_EQ(a.GetPixel(4, 2), TColorIG());
  EXPECT_EQ(a.GetPixel(3, 2), TColorIG(0, 100, 0));
  // A colour no pixel has: all zero, the source unchanged but for black
  // joining its table.
  TDibIG p;
  ASSERT_TRUE(p.Crea(3, 3, 4, 2, std::array<uint32_t, 2>{0xFF0000, 0x00FF00}.data()));
  p.SetAllPixels(TColorIG(0, 255, 0));
  m.Crea_Mascara(p, TColorIG(1, 2, 3));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(m.GetPixelIndex(x, y), 0u);
  EXPECT_EQ(p.GetPixel(1, 1), TColorIG(0, 255, 0));
  EXPECT_EQ(p.NumColoresPaleta(), 3);
  EXPECT_EQ(p.GetPallete()[2], TColorIG());
}

TEST(DibIGSuperficies, SurfacesShareThePixelsAndFollowThem) {
  TDibIG d;
  Degradado(d, 6, -4, 24);
  const TColorIG clave(255, 0, 255);
  ASSERT_TRUE(d.CreateSurfaceGDW(&clave));
  ASSERT_NE(d.Superficie(), nullptr);
  EXPECT_EQ(d.Bits_Per_Pixel(), 16);  // converted once
  EXPECT_EQ(d.Superficie()->Pixeles().pixels, d.GetBits());
  EXPECT_EQ(d.Superficie()->pitch, d.LineSizeBytes() / 2);
  EXPECT_EQ(d.Superficie()->palabra1, 1);
  EXPECT_EQ(d.Superficie()->palabra2, 258);
  EXPECT_TRUE(d.Superficie()->TieneClave());
  EXPECT_EQ(d.Superficie()->Clave(), clave.Col16bits());
  CGapiSurfaceQOR* s = d.Superficie();
  EXPECT_TRUE(d.CreateSurfaceGDW(nullptr));  // kept
  EXPECT_EQ(d.Superficie(), s);

  // The memory changes hands (row order): the surface follows it.
  d.SetYDirection(true);
  ASSERT_NE(d.Superficie(), nullptr);
  EXPECT_EQ(d.Superficie()->Pixeles().pixels, d.GetBits());
  // A conversion to another depth drops it.
  d.ConvertDIB_Bits(24);
  EXPECT_EQ(d.Superficie(), nullptr);
  d.Deletea();  // nothing freed twice (sanitizers watch)

  TDibIG a;
  ASSERT_TRUE(a.Crea(2, -1, 32));
  a.GetBits()[0] = 0xFF, a.GetBits()[1] = 0x00, a.GetBits()[2] = 0xFF, a.GetBits()[3] = 0x80;
  ASSERT_TRUE(a.CreateSurfaceGDW(nullptr));
  EXPECT_EQ(a.Superficie(), nullptr);
  ASSERT_NE(a.SuperficieAlfa(), nullptr);
  EXPECT_EQ(a.SuperficieAlfa()->palabra, 320);
  // (RGB565 << 16) | alpha.
  EXPECT_EQ(kt_dib::Lee32(a.GetBits()), kt_platform::PalabraAlfa(0xF81F, 0x80));
  TDibIG uno;
  ASSERT_TRUE(uno.Crea(8, 8, 1));
  EXPECT_TRUE(uno.CreateSurfaceGDW(nullptr));  // answers true without a surface
  EXPECT_EQ(uno.Superficie(), nullptr);
  EXPECT_FALSE(uno.CreateSurfaceGDWa(true));
}

}  // namespace
