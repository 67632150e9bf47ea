// Distances and the bearing between positions.
#include <cmath>

#include "base/vector2D.hpp"
#include "geodesy/ListaDatums.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "geodesy/PuntoGrados.hpp"
#include "geodesy/PuntoUTM.hpp"

namespace {

const double kGradARad = 0.017453292519943295;
const double kRadAGrad = 57.29577951308232;
const double kRadioEsfera = 6371000.0;            // [m]
// Equals kRadioEsfera * kGradARad; the two constants have to change together or the flat methods
// drift from the spherical one.
const double kMetrosGrado = 111194.92664455874;   // one degree on that sphere [m]

// Spherical law of cosines; c in [0.999999999999999, 1] counts as the same
// point (acos loses all precision there).
double Distancia_Esfera(const TPuntoGrados& p1, const TPuntoGrados& p2) {
  const double f1 = p1.y * kGradARad, f2 = p2.y * kGradARad;
  const double dl = (p1.x - p2.x) * kGradARad;
  const double c = std::cos(dl) * std::cos(f2) * std::cos(f1) + std::sin(f2) * std::sin(f1);
  // Rounding can push c slightly above 1, where acos would give NaN. The lower limit corresponds
  // to an angle of about 4.5e-8 rad, so points closer than roughly 0.3 m count as 0 m apart.
  if (c >= 1 || c >= 0.999999999999999) return 0;
  return std::acos(c) * kRadioEsfera;
}

// Mid-latitude formula on datum 0's ellipsoid (e^2 and c = a^2/b).
double Distancia_Elipsoide(const TPuntoGrados& p1, const TPuntoGrados& p2) {
  const TDatum& d = Lista_Datums()[0];
  const double f1 = p1.y * kGradARad, f2 = p2.y * kGradARad;
  const double l1 = p1.x * kGradARad, l2 = p2.x * kGradARad;
  const double fm = (f1 + f2) / 2;
  const double eta2 = d.e2 * std::cos(fm) * std::cos(fm);
  const double V2 = 1 + eta2;
  const double t2 = std::tan(fm) * std::tan(fm);
  const double u = std::cos((l2 - l1) / 2) * std::sin((f2 - f1) / (2 * V2));
  const double v = std::cos(fm) * std::sin((l2 - l1) / 2);
  const double k = u * u * eta2;
  const double P = (1 + k * (V2 - (5 - 4 * V2) * t2) / 2 - v * v * eta2 / 3) * u;
  const double Q = (1 + k * ((2 * V2 + 7) * t2 + 1) / 6) * v;
  const double S = std::sqrt(P * P + Q * Q);
  // atan(S / sqrt(1 - S^2)) is the arcsine of S. It yields half the arc, hence the factor 2 in the
  // result.
  const double sigma = std::atan(S / std::sqrt(1 - S * S));
  return 2 * sigma * d.c / std::sqrt(V2);
}

double Distancia_Plana(const TPuntoGrados& p1, const TPuntoGrados& p2) {
  // Only the first point's latitude scales the longitude difference, so the result depends on the
  // order: from latitude 0 to 60 the factor is 1, from 60 to 0 it is 0.5.
  const double dx = (p1.x - p2.x) * std::cos(p1.y * kGradARad);
  const double dy = p1.y - p2.y;
  return std::sqrt(dx * dx + dy * dy) * kMetrosGrado;
}

double Distancia_Estimada(const TPuntoGrados& p1, const TPuntoGrados& p2) {
  // Adds the two differences instead of taking a root, with a fixed 0.7 in place of the cosine:
  // one degree in both directions gives 1.7 * 111194.93, about 189031 m.
  return (std::fabs(p1.y - p2.y) + std::fabs(0.7 * (p1.x - p2.x))) * kMetrosGrado;
}

// Quadrant of the bearing [degrees] from the raw longitudes (never wrapped).
double Cuadrante(double A, bool este, bool oeste) {
  // The arctangent only gives an angle within a half turn, so the side the target lies on picks
  // the quadrant: -30 becomes 30 to the east and 210 to the west, 30 becomes 150 to the east and
  // 330 to the west. Equal longitudes leave A as it is.
  if (A < 0 && este) return -A;
  if (A < 0 && oeste) return 180 - A;
  if (A > 0 && este) return 180 - A;
  if (A > 0 && oeste) return 360 - A;
  return A;
}

}  // namespace

double Distancia_Metodo(const TPuntoGrados& p1, const TPuntoGrados& p2, int metodo) {
  switch (metodo) {
    case DIST_ESFERA:
    case DIST_ESFERA2: return Distancia_Esfera(p1, p2);
    case DIST_ELIPSOIDE: return Distancia_Elipsoide(p1, p2);
    case DIST_PLANA: return Distancia_Plana(p1, p2);
    case DIST_ESTIMADA: return Distancia_Estimada(p1, p2);
    // DIST_UTM also ends here with 0; TPuntoCoord::Distancia handles that method itself before
    // calling.
    default: return 0;
  }
}

double TPuntoCoord::Distancia(const TPuntoCoord& other, int metodo) const {
  if (metodo == DIST_UTM) {
    TPuntoUTM a, b;
    A_UTM(a, -1);
    other.A_UTM(b, -1);
    return TPuntoUTM::Distancia(a, b);
  }
  TPuntoGrados p1, p2;
  A_Grados(p1, -1);
  other.A_Grados(p2, -1);
  return Distancia_Metodo(p1, p2, metodo);
}

double TPuntoCoord::Calcula_Rumbo(const TPuntoCoord& other) const {
  const double e2 = Lista_Datums()[-1].e2;
  const double f1 = y * kGradARad, f2 = other.y * kGradARad;
  // Longitudes are negated to count west as positive, so h is positive for a target to the west.
  // Cuadrante relies on this sign: a target to the north-east gives a negative A, which it turns
  // into -A.
  const double l1 = -x * kGradARad, l2 = -other.x * kGradARad;
  const double fm = (f1 + f2) / 2;
  const double eta2 = e2 * std::cos(fm) * std::cos(fm);
  const double V2 = 1 + eta2;
  const double t2 = std::tan(fm) * std::tan(fm);
  const double h = (l2 - l1) / 2;
  const double g = (f2 - f1) / (2 * V2);
  const double u = std::cos(h) * std::sin(g);
  const double v = std::cos(fm) * std::sin(h);
  const double k = u * u * eta2;
  if (1 - e2 * std::sin(fm) * std::sin(fm) < 0) return -1.0;
  const double P = (1 + k * (V2 - (5 - 4 * V2) * t2) / 2) * u;
  const double Q = v;
  const double S = std::sqrt(P * P + Q * Q);
  if (1 - S * S < 0) return -1.0;
  const double delta = std::atan(std::sin(fm) * std::tan(h * V2) / std::cos(g * V2));
  // The tiny addend keeps the quotient finite when P is 0, as on a course along the equator.
  const double alfa = std::atan(Q / (P + 0.0000000000001));
  double A = (alfa - delta / std::sqrt(V2)) * kRadAGrad;
  A = Cuadrante(A, other.x > x, other.x < x);
  // On a shared meridian the angle is 0 both ways, so the sign of P decides: a target due south
  // gives 180 degrees, that is pi.
  if (A == 0) A = P > 0 ? 360 : (P < 0 ? 180 : 0);
  return A * kGradARad;
}
