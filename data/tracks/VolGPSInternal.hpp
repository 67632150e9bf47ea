// Helpers shared by the track's computation, replay and recalculation
// files. Callers hold the track's points lock.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/Temps.hpp"
#include "data/tracks/VolGPS.hpp"

namespace volgps {

// a - b [s].
inline double Segs(const TTemps& a, const TTemps& b) { return (a - b).segundos; }

// The cumulative distance of point i [m]; 0 when it does not exist.
inline double Cum(VectorQ<TPuntVol>& puntos, int i) {
  return puntos.Existe(i) ? puntos[i].distancia : 0.0;
}

// The preferred altitude of point i [m].
inline double Alt(VectorQ<TPuntVol>& puntos, int i) { return puntos[i].Altitud_Preferida(); }

// An altitude below -1000 m means "none" (-9999 for a point read without
// one): it takes no part in sums, differences or rates.
inline bool Altitud_Conocida(double a) { return a >= -1000.0; }

// Great-circle distance between two points [m] (the usual method).
inline double Distancia(const TPuntVol& a, const TPuntVol& b) { return a.coord.Distancia(b.coord, DIST_ESFERA); }

// The step measures of point i as TVolGPS's members of the same names give
// them (the members lock the points and call these); segs(a, b) is the time
// of point a minus that of point b [s], Segs of the two.
template <class FSegs>
double Velocidad_Media(VectorQ<TPuntVol>& puntos, int i, int n, FSegs&& segs) {
  const int ultimo = puntos.Numero() - 1;
  const int a = std::min(std::max(i - n, 0), ultimo);
  const int b = std::min(std::max(i + n, 0), ultimo);
  if (a == b || !puntos.Existe(a) || !puntos.Existe(b)) return 0;
  const TPuntVol& pa = puntos[a];
  const TPuntVol& pb = puntos[b];
  double d = static_cast<double>(pb.distancia) - pa.distancia;
  if ((pa.distancia < -0.9f && pb.distancia < -0.9f) || d < 0) d = Distancia(pa, pb);
  const double dt = segs(b, a);
  if (dt < 0.001) return 0;
  const double v = d / dt;
  return v > 1000.0 ? 0 : v;
}

template <class FSegs>
double Vario_Media(VectorQ<TPuntVol>& puntos, int i, int n, FSegs&& segs) {
  const int alto = puntos.Existe(i + n) ? i + n : i;
  const int bajo = i - n;
  if (!puntos.Existe(alto) || !puntos.Existe(bajo)) return 0;
  const double a1 = Alt(puntos, alto), a0 = Alt(puntos, bajo);
  const double dt = segs(alto, bajo);
  if (a1 < -1000 || a0 < -1000 || std::fabs(dt) < 0.001) return 0;
  return (a1 - a0) / dt;
}

template <class FSegs>
double Velocidad(VectorQ<TPuntVol>& puntos, int i, FSegs&& segs) {
  if (!puntos.Existe(i)) return 0;
  return puntos[i].velocidad > 0 ? puntos[i].velocidad : Velocidad_Media(puntos, i, 1, segs);
}

template <class FSegs>
double Vario(VectorQ<TPuntVol>& puntos, int i, FSegs&& segs) {
  if (!puntos.Existe(i)) return 0;
  return puntos[i].vario > -100.0f ? puntos[i].vario : Vario_Media(puntos, i, 1, segs);
}

// [W]; masa [kg], resistencia the drag value.
template <class FSegs>
double Potencia_Punto(VectorQ<TPuntVol>& puntos, int i, double masa, double resistencia, FSegs&& segs) {
  const double v = Velocidad(puntos, i, segs);
  const double p = masa * 9.8 * Vario_Media(puntos, i, 4, segs) + resistencia * v * v * v;
  return p < 0 ? 0 : p;
}

// Segs of two points' times.
struct TSegsPuntos {
  VectorQ<TPuntVol>& puntos;
  double operator()(int a, int b) const { return Segs(puntos[a].tiempo, puntos[b].tiempo); }
};

// The slope of every point 1..n-1 as TVolGPS::Pendiente gives it, point
// after point (Siguiente(1), Siguiente(2), ...), in one pass with both
// walks' ends moving forward only: the walks find the same ends when the
// cumulative distances are finite and never decrease, as the recalculation
// leaves them. Nothing is kept per point.
class TPendientes {
public:
  explicit TPendientes(VectorQ<TPuntVol>& puntos);
  // False when the distances do not allow the one pass (or a slot is
  // empty): Siguiente is not to be called then.
  bool Valido() const { return valido_; }
  // The slope at i, the point after the one asked before.
  double Siguiente(int i);

private:
  VectorQ<TPuntVol>& puntos_;
  bool valido_;
  int atras_ = 0;  // points 0..atras_-1 lie 100 m or more behind the point asked
  int k_ = 0;      // the end of the walk forward
};

// 1990-01-01 00:00:00: points before it carry no recorded time.
inline const TTempsUTC& Fecha_Minima_Tiempos() {
  static const TTempsUTC t(1990, 1, 1, 0, 0, 0);
  return t;
}

}  // namespace volgps
