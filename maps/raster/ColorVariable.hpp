// Colour ramps: a number (an altitude, a climb rate, a speed difference)
// turned into a colour by interpolating between coloured stops.
//
// A stop is either fixed (it stays at its own value) or free (SetExtremos
// places it between the ramp's extremes). The stops are kept ascending by
// their value in force. The ramp carries its own re-entrant lock, public,
// because several threads may colour with one ramp at once and users hold
// it around batches of look-ups.
//
// Colours are 0x00BBGGRR words (TColorIG).
//
// This header depends on foundation folders only: the painters of tracks
// (data/) and the graphs (graphics/) colour by it.
#pragma once

#include "base/CriticalSectionQOR.hpp"
#include "base/VectorI.hpp"
#include "graphics/context/ColorIG.hpp"
#include "platform/Export.hpp"

// One stop of a ramp.
struct KT_API TColorDeg {
  TColorDeg() = default;
  TColorDeg(double valor_, const TColorIG& color_, bool fijo_)
      : color(color_), valor(valor_), valor_situado(valor_), fijo(fijo_) {}

  // The value in force: its own value when fixed, else the placed one.
  double Valor() const { return fijo ? valor : valor_situado; }

  TColorIG color;
  double valor = 0.0;          // the stop's own value (fixed stops)
  double valor_situado = 0.0;  // given by SetExtremos (free stops)
  bool fijo = false;
};

class KT_API TColorVariableParams {
public:
  // The ramp of SetDegradadoNormalInv; the extremes are unset (0).
  TColorVariableParams();
  virtual ~TColorVariableParams();
  TColorVariableParams(const TColorVariableParams&) = delete;
  TColorVariableParams& operator=(const TColorVariableParams&) = delete;

  // Presets: each empties the list and inserts its stops; the extremes are
  // left as they are (users call SetExtremos next).
  // Light blue, light cyan, light green, yellow, orange, light red at 1..6,
  // all free.
  void SetDegradadoNormalInv();
  // Climb rate: light blue (-1, free), light cyan and yellow (both fixed at
  // 0), light red (2, free); with SetExtremos(-5, 5) the ramp runs light
  // blue at -5, light cyan then yellow at 0, light red at 5.
  void SetDegreadadoVario();

  // Sets the extremes (the smaller of a and b is the minimum) and places
  // the free stops: the first at the minimum, the last at the maximum, a
  // run of free inner stops at equal steps up to the next fixed stop.
  void SetExtremos(double a, double b);

  // The ramp's colour at v, interpolated in 1/256 steps between the two
  // stops around it; below the first stop its colour, at or above the last
  // the last colour; black with fewer than two stops. Takes the lock. The
  // fallback colour is not used by this interpolation.
  TColorIG ColorParam(double v, const TColorIG& por_defecto);

  int Numero_Paradas() const { return paradas.Numero(); }
  const TColorDeg& Parada(int i) const { return paradas[i]; }
  double Minimo() const { return minimo; }
  double Maximo() const { return maximo; }

  // Guards the stops and the extremes; re-entrant.
  TCriticalSectionQOR bloqueo;

private:
  // Inserts a stop by binary search on the value in force: in front of an
  // equal value the search meets, else in front of the first greater one.
  void Inserta(const TColorDeg& parada);
  void Vacia_Paradas();
  // Quicksort by value in force over stops [lo, hi].
  void Ordena(int lo, int hi);

  VectorPO<TColorDeg> paradas{10, 10, true};  // ascending by value in force
  double maximo = 0.0;
  double minimo = 0.0;
};
