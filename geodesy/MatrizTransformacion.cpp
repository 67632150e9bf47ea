#include "geodesy/MatrizTransformacion.hpp"

#include <algorithm>
#include <cmath>

#include "base/TMatriz3.hpp"
#include "base/TMatriz4.hpp"
#include "base/TMatrizNM.hpp"
#include "base/vector2D.hpp"

namespace {

// The affine matrix with the given first two rows.
TMatriz3 Afin(const vector3D& fila0, const vector3D& fila1) {
  TMatriz3 r;
  r.Set_Fila(0, fila0);
  r.Set_Fila(1, fila1);
  return r;
}

// Solves the 4x4 system F x = b of a two-pair model.
bool Resuelve4(const TMatriz4& F, const vector4D& b, vector4D& x) {
  TMatriz4 inv;
  if (!F.Inversa(inv)) return false;
  x = inv * b;
  return true;
}

// x' = s x - r y + tx, y' = r x + s y + ty.
bool Modelo_Semejanza(const vector2D* o, const vector2D* d, TMatriz3& m) {
  TMatriz4 F;
  F.Set_Fila(0, vector4D(o[0].x, -o[0].y, 1.0, 0.0));
  F.Set_Fila(1, vector4D(o[1].x, -o[1].y, 1.0, 0.0));
  F.Set_Fila(2, vector4D(o[0].y, o[0].x, 0.0, 1.0));
  F.Set_Fila(3, vector4D(o[1].y, o[1].x, 0.0, 1.0));
  vector4D x;
  if (!Resuelve4(F, vector4D(d[0].x, d[1].x, d[0].y, d[1].y), x)) return false;
  const double s = x.x, r = x.y, tx = x.z, ty = x.w;
  m = Afin(vector3D(s, -r, tx), vector3D(r, s, ty));
  return true;
}

// Within about 0.57 degrees of an axis, or too short to have a direction.
bool Alineado_Con_Eje(const vector2D& a, const vector2D& b) {
  vector2D u = a - b;
  if (!u.Normalizate()) return true;
  return std::fabs(u.x * u.y) < 0.01;
}

// x' = sx x + tx, y' = sy y + ty; the similarity where a pair lies along an
// axis (one of the scales would be undetermined).
bool Modelo_Escalas(const vector2D* o, const vector2D* d, TMatriz3& m) {
  if (Alineado_Con_Eje(o[0], o[1]) || Alineado_Con_Eje(d[0], d[1]))
    return Modelo_Semejanza(o, d, m);
  TMatriz4 F;
  F.Set_Fila(0, vector4D(o[0].x, 0.0, 1.0, 0.0));
  F.Set_Fila(1, vector4D(o[1].x, 0.0, 1.0, 0.0));
  F.Set_Fila(2, vector4D(0.0, o[0].y, 0.0, 1.0));
  F.Set_Fila(3, vector4D(0.0, o[1].y, 0.0, 1.0));
  vector4D x;
  if (!Resuelve4(F, vector4D(d[0].x, d[1].x, d[0].y, d[1].y), x)) return false;
  m = Afin(vector3D(x.x, 0.0, x.z), vector3D(0.0, x.y, x.w));
  return true;
}

bool Modelo_Dos_Pares(const vector2D* o, const vector2D* d, bool sinGiro, TMatriz3& m) {
  return sinGiro ? Modelo_Escalas(o, d, m) : Modelo_Semejanza(o, d, m);
}

// No side shorter than a thousandth of the longest, not nearly collinear.
bool Triangulo_Valido(const vector2D* p) {
  const double d01 = distancia(p[0], p[1]);
  const double d12 = distancia(p[1], p[2]);
  const double d02 = distancia(p[0], p[2]);
  const double L = std::max({d01, d12, d02});
  if (L < 1e-9) return false;
  if (d01 / L < 0.001 || d12 / L < 0.001) return false;
  const vector2D u = (p[0] - p[1]) / d01;
  const vector2D w = (p[1] - p[2]) / d12;
  return std::fabs(Producto_Vectorial(u, w)) >= 0.001;
}

bool Modelo_Tres_Pares(const vector2D* o, const vector2D* d, TMatriz3& m) {
  if (!Triangulo_Valido(o) || !Triangulo_Valido(d)) return false;
  TMatriz3 S;
  for (int i = 0; i < 3; i++) S.Set_Fila_2D(i, o[i], 1.0);
  TMatriz3 inv;
  if (!S.Inversa(inv)) return false;
  m = Afin(inv * vector3D(d[0].x, d[1].x, d[2].x), inv * vector3D(d[0].y, d[1].y, d[2].y));
  return true;
}

// True when every point lies within a thousandth of the span of the line
// through the first point and the one farthest from it. The normal matrix of
// such points is singular, but with large coordinates its computed
// determinant is rounding noise far above any fixed threshold.
bool Casi_Alineados(int n, const vector2D* p) {
  int lejos = 0;
  for (int i = 1; i < n; i++)
    if (Distancia2(p[0], p[i]) > Distancia2(p[0], p[lejos])) lejos = i;
  const double L = distancia(p[0], p[lejos]);
  if (L < 1e-9) return true;
  const vector2D u = (p[lejos] - p[0]) / L;
  for (int i = 1; i < n; i++)
    if (std::fabs(Producto_Vectorial(u, p[i] - p[0])) / L >= 0.001) return false;
  return true;
}

// The normal equations: N = At A with the rows (x, y, 1) of A.
bool Modelo_Minimos_Cuadrados(int n, const vector2D* o, const vector2D* d, TMatriz3& m) {
  if (Casi_Alineados(n, o)) return false;
  TMatrizNM A(n, 3);
  vectorN bx(n), by(n);
  for (int i = 0; i < n; i++) {
    A.Set_Fila(i, o[i], 1.0);
    bx[i] = d[i].x;
    by[i] = d[i].y;
  }
  TMatrizNM At(3, n);
  A.Traspuesta(At);
  TMatriz3 N, inv;
  (At * A).Asigna_A(N);
  if (!N.Inversa(inv)) return false;
  vector3D rx, ry;
  (At * bx).Asigna_A(rx);
  (At * by).Asigna_A(ry);
  m = Afin(inv * rx, inv * ry);
  return true;
}

}  // namespace

bool Calcula_Matriz_Transformacion(int n, const vector2D* origen, const vector2D* destino,
                                   bool sinGiro, TMatriz3& m) {
  // Beyond kParesMaximo pairs the design matrix could not be allocated.
  constexpr int kParesMaximo = (1 << 29) / 3 - 1;
  if (n < 1 || n > kParesMaximo || origen == nullptr || destino == nullptr) return false;
  if (n == 2) return Modelo_Dos_Pares(origen, destino, sinGiro, m);
  if (n == 3) {
    if (Modelo_Tres_Pares(origen, destino, m)) return true;
    return Modelo_Dos_Pares(origen, destino, sinGiro, m);
  }
  return Modelo_Minimos_Cuadrados(n, origen, destino, m);
}
