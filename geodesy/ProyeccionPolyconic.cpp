/*
 * Projects with the polyconic formulas, in which x and y both depend on latitude and longitude
 * together. The forward conversion is closed, while the inverse must first search for the latitude
 * and then derives the longitude from it. Both treat the equator as a separate case and measure
 * longitude from lon0.
 */
#include "geodesy/ProyeccionPolyconic.hpp"

#include <cmath>

#include "base/vector2D.hpp"
#include "geodesy/ParamsProy.hpp"
#include "geodesy/PuntoGrados.hpp"
#include "geodesy/RectCoord.hpp"

void TProyeccionPolyconic::Guarda_IMP(DString& line) const { line << lon0 << ","; }

bool TProyeccionPolyconic::Lee_IMP(Vector<DString>& words) {
  if (words.Numero() < 2) return false;
  lon0 = words[1].atof();
  return true;
}

bool TProyeccionPolyconic::Lee_OZI(Vector<DString>& words) {
  if (words.Numero() < 3) return false;
  lon0 = words[2].atof();
  return true;
}

bool TProyeccionPolyconic::Grados_a_Proyeccion(const TPuntoGrados& g, vector3D& v, int datum) {
  const double a = Semieje_Datum(datum);
  const double phi = g.y * M_PI / 180;
  const double lam = (g.x - lon0) * M_PI / 180;
  double x, y;
  // The general formulas divide by tan(phi), which is 0 on the equator; the limit there is x =
  // lam.
  if (std::fabs(phi) <= 1e-10) {
    x = lam;
    y = M_PI;
  } else {
    const double E = lam * std::sin(phi);
    const double t = std::tan(phi);
    // Latitude 45, 90 degrees east of lon0: E = 1.1107 and t = 1, so x = 0.8960 and y = 0.7854 +
    // 0.5560 + pi = 4.4830, both still to be multiplied by a.
    x = std::sin(E) / t;
    y = phi + (1 - std::cos(E)) / t + M_PI;
  }
  v.x = a * x;
  v.y = a * y;
  return true;
}

bool TProyeccionPolyconic::Proyeccion_a_Grados(const vector3D& v, TPuntoGrados& g, int datum) {
  const double a = Semieje_Datum(datum);
  const double xp = v.x / a;
  const double A = v.y / a - M_PI;
  double phi, lam;
  if (std::fabs(A) <= 1e-10) {
    phi = 0;
    lam = xp;
  } else {
    const double B = xp * xp + A * A;
    // On the central meridian xp is 0 and A already is the latitude, so the first step d is 0 and
    // the loop ends at once.
    phi = A;
    bool asentado = false;
    for (int i = 0; i < 10 && !asentado; ++i) {
      const double t = std::tan(phi);
      const double d = (A * (phi * t + 1) - phi - 0.5 * (phi * phi + B) * t) / ((phi - A) / t - 1);
      phi -= d;
      asentado = std::fabs(d) <= 1e-10;
    }
    // g has not been written yet, so a failed search leaves the caller's position as it was.
    if (!asentado) return false;
    lam = std::asin(xp * std::tan(phi)) / std::sin(phi);
  }
  g.x = lam * 180 / M_PI + lon0;
  g.y = phi * 180 / M_PI;
  return true;
}

TProyeccionVirtual* TProyeccionPolyconic::Duplica() const {
  TProyeccionPolyconic* p = new TProyeccionPolyconic();
  p->lon0 = lon0;
  p->Calculos();
  return p;
}

const char* TProyeccionPolyconic::Nombre_Corto() const { return "Polyconic"; }

const char* TProyeccionPolyconic::Nombre_Largo() const { return "Polyconic"; }

void TProyeccionPolyconic::GetParams(TParamsProy& list, bool) { list.Anyade_Real(&lon0, "Lon Origin", 0); }

bool TProyeccionPolyconic::Calculos() {
  lon0_rad = lon0 * M_PI / 180;
  return true;
}

bool TProyeccionPolyconic::Proyeccion_Publica(bool) const { return true; }

void TProyeccionPolyconic::Corta_Rect_Rejilla(TRectCoord& r) const { r.Limita_Longitud(lon0 - 90.5, lon0 + 90.5); }
