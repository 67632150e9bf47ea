/*
 * Converts between geographic coordinates and Cartesian X, Y, Z on an ellipsoid fetched anew for
 * each conversion. The forward direction is closed form; the inverse solves the latitude by
 * iteration and then derives the height from it. Both must take a and e2 from the same helper, or
 * a round trip would not return to its starting point.
 */
#include "geodesy/ProyeccionECEF.hpp"

#include <cmath>

#include "base/vector2D.hpp"
#include "geodesy/ListaDatums.hpp"
#include "geodesy/PuntoGrados.hpp"

void TProyeccionECEF::Elipsoide(double& a, double& e2) const {
  const TDatum& d = Lista_Datums()[0];
  a = d.a;
  e2 = esfera ? 0.0 : d.e2;
}

bool TProyeccionECEF::Grados_a_Proyeccion(const TPuntoGrados& g, vector3D& v, int) {
  double a, e2;
  Elipsoide(a, e2);
  const double phi = g.y * M_PI / 180, lam = g.x * M_PI / 180, h = g.altura;
  const double s = std::sin(phi);
  const double N = a / std::sqrt(1 - e2 * s * s);
  v.x = (N + h) * std::cos(phi) * std::cos(lam);
  v.y = (N + h) * std::cos(phi) * std::sin(lam);
  v.z = ((1 - e2) * N + h) * s;
  return true;
}

bool TProyeccionECEF::Proyeccion_a_Grados(const vector3D& v, TPuntoGrados& g, int) {
  double a, e2;
  Elipsoide(a, e2);
  const double lam = std::atan2(v.y, v.x);
  const double p = std::sqrt(v.x * v.x + v.y * v.y);
  // Exact for a point on the ellipsoid (height 0), so the loop only has to correct for the height.
  double phi = std::atan2(v.z, (1 - e2) * p);
  double N = a;
  for (int i = 0; i < 20; ++i) {
    const double s = std::sin(phi);
    N = a / std::sqrt(1 - e2 * s * s);
    // v.z + e2*N*s equals (N + h)*sin(phi) and p equals (N + h)*cos(phi), so the true latitude is
    // the fixed point.
    const double siguiente = std::atan2(v.z + e2 * N * s, p);
    const double cambio = std::fabs(siguiente - phi);
    phi = siguiente;
    // In radians; about 3 mm along the ground.
    if (cambio < 4.84813681109536e-10) break;
  }
  g.x = lam * 180 / M_PI;
  g.y = phi * 180 / M_PI;
  // p / cos(lat) - N loses all precision near the poles (at a pole it gives
  // -N); the equivalent Z form is used where |Z| > p.
  if (std::fabs(v.z) > p)
    g.altura = v.z / std::sin(phi) - (1 - e2) * N;
  else
    g.altura = p / std::cos(phi) - N;
  return true;
}

TProyeccionVirtual* TProyeccionECEF::Duplica() const {
  // esfera needs no copy: the constructor derives it from tipo.
  TProyeccionECEF* p = new TProyeccionECEF(tipo);
  p->metros = metros;
  p->datum_preferido = datum_preferido;
  return p;
}

const char* TProyeccionECEF::Nombre_Corto() const { return "ECEF"; }

const char* TProyeccionECEF::Nombre_Largo() const { return "Earth Centered Proyection, XYZ"; }

bool TProyeccionECEF::Proyeccion_Con_Sistema_Publico() const { return true; }

bool TProyeccionECEF::Proyeccion_Publica(bool) const { return true; }
