/*
 * Builds and combines the 2x2 and 3x3 matrices of the plane, inverts them and solves 3x3 systems.
 * The derived constructors rely on the base having set the identity and overwrite only the
 * elements that differ. Inverses come from determinants and cofactors, with TMatriz3 taking its
 * minors from TMatriz2. The routines that divide by a determinant first compare its size with a
 * fixed limit and answer false below it.
 */
#include "base/TMatriz3.hpp"

#include <cmath>

namespace {

// Absolute limits, not relative to the size of the elements: a uniform scale of 1e-7 has
// determinant 1e-14 and is refused.
constexpr double kDetMinimo2 = 1e-12;
constexpr double kDetMinimo3 = 1e-12;
constexpr double kDetMinimoSistema = 1e-6;

}  // namespace

void TMatriz2::SetIdentidad() {
  m[0][0] = 1.0;
  m[0][1] = 0.0;
  m[1][0] = 0.0;
  m[1][1] = 1.0;
}

TMatriz2 TMatriz2::operator*(double k) const {
  TMatriz2 r;
  for (int i = 0; i < 2; i++)
    for (int j = 0; j < 2; j++) r.m[i][j] = m[i][j] * k;
  return r;
}

// out must be another matrix: m[0][0] is still read after out.m[0][0] is written.
bool TMatriz2::Inversa(TMatriz2& out) const {
  const double det = Determinante();
  if (std::fabs(det) < kDetMinimo2) return false;
  out.m[0][0] = m[1][1] / det;
  out.m[0][1] = -m[0][1] / det;
  out.m[1][0] = -m[1][0] / det;
  out.m[1][1] = m[0][0] / det;
  return true;
}

void TMatriz3::SetIdentidad() {
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) m[i][j] = i == j ? 1.0 : 0.0;
}

void TMatriz3::Set_Fila(int i, const vector3D& v) {
  m[i][0] = v.x;
  m[i][1] = v.y;
  m[i][2] = v.z;
}

void TMatriz3::Set_Fila_2D(int i, const vector2D& v, double tercero) {
  Set_Fila(i, vector3D(v, tercero));
}

void TMatriz3::Set_Columna(int j, const vector3D& v) {
  m[0][j] = v.x;
  m[1][j] = v.y;
  m[2][j] = v.z;
}

void TMatriz3::llena2D(const vector2D& a, const vector2D& b) {
  m[0][0] = a.x;
  m[1][0] = a.y;
  m[0][1] = b.x;
  m[1][1] = b.y;
}

TMatriz3 TMatriz3::operator*(const TMatriz3& o) const {
  TMatriz3 r;
  for (int i = 0; i < 3; i++) {
    const vector3D f = fila(i);
    for (int j = 0; j < 3; j++) r.m[i][j] = f * o.columna(j);
  }
  return r;
}

TMatriz3& TMatriz3::operator*=(const TMatriz3& o) {
  // The product is finished before the assignment, so a matrix may multiply itself.
  const TMatriz3 r = *this * o;
  *this = r;
  return *this;
}

TMatriz3 TMatriz3::operator*(double k) const {
  TMatriz3 r;
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) r.m[i][j] = m[i][j] * k;
  return r;
}

double TMatriz3::Determinante() const {
  return m[0][0] * m[1][1] * m[2][2] + m[0][1] * m[1][2] * m[2][0] + m[0][2] * m[1][0] * m[2][1] -
         m[0][2] * m[1][1] * m[2][0] - m[0][0] * m[1][2] * m[2][1] - m[0][1] * m[1][0] * m[2][2];
}

TMatriz2 TMatriz3::Submatriz(int i, int j) const {
  TMatriz2 r;
  int rf = 0;
  for (int f = 0; f < 3; f++) {
    if (f == i) continue;
    int rc = 0;
    for (int c = 0; c < 3; c++) {
      if (c == j) continue;
      // Removing row 1 and column 0 keeps rows 0, 2 and columns 1, 2. An index outside 0..2
      // removes nothing, and this test then keeps the writes inside the 2x2.
      if (rf < 2 && rc < 2) r.m[rf][rc] = m[f][c];
      rc++;
    }
    rf++;
  }
  return r;
}

TMatriz3 TMatriz3::Transpuesta() const {
  TMatriz3 r;
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) r.m[i][j] = m[j][i];
  return r;
}

bool TMatriz3::Inversa(TMatriz3& out) const {
  const double det = Determinante();
  if (std::fabs(det) < kDetMinimo3) return false;
  // Adjugate: cofactor (i, j) goes to (j, i).
  TMatriz3 adj;
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) {
      const double menor = Submatriz(i, j).Determinante();
      adj.m[j][i] = ((i + j) % 2 == 0) ? menor : -menor;
    }
  out = adj * (1.0 / det);
  return true;
}

bool Resuelve_Sistema(const TMatriz3& A, const vector3D& b, vector3D& x) {
  const double det = A.Determinante();
  if (std::fabs(det) < kDetMinimoSistema) return false;
  const double k = 1.0 / det;
  for (int c = 0; c < 3; c++) {
    // A fresh copy each time, so only column c is replaced. For A = diag(2, 4, 5) and b = (2, 8,
    // 15) the quotients are 40/40, 80/40 and 120/40, giving x = (1, 2, 3). x must not be b, which
    // is read again after x[c] is set.
    TMatriz3 Ac = A;
    Ac.Set_Columna(c, b);
    x[c] = Ac.Determinante() * k;
  }
  return true;
}

TMatriz3Desp::TMatriz3Desp(const vector2D& d) {
  m[0][2] = d.x;
  m[1][2] = d.y;
}

TMatriz3Giro::TMatriz3Giro(double a) {
  const double c = std::cos(a);
  const double s = std::sin(a);
  m[0][0] = c;
  m[0][1] = -s;
  m[1][0] = s;
  m[1][1] = c;
}

// Element (2, 2) stays 1, unlike operator*(double), which multiplies all nine.
TMatrizEscala::TMatrizEscala(double k) {
  m[0][0] = k;
  m[1][1] = k;
}
