// Space geometry: directed segments that also stand for their infinite
// lines, planes by a point and a normal, and their intersections.
//
// An equation is a unit normal n and an offset D: the points X of the plane
// satisfy n . X + D = 0. Constructions store vectors as given; only the
// equation functions normalise.
#pragma once

#include "base/vector2D.hpp"
#include "platform/Export.hpp"

// From punt to punt + dir; the line through both.
class KT_API segmento3D {
 public:
  vector3D punt;
  vector3D dir;

  segmento3D() {}

  void SetExtremos(const vector3D& a, const vector3D& b) {
    punt = a;
    dir = b - a;
  }
  void SetPuntDir(const vector3D& p, const vector3D& d) {
    punt = p;
    dir = d;
  }

  // Two perpendicular planes whose intersection is the line.
  void GetEcuaciones(vector3D& nA, double& DA, vector3D& nB, double& DB) const;
  // Foot of the perpendicular from p on the line; p itself when dir is zero.
  vector3D Proyeccion(const vector3D& p) const;
  // Becomes the common perpendicular from s1's line to s2's line (length 0
  // where they meet); false, unchanged, for parallel lines or a zero dir.
  bool Create_Perpendicular_a(const segmento3D& s1, const segmento3D& s2);
};

class KT_API TPlano3D {
 public:
  vector3D punt;
  vector3D normal;  // not necessarily of unit length

  TPlano3D(const vector3D& p, const vector3D& n) : punt(p), normal(n) {}
  // Through a, b, c; normal (b - a) x (c - a): a, b, c run counter-clockwise
  // seen from the side the normal points to.
  TPlano3D(const vector3D& a, const vector3D& b, const vector3D& c);

  // n = normal normalised (left as it is below 1e-9), D = -punt . n.
  void GetEcuacion(vector3D& n, double& D) const;
};

// Where the line through a and b meets the plane; false, out unchanged, when
// they are parallel or a = b.
KT_API bool Interseccion_Plano_Linea(const TPlano3D& plane, const vector3D& a, const vector3D& b,
                                     vector3D& out);

// Distance from p to the infinite line of s (to s.punt when dir is zero).
KT_API double Distancia_Punto_LineaI(const vector3D& p, const segmento3D& s);
