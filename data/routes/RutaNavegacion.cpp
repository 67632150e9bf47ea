// The navigation step along a route: called by the moving map with every
// new position, it keeps the caller's progress (leg index plus the fraction
// of the leg done) and distance travelled, decides when a route point is
// reached and, on a route computed on a road network, finds the leg whose
// road path lies nearest.
//
// Settings (section "Rutas"): "Algoritmo_Rutas" chooses how a point is
// reached (0 within its radius; 1 crossing its crossing line, or within
// 20 m, once inside the radius; 2 as 1 and besides jumping to the leg of a
// nearby point); "Radio_Default_Balizas_Ruta" [m] is the radius of points
// without their own.
#include <cmath>

#include "base/segmento2D.hpp"
#include "data/routes/Ruta.hpp"
#include "services/Config.hpp"
#include "geodesy/PuntoUTM.hpp"
#include "data/routes/PolilineaCoords.hpp"

namespace {

constexpr double kRadioDefecto = 400.0;       // [m] when the setting is unusable
constexpr double kRadioMinimo = 0.01;         // [m] radii below are "none"
constexpr double kDistanciaLlegada = 20.0;    // [m] a point this near is reached
constexpr double kRadioBusqueda = 1000.0;     // [m] search radius on leg polylines
constexpr double kCoincidencia = 2.0;         // [m] a road match this near ends the search
constexpr double kFraccionResincroniza = 0.1; // of the default radius, for rule 2
constexpr double kPasoAlcanzado = 0.001;      // progress past a reached point
constexpr double kPasoTramo = 0.0001;         // progress added to a leg fraction
constexpr double kColineal = 0.0001;          // [rad] turns below keep the perpendicular
// Flags of the polyline search: segments, with position and distance along;
// the routed search tests the points too.
constexpr int kBusquedaTramo = TPolilineaCoords::LOC_SEGMENTOS | TPolilineaCoords::LOC_POSICION |
                               TPolilineaCoords::LOC_DISTANCIA;
constexpr int kBusquedaRuteada = kBusquedaTramo | TPolilineaCoords::LOC_PUNTOS;

vector2D Perpendicular(const vector2D& v) { return vector2D(v.y, -v.x); }

TPuntoUTM A_UTM(const TPuntoCoord& p) {
  TPuntoUTM u;
  p.A_UTM(u, -1);
  return u;
}

// Takes u into zone z: its number (Cambia_Zona) and its hemisphere, which
// Cambia_Zona leaves alone (10 000 000 m of false northing in the south).
void En_Zona(TPuntoUTM& u, const TZona& z) {
  u.Cambia_Zona(z);
  if (u.zona.Es_Sur() != z.Es_Sur()) u.y += z.Es_Sur() ? 1e7 : -1e7;
  u.zona = z;
}

double Radio_Defecto() {
  const double r = config_global.Radio_Default_Balizas_Ruta;
  return r >= kRadioMinimo ? r : kRadioDefecto;
}

}  // namespace

bool TRuta::Bisectriz_Punto(int i, segmento2D& linea) const {
  const int n = puntos->Numero();
  if (n < 2 || i < 0 || i >= n) return false;
  const TPuntoUTM p = A_UTM((*puntos)[i].pos);
  // The neighbours are taken into the point's zone and hemisphere:
  // differences across a zone border or the equator would mix two grids.
  auto vecino = [&](int k) {
    TPuntoUTM u = A_UTM((*puntos)[k].pos);
    En_Zona(u, p.zona);
    return u;
  };
  vector2D dir(0, 0);
  if (i == 0) {
    dir = Perpendicular(p - vecino(1));
  } else if (i == n - 1) {
    dir = Perpendicular(p - vecino(i - 1));
  } else {
    vector2D a = p - vecino(i - 1);
    vector2D b = p - vecino(i + 1);
    a.Normalizate();
    b.Normalizate();
    const double cruz = a.x * b.y - a.y * b.x;
    // Either way round, a straight-on point keeps the perpendicular of its
    // incoming leg; any other gets the bisector of its angle.
    dir = std::fabs(std::asin(std::fmax(-1.0, std::fmin(1.0, cruz)))) < kColineal ? Perpendicular(a) : a + b;
  }
  linea = segmento2D(p, dir);
  return true;
}

bool TRuta::Calcula_Navegacion_Ruta(double& progreso, double& distancia, const TPuntoCoord& pos, bool& en_polilinea,
                                    TPuntoCoord& cercano, TProyeccion* proyeccion) {
  const int n = puntos->Numero();
  if (n == 0) return false;
  en_polilinea = false;
  if (Polilinea_Tramo(0)) {
    // A route computed on a road network: look at the current leg and the
    // two after it, one more for each leg whose road is out of reach.
    const int k0 = progreso < 0 ? 0 : static_cast<int>(std::floor(progreso));
    double mejor = -1;
    int fin = k0 + 3;
    for (int i = k0; i < n && i < fin; ++i) {
      TPolilineaCoords* t = Polilinea_Tramo(i);
      if (!t) continue;
      int primero = -1, punto = -1, segmento = -1;
      TPuntoCoord en_linea;
      double a_lo_largo = 0;
      if (!t->Localiza_Punto(pos, primero, punto, segmento, kRadioBusqueda, &en_linea, &a_lo_largo, proyeccion,
                             kBusquedaRuteada)) {
        ++fin;
        continue;
      }
      const double e = pos.Distancia(en_linea, DIST_ESFERA);
      if (en_polilinea && e >= mejor) continue;
      en_polilinea = true;
      progreso = i + 0.5;
      distancia = Distancia_Entre(0, i) + a_lo_largo;
      cercano = en_linea;
      mejor = e;
      if (e < kCoincidencia) break;
    }
    // Nothing found leaves the progress as it was: no leg change, even for
    // a route not started yet (-1).
    return en_polilinea && static_cast<int>(std::floor(progreso)) != k0;
  }

  // A route of straight legs.
  bool cambiado = false;
  const int regla = config_global.Algoritmo_Rutas;
  double radio = Radio_Defecto();
  const int proximo = static_cast<int>(std::floor(progreso + 1));
  if (proximo >= 0 && proximo < n && (*puntos)[proximo].radio >= kRadioMinimo) radio = (*puntos)[proximo].radio;

  if (progreso < 0) {
    if (pos.Distancia((*puntos)[0].pos, DIST_ESFERA) < radio) {
      progreso = kPasoAlcanzado;
      distancia = kPasoAlcanzado;
      cambiado = true;
    } else {
      progreso = -1.0;
      distancia = -1.0;
    }
  }

  if (regla == 2) {
    const int a = static_cast<int>(std::floor(progreso + 1));
    const int j = puntos->Localiza_Proxima(pos);
    if (j >= 1 && pos.Distancia((*puntos)[j].pos, DIST_ESFERA) <
                      kFraccionResincroniza * static_cast<double>(config_global.Radio_Default_Balizas_Ruta) &&
        j != static_cast<int>(std::floor(progreso)) && j != a)
      progreso = j - 1;
  }

  if (progreso < 0) return cambiado;
  const int i = static_cast<int>(std::floor(progreso));
  if (i >= n - 1) return cambiado;
  const int siguiente = i + 1;
  const double d = pos.Distancia((*puntos)[siguiente].pos, DIST_ESFERA);
  int desde = i;
  if (d < radio) {
    if (regla == 0) {
      progreso = siguiente + kPasoAlcanzado;
      return true;
    }
    if (regla == 1 || regla == 2) {
      segmento2D linea;
      Bisectriz_Punto(siguiente, linea);
      const TPuntoUTM un = A_UTM((*puntos)[siguiente].pos);
      TPuntoUTM ui = A_UTM((*puntos)[i].pos);
      TPuntoUTM ux = A_UTM(pos);
      En_Zona(ui, un.zona);
      En_Zona(ux, un.zona);
      if (linea.Esta_Derecha(ui) != linea.Esta_Derecha(ux) || d < kDistanciaLlegada) {
        progreso = siguiente + kPasoAlcanzado;
        distancia = Distancia_Entre(0, siguiente);
        cambiado = true;
        desde = siguiente;
      }
    }
  }

  TPolilineaCoords* t = Polilinea_Tramo(desde);
  int primero = -1, punto = -1, segmento = -1;
  double a_lo_largo = 0;
  if (t && t->Localiza_Punto(pos, primero, punto, segmento, kRadioBusqueda, &cercano, &a_lo_largo, proyeccion,
                             kBusquedaTramo)) {
    progreso = desde + 0.5;
    distancia = Distancia_Entre(0, desde) + a_lo_largo;
    en_polilinea = true;
  } else {
    const double longitud = Distancia_Entre(desde, siguiente);
    double recorrido = longitud - d;
    if (recorrido < 0) recorrido = 0;
    const double f = longitud > 0.001 ? recorrido / longitud : 0;
    progreso = desde + f + kPasoTramo;
    distancia = Distancia_Entre(0, desde) + recorrido;
  }
  return cambiado;
}
