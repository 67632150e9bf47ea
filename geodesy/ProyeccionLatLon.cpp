/*
 * Passes longitude and latitude through as x and y, in degrees or scaled to metres by one factor
 * for both axes. The metros flag selects the unit for both conversions and for the scale factors,
 * so changing it changes the meaning of coordinates already produced.
 */
#include "geodesy/ProyeccionLatLon.hpp"

#include <cmath>

#include "base/vector2D.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "geodesy/PuntoGrados.hpp"
#include "geodesy/TextosMapas.hpp"

namespace {
// Metres per degree used by the scale factors: 6378388 * pi / 180.
const double kMetrosGradoK = 111323.87156969607;
}

bool TProyeccionLatLon::Grados_a_Proyeccion(const TPuntoGrados& g, vector3D& v, int datum) {
  v = vector3D(g.x, g.y, g.altura);
  if (metros) {
    // A semi-major axis of 6378388 m gives about 111323.87 m per degree. Longitude is not shrunk
    // by cos(latitude), and the altitude stays unscaled.
    const double k = Semieje_Datum(datum) * M_PI / 180;
    v.x *= k;
    v.y *= k;
  }
  return true;
}

bool TProyeccionLatLon::Proyeccion_a_Grados(const vector3D& v, TPuntoGrados& g, int datum) {
  g.x = v.x;
  g.y = v.y;
  g.altura = v.z;
  if (metros) {
    const double k = Semieje_Datum(datum) * M_PI / 180;
    g.x /= k;
    g.y /= k;
  }
  return true;
}

TProyeccionVirtual* TProyeccionLatLon::Duplica() const {
  TProyeccionLatLon* p = new TProyeccionLatLon();
  // The constructor resets the flag to degrees, so it must be carried over.
  p->metros = metros;
  p->datum_preferido = datum_preferido;
  return p;
}

const char* TProyeccionLatLon::Nombre_Corto() const { return "Lat/Long"; }

const char* TProyeccionLatLon::Nombre_Largo() const { return Texto_Mapas(21, "Lat/Long"); }

void TProyeccionLatLon::SetUnidadMetros(bool m) { metros = m; }

bool TProyeccionLatLon::Proyeccion_Con_Sistema_Publico() const { return true; }

bool TProyeccionLatLon::Proyeccion_Publica(bool) const { return true; }

void TProyeccionLatLon::Calcula_K(const TPuntoCoord& p, double& k1, double& k2) {
  TPuntoGrados g;
  p.A_Grados(g, -1);
  const double u = metros ? 1.0 : kMetrosGradoK;
  k1 = std::cos(g.y * M_PI / 180) * u;
  k2 = u;
}
