/*
 * Solves line, plane and common-perpendicular problems in space as small linear systems. A line is
 * turned into two plane equations, which Interseccion_Plano_Linea joins with the given plane's;
 * the projection and distance functions reuse it with a plane through the point, perpendicular to
 * the line.
 */
#include "base/segmento3D.hpp"

#include "base/TMatriz3.hpp"

void segmento3D::GetEcuaciones(vector3D& nA, double& DA, vector3D& nB, double& DB) const {
  nA = dir.Una_Perpendicular();
  // Perpendicular to both nA and dir, so both planes contain the line.
  nB = Producto_Vectorial(nA, dir);
  nA.Normalizate();
  nB.Normalizate();
  DA = (-punt) * nA;
  DB = (-punt) * nB;
}

vector3D segmento3D::Proyeccion(const vector3D& p) const {
  vector3D foot = p;
  Interseccion_Plano_Linea(TPlano3D(p, dir), punt, punt + dir, foot);
  return foot;
}

bool segmento3D::Create_Perpendicular_a(const segmento3D& s1, const segmento3D& s2) {
  const vector3D &p1 = s1.punt, &d1 = s1.dir, &p2 = s2.punt, &d2 = s2.dir;
  TMatriz2 M;
  // The rows require the joining vector to be perpendicular to d1 and to d2. The unknowns are s2's
  // parameter first, then s1's, hence ts.y goes with d1 below.
  M.Set_Fila(0, vector2D(d1 * d2, -(d1 * d1)));
  M.Set_Fila(1, vector2D(d2 * d2, -(d1 * d2)));
  const vector2D r(d1 * p1 - d1 * p2, d2 * p1 - d2 * p2);
  TMatriz2 inv;
  if (!M.Inversa(inv)) return false;
  const vector2D ts = inv * r;
  SetExtremos(p1 + d1 * ts.y, p2 + d2 * ts.x);
  return true;
}

TPlano3D::TPlano3D(const vector3D& a, const vector3D& b, const vector3D& c)
    : punt(a), normal(Producto_Vectorial(b - a, c - a)) {}

void TPlano3D::GetEcuacion(vector3D& n, double& D) const {
  n = normal;
  n.Normalizate();
  D = (-punt) * n;
}

bool Interseccion_Plano_Linea(const TPlano3D& plane, const vector3D& a, const vector3D& b,
                              vector3D& out) {
  vector3D nP, nA, nB;
  double DP, DA, DB;
  plane.GetEcuacion(nP, DP);
  segmento3D s;
  s.SetExtremos(a, b);
  s.GetEcuaciones(nA, DA, nB, DB);
  TMatriz3 M;
  M.Set_Fila(0, nP);
  M.Set_Fila(1, nA);
  M.Set_Fila(2, nB);
  TMatriz3 inv;
  if (!M.Inversa(inv)) return false;
  // Each row states n . X = -D, so the solution is the point common to all three planes.
  out = inv * vector3D(-DP, -DA, -DB);
  return true;
}

double Distancia_Punto_LineaI(const vector3D& p, const segmento3D& s) {
  vector3D foot = s.punt;
  Interseccion_Plano_Linea(TPlano3D(p, s.dir), s.punt, s.punt + s.dir, foot);
  return distancia(foot, p);
}
