/*
 * Shifts a geographic position between two datums in a single closed step: both ellipsoids and
 * their centre offsets go into one latitude and one longitude correction, added in radians and
 * written back in degrees only when both results are finite.
 */
#include "geodesy/Molodensky.hpp"

#include <cmath>

namespace {

constexpr double kGradARad = 0.017453292519943295;
constexpr double kRadAGrad = 57.29577951308232;

}  // namespace

bool Molodensky_Grados(double& lon, double& lat, const TParametrosDatum& from,
                       const TParametrosDatum& to) {
  // Keeps cos_phi, a divisor of d_lambda, away from zero: at 89.9999 degrees it is still about
  // 1.7e-6.
  if (std::fabs(lat) > 89.9999) return true;
  const double phi = lat * kGradARad;
  const double lambda = lon * kGradARad;
  const double f_s = 1.0 / from.inv_f;
  const double f_t = 1.0 / to.inv_f;
  const double e2 = 2.0 * f_s - f_s * f_s;
  const double a = from.a;
  const double da = to.a - a;
  const double df = f_t - f_s;
  // Both shifts lead to WGS 84, so from minus to leads straight from one datum to the other: 100
  // and 40 give 60 m.
  const double dx = from.dx - to.dx;
  const double dy = from.dy - to.dy;
  const double dz = from.dz - to.dz;

  const double sin_phi = std::sin(phi), cos_phi = std::cos(phi);
  const double sin_lam = std::sin(lambda), cos_lam = std::cos(lambda);
  const double w = 1.0 - e2 * sin_phi * sin_phi;
  if (!(w >= 0)) return false;  // also a NaN from a degenerate ellipsoid
  const double n = a / std::sqrt(w);             // prime vertical radius [m]
  const double m = a * (1.0 - e2) / std::pow(w, 1.5);  // meridian radius [m]

  const double d_phi = (-sin_phi * cos_lam * dx - sin_phi * sin_lam * dy + cos_phi * dz +
                        n * e2 * sin_phi * cos_phi * da / a +
                        (m / (1.0 - f_s) + n * (1.0 - f_s)) * df * sin_phi * cos_phi) /
                       m;
  const double d_lambda = (cos_lam * dy - sin_lam * dx) / (n * cos_phi);
  const double new_lat = (phi + d_phi) * kRadAGrad;
  const double new_lon = (lambda + d_lambda) * kRadAGrad;
  if (!std::isfinite(new_lat) || !std::isfinite(new_lon)) return false;
  lat = new_lat;
  lon = new_lon;
  return true;
}
