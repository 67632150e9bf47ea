/*
 * Checks the region algebra: how rectangles are normalised, combined under each mode, compared and
 * moved. Expected shapes are built with De, itself a chain of or combinations, so a fault in kOr
 * can show up in several tests. The random test avoids that dependence by asking Contiene about
 * single pixels. A last test covers the system colour table.
 */
#include "platform/Region.hpp"

#include <gtest/gtest.h>

#include <random>

#include "platform/SystemColors.hpp"

namespace kt_platform {
namespace {

using R = Region;

// Joins the rectangles one by one, with out as both operand and result; an empty list gives an
// empty region.
Region De(std::initializer_list<Rect> rs) {
  Region out, uno;
  for (const Rect& r : rs) {
    uno.PonRect(r);
    out.Combina(out, uno, R::kOr);
  }
  return out;
}

TEST(Region, RectangleAndKinds) {
  EXPECT_EQ(Region().TipoRegion(), R::kNula);
  EXPECT_EQ(Region(Rect{0, 0, 0, 5}).TipoRegion(), R::kNula);
  // The edges are sorted into left 2, top 3, right 10, bottom 8.
  Region r(Rect{10, 8, 2, 3});  // edges in any order
  ASSERT_EQ(r.Rects().size(), 1u);
  EXPECT_EQ(r.Caja().left, 2);
  EXPECT_EQ(r.Caja().bottom, 8);
  EXPECT_TRUE(r.Contiene(2, 3));
  EXPECT_FALSE(r.Contiene(10, 3));  // right and bottom exclusive
}

TEST(Region, CombinationTable) {
  const Region a(Rect{0, 0, 10, 10}), b(Rect{5, 5, 15, 15});
  struct {
    const char* legend;
    int modo, tipo;
    Region esperada;
  } casos[] = {
      {"and", R::kAnd, R::kSimple, De({{5, 5, 10, 10}})},
      {"or", R::kOr, R::kCompleja, De({{0, 0, 10, 5}, {0, 5, 15, 10}, {5, 10, 15, 15}})},
      {"xor", R::kXor, R::kCompleja, De({{0, 0, 10, 5}, {0, 5, 5, 10}, {10, 5, 15, 10}, {5, 10, 15, 15}})},
      {"diff", R::kDiff, R::kCompleja, De({{0, 0, 10, 5}, {0, 5, 5, 10}})},
      {"copy", R::kCopy, R::kSimple, a},
  };
  // The squares overlap in 5..10 on both axes. Or therefore has three bands, the middle one
  // spanning x 0..15, while xor splits that band into 0..5 and 10..15.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    Region r;
    EXPECT_EQ(r.Combina(a, b, c.modo), c.tipo);
    EXPECT_TRUE(r == c.esperada);
  }
  Region r(Rect{1, 1, 2, 2});
  // Mode 9 is no known mode: the call reports an error and r keeps its rectangle.
  EXPECT_EQ(r.Combina(a, b, 9), R::kError);
  EXPECT_EQ(r.Caja().left, 1);  // unchanged
}

// Pixel by pixel against the definition of each mode, on random regions,
// with the result also used as an operand (aliasing).
TEST(Region, CombinationMatchesPixelsOnRandomRegions) {
  std::mt19937 rng(5);
  // Both ends are included, so edges arrive in any order and sometimes coincide, which gives empty
  // rectangles.
  std::uniform_int_distribution<int> d(0, 20);
  for (int vuelta = 0; vuelta < 200; vuelta++) {
    Region a, b;
    for (Region* r : {&a, &b})
      for (int i = 0; i < 3; i++) {
        Region uno(Rect{d(rng), d(rng), d(rng), d(rng)});
        r->Combina(*r, uno, R::kOr);
      }
    // Relies on and, or, xor and diff having consecutive values; the pixel rule below treats
    // whatever is not one of the first three as diff.
    for (int modo = R::kAnd; modo <= R::kDiff; modo++) {
      Region r = a;
      r.Combina(r, b, modo);
      // Goes one pixel beyond the coordinates in use, to catch area spilling out.
      for (int y = -1; y <= 21; y++)
        for (int x = -1; x <= 21; x++) {
          const bool pa = a.Contiene(x, y), pb = b.Contiene(x, y);
          const bool e = modo == R::kAnd ? pa && pb : modo == R::kOr ? pa || pb : modo == R::kXor ? pa != pb : pa && !pb;
          ASSERT_EQ(r.Contiene(x, y), e) << "mode " << modo << " at " << x << "," << y;
        }
      // Normalised: the same pixels built another way compare equal.
      Region s;
      s.Combina(a, b, modo);
      EXPECT_TRUE(s == r);
    }
  }
}

TEST(Region, Offset) {
  Region r = De({{0, 0, 2, 2}, {4, 0, 6, 2}});
  r.Desplaza(10, -1);
  // The second rectangle's corner (4, 0) moves to (14, -1).
  EXPECT_TRUE(r.Contiene(14, -1));
  EXPECT_FALSE(r.Contiene(4, 0));
  EXPECT_EQ(r.TipoRegion(), R::kCompleja);
}

TEST(SystemColors, IndexWithOrWithoutFlag) {
  EXPECT_EQ(ColorSistema(15), RGBref(192, 192, 192));
  EXPECT_EQ(ColorSistema(15 | kIndiceColorSistema), RGBref(192, 192, 192));
  EXPECT_EQ(ColorSistema(14), RGBref(255, 255, 255));
  EXPECT_EQ(ColorSistema(99), 0u);
  // -1 has every bit set, the flag's included, so dropping the flag must not yield a valid index.
  EXPECT_EQ(ColorSistema(-1), 0u);
}

}  // namespace
}  // namespace kt_platform
