// Vectors and matrices sized at run time, for least-squares fits by the
// normal equations (design matrix, transpose, products, a small inverse).
//
// Both own their element arrays; elements are not initialised. Misuse (a
// wrong size, an index outside the matrix) raises through throw_str with the
// fixed texts below. Arrays of 2^29 elements or more, or of a negative count,
// are refused the same way as an allocation that fails ("VDGerr:15").
#pragma once

#include "platform/Export.hpp"

class vector3D;
class TMatriz3;
class vector2D;

class KT_API vectorN {
 public:
  double* elems;
  int n;

  explicit vectorN(int count);
  vectorN(const vectorN& v);
  vectorN(vectorN&& v) noexcept;
  ~vectorN();
  vectorN& operator=(const vectorN& v);

  // No range check: callers index within 0..n-1.
  double& operator[](int i) { return elems[i]; }
  const double& operator[](int i) const { return elems[i]; }

  // Raises "Error en vectorN::Asigna_A (vector3D)" unless n is 3.
  void Asigna_A(vector3D& out) const;
};

// Raises "Error en prod. escalar" when the sizes differ.
KT_API double Producto_Escalar(const vectorN& a, const vectorN& b);

class KT_API TMatrizNM {
 public:
  int filas;
  int columnas;
  double* elems;  // row by row: (i, j) at i * columnas + j

  TMatrizNM(int nfilas, int ncolumnas);
  TMatrizNM(const TMatrizNM& o);
  TMatrizNM(TMatrizNM&& o) noexcept;
  ~TMatrizNM();
  TMatrizNM& operator=(const TMatrizNM& o);

  // Checked access; raises "Error en TMatrizNM::Elem" outside the matrix.
  double& Elem(int i, int j);
  double Elem(int i, int j) const;

  // Raise "Error en TMatrizNM::GetFila" / "::GetColm" on a wrong out size.
  void GetFila(int i, vectorN& out) const;
  void GetColm(int j, vectorN& out) const;
  // Row i = (v.x, v.y, resto, resto...); nothing for a bad row or < 2 columns.
  void Set_Fila(int i, const vector2D& v, double resto);
  // False, out unchanged, unless out is columnas x filas.
  bool Traspuesta(TMatrizNM& out) const;
  // False, out unchanged, unless this is 3 x 3.
  bool Asigna_A(TMatriz3& out) const;

  TMatrizNM operator*(const TMatrizNM& m) const;
  vectorN operator*(const vectorN& v) const;

  // (0,0)(1,1) - (1,0)(0,1): the determinant of a 2 x 2 matrix.
  double Determinante() const;
  // Inverse of a 2 x 2 matrix; false when not 2 x 2 or |det| < 1e-12.
  bool Inversa(TMatrizNM& out) const;

 private:
  void Libera();
};
