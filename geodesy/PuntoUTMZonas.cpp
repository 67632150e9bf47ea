// Measures between UTM points that may lie in different zones.
#include <cstdlib>

#include "base/DString.hpp"
#include "base/vector2D.hpp"
#include "geodesy/ConversionUTM.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "geodesy/PuntoGrados.hpp"
#include "geodesy/PuntoUTM.hpp"

void TPuntoUTM::Cambia_Zona(const TZona& z) {
  // Only the numbers are compared, so a z that differs just in its letter changes nothing.
  if (zona.numero == z.numero) return;
  DString error;
  Cambia_Zona_UTM(*this, z, error);
}

bool TPuntoUTM::Diferencia(const TPuntoUTM& a, const TPuntoUTM& b, vector2D& d) {
  TPuntoUTM c(b);
  if (a.zona.numero != b.zona.numero) {
    DString error;
    // Works on the copy c, so b stays as it is; eastings can be subtracted only within one zone.
    if (!Cambia_Zona_UTM(c, a.zona, error)) {
      d = vector2D(0, 0);
      return false;
    }
  }
  d = vector2D(c.x - a.x, c.y - a.y);
  return true;
}

double TPuntoUTM::Distancia(const TPuntoUTM& a, const TPuntoUTM& b) {
  const int dz = std::abs(a.zona.numero - b.zona.numero);
  if (dz == 0) return distancia(a, b);
  DString error;
  // Zones 30 and 32 are measured on a's grid, 30 and 33 over the sphere. Zones 60 and 1 differ by
  // 59 here and also take the sphere.
  if (dz <= 2) {
    TPuntoUTM c(b);
    if (!Cambia_Zona_UTM(c, a.zona, error)) return -1.0;
    return distancia(a, c);
  }
  TPuntoGrados ga, gb;
  if (!TM_a_Grados(a, ga, -1, -1, error) || !TM_a_Grados(b, gb, -1, -1, error)) return -1.0;
  return Distancia_Metodo(ga, gb, DIST_ESFERA2);
}
