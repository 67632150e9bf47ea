// Expected values are worked by hand from the definitions (cos, sin, atan2 of
// exact angles); tolerances are in the units of the operands.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <typeinfo>

#include "base/vector2D.hpp"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Below a length of 1e-9 the call returns false and the vector keeps its value, so a caller that
// ignores the result may go on with a vector that is not of unit length.
TEST(vector2D, NormalizateRefusesNearZeroVectors) {
  struct Caso {
    const char* legend;
    vector2D v;
    bool ok;
    vector2D expected;
  } casos[] = {
      {"below 1e-9 stays", {1e-10, 0}, false, {1e-10, 0}},
      {"zero stays", {0, 0}, false, {0, 0}},
      {"3-4-5", {3, 4}, true, {0.6, 0.8}},
      {"just above the threshold", {2e-9, 0}, true, {1, 0}},
  };
  for (auto& c : casos) {
    SCOPED_TRACE(c.legend);
    vector2D v = c.v;
    EXPECT_EQ(c.ok, v.Normalizate());
    EXPECT_NEAR(c.expected.x, v.x, 1e-15);
    EXPECT_NEAR(c.expected.y, v.y, 1e-15);
  }
  vector3D v3(0, 1e-10, 0);
  EXPECT_FALSE(v3.Normalizate());
  EXPECT_EQ(1e-10, v3.y);
  // w counts towards the length like the other components.
  vector4D v4(0, 0, 0, 2);
  EXPECT_TRUE(v4.Normalizate());
  EXPECT_EQ(1.0, v4.w);
}

TEST(vector2D, PolarFormsAndTurns) {
  double l = -1, a = -1;
  // The length here is about 1.4e-6, short enough to be reported as zero length and zero angle.
  // Both outputs start at -1, so the zeros must have been written.
  vector2D(1e-6, -1e-6).Get_Polar(l, a);
  EXPECT_EQ(0.0, l);
  EXPECT_EQ(0.0, a);
  vector2D(0, 2).Get_Polar(l, a);
  EXPECT_DOUBLE_EQ(2.0, l);
  EXPECT_DOUBLE_EQ(kPi / 2, a);

  vector2D v(1, 0);
  v.Girate(kPi / 2);
  EXPECT_NEAR(0.0, v.x, 1e-16);
  EXPECT_DOUBLE_EQ(1.0, v.y);
  // A vector this short is not turned at all: a real turn by one radian would have moved y to
  // about 8e-9.
  vector2D tiny(1e-8, 0);
  tiny.Girate(1.0);
  EXPECT_EQ(1e-8, tiny.x);
  EXPECT_EQ(0.0, tiny.y);

  vector2D p(2, 1);
  // The offset from the centre (1, 1) is (1, 0). Half a turn makes it (-1, 0), which lands on (0,
  // 1).
  p.Girate_Desde(vector2D(1, 1), kPi);
  EXPECT_NEAR(0.0, p.x, 1e-15);
  EXPECT_NEAR(1.0, p.y, 1e-15);

  vector2Dpolar q(2, kPi / 6);
  EXPECT_NEAR(std::sqrt(3.0), q.x, 1e-15);
  EXPECT_NEAR(1.0, q.y, 1e-15);
  EXPECT_DOUBLE_EQ(kPi / 6, q.Angulo());

  vector3D s;
  // The third argument is the elevation above the xy plane, so pi / 2 points straight up z.
  s.Set_Polar(2, 0, kPi / 2);
  EXPECT_NEAR(0.0, s.x, 1e-15);
  EXPECT_EQ(0.0, s.y);
  EXPECT_EQ(2.0, s.z);
}

// Differences whose |dx| + |dy| is under 0.001 give 0 degrees. In the first row the true direction
// would be about 51 degrees.
TEST(vector2D, AnguloInDegreesWithDeadZone) {
  struct Caso {
    const char* legend;
    vector2D b;
    double grados;
  } casos[] = {
      {"L1 0.0009 is below 0.001", {0.0004, 0.0005}, 0.0},
      {"north of a", {0, 1}, 90.0},
      {"west is +180, not -180", {-1, 0}, 180.0},
      {"south-east", {1, -1}, -45.0},
  };
  for (auto& c : casos) {
    SCOPED_TRACE(c.legend);
    EXPECT_NEAR(c.grados, angulo(vector2D(0, 0), c.b), 1e-12);
  }
}

// Both ends of each range are kept: -pi is not turned into pi, nor 2 pi into 0. Code that compares
// normalised angles must allow for two values of the same direction.
TEST(vector2D, NormalisedAnglesKeepTheirBounds) {
  struct Caso {
    const char* legend;
    bool cero_dos_pi;
    double a;
    double expected;
  } casos[] = {
      {"7 comes down one turn", false, 7.0, 7.0 - 2 * kPi},
      {"-pi stays", false, -kPi, -kPi},
      {"3 pi comes down to pi", false, 3 * kPi, kPi},
      {"-0.5 goes up one turn", true, -0.5, 2 * kPi - 0.5},
      {"2 pi stays", true, 2 * kPi, 2 * kPi},
      {"0 stays", true, 0.0, 0.0},
  };
  for (auto& c : casos) {
    SCOPED_TRACE(c.legend);
    double a = c.a;
    if (c.cero_dos_pi)
      Normaliza_Angulo_Radianes_0_2PI(a);
    else
      Normaliza_Angulo_Radianes(a);
    EXPECT_NEAR(c.expected, a, 1e-15);
  }
}

// Repeated subtraction never ends for huge or infinite angles.
TEST(vector2D, NormalisingHugeOrInfiniteAnglesEnds) {
  // Doubles near 1e300 lie much further apart than 2 pi, so taking one turn away gives back the
  // same number. Only the bounds are checked, as the angle itself has no meaning at this size.
  double a = 1e300;
  Normaliza_Angulo_Radianes(a);
  EXPECT_LE(std::fabs(a), kPi);
  a = -1e18;
  Normaliza_Angulo_Radianes_0_2PI(a);
  EXPECT_GE(a, 0.0);
  EXPECT_LE(a, 2 * kPi);
  // Infinity and NaN have no equivalent inside the range and come back as they went in.
  a = std::numeric_limits<double>::infinity();
  Normaliza_Angulo_Radianes(a);
  EXPECT_TRUE(std::isinf(a));
  a = std::nan("");
  Normaliza_Angulo_Radianes_0_2PI(a);
  EXPECT_TRUE(std::isnan(a));
}

// The usual answer is (y, -x, 0): for (1, 2, 3) that is (2, -1, 0), whose product with the vector
// is 2 - 2 = 0. When x and y are both tiny this would nearly vanish, so z is used to give (z, 0,
// 0). A vector tiny in all three gives zero, which callers must expect.
TEST(vector2D, UnaPerpendicularTolerances) {
  struct Caso {
    const char* legend;
    vector3D v;
    vector3D expected;
  } casos[] = {
      {"along z", {0, 0, 5}, {5, 0, 0}},
      {"all tiny", {1e-7, 2e-6, 0}, {0, 0, 0}},
      {"general", {1, 2, 3}, {2, -1, 0}},
  };
  for (auto& c : casos) {
    SCOPED_TRACE(c.legend);
    const vector3D p = c.v.Una_Perpendicular();
    EXPECT_EQ(c.expected.x, p.x);
    EXPECT_EQ(c.expected.y, p.y);
    EXPECT_EQ(c.expected.z, p.z);
  }
}

TEST(vector2D, IndexesDistancesAndProducts) {
  vector2D v(1, 2);
  // An index outside the range refers to the last component, whether too large or negative.
  // Comparing addresses shows that the operator returns the component itself and not a copy.
  EXPECT_EQ(&v.y, &v[7]);
  EXPECT_EQ(&v.x, &v[0]);
  vector3D w(1, 2, 3);
  EXPECT_EQ(&w.z, &w[-1]);
  EXPECT_EQ(&w.y, &w[1]);

  // The limit of 32000 is included, with either sign.
  EXPECT_TRUE(vector2D(32000, -32000).Escala16bits());
  EXPECT_FALSE(vector2D(32000.5, 0).Escala16bits());
  // Ignores z, so the height of 100 does not count; distancia on the next line includes it.
  EXPECT_EQ(5.0, distancia2D(vector3D(0, 0, 0), vector3D(3, 4, 100)));
  EXPECT_DOUBLE_EQ(std::sqrt(25.0 + 10000.0), distancia(vector3D(0, 0, 0), vector3D(3, 4, 100)));
  EXPECT_EQ(25.0, Distancia2(vector2D(1, 1), vector2D(4, 5)));
  EXPECT_EQ(5.0, distancia(vector2Df(1, 1), vector2Df(4, 5)));
  // A quarter turn clockwise.
  const vector2D perp = vector2D(1, 0).perpendicular();
  EXPECT_EQ(0.0, perp.x);
  EXPECT_EQ(-1.0, perp.y);

  // x1 * y2 - y1 * x2, here 4 - 6. The sign gives the side on which the second vector lies.
  EXPECT_EQ(-2.0, Producto_Vectorial(vector2D(1, 2), vector2D(3, 4)));
  const vector3D c = Producto_Vectorial(vector3D(1, 0, 0), vector3D(0, 1, 0));
  EXPECT_EQ(1.0, c.z);
  EXPECT_EQ(32.0, vector3D(1, 2, 3) * vector3D(4, 5, 6));
  EXPECT_EQ(35.0, vector5D(1, 2, 3, 4, 5) * vector5D(5, 4, 3, 2, 1));
  const vector2D d = vector2D(3, 6) / 3.0;
  EXPECT_DOUBLE_EQ(1.0, d.x);
  EXPECT_DOUBLE_EQ(2.0, d.y);
  // Division does not check for zero and follows IEEE arithmetic, so the infinity reaches the
  // caller.
  EXPECT_TRUE(std::isinf((vector2D(1, 0) / 0.0).x));
  const vector4D e = vector4D(vector3D(1, 2, 3), 4) - vector4D(1, 1, 1, 1);
  EXPECT_EQ(3.0, e.w);
  EXPECT_EQ(5.0, vector5D(vector4D(1, 2, 3, 4), 5).v);
  EXPECT_EQ(3.0, vector4D(1, 2, 3, 4).vector3Dxyz().z);
  EXPECT_EQ(2.0, vector3D(vector2D(1, 2), 3).vecXY().y);
}

// Derived position types rely on run-time type information.
struct PuntoDerivado : vector2D {
  int zona = 31;
};

// Counts its living objects, so that a test can see whether the derived destructor has run. The
// override on the destructor compiles only while the one in vector2D is virtual.
struct Contado : vector2D {
  static int vivos;
  double altura[4] = {};
  Contado() { vivos++; }
  ~Contado() override { vivos--; }
};
int Contado::vivos = 0;

TEST(vector2D, IsPolymorphic) {
  // Owning containers delete position types through a vector2D pointer.
  vector2D* p = new Contado;
  EXPECT_EQ(1, Contado::vivos);
  // The count returns to 0 only if the delete reaches ~Contado through the base pointer.
  delete p;
  EXPECT_EQ(0, Contado::vivos);

  PuntoDerivado d;
  const vector2D& base = d;
  // typeid looks at the real object behind a reference only when its class has a virtual function;
  // otherwise it would report vector2D.
  EXPECT_EQ(typeid(PuntoDerivado), typeid(base));
  EXPECT_NE(nullptr, dynamic_cast<const PuntoDerivado*>(&base));
}

}  // namespace
