/*
 * Converts degrees to and from Mercator plane coordinates with closed formulas, x depending only
 * on longitude and y only on latitude. The two conversions undo each other only when both get the
 * same datum, because its semi-major axis scales the result.
 */
#include "geodesy/ProyeccionMercator.hpp"

#include <cmath>

#include "base/vector2D.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "geodesy/PuntoGrados.hpp"
#include "geodesy/TextosMapas.hpp"

bool TProyeccionMercator::Grados_a_Proyeccion(const TPuntoGrados& g, vector3D& v, int datum) {
  const double a = Semieje_Datum(datum);
  v.x = a * g.x * M_PI / 180;
  // Latitude 45 gives q = tan(67.5 degrees) = 2.4142 and y = 0.8814 a; towards latitude -90 q
  // falls to 0, where the logarithm has no finite value.
  const double q = std::tan(M_PI / 4 + g.y * M_PI / 360);
  if (q < 1e-9) return false;
  v.y = a * std::log(q);
  v.z = g.altura;
  return true;
}

bool TProyeccionMercator::Proyeccion_a_Grados(const vector3D& v, TPuntoGrados& g, int datum) {
  const double a = Semieje_Datum(datum);
  const double xp = v.x / a, yp = v.y / a;
  if (std::fabs(yp) > 1000) return false;
  g.x = xp * 180 / M_PI;
  g.y = (std::atan(std::exp(yp)) - M_PI / 4) * 360 / M_PI;
  g.altura = v.z;
  return true;
}

TProyeccionVirtual* TProyeccionMercator::Duplica() const { return new TProyeccionMercator(); }

const char* TProyeccionMercator::Nombre_Corto() const { return "Mercator"; }

const char* TProyeccionMercator::Nombre_Largo() const { return Texto_Mapas(22, "Mercator"); }

bool TProyeccionMercator::Proyeccion_Publica(bool) const { return true; }

void TProyeccionMercator::Calcula_K(const TPuntoCoord& p, double& k1, double& k2) {
  // The projection stretches both axes alike, so one value serves for both; latitude 60 gives 0.5.
  k1 = k2 = std::cos(p.y * M_PI / 180);
}
