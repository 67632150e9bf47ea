// Square matrices of space: the 4x4 homogeneous transform and the 5x5 that
// completes the family. Same conventions as TMatriz3.hpp: row by row,
// column vectors, translation in the last column, A B applies B first.
#pragma once

#include "base/vector2D.hpp"
#include "platform/Export.hpp"

class KT_API TMatriz4 {
 public:
  double m[4][4];

  TMatriz4() { SetIdentidad(); }
  void SetIdentidad();

  vector4D fila(int i) const { return vector4D(m[i][0], m[i][1], m[i][2], m[i][3]); }
  vector4D columna(int j) const { return vector4D(m[0][j], m[1][j], m[2][j], m[3][j]); }
  void Set_Fila(int i, const vector4D& v);
  // To or from 16 doubles column by column: element (r, c) at index 4c + r.
  void llena16(double out[16]) const;
  void Lee16(const double in[16]);

  vector4D operator*(const vector4D& v) const {
    return vector4D(fila(0) * v, fila(1) * v, fila(2) * v, fila(3) * v);
  }
  // Homogeneous point (x, y, z, 1); the last row is not used.
  vector3D operator*(const vector3D& p) const;
  TMatriz4 operator*(const TMatriz4& o) const;
  TMatriz4& operator*=(const TMatriz4& o);

  // False, out untouched, when |det| < 1e-7.
  bool Inversa(TMatriz4& out) const;
};

class KT_API TMatriz5 {
 public:
  double m[5][5];

  TMatriz5() { SetIdentidad(); }
  void SetIdentidad();

  vector5D fila(int i) const { return vector5D(m[i][0], m[i][1], m[i][2], m[i][3], m[i][4]); }
  vector5D columna(int j) const { return vector5D(m[0][j], m[1][j], m[2][j], m[3][j], m[4][j]); }
  // Rows and columns 0 to 3 from a; row and column 4 unchanged.
  void Importa(const TMatriz4& a);

  vector5D operator*(const vector5D& v) const {
    return vector5D(fila(0) * v, fila(1) * v, fila(2) * v, fila(3) * v, fila(4) * v);
  }
  // Rows 0 to 2 applied to (a, b, c, d, 1).
  vector3D operator*(const vector4D& p) const;
  TMatriz5 operator*(const TMatriz5& o) const;
  TMatriz5& operator*=(const TMatriz5& o);
};

class KT_API TMatriz4Desp : public TMatriz4 {
 public:
  explicit TMatriz4Desp(const vector3D& d);
};

class KT_API TMatriz4Giro : public TMatriz4 {
 public:
  // Plane rotation by a [rad]: axis 0 turns the (1, 2) plane, axis 1 the
  // (0, 2) plane, any other value the (0, 1) plane.
  TMatriz4Giro(int axis, double a);
  // Rotation by a about the direction u (expected of unit length).
  TMatriz4Giro(const vector3D& u, double a);
  // Rotation by a about the line through p and q.
  TMatriz4Giro(const vector3D& p, const vector3D& q, double a);
};

class KT_API TMatriz4Escala : public TMatriz4 {
 public:
  explicit TMatriz4Escala(double k);
};

// Translation by d in the first three coordinates.
class KT_API TMatriz5Desp : public TMatriz5 {
 public:
  explicit TMatriz5Desp(const vector3D& d);
};

class KT_API TMatriz5Giro : public TMatriz5 {
 public:
  // Plane rotation by a [rad]: axis 0 turns the (1, 2) plane, 1 the (0, 2)
  // plane, 2 the (1, 3) plane, any other value the (0, 3) plane.
  TMatriz5Giro(int axis, double a);
};

class KT_API TMatriz5Escala : public TMatriz5 {
 public:
  explicit TMatriz5Escala(double k);
};
