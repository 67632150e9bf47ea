/*
 * Checks the pixel reads and whole-image rendering that TVisorGrandesBitmaps provides on top of a
 * derived viewer's Genera_SubTdib. VisorFalso computes each colour from the source coordinates and
 * records its renders and their last rectangles, so a test can tell both that a pixel is right and
 * whether it came from the cached strip or a new render. Abre has to come first, because it sets
 * the image size that the strips and the whole-image limit depend on.
 */
#include <gtest/gtest.h>

#include "VisorFalso.hpp"
#include "graphics/bitmaps/DibIGformat.hpp"
#include "graphics/bitmaps/ParamsSubTDib.hpp"
#include "graphics/bitmaps/VisorGrandesBitmaps.hpp"

namespace {

using kt_test::ColorSintetico;
using kt_test::VisorFalso;

TEST(VisorGrandesBitmaps, WholeImageLimit) {
  struct Caso {
    const char* legend;
    int w, h;
    bool entero;
  } casos[] = {
      {"1099 x 1099", 1099, 1099, true},
      {"1100 x 10", 1100, 10, false},
      {"10 x 1100", 10, 1100, false},
      {"10 x -1100 (top-down)", 10, -1100, false},
      {"10 x -1099 (top-down)", 10, -1099, true},
  };
  // The limit is 1099 on each side, whatever the area: 1100 x 10 fails. The height counts by its
  // absolute value, as top-down images have a negative one.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    VisorFalso v(c.w, c.h);
    DString error;
    ASSERT_TRUE(v.Abre(TStringNomFitx("x"), error, nullptr));
    EXPECT_EQ(v.Cabe_Entero(), c.entero);
  }
}

TEST(VisorGrandesBitmaps, PixelsComeFromACachedStrip) {
  VisorFalso v(1000, 5000);
  DString error;
  ASSERT_TRUE(v.Abre(TStringNomFitx("x"), error, nullptr));
  EXPECT_EQ(v.Tira(), nullptr);
  // 128000 / 1000 = 128 rows per strip.
  EXPECT_EQ(v.GetPixel(5, 0).color, ColorSintetico(5, 0).color);
  EXPECT_EQ(v.renders, 1);
  EXPECT_EQ(v.ultimo_destino, TRectIG(0, 0, 1000, 128));
  EXPECT_EQ(v.GetPixel(5, 100).color, ColorSintetico(5, 100).color);
  EXPECT_EQ(v.renders, 1);
  // Row 200 lies outside the first strip of 128 rows, so a second render is needed. The new strip
  // starts at the requested row, not at a multiple of 128.
  EXPECT_EQ(v.GetPixel(700, 200).color, ColorSintetico(700, 200).color);
  EXPECT_EQ(v.renders, 2);
  EXPECT_EQ(v.ultimo_origen.top, 200);
  EXPECT_EQ(v.Rect_Tira().top, 200);
  // Pixel reads (GetPixel) leave the strip's last row out; index reads keep it.
  EXPECT_EQ(v.Rect_Tira().bottom, 200 + 127 - 1);
  // Image row 210 is row 10 of the strip that starts at 200, and is served without a render.
  EXPECT_EQ(v.GetPixelIndex(3, 210), v.Tira()->GetPixelIndex(3, 10));
  EXPECT_EQ(v.renders, 2);
}

// 128000 / 200000 is 0 in whole numbers, so the strip height has to be raised to one row. Its
// source rectangle then has equal top and bottom.
TEST(VisorGrandesBitmaps, VeryWideImagesTakeOneRowPerStrip) {
  VisorFalso v(200000, 10);
  DString error;
  ASSERT_TRUE(v.Abre(TStringNomFitx("x"), error, nullptr));
  EXPECT_EQ(v.GetPixelIndex(150000, 4), 0u);  // 24 bits: the raw value is 0 here
  EXPECT_EQ(v.ultimo_destino, TRectIG(0, 0, 200000, 1));
  EXPECT_EQ(v.ultimo_origen, TRectIG(0, 4, 200000, 4));
  EXPECT_EQ(v.GetPixel(150000, 7).color, ColorSintetico(150000, 7).color);
}

// The call changes params: dib points to the viewer's strip afterwards and coloca_celdas is
// cleared. A caller that reuses params for its own bitmap must set both again.
TEST(VisorGrandesBitmaps, GetPixelExRedirectsTheCallersRequestToTheStrip) {
  VisorFalso v(300, 300);
  DString error;
  ASSERT_TRUE(v.Abre(TStringNomFitx("x"), error, nullptr));
  TDibIG otro;
  TParamsSubTDib params;
  params.dib = &otro;
  params.coloca_celdas = true;
  EXPECT_EQ(v.GetPixel_Ex(12, 34, params).color, ColorSintetico(12, 34).color);
  EXPECT_EQ(params.dib, v.Tira());
  EXPECT_FALSE(params.coloca_celdas);
  EXPECT_EQ(otro.Width(), 0);
}

TEST(VisorGrandesBitmaps, PintaEnteroRendersTheWholeImage) {
  // The negative height must come out as 30 in both rectangles.
  VisorFalso v(40, -30);
  DString error;
  ASSERT_TRUE(v.Abre(TStringNomFitx("x"), error, nullptr));
  TDibIG destino;
  ASSERT_TRUE(v.Pinta_Entero(destino));
  EXPECT_EQ(v.ultimo_origen, TRectIG(0, 0, 40, 30));
  EXPECT_EQ(v.ultimo_destino, TRectIG(0, 0, 40, 30));
  EXPECT_EQ(destino.GetPixel(39, 29).color, ColorSintetico(39, 29).color);
}

TEST(VisorGrandesBitmaps, BaseDefaults) {
  // Overrides just enough to be created, so the remaining answers are the base class's own.
  struct Base : TVisorGrandesBitmaps {
    bool Abre(const TStringNomFitx&, DString&, TMonitorProc*) override { return true; }
    int Bits_Per_Pixel() const override { return 8; }
  } v;
  TDibIG d;
  TParamsSubTDib p;
  EXPECT_FALSE(v.Genera_SubTdib(TRectIG(0, 0, 1, 1), TRectIG(0, 0, 1, 1), p));
  EXPECT_FALSE(v.Pinta_Entero(d));
  EXPECT_TRUE(v.Cabe_Entero());  // 0 x 0
  EXPECT_FALSE(v.Pregunta_05() || v.Esta_Protegido() || v.Pregunta_13() || v.Pregunta_18());
  // Starts at 7 so that the reset to 0 by a viewer without a palette shows.
  int n = 7;
  EXPECT_FALSE(v.GetPalete(n));
  EXPECT_EQ(n, 0);
  TFiltroDib* filtro = reinterpret_cast<TFiltroDib*>(&d);  // only stored, never called
  v.Aplica_Filtro(filtro);
  EXPECT_EQ(v.Filtro(), filtro);
  v.ResetFiltro();
  EXPECT_EQ(v.Filtro(), nullptr);
  EXPECT_FALSE(v.utilizable);
}

}  // namespace
