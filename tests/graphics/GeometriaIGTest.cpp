/*
 * Checks the integer and floating-point points and rectangles by calling them with small literal
 * values and comparing the exact results. The integer rectangles have y growing downwards, so top
 * is the smaller value, while TRectIGd has y growing upwards and bottom is the smaller. MismoRect
 * compares the four integer edges at once and prints both rectangles on a mismatch. Several tests
 * edit one object step by step, so each expected value depends on the edits before it.
 */
#include "graphics/context/GeometriaIG.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

::testing::AssertionResult MismoRect(const TRectIG& r, int l, int t, int rr, int b) {
  if (r.left == l && r.top == t && r.right == rr && r.bottom == b) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom
                                       << ") instead of (" << l << ", " << t << ", " << rr << ", " << b << ")";
}

TEST(TPointIG, Arithmetic) {
  TPointIG p(3, -4);
  EXPECT_DOUBLE_EQ(p.Modulo(), 5.0);
  p *= 1.5;  // truncated toward zero
  EXPECT_EQ(p, TPointIG(4, -6));
  p += TPointIG(1, 1);
  EXPECT_EQ(p, TPointIG(5, -5));
  EXPECT_EQ(p + TPointIG(1, 2), TPointIG(6, -3));
  EXPECT_EQ(p - TPointIG(1, 2), TPointIG(4, -7));
  EXPECT_EQ(TPointIG(vector2D(-2.9, 2.9)), TPointIG(-2, 2));
  EXPECT_TRUE(TPointIG(32000, -32000).Escala16bits());
  EXPECT_FALSE(TPointIG(32001, 0).Escala16bits());
  // The distance is squared, with no root taken: 3 * 3 + 4 * 4 = 25.
  EXPECT_DOUBLE_EQ(Distancia2f(TPointIG(1, 1), TPointIG(4, 5)), 25.0);
  EXPECT_DOUBLE_EQ(Distancia2f(vector2Df(0, 0), vector2Df(-3, 4)), 25.0);
}

// Edges are closed, so rectangles that share just a side or a corner still meet, in an
// intersection of zero width or height. A gap of one unit is enough to separate them.
TEST(TRectIG, IntersectionTable) {
  struct {
    const char* legend;
    TRectIG a, b;
    bool meets;
    TRectIG r;  // checked when they meet
  } casos[] = {
      {"touching on a side: width 0", {0, 0, 10, 10}, {10, 0, 20, 10}, true, {10, 0, 10, 10}},
      {"one column apart", {0, 0, 10, 10}, {11, 0, 20, 10}, false, {}},
      {"touching at a corner", {0, 0, 10, 10}, {10, 10, 20, 20}, true, {10, 10, 10, 10}},
      {"apart vertically", {0, 0, 10, 10}, {0, 11, 10, 20}, false, {}},
      {"contained", {0, 0, 10, 10}, {2, 3, 4, 5}, true, {2, 3, 4, 5}},
      {"overlapping", {0, 0, 10, 10}, {5, -5, 15, 5}, true, {5, 0, 10, 5}},
      {"same", {1, 2, 3, 4}, {1, 2, 3, 4}, true, {1, 2, 3, 4}},
      {"empty inside", {0, 0, 10, 10}, {5, 5, 5, 5}, true, {5, 5, 5, 5}},
      {"negative coordinates", {-20, -20, -10, -10}, {-15, -30, 0, -12}, true, {-15, -20, -10, -12}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    TRectIG r;
    ASSERT_EQ(Interseccion_Rect(c.a, c.b, r), c.meets);
    if (c.meets) {
      EXPECT_TRUE(MismoRect(r, c.r.left, c.r.top, c.r.right, c.r.bottom));
    }
    TRectIG s;
    EXPECT_EQ(Interseccion_Rect(c.b, c.a, s), c.meets);  // symmetric
  }
}

// The arguments run left, bottom, right, top. The overlap takes the larger bottom, max(0, 5) = 5,
// and the smaller top, min(10, 20) = 10.
TEST(TRectIGd, IntersectionYUp) {
  TRectIGd r;
  EXPECT_TRUE(Interseccion_Rect(TRectIGd(0, 0, 10, 10), TRectIGd(5, 5, 20, 20), r));
  EXPECT_DOUBLE_EQ(r.left, 5);
  EXPECT_DOUBLE_EQ(r.bottom, 5);
  EXPECT_DOUBLE_EQ(r.right, 10);
  EXPECT_DOUBLE_EQ(r.top, 10);
  EXPECT_TRUE(Interseccion_Rect(TRectIGd(0, 0, 10, 10), TRectIGd(0, 10, 10, 20), r));  // touching
  EXPECT_FALSE(Interseccion_Rect(TRectIGd(0, 0, 10, 10), TRectIGd(0, 10.5, 10, 20), r));
  EXPECT_FALSE(Interseccion_Rect(TRectIGd(0, 0, 10, 10), TRectIGd(11, 0, 20, 10), r));
}

TEST(TRectIG, ConstructorsAndCorners) {
  // Edges are rounded, not truncated, and 2.5 goes up to 3. The low y, 1.6, becomes the integer
  // top, 2.
  EXPECT_TRUE(MismoRect(TRectIG(TRectIGd(0.4, 1.6, 2.5, 3.49)), 0, 2, 3, 3));
  // Two points may be opposite corners in either order: x runs from min(5, 2) to max(5, 2).
  EXPECT_TRUE(MismoRect(TRectIG(TPointIG(5, 1), TPointIG(2, 7)), 2, 1, 5, 7));
  EXPECT_TRUE(MismoRect(TRectIG(TPointIG(5, 1), TSizeIG(3, 4)), 5, 1, 8, 5));
  const TRectIG r(-3, 0, 4, 5);
  EXPECT_EQ(r.Width(), 7);
  EXPECT_EQ(r.Height(), 5);
  EXPECT_EQ(r.Centro(), TPointIG(0, 2));  // (-3 + 4) / 2 truncates toward zero
  EXPECT_EQ(r.CenterLeft(), TPointIG(-3, 2));
  EXPECT_EQ(r.CenterBottom(), TPointIG(0, 5));
  EXPECT_EQ(r.BottomRight(), TPointIG(4, 5));
  kt_platform::Rect p{1, 2, 3, 4};
  TRectIG q;
  q = p;
  EXPECT_TRUE(MismoRect(q, 1, 2, 3, 4));
  const kt_platform::Rect back = q.RectPlataforma();
  EXPECT_EQ(back.bottom, 4);
}

TEST(TRectIG, EditsAndContains) {
  // The constructor keeps swapped edges as given; Normalize puts each axis in order.
  TRectIG r(10, 20, 0, 5);
  r.Normalize();
  EXPECT_TRUE(MismoRect(r, 0, 5, 10, 20));
  r.Inflate(1, 2);
  EXPECT_TRUE(MismoRect(r, -1, 3, 11, 22));
  r.Desplaza(TPointIG(1, -3));
  EXPECT_TRUE(MismoRect(r, 0, 0, 12, 19));
  // Adding a size shifts all four edges; the width stays 12 and the height 19.
  r += TSizeIG(1, 1);
  EXPECT_TRUE(MismoRect(r, 1, 1, 13, 20));
  // The flipped edges trade places to keep top above bottom: top = 100 - 20 = 80, bottom = 100 - 1
  // = 99.
  r.FlipaY(100);
  EXPECT_TRUE(MismoRect(r, 1, 80, 13, 99));
  const TRectIG c(0, 0, 10, 10);
  EXPECT_TRUE(c.Contains(TPointIG(10, 10)));  // edges included
  EXPECT_FALSE(c.Contains(TPointIG(11, 0)));
  EXPECT_TRUE(c.Contains(TRectIG(0, 0, 10, 10)));
  EXPECT_FALSE(c.Contains(TRectIG(-1, 0, 10, 10)));
  TRectIG g(0, 0, 1, 1);
  g.Crece_Incluyendo(TPointIG(-5, 7));
  EXPECT_TRUE(MismoRect(g, -5, 0, 1, 7));
  g.Crece_Incluyendo(TRectIG(0, -2, 9, 3));
  EXPECT_TRUE(MismoRect(g, -5, -2, 9, 7));
}

TEST(TRectIG, AspectAndSquare) {
  // Aspect is height over width, 10 / 20 = 0.5 below; a zero width yields 10000 instead of a
  // division.
  EXPECT_DOUBLE_EQ(TRectIG(5, 0, 5, 10).Aspect(), 10000.0);
  EXPECT_DOUBLE_EQ(TRectIG(0, 0, 20, 10).Aspect(), 0.5);
  TRectIG w(0, 0, 10, 10);
  // The target aspect is 0.5, so the width becomes 10 / 0.5 = 20, and the 10 extra units are split
  // evenly about the centre.
  w.Crece_Copiando_Aspecto(TRectIG(0, 0, 20, 10));  // wider: width grows to 20
  EXPECT_TRUE(MismoRect(w, -5, 0, 15, 10));
  TRectIG h(0, 0, 10, 10);
  h.Crece_Copiando_Aspecto(TRectIG(0, 0, 10, 30));  // taller: height grows to 30
  EXPECT_TRUE(MismoRect(h, 0, -10, 10, 20));
  TRectIG e(0, 0, 10, 10);
  e.Crece_Copiando_Aspecto(TRectIG(3, 3, 6, 6));
  EXPECT_TRUE(MismoRect(e, 0, 0, 10, 10));
  // The side is the shorter one, 10, centred along the width: (21 - 10) / 2 = 5.5, cut to 5.
  EXPECT_TRUE(MismoRect(TRectIG(0, 0, 21, 10).RectCuadradoInscrito(), 5, 0, 15, 10));
}

TEST(TRectIGd, ContainsAndTouches) {
  TRectIGd r(vector2D(10, 0), vector2D(0, 10));
  EXPECT_DOUBLE_EQ(r.left, 0);
  EXPECT_DOUBLE_EQ(r.top, 10);
  EXPECT_DOUBLE_EQ(r.Height(), 10);
  // The point's type selects the rule: vector2D includes the edges, vector2Df excludes them.
  EXPECT_TRUE(r.Contains(vector2D(10, 0)));  // edges count
  EXPECT_FALSE(r.Contains(vector2Df(10, 5)));  // strictly inside
  EXPECT_TRUE(r.Contains(vector2Df(9.5f, 5)));
  TRectIGd swapped(10, 10, 0, 0);  // left 10, bottom 10, right 0, top 0
  EXPECT_TRUE(swapped.Contains(vector2D(5, 5)));
  EXPECT_TRUE(r.Touches(TRectIGd(5, 5, 20, 20)));
  EXPECT_TRUE(r.Touches(TRectIGd(20, 5, 5, 20)));  // o not normalised
  EXPECT_FALSE(r.Touches(TRectIGd(11, 0, 20, 10)));
  EXPECT_FALSE(r.Touches(TRectIGd(0, -5, 10, -1)));
  swapped.Normalizate();
  EXPECT_DOUBLE_EQ(swapped.left, 0);
  EXPECT_DOUBLE_EQ(swapped.top, 10);
  r.Inflate(1, 2);
  EXPECT_DOUBLE_EQ(r.bottom, -2);
  r.Crece_Incluyendo(-5, 30);
  EXPECT_DOUBLE_EQ(r.left, -5);
  EXPECT_DOUBLE_EQ(r.top, 30);
}

TEST(TRect4d, Conversions) {
  TRect4d q;
  RectIG_a_Rect4d(q, TRectIG(1, 2, 3, 4));
  EXPECT_DOUBLE_EQ(q.p[2].x, 3);
  EXPECT_DOUBLE_EQ(q.p[3].y, 4);
  q.p[0] = vector2D(0.6, 5.4);
  q.p[1] = vector2D(10.5, -0.4);
  q.p[2] = vector2D(9.4, 20.6);
  q.p[3] = vector2D(-2.5, 3);
  TRectIG r;
  // The result encloses all four corners, whatever their order: x spans -2.5 to 10.5 and y spans
  // -0.4 to 20.6 before rounding.
  Rect4d_a_RectIG(q, r);
  EXPECT_TRUE(MismoRect(r, -3, 0, 10, 21));  // RoundInt: ties go to floor
  TRectIGd d;
  Rect4d_a_RectIGd(q, d);
  EXPECT_DOUBLE_EQ(d.bottom, -0.4);
  EXPECT_DOUBLE_EQ(d.top, 20.6);
  TRectIG e;
  // Ties go down here as well, 7.5 to 7 and 9.5 to 9, unlike in the TRectIG constructor taking a
  // TRectIGd.
  TRectIGd_ydown(vector2D(0.4, 1.6), vector2D(7.5, 9.5)).Rect_Excrito(e);
  EXPECT_TRUE(MismoRect(e, 0, 2, 7, 9));
}

}  // namespace
