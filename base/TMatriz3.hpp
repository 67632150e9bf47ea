// Square matrices of the plane: 2x2 systems and the 3x3 homogeneous
// transform that carries every map-to-screen and screen-to-map transform.
//
// Elements are stored row by row, m[i][j] in row i and column j. Matrices act
// on column vectors (v' = M v); in a homogeneous matrix the last column holds
// the translation, and a product A B applies B first. Plain values.
#pragma once

#include "base/vector2D.hpp"
#include "platform/Export.hpp"

class KT_API TMatriz2 {
 public:
  double m[2][2];

  TMatriz2() { SetIdentidad(); }
  void SetIdentidad();
  void Set_Fila(int i, const vector2D& v) {
    m[i][0] = v.x;
    m[i][1] = v.y;
  }

  vector2D operator*(const vector2D& v) const {
    return vector2D(m[0][1] * v.y + m[0][0] * v.x, m[1][1] * v.y + m[1][0] * v.x);
  }
  TMatriz2 operator*(double k) const;

  double Determinante() const { return m[0][0] * m[1][1] - m[0][1] * m[1][0]; }
  // False, out untouched, when |det| < 1e-12.
  bool Inversa(TMatriz2& out) const;
};

class KT_API TMatriz3 {
 public:
  double m[3][3];

  TMatriz3() { SetIdentidad(); }
  void SetIdentidad();

  vector3D fila(int i) const { return vector3D(m[i][0], m[i][1], m[i][2]); }
  vector3D columna(int j) const { return vector3D(m[0][j], m[1][j], m[2][j]); }
  void Set_Fila(int i, const vector3D& v);
  // Row i = (v.x, v.y, tercero).
  void Set_Fila_2D(int i, const vector2D& v, double tercero);
  void Set_Columna(int j, const vector3D& v);
  // The upper-left 2x2 block gets a as column 0 and b as column 1.
  void llena2D(const vector2D& a, const vector2D& b);

  vector3D operator*(const vector3D& v) const {
    return vector3D(m[0][2] * v.z + m[0][1] * v.y + m[0][0] * v.x,
                    m[1][2] * v.z + m[1][1] * v.y + m[1][0] * v.x,
                    m[2][2] * v.z + m[2][1] * v.y + m[2][0] * v.x);
  }
  // Homogeneous point (x, y, 1); the third row is not used (no division).
  vector2D operator*(const vector2D& p) const {
    return vector2D(m[0][0] * p.x + m[0][1] * p.y + m[0][2],
                    m[1][0] * p.x + m[1][1] * p.y + m[1][2]);
  }
  TMatriz3 operator*(const TMatriz3& o) const;
  TMatriz3& operator*=(const TMatriz3& o);
  TMatriz3 operator*(double k) const;

  // Rule of Sarrus.
  double Determinante() const;
  // The minor without row i and column j.
  TMatriz2 Submatriz(int i, int j) const;
  TMatriz3 Transpuesta() const;
  // False, out untouched, when |det| < 1e-12.
  bool Inversa(TMatriz3& out) const;
};

// Solves A x = b by Cramer's rule; false when |det A| < 1e-6.
KT_API bool Resuelve_Sistema(const TMatriz3& A, const vector3D& b, vector3D& x);

// Translation by d.
class KT_API TMatriz3Desp : public TMatriz3 {
 public:
  explicit TMatriz3Desp(const vector2D& d);
};

// Rotation by a [rad] counter-clockwise about the origin.
class KT_API TMatriz3Giro : public TMatriz3 {
 public:
  explicit TMatriz3Giro(double a);
};

// Uniform scale by k about the origin.
class KT_API TMatrizEscala : public TMatriz3 {
 public:
  explicit TMatrizEscala(double k);
};
