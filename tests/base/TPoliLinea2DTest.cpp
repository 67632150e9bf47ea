// Plane polylines: growth, closing, reversal and crossings with a segment.
#include <gtest/gtest.h>

#include <vector>

#include "base/TPoliLinea2D.hpp"
#include "base/segmento2D.hpp"

namespace {

void Llena(TPoliLinea2D& p, const std::vector<vector2D>& puntos) {
  for (const auto& q : puntos) p.Anyade(q);
}

// Copies the points out, so the result does not change when the polyline does later.
std::vector<vector2D> Puntos(const TPoliLinea2D& p) {
  std::vector<vector2D> r;
  for (int i = 0; i < p.puntos.Numero(); i++) r.push_back(p.puntos[i]);
  return r;
}

segmento2D Seg(double x1, double y1, double x2, double y2) {
  segmento2D s;
  s.SetExtremos(vector2D(x1, y1), vector2D(x2, y2));
  return s;
}

TEST(TPoliLinea2D, ClosesReversesAndAppends) {
  TPoliLinea2D p;
  Llena(p, {{0, 0}, {1, 0}, {1, 1}});
  p.Cierrate();
  ASSERT_EQ(4, p.puntos.Numero());
  EXPECT_EQ(0.0, p.puntos[3].x);
  EXPECT_EQ(0.0, p.puntos[3].y);
  p.Cierrate();
  // Cierrate does not look whether the line is closed already: a second call repeats the first
  // point once more.
  EXPECT_EQ(5, p.puntos.Numero());

  TPoliLinea2D q;
  q.Cierrate();  // empty: nothing to repeat
  EXPECT_EQ(0, q.puntos.Numero());
  Llena(q, {{1, 2}, {3, 4}, {5, 6}});
  q.Invierte();
  const auto r = Puntos(q);
  EXPECT_EQ(5.0, r[0].x);
  EXPECT_EQ(1.0, r[2].x);

  q << q;  // appends its own three points once
  ASSERT_EQ(6, q.puntos.Numero());
  // After the reversal the points start with 5, so the appended copy starts with 5 at index 3.
  EXPECT_EQ(5.0, q.puntos[3].x);
  // Copies, not shared points.
  q.puntos[0].x = 99;
  EXPECT_EQ(5.0, q.puntos[3].x);

  TPoliLinea2D big;
  for (int i = 0; i < 100; i++) big.Anyade(vector2D(i, 0));  // past the first 30 slots
  EXPECT_EQ(99.0, big.puntos[99].x);
}

TEST(TPoliLinea2D, CrossingsWithASegment) {
  TPoliLinea2D p;
  // Three sides of a square. The line is open, so nothing joins (0, 10) back to (0, 0).
  Llena(p, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  vector2D a(-1, -1), b(-1, -1);
  // The crossings come in the order of the sides: bottom at y = 0 first, then top at y = 10.
  EXPECT_EQ(2, p.Interseccion2(Seg(5, -5, 5, 15), a, b));
  EXPECT_EQ(5.0, a.x);
  EXPECT_EQ(0.0, a.y);
  EXPECT_EQ(5.0, b.x);
  EXPECT_EQ(10.0, b.y);

  // Through the vertex (10, 0): touches only, which Interseccion2 ignores.
  EXPECT_EQ(0, p.Interseccion2(Seg(5, -5, 15, 5), a, b));
  vector2D out(-1, -1);
  // The free function does count a touch, and the vertex shared by two sides counts once.
  EXPECT_EQ(1, Interseccion(p, Seg(5, -5, 15, 5), out));
  EXPECT_NEAR(10.0, out.x, 1e-12);
  EXPECT_NEAR(0.0, out.y, 1e-12);

  // The segment starts inside at y = 5 and so meets only the top side; a single crossing goes into
  // the first output.
  EXPECT_EQ(1, p.Interseccion2(Seg(5, 5, 5, 15), a, b));
  EXPECT_EQ(10.0, a.y);
  EXPECT_EQ(0, Interseccion(p, Seg(20, 20, 30, 30), out));

  TPoliLinea2D one;
  // The point lies on the segment tested, yet a line of one point has no sides to cross.
  one.Anyade(vector2D(5, 5));
  EXPECT_EQ(0, Interseccion(one, Seg(0, 0, 10, 10), out));
  EXPECT_EQ(0, one.Interseccion2(Seg(0, 0, 10, 10), a, b));
}

}  // namespace
