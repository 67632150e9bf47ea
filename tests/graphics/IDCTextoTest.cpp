// Text through the drawing context: CP1252 output, extents, DrawTextW and
// the fast table-driven extent.
#include <gtest/gtest.h>

#include "ColoresIDC.hpp"
#include "IDCTestSupport.hpp"
#include "graphics/context/IDC.hpp"
#include "platform/DrawText.hpp"

namespace kp = kt_platform;

namespace {

using kt_test::kBlanco;

// Each test starts from a white 200 x 60 canvas with painting already begun in Arial 16, so
// expected heights are multiples of 16.
class IDCTexto : public testing::Test {
 protected:
  IDCTexto() : l_(200, 60) {
    dc_.BeginPaint(&l_.dc);
    dc_.SetFont("Arial", 16);
  }
  ~IDCTexto() override { dc_.EndPaint(); }
  // Counts the pixels of r that differ from kBlanco, right and bottom edges excluded. Nothing is
  // clipped here, so r has to lie within the canvas.
  int Tinta(const kp::Rect& r) const {
    int n = 0;
    for (int y = r.top; y < r.bottom; y++)
      for (int x = r.left; x < r.right; x++) n += l_.At(x, y) != kBlanco;
    return n;
  }
  // Declared before dc_ because members are destroyed in reverse order: the canvas must outlive
  // the context that paints on it.
  kt_test::Lienzo16 l_;
  IDC dc_;
};

TEST_F(IDCTexto, OpaqueTextFillsItsExtent) {
  // With an opaque background the gaps between strokes turn yellow too, so the ink count can equal
  // the full area cx * cy.
  dc_.SetBkMode(kp::kOpaco);
  dc_.SetBkColor(TColorIG(255, 255, 0));
  dc_.SetTextColor(TColorIG(0, 0, 128));
  const char texto[] = "N 45\xBA 30'";  // CP1252: the degree sign of coordinate texts
  const TSizeIG e = dc_.GetTextExtent(texto);
  ASSERT_GT(e.cx, 0);
  EXPECT_EQ(e.cy, 16);
  dc_.TextOut(TPointIG(20, 20), texto);
  kt_test::GuardaPNG565("idc_texto.png", l_.Pixeles());
  EXPECT_EQ(Tinta(kp::Rect{20, 20, 20 + e.cx, 20 + e.cy}), e.cx * e.cy);
  // The same count over the whole canvas shows that no pixel outside the extent was touched.
  EXPECT_EQ(Tinta(kp::Rect{0, 0, 200, 60}), e.cx * e.cy);
  // The first n characters.
  EXPECT_EQ(dc_.GetTextExtent(texto, 1).cx, dc_.GetTextExtent("N").cx);
  EXPECT_LT(dc_.GetTextExtent(texto, 4).cx, e.cx);
}

TEST_F(IDCTexto, DrawTextWithoutFlagsKeepsTheRectangle) {
  TRectIG r(10, 10, 20, 20);
  dc_.DrawTextW("first\nsecond", -1, r, 0);
  EXPECT_EQ(r, TRectIG(10, 10, 20, 20));
  EXPECT_GT(Tinta(kp::Rect{10, 10, 200, 60}), 0);
  TRectIG calc(0, 0, 0, 0);
  // The empty rectangle grows to the text: as wide as "second", the wider line, and 2 x 16 = 32
  // high.
  dc_.DrawTextW("first\nsecond", -1, calc, kp::kDtCalcRect);
  EXPECT_EQ(calc.right, dc_.GetTextExtent("second").cx);
  EXPECT_EQ(calc.bottom, 32);
}

TEST_F(IDCTexto, FastExtentOfTwoLinesIsAsWideAsTheLongerLine) {
  const TSizeIG dos = dc_.GetTextExtentFast("ab\nabcdef", 14, 0, 1);
  const TSizeIG larga = dc_.GetTextExtentFast("abcdef", 14, 0, 1);
  const TSizeIG corta = dc_.GetTextExtentFast("ab", 14, 0, 1);
  EXPECT_EQ(dos.cx, larga.cx);
  // Adding up the widths of both lines instead of taking the larger would fail here.
  EXPECT_LT(dos.cx, larga.cx + corta.cx);
  EXPECT_EQ(dos.cy, 2 * larga.cy + 1);  // two lines and the unit between them
  // At ratio 14 the table is the font's own measure.
  EXPECT_EQ(larga.cx, dc_.GetTextExtentFast("abcdef", 28, 0, 2).cx / 2);
  EXPECT_EQ(dc_.GetTextExtentFast("", 14, 0, 1).cx, 0);
}

TEST_F(IDCTexto, FastExtentTableIsPerUnit) {
  // A unit of 3 measures in a 42-pixel font: three times the unit-1 widths
  // within rounding, whichever unit came first.
  const TSizeIG u3 = dc_.GetTextExtentFast("Waypoint", 42, 0, 3);
  // Both calls have the ratio 42 / 3 = 14 / 1 = 14, so a table kept from unit 3 would give equal
  // widths here.
  const TSizeIG u1 = dc_.GetTextExtentFast("Waypoint", 14, 0, 1);
  EXPECT_NEAR(u3.cx, 3 * u1.cx, 8);
  EXPECT_NEAR(u3.cy, 3 * u1.cy, 3);
  EXPECT_GT(u3.cx, 2 * u1.cx);
}

TEST_F(IDCTexto, FastExtentWrapsPastTheWidthAndScalesBySize) {
  const TSizeIG una = dc_.GetTextExtentFast("abcdefghij", 14, 0, 1);
  const TSizeIG partida = dc_.GetTextExtentFast("abcdefghij", 14, una.cx / 2, 1);
  // A line may overshoot the limit by about a tenth of the full width, roughly one of the ten
  // letters.
  EXPECT_LE(partida.cx, una.cx / 2 + una.cx / 10 + 1);
  EXPECT_GT(partida.cy, una.cy);
  struct Caso {
    int size;
    double f;
  };
  // Factors are relative to size 14 and not proportional to size: 8 gives 0.8, not 0.57, and 70
  // gives 3.4, not 5.
  const Caso casos[] = {{8, 0.8}, {12, 0.9}, {16, 1.15}, {20, 1.25}, {30, 1.4}, {70, 70 * 0.04857142857142857}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.size);
    EXPECT_NEAR(dc_.GetTextExtentFast("M", c.size, 0, 1).cx, dc_.GetTextExtentFast("M", 14, 0, 1).cx * c.f, 1.0);
  }
}

}  // namespace
