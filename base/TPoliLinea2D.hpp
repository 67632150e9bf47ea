// An open or closed plane polyline: its vertices in order. Closed means the
// last point repeats the first; no flag records it.
#pragma once

#include "base/VectorI.hpp"
#include "base/vector2D.hpp"
#include "platform/Export.hpp"

class segmento2D;

class KT_API TPoliLinea2D {
 public:
  // Owned copies of the vertices (room for 30, growth step 30).
  VectorP<vector2D> puntos;

  TPoliLinea2D();
  ~TPoliLinea2D();
  TPoliLinea2D(const TPoliLinea2D&) = delete;
  TPoliLinea2D& operator=(const TPoliLinea2D&) = delete;

  void Anyade(const vector2D& p);
  // Appends copies of all of other's points, in order.
  TPoliLinea2D& operator<<(const TPoliLinea2D& other);
  // Appends a copy of the first point (whether closed already or not).
  void Cierrate();
  void Invierte();
  // Proper crossings of the edges with s (touches at an end are ignored):
  // the first in out1, the second in out2; answers how many, 0 to 2.
  int Interseccion2(const segmento2D& s, vector2D& out1, vector2D& out2) const;
};

// 1 when an edge crosses or touches s (out holds the point), else 0.
KT_API int Interseccion(const TPoliLinea2D& poly, const segmento2D& s, vector2D& out);
