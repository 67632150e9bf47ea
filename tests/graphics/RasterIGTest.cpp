// Pixel-exact tests of the 16-bit rasterizer on a 64 x 64 RGB565 bitmap.
// A failing comparison writes "raster-<case>.png" (drawn, expected and the
// differing pixels side by side, four times enlarged) into the test folder.
#include "graphics/bitmaps/RasterIG.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <vector>

#include "ImagenPrueba.hpp"

namespace {

constexpr int kLado = 64;
constexpr uint16_t kFondo = 0x0000;
constexpr uint16_t kRojo565 = 0xF800;
constexpr uint16_t kAzul565 = 0x001F;
const TColorIG kPluma(255, 0, 0);  // RGB565 0xF800
const TColorIG kBrocha(0, 0, 255);  // RGB565 0x001F

using Pixeles = std::vector<uint16_t>;

uint32_t Rgb(uint16_t v) {
  TColorIG c;
  c.Lee16bits(v);
  return c.color;
}

::testing::AssertionResult MismaImagen(const Pixeles& hecho, const Pixeles& esperado, const std::string& nombre) {
  int distintos = 0, primero = -1;
  for (size_t i = 0; i < hecho.size(); i++)
    if (hecho[i] != esperado[i]) {
      if (primero < 0) primero = static_cast<int>(i);
      distintos++;
    }
  if (distintos == 0) return ::testing::AssertionSuccess();
  const std::string ruta = std::filesystem::absolute("raster-" + nombre + ".png").string();
  constexpr int z = 4;
  kt_test::EscribePNG(ruta, 3 * kLado * z + 2 * z, kLado * z, [&](int x, int y) -> uint32_t {
    const int panel = x / (kLado * z + z), px = (x % (kLado * z + z)) / z, py = y / z;
    if (px >= kLado) return 0x808080;
    const size_t i = static_cast<size_t>(py) * kLado + px;
    if (panel == 0) return Rgb(hecho[i]);
    if (panel == 1) return Rgb(esperado[i]);
    return hecho[i] == esperado[i] ? 0x000000 : 0xFFFFFF;
  });
  return ::testing::AssertionFailure() << distintos << " pixels differ, first at (" << primero % kLado << ", "
                                       << primero / kLado << "); picture: " << ruta;
}

class RasterIG : public ::testing::Test {
 protected:
  Pixeles mem = Pixeles(kLado * kLado, kFondo);
  Pixeles esp = Pixeles(kLado * kLado, kFondo);
  TRasterIG r;

  void SetUp() override {
    r.Attach(kLado, kLado, TRasterIG::kFormato565, mem.data());
    r.SetPenColor(kPluma);
    r.SetBrushColor(kBrocha);
  }
  void Pon(int x, int y, uint16_t c = kRojo565) { esp[static_cast<size_t>(y) * kLado + x] = c; }
  void Caja(int x0, int y0, int x1, int y1, uint16_t c = kRojo565) {  // inclusive
    for (int y = y0; y <= y1; y++)
      for (int x = x0; x <= x1; x++) Pon(x, y, c);
  }
  int Cuenta() const {
    int n = 0;
    for (uint16_t v : mem) n += v != kFondo;
    return n;
  }
  // Columns set in row y as [first, last]; {-1, -1} when none.
  std::pair<int, int> Fila(int y) const {
    int a = -1, b = -1;
    for (int x = 0; x < kLado; x++)
      if (mem[static_cast<size_t>(y) * kLado + x] != kFondo) {
        if (a < 0) a = x;
        b = x;
      }
    return {a, b};
  }
  std::string Nombre() const { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }
};

TEST_F(RasterIG, InitialStateAndDiscTable) {
  TRasterIG n;
  EXPECT_EQ(n.color_pluma, 0);
  EXPECT_EQ(n.color_brocha, 0xFFFF);
  EXPECT_EQ(n.color_brocha_dado, 0xFFFFFFu);
  EXPECT_EQ(n.ancho_pluma, 1);
  // Radius 2: (2.5)^2 = 6; half-widths 1, 2, 2 -> growths 1, 1, 0.
  EXPECT_EQ(n.tabla_disco[2][0], 1);
  EXPECT_EQ(n.tabla_disco[2][1], 1);
  EXPECT_EQ(n.tabla_disco[2][2], 0);
  EXPECT_EQ(n.tabla_disco[2][3], 0);
  // Every row's growths add up to the radius (the middle row spans 2r + 1).
  for (int rad = 0; rad < 16; rad++) {
    int s = 0;
    for (int i = 0; i < 16; i++) s += n.tabla_disco[rad][i];
    EXPECT_EQ(s, rad) << rad;
  }
  n.Attach(7, 3, 565, nullptr);
  EXPECT_EQ(n.stride, 8);  // rows of 16-bit pixels padded to 4 bytes
  EXPECT_EQ(n.clip, TRectIG(0, 0, 7, 3));
}

TEST(TRasterIGRaiz, IntegerSquareRoot) {
  for (int64_t n = 0; n < 20000; n++) {
    const int64_t s = TRasterIG::RaizEntera(n);
    ASSERT_LE(s * s, n);
    ASSERT_GT((s + 1) * (s + 1), n);
  }
}

TEST_F(RasterIG, ThinXMajorLeavesOutTheEndPoint) {
  r.Line(TPointIG(0, 0), TPointIG(10, 3));
  Caja(0, 0, 3, 0);
  Caja(4, 1, 6, 1);
  Caja(7, 2, 9, 2);
  EXPECT_TRUE(MismaImagen(mem, esp, Nombre()));
  EXPECT_EQ(Cuenta(), 10);
}

TEST_F(RasterIG, ThinYMajorDrawsTheEndPoint) {
  r.Line(TPointIG(3, 10), TPointIG(0, 0));  // reversed ends give the same pixels
  Caja(0, 0, 0, 3);
  Caja(1, 4, 1, 6);
  Caja(2, 7, 2, 9);
  Pon(3, 10);
  EXPECT_TRUE(MismaImagen(mem, esp, Nombre()));
  EXPECT_EQ(Cuenta(), 11);
}

TEST_F(RasterIG, ThinDiagonalAndAxisLines) {
  r.Line(TPointIG(0, 0), TPointIG(4, 4));
  for (int i = 0; i < 4; i++) Pon(i, i);
  r.Line(TPointIG(0, 5), TPointIG(10, 5));  // horizontal: both ends
  Caja(0, 5, 10, 5);
  r.Line(TPointIG(20, 30), TPointIG(20, 20));  // vertical: both ends
  Caja(20, 20, 20, 30);
  r.Line(TPointIG(40, 40), TPointIG(40, 40));  // one point
  Pon(40, 40);
  EXPECT_TRUE(MismaImagen(mem, esp, Nombre()));
}

TEST_F(RasterIG, ThickAxisParallelLines) {
  struct {
    const char* legend;
    int width, style, y, first, last;
  } casos[] = {
      {"width 5", 5, 0, 10, 8, 12},
      {"width 6", 6, 0, 10, 7, 12},
      {"double inside, width 16", 16, TRasterIG::kEstiloDobleInterior, 20, 14, 26},
      {"double edges, width 16: full band", 16, TRasterIG::kEstiloDobleBorde, 20, 12, 28},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    std::fill(mem.begin(), mem.end(), kFondo);
    std::fill(esp.begin(), esp.end(), kFondo);
    TRasterIG n;
    n.Attach(kLado, kLado, 565, mem.data());
    n.SetPenColor(kPluma);
    n.SetPenWidth(c.width);
    n.SetPenStyle(c.style);
    n.Line(TPointIG(10, c.y), TPointIG(40, c.y));
    Caja(10, c.first, 40, c.last);
    // The same band turned: columns instead of rows.
    n.Line(TPointIG(c.y + 30, 40), TPointIG(c.y + 30, 60));
    Caja(c.first + 30, 40, c.last + 30, 60);
    EXPECT_TRUE(MismaImagen(mem, esp, Nombre() + "-" + std::to_string(c.width) + "-" + std::to_string(c.style)));
  }
  r.SetPenWidth(16);
  r.SetPenStyle(TRasterIG::kEstiloDobleInterior);
  EXPECT_EQ(r.borde, 2);
}

TEST_F(RasterIG, PlainStyleAfterDoubleStyleAtSameWidthKeepsHalves) {
  r.SetPenWidth(16);
  r.SetPenStyle(TRasterIG::kEstiloDobleInterior);
  r.SetPenWidth(16);
  r.SetPenStyle(0);
  EXPECT_EQ(r.mitad_superior, 6);
  EXPECT_EQ(r.borde, 0);
}

TEST_F(RasterIG, Discs) {
  r.Disc(TPointIG(5, 5), 0);
  Pon(5, 5);
  r.Disc(TPointIG(15, 5), 1);
  Caja(14, 4, 16, 6);
  r.Disc(TPointIG(30, 10), 2);
  Caja(29, 8, 31, 8);
  Caja(28, 9, 32, 11);
  Caja(29, 12, 31, 12);
  r.Disc(TPointIG(45, 1), 2);  // reaches past row 0: row 0 is the middle-width row
  Caja(43, 0, 47, 2);
  Caja(44, 3, 46, 3);
  EXPECT_TRUE(MismaImagen(mem, esp, Nombre()));
}

TEST_F(RasterIG, LargeDiscIsSymmetricAndScaled) {
  r.Disc(TPointIG(32, 32), 20);  // table radius 10, each growth used twice
  EXPECT_EQ(Fila(11).first, -1);
  EXPECT_NE(Fila(12).first, -1);
  EXPECT_NE(Fila(52).first, -1);
  EXPECT_EQ(Fila(53).first, -1);
  for (int d = 0; d <= 20; d++) {
    EXPECT_EQ(Fila(32 - d), Fila(32 + d)) << d;
    const auto [a, b] = Fila(32 - d);
    EXPECT_EQ(a + b, 64) << d;  // centred on column 32
  }
  EXPECT_EQ(Fila(32), std::make_pair(12, 52));
}

TEST_F(RasterIG, ClearKeepsOnlyColoursWithEqualBytes) {
  struct {
    const char* legend;
    TColorIG colour;
    uint16_t result;
  } casos[] = {
      {"white", TColorIG(255, 255, 255), 0xFFFF},
      {"black", TColorIG(0, 0, 0), 0x0000},
      {"red: bytes differ, gives white", TColorIG(255, 0, 0), 0xFFFF},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    std::fill(mem.begin(), mem.end(), 0x1234);
    r.SetClipRect(TRectIG(5, 5, 6, 6));  // Clear ignores the clip
    r.Clear(c.colour);
    EXPECT_EQ(std::count(mem.begin(), mem.end(), c.result), kLado * kLado);
  }
}

TEST_F(RasterIG, FillRectWithinClip) {
  r.FillRect(TRectIG(10, 10, 20, 20));
  Caja(10, 10, 19, 19, kAzul565);
  r.SetClipRect(TRectIG(0, 30, 45, 45));
  r.FillRect(TRectIG(40, 40, 50, 50));
  Caja(40, 40, 44, 44, kAzul565);
  EXPECT_TRUE(MismaImagen(mem, esp, Nombre()));
  std::fill(mem.begin(), mem.end(), kFondo);
  r.SetClipRect(TRectIG(0, 0, 15, 15));
  r.FillRect(TRectIG(10, 10, 20, 20));
  std::fill(esp.begin(), esp.end(), kFondo);
  Caja(10, 10, 14, 14, kAzul565);
  EXPECT_TRUE(MismaImagen(mem, esp, Nombre() + "-clip"));
}

// An empty rectangle, or one wholly outside the clip, draws nothing (the
// edge clamping alone would paint a row or column along the clip edge).
TEST_F(RasterIG, FillRectOutsideClipOrEmptyDrawsNothing) {
  r.SetClipRect(TRectIG(20, 20, 40, 40));
  const TRectIG casos[] = {{0, 25, 10, 30},  {50, 25, 60, 30}, {25, 0, 30, 10},
                           {25, 50, 30, 60}, {25, 25, 25, 30}, {25, 25, 30, 25}, {30, 30, 25, 25}};
  for (const TRectIG& c : casos) r.FillRect(c);
  EXPECT_TRUE(MismaImagen(mem, esp, Nombre()));
}

TEST_F(RasterIG, ClipRectLimitedToBitmap) {
  r.SetClipRect(TRectIG(-10, -10, 100, 100));
  EXPECT_EQ(r.clip, TRectIG(0, 0, kLado, kLado));
  r.SetClipRect(TRectIG(70, 70, 80, 80));
  EXPECT_EQ(r.clip.Width(), 0);
  r.ResetClip();
  EXPECT_EQ(r.clip, TRectIG(0, 0, kLado, kLado));
}

TEST_F(RasterIG, LinesEnteringFromOutside) {
  r.Line(TPointIG(-50, 5), TPointIG(5, 5));  // thin: starts at column 0
  Caja(0, 5, 5, 5);
  r.SetPenWidth(3);
  r.Line(TPointIG(-50, 20), TPointIG(5, 20));  // thick: from -3, columns below 0 skipped
  Caja(0, 19, 5, 21);
  r.SetPenWidth(1);
  r.Line(TPointIG(-10, 40), TPointIG(100, 40));  // through: both ends moved
  Caja(0, 40, 63, 40);
  r.Line(TPointIG(-10, -10), TPointIG(-5, 100));  // wholly left: nothing
  EXPECT_TRUE(MismaImagen(mem, esp, Nombre()));
}

TEST_F(RasterIG, SegmentClipping) {
  const TRectIG caja(0, 0, 64, 64);
  struct {
    const char* legend;
    TPointIG a, b;
    int result;
    TPointIG ca, cb;
  } casos[] = {
      {"both inside", {1, 1}, {10, 10}, 7, {1, 1}, {10, 10}},
      {"both left", {-5, 1}, {-1, 50}, 0, {}, {}},
      {"both below", {5, 64}, {50, 70}, 0, {}, {}},
      {"first outside left", {-10, 10}, {10, 10}, 6, {0, 10}, {10, 10}},
      {"second outside right", {10, 10}, {100, 10}, 5, {10, 10}, {63, 10}},
      {"vertical, second below", {10, 10}, {10, 100}, 5, {10, 10}, {10, 63}},
      {"slanted, first above", {10, -10}, {30, 10}, 6, {20, 0}, {30, 10}},
      {"crossing corner area, missing", {-10, 5}, {5, -10}, 0, {}, {}},
      {"through", {-32, 0}, {96, 32}, 4, {0, 8}, {63, 23}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    TPointIG a = c.a, b = c.b;
    ASSERT_EQ(TRasterIG::ClipSegmento(a, b, caja), c.result);
    if (c.result) {
      EXPECT_EQ(a, c.ca);
      EXPECT_EQ(b, c.cb);
    }
  }
  TPointIG a(10, -20), b(10, 80);
  int w1 = 10, w2 = 110;
  EXPECT_EQ(TRasterIG::ClipSegmento(a, b, caja, &w1, &w2), 4);
  EXPECT_EQ(w1, 30);  // widths interpolated over y
  EXPECT_EQ(w2, 93);
}

// Width 9, slope 24/40: half-height H = 5 (isqrt(4 (9^2 + 16 4^2)) = 36,
// 18 / 4 rounded up through bit 1), so every body column carries one run of
// 2H + 1 = 11 rows, centred on the stepped centre line.
TEST_F(RasterIG, ThickSlantedLineBodyColumns) {
  r.SetPenWidth(9);
  r.Line(TPointIG(12, 20), TPointIG(52, 44));
  for (int x = 20; x <= 44; x++) {
    int n = 0, primera = -1, ultima = -1;
    for (int y = 0; y < kLado; y++)
      if (mem[static_cast<size_t>(y) * kLado + x] != kFondo) {
        n++;
        if (primera < 0) primera = y;
        ultima = y;
      }
    EXPECT_EQ(n, 11) << x;
    EXPECT_EQ(ultima - primera, 10) << x;  // one run
    const int centro = 20 + (x - 12) * 24 / 40;
    EXPECT_LE(std::abs((primera + ultima) / 2 - centro), 1) << x;
  }
  // The caps' wedges reach past both end points on the outer side: left of
  // the start below its row, right of the end above its row.
  EXPECT_EQ(Fila(23).first, 11);
  EXPECT_EQ(Fila(41).second, 53);
}

TEST_F(RasterIG, TrapezoidWithCloseWidthsIsAPlainLine) {
  r.Trapezoid(TPointIG(5, 5), 3, TPointIG(50, 40), 4);
  EXPECT_EQ(r.ancho_pluma, 3);
  Pixeles otro(kLado * kLado, kFondo);
  TRasterIG n;
  n.Attach(kLado, kLado, 565, otro.data());
  n.SetPenColor(kPluma);
  n.SetPenWidth(3);
  n.Line(TPointIG(5, 5), TPointIG(50, 40));
  EXPECT_TRUE(MismaImagen(mem, otro, Nombre()));
}

TEST_F(RasterIG, VerticalTrapezoidWidensRowByRow) {
  r.Trapezoid(TPointIG(32, 5), 4, TPointIG(32, 60), 20);
  EXPECT_EQ(Fila(4).first, -1);
  EXPECT_EQ(Fila(5), std::make_pair(30, 34));
  EXPECT_EQ(Fila(60), std::make_pair(22, 42));
  EXPECT_EQ(Fila(61).first, -1);
  int anterior = 0;
  for (int y = 5; y <= 60; y++) {
    const auto [a, b] = Fila(y);
    EXPECT_EQ(a + b, 64) << y;
    EXPECT_GE(b - a, anterior) << y;
    anterior = b - a;
  }
  EXPECT_EQ(r.ancho_pluma, 4);
}

TEST_F(RasterIG, ColourConvertedOnlyWhenChanged) {
  r.color_pluma = 0x1111;  // stands for a stale conversion
  r.SetPenColor(kPluma);
  EXPECT_EQ(r.color_pluma, 0x1111);
  r.SetPenColor(TColorIG(0, 255, 0));
  EXPECT_EQ(r.color_pluma, 0x07E0);
}

// A disc far larger than the bitmap draws only its visible rows, the same
// pixels as walking every row would give.
TEST_F(RasterIG, HugeDiscs) {
  // Radius 10^9: table radius 14 scaled by 2^26; its first rows each add the
  // table's first growth, isqrt(210 - 14^2) = 3.
  r.Disc(TPointIG(32, 1000000032), 1000000000);  // the top row is row 32
  EXPECT_EQ(Fila(31).first, -1);
  EXPECT_EQ(Fila(32), std::make_pair(29, 35));
  EXPECT_EQ(Fila(33), std::make_pair(26, 38));
  EXPECT_EQ(Fila(63), std::make_pair(0, 63));
  r.Disc(TPointIG(2000000000, 5), 2147483647);
  r.Disc(TPointIG(-2147483647, -2147483647), 2147483647);
}

// Random drawing far in and out of an odd-width bitmap: nothing lands
// outside the clip, in the row padding, or outside the pixel memory.
TEST(RasterIGLimites, NothingWrittenOutsideClipOrMemory) {
  constexpr int w = 37, h = 29, guarda = 256;
  std::mt19937 rng(3);
  std::uniform_int_distribution<int> coord(-200, 240), anchura(1, 40), radio(-3, 300), estilo(0, 3);
  std::uniform_int_distribution<int> lejos(-2147483647, 2147483647), enorme(1, 1 << 20);
  const int estilos[] = {0, 7, TRasterIG::kEstiloDobleBorde, TRasterIG::kEstiloDobleInterior};
  for (int vuelta = 0; vuelta < 300; vuelta++) {
    TRasterIG r;
    Pixeles mem(guarda + 38 * h + guarda, 0);
    r.Attach(w, h, 565, mem.data() + guarda);
    const TRectIG clip(coord(rng) % 20, coord(rng) % 15, 20 + coord(rng) % 30, 10 + coord(rng) % 25);
    r.SetClipRect(clip);
    r.SetPenColor(TColorIG(255, 255, 255));
    r.SetBrushColor(TColorIG(255, 255, 255));
    for (int i = 0; i < 20; i++) {
      r.SetPenWidth(anchura(rng));
      r.SetPenStyle(estilos[estilo(rng)]);
      TPointIG a(coord(rng), coord(rng)), b(coord(rng), coord(rng));
      if (vuelta % 4 == 3) {  // extreme coordinates and widths
        b = TPointIG(lejos(rng), lejos(rng));
        r.SetPenWidth(enorme(rng));
      }
      switch (i % 5) {
        case 0: r.Line(a, b); break;
        case 1: r.Disc(a, radio(rng)); break;
        case 2: r.Trapezoid(a, anchura(rng), b, anchura(rng)); break;
        case 3: r.FillRect(TRectIG(a, b)); break;
        default: r.JoinDisc(a); break;
      }
    }
    for (int i = 0; i < static_cast<int>(mem.size()); i++) {
      const int j = i - guarda, x = j % 38, y = j / 38;
      const bool permitido = j >= 0 && y < h && x < w && r.clip.Contains(TPointIG(x, y)) && x < r.clip.right &&
                             y < r.clip.bottom;
      if (!permitido) {
        ASSERT_EQ(mem[i], 0) << "round " << vuelta << " at " << j;
      }
    }
  }
}

// With KARTOVEL_TEST_IMAGENES set, writes "raster-galeria.png": every kind
// of stroke once, to look at.
TEST_F(RasterIG, Galeria) {
  if (!std::getenv("KARTOVEL_TEST_IMAGENES")) GTEST_SKIP() << "set KARTOVEL_TEST_IMAGENES to write the picture";
  r.Clear(TColorIG(255, 255, 255));
  r.SetPenColor(TColorIG(0, 0, 0));
  r.Line(TPointIG(2, 2), TPointIG(30, 12));
  r.Line(TPointIG(2, 4), TPointIG(12, 30));
  r.SetPenWidth(7);
  r.Line(TPointIG(34, 4), TPointIG(60, 20));
  r.Line(TPointIG(36, 24), TPointIG(44, 60));
  r.SetPenWidth(16);
  r.SetPenStyle(TRasterIG::kEstiloDobleBorde);
  r.SetPenColor(TColorIG(0, 0, 160));
  r.Line(TPointIG(4, 40), TPointIG(28, 56));
  r.SetPenStyle(TRasterIG::kEstiloDobleInterior);
  r.SetPenColor(TColorIG(255, 255, 0));
  r.Line(TPointIG(4, 40), TPointIG(28, 56));
  r.SetPenStyle(0);
  r.SetPenColor(TColorIG(200, 0, 0));
  r.Disc(TPointIG(52, 50), 8);
  r.SetPenColor(TColorIG(0, 140, 0));
  r.Trapezoid(TPointIG(20, 20), 2, TPointIG(28, 36), 10);
  Pixeles blanco(kLado * kLado, 0xFFFF);
  EXPECT_FALSE(MismaImagen(mem, blanco, "galeria"));
}

}  // namespace
