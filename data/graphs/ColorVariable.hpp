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
#include "data/elements/EnumCampo.hpp"
#include "graphics/context/ColorIG.hpp"
#include "platform/Export.hpp"

class DString;
class IDC;
class TRectIG;
class TStringNomFitx;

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
  // Under this ramp's lock the stops become copies of the other's (colour,
  // fixed flag, both values); the extremes are not copied.
  TColorVariableParams& operator=(const TColorVariableParams& otra);

  // Presets: each empties the list and inserts its stops; the extremes are
  // left as they are (users call SetExtremos next).
  // Light blue, light cyan, light green, yellow, orange, light red at 1..6,
  // all free.
  void SetDegradadoNormalInv();
  void SetDegradadoNormal() { SetDegradadoNormalInv(); }
  // Integer classes: ten free stops -1..8 (light red, yellow, light green,
  // light cyan, light blue, brown, dark green, dark blue, dark red,
  // magenta), then fixed stops at 9..19 with random colours.
  void SetDegradadoEnteros();
  // Climb rate: light blue (-1, free), light cyan and yellow (both fixed at
  // 0), light red (2, free); with SetExtremos(-5, 5) the ramp runs light
  // blue at -5, light cyan then yellow at 0, light red at 5.
  void SetDegreadadoVario();
  // Speed-to-fly difference: light red (-1, free), yellow twice (fixed at
  // 0), light green (1, free).
  void SetDegradadoDifSpeedToFly();
  // true: ocean and mountain, all fixed, in metres: black -10000, dark blue
  // -5000, light blue -10 and 1, light green 1.001, yellow 1000, brown
  // 2000, white 3000, light cyan 4000. false: SetDegradadoNormalInv.
  void SetDegradadoMarMontanya(bool mar_montanya);

  // Sets the extremes (the smaller of a and b is the minimum) and places
  // the free stops: the first at the minimum, the last at the maximum, a
  // run of free inner stops at equal steps up to the next fixed stop.
  void SetExtremos(double a, double b);
  // Widens the extremes to every stop's value in force (not reset first).
  void RecalculaExtremos();

  // The ramp's colour at v, interpolated in 1/256 steps between the two
  // stops around it; below the first stop its colour, at or above the last
  // the last colour; black with fewer than two stops. Takes the lock. The
  // fallback colour is not used by this interpolation.
  TColorIG ColorParam(double v, const TColorIG& por_defecto);
  // The same over stop values truncated to integers, in integer
  // arithmetic and WITHOUT the lock: the caller holds it (the elevation
  // filter holds it for a whole bitmap).
  TColorIG ColorParamFi(int q, const TColorIG& por_defecto) const;
  // v's place between the extremes as 0..255 (0 below the minimum, 255 at
  // or above the maximum); `por_defecto` when the extremes are closer than
  // 0.001. No lock.
  int ColorParam256(double v, int por_defecto) const;
  // The vertical pixel of v in a legend drawn in `r`: the maximum 33
  // pixels below the top, the minimum 33 above the bottom; 0 when the
  // extremes coincide. No lock.
  int ParamAPixY(const TRectIG& r, double v) const;
  // The colour at position index / 255 along the stop list, interpolated
  // between neighbouring stops; positions are clamped into the list. Takes
  // the lock.
  TColorIG ColorParam256inv(int indice);
  // Draws nothing.
  void Pinta_Escala_Colores(IDC& dc, const TRectIG& r, TEnumCampo campo);

  // The ramp file, little-endian: version (int32, 1), minimum and maximum
  // (doubles), stop count n (int32), n stops of 21 bytes (colour word,
  // fixed byte 0/1, value, placed value). GuardaBin writes it in list order
  // through a temporary file renamed over the target; false, `error`
  // unchanged, when it cannot be created. LeeBin empties the stops, then
  // reads; false with "Error opening <name.ext>", "Version error in
  // <full name>" (no stops left) or "Error reading <full name>" for a file
  // shorter than its count says.
  bool GuardaBin(const TStringNomFitx& nombre, DString& error);
  bool LeeBin(const TStringNomFitx& nombre, DString& error);

  // Nothing here; the hypsometric ramp takes its defaults.
  virtual void SetDefault() {}
  // False here; the hypsometric ramp saves its file.
  virtual bool Guarda(DString&) { return false; }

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

// The hypsometric ramp that colours elevation models: its stops come from
// "ipsometric_colors.dat" in the program's folder, else the ocean and
// mountain stops over 0..4000 m.
class KT_API TColorVariableHipsometrico : public TColorVariableParams {
public:
  TColorVariableHipsometrico();
  // Ocean and mountain stops, extremes 0 and 4000.
  void SetDefault() override;
  // Writes "ipsometric_colors.dat" in the program's folder.
  bool Guarda(DString& error) override;
  // That file's name.
  static TStringNomFitx Nombre_Fichero();
};

// The engine's hypsometric ramp (a global object of the engine library).
extern KT_API TColorVariableHipsometrico Colores_Hipsometricos;
