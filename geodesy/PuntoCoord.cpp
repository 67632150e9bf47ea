/*
 * Implements the longitude/latitude value: assignment from other point types, plausibility tests,
 * clamping, datum shift, metric offsets and token input/output. Work in metres follows one path:
 * A_UTM projects the point, easting and northing are changed, and TM_a_Grados brings the result
 * back, both on the configured datum (-1). Datum shifts and reading compute in local points and
 * write the members last, so a rejected result does not leave a half-changed position.
 */
#include "geodesy/PuntoCoord.hpp"

#include <cmath>
#include <limits>

#include "base/DString.hpp"
#include "base/ErrorQOR.hpp"
#include "base/FicheroQOR.hpp"
#include "base/vector2D.hpp"
#include "geodesy/ConversionUTM.hpp"
#include "geodesy/PuntoGrados.hpp"
#include "geodesy/PuntoUTM.hpp"
#include "geodesy/TransformaDatum.hpp"

TPuntoCoord& TPuntoCoord::operator=(const TPuntoGrados& g) {
  x = g.x;
  y = g.y;
  altura = static_cast<float>(g.altura);
  return *this;
}

TPuntoCoord& TPuntoCoord::operator=(const TPuntoUTM& u) {
  // Seeded with the current position, so that copying g back after a failed inverse changes
  // nothing in x and y; the altitude is taken from u in either case.
  TPuntoGrados g(x, y);
  DString error;
  TM_a_Grados(u, g, -1, -1, error);
  x = g.x;
  y = g.y;
  altura = u.altura;
  return *this;
}

void TPuntoCoord::Set_xy(const vector2D& v) {
  x = v.x;
  y = v.y;
}

void TPuntoCoord::Set_xy(const vector2Df& v) {
  x = v.x;
  y = v.y;
}

// Both empty marks fail here: the default longitude 200 on the first test and the latitude 100 set
// by Vacia on the second. A point exactly at a pole (|y| = 90) fails too.
bool TPuntoCoord::Rellenado() const { return std::fabs(x) < 190 && std::fabs(y) < 90; }

bool TPuntoCoord::Verifica_NoAberrante() const {
  if (std::fabs(x) > 182 || std::fabs(y) > 90) return false;
  return !(std::fabs(x) < 0.000001 && std::fabs(y) < 0.000001);
}

double TPuntoCoord::GetDatoAux(int i) const { return i == 2 ? static_cast<double>(aux) : -1.0; }

void TPuntoCoord::SetDatoAux(int i, double v) {
  if (i == 2) aux = static_cast<float>(v);
}

TPuntoCoord TPuntoCoord::minimo_CoordX(const TPuntoCoord& a, const TPuntoCoord& b) { return a.x < b.x ? a : b; }

TPuntoCoord TPuntoCoord::maximo_CoordX(const TPuntoCoord& a, const TPuntoCoord& b) { return a.x > b.x ? a : b; }

double TPuntoCoord::minimo_CoordY(const TPuntoCoord& a, const TPuntoCoord& b) { return a.y < b.y ? a.y : b.y; }

double TPuntoCoord::maximo_CoordY(const TPuntoCoord& a, const TPuntoCoord& b) { return a.y > b.y ? a.y : b.y; }

void TPuntoCoord::Asegura_LimitesX() {
  // Clamps and does not wrap: 190 becomes 180, not -170.
  if (x < -180) x = -180;
  if (x > 180) x = 180;
}

void TPuntoCoord::Asegura_LimitesY() {
  if (y < -90) y = -90;
  if (y > 90) y = 90;
}

bool TPuntoCoord::A_Grados(TPuntoGrados& g, int) const {
  g.x = x;
  g.y = y;
  g.altura = altura;
  return true;
}

bool TPuntoCoord::A_UTM(TPuntoUTM& u, int datum) const {
  TPuntoGrados g(x, y, altura);
  DString error;
  Grados_a_UTM(g, u, datum, datum, error, nullptr);
  return true;
}

void TPuntoCoord::Convierte_Datum(int from, int to) {
  // A point read in the configured datum (every point of a GPX file where
  // the datum is WGS 84) goes without building the conversion's objects.
  if (std::fabs(y) > 89.9 || Mismo_Datum(from, to)) return;
  TPuntoGrados g(x, y, altura);
  DString error;
  if (!Transforma_Grados_Datum(g, from, to, error)) return;
  x = g.x;
  y = g.y;
  altura = static_cast<float>(g.altura);
}

bool TPuntoCoord::Diferencia_UTM(const TPuntoCoord& other, vector2D& d) const {
  if (!Verifica_NoAberrante() || !other.Verifica_NoAberrante()) return false;
  try {
    TPuntoUTM a, b;
    A_UTM(a, -1);
    other.A_UTM(b, -1);
    return TPuntoUTM::Diferencia(a, b, d);
  } catch (const TErrorQOR&) {
    throw;
  } catch (...) {
    d = vector2D(0, 0);
    return false;
  }
}

void TPuntoCoord::Punto_a_Rumbo_Distancia(TPuntoCoord& out, double rumbo, double distancia) const {
  TPuntoUTM u;
  A_UTM(u, -1);
  // Turns a clockwise bearing from north into the counterclockwise angle from the x axis that cos
  // and sin expect: a bearing of pi/2 (east) gives theta 0, so the whole distance goes into x.
  const double theta = M_PI / 2 - rumbo;
  u.x += distancia * std::cos(theta);
  u.y += distancia * std::sin(theta);
  TPuntoGrados g(out.x, out.y);
  DString error;
  TM_a_Grados(u, g, -1, -1, error);
  out.x = g.x;
  out.y = g.y;
  out.altura = altura;
}

bool TPuntoCoord::Efectua_Offset(const vector3D& d) {
  TPuntoUTM u;
  A_UTM(u, -1);
  u.x += d.x;
  u.y += d.y;
  // Must be set before the assignment below, which takes the altitude from u along with the
  // position.
  u.altura = altura + static_cast<float>(d.z);
  *this = u;
  return true;
}

bool TPuntoCoord::Lee(TFicheroQOR& f, EProyeccion kind) {
  // Fields start as NaN (and the zone as none), so that a token cut short
  // shows as a field left unread.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  if (kind == PROY_UTM) {
    TPuntoUTM u;
    u.x = u.y = nan;
    u.altura = std::numeric_limits<float>::quiet_NaN();
    u.Lee(f);
    if (!std::isfinite(u.x) || !std::isfinite(u.y) || !std::isfinite(u.altura) || u.zona.numero < 1 ||
        u.zona.numero > 60 || u.zona.letra == 0)
      return false;
    TPuntoGrados g(nan, nan);
    DString error;
    // g starts as NaN, so a conversion that reports success without filling both coordinates is
    // still rejected.
    if (!TM_a_Grados(u, g, -1, -1, error) || !std::isfinite(g.x) || !std::isfinite(g.y)) return false;
    x = g.x;
    y = g.y;
    altura = u.altura;
    return true;
  }
  TPuntoGrados g(nan, nan, nan);
  g.Lee(f);
  // The altitude test is written as a negated <= so that NaN, for which each comparison is false,
  // is rejected together with infinities and with doubles such as 1e39 that do not fit the float
  // member.
  if (!std::isfinite(g.x) || !std::isfinite(g.y) || std::fabs(g.x) > 182 || std::fabs(g.y) > 90 ||
      !(std::fabs(g.altura) <= std::numeric_limits<float>::max()))
    return false;
  *this = g;
  return true;
}

void TPuntoCoord::Graba(TFicheroQOR& f, EProyeccion kind) const {
  if (kind == PROY_UTM) {
    TPuntoUTM u;
    A_UTM(u, -1);
    u.Graba(f);
    return;
  }
  TPuntoGrados g;
  A_Grados(g, -1);
  g.Graba(f);
}
