// The track's derived values (cumulative distances, totals, extremes,
// averages and flags) rebuilt from its points, and the two ways one point
// enters a track outside the file readers: a live fix of the receiver and
// the guarded append of device and recording code.
//
// Locking: everything here runs under the track's points lock. The live
// fix arrives on the fix-reading thread while the user-interface thread
// reads and recalculates the same track.
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/ErrorQOR.hpp"
#include "data/tracks/VolGPSInternal.hpp"
#include "services/Config.hpp"
#include "services/MensajesMotor.hpp"

using volgps::Segs;

namespace {

constexpr double kSinAltitud = -9999.0;  // [m] "none"

// Distance of one step [m]; a failure of the computation counts as 0.
double Distancia_Paso(const TPuntVol& a, const TPuntVol& b) {
  try {
    return volgps::Distancia(a, b);
  } catch (const TErrorQOR&) {
    throw;
  } catch (...) {
    return 0;
  }
}

// Segs of two points' times with each point's seconds from 1970 found once
// (the recalculation takes the times of one point up to nine times: its
// steps and the windows of the speeds and vertical speeds). For two times
// that are not null operator- gives the difference of their Segs1970,
// computed on one day count for both; a null time goes to operator-
// itself. Holds the last 16 points asked, by index: the passes ask points
// at most 8 apart, in order.
class TSegsCache {
public:
  explicit TSegsCache(VectorQ<TPuntVol>& puntos) : puntos_(puntos) {}
  double operator()(int a, int b) {
    const Entrada ea = De(a);
    const Entrada eb = De(b);
    if (ea.nulo || eb.nulo) return Segs(puntos_[a].tiempo, puntos_[b].tiempo);
    return ea.segs - eb.segs;
  }

private:
  struct Entrada {
    int i = -1;
    bool nulo = true;
    double segs = 0;
  };
  const Entrada& De(int i) {
    Entrada& e = entradas_[static_cast<unsigned>(i) & 15u];
    if (e.i != i) {
      const TTempsUTC& t = puntos_[i].tiempo;
      e.i = i;
      e.nulo = t.Es_NULL();
      e.segs = e.nulo ? 0 : t.Segs1970();
    }
    return e;
  }
  VectorQ<TPuntVol>& puntos_;
  Entrada entradas_[16];
};

// Resets the derived values to their start values.
void Reinicia(TVolGPS& t) {
  t.distancia_total = t.distancia_3d = 0;
  t.intervalo_medio = -1.0;
  t.paso_medio = 0;
  t.velocidad_max = 0;
  t.altura_min = 10000.0f;
  t.altura_max = t.altura_max_usuario > 0 ? static_cast<float>(t.altura_max_usuario) : 0.0f;
  t.vario_max = t.vario_min = 0;
  t.pendiente_max = t.pendiente_min = 0;
  t.tiene_alt_gps = t.tiene_alt_baro = 0;
  t.con_extension = 0;
  t.sin_tiempos = 0;
  t.tiempo_unico = 0;
  t.tramos_con_nombre = 0;
  t.tiempo_parado = TDifTemps(0);
  t.energia_total = t.energia_subida = 0;
  t.tiempo_subida = TDifTemps(0);
  t.media_campo_94 = t.media_campo_56 = 0;
}

// A file without piece information becomes one line; a track in which
// (nearly) every point starts a segment has no useful segments. Answers
// whether a point's continue flag or segment data changed.
bool Primera_Pasada(VectorQ<TPuntVol>& puntos) {
  const int n = puntos.Numero();
  int continuan = 0, con_tramo = 0;
  for (int i = 0; i < n; ++i) {
    if (!puntos.Existe(i)) continue;
    if (i > 0 && puntos[i].continua) ++continuan;
    if (puntos[i].tramo) ++con_tramo;
  }
  bool cambia = false;
  for (int i = 0; i < n; ++i) {
    if (!puntos.Existe(i)) continue;
    if (continuan == 0 && !puntos[i].continua) {
      puntos[i].continua = 1;
      cambia = true;
    }
    if (con_tramo * 1.1 > n && puntos[i].tramo) {
      delete puntos[i].tramo;
      puntos[i].tramo = nullptr;
      cambia = true;
    }
  }
  return cambia;
}

// Distances, totals, extremes and flags, point by point. Existence is asked
// through the track's own operation. A step of more than an hour breaks
// the line (`corta` then becomes true).
void Pasada_Principal(TVolGPS& t, TRectCoord& rect, int& pasos, double& suma_intervalos, int& sin_tiempo,
                      bool& corta) {
  VectorQ<TPuntVol>& puntos = t.puntos;
  const int n = puntos.Numero();
  TSegsCache segs(puntos);
  double total = 0, total_3d = 0;
  // The altitude the 3-D steps climb from: the last one known on the line
  // (points without altitude climb nothing).
  double alt_ref = kSinAltitud;
  for (int i = 0; i < n; ++i) {
    if (!t.Existe_Punto(i)) continue;
    TPuntVol& p = puntos[i];
    const bool hay_anterior = i > 0 && puntos.Existe(i - 1);
    const double dt = hay_anterior && p.continua ? segs(i, i - 1) : 0;
    if (hay_anterior && p.continua && dt > 3600) {
      p.continua = 0;
      corta = true;
    }
    double paso = 0;
    const double alt = p.Altitud_Preferida();
    if (!hay_anterior || !p.continua) alt_ref = kSinAltitud;
    if (hay_anterior && p.continua) {
      const TPuntVol& q = puntos[i - 1];
      const double d = Distancia_Paso(q, p);
      if (d < 100000) paso = d;
      total += paso;
      const bool con_dz = volgps::Altitud_Conocida(alt) && volgps::Altitud_Conocida(alt_ref);
      const double dz = con_dz ? alt - alt_ref : 0.0;
      total_3d += std::sqrt(dz * dz + d * d);
      suma_intervalos += dt;
      ++pasos;
      const double w = volgps::Vario(puntos, i, segs);
      t.vario_max = std::max(t.vario_max, w);
      t.vario_min = std::min(t.vario_min, w);
    }
    if (!t.conserva_distancias) {
      p.distancia = static_cast<float>(total);
    } else if (p.distancia < 0) {
      p.distancia = hay_anterior ? static_cast<float>(puntos[i - 1].distancia + paso) : 0.0f;
    }
    if (p.altura_gps > 0) t.tiene_alt_gps = 1;
    if (p.altura_baro > 0) t.tiene_alt_baro = 1;
    if (volgps::Altitud_Conocida(alt)) alt_ref = alt;
    rect.Incre_Punto(p.coord, 0.0, true);
    const float a = p.Altitud_Preferida();
    if (a >= 0) {
      t.altura_max = std::max(t.altura_max, a);
      t.altura_min = std::min(t.altura_min, a);
    }
    if (p.tiempo < volgps::Fecha_Minima_Tiempos()) ++sin_tiempo;
    if (!t.tramos_con_nombre && p.tramo && !p.tramo->nombre.IsEmpty()) t.tramos_con_nombre = 1;
    t.distancia_total = total;  // what is computed so far stays if a later point fails
    t.distancia_3d = total_3d;
  }
}

// Speeds, stops, energy and slopes, which need the cumulative distances.
void Segunda_Pasada(TVolGPS& t) {
  VectorQ<TPuntVol>& puntos = t.puntos;
  const int n = puntos.Numero();
  const double parado = config_global.Stopped_Points_Speed;
  // Slopes in one pass where the distances allow it: walking from each
  // point would cover the whole of a track that stands still.
  volgps::TPendientes pendientes(puntos);
  const bool en_una_pasada = pendientes.Valido();
  TSegsCache segs(puntos);
  for (int i = 1; i < n; ++i) {
    // Every point's slope in turn, as the walks' ends move on.
    const double pendiente = en_una_pasada ? pendientes.Siguiente(i) : 0;
    if (!puntos.Existe(i) || !puntos.Existe(i - 1) || !puntos[i].continua) continue;
    const double dt = segs(i, i - 1);
    const double v = volgps::Velocidad(puntos, i, segs);
    t.velocidad_max = std::max(t.velocidad_max, v);
    if (v < parado) t.tiempo_parado += TDifTemps(dt);
    const double e = std::max(0.0, volgps::Potencia_Punto(puntos, i, t.masa, t.resistencia, segs) * dt);
    t.energia_total += e;
    if (volgps::Vario(puntos, i, segs) > 0.01) {
      t.tiempo_subida += TDifTemps(dt);
      t.energia_subida += e;
    }
    const double s = en_una_pasada ? pendiente : t.Pendiente(i);
    t.pendiente_max = std::max(t.pendiente_max, s);
    t.pendiente_min = std::min(t.pendiente_min, s);
  }
}

bool Layout_Tiene(const TLayoutIGC& layout, int campo) {
  for (int i = 0; i < layout.Numero(); ++i) {
    if (layout[i].campo == campo) return true;
  }
  return false;
}

void Recalcula_Puntos(TVolGPS& t) {
  Reinicia(t);
  const bool con_94 = Layout_Tiene(t.layout, 94), con_56 = Layout_Tiene(t.layout, 56);
  bool cambia = Primera_Pasada(t.puntos);
  TRectCoord rect;
  int pasos = 0, sin_tiempo = 0;
  double suma_intervalos = 0;
  Pasada_Principal(t, rect, pasos, suma_intervalos, sin_tiempo, cambia);
  // The painter's summary keeps the continue flags and segment marks.
  if (cambia) t.bloques.Invalida();
  Segunda_Pasada(t);
  t.con_extension = rect.rellenado && rect.Lado_Mayor() > 1.0;
  t.intervalo_medio = pasos ? suma_intervalos / pasos : -1.0;
  t.paso_medio = pasos ? t.distancia_total / pasos : 0;
  const int n = t.puntos.Numero();
  if (sin_tiempo > n / 2) {
    t.sin_tiempos = 1;
  } else {
    t.sin_tiempos = 0;
    const double d = (t.Tiempo_Final() - t.Tiempo_Inicio()).segundos;
    if (d < 0.1 && d > -1.0 && n > 2) t.tiempo_unico = 1;
  }
  if (con_94) t.media_campo_94 = 0;
  if (con_56) t.media_campo_56 = 0;
  t.Calcula_Extension();
}

}  // namespace

// --- recalculation ---

void TVolGPS::Recalculate(bool) {
  if (!necesita_recalculo) return;
  TThreadBlockElem uso(this, false);
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  if (!necesita_recalculo.exchange(0)) return;
  try {
    Recalcula_Puntos(*this);
  } catch (const TErrorQOR&) {
    throw;
  } catch (...) {
    Envia_Mensaje_Motor(4001, "Exception in TVolGPS::Recalculate()", 1);
  }
}

// --- live points ---

namespace {

// The index of a point with the same time as p (within 1 ms) less than 2 m
// from it, -1 when none; k: where p goes (-1: at the end).
int Duplicado(TVolGPS& t, const TPuntVol& p, int& k) {
  k = -1;
  VectorQ<TPuntVol>& puntos = t.puntos;
  const int n = puntos.Numero();
  if (n < 1 || p.tiempo.Es_NULL() || !puntos.Existe(n - 1) || p.tiempo > puntos[n - 1].tiempo) return -1;
  k = t.Punto_En_Tiempo(p.tiempo, true);
  if (k < 0 || !puntos.Existe(k)) return -1;
  const double dt = Segs(puntos[k].tiempo, p.tiempo);
  if (dt >= 0 && dt < 0.001 && volgps::Distancia(puntos[k], p) < 2.0) return k;
  return -1;
}

// Pointer storage doubles when full, so that a long live track is not
// copied every thousand fixes.
void Asegura_Hueco(VectorQ<TPuntVol>& puntos) {
  const int n = puntos.Numero();
  if (!puntos.Empaquetado() && n >= puntos.Capacidad() - 1) puntos.Reserva(2 * n + 16, false);
}

// The extent of all points, made once for a track taking live points:
// each later point only grows it, with no pass over the track. True when
// it was current already.
bool Extension_Viva(TVolGPS& t) {
  if (t.con_extension && t.extension.rellenado) return true;
  t.con_extension = 1;
  t.Calcula_Extension();
  return false;
}

// Cumulative distances from the last point whose distance is known (0.5 m
// or more) to the end; every step counts. Answers the distance from the
// point before j to j (0 for the first point).
double Distancias_Desde(VectorQ<TPuntVol>& puntos, int j) {
  const int n = puntos.Numero();
  int m = j;
  while (m > 0 && (!puntos.Existe(m) || puntos[m].distancia < 0.5f)) --m;
  double paso_j = 0;
  int previo = -1;
  for (int q = m; q < n; ++q) {
    if (!puntos.Existe(q)) continue;
    if (previo < 0) {
      if (q == 0) puntos[q].distancia = 0;  // else: known, the walk starts from it
    } else {
      const double d = Distancia_Paso(puntos[previo], puntos[q]);
      puntos[q].distancia = static_cast<float>(puntos[previo].distancia + d);
      if (q == j) paso_j = d;
    }
    previo = q;
  }
  return paso_j;
}

}  // namespace

int TVolGPS::Anyade_Punto_Tiempo_Real(TPuntVol* p, int salto) {
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  int k;
  if (Duplicado(*this, *p, k) >= 0) return -1;
  Asegura_Hueco(puntos);
  const int j = puntos.Inserta(p, k);
  if (!proyeccion.Esta_Vacia()) proyeccion.Coords_a_Proyeccion3D(p->coord, p->proyectado, -1);
  if (Extension_Viva(*this)) extension.Incre_Punto(p->coord, 0.0, false);
  TeModifique_Anyadiendo();
  const double paso = Distancias_Desde(puntos, j);
  const int n = puntos.Numero();
  if (puntos.Existe(n - 1)) distancia_total = puntos[n - 1].distancia;
  const bool anterior = j > 0 && puntos.Existe(j - 1);
  if (salto > 0) {
    if (anterior) p->continua = Segs(p->tiempo, puntos[j - 1].tiempo) < salto;
    if (puntos.Existe(j + 1)) puntos[j + 1].continua = Segs(puntos[j + 1].tiempo, p->tiempo) < salto;
  }
  if (j == n - 1 && anterior) {
    const double dt = Segs(p->tiempo, puntos[j - 1].tiempo);
    if (dt > 0.1 && paso / dt < config_global.Stopped_Points_Speed) tiempo_parado += TDifTemps(dt);
    if (p->tiempo > volgps::Fecha_Minima_Tiempos()) sin_tiempos = 0;
  }
  return j;
}

void TVolGPS::Prepara_Tiempo_Real(const TProyeccion* rejilla) {
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  const int n = puntos.Numero();
  if (n == 0) return;
  // Any insertion would unpack the block, every point at once; the
  // painter's arrays by index get the same room.
  if (puntos.Empaquetado()) puntos.Reserva(2 * n + 16, false);
  bloques.Reserva(2 * n + 16);
  Extension_Viva(*this);
  Reproyecta(rejilla);
  if (proyeccion.Esta_Vacia()) return;
  // Every point not drawn yet, as the first paint would leave them.
  bloques.Actualiza(puntos);
  bloques.Prepara_Pantalla(puntos);
  Borra_Posiciones_Pantalla();
}

bool TVolGPS::Anyade_Punto_Bloqueando(TPuntVol* p, bool recalcula) {
  {
    TThreadBlockElem uso(this, true);
    TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
    Asegura_Hueco(puntos);
    puntos.Inserta(p, -1);
    if (!proyeccion.Esta_Vacia()) proyeccion.Coords_a_Proyeccion3D(p->coord, p->proyectado, -1);
  }
  TeModifique_Anyadiendo();
  Borra_Firma();
  if (recalcula) Recalculate(true);
  return true;
}
