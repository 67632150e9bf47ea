// A summary of a track's points by blocks of consecutive indexes, so that
// the painter passes over what it cannot draw without reading the points:
// per block, the bounds of the points' projected positions, the longest
// step along each axis into each of its points from the point before it
// (the last existing point of the block before, for its first one),
// whether a position is not finite, whether a point carries segment data,
// and whether the painter left every screen position of the block "not
// drawn" (x -10000).
//
// The summary follows the projected positions (TPuntVol::proyectado), which
// change only when the track reprojects (TVolGPS::Reproyecta calls
// Invalida) or as a point enters the list. Actualiza rebuilds it when the
// list changed at existing indexes (VectorQ::Cambios) and reads only the
// points appended since otherwise. Segment data given to a point already in
// the list goes through TVolGPS::Cambian_Tramos (Invalida).
//
// Locking: used under the track's points lock only. Never copied with the
// track.
#pragma once

#include <cstdint>
#include <vector>

#include "base/VectorQ.hpp"
#include "data/tracks/PuntVol.hpp"
#include "platform/Export.hpp"

class KT_API TBloquesTrack {
public:
  static constexpr int kPuntos = 128;  // points per block

  struct Bloque {
    double min_x = 0, min_y = 0, max_x = 0, max_y = 0;  // [projection units] of its existing points
    double paso_x = 0, paso_y = 0;  // [projection units] the longest |dx|, |dy| of a step into one
    bool vacio = true;          // no existing point
    bool no_finito = false;     // an existing point's projected x or y is not finite
    bool con_tramo = false;     // an existing point carries segment data
    bool sin_pantalla = false;  // every existing point's screen x is -10000 (kept by the painter)
  };

  // Brings the summary up to the list (see above).
  void Actualiza(const VectorQ<TPuntVol>& puntos);
  // The next Actualiza rebuilds the whole summary.
  void Invalida() { valido_ = false; }

  int Numero() const { return static_cast<int>(bloques_.size()); }
  // Block b: points b * kPuntos .. b * kPuntos + kPuntos - 1.
  Bloque& operator[](int b) { return bloques_[static_cast<size_t>(b)]; }
  const Bloque& operator[](int b) const { return bloques_[static_cast<size_t>(b)]; }
  static int De(int i) { return i / kPuntos; }
  static int Primero(int b) { return b * kPuntos; }
  static int Ultimo(int b) { return b * kPuntos + kPuntos - 1; }

  // The first index from `desde` to `hasta` (inclusive) of an existing
  // point that carries segment data, -1 when none; blocks without segment
  // data are passed over unread. After Actualiza.
  int Primer_Tramo(const VectorQ<TPuntVol>& puntos, int desde, int hasta) const;

private:
  void Anyade(int i, const TPuntVol& p);

  std::vector<Bloque> bloques_;
  double ultimo_x_ = 0, ultimo_y_ = 0;  // the last existing point summarised
  bool con_ultimo_ = false;
  int cubiertos_ = 0;      // points summarised
  uint32_t cambios_ = 0;   // the list's change count when they were
  bool valido_ = false;
};
