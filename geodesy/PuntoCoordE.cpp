/*
 * Implements a coordinate that carries its kind: tipo says whether x and y behind ref are degrees,
 * UTM metres or another grid's values, and zona completes them for UTM. Conversions between kinds
 * pass through geographic degrees, using the UTM routines or the projection class built for the
 * kind. Comparisons and extremes first bring both operands to a common kind. Southern northings
 * carry an offset of 10 000 000 m, so ordering by y uses Norte_Signado, which removes it.
 */
#include "geodesy/PuntoCoordE.hpp"

#include <cmath>

#include "base/DString.hpp"
#include "base/vector2D.hpp"
#include "geodesy/ConversionUTM.hpp"
#include "geodesy/ListaDatums.hpp"
#include "geodesy/Proyeccion.hpp"
#include "geodesy/ProyeccionVirtual.hpp"
#include "geodesy/PuntoGrados.hpp"
#include "geodesy/TextoCoord.hpp"
#include "geodesy/TransformaDatum.hpp"

namespace {

const double kFalsoNorte = 10000000.0;  // [m], southern UTM bands

// A NaN difference fails both tests and gives 0, so it compares as equal.
int Signo(double d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); }

// The projection of a coordinate kind: its class, or the catalogue's
// prototype; empty when the kind has none.
bool Proyeccion_Tipo(EProyeccion k, TProyeccion& p) { return k != PROY_UTM && k != PROY_LATLON && p.SetTipo(k); }

TPuntoCoordE Extremo_X(const TPuntoCoordE& a, const TPuntoCoordE& b, bool minimo) {
  // b is converted on a copy, so the result comes out in a's kind and the arguments stay
  // untouched. If the conversion fails there is nothing to compare and a wins.
  TPuntoCoordE c(b);
  if (b.tipo != a.tipo) {
    c.Convierte_Tipo(a.tipo, true, -1);
    if (c.tipo != a.tipo) return a;
  }
  if (a.tipo == PROY_UTM) {
    TPuntoUTM ua, uc;
    a.A_UTM(ua, -1);
    c.A_UTM(uc, -1);
    TPuntoCoordE r;
    r = minimo ? TPuntoUTM::minimo_X(ua, uc) : TPuntoUTM::maximo_X(ua, uc);
    return r;
  }
  if (minimo) return a.ref->x < c.ref->x ? a : c;
  return a.ref->x > c.ref->x ? a : c;
}

double Extremo_Y(const TPuntoCoordE& a, const TPuntoCoordE& b, bool minimo) {
  TPuntoCoordE c(b);
  if (b.tipo != a.tipo) {
    c.Convierte_Tipo(a.tipo, true, -1);
    if (c.tipo != a.tipo) return a.ref->y;
  }
  // Compares signed northings but returns the stored one: with a southern a at 9 990 000 (signed
  // -10 000) and a northern c at 5 000, the minimum is 9 990 000.
  bool a_menor = a.Norte_Signado() < c.Norte_Signado();
  return (a_menor == minimo) ? a.ref->y : c.ref->y;
}

}  // namespace

// Copies the value ref leads to, not ref itself, so each object goes on using its own storage.
TPuntoCoordE& TPuntoCoordE::operator=(const TPuntoCoordE& o) {
  *ref = *o.ref;
  tipo = o.tipo;
  zona = o.zona;
  return *this;
}

TPuntoCoordE& TPuntoCoordE::operator=(const TPuntoCoord& p) {
  *ref = p;
  // zona keeps its former value, which plays no part while the kind is longitude/latitude.
  tipo = PROY_LATLON;
  return *this;
}

TPuntoCoordE& TPuntoCoordE::operator=(const TPuntoGrados& g) {
  tipo = PROY_LATLON;
  ref->x = g.x;
  ref->y = g.y;
  ref->altura = static_cast<float>(g.altura);
  return *this;
}

TPuntoCoordE& TPuntoCoordE::operator=(const TPuntoUTM& u) {
  tipo = PROY_UTM;
  ref->x = u.x;
  ref->y = u.y;
  zona = u.zona;
  ref->altura = u.altura;
  return *this;
}

// Copies the fields without converting, so it is meaningful only while tipo is PROY_UTM.
TPuntoUTM TPuntoCoordE::Como_UTM() const {
  TPuntoUTM u;
  u.x = ref->x;
  u.y = ref->y;
  u.zona = zona;
  u.altura = ref->altura;
  return u;
}

bool TPuntoCoordE::A_Grados(TPuntoGrados& g, int datum) const {
  if (tipo == PROY_LATLON) {
    g = TPuntoGrados(ref->x, ref->y, ref->altura);
    return true;
  }
  DString error;
  if (tipo == PROY_UTM) return TM_a_Grados(Como_UTM(), g, datum, datum, error);
  TProyeccion p;
  if (!Proyeccion_Tipo(tipo, p)) return false;
  if (!p.GetProyeccion()->Proyeccion_a_Grados(vector3D(ref->x, ref->y, ref->altura), g, datum)) return false;
  // Puts the stored altitude back, so whatever height the projection's inverse wrote into g is
  // dropped.
  g.altura = ref->altura;
  return true;
}

bool TPuntoCoordE::A_UTM(TPuntoUTM& u, int datum) const {
  if (tipo == PROY_UTM) {
    u = Como_UTM();
    return true;
  }
  TPuntoGrados g(ref->x, ref->y, ref->altura);
  A_Grados(g, datum);
  DString error;
  Grados_a_UTM(g, u, datum, datum, error, nullptr);
  return true;
}

TPuntoCoord TPuntoCoordE::A_PuntoCoord() const {
  TPuntoCoord p(*ref);
  A_PuntoCoord(p);
  return p;
}

bool TPuntoCoordE::A_PuntoCoord(TPuntoCoord& p) const {
  p = *ref;
  if (tipo == PROY_LATLON) return true;
  TPuntoGrados g;
  if (A_Grados(g, -1)) {
    p.x = g.x;
    p.y = g.y;
  }
  return true;
}

bool TPuntoCoordE::Convierte_Tipo(EProyeccion k, bool convert, int datum) {
  // Only the label changes here; x and y keep their numbers and are read as the new kind from now
  // on.
  if (!convert) {
    tipo = static_cast<signed char>(k);
    return true;
  }
  if (tipo == k) return true;
  TPuntoGrados g;
  if (!A_Grados(g, -1)) return false;
  if (k == PROY_LATLON) {
    ref->x = g.x;
    ref->y = g.y;
    tipo = PROY_LATLON;
    return true;
  }
  if (k == PROY_UTM) {
    TPuntoUTM u;
    A_UTM(u, datum);
    ref->x = u.x;
    ref->y = u.y;
    zona = u.zona;
    tipo = PROY_UTM;
    return true;
  }
  // The position is already held in g, so x and y can be cleared. A kind without a projection
  // class keeps 0, 0 under its new label and still answers true.
  ref->x = ref->y = 0;
  TProyeccion p;
  if (!Proyeccion_Tipo(k, p)) {
    tipo = static_cast<signed char>(k);
    return true;
  }
  vector3D v(0, 0, 0);
  if (!p.GetProyeccion()->Grados_a_Proyeccion(g, v, datum)) return false;
  ref->x = v.x;
  ref->y = v.y;
  tipo = static_cast<signed char>(k);
  return true;
}

void TPuntoCoordE::Set_Zona(const TZona& z, bool reproject) {
  if (!reproject) {
    zona = z;
    return;
  }
  // Reprojecting goes through UTM, so the point ends as PROY_UTM whatever its kind was before.
  TPuntoUTM u;
  A_UTM(u, -1);
  u.Cambia_Zona(z);
  *this = u;
}

void TPuntoCoordE::Convierte_Datum(int from, int to) {
  // -1 is the configured datum: resolved first, so that asking for the
  // configured datum by its index is no shift at all.
  if (from < 0) from = TListaDatums::Indice_Configurado();
  if (to < 0) to = TListaDatums::Indice_Configurado();
  if (from == to) return;
  // Kept because assigning the shifted degrees below resets tipo to PROY_LATLON; k then tells
  // which kind to return to.
  EProyeccion k = tipo;
  const TZona z = zona;
  TPuntoGrados g;
  if (!A_Grados(g, from) || std::fabs(g.y) > 89.9) return;
  DString error;
  if (!Transforma_Grados_Datum(g, from, to, error)) return;
  if (k == PROY_UTM) {
    // A UTM point stays in its own zone, even next to a zone boundary.
    TPuntoUTM u;
    if (Grados_a_UTM(g, u, to, to, error, &z)) *this = u;
    return;
  }
  *this = g;
  // The point holds degrees at this stage, so reading it back needs no datum and only the forward
  // step uses the target one.
  Convierte_Tipo(k, true, to);
}

void TPuntoCoordE::Asegura_LimitesY() {
  // Other grids have no limit applied and keep their y.
  if (tipo == PROY_LATLON) {
    ref->Asegura_LimitesY();
  } else if (tipo == PROY_UTM) {
    ref->y = Limita_Norte_UTM(zona, ref->y);
  }
}

int TPuntoCoordE::Compara_X(const TPuntoCoordE& a, const TPuntoCoordE& b) {
  if (a.tipo == PROY_LATLON && b.tipo == PROY_LATLON) return Signo(a.ref->x - b.ref->x);
  if (b.tipo != PROY_LATLON) {
    // Two points of the same non-UTM grid share one x axis and compare directly; other pairs that
    // reach this branch are compared as UTM points.
    if (a.tipo == b.tipo && a.tipo != PROY_UTM) return Signo(a.ref->x - b.ref->x);
    TPuntoUTM ua, ub;
    a.A_UTM(ua, -1);
    b.A_UTM(ub, -1);
    return TPuntoUTM::Compara_X(ua, ub);
  }
  // Here b is in degrees and a is not, so only a is converted. If that fails its raw x is
  // compared.
  TPuntoGrados g;
  double x = a.A_Grados(g, -1) ? g.x : a.ref->x;
  return Signo(x - b.ref->x);
}

int TPuntoCoordE::Compara_Y(const TPuntoCoordE& a, const TPuntoCoordE& b) {
  // Equal kinds other than UTM have no hemisphere offset, so the raw values can be subtracted.
  // Remaining pairs go through UTM and their signed northings.
  if (a.tipo == b.tipo && a.tipo != PROY_UTM) return Signo(a.ref->y - b.ref->y);
  TPuntoCoordE ua, ub;
  TPuntoUTM u;
  a.A_UTM(u, -1);
  ua = u;
  b.A_UTM(u, -1);
  ub = u;
  return Signo(ua.Norte_Signado() - ub.Norte_Signado());
}

double TPuntoCoordE::Norte_Signado() const {
  // A southern northing of 9 990 000 becomes -10 000, which makes values run continuously across
  // the equator.
  if (tipo == PROY_UTM && zona.Es_Sur()) return ref->y - kFalsoNorte;
  return ref->y;
}

void TPuntoCoordE::Set_Norte_Signado(double s) {
  if (tipo != PROY_UTM) {
    ref->y = s;
    return;
  }
  // Inverse of Norte_Signado: -10 000 is stored as 9 990 000, and 0 counts as north.
  bool norte = s >= 0;
  ref->y = norte ? s : s + kFalsoNorte;
  // The band letter already names the right hemisphere, so it is kept even if the northing now
  // falls in another band.
  if (zona.Es_Sur() == !norte) return;
  TPuntoUTM u;
  u.zona = zona;
  u.Calcula_Letra_Zona(ref->y, norte);
  zona.letra = u.zona.letra;
  // If the computed letter still lies on the wrong side, the band touching the equator is used, N
  // to the north and M to the south, so that Norte_Signado gives s back.
  if (zona.Es_Sur() == norte) zona.letra = norte ? 'N' : 'M';
}

TPuntoCoordE TPuntoCoordE::minimo_CoordX(const TPuntoCoordE& a, const TPuntoCoordE& b) { return Extremo_X(a, b, true); }
TPuntoCoordE TPuntoCoordE::maximo_CoordX(const TPuntoCoordE& a, const TPuntoCoordE& b) { return Extremo_X(a, b, false); }
double TPuntoCoordE::minimo_CoordY(const TPuntoCoordE& a, const TPuntoCoordE& b) { return Extremo_Y(a, b, true); }
double TPuntoCoordE::maximo_CoordY(const TPuntoCoordE& a, const TPuntoCoordE& b) { return Extremo_Y(a, b, false); }
