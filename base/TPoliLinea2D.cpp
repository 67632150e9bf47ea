/*
 * Stores a polyline as an ordered list of points and finds where its edges meet a segment. Edges
 * are not stored: Lado builds each one from two neighbouring points when a search needs it.
 */
#include "base/TPoliLinea2D.hpp"

#include <new>

#include "base/segmento2D.hpp"

namespace {

// i runs from 1 to the number of points less one, so fewer than two points give no edges.
segmento2D Lado(const VectorP<vector2D>& p, int i) {
  segmento2D s;
  s.SetExtremos(p[i - 1], p[i]);
  return s;
}

}  // namespace

TPoliLinea2D::TPoliLinea2D() : puntos(30, 30, true) {}

TPoliLinea2D::~TPoliLinea2D() = default;

// A failed allocation reaches the container as a null point (error 16).
void TPoliLinea2D::Anyade(const vector2D& p) {
  puntos.Inserta_En_VectorP(new (std::nothrow) vector2D(p), -1);
}

TPoliLinea2D& TPoliLinea2D::operator<<(const TPoliLinea2D& other) {
  const int n = other.puntos.Numero();  // fixed first: a polyline may append itself
  for (int i = 0; i < n; i++) Anyade(other.puntos[i]);
  return *this;
}

void TPoliLinea2D::Cierrate() {
  if (puntos.Numero() > 0) Anyade(puntos[0]);
}

void TPoliLinea2D::Invierte() { puntos.Invierte(); }

int TPoliLinea2D::Interseccion2(const segmento2D& s, vector2D& out1, vector2D& out2) const {
  int encontrados = 0;
  for (int i = 1; i < puntos.Numero(); i++) {
    vector2D p;
    if (Interseccion(Lado(puntos, i), s, p, -1.0) != INTERSECCION_DENTRO) continue;
    if (encontrados == 0) {
      out1 = p;
      encontrados = 1;
    } else {
      out2 = p;
      // The search stops here, so the two points follow the order of the edges, not their order
      // along s.
      return 2;
    }
  }
  return encontrados;
}

int Interseccion(const TPoliLinea2D& poly, const segmento2D& s, vector2D& out) {
  for (int i = 1; i < poly.puntos.Numero(); i++) {
    const int r = Interseccion(Lado(poly.puntos, i), s, out, -1.0);
    // The first edge that meets s wins, even if a later one meets it nearer its start.
    if (r == INTERSECCION_DENTRO || r == INTERSECCION_EXTREMO) return 1;
  }
  return 0;
}
