// Helpers shared by the track's computation, replay and recalculation
// files. Callers hold the track's points lock.
#pragma once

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

// Great-circle distance between two points [m] (the usual method).
inline double Distancia(const TPuntVol& a, const TPuntVol& b) { return a.coord.Distancia(b.coord, DIST_ESFERA); }

// The slope of every point 1..n-1 as TVolGPS::Pendiente gives it, into
// pendientes[i] (pendientes[0] = 0), in one pass with both walks' ends
// moving forward only: the walks find the same ends when the cumulative
// distances are finite and never decrease, as the recalculation leaves
// them. False, nothing given, when they are not (or a slot is empty).
bool Pendientes(VectorQ<TPuntVol>& puntos, std::vector<double>& pendientes);

// 1990-01-01 00:00:00: points before it carry no recorded time.
inline const TTempsUTC& Fecha_Minima_Tiempos() {
  static const TTempsUTC t(1990, 1, 1, 0, 0, 0);
  return t;
}

}  // namespace volgps
