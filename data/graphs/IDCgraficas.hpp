// IDCgraficas: the drawing context of profile graphs, whose coordinates are
// graph units: along x seconds, metres or the unit of a field (the caller
// subtracts the graph's x origin first), along y the stacking coordinate
// that the graph lays out. Pixels = (x sx, y sy + oy).
//
// With it, the axis machinery: tick steps for time, distance and field
// values, time ticks rounded and labelled in local time, y axes ticked and
// labelled, and the width a y axis needs for its labels. Pixel lengths
// (tick lengths, gaps, fonts) are scaled by the context's size multiplier.
#pragma once

#include <cstdint>

#include "base/vector2D.hpp"
#include "graphics/context/IDCvar.hpp"
#include "platform/Export.hpp"

class DString;
class TGraficaElemento;
class TTemps;
class TVisualizacionY;

class KT_API IDCgraficas : public IDCvector2D {
public:
  IDCgraficas() = default;

  // The stored size of the graph area [pixels].
  void Obten_Tamany_View(int& width, int& height) const override;

  // Graph units to pixels and back (the integer form cuts toward zero).
  // Drawing in graph units goes through IDCvector2D's MoveToD, LineToD,
  // PolylineD and PolygonD, which convert with these.
  bool cvar(const vector2D& p, vector2D& q) const override;
  bool cvar(const vector2D& p, TPointIG& q) const override;
  bool cvar_inv(const TPointIG& q, vector2D& p) const override;
  // [pixels per graph unit] along x.
  double Escala() const override { return sx; }

  int32_t ancho_view = 0, alto_view = 0;  // [pixels], set by the owner
  double sy = 1.0;             // [pixels per graph unit] along y
  double sx = 1.0;             // [pixels per graph unit] along x
  double oy = 0.0;             // [pixels] added after scaling along y (top margin)
  double escala_fija = 0.25;   // both scales when the graph is not fitted to the view
  int32_t alto_texto = 0;      // [pixels] height of the current font's text
};

// The tick step near x: 1, 2 or 5 times a power of ten (1 below 1).
KT_API double Paso_Redondo(double x);
// Replaces a target time step [s] by the time tick step and gives the major
// step (0: no major ticks; unchanged for steps of a year).
KT_API void Paso_Tiempo(double& objetivo, double& mayor);
// Rounds a time down to the start of its step [s].
KT_API void Redondea_Tiempo(TTemps& t, double paso);
// True when the time stands on a major tick: seconds since its midnight a
// whole multiple of the major step (never for majors of a day or more, nor
// within the first second of a day).
KT_API bool Es_Multiplo_Tiempo(const TTemps& t, const double& mayor);
// The label of a time tick for its step.
KT_API void Texto_Tiempo(const TTemps& t, DString& texto, const double& paso, bool mayor);
// The tick step of a distance or field axis [internal units]: one user unit
// (f user units per internal unit), or a round step when `rango` over the
// `n` labels that fit is more.
KT_API double Paso_Eje_Valores(double rango, double f, double n);
// [pixels] width of a y axis's label column (and its title unless compact).
KT_API double Ancho_Eje_Y(TVisualizacionY& serie, IDCgraficas& dc, bool compacto);
// The x axis of a graph from `origen` to `fin` (graph units); grid lines end
// at graph y `top`.
KT_API void Pinta_Eje_X(TGraficaElemento& grafica, const vector2D& origen, const vector2D& fin, int top);
// The y axis of one series; grid lines (every multiple of 500) run `ancho`
// graph units to the right.
KT_API void Pinta_Eje_Y(TVisualizacionY& serie, IDCgraficas& dc, bool grid, double ancho, bool compacto);

// True unless the display word is 128 (the plain display mode): the graph's
// y titles are then turned by 90 degrees. The moving map sets the word.
KT_API bool Es_Modo_Negrita();
KT_API void Set_Palabra_Pantalla(int palabra);
