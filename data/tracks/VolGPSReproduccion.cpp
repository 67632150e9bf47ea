// The replay step of a track (its state at a replay time, interpolated
// between the two points around it) and the measures of a track at one
// point that the replay, the painter and the data fields share.
#include <algorithm>
#include <cmath>

#include "base/vector2D.hpp"
#include "base/ValCampo.hpp"
#include "data/tracks/PasoReproduccion.hpp"
#include "data/tracks/VolGPSInternal.hpp"

using volgps::Segs;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDosPi = 2 * kPi;

double Interpolado(double v0, double v1, double f) { return v0 + (v1 - v0) * f; }

double En_0_2Pi(double h) { return h < 0 ? h + kDosPi : h; }

// The heading turning from h0 at time s to h1 at time e, at time t, the
// shorter way round.
double Gira(double h0, double s, double h1, double e, double t) {
  const double g = e > s ? (t - s) / (e - s) : 0;
  if (h1 < h0) h1 += kDosPi;
  double d = h1 - h0;
  if (d > kPi) d -= kDosPi;
  return En_0_2Pi(h0 + d * g);
}

// A displacement long enough to give a direction [m].
bool Mide(const vector2D& d) { return std::fabs(d.x) > 0.1 || std::fabs(d.y) > 0.1; }

// The heading at time t [s] on the leg from point i-1 (time a) to point i
// (time b): the leg's direction, turning towards the next leg after the
// leg's middle and from the previous leg before it. 0 for a leg too short.
double Rumbo_Reproduccion(VectorQ<TPuntVol>& puntos, int i, double a, double b, double t) {
  vector2D d1(0, 0);
  puntos[i - 1].coord.Diferencia_UTM(puntos[i].coord, d1);
  if (!Mide(d1)) return 0;
  const double h1 = std::atan2(d1.y, d1.x);
  const double m = (a + b) / 2;
  vector2D d2(0, 0);
  if (t >= m && puntos.Existe(i + 1)) {
    puntos[i].coord.Diferencia_UTM(puntos[i + 1].coord, d2);
    const double m2 = (b + puntos[i + 1].tiempo.Segs1970()) / 2;
    if (Mide(d2)) return Gira(h1, m, std::atan2(d2.y, d2.x), m2, t);
  } else if (t < m && i >= 2 && puntos.Existe(i - 2)) {
    puntos[i - 2].coord.Diferencia_UTM(puntos[i - 1].coord, d2);
    const double m2 = (puntos[i - 2].tiempo.Segs1970() + a) / 2;
    if (Mide(d2)) return Gira(std::atan2(d2.y, d2.x), m2, h1, m, t);
  }
  return En_0_2Pi(h1);
}

}  // namespace

// --- point measures ---

double TVolGPS::Velocidad(int i) {
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  return volgps::Velocidad(puntos, i, volgps::TSegsPuntos{puntos});
}

double TVolGPS::Vario(int i) {
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  return volgps::Vario(puntos, i, volgps::TSegsPuntos{puntos});
}

double TVolGPS::Fineza_Instantanea(int i) {
  const double w = Vario(i);
  if (std::fabs(w) < 0.01) return 0;
  return Velocidad(i) * (-1 / w);
}

double TVolGPS::Potencia_Punto(int i) {
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  return volgps::Potencia_Punto(puntos, i, masa, resistencia, volgps::TSegsPuntos{puntos});
}

TDifTemps TVolGPS::Duracion() { return Tiempo_Final() - Tiempo_Inicio(); }

TTempsLocal TVolGPS::Tiempo_Final_Local() { return TTempsLocal(Tiempo_Final(), Dif_Horaria()); }

double TVolGPS::Velocidad_Media_Track(bool con_paradas) {
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  double d = Duracion().segundos;
  if (!con_paradas) d -= tiempo_parado.segundos;
  return d <= 1 ? 0 : distancia_total / d;
}

int TVolGPS::Anyade_Punto(TPuntVol* p, int indice, bool actualiza) {
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  const int r = puntos.Inserta(p, indice);
  if (!proyeccion.Esta_Vacia()) proyeccion.Coords_a_Proyeccion3D(p->coord, p->proyectado, -1);
  con_extension = 1;
  if (actualiza) {
    Calcula_Extension();
    TeModifique_Anyadiendo();
  }
  return r;
}

// --- replay step ---

bool TVolGPS::Paso_Reproduccion(const TTempsUTC& tiempo, TPasoReproduccion& r) {
  TThreadBlockElem uso(this, false);
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  r.rumbo = r.alabeo = r.valor_campo = 0;
  r.ficheros_tramo = nullptr;
  r.tiempo_tramo = TDifTemps(0);
  const int n = puntos.Numero();
  if (n < 1) return false;
  const int i = Punto_En_Tiempo(tiempo, true);
  r.acabado = 0;
  if (i < 0 || !puntos.Existe(i)) return true;
  if (i == 0) {
    const TPuntVol& p = puntos[0];
    r.dentro = 0;
    r.posicion = p.coord;
    r.altura_gps = p.altura_gps;
    r.altura_baro = p.altura_baro;
    r.vario = Vario(0);
    r.velocidad_aire = r.velocidad = 0;
    return true;
  }
  if (!puntos.Existe(i - 1)) return true;
  r.dentro = 1;
  const TPuntVol& p0 = puntos[i - 1];
  const TPuntVol& p1 = puntos[i];
  const double a = p0.tiempo.Segs1970(), b = p1.tiempo.Segs1970();
  double t = tiempo.Segs1970();
  if (t > b + 1) {
    r.acabado = 1;
    t = b;
  }
  const double f = b > a ? (t - a) / (b - a) : 0;
  auto entre = [&](double v0, double v1) { return Interpolado(v0, v1, f); };
  const uint32_t pide = r.pedido;
  if (pide & REPRO_ALABEO) {
    // Bank angle of a coordinated turn: atan(lateral acceleration / g).
    double radio, lateral0, lateral1, longitudinal;
    vector3D media;
    Aceleraciones(i - 1, radio, lateral0, longitudinal, false, media);
    Aceleraciones(i, radio, lateral1, longitudinal, false, media);
    r.alabeo = entre(std::atan(lateral0 * 0.1020408163265306), std::atan(lateral1 * 0.1020408163265306));
  }
  if (pide & REPRO_POSICION) {
    r.posicion = p1.coord;
    r.posicion.x = entre(p0.coord.x, p1.coord.x);
    r.posicion.y = entre(p0.coord.y, p1.coord.y);
    r.posicion.altura = static_cast<float>(entre(p0.Altitud_Preferida(), p1.Altitud_Preferida()));
  }
  if (pide & REPRO_ALT_GPS) r.altura_gps = entre(p0.altura_gps, p1.altura_gps);
  if (pide & REPRO_ALT_BARO) r.altura_baro = entre(p0.altura_baro, p1.altura_baro);
  if (pide & REPRO_VEL_AIRE) r.velocidad_aire = entre(p0.velocidad_aire, p1.velocidad_aire);
  if (pide & REPRO_VELOCIDAD) r.velocidad = entre(Velocidad(i - 1), Velocidad(i));
  if (pide & REPRO_VARIO) r.vario = entre(Vario(i - 1), Vario(i));
  if (pide & REPRO_CAMPO) {
    TValCampo v0, v1;
    Retorna_Val_Campo_Punto(r.campo, i - 1, v0, true, false);
    Retorna_Val_Campo_Punto(r.campo, i, v1, true, false);
    r.valor_campo = entre(v0.numero, v1.numero);
  }
  if (pide & REPRO_TRAMO) {
    const int inicio = Inicio_Tramo(i - 1);
    r.ficheros_tramo = p0.ficheros;
    if (!r.ficheros_tramo && puntos.Existe(inicio) && puntos[inicio].tramo) {
      r.ficheros_tramo = puntos[inicio].tramo->ficheros;
    }
    if (puntos.Existe(inicio)) r.tiempo_tramo = TDifTemps(t - puntos[inicio].tiempo.Segs1970());
  }
  if (pide & REPRO_RUMBO) r.rumbo = Rumbo_Reproduccion(puntos, i, a, b, t);
  return true;
}
