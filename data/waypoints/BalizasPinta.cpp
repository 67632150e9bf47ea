// Waypoint file drawing: two passes over the list, the first choosing the
// waypoints that show in the view, the second drawing them, with fewer
// labels and plainer symbols as the number shown grows.
#include <vector>

#include "data/waypoints/Balizas.hpp"
#include "geodesy/RectCoord.hpp"
#include "graphics/context/GeometriaIG.hpp"
#include "graphics/context/IDCcoord.hpp"

namespace {

// Screen row of a waypoint that is not drawn.
constexpr int kNoPintada = -10000;

}  // namespace

void TBalizas::Pinta_Elemento(IDCcoord& dc, int modo, int, TParamsSubTDib*) {
  if (modo == 4) Pinta(dc, false, false);
}

void TBalizas::Pinta(IDCcoord& dc, bool rapido, bool solo_con_nombre) {
  if (!Tiene_Flag(ELEM_VISIBLE)) return;
  const int n = Numero();
  // The view is moving (panned, turned or tilted): large lists wait.
  if (dc.moviendo && n > 500) return;
  bool etiquetas = !rapido;
  if (dc.moviendo && n > 100) etiquetas = false;
  if (rapido && n > 20) return;
  bool completo = true;

  // The screen points are kept apart from the context's point buffer, which
  // each waypoint's proximity circle reuses.
  std::vector<TPointIG> pts(static_cast<size_t>(n));
  const TRectIG area = dc.GetClientRect();
  TRectCoordf vista;
  dc.GetRectProyView(vista);

  int candidatas = 0;
  for (int i = 0; i < n; i++) {
    pts[i].y = kNoPintada;
    if (!Existe(i)) continue;
    TBaliza& w = balizas[i];
    if (!w.Tiene_Flag(ELEM_VISIBLE) || !vista.Contiene(w.pos, 0.0)) continue;
    TPointIG p;
    if (!dc.cvar(w.pos, p)) continue;
    const double escala = dc.EscalaPuntY(p.y);
    if (!w.VisibleNivZoom(escala)) continue;
    // Kept when its position lies in the map rectangle round the drawing
    // area's corners (above) and its screen point in the drawing area
    // widened on every side by its proximity circle's radius in pixels (a
    // radius under 3 pixels widens nothing). In an upright view that
    // rectangle is the area itself, so the point must lie in the area; only
    // in a turned or tilted view does the widening let in a point of the
    // rectangle outside the area, when the square round its circle reaches
    // into it. A waypoint whose point is off the view stays hidden even
    // when its circle reaches in. Asking the whole circle to fit inside the
    // area hid a waypoint in the middle of the view whenever the circle was
    // wider than the view: the default circle of 400 m at street scales.
    const int r = static_cast<int>(w.CalculaRadioPintar() * escala);
    TRectIG alcance = area;
    if (r >= 3) alcance.Inflate(r, r);
    if (!alcance.Contains(p)) continue;
    pts[i] = p;
    candidatas++;
  }
  if (candidatas > 10) etiquetas = false;
  if (candidatas > 5000) completo = false;

  for (int i = 0; i < n; i++) {
    if (pts[i].y <= -9999) continue;
    TBaliza& w = balizas[i];
    const int r = static_cast<int>(w.CalculaRadioPintar());
    if (solo_con_nombre && w.icono.IsEmpty() && w.nom.IsEmpty()) continue;
    w.Pinta2(dc, pts[i], r, etiquetas, etiquetas, 0, completo);
  }
}
