// Matrix-mapped copies between 16-bit rasters and blended spans.
#include <gtest/gtest.h>

#include <vector>

#include "base/TMatriz3.hpp"
#include "graphics/bitmaps/RasterIG.hpp"
#include "graphics/bitmaps/RasterMatrizIG.hpp"

namespace {

// No source in these tests is wider than 16 pixels, so none of their pixels holds 0x1234 (that
// would be x 52, y 18). Finding kFondo in a target therefore means the pixel was not written.
constexpr uint16_t kFondo = 0x1234;

// A raster together with the memory it draws on. Fuente can return one by value because a moved
// vector keeps its buffer, so the address given to Attach still holds.
struct Lienzo {
  std::vector<uint16_t> mem;
  TRasterIG r;
  // Rows are padded to an even number of pixels: a width of 5 takes 6 per row, or 12 bytes.
  Lienzo(int w, int h, uint16_t valor) : mem(static_cast<size_t>((w + (w & 1)) * h), valor) {
    r.Attach(w, h, TRasterIG::kFormato565, mem.data());
  }
  uint16_t At(int x, int y) const { return mem[static_cast<size_t>(y * r.stride + x)]; }
};

// A source whose every pixel tells its coordinates.
Lienzo Fuente(int w, int h) {
  Lienzo f(w, h, 0);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) f.mem[static_cast<size_t>(y * f.r.stride + x)] = static_cast<uint16_t>(y << 8 | x);
  return f;
}

TEST(StretchMatrix, IdentityCopiesTheRectangleInPlaceAndLeavesTheGrownBorder) {
  Lienzo destino(20, 20, kFondo);
  const Lienzo fuente = Fuente(16, 16);
  ASSERT_TRUE(StretchMatrix(destino.r, TRectIG(), TRectIG(0, 0, 10, 10), fuente.r, TMatriz3()));
  for (int y = 0; y < 20; y++) {
    for (int x = 0; x < 20; x++) {
      SCOPED_TRACE(testing::Message() << "(" << x << ", " << y << ")");
      EXPECT_EQ(destino.At(x, y), x < 10 && y < 10 ? static_cast<uint16_t>(y << 8 | x) : kFondo);
    }
  }
}

// Target pixel (5, 3) must show source pixel (2, 1), value 0x0102.
TEST(StretchMatrix, ScaleByTwoMakesEachSourcePixelABlockOfFour) {
  Lienzo destino(24, 24, kFondo);
  const Lienzo fuente = Fuente(8, 8);
  TMatriz3 m;
  m.m[0][0] = m.m[1][1] = 2.0;
  ASSERT_TRUE(StretchMatrix(destino.r, TRectIG(), TRectIG(0, 0, 8, 8), fuente.r, m));
  for (int y = 0; y < 16; y++)
    for (int x = 0; x < 16; x++) ASSERT_EQ(destino.At(x, y), static_cast<uint16_t>((y / 2) << 8 | x / 2)) << x << "," << y;
  EXPECT_EQ(destino.At(16, 3), kFondo);
  EXPECT_EQ(destino.At(3, 16), kFondo);
}

// The inverse takes target (x, y) to source (y, 4 - x). The centre of target (0, 0) is (0.5, 0.5)
// and gives (0.5, 3.5), source pixel (0, 3) with value 0x0300. The corner would give row 4,
// outside the source.
TEST(StretchMatrix, AQuarterTurnTakesThePixelUnderEachCentre) {
  // Source (sx, sy) to target (4 - sy, sx): target (x, y) shows source (y, 3 - x).
  Lienzo destino(8, 8, kFondo);
  const Lienzo fuente = Fuente(4, 4);
  TMatriz3 m;
  m.m[0][0] = 0;
  m.m[0][1] = -1;
  m.m[0][2] = 4;
  m.m[1][0] = 1;
  m.m[1][1] = 0;
  m.m[1][2] = 0;
  ASSERT_TRUE(StretchMatrix(destino.r, TRectIG(), TRectIG(0, 0, 4, 4), fuente.r, m));
  for (int y = 0; y < 4; y++)
    for (int x = 0; x < 4; x++) EXPECT_EQ(destino.At(x, y), static_cast<uint16_t>((3 - x) << 8 | y)) << x << "," << y;
  EXPECT_EQ(destino.At(4, 0), kFondo);
}

TEST(StretchMatrix, TranslationMovesTheBlock) {
  Lienzo destino(20, 20, kFondo);
  const Lienzo fuente = Fuente(8, 8);
  TMatriz3 m;
  m.m[0][2] = 5;
  m.m[1][2] = 3;
  // Right and bottom are exclusive: source pixels 2 to 5 land on columns 7 to 10 and rows 5 to 8,
  // so columns 6 and 11 keep the background.
  ASSERT_TRUE(StretchMatrix(destino.r, TRectIG(), TRectIG(2, 2, 6, 6), fuente.r, m));
  EXPECT_EQ(destino.At(7, 5), static_cast<uint16_t>(2 << 8 | 2));
  EXPECT_EQ(destino.At(10, 8), static_cast<uint16_t>(5 << 8 | 5));
  EXPECT_EQ(destino.At(6, 5), kFondo);
  EXPECT_EQ(destino.At(11, 8), kFondo);
}

TEST(StretchMatrix, RefusesSingularMatricesAndAreasOutsideTheTarget) {
  Lienzo destino(20, 20, kFondo);
  const Lienzo fuente = Fuente(8, 8);
  TMatriz3 singular;
  singular.m[1][0] = 1;
  singular.m[1][1] = 0;  // both rows map to x
  EXPECT_FALSE(StretchMatrix(destino.r, TRectIG(), TRectIG(0, 0, 8, 8), fuente.r, singular));
  TMatriz3 lejos;
  // The block would land on columns 500 to 507 of a target 20 wide.
  lejos.m[0][2] = 500;
  EXPECT_FALSE(StretchMatrix(destino.r, TRectIG(), TRectIG(0, 0, 8, 8), fuente.r, lejos));
  TMatriz3 detras;  // every corner behind the viewer
  // The rest of the bottom row is zero, so the homogeneous w is -1 at each corner.
  detras.m[2][2] = -1;
  EXPECT_FALSE(StretchMatrix(destino.r, TRectIG(), TRectIG(0, 0, 8, 8), fuente.r, detras));
  for (uint16_t v : destino.mem) ASSERT_EQ(v, kFondo);
}

TEST(HSpanAlpha, BlendsThePenColourByAlpha) {
  struct Caso {
    const char* legend;
    uint16_t fondo;
    int alpha;
    uint16_t esperado;
  };
  // Pen RGB565 (31, 62, 30): 0xFFDE.
  const Caso casos[] = {
      {"alpha 0 leaves the row", 0x0000, 0, 0x0000},
      {"alpha 256 writes the pen colour", 0x0000, 256, 0xFFDE},
      {"alpha 128 on black halves each channel, rounded down", 0x0000, 128, static_cast<uint16_t>(15 << 11 | 31 << 5 | 15)},
      {"alpha 128 on white", 0xFFFF, 128, static_cast<uint16_t>((15 + 15) << 11 | (31 + 31) << 5 | (15 + 15))},
  };
  // Pen and background are scaled and rounded down separately: red 31 at alpha 128 gives 15 from
  // each, so the result on white is 30, not 31. Full colour is alpha 256, not 255.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    Lienzo l(16, 4, c.fondo);
    l.r.color_pluma = 0xFFDE;
    HSpanAlpha(l.r, TPointIG(3, 2), 9, c.alpha);
    // The end column is inclusive: 9 is painted too.
    for (int x = 0; x < 16; x++) EXPECT_EQ(l.At(x, 2), x >= 3 && x <= 9 ? c.esperado : c.fondo) << x;
    EXPECT_EQ(l.At(5, 1), c.fondo);
  }
}

TEST(HSpanAlpha, EmptyAndOutsideSpansWriteNothing) {
  Lienzo l(8, 4, kFondo);
  l.r.color_pluma = 0;
  HSpanAlpha(l.r, TPointIG(5, 1), 4, 256);  // x2 < x1
  HSpanAlpha(l.r, TPointIG(-20, 7), 40, 256);  // row below the bitmap
  for (uint16_t v : l.mem) EXPECT_EQ(v, kFondo);
  // Columns -20 to 40 are cut to 0 to 7. Row 1 follows directly in memory, so a span running past
  // column 7 would show at (0, 1).
  HSpanAlpha(l.r, TPointIG(-20, 0), 40, 256);  // limited to the row
  for (int x = 0; x < 8; x++) EXPECT_EQ(l.At(x, 0), 0);
  EXPECT_EQ(l.At(0, 1), kFondo);
}

}  // namespace
