// A summary of a track's points by blocks of consecutive indexes, so that
// the painter passes over what it cannot draw without reading the points:
// per block, the bounds of the points' projected positions, the longest
// step along each axis into each of its points from the point before it
// (the last existing point of the block before, for its first one),
// whether a position is not finite, whether a point carries segment data,
// and whether the painter left every screen position of the block "not
// drawn" (x -10000).
//
// Beside the blocks, compact arrays by index that the painter walks instead
// of the point records (some 180 bytes each): the projected x and y, and
// whether the slot holds a point and whether that point continues the line
// (TPuntVol::continua). The screen positions the painter keeps live here
// too, one pixel per index (TVolGPS::Posicion_Pantalla reads them).
//
// The summary follows the projected positions (TPuntVol::proyectado) and
// the continue flags, which change only when the track reprojects
// (TVolGPS::Reproyecta calls Invalida), when the recalculation breaks or
// joins the line (Invalida), or as a point enters the list. Actualiza
// rebuilds it when the list changed at existing indexes (VectorQ::Cambios)
// and reads only the points appended since otherwise. Segment data given
// to a point already in the list goes through TVolGPS::Cambian_Tramos
// (Invalida). The screen positions survive a rebuild by Invalida (the
// points keep their indexes) but not a change at existing indexes: every
// point is then "not drawn" until the next paint.
//
// Locking: used under the track's points lock only. Never copied with the
// track.
#pragma once

#include <cstdint>
#include <vector>

#include "base/VectorQ.hpp"
#include "data/tracks/PuntVol.hpp"
#include "graphics/context/GeometriaIG.hpp"
#include "platform/Export.hpp"

class KT_API TBloquesTrack {
public:
  static constexpr int kPuntos = 128;  // points per block
  static constexpr int kNoDibujado = -10000;  // screen x of a point not drawn

  // A projected position, 16 bytes (vector2D carries a table pointer).
  struct XY {
    double x, y;
  };

  struct Bloque {
    double min_x = 0, min_y = 0, max_x = 0, max_y = 0;  // [projection units] of its existing points
    double paso_x = 0, paso_y = 0;  // [projection units] the longest |dx|, |dy| of a step into one
    bool vacio = true;          // no existing point
    bool no_finito = false;     // an existing point's projected x or y is not finite
    bool con_tramo = false;     // an existing point carries segment data
    bool sin_pantalla = false;  // every existing point's screen x is -10000 (kept by the painter)
    int continuan = 0;          // existing points that continue the line
  };

  // Brings the summary up to the list (see above).
  void Actualiza(const VectorQ<TPuntVol>& puntos);
  // Room for the summary and the screen positions of n points: those
  // appended up to n copy none of the rest.
  void Reserva(int n);
  // The next Actualiza rebuilds the whole summary.
  void Invalida() { valido_ = false; }

  int Numero() const { return static_cast<int>(bloques_.size()); }
  // Block b: points b * kPuntos .. b * kPuntos + kPuntos - 1.
  Bloque& operator[](int b) { return bloques_[static_cast<size_t>(b)]; }
  const Bloque& operator[](int b) const { return bloques_[static_cast<size_t>(b)]; }
  static int De(int i) { return i / kPuntos; }
  static int Primero(int b) { return b * kPuntos; }
  static int Ultimo(int b) { return b * kPuntos + kPuntos - 1; }

  // After Actualiza, for an index below the list's count: the projected x
  // and y of the point; whether the slot holds a point; whether that point
  // continues the line from the one before it.
  const XY& Proyectado(int i) const { return proyectados_[static_cast<size_t>(i)]; }
  bool Existe(int i) const { return (marcas_[static_cast<size_t>(i)] & kExiste) != 0; }
  bool Continua(int i) const { return (marcas_[static_cast<size_t>(i)] & kContinua) != 0; }

  // The first index from `desde` to `hasta` (inclusive) of an existing
  // point that carries segment data, -1 when none; blocks without segment
  // data are passed over unread. After Actualiza.
  int Primer_Tramo(const VectorQ<TPuntVol>& puntos, int desde, int hasta) const;

  // --- screen positions ---
  // Room for a screen position for every index of the list, after
  // Actualiza: the indexes the painter has not reached yet are not drawn.
  void Prepara_Pantalla(const VectorQ<TPuntVol>& puntos);
  // After Prepara_Pantalla, for an index below the list's count.
  void Pon_Pantalla(int i, int32_t x, int32_t y) {
    TPointIG& q = pantalla_[static_cast<size_t>(i)];
    q.x = x;
    q.y = y;
  }
  // Point i is not drawn: its x becomes -10000, its y stays. After
  // Prepara_Pantalla.
  void No_Dibujado(int i) { pantalla_[static_cast<size_t>(i)].x = kNoDibujado; }
  // The screen position of point i as the painter last kept it: x -10000
  // (not drawn) for an index it never reached, a point appended since, and
  // every index after a change at existing indexes of the list.
  TPointIG Pantalla(const VectorQ<TPuntVol>& puntos, int i) const;
  // Every point not drawn (TVolGPS::Borra_Posiciones_Pantalla); blocks
  // already so are not written again.
  void Sin_Pantalla(const VectorQ<TPuntVol>& puntos);

private:
  enum : uint8_t { kExiste = 1, kContinua = 2 };

  void Anyade(int i, const TPuntVol& p);

  std::vector<Bloque> bloques_;
  std::vector<XY> proyectados_;        // by index
  std::vector<uint8_t> marcas_;        // by index: kExiste, kContinua
  std::vector<TPointIG> pantalla_;     // by index, while cambios_pantalla_ holds
  uint32_t cambios_pantalla_ = 0;      // the list's change count the screen positions are of
  double ultimo_x_ = 0, ultimo_y_ = 0;  // the last existing point summarised
  bool con_ultimo_ = false;
  int cubiertos_ = 0;      // points summarised
  uint32_t cambios_ = 0;   // the list's change count when they were
  bool valido_ = false;
};
