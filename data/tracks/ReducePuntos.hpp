// Point reduction, and the conversion of a track into a route.
//
// Point reduction thins a track, or a polyline of positions, to at most a
// wanted number of points keeping its shape. Near duplicates (within
// 0.2 m of the point before) go first; then, in cycles, the points whose
// removal changes the line least: first those where the line turns least,
// then those with the shortest legs around them. A pass removes at most a
// quarter of the points and never two neighbours; points with linked files
// or segment data (and the part limits of a polyline of several parts)
// are never removed.
//
// The caller holds nothing: Reduce_Puntos takes the track's points lock for
// the whole reduction.
#pragma once

#include <cstdint>
#include <vector>

#include "base/VectorI.hpp"
#include "platform/Export.hpp"

class TVolGPS;
class TPolilineaCoords;
class TRuta;

// One candidate point (every point but the first and the last).
struct KT_API TPuntReduce {
  int indice = 0;       // in the source
  double giro = 0;      // [rad] 0..pi: the change of bearing at the point
  double longitud = 0;  // [m] mean of the two legs
  uint8_t eliminar = 0;
  uint8_t conservar = 0;  // never removed
  TPuntReduce* anterior = nullptr;  // the neighbouring candidates (null at the ends)
  TPuntReduce* siguiente = nullptr;
};

// The source: exactly one of the two is set.
struct KT_API TOrigenReduce {
  TVolGPS* track = nullptr;
  TPolilineaCoords* polilinea = nullptr;
};

// The work list of one reduction: the records in index order (owned) and
// the order a pass walks them in.
struct KT_API TListaReduce {
  TListaReduce() = default;
  TListaReduce(const TListaReduce&) = delete;
  TListaReduce& operator=(const TListaReduce&) = delete;
  ~TListaReduce();

  TOrigenReduce origen;
  VectorP<TPuntReduce>* registros = nullptr;
  std::vector<TPuntReduce*> orden;
};

KT_API void Inicia_Reduccion(TOrigenReduce& origen, TVolGPS* track);
KT_API void Inicia_Reduccion(TOrigenReduce& origen, TPolilineaCoords* polilinea);
// The list for the source, room for 3000 records (the recording window) and
// growing by 3000.
KT_API void Inicia_Lista_Reduccion(TListaReduce& lista, const TOrigenReduce& origen);
KT_API void Libera_Lista_Reduccion(TListaReduce& lista);
// Reduces the source in place to at most n points. False when no cycle was
// attempted (fewer than 3 points left after the near duplicates, n below 3
// or not below the count); the near duplicates are gone all the same, and
// the source is flagged modified whenever it lost points.
KT_API bool Reduce_Puntos(TListaReduce& lista, int n);

// Fills the route from the track (mode 0; any other mode leaves the route
// as it is): route points "Start" and "End", one at every point with linked
// files (named by its files, with a copy of them; the first text entry
// becomes the point's description and leaves that copy, the track keeps
// all its files), and, when more than `deseados` (truncated) is above 0
// and at most 2 points carry files, points "1", "2"... where the track's
// times reach those of the points a reduction to that count keeps. Each
// leg's polyline holds the track's positions between its two points. A
// track without times is timed first (a copy, at 100 m/s from now).
KT_API void Convierte_Track_a_Ruta_Reduce(TVolGPS& track, TRuta& ruta, int modo, double deseados);
