/*
 * Implements the conformal conic for one and for two standard parallels on top of shared Lambert
 * base code. Calculos turns the parameters in degrees into the cone constants n, F and rho0, and
 * both conversions pass rho0 to the base's Adelante and Inversa. Whoever changes a parameter must
 * run Calculos again before converting. The ellipsoid is requested with -1 in Calculos and in the
 * conversions alike, whatever datum the caller passes, so the cached constants match it.
 */
#include "geodesy/ProyeccionLambert.hpp"

#include <cmath>

#include "base/vector2D.hpp"
#include "geodesy/PuntoGrados.hpp"
#include "geodesy/TransversalMercator.hpp"
#include "geodesy/RectCoord.hpp"

namespace {
constexpr double kGradRad = 0.017453292519943295;
}  // namespace

// ---- One standard parallel ---------------------------------------------

TProyeccionLambert_1SP::TProyeccionLambert_1SP()
    : TProyeccionVirtual(PROY_LAMBERT_1SP), TBaseLambert(-77.0, 250000.0, 150000.0), phi1(18.0), k0(1.0),
      m1(0), t1(0), rho0(0), phi1_rad(0) {}

// The order must stay that of Lee_IMP, which finds the projection name in word 0 and phi1 in word
// 1.
void TProyeccionLambert_1SP::Guarda_IMP(DString& line) const {
  line << phi1 << "," << lon0 << "," << fe << "," << fn << "," << k0 << ",";
}

bool TProyeccionLambert_1SP::Lee_IMP(Vector<DString>& words) {
  // The name plus five parameters; a shorter line leaves the object unchanged.
  if (words.Numero() < 6) return false;
  phi1 = words[1].atof();
  lon0 = words[2].atof();
  fe = words[3].atof();
  fn = words[4].atof();
  k0 = words[5].atof();
  Calculos();
  return true;
}

bool TProyeccionLambert_1SP::Lee_OZI(Vector<DString>&) { return true; }

// With a single parallel the cone constant n is simply sin(phi1), for example 0.5 at 30 degrees. A
// false return can leave some of the derived fields already overwritten.
bool TProyeccionLambert_1SP::Calculos() {
  const TElipsoideTM el = TElipsoideTM::De_Datum(-1);
  phi1_rad = phi1 * kGradRad;
  lon0_rad = lon0 * kGradRad;
  if (!Calcula_t(phi1_rad, t1, el)) return false;
  n = std::sin(phi1_rad);
  m1 = Calcula_m(phi1_rad, el);
  if (t1 < 1e-5) return false;
  F = m1 / (n * std::pow(t1, n));
  // The standard parallel is also the latitude of origin, so t1 gives the origin's radius. F and n
  // have to be set by now, as Rho is handed only t and the ellipsoid.
  rho0 = Rho(t1, el);
  return true;
}

// Overrides the base class's scale hook, through which k0 enters without being a parameter of the
// calls here.
double TProyeccionLambert_1SP::Escala() const { return k0; }

bool TProyeccionLambert_1SP::Grados_a_Proyeccion(const TPuntoGrados& g, vector3D& v, int) {
  return Adelante(g, rho0, v, TElipsoideTM::De_Datum(-1));
}

bool TProyeccionLambert_1SP::Proyeccion_a_Grados(const vector3D& v, TPuntoGrados& g, int) {
  return Inversa(v, rho0, 1e-6, true, g, TElipsoideTM::De_Datum(-1));
}

// Copies the five defining parameters and lets Calculos rebuild the derived ones.
TProyeccionVirtual* TProyeccionLambert_1SP::Duplica() const {
  TProyeccionLambert_1SP* p = new TProyeccionLambert_1SP;
  p->phi1 = phi1;
  p->lon0 = lon0;
  p->fe = fe;
  p->fn = fn;
  p->k0 = k0;
  p->Calculos();
  return p;
}

const char* TProyeccionLambert_1SP::Nombre_Corto() const { return "Lambert 1SP"; }
const char* TProyeccionLambert_1SP::Nombre_Largo() const { return "Lambert 1SP"; }

// ---- Two standard parallels --------------------------------------------

TProyeccionLambert_2SP::TProyeccionLambert_2SP() : TProyeccionLambert_2SP(PROY_LAMBERT_2SP) {}

// Lets derived classes keep their own type number while sharing the two-parallel mathematics.
TProyeccionLambert_2SP::TProyeccionLambert_2SP(EProyeccion t)
    : TProyeccionVirtual(t), TBaseLambert(0.0, 0.0, 0.0), phi0(15.0), phi1(10.0), phi2(20.0), phi1_rad(0),
      phi2_rad(0), phi0_rad(0), m1(0), m2(0), t1(0), t2(0), t0(0), rho0(0) {}

void TProyeccionLambert_2SP::Guarda_IMP(DString& line) const {
  line << phi1 << "," << phi2 << "," << phi0 << "," << lon0 << "," << fe << "," << fn << ",";
}

bool TProyeccionLambert_2SP::Lee_IMP(Vector<DString>& words) {
  if (words.Numero() < 7) return false;
  phi1 = words[1].atof();
  phi2 = words[2].atof();
  phi0 = words[3].atof();
  lon0 = words[4].atof();
  fe = words[5].atof();
  fn = words[6].atof();
  Calculos();
  return true;
}

bool TProyeccionLambert_2SP::Lee_OZI(Vector<DString>& words) {
  // Word 7 is the last one read, hence eight words.
  if (words.Numero() < 8) return false;
  lon0 = words[2].atof();
  fe = words[4].atof();
  fn = words[5].atof();
  phi1 = words[6].atof();
  phi2 = words[7].atof();
  // Parallels 44 and 49 give an origin latitude of 46.5.
  phi0 = (phi1 + phi2) / 2;
  Calculos();
  return true;
}

// Computes in order of dependence: m and t of both parallels, then n, F and finally rho0, the only
// one that needs phi0. After a false return the fields may mix new and old values.
bool TProyeccionLambert_2SP::Calculos() {
  const TElipsoideTM el = TElipsoideTM::De_Datum(-1);
  phi1_rad = phi1 * kGradRad;
  phi2_rad = phi2 * kGradRad;
  phi0_rad = phi0 * kGradRad;
  lon0_rad = lon0 * kGradRad;
  m1 = Calcula_m(phi1_rad, el);
  m2 = Calcula_m(phi2_rad, el);
  if (!Calcula_t(phi1_rad, t1, el) || !Calcula_t(phi2_rad, t2, el)) return false;
  if (m1 < 0 || m2 < 0 || t1 < 0 || t2 < 0) return false;
  // Equal parallels make the quotient 0/0; its limit is sin(phi1).
  if (phi1 == phi2)
    n = std::sin(phi1_rad);
  else
    n = (std::log(m1) - std::log(m2)) / (std::log(t1) - std::log(t2));
  // Parallels symmetric about the equator, such as -20 and 20, have equal m and give n = 0, a cone
  // that degenerates into a cylinder; F would then divide by zero. The negated comparison also
  // rejects NaN.
  if (!(std::fabs(n) >= 1e-8)) return false;
  F = m1 / (n * std::pow(t1, n));
  if (!(std::fabs(F) >= 1e-9)) return false;
  if (!Calcula_t(phi0_rad, t0, el)) return false;
  rho0 = Rho(t0, el);
  return true;
}

bool TProyeccionLambert_2SP::Grados_a_Proyeccion(const TPuntoGrados& g, vector3D& v, int) {
  return Adelante(g, rho0, v, TElipsoideTM::De_Datum(-1));
}

bool TProyeccionLambert_2SP::Proyeccion_a_Grados(const vector3D& v, TPuntoGrados& g, int) {
  // Stricter than the 1e-8 of Calculos: with n = 1e-6 the constants are accepted, but the inverse,
  // which has to divide by n, is refused.
  if (!(std::fabs(n) >= 1e-5)) return false;
  if (!Inversa(v, rho0, 0.0001, false, g, TElipsoideTM::De_Datum(-1))) return false;
  // Set only after the inverse succeeds.
  g.altura = v.z;
  return true;
}

// The type number is not copied, so the target keeps its own.
void TProyeccionLambert_2SP::Copia_Parametros(const TProyeccionLambert_2SP& from) {
  phi0 = from.phi0;
  phi1 = from.phi1;
  phi2 = from.phi2;
  lon0 = from.lon0;
  fe = from.fe;
  fn = from.fn;
  Calculos();
}

TProyeccionVirtual* TProyeccionLambert_2SP::Duplica() const {
  TProyeccionLambert_2SP* p = new TProyeccionLambert_2SP;
  p->Copia_Parametros(*this);
  return p;
}

const char* TProyeccionLambert_2SP::Nombre_Corto() const { return "Lambert 2SP"; }
const char* TProyeccionLambert_2SP::Nombre_Largo() const { return "Lambert Conformal Conic"; }
bool TProyeccionLambert_2SP::Proyeccion_Publica(bool) const { return true; }

// Parallels 10 and 20 give -30 to 60; parallels 60 and 70 give 20 to 110, cut to 90 at the pole.
void TProyeccionLambert_2SP::Corta_Rect_Rejilla(TRectCoord& r) const {
  double c = (phi1 + phi2) / 2;
  double lo = c - 45, hi = c + 45;
  if (lo < -90) lo = -90;
  if (hi > 90) hi = 90;
  r.Limita_Latitud(lo, hi);
}
