// Lines and planes in space. Expected values are worked by hand; tolerances
// in the units of the coordinates.
#include <gtest/gtest.h>

#include "base/segmento3D.hpp"

namespace {

// A tolerance of 0 asks for exact equality in each coordinate.
void ExpectVec(const vector3D& expected, const vector3D& v, double tol) {
  EXPECT_NEAR(expected.x, v.x, tol);
  EXPECT_NEAR(expected.y, v.y, tol);
  EXPECT_NEAR(expected.z, v.z, tol);
}

// The second vector is a direction and not an end point, so its length is kept in dir.
segmento3D Seg(const vector3D& p, const vector3D& d) {
  segmento3D s;
  s.SetPuntDir(p, d);
  return s;
}

TEST(TPlano3D, NormalsAndEquations) {
  const vector3D o(0, 0, 0), ex(1, 0, 0), ey(0, 1, 0);
  // The normal follows the order of the three points by the right-hand rule, so swapping the last
  // two turns it round.
  ExpectVec({0, 0, 1}, TPlano3D(o, ex, ey).normal, 0);
  ExpectVec({0, 0, -1}, TPlano3D(o, ey, ex).normal, 0);

  vector3D n;
  double D = 0;
  // The equation is n * p + D = 0 with n brought to unit length: the normal (0, 0, 2) becomes (0,
  // 0, 1), and the point at z = 5 gives D = -5.
  TPlano3D(vector3D(0, 0, 5), vector3D(0, 0, 2)).GetEcuacion(n, D);
  ExpectVec({0, 0, 1}, n, 0);
  EXPECT_EQ(-5.0, D);
  TPlano3D(vector3D(1, 1, 1), vector3D(0, 0, 0)).GetEcuacion(n, D);
  ExpectVec({0, 0, 0}, n, 0);  // a zero normal stays zero
}

// A line is given as two planes that both contain it. For the line along x at height 2 these are y
// = 0, with its normal pointing to -y, and z - 2 = 0, hence DB = -2.
TEST(segmento3D, EquationsOfALine) {
  struct Caso {
    const char* legend;
    segmento3D s;
    vector3D nA;
    double DA;
    vector3D nB;
    double DB;
  } casos[] = {
      {"along z", Seg({0, 0, 0}, {0, 0, 7}), {1, 0, 0}, 0, {0, -1, 0}, 0},
      {"along x at height 2", Seg({0, 0, 2}, {1, 0, 0}), {0, -1, 0}, 0, {0, 0, 1}, -2},
  };
  for (auto& c : casos) {
    SCOPED_TRACE(c.legend);
    vector3D nA, nB;
    // Starts at 9 so that an expected 0 has to be written by the call.
    double DA = 9, DB = 9;
    c.s.GetEcuaciones(nA, DA, nB, DB);
    ExpectVec(c.nA, nA, 1e-15);
    ExpectVec(c.nB, nB, 1e-15);
    EXPECT_NEAR(c.DA, DA, 1e-15);
    EXPECT_NEAR(c.DB, DB, 1e-15);
  }
}

TEST(segmento3D, PlaneLineIntersection) {
  const TPlano3D z5(vector3D(0, 0, 5), vector3D(0, 0, 1));
  vector3D out(-1, -1, -1);
  // The two points only define the line: they span z from 0 to 1, and the crossing at z = 5 lies
  // far beyond them.
  ASSERT_TRUE(Interseccion_Plano_Linea(z5, vector3D(1, 2, 0), vector3D(1, 2, 1), out));
  ExpectVec({1, 2, 5}, out, 1e-14);
  out = vector3D(-1, -1, -1);
  // A line parallel to the plane fails and leaves out as it was. Two equal points, further down,
  // fail because they give no direction.
  EXPECT_FALSE(Interseccion_Plano_Linea(z5, vector3D(0, 0, 0), vector3D(1, 0, 0), out));
  ExpectVec({-1, -1, -1}, out, 0);
  EXPECT_FALSE(Interseccion_Plano_Linea(z5, vector3D(1, 1, 1), vector3D(1, 1, 1), out));
  // Slanted plane x + y + z = 3 and the line through the origin along (1, 1, 1).
  const TPlano3D slanted(vector3D(1, 1, 1), vector3D(2, 2, 2));
  ASSERT_TRUE(Interseccion_Plano_Linea(slanted, vector3D(0, 0, 0), vector3D(2, 2, 2), out));
  ExpectVec({1, 1, 1}, out, 1e-14);
}

TEST(segmento3D, ProjectionsAndDistances) {
  const segmento3D x = Seg({0, 0, 0}, {10, 0, 0});
  ExpectVec({3, 0, 0}, x.Proyeccion(vector3D(3, 4, 0)), 1e-14);
  // On a line without direction a point projects to itself. Its distance is nevertheless measured
  // to the line's point, as the last check shows with 5, so the two results do not match there.
  ExpectVec({3, 4, 0}, Seg({0, 0, 0}, {0, 0, 0}).Proyeccion(vector3D(3, 4, 0)), 0);
  EXPECT_NEAR(4.0, Distancia_Punto_LineaI(vector3D(3, 4, 0), x), 1e-14);
  // x = 20 is past the end of the segment, but the distance is to the endless line and stays 4.
  EXPECT_NEAR(4.0, Distancia_Punto_LineaI(vector3D(20, 4, 0), x), 1e-14);
  EXPECT_NEAR(5.0, Distancia_Punto_LineaI(vector3D(3, 4, 0), Seg({0, 0, 0}, {0, 0, 0})), 1e-14);
}

TEST(segmento3D, CommonPerpendicular) {
  segmento3D p = Seg({9, 9, 9}, {1, 1, 1});
  // The result starts on the first line and ends on the second, so the order of the arguments sets
  // its direction.
  ASSERT_TRUE(p.Create_Perpendicular_a(Seg({0, 0, 0}, {1, 0, 0}), Seg({0, 0, 5}, {0, 1, 0})));
  ExpectVec({0, 0, 0}, p.punt, 1e-14);
  ExpectVec({0, 0, 5}, p.punt + p.dir, 1e-14);

  // Skew lines: y = 0, z = 0 and x = 4, z = 3 (direction (0, 2, 0)).
  ASSERT_TRUE(p.Create_Perpendicular_a(Seg({-1, 0, 0}, {3, 0, 0}), Seg({4, 7, 3}, {0, 2, 0})));
  // The first line can only reach x = 4 at (4, 0, 0), and from there the second is 3 straight up.
  // The lengths of the input directions, 3 and 2, have no effect.
  ExpectVec({4, 0, 0}, p.punt, 1e-14);
  ExpectVec({0, 0, 3}, p.dir, 1e-14);

  // Lines that meet: zero length at the meeting point.
  ASSERT_TRUE(p.Create_Perpendicular_a(Seg({0, 0, 0}, {1, 1, 0}), Seg({2, 0, 0}, {-1, 1, 0})));
  ExpectVec({1, 1, 0}, p.punt, 1e-14);
  EXPECT_NEAR(0.0, p.dir.norma(), 1e-14);

  // Parallel lines have no single common perpendicular. The call then returns false and keeps the
  // old contents, as this copy proves.
  const segmento3D before = p;
  EXPECT_FALSE(p.Create_Perpendicular_a(Seg({0, 0, 0}, {1, 0, 0}), Seg({0, 3, 0}, {2, 0, 0})));
  ExpectVec(before.punt, p.punt, 0);
  EXPECT_FALSE(p.Create_Perpendicular_a(Seg({0, 0, 0}, {0, 0, 0}), Seg({0, 3, 0}, {2, 0, 0})));
}

}  // namespace
