/*
 * Maps longitude and latitude in degrees to plane x, y on a cone over the ellipsoid, and back.
 * Adelante turns latitude into t, t into a radius and longitude into an angle about the apex;
 * Inversa undoes these steps, iterating for latitude. Both use lon0_rad, F and n, which the
 * constructor leaves at 0 and which must be set before either is called.
 */
#include "geodesy/BaseLambert.hpp"

#include <cmath>

#include "base/vector2D.hpp"
#include "geodesy/PuntoGrados.hpp"
#include "geodesy/TransversalMercator.hpp"

namespace {

constexpr double kRadGrad = 57.29577951308232;
// The latitude iteration stops when a step changes it by no more [radians]
// (0.1 arc second) ...
constexpr double kPasoLatitud = 4.84813681109536e-7;
// ... and gives up after this many steps (it settles in fewer than ten).
constexpr int kMaxPasos = 50;

}  // namespace

TBaseLambert::TBaseLambert(double l0, double e, double n0)
    : lon0(l0), fe(e), fn(n0), lon0_rad(0), F(0), n(0) {}

TBaseLambert::~TBaseLambert() = default;

double TBaseLambert::Calcula_m(double phi, const TElipsoideTM& el) {
  const double s = std::sin(phi);
  return std::cos(phi) / std::sqrt(1 - el.e2 * s * s);
}

// Fails near latitude -90, where the tangent blows up, and then leaves t untouched. The equator
// gives t = 1 and the north pole about 0.
bool TBaseLambert::Calcula_t(double phi, double& t, const TElipsoideTM& el) {
  const double q = std::tan(M_PI / 4 - phi / 2);
  if (std::fabs(q) > 1e10) return false;
  const double es = el.e * std::sin(phi);
  t = q / std::pow((1 - es) / (1 + es), el.e / 2);
  return true;
}

double TBaseLambert::Calcula_m(double phi) const { return Calcula_m(phi, TElipsoideTM::De_Datum(-1)); }
bool TBaseLambert::Calcula_t(double phi, double& t) const { return Calcula_t(phi, t, TElipsoideTM::De_Datum(-1)); }
double TBaseLambert::Calcula_Rho(double t) const { return Rho(t, TElipsoideTM::De_Datum(-1)); }
double TBaseLambert::Escala() const { return 1.0; }
double TBaseLambert::Rho(double t, const TElipsoideTM& el) const { return el.a * F * std::pow(t, n) * Escala(); }

// A negative t means a latitude beyond +90 and is refused, since pow with a fractional n would
// give NaN.
bool TBaseLambert::Adelante(const TPuntoGrados& g, double rho0, vector3D& v, const TElipsoideTM& el) const {
  double t = 0;
  if (!Calcula_t(g.y / kRadGrad, t, el) || t < 0) return false;
  const double rho = Rho(t, el);
  const double theta = n * (g.x / kRadGrad - lon0_rad);
  v.x = rho * std::sin(theta) + fe;
  v.y = rho0 + fn - rho * std::cos(theta);
  return true;
}

bool TBaseLambert::Inversa(const vector3D& v, double rho0, double min_fa, bool sur_mal, TPuntoGrados& g,
                           const TElipsoideTM& el) const {
  const double x = v.x - fe, y = rho0 - (v.y - fn);
  double rho = std::sqrt(x * x + y * y);
  // rho takes the sign of n so that, with F of that sign too, the base of pow below stays
  // positive.
  if (n < 0) rho = -rho;
  if (std::fabs(F * el.a) < min_fa) return false;
  const double t = std::pow(rho / (el.a * F * Escala()), 1 / n);
  double phi = 0;
  // The first pass has phi = 0, so r = 1 and the result is the spherical latitude; later passes
  // correct for eccentricity. A NaN never satisfies the break and is caught here on the next pass.
  for (int paso = 0;; ++paso) {
    if (paso == kMaxPasos || !std::isfinite(phi)) return false;
    const double es = el.e * std::sin(phi);
    const double r = (1 - es) / (1 + es);
    if (sur_mal && r < 0) return false;
    const double nuevo = M_PI / 2 - 2 * std::atan(t * std::pow(r, el.e / 2));
    const double cambio = std::fabs(nuevo - phi);
    phi = nuevo;
    if (cambio <= kPasoLatitud) break;
  }
  // At the apex of the cone (x = y = 0) every longitude is the same point.
  const double theta = (x == 0 && y == 0) ? 0.0 : std::atan(x / y);
  g.x = (theta / n + lon0_rad) * kRadGrad;
  g.y = phi * kRadGrad;
  // On failure here g has already been overwritten.
  return std::isfinite(g.x) && std::isfinite(g.y);
}
