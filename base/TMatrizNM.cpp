/*
 * Holds vectors and matrices of run-time size and gives the products, transpose and 2x2 inverse
 * that a least-squares fit needs. Every array comes from Reserva, directly or through Copia, and
 * belongs to one object, which deletes it. Products copy rows and columns into temporary vectors
 * and pass them to Producto_Escalar. Wrong sizes either raise or answer false, depending on the
 * method.
 */
#include "base/TMatrizNM.hpp"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include "base/ErrorQOR.hpp"
#include "base/TMatriz3.hpp"
#include "base/VectorI.hpp"
#include "base/vector2D.hpp"

namespace {

// 2^29 doubles of 8 bytes make 2^32 bytes, one more than 32 bits can express, so the largest count
// accepted is 2^29 - 1.
constexpr int64_t kElemsMaximo = int64_t(1) << 29;

// The element array of count doubles. Counts the 32-bit byte count could not
// hold, and allocations that fail, raise the container error of a failed
// allocation.
double* Reserva(int64_t count) {
  if (count < 0 || count >= kElemsMaximo) Error_Vectores_DG(15);
  // A count of zero still reserves one element, so an empty object holds a real array; a null one
  // is left by a move.
  double* p = new (std::nothrow) double[count > 0 ? count : 1];
  Verifica_Ptr(p);
  return p;
}

double* Copia(const double* src, int64_t count) {
  double* p = Reserva(count);
  // A moved-from source has a null array and count 0, and memcpy must not receive a null pointer
  // even for zero bytes.
  if (count > 0) std::memcpy(p, src, sizeof(double) * size_t(count));
  return p;
}

}  // namespace

vectorN::vectorN(int count) : elems(Reserva(count)), n(count) {}

vectorN::vectorN(const vectorN& v) : elems(Copia(v.elems, v.n)), n(v.n) {}

vectorN::vectorN(vectorN&& v) noexcept
    : elems(std::exchange(v.elems, nullptr)), n(std::exchange(v.n, 0)) {}

vectorN::~vectorN() { delete[] elems; }

vectorN& vectorN::operator=(const vectorN& v) {
  if (this == &v) return *this;
  // The copy is made before the old array is deleted, so if the reservation raises, this vector
  // keeps its contents.
  double* nuevo = Copia(v.elems, v.n);
  delete[] elems;
  elems = nuevo;
  n = v.n;
  return *this;
}

void vectorN::Asigna_A(vector3D& out) const {
  if (n != 3) throw_str("Error en vectorN::Asigna_A (vector3D)");
  out.x = elems[0];
  out.y = elems[1];
  out.z = elems[2];
}

double Producto_Escalar(const vectorN& a, const vectorN& b) {
  if (a.n != b.n) throw_str("Error en prod. escalar");
  double suma = 0.0;
  for (int i = 0; i < a.n; i++) suma += a[i] * b[i];
  return suma;
}

// Negative sizes are passed on as -1 because two of them would multiply to a valid count, as -2 by
// -3 gives 6. The product is taken in 64 bits: 70000 by 70000 does not fit in an int.
TMatrizNM::TMatrizNM(int nfilas, int ncolumnas)
    : filas(nfilas),
      columnas(ncolumnas),
      elems(Reserva(nfilas < 0 || ncolumnas < 0 ? -1 : int64_t(nfilas) * ncolumnas)) {}

TMatrizNM::TMatrizNM(const TMatrizNM& o)
    : filas(o.filas), columnas(o.columnas), elems(Copia(o.elems, int64_t(o.filas) * o.columnas)) {}

TMatrizNM::TMatrizNM(TMatrizNM&& o) noexcept
    : filas(std::exchange(o.filas, 0)),
      columnas(std::exchange(o.columnas, 0)),
      elems(std::exchange(o.elems, nullptr)) {}

TMatrizNM::~TMatrizNM() { Libera(); }

void TMatrizNM::Libera() {
  delete[] elems;
  elems = nullptr;
}

TMatrizNM& TMatrizNM::operator=(const TMatrizNM& o) {
  if (this == &o) return *this;
  double* nuevo = Copia(o.elems, int64_t(o.filas) * o.columnas);
  Libera();
  elems = nuevo;
  filas = o.filas;
  columnas = o.columnas;
  return *this;
}

double& TMatrizNM::Elem(int i, int j) {
  if (i < 0 || j < 0 || i >= filas || j >= columnas) throw_str("Error en TMatrizNM::Elem");
  // In a 2 x 3 matrix, (1, 2) is at 1 * 3 + 2 = 5. The index fits an int because Reserva limits
  // the count.
  return elems[i * columnas + j];
}

// Reuses the checked access; returning by value keeps the const matrix from being changed through
// it.
double TMatrizNM::Elem(int i, int j) const { return const_cast<TMatrizNM*>(this)->Elem(i, j); }

void TMatrizNM::GetFila(int i, vectorN& out) const {
  if (out.n != columnas) throw_str("Error en TMatrizNM::GetFila");
  for (int j = 0; j < columnas; j++) out[j] = Elem(i, j);
}

void TMatrizNM::GetColm(int j, vectorN& out) const {
  if (out.n != filas) throw_str("Error en TMatrizNM::GetColm");
  for (int i = 0; i < filas; i++) out[i] = Elem(i, j);
}

void TMatrizNM::Set_Fila(int i, const vector2D& v, double resto) {
  // Unlike Elem, a bad row is skipped silently. With three columns and resto 1 the row becomes (x,
  // y, 1).
  if (i < 0 || i >= filas || columnas < 2) return;
  Elem(i, 0) = v.x;
  Elem(i, 1) = v.y;
  for (int j = 2; j < columnas; j++) Elem(i, j) = resto;
}

// out must be another matrix, since a square one transposed onto itself would lose elements before
// they are read.
bool TMatrizNM::Traspuesta(TMatrizNM& out) const {
  if (out.filas != columnas || out.columnas != filas) return false;
  for (int i = 0; i < filas; i++)
    for (int j = 0; j < columnas; j++) out.Elem(j, i) = Elem(i, j);
  return true;
}

bool TMatrizNM::Asigna_A(TMatriz3& out) const {
  if (filas != 3 || columnas != 3) return false;
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) out.m[i][j] = Elem(i, j);
  return true;
}

TMatrizNM TMatrizNM::operator*(const TMatrizNM& m) const {
  TMatrizNM r(filas, m.columnas);
  if (columnas != m.filas) throw_str("Error en TMatrizNM::operator * (const TMatrizNM &");
  vectorN fila(columnas);
  vectorN colm(m.filas);
  for (int i = 0; i < filas; i++) {
    GetFila(i, fila);
    for (int j = 0; j < m.columnas; j++) {
      m.GetColm(j, colm);
      r.Elem(i, j) = Producto_Escalar(fila, colm);
    }
  }
  return r;
}

vectorN TMatrizNM::operator*(const vectorN& v) const {
  if (columnas != v.n) throw_str("Error en TMatrizNM::operator * (const vectorN&");
  vectorN r(filas);
  vectorN fila(columnas);
  for (int i = 0; i < filas; i++) {
    GetFila(i, fila);
    r[i] = Producto_Escalar(fila, v);
  }
  return r;
}

// Looks only at the upper left 2x2 block and does not check for a larger matrix; Inversa tests the
// size before calling it.
double TMatrizNM::Determinante() const { return Elem(0, 0) * Elem(1, 1) - Elem(1, 0) * Elem(0, 1); }

bool TMatrizNM::Inversa(TMatrizNM& out) const {
  if (filas != 2 || columnas != 2) return false;
  const double det = Determinante();
  if (std::fabs(det) < 1e-12) return false;
  const double k = 1.0 / det;
  // All four are read before out is written, so out may be this matrix. {4, 2; 1, 3} has
  // determinant 10 and gives {0.3, -0.2; -0.1, 0.4}. An out smaller than 2 x 2 raises in Elem.
  const double a00 = Elem(0, 0), a01 = Elem(0, 1), a10 = Elem(1, 0), a11 = Elem(1, 1);
  out.Elem(0, 0) = a11 * k;
  out.Elem(0, 1) = -(a01 * k);
  out.Elem(1, 0) = -(a10 * k);
  out.Elem(1, 1) = a00 * k;
  return true;
}
