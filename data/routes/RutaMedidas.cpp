// Route measures: distances along the route, path points, bearings,
// heights, area and the FAI distance; the heading helpers.
#include <cmath>
#include <numbers>
#include <vector>

#include "data/elements/Campos.hpp"
#include "base/ValCampo.hpp"
#include "data/routes/Ruta.hpp"
#include "data/routes/RutaOnRoad.hpp"
#include "geodesy/PuntoUTM.hpp"
#include "data/routes/PolilineaCoords.hpp"

namespace {

constexpr double kPi = std::numbers::pi;
// The UTM scale factor squared: areas in grid units to ground units.
constexpr double kFactorAreaUTM = 0.99920016;
// Altitudes at or below this are unknown for the altitude range [m].
constexpr double kAlturaMinimaValida = -999.0;

}  // namespace

// The same reflection about pi / 2 works in both directions, so applying it twice gives back the
// start value. The result is not brought into a range: pi gives -pi / 2, which Normaliza_AnguloRad
// turns into 3 pi / 2.
double AnguloMat_a_Rumbo(double a) { return kPi / 2 - a; }
double Rumbo_a_AnguloMat(double a) { return kPi / 2 - a; }

double Diferencia_Rumbos(double a, double b) {
  double d = a - b;
  // An infinity would never leave the loops below, so non-finite values go back as they came.
  // Otherwise the result is the signed turn from b to a within [-pi, pi]: 350 degrees against 10
  // gives 340, and one turn less makes it -20.
  if (!std::isfinite(d)) return d;
  while (d > kPi) d -= 2 * kPi;
  while (d < -kPi) d += 2 * kPi;
  return d;
}

double Normaliza_AnguloRad(double a) {
  if (!std::isfinite(a)) return a;
  while (a > 2 * kPi) a -= 2 * kPi;
  while (a < 0) a += 2 * kPi;
  return a;
}

// A leg counts its starting route point plus the points of its polyline. The running indices below
// rest on this: offset 0 is the route point, offset k is polyline point k - 1.
int TRuta::Cuenta_Tramo(int i) const {
  const TPolilineaCoords* t = Polilinea_Tramo(i);
  return t ? t->Numero_Puntos() + 1 : 1;
}

double TRuta::Distancia_Entre(int i, int j) {
  const int n = puntos->Numero();
  if (i < 0) i = 0;
  if (j >= n) j = n - 1;
  if (i >= j) return 0;
  double suma = 0;
  for (int k = i; k < j; ++k) {
    double tramo;
    if (puntos_onroad && puntos_onroad->Ocupado(k))
      tramo = (*puntos_onroad)[k].longitud;
    else
      tramo = (*puntos)[k].pos.Distancia((*puntos)[k + 1].pos, DIST_ESFERA);
    // The longer length wins: 1200 m from the guidance table against a polyline of 1250 m counts
    // as 1250.
    if (const TPolilineaCoords* t = Polilinea_Tramo(k))
      if (t->longitud > tramo) tramo = t->longitud;
    suma += tramo;
  }
  return suma;
}

// Bearing of the leg that arrives at point i, so the first point has none and gets 0, the same
// value as due north.
double TRuta::Rumbo_Tramo(int i) const {
  if (i < 1 || i >= puntos->Numero()) return 0;
  return (*puntos)[i - 1].pos.Calcula_Rumbo((*puntos)[i].pos);
}

double TRuta::Altura_Maxima() const {
  const int n = puntos->Numero();
  if (n == 0) return 0;
  double h = (*puntos)[0].pos.altura;
  for (int i = 1; i < n; ++i) h = std::fmax(h, (*puntos)[i].pos.altura);
  return h;
}

double TRuta::Altura_Minima() const {
  const int n = puntos->Numero();
  if (n == 0) return 0;
  double h = (*puntos)[0].pos.altura;
  for (int i = 1; i < n; ++i) h = std::fmin(h, (*puntos)[i].pos.altura);
  return h;
}

double TRuta::Desnivel_Acumulado() const {
  double suma = 0;
  for (int i = 1; i < puntos->Numero(); ++i) {
    const double dz = static_cast<double>((*puntos)[i].pos.altura) - (*puntos)[i - 1].pos.altura;
    // Descents are not taken off: heights 100, 150, 120 and 200 m give 50 + 80 = 130.
    if (dz > 0) suma += dz;
  }
  return suma;
}

double TRuta::Area() const {
  const int n = puntos->Numero();
  if (n == 0) return 0;
  std::vector<TPuntoUTM> utm(n);
  for (int i = 0; i < n; ++i) (*puntos)[i].pos.A_UTM(utm[i], -1);
  double suma = 0;
  for (int i = 0; i < n; ++i) {
    const TPuntoUTM& a = utm[i];
    // The point before the first is the last, which closes the ring. Each side adds the signed
    // trapezoid between it and the x axis, and the sign of the sum depends on the direction of
    // travel, hence the fabs at the end. A 100 m square sums to 10000 and returns 9992.0016.
    const TPuntoUTM& p = utm[i == 0 ? n - 1 : i - 1];
    suma += (a.x - p.x) * (p.y + a.y) * 0.5;
  }
  return std::fabs(suma * kFactorAreaUTM);
}

double TRuta::Distancia_FAI() {
  const int n = puntos->Numero();
  if (n == 0) return 0;
  double d = Longitud();
  // Inner points lose their radius on both the arriving and the leaving leg, the two ends only
  // once. With three radii of 400 m, 20000 m becomes 20000 - 400 - 800 - 400 = 18400.
  for (int i = 0; i < n; ++i) d -= (*puntos)[i].radio * (i == 0 || i == n - 1 ? 1.0 : 2.0);
  return d;
}

int TRuta::Numero_Puntos() {
  int total = 0;
  for (int i = 0; i < puntos->Numero(); ++i) total += Cuenta_Tramo(i);
  return total;
}

bool TRuta::Existe_Punto(int) { return true; }

double TRuta::Longitud() { return Distancia_Entre(0, puntos->Numero() - 1); }

const char* TRuta::Nombre_Punto(int i) {
  if (i < 0 || i >= puntos->Numero() || !puntos->Existe(i)) return "";
  return (*puntos)[i].nom.c_str();
}

// punto is also an input: the walk starts at that point and indice counts from there, so pass 0 or
// less for an index over the whole route. Index 0 gives the route's first point whatever punto
// holds. With legs counting 4 and 3, index 5 from the start leaves 1 after the first leg: punto 1,
// offset 1. On false both outputs keep their values.
bool TRuta::Punto_De_Indice(int indice, int& punto, int& offset) {
  if (indice == 0) {
    punto = 0;
    offset = 0;
    return true;
  }
  int i = punto < 0 ? 0 : punto;
  int r = indice;
  if (r < 0) return false;
  for (; i < puntos->Numero(); ++i) {
    const int c = Cuenta_Tramo(i);
    if (r < c) {
      punto = i;
      offset = r;
      return true;
    }
    r -= c;
  }
  return false;
}

double TRuta::Distancia_En_Indice(int indice) {
  if (indice <= 0) return 0;
  const int n = puntos->Numero();
  double d = 0;
  int r = indice;
  for (int i = 0; i < n; ++i) {
    TPolilineaCoords* t = Polilinea_Tramo(i);
    const int c = t ? t->Numero_Puntos() + 1 : 1;
    // r is what remains of the index inside leg i. At r = 0 the answer is the route point itself;
    // from 1 on, polyline point r - 1 adds its distance from the polyline's first point.
    if (r < c) {
      if (r >= 1 && t) {
        t->Calcula_Distancias(nullptr);
        d += t->Distancia_Entre_Puntos(0, r - 1);
      }
      return d;
    }
    r -= c;
    if (t)
      d += t->longitud;
    else if (i + 1 < n)
      d += (*puntos)[i].pos.Distancia((*puntos)[i + 1].pos, DIST_ESFERA);
  }
  return d;
}

double TRuta::Distancia_En_Punto(int punto, int offset) {
  double d = Distancia_Entre(0, punto);
  if (offset >= 1)
    if (TPolilineaCoords* t = Polilinea_Tramo(punto)) {
      t->Calcula_Distancias(nullptr);
      d += t->Distancia_Entre_Puntos(0, offset - 1);
    }
  return d;
}

int TRuta::Indice_A_Distancia(double distancia) {
  if (distancia <= 0) return 0;
  const int n = puntos->Numero();
  // From the full length on, the answer is the last index; an empty route therefore gives -1 for a
  // positive distance.
  if (distancia >= Longitud()) return Numero_Puntos() - 1;
  int base = 0;
  for (int i = 0; i + 1 < n; ++i) {
    const double hasta = Distancia_Entre(0, i + 1);
    if (distancia < hasta) {
      TPolilineaCoords* t = Polilinea_Tramo(i);
      // Without polyline points the leg has no index between its ends, so its starting point
      // answers for the whole leg.
      if (!t || t->Numero_Puntos() == 0) return base;
      const double y = distancia - Distancia_Entre(0, i);
      t->Calcula_Distancias(nullptr);
      const int m = t->Numero_Puntos();
      // Finds the first polyline point beyond y. With base 4 and points at 0, 100 and 250 m, y =
      // 120 stops at p = 2 and returns 7; if none lies beyond, the leg's last point is returned.
      for (int p = 0; p < m; ++p)
        if (t->Distancia_Entre_Puntos(0, p) > y) return base + 1 + p;
      return base + m;
    }
    base += Cuenta_Tramo(i);
  }
  return Numero_Puntos() - 1;
}

bool TRuta::Rango_Campo(TEnumCampo campo, double& minimo, double& maximo, bool, int, int) {
  const int n = puntos->Numero();
  if (campo != 6 || n == 0) return false;
  // minimo is written even when no altitude turns out to be known, so both outputs count only when
  // the result is true.
  minimo = (*puntos)[0].pos.altura;
  bool alguno = false;
  auto Amplia = [&](double h) {
    if (h <= kAlturaMinimaValida) return;
    if (!alguno) {
      minimo = maximo = h;
      alguno = true;
    } else {
      minimo = std::fmin(minimo, h);
      maximo = std::fmax(maximo, h);
    }
  };
  // Every path point: the leg polylines' points answer their altitudes as
  // path points too, so a profile fitted to this range holds them all.
  for (int i = 0; i < n; ++i) {
    Amplia((*puntos)[i].pos.altura);
    if (TPolilineaCoords* t = Polilinea_Tramo(i))
      for (int k = 0; k < t->Numero_Puntos(); ++k) Amplia(t->puntos[k].altura);
  }
  return alguno;
}

bool TRuta::Valor_Campo_Punto(TEnumCampo campo, int punto, int offset, TValCampo& v, bool metrico,
                              bool con_unidad) {
  if (offset <= 0) return Retorna_Val_Campo_Baliza(punto, campo, v, metrico, con_unidad);
  if (campo != 6) return false;
  TPolilineaCoords* t = Polilinea_Tramo(punto);
  // Offsets run from 1 to the number of polyline points, and these points answer only field 6,
  // their altitude.
  if (!t || offset - 1 >= t->Numero_Puntos()) return false;
  v.texto.Vacia();
  v.SetDouble(t->puntos[offset - 1].altura);
  Texto_Valor_Campo(campo, v, metrico, con_unidad);
  return true;
}

bool TRuta::Sin_Datos_OnRoad() { return puntos_onroad == nullptr; }
