#include "geodesy/TransversalMercator.hpp"

#include <cmath>

#include "geodesy/PuntoGrados.hpp"
#include "geodesy/PuntoUTM.hpp"

namespace {

constexpr double kGradRad = 0.017453292519943295;
constexpr double kRadGrad = 57.29577951308232;

// The four coefficients of the meridian arc series, in units of a.
struct CoefArco {
  double c0, c2, c4, c6;
  explicit CoefArco(double e2) {
    const double e4 = e2 * e2, e6 = e4 * e2;
    c0 = 1 - e2 / 4 - 3 * e4 / 64 - 5 * e6 / 256;
    c2 = 3 * e2 / 8 + 3 * e4 / 32 + 45 * e6 / 1024;
    c4 = 15 * e4 / 256 + 45 * e6 / 1024;
    c6 = 35 * e6 / 3072;
  }
};

// The arc from sin and cos of phi: the multiple angles by the double- and
// triple-angle identities instead of three more sines.
double Arco(double phi, double s, double c, const TElipsoideTM& el) {
  const CoefArco k(el.e2);
  const double s2 = 2 * s * c, c2 = c * c - s * s;
  const double s4 = 2 * s2 * c2, c4 = c2 * c2 - s2 * s2;
  const double s6 = s4 * c2 + c4 * s2;
  return el.a * (k.c0 * phi - k.c2 * s2 + k.c4 * s4 - k.c6 * s6);
}

// An angle [degrees] brought into [-180, 180]; the remainder (which gives
// the same value inside that range) only for the angles outside it.
double En_Semicirculo(double d) { return d >= -180.0 && d <= 180.0 ? d : std::remainder(d, 360.0); }

// lon - lon0 [degrees] brought into [-180, 180], so that a central meridian
// across the antimeridian (zone 60 for a point at 178.58 W) is measured the
// short way.
double Dif_Longitud(double lon, double lon0) { return En_Semicirculo(lon - lon0); }

}  // namespace

TElipsoideTM TElipsoideTM::De_a_invf(double a, double inv_f) {
  const double f = 1.0 / inv_f;
  const double e2 = f * (2 - f);
  const double r = std::sqrt(1 - e2);
  return TElipsoideTM{a, e2, e2 / (1 - e2), (1 - r) / (1 + r), std::sqrt(e2)};
}

double Arco_Meridiano(double phi, const TElipsoideTM& el) {
  return Arco(phi, std::sin(phi), std::cos(phi), el);
}

bool Radio_Vertical(double phi, double& N, const TElipsoideTM& el) {
  const double s = std::sin(phi);
  const double w = 1 - el.e2 * s * s;
  if (w < 0) return false;
  N = el.a / std::sqrt(w);
  return true;
}

namespace {

// The forward series at latitude phi [radians] with its sine and cosine, the
// prime-vertical radius N there and the longitude offset dlon [radians].
void Serie_Directa(double phi, double s, double c, double N, double dlon, vector2D& xy, const TElipsoideTM& el,
                   const TParamsTM& p) {
  const double t = s / c;
  const double A = dlon * c;
  const double T = t * t, C = el.ep2 * c * c;
  const double A2 = A * A, A3 = A2 * A, A4 = A2 * A2;
  xy.x = p.k0 * N * (A + (1 - T + C) * A3 / 6 + (5 - 18 * T + T * T + 72 * C - 58 * el.ep2) * A4 * A / 120) + p.fe;
  const double M0 = p.lat0 == 0 ? 0.0 : Arco_Meridiano(p.lat0 * kGradRad, el);
  xy.y = p.k0 * (Arco(phi, s, c, el) - M0 +
                 N * t *
                     (A2 / 2 + (5 - T + 9 * C + 4 * C * C) * A4 / 24 +
                      (61 - 58 * T + T * T + 600 * C - 330 * el.ep2) * A4 * A2 / 720)) +
         p.fn;
}

}  // namespace

bool Grados_a_TM_Params(const TPuntoGrados& g, vector2D& xy, const TElipsoideTM& el, const TParamsTM& p) {
  if (!std::isfinite(g.x) || !std::isfinite(g.y)) return false;
  const double phi = g.y * kGradRad;
  const double s = std::sin(phi), c = std::cos(phi);
  const double w = 1 - el.e2 * s * s;
  if (w < 0) return false;
  Serie_Directa(phi, s, c, el.a / std::sqrt(w), Dif_Longitud(g.x, p.lon0) * kGradRad, xy, el, p);
  return true;
}

namespace {

// The inverse series (footpoint latitude, terms to D^6).
bool Inversa_Serie(const vector2D& xy, TPuntoGrados& g, const TElipsoideTM& el, const TParamsTM& p) {
  const double M0 = p.lat0 == 0 ? 0.0 : Arco_Meridiano(p.lat0 * kGradRad, el);
  const double M = M0 + (xy.y - p.fn) / p.k0;
  const double mu = M / (el.a * CoefArco(el.e2).c0);
  const double e1 = el.e1, e1_2 = e1 * e1, e1_3 = e1_2 * e1, e1_4 = e1_2 * e1_2;
  // Footpoint latitude phi1 = mu + d; sines of 2, 4, 6 and 8 mu by the
  // multiple-angle identities from those of mu.
  const double sm = std::sin(mu), cm = std::cos(mu);
  const double s2 = 2 * sm * cm, c2 = cm * cm - sm * sm;
  const double s4 = 2 * s2 * c2, c4 = c2 * c2 - s2 * s2;
  const double s6 = s4 * c2 + c4 * s2, s8 = 2 * s4 * c4;
  const double d = (3 * e1 / 2 - 27 * e1_3 / 32) * s2 + (21 * e1_2 / 16 - 55 * e1_4 / 32) * s4 +
                   (151 * e1_3 / 96) * s6 + (1097 * e1_4 / 512) * s8;
  const double phi1 = mu + d;
  // sin and cos of phi1 by the sum formulas: |d| < 0.003, so the Taylor
  // terms kept leave less than 1e-18.
  const double d2 = d * d;
  const double sd = d * (1 - d2 / 6 * (1 - d2 / 20)), cd = 1 - d2 / 2 * (1 - d2 / 12);
  const double s = sm * cd + cm * sd, c = cm * cd - sm * sd;
  const double w = 1 - el.e2 * s * s;
  if (w < 0) return false;
  const double N1 = el.a / std::sqrt(w);
  const double t = s / c;
  const double T1 = t * t, C1 = el.ep2 * c * c;
  // N1 tan(phi1) / R1 with R1 = a (1 - e^2) / w^1.5.
  const double n_r = t * w / (1 - el.e2);
  const double D = (xy.x - p.fe) / (N1 * p.k0);
  const double D2 = D * D, D3 = D2 * D, D4 = D2 * D2;
  const double ep2 = el.ep2;
  const double lon = (D - (1 + 2 * T1 + C1) * D3 / 6 +
                      (5 - 2 * C1 + 28 * T1 - 3 * C1 * C1 + 8 * ep2 + 24 * T1 * T1) * D4 * D / 120) /
                     c;
  const double lat = phi1 - n_r * (D2 / 2 - (5 + 3 * T1 + 10 * C1 - 4 * C1 * C1 - 9 * ep2) * D4 / 24 +
                                   (61 + 90 * T1 + 298 * C1 + 45 * T1 * T1 - 252 * ep2 - 3 * C1 * C1) * D4 * D2 / 720);
  g.x = p.lon0 + lon * kRadGrad;
  g.y = lat * kRadGrad;
  return true;
}

// Beyond this longitude offset from the central meridian [degrees] the
// inverse series is truncated harder than the forward one (4 cm at 6
// degrees, 0.75 m at 9): one Newton step through the forward series brings
// it back to the forward series' own accuracy. Within it the series alone is
// the closer of the two (against PROJ's exact transverse Mercator on WGS 84:
// at most 0.4 mm within 3 degrees at any latitude, where the step would give
// the forward series' 1 mm near 70 N). The offset decides, not the easting:
// near the poles 6 degrees of longitude are under 200 km.
constexpr double kGradosRefina = 3.0;

void Refina_Inversa(const vector2D& xy, TPuntoGrados& g, const TElipsoideTM& el, const TParamsTM& p) {
  if (!std::isfinite(g.x) || !std::isfinite(g.y)) return;
  const double phi = g.y * kGradRad;
  const double s = std::sin(phi), c = std::cos(phi);
  const double w = 1 - el.e2 * s * s;
  if (w < 0 || std::fabs(c) < 1e-12) return;
  const double N = el.a / std::sqrt(w);
  const double dlon = Dif_Longitud(g.x, p.lon0) * kGradRad;
  vector2D xy0;
  Serie_Directa(phi, s, c, N, dlon, xy0, el, p);
  const double rho = N * (1 - el.e2) / w;
  // Point scale and grid convergence: the grid is the ground scaled by k and
  // turned by gamma, tan(gamma) = tan(dlon) sin(phi) (|gamma| < 90 degrees).
  const double A = dlon * c, A2 = A * A;
  const double T = (s / c) * (s / c), C = el.ep2 * c * c;
  const double k = p.k0 * (1 + (1 + C) * A2 / 2 + (5 - 4 * T + 42 * C + 13 * C * C - 28 * el.ep2) * A2 * A2 / 24);
  const double tg = std::tan(dlon) * s;
  const double cos_g = 1 / std::sqrt(1 + tg * tg), sin_g = tg * cos_g;
  const double dx = xy.x - xy0.x, dy = xy.y - xy0.y;
  const double east = (dx * cos_g + dy * sin_g) / k;
  const double north = (-dx * sin_g + dy * cos_g) / k;
  g.x += east / (N * c) * kRadGrad;
  g.y += north / rho * kRadGrad;
}

}  // namespace

bool TM_a_Grados_Params(const vector2D& xy, TPuntoGrados& g, const TElipsoideTM& el, const TParamsTM& p) {
  if (!Inversa_Serie(xy, g, el, p)) return false;
  if (std::fabs(Dif_Longitud(g.x, p.lon0)) > kGradosRefina) Refina_Inversa(xy, g, el, p);
  g.x = En_Semicirculo(g.x);
  return true;
}

void Params_Zona_UTM(TParamsTM& p, const TZona& z) {
  p.lon0 = 6.0 * z.numero - 183.0;
  p.lat0 = 0;
  p.fn = z.Es_Sur() ? 10000000.0 : 0.0;
  p.fe = 500000.0;
  p.k0 = 0.9996;
}
