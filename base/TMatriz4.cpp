/*
 * Builds, multiplies and applies the 4x4 and 5x5 transforms of space, and inverts the 4x4.
 * Constructors start from the identity set by the base and write only their own elements, so they
 * can be chained by products. The inverse copies the matrix column by column, obtains adjugate and
 * determinant in one pass, and scales the first by the reciprocal of the second. Both sizes share
 * one plane rotation helper.
 */
#include "base/TMatriz4.hpp"

#include <cmath>

namespace {

constexpr double kDetMinimo4 = 1e-7;

// The plane (i, j) turned by a [rad] in an n x n matrix held row by row.
template <int N>
void Gira_Plano(double (&m)[N][N], int i, int j, double a) {
  // Only the four elements where rows and columns i and j meet are written, so the matrix must
  // hold the identity there beforehand. A positive angle turns axis i towards axis j; swapping i
  // and j reverses the turn.
  const double c = std::cos(a);
  const double s = std::sin(a);
  m[i][i] = c;
  m[j][j] = c;
  m[i][j] = -s;
  m[j][i] = s;
}

// Cofactor expansion by pairs of 2x2 minors of rows 0-1 (s) and 2-3 (c), on
// the 16 values held column by column. Writes the adjugate into b (row by
// row) and answers the determinant.
double Adjunta4(const double a[16], double b[4][4]) {
  auto e = [a](int r, int c) { return a[4 * c + r]; };
  // s0 to s5 take the column pairs 01, 02, 03, 12, 13, 23, and c0 to c5 the same pairs in rows
  // 2-3. So s(k) and c(5-k) use complementary columns, which is how the determinant pairs them.
  const double s0 = e(0, 0) * e(1, 1) - e(1, 0) * e(0, 1);
  const double s1 = e(0, 0) * e(1, 2) - e(1, 0) * e(0, 2);
  const double s2 = e(0, 0) * e(1, 3) - e(1, 0) * e(0, 3);
  const double s3 = e(0, 1) * e(1, 2) - e(1, 1) * e(0, 2);
  const double s4 = e(0, 1) * e(1, 3) - e(1, 1) * e(0, 3);
  const double s5 = e(0, 2) * e(1, 3) - e(1, 2) * e(0, 3);
  const double c5 = e(2, 2) * e(3, 3) - e(3, 2) * e(2, 3);
  const double c4 = e(2, 1) * e(3, 3) - e(3, 1) * e(2, 3);
  const double c3 = e(2, 1) * e(3, 2) - e(3, 1) * e(2, 2);
  const double c2 = e(2, 0) * e(3, 3) - e(3, 0) * e(2, 3);
  const double c1 = e(2, 0) * e(3, 2) - e(3, 0) * e(2, 2);
  const double c0 = e(2, 0) * e(3, 1) - e(3, 0) * e(2, 1);
  // b is already transposed: b[i][j] is the signed cofactor of element (j, i), so the caller only
  // has to scale it.
  b[0][0] = e(1, 1) * c5 - e(1, 2) * c4 + e(1, 3) * c3;
  b[0][1] = -e(0, 1) * c5 + e(0, 2) * c4 - e(0, 3) * c3;
  b[0][2] = e(3, 1) * s5 - e(3, 2) * s4 + e(3, 3) * s3;
  b[0][3] = -e(2, 1) * s5 + e(2, 2) * s4 - e(2, 3) * s3;
  b[1][0] = -e(1, 0) * c5 + e(1, 2) * c2 - e(1, 3) * c1;
  b[1][1] = e(0, 0) * c5 - e(0, 2) * c2 + e(0, 3) * c1;
  b[1][2] = -e(3, 0) * s5 + e(3, 2) * s2 - e(3, 3) * s1;
  b[1][3] = e(2, 0) * s5 - e(2, 2) * s2 + e(2, 3) * s1;
  b[2][0] = e(1, 0) * c4 - e(1, 1) * c2 + e(1, 3) * c0;
  b[2][1] = -e(0, 0) * c4 + e(0, 1) * c2 - e(0, 3) * c0;
  b[2][2] = e(3, 0) * s4 - e(3, 1) * s2 + e(3, 3) * s0;
  b[2][3] = -e(2, 0) * s4 + e(2, 1) * s2 - e(2, 3) * s0;
  b[3][0] = -e(1, 0) * c3 + e(1, 1) * c1 - e(1, 2) * c0;
  b[3][1] = e(0, 0) * c3 - e(0, 1) * c1 + e(0, 2) * c0;
  b[3][2] = -e(3, 0) * s3 + e(3, 1) * s1 - e(3, 2) * s0;
  b[3][3] = e(2, 0) * s3 - e(2, 1) * s1 + e(2, 2) * s0;
  // For diag(2, 2, 2, 1) only s0 = 4 and c5 = 2 are not zero, and the result is 8.
  return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
}

}  // namespace

void TMatriz4::SetIdentidad() {
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++) m[i][j] = i == j ? 1.0 : 0.0;
}

void TMatriz4::Set_Fila(int i, const vector4D& v) {
  m[i][0] = v.x;
  m[i][1] = v.y;
  m[i][2] = v.z;
  m[i][3] = v.w;
}

// In this layout the translation falls at indices 12, 13 and 14. Adjunta4 reads its input in the
// same order, so both must change together.
void TMatriz4::llena16(double out[16]) const {
  for (int c = 0; c < 4; c++)
    for (int r = 0; r < 4; r++) out[4 * c + r] = m[r][c];
}

void TMatriz4::Lee16(const double in[16]) {
  for (int c = 0; c < 4; c++)
    for (int r = 0; r < 4; r++) m[r][c] = in[4 * c + r];
}

vector3D TMatriz4::operator*(const vector3D& p) const {
  vector3D r;
  for (int i = 0; i < 3; i++) r[i] = m[i][0] * p.x + m[i][1] * p.y + m[i][2] * p.z + m[i][3];
  return r;
}

TMatriz4 TMatriz4::operator*(const TMatriz4& o) const {
  TMatriz4 r;
  for (int i = 0; i < 4; i++) {
    const vector4D f = fila(i);
    for (int j = 0; j < 4; j++) r.m[i][j] = f * o.columna(j);
  }
  return r;
}

TMatriz4& TMatriz4::operator*=(const TMatriz4& o) {
  const TMatriz4 r = *this * o;
  *this = r;
  return *this;
}

bool TMatriz4::Inversa(TMatriz4& out) const {
  double a[16];
  llena16(a);
  double adj[4][4];
  const double det = Adjunta4(a, adj);
  // out is written only after this test and from the local adjugate, so it may be the matrix
  // itself.
  if (std::fabs(det) < kDetMinimo4) return false;
  const double k = 1.0 / det;
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++) out.m[i][j] = adj[i][j] * k;
  return true;
}

void TMatriz5::SetIdentidad() {
  for (int i = 0; i < 5; i++)
    for (int j = 0; j < 5; j++) m[i][j] = i == j ? 1.0 : 0.0;
}

// The translation of a lands in column 3, not in the translation column 4, so it is multiplied by
// the fourth coordinate of the point. With a translation of 5 in x, the point (1, 0, 0, w) gives x
// = 6 for w = 1 and x = 1 for w = 0.
void TMatriz5::Importa(const TMatriz4& a) {
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++) m[i][j] = a.m[i][j];
}

vector3D TMatriz5::operator*(const vector4D& p) const {
  const vector5D h(p, 1.0);
  return vector3D(fila(0) * h, fila(1) * h, fila(2) * h);
}

TMatriz5 TMatriz5::operator*(const TMatriz5& o) const {
  TMatriz5 r;
  for (int i = 0; i < 5; i++) {
    const vector5D f = fila(i);
    for (int j = 0; j < 5; j++) r.m[i][j] = f * o.columna(j);
  }
  return r;
}

TMatriz5& TMatriz5::operator*=(const TMatriz5& o) {
  const TMatriz5 r = *this * o;
  *this = r;
  return *this;
}

TMatriz4Desp::TMatriz4Desp(const vector3D& d) {
  m[0][3] = d.x;
  m[1][3] = d.y;
  m[2][3] = d.z;
}

// Axis 1 turns x towards z, while the constructor below with direction (0, 1, 0) turns x towards
// -z for the same angle, so the two are not interchangeable there.
TMatriz4Giro::TMatriz4Giro(int axis, double a) {
  if (axis == 0)
    Gira_Plano(m, 1, 2, a);
  else if (axis == 1)
    Gira_Plano(m, 0, 2, a);
  else
    Gira_Plano(m, 0, 1, a);
}

// Rotation formula of Rodrigues in the upper 3x3 block.
TMatriz4Giro::TMatriz4Giro(const vector3D& u, double a) {
  // u is used as given. With u = (2, 0, 0) and a half turn, m[0][0] would be 2 * 4 - 1 = 7 instead
  // of 1.
  const double c = std::cos(a);
  const double s = std::sin(a);
  const double t = 1.0 - c;
  const double x = u.x, y = u.y, z = u.z;
  m[0][0] = t * x * x + c;
  m[0][1] = t * x * y - s * z;
  m[0][2] = t * x * z + s * y;
  m[1][0] = t * x * y + s * z;
  m[1][1] = t * y * y + c;
  m[1][2] = t * y * z - s * x;
  m[2][0] = t * x * z - s * y;
  m[2][1] = t * y * z + s * x;
  m[2][2] = t * z * z + c;
}

TMatriz4Giro::TMatriz4Giro(const vector3D& p, const vector3D& q, double a) {
  vector3D u = q - p;
  u.Normalizate();
  // Read from right to left: p goes to the origin, the turn is made, and p goes back. With p = (1,
  // 0, 0), q = (1, 0, 1) and a quarter turn, (2, 0, 0) passes through (1, 0, 0) and (0, 1, 0) and
  // ends at (1, 1, 0). p and q must differ to give a direction, and swapping them reverses the
  // turn.
  const TMatriz4 r = TMatriz4Desp(p) * TMatriz4Giro(u, a) * TMatriz4Desp(-p);
  // The base assignment is named because the product is a plain TMatriz4, which the derived
  // class's own assignment does not accept.
  TMatriz4::operator=(r);
}

TMatriz4Escala::TMatriz4Escala(double k) {
  for (int i = 0; i < 3; i++) m[i][i] = k;
}

TMatriz5Desp::TMatriz5Desp(const vector3D& d) {
  m[0][4] = d.x;
  m[1][4] = d.y;
  m[2][4] = d.z;
}

// The numbering differs from TMatriz4Giro: axis 2 is plane (1, 3) here and (0, 1) there. Row and
// column 4 stay as in the identity.
TMatriz5Giro::TMatriz5Giro(int axis, double a) {
  switch (axis) {
    case 0:
      Gira_Plano(m, 1, 2, a);
      break;
    case 1:
      Gira_Plano(m, 0, 2, a);
      break;
    case 2:
      Gira_Plano(m, 1, 3, a);
      break;
    default:
      Gira_Plano(m, 0, 3, a);
      break;
  }
}

// The fourth coordinate is scaled too; only element (4, 4) stays 1.
TMatriz5Escala::TMatriz5Escala(double k) {
  for (int i = 0; i < 4; i++) m[i][i] = k;
}
