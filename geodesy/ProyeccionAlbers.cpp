/*
 * Converts between latitude/longitude and the Albers equal-area conic on an ellipsoid. Calculos
 * turns the six parameters and the datum's axes into the constants n_, C_ and rho0_; both
 * conversions first call Asegura_Datum, which reruns it when the datum changes. A changed
 * parameter does not trigger that, so it needs its own Calculos call. As a conversion may rewrite
 * these constants, one object must not be used by two threads at once.
 */
#include "geodesy/ProyeccionAlbers.hpp"

#include <cmath>

#include "base/ErrorQOR.hpp"
#include "base/vector2D.hpp"
#include "geodesy/ListaDatums.hpp"
#include "geodesy/PuntoGrados.hpp"

namespace {

const double kRad = M_PI / 180;

double Q_Albers(double e, double s) {
  // Near e = 0 the factor 1 / (2 * e) breaks down; 2 * s is the limit for a sphere, so latitude 30
  // degrees gives q = 1.
  if (e <= 1e-7) return 2 * s;
  const double e2 = e * e;
  return (1 - e2) * (s / (1 - e2 * s * s) - (1 / (2 * e)) * std::log((1 - e * s) / (1 + e * s)));
}

// Latitude [rad] of q; false when the iteration has not settled in 25 steps.
bool Phi_Albers(double e, double q, double& phi) {
  // Exact for a sphere (q = 1 gives 30 degrees) and the starting value otherwise; the clamp keeps
  // the argument inside asin's domain.
  phi = std::asin(std::fmax(-1.0, std::fmin(1.0, q / 2)));
  if (e < 1e-10) return true;
  const double e2 = e * e;
  for (int i = 0; i < 25; ++i) {
    const double s = std::sin(phi);
    const double w = 1 - e2 * s * s;
    // Newton's step: the error left in q divided by the slope of q at phi.
    const double d = w * w / (2 * std::cos(phi)) *
                     (q / (1 - e2) - s / w + (1 / (2 * e)) * std::log((1 - e * s) / (1 + e * s)));
    phi += d;
    if (std::fabs(d) <= 1e-7) return true;
  }
  return false;
}

}  // namespace

void TProyeccionAlbers::Guarda_IMP(DString& line) const {
  line << lat1 << "," << lat2 << "," << lat0 << "," << lon0 << "," << fe << "," << fn << ",";
}

bool TProyeccionAlbers::Lee_IMP(Vector<DString>& words) {
  if (words.Numero() < 7) return false;
  // The values start at word 1, in the order Guarda_IMP writes them.
  lat1 = words[1].atof();
  lat2 = words[2].atof();
  lat0 = words[3].atof();
  lon0 = words[4].atof();
  fe = words[5].atof();
  fn = words[6].atof();
  Calculos();
  return true;
}

bool TProyeccionAlbers::Calculos() {
  phi1_ = lat1 * kRad;
  phi2_ = lat2 * kRad;
  phi0_ = lat0 * kRad;
  lam0_ = lon0 * kRad;
  const TDatum& d = Lista_Datums()[datum_calculos < 0 ? -1 : datum_calculos];
  a_ = d.a;
  b_ = d.b;
  e2_ = 1 - (b_ / a_) * (b_ / a_);
  e_ = std::sqrt(e2_);
  const double s1 = std::sin(phi1_), s2 = std::sin(phi2_);
  const double m1 = std::cos(phi1_) / std::sqrt(1 - e2_ * s1 * s1);
  const double m2 = std::cos(phi2_) / std::sqrt(1 - e2_ * s2 * s2);
  const double q1 = Q_Albers(e_, s1), q2 = Q_Albers(e_, s2), q0 = Q_Albers(e_, std::sin(phi0_));
  // With equal parallels the quotient would be 0 / 0; its limit is the sine, 0.5 for 30 degrees.
  n_ = std::fabs(phi1_ - phi2_) > 1e-10 ? (m1 * m1 - m2 * m2) / (q2 - q1) : s1;
  C_ = m1 * m1 + n_ * q1;
  rho0_ = a_ * std::sqrt(C_ - n_ * q0) / n_;
  return true;
}

// The cache is keyed by the datum actually used: -1 is resolved to the
// configured datum, so a change of the configured datum recomputes the
// constants instead of keeping the old ellipsoid's.
void TProyeccionAlbers::Asegura_Datum(int datum) {
  if (datum < 0) datum = TListaDatums::Indice_Configurado();
  if (datum == datum_calculos) return;
  datum_calculos = datum;
  Calculos();
}

bool TProyeccionAlbers::Grados_a_Proyeccion(const TPuntoGrados& g, vector3D& v, int datum) {
  Asegura_Datum(datum);
  const double q = Q_Albers(e_, std::sin(g.y * kRad));
  const double rho = a_ * std::sqrt(C_ - n_ * q) / n_;
  const double theta = n_ * (g.x * kRad - lam0_);
  // At lon0, lat0 theta is 0 and rho equals rho0_, which gives (fe, fn).
  v.x = rho * std::sin(theta) + fe;
  v.y = rho0_ - rho * std::cos(theta) + fn;
  return true;
}

bool TProyeccionAlbers::Proyeccion_a_Grados(const vector3D& v, TPuntoGrados& g, int datum) {
  try {
    Asegura_Datum(datum);
    const double xp = v.x - fe;
    const double yp = rho0_ - (v.y - fn);
    // With n_ negative rho is negative too; flipping both atan2 arguments keeps theta near 0
    // around the central meridian.
    const double s = n_ >= 0 ? 1 : -1;
    const double rho = s * std::sqrt(xp * xp + yp * yp);
    const double theta = rho != 0 ? std::atan2(s * xp, s * yp) : 0;
    const double q = (C_ - (rho * n_ / a_) * (rho * n_ / a_)) / n_;
    double phi;
    if (e_ >= 1e-10) {
      // The value of q at the pole, where cos(phi) is 0 and Newton's step would divide by it; a q
      // that close to it gets its latitude from its sign alone.
      const double qp = 1 - ((1 - e2_) / (2 * e_)) * std::log((1 - e_) / (1 + e_));
      if (std::fabs(std::fabs(qp) - std::fabs(q)) > 1e-10) {
        if (!Phi_Albers(e_, q, phi)) return false;
      } else {
        phi = q < 0 ? -M_PI / 2 : M_PI / 2;
      }
    } else if (!Phi_Albers(e_, q, phi)) {
      return false;
    }
    g.x = (theta / n_ + lam0_) / kRad;
    g.y = phi / kRad;
    return true;
  } catch (const TErrorQOR&) {
    throw;
  } catch (...) {
    return false;
  }
}

TProyeccionVirtual* TProyeccionAlbers::Duplica() const {
  TProyeccionAlbers* p = new TProyeccionAlbers();
  p->lon0 = lon0;
  p->lat0 = lat0;
  p->fe = fe;
  p->fn = fn;
  p->lat1 = lat1;
  p->lat2 = lat2;
  // datum_calculos is not copied, so the constants are computed for the copy's own initial datum.
  p->Calculos();
  return p;
}

const char* TProyeccionAlbers::Nombre_Corto() const { return "Albers"; }

const char* TProyeccionAlbers::Nombre_Largo() const { return "Albers"; }

bool TProyeccionAlbers::Proyeccion_Publica(bool) const { return true; }
