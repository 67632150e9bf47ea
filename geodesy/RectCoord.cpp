/*
 * Keeps a bounding rectangle as two corners, p1 to the south-west and p2 to the north-east, and
 * grows, compares, measures, clamps and exports it. Corners may hold degrees or UTM metres, and
 * UTM corners may lie in different zones or hemispheres. Extents in y are therefore handled as
 * signed distances from the equator, while an easting is kept together with its zone. Corners
 * given in no known order need Normaliza before the tests and the growing methods make sense. The
 * float rectangle at the end works on bare x and y without conversions.
 */
#include "geodesy/RectCoord.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <utility>

#include "base/DString.hpp"
#include "geodesy/ConversionUTM.hpp"
#include "geodesy/ProyeccionVirtual.hpp"
#include "geodesy/PuntoGrados.hpp"

namespace {

// Degrees of arc per metre: 1000 m is about 0.0091 degrees.
const double kGradosPorMetro = 0.00000015873015873015874 * 57.29577951308232;  // 6 300 km sphere
const double kRad = 0.017453292519943295;

// Corner y values and altitudes, kept across a change of the x values.
struct EstadoY {
  double y1, y2;
  TZona z1, z2;
  float a1, a2;
};

EstadoY Guarda_Y(const TPuntoCoordE& p1, const TPuntoCoordE& p2) {
  return {p1.Norte_Signado(), p2.Norte_Signado(), p1.zona, p2.zona, p1.ref->altura, p2.ref->altura};
}

// Puts back the y values (from the equator, so a corner that changed zone
// keeps its hemisphere) and altitudes.
void Repone_Y(TPuntoCoordE& p1, TPuntoCoordE& p2, const EstadoY& e) {
  // The letter goes back before the northing is stored, while the zone number stays the one that
  // came with the new x.
  if (p1.tipo == PROY_UTM) p1.zona.letra = e.z1.letra;
  if (p2.tipo == PROY_UTM) p2.zona.letra = e.z2.letra;
  p1.Set_Norte_Signado(e.y1);
  p2.Set_Norte_Signado(e.y2);
  p1.ref->altura = e.a1;
  p2.ref->altura = e.a2;
}

// c's y moved to v's when v lies further south (minimo) or north.
void Extiende_Y(TPuntoCoordE& c, const TPuntoCoordE& v, bool minimo) {
  TPuntoCoordE w(v);
  if (w.tipo != c.tipo) w.Convierte_Tipo(c.tipo, true, -1);
  // After a failed conversion w is still in its old kind, and its y could be in another unit, so c
  // is left alone.
  if (w.tipo != c.tipo) return;
  double sv = w.Norte_Signado(), sc = c.Norte_Signado();
  if (minimo ? sv < sc : sv > sc) c.Set_Norte_Signado(sv);
}

TPuntoCoordE UTM_De(const TPuntoCoordE& p) {
  TPuntoUTM u;
  p.A_UTM(u, -1);
  TPuntoCoordE e;
  e = u;
  // Assigning a UTM point does not bring aux along.
  e.ref->aux = p.ref->aux;
  return e;
}

bool Geo(const TPuntoCoordE& p, TPuntoGrados& g) { return p.A_Grados(g, -1); }

}  // namespace

// The corners are taken as given, not sorted.
TRectCoord::TRectCoord(const TPuntoCoord& a, const TPuntoCoord& b) : p1(a), p2(b), rellenado(true) {
  p1.Asegura_LimitesY();
  p2.Asegura_LimitesY();
}

bool TRectCoord::Incre_Punto(const TPuntoCoord& p, double margen, bool check) {
  if (check && !p.Verifica_NoAberrante()) return false;
  if (!rellenado) {
    // The first point becomes both corners, in degrees, and the code goes on so that the margin is
    // still applied to it.
    p1 = p;
    p2 = p;
    rellenado = true;
  }
  TPuntoCoordE t(p);
  t.Convierte_Tipo(p1.tipo, true, -1);
  float alt1 = p1.ref->altura, alt2 = p2.ref->altura;
  // A margin under 0.1 m counts as none and the rectangle keeps its kind. A larger one turns both
  // corners into UTM, and they stay UTM afterwards.
  if (margen < 0.1) {
    EstadoY e = Guarda_Y(p1, p2);
    // The x merge returns a whole point, with the y and altitude of whichever was chosen. That is
    // why y is saved before, put back after, and only then extended on its own.
    p1 = TPuntoCoordE::minimo_CoordX(t, p1);
    p2 = TPuntoCoordE::maximo_CoordX(t, p2);
    Repone_Y(p1, p2, e);
    Extiende_Y(p1, t, true);
    Extiende_Y(p2, t, false);
  } else {
    p1.Convierte_Tipo(PROY_UTM, true, -1);
    p2.Convierte_Tipo(PROY_UTM, true, -1);
    EstadoY e = Guarda_Y(p1, p2);
    TPuntoCoordE u = UTM_De(t);
    TPuntoCoordE oeste(u), este(u), sur(u), norte(u);
    oeste.ref->x -= margen;
    este.ref->x += margen;
    // Going through the signed value lets the margin cross the equator: 5 m north less 100 m is
    // -95, stored as the southern northing 9 999 905.
    sur.Set_Norte_Signado(u.Norte_Signado() - margen);
    norte.Set_Norte_Signado(u.Norte_Signado() + margen);
    p1 = TPuntoCoordE::minimo_CoordX(oeste, p1);
    p2 = TPuntoCoordE::maximo_CoordX(este, p2);
    Repone_Y(p1, p2, e);
    Extiende_Y(p1, sur, true);
    Extiende_Y(p2, norte, false);
  }
  p1.ref->altura = alt1;
  p2.ref->altura = alt2;
  // p1 carries the lowest altitude and p2 the highest, whatever their positions.
  if (t.ref->altura < alt1) p1.ref->altura = p.altura;
  if (t.ref->altura > alt2) p2.ref->altura = p.altura;
  if (check) {
    p1.Asegura_LimitesY();
    p2.Asegura_LimitesY();
  }
  return true;
}

// Each corner by its position (a UTM corner holds metres, not degrees).
bool TRectCoord::Incre_Rect(const TRectCoord& r) {
  if (!r.rellenado) return false;
  const bool a = Incre_Punto(r.p1.A_PuntoCoord(), 0, true);
  const bool b = Incre_Punto(r.p2.A_PuntoCoord(), 0, true);
  // Both calls have already run, so a rejected first corner does not keep the second one out.
  return a && b;
}

bool TRectCoord::Incre_Rectf(const TRectCoordf& r) {
  if (r.Vacio()) return false;
  Incre_Punto(TPuntoCoord(r.x1, r.y1), 0, true);
  Incre_Punto(TPuntoCoord(r.x2, r.y2), 0, true);
  return true;
}

bool TRectCoord::Contiene(const TPuntoCoord& p) const {
  TPuntoCoordE e(p);
  if (p1.tipo == PROY_UTM && p2.tipo == PROY_UTM && p1.zona.numero == p2.zona.numero) {
    TPuntoUTM u;
    e.A_UTM(u, -1);
    // Compara_X puts the zone number first, so a point just across a zone border would fall
    // outside whatever its easting. Moving it into the rectangle's zone makes the eastings
    // comparable; its own letter is kept for the hemisphere.
    u.Cambia_Zona(TZona(p1.zona.numero, u.zona.letra));
    e = u;
  }
  return TPuntoCoordE::Compara_X(e, p1) >= 0 && TPuntoCoordE::Compara_X(e, p2) <= 0 &&
         TPuntoCoordE::Compara_Y(e, p1) >= 0 && TPuntoCoordE::Compara_Y(e, p2) <= 0;
}

bool TRectCoord::Contiene_Rect(const TRectCoord& r) const {
  TPuntoCoordE a(r.p1), b(r.p2);
  a.Convierte_Tipo(p1.tipo, true, -1);
  b.Convierte_Tipo(p1.tipo, true, -1);
  // True as soon as the two rectangles touch or overlap, not just when r lies inside: x ranges 0
  // to 10 and 5 to 20 pass.
  return TPuntoCoordE::Compara_X(b, p1) >= 0 && TPuntoCoordE::Compara_X(p2, a) >= 0 &&
         TPuntoCoordE::Compara_Y(b, p1) >= 0 && TPuntoCoordE::Compara_Y(p2, a) >= 0;
}

bool TRectCoord::UTM_Cercanos() const {
  return p1.tipo == PROY_UTM && p2.tipo == PROY_UTM && std::abs(p1.zona.numero - p2.zona.numero) <= 2;
}

// u1 = the first corner, u2 = the second moved into the first one's zone
// number (keeping its hemisphere).
bool TRectCoord::Esquina2_En_Zona1(TPuntoUTM& u1, TPuntoUTM& u2) const {
  p1.A_UTM(u1, -1);
  p2.A_UTM(u2, -1);
  if (u1.zona.numero == u2.zona.numero) return true;
  DString error;
  return Cambia_Zona_UTM(u2, TZona(u1.zona.numero, u2.zona.letra), error);
}

void TRectCoord::Normaliza() {
  if (!UTM_Cercanos()) {
    if (p1.ref->x > p2.ref->x) std::swap(p1.ref->x, p2.ref->x);
  } else if (TPuntoCoordE::Compara_X(p1, p2) > 0) {
    // Near UTM corners are swapped whole, because an easting needs its zone; y is then sorted
    // separately below. Degree corners (10, 40) and (5, 38) end as (5, 38) and (10, 40).
    std::swap(p1, p2);
  }
  double s1 = p1.Norte_Signado(), s2 = p2.Norte_Signado();
  if (s1 > s2) {
    p1.Set_Norte_Signado(s2);
    p2.Set_Norte_Signado(s1);
  }
  p1.Asegura_LimitesY();
  p2.Asegura_LimitesY();
}

bool TRectCoord::Centro(TPuntoCoord& c) const {
  if (!rellenado) return false;
  if (UTM_Cercanos()) {
    TPuntoUTM u1, u2;
    if (!Esquina2_En_Zona1(u1, u2)) return false;
    TPuntoCoordE a, b;
    a = u1;
    b = u2;
    TPuntoCoordE m(a);
    m.ref->x = (u1.x + u2.x) * 0.5;
    // Averages distances from the equator: southern 9 999 000 (-1000) and northern 3000 give 1000
    // m north, where the raw northings would give 5 001 000.
    m.Set_Norte_Signado((a.Norte_Signado() + b.Norte_Signado()) * 0.5);
    c = m.A_PuntoCoord();
    c.altura = 0;
    c.aux = 0;
    return true;
  }
  TPuntoGrados g1, g2;
  if (!Geo(p1, g1) || !Geo(p2, g2)) return false;
  c.x = (g1.x + g2.x) * 0.5;
  c.y = (g1.y + g2.y) * 0.5;
  c.altura = 0;
  return true;
}

double TRectCoord::Ancho() const {
  if (UTM_Cercanos()) {
    TPuntoUTM u1, u2;
    if (!Esquina2_En_Zona1(u1, u2)) return -1.0;
    return std::fabs(u1.x - u2.x);
  }
  TPuntoGrados g1, g2;
  if (!Geo(p1, g1) || !Geo(p2, g2)) return -1.0;
  // The width is taken at the corner latitude nearest the equator, where a degree of longitude is
  // longest, or at the equator itself when the rectangle crosses it.
  double phi = (g1.y < 0) != (g2.y < 0) ? 0.0 : std::min(std::fabs(g1.y), std::fabs(g2.y));
  return Semieje_Datum(-1) * std::cos(phi * kRad) * std::fabs(g1.x - g2.x) * kRad;
}

double TRectCoord::Alto() const {
  if (p1.tipo == PROY_UTM && p2.tipo == PROY_UTM) return std::fabs(p1.Norte_Signado() - p2.Norte_Signado());
  // Each corner is converted in the zone of its own position, which is enough because only the
  // northings are used.
  TPuntoCoordE a = UTM_De(p1), b = UTM_De(p2);
  return std::fabs(a.Norte_Signado() - b.Norte_Signado());
}

double TRectCoord::Lado_Mayor() const {
  double an = Ancho(), al = Alto();
  return an > al ? an : al;
}

bool TRectCoord::Es_Pequenyo() const { return rellenado && Ancho() < 3.0 && Alto() < 3.0; }

double TRectCoord::Desnivel() const { return std::fabs(p1.ref->altura - p2.ref->altura); }

void TRectCoord::Amplia(double margen) {
  // The kind of p1 alone picks the unit, so both corners must be of one kind.
  double d = p1.tipo == PROY_UTM ? margen : margen * kGradosPorMetro;
  p1.ref->x -= d;
  p2.ref->x += d;
  p1.Set_Norte_Signado(p1.Norte_Signado() - d);
  p2.Set_Norte_Signado(p2.Norte_Signado() + d);
  p1.Asegura_LimitesY();
  p2.Asegura_LimitesY();
}

void TRectCoord::Limita(bool latitud, double min, double max) {
  TPuntoGrados g1, g2;
  // Nothing is changed unless both corners convert.
  if (!Geo(p1, g1) || !Geo(p2, g2)) return;
  for (TPuntoGrados* g : {&g1, &g2}) {
    double& v = latitud ? g->y : g->x;
    if (v < min) v = min;
    if (v > max) v = max;
  }
  // The corners come back in degrees, even if they held UTM before.
  p1 = g1;
  p2 = g2;
}

void TRectCoord::Limita_Latitud(double min, double max) { Limita(true, min, max); }
void TRectCoord::Limita_Longitud(double min, double max) { Limita(false, min, max); }

// Goes round the rectangle from p1: south-west, south-east, north-east, north-west.
void TRectCoord::Obten_Esquinas(TPuntoCoord c[4]) const {
  c[0] = p1.A_PuntoCoord();
  c[2] = p2.A_PuntoCoord();
  c[1] = c[0];
  c[1].x = c[2].x;
  c[3] = c[2];
  c[3].x = c[0].x;
}

bool TRectCoord::Obten_Coords_Esquinas(double v[4]) const {
  TPuntoCoordE a(p1), b(p2);
  // Builds the other diagonal, north-west in a and south-east in b, before converting to degrees.
  // For UTM corners this can give other limits than p1 and p2, as grid lines do not follow
  // meridians. The order in v is west, east, north, south.
  a.Set_Norte_Signado(p2.Norte_Signado());
  b.Set_Norte_Signado(p1.Norte_Signado());
  TPuntoCoord ga = a.A_PuntoCoord(), gb = b.A_PuntoCoord();
  v[0] = ga.x;
  v[1] = gb.x;
  v[2] = ga.y;
  v[3] = gb.y;
  return true;
}

void TRectCoord::Obten_Limites_Grados(double& x1, double& y1, double& x2, double& y2) const {
  TPuntoCoord a = p1.A_PuntoCoord(), b = p2.A_PuntoCoord();
  // Takes the limits from the configured datum to datum 0; Set_Limites_Grados goes the opposite
  // way.
  a.Convierte_Datum(-1, 0);
  b.Convierte_Datum(-1, 0);
  x1 = a.x;
  y1 = a.y;
  x2 = b.x;
  y2 = b.y;
}

void TRectCoord::Obten_Limites(double v[4]) const {
  double x1, y1, x2, y2;
  Obten_Limites_Grados(x1, y1, x2, y2);
  // Order: west, east, north, south.
  v[0] = x1;
  v[1] = x2;
  v[2] = y2;
  v[3] = y1;
}

void TRectCoord::Set_Limites_Grados(double x1, double y1, double x2, double y2) {
  TPuntoCoord a(x1, y1), b(x2, y2);
  a.Convierte_Datum(0, -1);
  b.Convierte_Datum(0, -1);
  // Both corners become degrees and are not sorted.
  p1 = a;
  p2 = b;
  rellenado = true;
}

void TRectCoordf::Incre_Punto(const TPuntoCoord& p) {
  float x = static_cast<float>(p.x), y = static_cast<float>(p.y);
  if (Vacio()) {
    x1 = x2 = x;
    y1 = y2 = y;
    return;
  }
  x1 = std::min(x1, x);
  y1 = std::min(y1, y);
  x2 = std::max(x2, x);
  y2 = std::max(y2, y);
}

bool TRectCoordf::Contiene(const TPuntoCoord& p, double m) const {
  // The comparisons are strict, so with m = 0 a point on the edge is outside; m is in the unit of
  // x and y.
  return x1 - m < p.x && p.x < x2 + m && y1 - m < p.y && p.y < y2 + m;
}

bool TRectCoordf::Centro(TPuntoCoord& c) const {
  if (Vacio()) return false;
  c.x = (x2 + x1) * 0.5f;
  c.y = (y1 + y2) * 0.5f;
  return true;
}

bool TRectCoordf::Intersecta(const TRectCoordf& a, const TRectCoordf& b) {
  // Apart only if one lies wholly to a side of the other; a shared edge counts as meeting.
  return !(b.x2 < a.x1 || a.x2 < b.x1 || b.y2 < a.y1 || a.y2 < b.y1);
}
