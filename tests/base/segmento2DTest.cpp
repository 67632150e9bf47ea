// Plane segments and intervals. Expected values are worked by hand; where a
// tolerance is given it is in the units of the coordinates.
#include <gtest/gtest.h>

#include "base/segmento2D.hpp"

namespace {

// Takes two end points, whereas the two-vector constructor of segmento2D takes a point and a
// direction.
segmento2D Seg(double x1, double y1, double x2, double y2) {
  segmento2D s;
  s.SetExtremos(vector2D(x1, y1), vector2D(x2, y2));
  return s;
}

// The result is 0 off the segment, 1 inside it and 2 at an end within tolerance. A negative tol
// asks for the default, which grows with the coordinates. The last two rows have the same shape,
// with the point 0.000005 from either end: at y = 41 that is still inside, at y = 4100000 it
// already counts as being at an end.
TEST(segmento2D, PuntoEntreMedioScalesItsTolerances) {
  struct Caso {
    const char* legend;
    vector2D a, p, b;
    double tol;
    int expected;
  } casos[] = {
      {"inside", {0, 0}, {5, 0}, {10, 0}, -1, 1},
      {"at a", {0, 0}, {0, 0}, {10, 0}, -1, 2},
      {"just beyond b", {0, 0}, {10.00001, 0}, {10, 0}, -1, 0},
      {"before a", {0, 0}, {-1, 0}, {10, 0}, -1, 0},
      {"dot just above near", {0, 0}, {10.000001, 0}, {10, 0}, -1, 0},
      {"within tol of b", {0, 0}, {10.005, 0}, {10, 0}, 0.01, 2},
      {"degrees: short segment at y 41", {2, 41}, {2.000005, 41}, {2.00001, 41}, -1, 1},
      {"metres: same segment at y 4100000",
       {2, 4100000},
       {2.000005, 4100000},
       {2.00001, 4100000},
       -1,
       2},
  };
  for (auto& c : casos) {
    SCOPED_TRACE(c.legend);
    EXPECT_EQ(c.expected, Punto_Entre_Medio(c.a, c.p, c.b, c.tol));
  }
  // The member form has to give the same code as the free function.
  EXPECT_EQ(1, Seg(0, 0, 10, 0).Punto_En_Medio(vector2D(5, 0), -1));
}

// Gives the perpendicular distance when the foot falls inside the segment and -1 when it does not.
// The end b is treated in two ways: a point whose foot is exactly b gets -1, while b itself gets
// 0. The foot is written even when the answer is -1, but not for a point on the line or for a
// segment without length.
TEST(segmento2D, DistanciaPuntoSegmentoOnlyInside) {
  // A value that no row yields as a foot, so finding it afterwards shows that the function did not
  // write.
  const vector2D unset(-99, -99);
  struct Caso {
    const char* legend;
    vector2D p, a, b;
    double expected;
    vector2D foot;
  } casos[] = {
      {"foot inside", {5, 3}, {0, 0}, {10, 0}, 3.0, {5, 0}},
      {"foot beyond b", {12, 3}, {0, 0}, {10, 0}, -1.0, {12, 0}},
      {"foot before a", {-2, -3}, {0, 0}, {10, 0}, -1.0, {-2, 0}},
      {"foot exactly at b", {10, 3}, {0, 0}, {10, 0}, -1.0, {10, 0}},
      {"on the segment: foot not written", {5, 0}, {0, 0}, {10, 0}, 0.0, unset},
      {"on the line outside", {15, 0}, {0, 0}, {10, 0}, -1.0, unset},
      {"at b", {10, 0}, {0, 0}, {10, 0}, 0.0, unset},
      {"degenerate segment: distance to it", {3, 4}, {0, 0}, {0, 0}, 5.0, unset},
      {"slanted", {0, 2}, {0, 0}, {2, 2}, 1.4142135623730951, {1, 1}},
  };
  for (auto& c : casos) {
    SCOPED_TRACE(c.legend);
    vector2D foot = unset;
    EXPECT_NEAR(c.expected, Distancia_Punto_Segmento(c.p, c.a, c.b, &foot), 1e-12);
    EXPECT_NEAR(c.foot.x, foot.x, 1e-12);
    EXPECT_NEAR(c.foot.y, foot.y, 1e-12);
    // The overload that takes a segment must agree, and a null foot pointer is accepted.
    EXPECT_NEAR(c.expected, Distancia_Punto_Segmento(c.p, Seg(c.a.x, c.a.y, c.b.x, c.b.y), nullptr),
                1e-12);
  }
}

// The code tells where the two lines meet: DENTRO inside both segments, EXTREMO at an end of one,
// FUERA beyond a segment, NINGUNA without a usable crossing. In the second row y = x and y = 10 -
// x meet at (5, 5), inside s2 but past the end (1, 1) of s1, and the point is still delivered.
TEST(segmento2D, InterseccionResultCodes) {
  struct Caso {
    const char* legend;
    segmento2D s1, s2;
    // Decides the parallel case: two segments sharing the end (1, 0) give NINGUNA with the default
    // of -1, but EXTREMO with 0.001.
    double tol;
    int code;
    vector2D out;
  } casos[] = {
      {"proper crossing", Seg(0, 0, 10, 10), Seg(0, 10, 10, 0), -1, INTERSECCION_DENTRO, {5, 5}},
      {"lines cross beyond s1", Seg(0, 0, 1, 1), Seg(0, 10, 10, 0), -1, INTERSECCION_FUERA, {5, 5}},
      {"touch at a shared end",
       Seg(0, 0, 5, 5),
       Seg(5, 5, 10, 0),
       -1,
       INTERSECCION_EXTREMO,
       {5, 5}},
      {"T: end of s2 inside s1",
       Seg(0, 0, 10, 0),
       Seg(4, 3, 4, 0),
       -1,
       INTERSECCION_EXTREMO,
       {4, 0}},
      {"parallel, default tol",
       Seg(0, 0, 1, 0),
       Seg(1, 0, 2, 0),
       -1,
       INTERSECCION_NINGUNA,
       {-7, -7}},
      {"parallel, shared end within tol",
       Seg(0, 0, 1, 0),
       Seg(1, 0, 2, 0),
       0.001,
       INTERSECCION_EXTREMO,
       {1, 0}},
      {"overlapping collinear",
       Seg(0, 0, 10, 0),
       Seg(5, 0, 15, 0),
       0.001,
       INTERSECCION_NINGUNA,
       {-7, -7}},
      {"zero-length s1", Seg(3, 3, 3, 3), Seg(0, 10, 10, 0), 0.001, INTERSECCION_NINGUNA, {-7, -7}},
      {"zero-length s2", Seg(0, 0, 10, 10), Seg(5, 5, 5, 5), 0.001, INTERSECCION_NINGUNA, {-7, -7}},
  };
  for (auto& c : casos) {
    SCOPED_TRACE(c.legend);
    // Refilled for each row, so (-7, -7) in the table means that out was left alone, which holds
    // for the NINGUNA rows.
    vector2D out(-7, -7);
    EXPECT_EQ(c.code, Interseccion(c.s1, c.s2, out, c.tol));
    EXPECT_NEAR(c.out.x, out.x, 1e-12);
    EXPECT_NEAR(c.out.y, out.y, 1e-12);
  }
}

TEST(segmento2D, LinesSidesAndConstruction) {
  EXPECT_DOUBLE_EQ(7.0, Distancia_Punto_LineaI(vector2D(5, 7), Seg(0, 0, 1, 0)));
  // A line without direction is treated as its point, hence the 3-4-5 distance.
  EXPECT_DOUBLE_EQ(5.0, Distancia_Punto_LineaI(vector2D(3, 4), Seg(0, 0, 0, 0)));
  EXPECT_DOUBLE_EQ(2.0, Separacion_Lineas_Paralelas(Seg(5, 2, 6, 2), Seg(0, 0, 1, 0)));
  // The start (5, 5) of the second segment lies on y = x and its end (0, 9) does not, yet the
  // answer is true. The next line has the start 0.001 off and the end on the line, and is false.
  // The start is what counts.
  EXPECT_TRUE(Alineados(Seg(0, 0, 1, 1), Seg(5, 5, 0, 9)));
  EXPECT_FALSE(Alineados(Seg(0, 0, 1, 1), Seg(5, 5.001, 6, 6)));

  const segmento2D s = Seg(0, 0, 1, 0);
  // For a segment along +x this is the side of greater y. A point only 1e-10 off the line is not
  // yet on that side.
  EXPECT_TRUE(s.Esta_Derecha(vector2D(0.5, 1)));
  EXPECT_FALSE(s.Esta_Derecha(vector2D(0.5, -1)));
  EXPECT_FALSE(s.Esta_Derecha(vector2D(0.5, 1e-10)));

  const segmento2D d(vector2D(1, 1), vector2D(2, 0));  // second argument is the direction
  EXPECT_EQ(3.0, d.Punt2().x);
  segmento2D f;
  f.SetExtremos(vector2Df(1.0f, 1.0f), vector2Df(1.1f, 1.0f));
  // 1.1f is not exactly 1.1, and its rounding carries over into the double direction. The expected
  // value is therefore formed from the same floats, not written as 0.1.
  EXPECT_EQ(double(1.1f - 1.0f), f.dir.x);
  segmento2D p;
  // Start, length and angle in radians. The cosine of pi / 2 is not quite zero in doubles, so x
  // gets a tolerance, while y is exactly 1 + 2.
  p.SetPolar(vector2D(1, 1), 2, 3.14159265358979323846 / 2);
  EXPECT_NEAR(1.0, p.Punt2().x, 1e-15);
  EXPECT_EQ(3.0, p.Punt2().y);

  vector2D foot(9, 9);
  // Projects on the endless line: x = 7 is accepted although the segment ends at 1.
  EXPECT_TRUE(s.Proyeccion(vector2D(7, 3), foot));
  EXPECT_EQ(7.0, foot.x);
  EXPECT_EQ(0.0, foot.y);
  // Without a direction the call fails but still writes: the 7 left in foot by the call above has
  // become 0.
  EXPECT_FALSE(Seg(2, 2, 2, 2).Proyeccion(vector2D(7, 3), foot));
  EXPECT_EQ(0.0, foot.x);
}

// Intervals are closed, so touching ends overlap in a single point. On failure the output keeps
// its old values.
TEST(segmento2D, IntervalsAndCollinearOverlap) {
  struct Caso {
    const char* legend;
    TIntervalo1D i1, i2;
    bool ok;
    double minimo, maximo;
  } casos[] = {
      {"touching", {0, 1}, {1, 2}, true, 1, 1},
      {"gap", {0, 1}, {1.5, 2}, false, -9, -9},
      {"gap, other order", {1.5, 2}, {0, 1}, false, -9, -9},
      {"contained", {2, 3}, {0, 5}, true, 2, 3},
      {"overlap, other order", {4, 9}, {0, 5}, true, 4, 5},
  };
  for (auto& c : casos) {
    SCOPED_TRACE(c.legend);
    TIntervalo1D out(-9, -9);
    EXPECT_EQ(c.ok, Interseccion_Intervalos(c.i1, c.i2, out));
    EXPECT_EQ(c.minimo, out.minimo);
    EXPECT_EQ(c.maximo, out.maximo);
  }
  // The constructor puts its bounds in order.
  const TIntervalo1D sorted(5, 2);
  EXPECT_EQ(2.0, sorted.minimo);
  EXPECT_EQ(5.0, sorted.maximo);

  segmento2D out;
  // The second segment runs backwards, from 12 to 4. The overlap still comes out in the direction
  // of the first, from 4 to 10.
  ASSERT_TRUE(Interseccion_Segmentos_Alineados(Seg(0, 0, 10, 0), Seg(12, 0, 4, 0), out));
  EXPECT_EQ(4.0, out.punt.x);
  EXPECT_EQ(10.0, out.Punt2().x);
  EXPECT_FALSE(Interseccion_Segmentos_Alineados(Seg(0, 0, 10, 0), Seg(11, 0, 12, 0), out));
  ASSERT_TRUE(Interseccion_Segmentos_Alineados(Seg(0, 0, 10, 0), Seg(-5, 0, 3, 0), out));
  EXPECT_EQ(0.0, out.punt.x);
  // dir is the extent from the start, not the end point; the two agree here only because the
  // overlap starts at 0.
  EXPECT_EQ(3.0, out.dir.x);
}

// Returns how many crossings lie on the segment itself. p1 is the crossing further along the
// direction and p2 the one behind it. When p2 alone is on the segment it moves into p1, so a count
// of 1 can be read from p1 in either case. A tangent counts as two crossings.
TEST(segmento2D, CircleCrossings) {
  struct Caso {
    const char* legend;
    segmento2D s;
    int count;
    vector2D p1;
  } casos[] = {
      {"through the centre", Seg(-10, 0, 10, 0), 2, {5, 0}},
      {"line misses", Seg(-10, 6, 10, 6), 0, {}},
      {"tangent", Seg(-10, 5, 10, 5), 2, {0, 5}},
      {"only p1 on the segment", Seg(0, 0, 10, 0), 1, {5, 0}},
      {"only p2: moved into p1", Seg(-10, 0, 0, 0), 1, {-5, 0}},
      {"segment inside the circle", Seg(-1, 0, 1, 0), 0, {}},
      {"segment far from the circle, line crosses it", Seg(20, 3, 30, 3), 0, {}},
      {"too short", Seg(5, 0, 5.00001, 0), 0, {}},
  };
  for (auto& c : casos) {
    SCOPED_TRACE(c.legend);
    vector2D p1(0, 0), p2(0, 0);
    EXPECT_EQ(c.count, Interseccion_Segmento_Circulo(c.s, vector2D(0, 0), 5, p1, p2));
    if (c.count > 0) {
      EXPECT_NEAR(c.p1.x, p1.x, 1e-12);
      EXPECT_NEAR(c.p1.y, p1.y, 1e-12);
    }
  }
  vector2D p1, p2;
  // The same segment gives 0 in the table above, but here the whole line counts. At height 3 in a
  // circle of radius 5 the half chord is sqrt(25 - 9) = 4.
  ASSERT_TRUE(Interseccion_Linea_Circulo(Seg(20, 3, 30, 3), vector2D(0, 0), 5, p1, p2));
  EXPECT_NEAR(4.0, p1.x, 1e-12);
  EXPECT_NEAR(-4.0, p2.x, 1e-12);
}

}  // namespace
