// Fixed-size matrices. Expected values are worked by hand (exact small
// integers, or cos/sin of right angles); tolerances are absolute.
#include <gtest/gtest.h>

#include <cmath>

#include "base/TMatriz3.hpp"
#include "base/TMatriz4.hpp"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Compares element by element and names the position on failure. A tolerance of 0 asks for exact
// equality, which suits the small integers used here. Callers name M explicitly, which also lets a
// derived rotation be passed as its base matrix.
template <class M, int N>
void ExpectMatriz(const double (&expected)[N][N], const M& m, double tol) {
  for (int i = 0; i < N; i++)
    for (int j = 0; j < N; j++)
      EXPECT_NEAR(expected[i][j], m.m[i][j], tol) << "(" << i << "," << j << ")";
}

// N appears in no argument, so it cannot be deduced and callers must write it out.
template <class M, int N>
void ExpectIdentidad(const M& m, double tol) {
  double id[N][N] = {};
  for (int i = 0; i < N; i++) id[i][i] = 1.0;
  ExpectMatriz<M, N>(id, m, tol);
}

TEST(TMatriz3, NamedTransformsAppliedToPoints) {
  // A 2D point is taken with a third coordinate of 1, so the translation acts on it: (1 + 2, 1 +
  // 3).
  const vector2D p = TMatriz3Desp(vector2D(2, 3)) * vector2D(1, 1);
  EXPECT_EQ(3.0, p.x);
  EXPECT_EQ(4.0, p.y);
  const vector2D q = TMatriz3Giro(kPi / 2) * vector2D(1, 0);
  // A positive angle turns +x towards +y. The tolerance is needed because the cosine of the
  // rounded kPi / 2 is not exactly 0.
  EXPECT_NEAR(0.0, q.x, 1e-15);
  EXPECT_NEAR(1.0, q.y, 1e-15);
  // Translate after scaling: the right factor applies first.
  const vector2D r = (TMatriz3Desp(vector2D(10, 0)) * TMatrizEscala(2)) * vector2D(1, 1);
  // 1 * 2 + 10 = 12; in the opposite order it would be (1 + 10) * 2 = 22.
  EXPECT_EQ(12.0, r.x);
  EXPECT_EQ(2.0, r.y);
  const vector3D h = TMatriz3Desp(vector2D(2, 3)) * vector3D(1, 1, 0);
  EXPECT_EQ(1.0, h.x);  // a direction (w = 0) is not translated
}

TEST(TMatriz3, RowsColumnsMinorsAndSelfProduct) {
  TMatriz3 a;
  a.Set_Fila(0, vector3D(1, 2, 3));
  a.Set_Fila(1, vector3D(4, 5, 6));
  a.Set_Fila_2D(2, vector2D(7, 8), 10);
  EXPECT_EQ(8.0, a.columna(1).z);
  EXPECT_EQ(6.0, a.fila(1).z);
  // 1 * (50 - 48) - 2 * (40 - 42) + 3 * (32 - 35) = 2 + 4 - 9 = -3.
  EXPECT_EQ(-3.0, a.Determinante());
  const TMatriz2 menor = a.Submatriz(1, 0);  // rows 0, 2; columns 1, 2
  ExpectMatriz<TMatriz2, 2>({{2, 3}, {8, 10}}, menor, 0);
  ExpectMatriz<TMatriz3, 3>({{1, 4, 7}, {2, 5, 8}, {3, 6, 10}}, a.Transpuesta(), 0);

  TMatriz3 sq = a;
  sq *= sq;  // computed into scratch first
  // Element (0, 0) is 1 * 1 + 2 * 4 + 3 * 7 = 30. Writing results straight into sq would spoil
  // factors still needed for the rest of the row.
  ExpectMatriz<TMatriz3, 3>({{30, 36, 45}, {66, 81, 102}, {109, 134, 169}}, sq, 0);

  TMatriz3 b;
  b.Set_Columna(2, vector3D(9, 9, 9));
  // The two vectors become columns, not rows, of the upper left block; column 2, set just before,
  // is left alone.
  b.llena2D(vector2D(1, 2), vector2D(3, 4));
  ExpectMatriz<TMatriz3, 3>({{1, 3, 9}, {2, 4, 9}, {0, 0, 9}}, b, 0);
  // The scalar product also scales the last row and column, unlike multiplying by a TMatrizEscala,
  // which keeps a 1 in the corner.
  ExpectMatriz<TMatriz3, 3>({{2, 6, 18}, {4, 8, 18}, {0, 0, 18}}, b * 2.0, 0);
}

TEST(TMatriz3, InverseAndSingularityThresholds) {
  TMatriz3 a;
  a.Set_Fila(0, vector3D(2, 0, 1));
  a.Set_Fila(1, vector3D(1, 3, 2));
  a.Set_Fila(2, vector3D(1, 1, 2));
  TMatriz3 inv;
  ASSERT_TRUE(a.Inversa(inv));
  // The determinant is 6, so the inverse has thirds and sixths that are not exact in binary; hence
  // a small tolerance.
  ExpectIdentidad<TMatriz3, 3>(a * inv, 1e-15);

  struct Caso {
    const char* legend;
    double det;
    bool ok;
  } casos[] = {{"det 1e-13 is singular", 1e-13, false}, {"det 1e-11 is not", 1e-11, true}};
  for (auto& c : casos) {
    SCOPED_TRACE(c.legend);
    TMatriz3 d;
    // The rest of d is the identity from the default constructor, so this one element is the
    // determinant.
    d.m[2][2] = c.det;
    TMatriz3 out = TMatrizEscala(7);
    EXPECT_EQ(c.ok, d.Inversa(out));
    // The 7 put in beforehand tells the outcomes apart: success writes 1 here, refusal leaves the
    // target as it was.
    EXPECT_DOUBLE_EQ(c.ok ? 1.0 : 7.0, out.m[0][0]);
  }
  TMatriz3 keep = TMatrizEscala(3);
  EXPECT_FALSE(TMatrizEscala(0).Inversa(keep));
  ExpectMatriz<TMatriz3, 3>({{3, 0, 0}, {0, 3, 0}, {0, 0, 1}}, keep, 0);
}

TEST(TMatriz3, ResuelveSistemaByCramer) {
  TMatriz3 a;
  a.Set_Fila(0, vector3D(2, 1, -1));
  a.Set_Fila(1, vector3D(-3, -1, 2));
  a.Set_Fila(2, vector3D(-2, 1, 2));
  vector3D x(0, 0, 0);
  // The determinant is -1, so the threshold has to look at its magnitude. Check of the first
  // equation: 2 * 2 + 3 - (-1) = 8.
  ASSERT_TRUE(Resuelve_Sistema(a, vector3D(8, -11, -3), x));
  EXPECT_NEAR(2.0, x.x, 1e-14);
  EXPECT_NEAR(3.0, x.y, 1e-14);
  EXPECT_NEAR(-1.0, x.z, 1e-14);
  // det 1e-7 is below the system's own threshold (1e-6), though invertible.
  TMatriz3 d;
  d.m[0][0] = 1e-7;
  TMatriz3 inv;
  EXPECT_TRUE(d.Inversa(inv));
  // Known values, to see that a refused system leaves x untouched.
  x = vector3D(5, 5, 5);
  EXPECT_FALSE(Resuelve_Sistema(d, vector3D(1, 1, 1), x));
  EXPECT_EQ(5.0, x.x);
}

TEST(TMatriz2, InverseAndProducts) {
  TMatriz2 a;
  a.Set_Fila(0, vector2D(4, 7));
  a.Set_Fila(1, vector2D(2, 6));
  EXPECT_EQ(10.0, a.Determinante());
  TMatriz2 inv;
  ASSERT_TRUE(a.Inversa(inv));
  ExpectMatriz<TMatriz2, 2>({{0.6, -0.7}, {-0.2, 0.4}}, inv, 1e-15);
  const vector2D v = a * vector2D(1, 1);
  EXPECT_EQ(11.0, v.x);
  EXPECT_EQ(8.0, v.y);
  ExpectMatriz<TMatriz2, 2>({{8, 14}, {4, 12}}, a * 2.0, 0);
  TMatriz2 s;
  s.Set_Fila(0, vector2D(1, 2));
  s.Set_Fila(1, vector2D(2, 4));
  TMatriz2 keep = a;
  // The second row is twice the first, so the determinant is 0 and keep must still hold the copy
  // of a.
  EXPECT_FALSE(s.Inversa(keep));
  EXPECT_EQ(4.0, keep.m[0][0]);
}

TEST(TMatriz4, PlaneRotationsAndAxisRotation) {
  const double a = 0.3;
  // The index picks the plane that turns: 0 is the plane of axes 1 and 2, 1 that of axes 0 and 2,
  // and 9 below gives that of axes 0 and 1.
  const TMatriz4Giro g1(1, a);
  EXPECT_DOUBLE_EQ(-std::sin(a), g1.m[0][2]);
  EXPECT_DOUBLE_EQ(std::sin(a), g1.m[2][0]);
  EXPECT_DOUBLE_EQ(std::cos(a), g1.m[0][0]);
  EXPECT_EQ(1.0, g1.m[1][1]);
  const TMatriz4Giro g0(0, a), g9(9, a);
  EXPECT_DOUBLE_EQ(std::sin(a), g0.m[2][1]);
  EXPECT_DOUBLE_EQ(std::sin(a), g9.m[1][0]);

  // About +z the axis rotation is the (0, 1) plane rotation.
  const TMatriz4Giro gz(vector3D(0, 0, 1), a);
  // The tolerance allows for rounding, since the general axis formula reaches the same elements by
  // another route.
  ExpectMatriz<TMatriz4, 4>(g9.m, gz, 1e-16);
  // A quarter turn about the vertical line through (1, 1, 0) takes (2, 1, 5)
  // to (1, 2, 5).
  const vector3D p =
      TMatriz4Giro(vector3D(1, 1, 0), vector3D(1, 1, 3), kPi / 2) * vector3D(2, 1, 5);
  // Relative to the axis the point is (1, 0, 5); the turn makes it (0, 1, 5), and adding (1, 1, 0)
  // back gives (1, 2, 5).
  EXPECT_NEAR(1.0, p.x, 1e-15);
  EXPECT_NEAR(2.0, p.y, 1e-15);
  EXPECT_NEAR(5.0, p.z, 1e-15);
  const vector3D t = (TMatriz4Desp(vector3D(1, 2, 3)) * TMatriz4Escala(2)) * vector3D(1, 1, 1);
  EXPECT_EQ(3.0, t.x);
  EXPECT_EQ(5.0, t.z);
}

TEST(TMatriz4, InverseThresholdAndColumnOrder) {
  // The axis (0, 0.6, 0.8) already has length 1.
  TMatriz4 a = TMatriz4Desp(vector3D(1, -2, 3)) * TMatriz4Giro(vector3D(0, 0.6, 0.8), 0.7) *
               TMatriz4Escala(2);
  a.m[3][0] = 0.5;  // not affine: every cofactor counts
  TMatriz4 inv;
  ASSERT_TRUE(a.Inversa(inv));
  ExpectIdentidad<TMatriz4, 4>(a * inv, 1e-14);
  // Both orders are checked, as the inverse must work from either side.
  ExpectIdentidad<TMatriz4, 4>(inv * a, 1e-14);

  TMatriz4 casi = TMatriz4Escala(0.01);  // det 1e-6 * 1
  casi.m[3][3] = 0.05;                   // det 5e-8: invertible, yet refused
  TMatriz4 keep = TMatriz4Escala(9);
  // The limit for 4 x 4 matrices is much coarser than for 3 x 3 ones, where 1e-11 is still
  // inverted.
  EXPECT_FALSE(casi.Inversa(keep));
  EXPECT_EQ(9.0, keep.m[0][0]);

  double v[16];
  a.llena16(v);
  EXPECT_EQ(a.m[3][0], v[3]);  // (r, c) at 4c + r
  EXPECT_EQ(a.m[0][3], v[12]);
  TMatriz4 b;
  // Lee16 must read the same column-by-column order that llena16 writes, or the matrix would come
  // back transposed.
  b.Lee16(v);
  ExpectMatriz<TMatriz4, 4>(a.m, b, 0);

  const vector4D w = a * vector4D(1, 0, 0, 0);
  // The product with (1, 0, 0, 0) is column 0, and its fourth coordinate is returned without being
  // divided out.
  EXPECT_EQ(a.m[3][0], w.w);
  TMatriz4 sq = a;
  sq *= sq;
  ExpectMatriz<TMatriz4, 4>((a * a).m, sq, 0);
}

TEST(TMatriz5, ImportsAndAppliesToFourVectors) {
  TMatriz5 m5 = TMatriz5Desp(vector3D(1, 2, 3));
  // The translation sits in column 4 and has no part along the fourth axis.
  EXPECT_EQ(0.0, m5.m[3][4]);
  m5.Importa(TMatriz4Escala(2));
  // Importa replaces the 4 x 4 block but keeps the translation column set before it.
  EXPECT_EQ(3.0, m5.m[2][4]);
  EXPECT_EQ(1.0, m5.m[3][3]);
  const vector3D p = m5 * vector4D(1, 1, 1, 7);
  // 2 * 1 + 1 = 3; the fourth coordinate, 7, has no effect on x, y or z here.
  EXPECT_EQ(3.0, p.x);
  EXPECT_EQ(5.0, p.z);
  const vector5D q = TMatriz5Escala(3) * vector5D(1, 1, 1, 1, 1);
  EXPECT_EQ(3.0, q.w);
  // The scale acts on four coordinates and leaves the fifth, the homogeneous one, at 1.
  EXPECT_EQ(1.0, q.v);

  const double a = 0.4;
  // Pair of axes turned by each index; -sin goes at (first, second) and +sin at the mirrored
  // place.
  const int planos[4][2] = {{1, 2}, {0, 2}, {1, 3}, {0, 3}};
  for (int axis = 0; axis < 4; axis++) {
    SCOPED_TRACE(axis);
    const TMatriz5Giro g(axis, a);
    EXPECT_DOUBLE_EQ(-std::sin(a), g.m[planos[axis][0]][planos[axis][1]]);
    EXPECT_DOUBLE_EQ(std::sin(a), g.m[planos[axis][1]][planos[axis][0]]);
  }
  TMatriz5 r = TMatriz5Giro(2, a);
  r *= TMatriz5Giro(2, -a);
  // A turn followed by its opposite must cancel out.
  ExpectIdentidad<TMatriz5, 5>(r, 1e-16);
  EXPECT_EQ(1.0, TMatriz5Giro(2, a).columna(4).v);
}

}  // namespace
