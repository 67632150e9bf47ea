// Plane geometry on directed segments, and closed intervals of the line.
//
// Tolerances are absolute. The point-inside test tightens them for short
// segments whose coordinates look like degrees (|y| < 100), so that the same
// code serves projected metres and geographic degrees. Functions that take a
// tol select these defaults with tol <= 0 (every caller passes -1.0).
#pragma once

#include "base/vector2D.hpp"
#include "platform/Export.hpp"

// A directed segment: from punt to punt + dir. A zero dir is degenerate.
class KT_API segmento2D {
 public:
  vector2D punt;
  vector2D dir;

  segmento2D() {}
  // b is the direction, not the second end.
  segmento2D(const vector2D& a, const vector2D& b) : punt(a), dir(b) {}

  void SetExtremos(const vector2D& a, const vector2D& b) {
    punt = a;
    dir = b - a;
  }
  // The direction is taken in single precision, then widened.
  void SetExtremos(const vector2Df& a, const vector2Df& b);
  // Origin, length and angle [rad].
  void SetPolar(const vector2D& origin, double length, double angle);

  vector2D Punt1() const { return punt; }
  vector2D Punt2() const { return punt + dir; }

  // Punto_Entre_Medio(punt, p, Punt2(), tol).
  int Punto_En_Medio(const vector2D& p, double tol) const;
  // True when dir x (p - punt) > 1e-9: left of the direction with y up,
  // right on the screen (y down). Points on the line answer false.
  bool Esta_Derecha(const vector2D& p) const;
  // foot = the foot of the perpendicular from p on the segment's infinite
  // line; false (foot (0, 0)) for a segment shorter than 1e-9.
  bool Proyeccion(const vector2D& p, vector2D& foot) const;
};

// For p on the line ab: 1 strictly between a and b, 2 at a or b, 0 outside.
KT_API int Punto_Entre_Medio(const vector2D& a, const vector2D& p, const vector2D& b, double tol);

// Distance from p to the segment ab when the foot of the perpendicular falls
// strictly inside it, else -1.0 (then the caller looks at the neighbouring
// segments or vertices). foot, when not null, receives the foot where one is
// computed. A degenerate segment answers the distance to b.
KT_API double Distancia_Punto_Segmento(const vector2D& p, const vector2D& a, const vector2D& b,
                                       vector2D* foot);
KT_API double Distancia_Punto_Segmento(const vector2D& p, const segmento2D& s, vector2D* foot);

// Distance from p to the infinite line of s (to s.punt for a degenerate s).
KT_API double Distancia_Punto_LineaI(const vector2D& p, const segmento2D& s);
KT_API double Separacion_Lineas_Paralelas(const segmento2D& s1, const segmento2D& s2);
// True when s2's origin lies on s1's line (plain cross product below 1e-6).
KT_API bool Alineados(const segmento2D& s1, const segmento2D& s2);

// Result codes of Interseccion.
enum {
  INTERSECCION_NINGUNA = 0,  // parallel without a shared end, or a zero-length segment
  INTERSECCION_DENTRO = 1,   // proper crossing inside both segments
  INTERSECCION_FUERA = 2,    // the lines cross outside at least one segment
  INTERSECCION_EXTREMO = 3   // the segments touch at an end of one of them
};
// out receives the crossing of the lines (codes 1 to 3).
KT_API int Interseccion(const segmento2D& s1, const segmento2D& s2, vector2D& out, double tol);
// The overlap of two collinear segments, oriented like s1.
KT_API bool Interseccion_Segmentos_Alineados(const segmento2D& s1, const segmento2D& s2,
                                             segmento2D& out);

// The two points where the line of s meets the circle (equal for a tangent).
KT_API bool Interseccion_Linea_Circulo(const segmento2D& s, const vector2D& centre, double radius,
                                       vector2D& p1, vector2D& p2);
// How many of those points lie on the segment; a single one is put in p1.
KT_API int Interseccion_Segmento_Circulo(const segmento2D& s, const vector2D& centre, double radius,
                                         vector2D& p1, vector2D& p2);

// A closed interval [minimo, maximo] of the real line.
class KT_API TIntervalo1D {
 public:
  double minimo;
  double maximo;

  TIntervalo1D() {}
  // Sorted: minimo is the smaller of a and b.
  TIntervalo1D(double a, double b);
};

// False when there is a real gap; touching intervals give a one-point one.
KT_API bool Interseccion_Intervalos(const TIntervalo1D& i1, const TIntervalo1D& i2,
                                    TIntervalo1D& out);
