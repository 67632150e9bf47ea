// Run-time sized vectors and matrices: sizes, error texts, the 2x2 inverse.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/ErrorQOR.hpp"
#include "base/TMatriz3.hpp"
#include "base/TMatrizNM.hpp"
#include "base/vector2D.hpp"

namespace {

// Element (i, j) holds 10 * i + j, so with up to ten columns a value tells where it came from: 21
// is row 2, column 1.
TMatrizNM Llena(int filas, int columnas) {
  TMatrizNM m(filas, columnas);
  for (int i = 0; i < filas; i++)
    for (int j = 0; j < columnas; j++) m.Elem(i, j) = 10 * i + j;
  return m;
}

vectorN Vec(std::initializer_list<double> v) {
  vectorN r(int(v.size()));
  int i = 0;
  for (double x : v) r[i++] = x;
  return r;
}

// The rows are matched on the exact text, because it tells which check fired. The two big sizes
// both reach 2^29 elements: 1 << 29 directly, and 2^15 rows by 2^14 columns as a product.
TEST(TMatrizNM, MisuseRaisesItsOwnTexts) {
  struct Caso {
    const char* legend;
    std::function<void()> op;
    const char* texto;
  } casos[] = {
      {"Asigna_A of 2 elements",
       [] {
         vector3D v;
         // The target has three coordinates, so a source of two elements is an error and not a
         // partial copy.
         Vec({1, 2}).Asigna_A(v);
       },
       "Error en vectorN::Asigna_A (vector3D)"},
      {"dot product of sizes 2 and 3",
       [] {
         Producto_Escalar(Vec({1, 2}), Vec({1, 2, 3}));
       },
       "Error en prod. escalar"},
      {"row 2 of a 2 x 3",
       [] {
         vectorN out(3);
         Llena(2, 3).GetFila(2, out);
       },
       "Error en TMatrizNM::Elem"},
      {"negative row",
       [] {
         vectorN out(3);
         Llena(2, 3).GetFila(-1, out);
       },
       "Error en TMatrizNM::Elem"},
      {"row into a 2-element vector (size test first)",
       [] {
         vectorN out(2);
         // Row 2 does not exist either, but the text expected is that of GetFila: the length of
         // the target is tested before the row is looked up.
         Llena(2, 3).GetFila(2, out);
       },
       "Error en TMatrizNM::GetFila"},
      {"column into a 3-element vector",
       [] {
         vectorN out(3);
         // A column of a 2 x 3 matrix has two elements; a longer target is refused as well as a
         // shorter one.
         Llena(2, 3).GetColm(0, out);
       },
       "Error en TMatrizNM::GetColm"},
      {"3x2 times 3x2", [] { Llena(3, 2) * Llena(3, 2); },
       "Error en TMatrizNM::operator * (const TMatrizNM &"},
      {"2x3 times 2-vector",
       [] {
         Llena(2, 3) * Vec({1, 2});
       },
       "Error en TMatrizNM::operator * (const vectorN&"},
      {"inverse into a 1 x 2",
       [] {
         TMatrizNM out(1, 2);
         // The text is that of Elem, so a target of the wrong shape is caught at element access.
         Llena(2, 2).Inversa(out);
       },
       "Error en TMatrizNM::Elem"},
      {"2^29 elements refused", [] { vectorN big(1 << 29); }, "VDGerr:15"},
      {"rows x columns beyond 2^29", [] { TMatrizNM big(1 << 15, 1 << 14); }, "VDGerr:15"},
      {"negative size", [] { TMatrizNM bad(-1, 3); }, "VDGerr:15"},
  };
  for (auto& c : casos) {
    SCOPED_TRACE(c.legend);
    try {
      c.op();
      // Reached only when the operation returns normally, so a check that stops firing is not
      // passed over in silence.
      ADD_FAILURE() << "nothing raised";
    } catch (const TErrorQOR& e) {
      // Only TErrorQOR is caught; another exception type would leave the loop and fail the test.
      EXPECT_STREQ(c.texto, e.Texto());
    }
  }
}

TEST(TMatrizNM, VectorsCopyAndAssign) {
  vectorN a = Vec({1, 2, 3});
  vector3D v(0, 0, 0);
  a.Asigna_A(v);
  EXPECT_EQ(3.0, v.z);
  // 1 * 4 + 2 * 5 + 3 * 6 = 32.
  EXPECT_EQ(32.0, Producto_Escalar(a, Vec({4, 5, 6})));
  vectorN b(1);
  // Assignment takes on the size of the source: b grows from one element to three.
  b = a;
  // Changed after the assignment, to show that b owns its elements and does not share those of a.
  a[0] = 99;
  EXPECT_EQ(3, b.n);
  EXPECT_EQ(1.0, b[0]);
  const vectorN c(b);
  EXPECT_EQ(2.0, c[1]);
}

TEST(TMatrizNM, RowsTransposeAndProducts) {
  TMatrizNM m = Llena(4, 3);
  // The pair fills columns 0 and 1 and the last argument goes into column 2.
  m.Set_Fila(0, vector2D(5, 6), 1.0);
  vectorN fila(3);
  m.GetFila(0, fila);
  EXPECT_EQ(5.0, fila[0]);
  EXPECT_EQ(6.0, fila[1]);
  EXPECT_EQ(1.0, fila[2]);
  m.Set_Fila(4, vector2D(7, 7), 7.0);  // no row 4: nothing
  m.Set_Fila(-1, vector2D(7, 7), 7.0);
  TMatrizNM col = Llena(4, 1);
  col.Set_Fila(0, vector2D(7, 7), 7.0);  // fewer than 2 columns: nothing
  EXPECT_EQ(0.0, col.Elem(0, 0));

  const TMatrizNM a = Llena(2, 3);
  // One target has the swapped shape that a transpose needs, the other has the shape of the
  // source.
  TMatrizNM t(3, 2), wrong = Llena(2, 3);
  EXPECT_TRUE(a.Traspuesta(t));
  EXPECT_EQ(12.0, t.Elem(2, 1));
  EXPECT_FALSE(a.Traspuesta(wrong));
  // The old value is still there; a transpose written anyway would have put a(1, 0) = 10 here.
  EXPECT_EQ(1.0, wrong.Elem(0, 1));

  const TMatrizNM p = Llena(3, 2) * Llena(2, 4);
  EXPECT_EQ(3, p.filas);
  EXPECT_EQ(4, p.columnas);
  // row 2 = (20, 21); column 3 = (3, 13): 60 + 273
  EXPECT_EQ(333.0, p.Elem(2, 3));
  const vectorN pv = a * Vec({1, 1, 1});
  EXPECT_EQ(2, pv.n);
  // Row 1 is (10, 11, 12), which sums to 33.
  EXPECT_EQ(33.0, pv[1]);

  TMatriz3 m3 = TMatrizEscala(5);
  // A 2 x 3 source does not fit a 3 x 3 target: the result is false, no error is raised and the 5
  // stays.
  EXPECT_FALSE(a.Asigna_A(m3));
  EXPECT_EQ(5.0, m3.m[0][0]);
  EXPECT_TRUE(Llena(3, 3).Asigna_A(m3));
  EXPECT_EQ(21.0, m3.m[2][1]);
}

TEST(TMatrizNM, TwoByTwoInverse) {
  TMatrizNM a(2, 2);
  // With only two columns there is no place for the third argument, so its value does not matter.
  a.Set_Fila(0, vector2D(4, 7), 0);
  a.Set_Fila(1, vector2D(2, 6), 0);
  EXPECT_EQ(10.0, a.Determinante());
  TMatrizNM inv(2, 2);
  ASSERT_TRUE(a.Inversa(inv));
  // Each element is the product with 1/10 (1 ulp of tolerance).
  const double expected[2][2] = {{0.6, -0.7}, {-0.2, 0.4}};
  for (int i = 0; i < 2; i++)
    for (int j = 0; j < 2; j++) EXPECT_DOUBLE_EQ(expected[i][j], inv.Elem(i, j));

  TMatrizNM s(2, 2);
  s.Set_Fila(0, vector2D(1, 2), 0);
  s.Set_Fila(1, vector2D(2, 4), 0);
  // The determinant is 1 * 4 - 2 * 2 = 0, so inv must keep the inverse found before, 0.4 at (1,
  // 1).
  EXPECT_FALSE(s.Inversa(inv));
  EXPECT_EQ(0.4, inv.Elem(1, 1));
  TMatrizNM out3(3, 3);
  // A 3 x 3 source gives false rather than an error, even with a target of matching shape.
  EXPECT_FALSE(Llena(3, 3).Inversa(out3));
}

}  // namespace
