// Waypoint file drawing: two passes, the first choosing the waypoints that
// show in the view, the second drawing them, with fewer labels and plainer
// symbols as the number shown grows.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>

#include "base/DString.hpp"
#include "base/Registra.hpp"
#include "base/StringNomFitx.hpp"
#include "data/waypoints/Balizas.hpp"
#include "geodesy/RectCoord.hpp"
#include "graphics/context/GeometriaIG.hpp"
#include "graphics/context/IDCcoord.hpp"

namespace {

// A waypoint that shows in the view: its index and its screen point.
struct TCandidata {
  int indice = 0;
  TPointIG punto;
};

// The waypoints that show in one paint, in list order, in a block that
// grows as they are found: its size follows the waypoints in view, not the
// list (a file of ten million waypoints of which a handful show). Kept
// apart from the context's point buffer, which each waypoint's proximity
// circle reuses. A block the system refuses leaves Anyade false; no
// exception crosses the paint.
class TCandidatas {
public:
  bool Anyade(int indice, const TPointIG& p) {
    if (n_ == capacidad_ && !Amplia()) return false;
    datos_[n_].indice = indice;
    datos_[n_].punto = p;
    ++n_;
    return true;
  }
  size_t Numero() const { return n_; }
  const TCandidata& operator[](size_t i) const { return datos_[i]; }

private:
  bool Amplia() {
    const size_t capacidad = capacidad_ ? 2 * capacidad_ : 64;
    std::unique_ptr<TCandidata[]> nuevo(new (std::nothrow) TCandidata[capacidad]);
    if (!nuevo) return false;
    std::copy(datos_.get(), datos_.get() + n_, nuevo.get());
    datos_ = std::move(nuevo);
    capacidad_ = capacidad;
    return true;
  }

  std::unique_ptr<TCandidata[]> datos_;
  size_t n_ = 0;
  size_t capacidad_ = 0;
};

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

  const TRectIG area = dc.GetClientRect();
  TRectCoordf vista;
  dc.GetRectProyView(vista);

  TCandidatas candidatas;
  try {
    for (int i = 0; i < n; i++) {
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
      // rectangle is the area itself, so the point must lie in the area;
      // only in a turned or tilted view does the widening let in a point of
      // the rectangle outside the area, when the square round its circle
      // reaches into it. A waypoint whose point is off the view stays hidden
      // even when its circle reaches in. Asking the whole circle to fit
      // inside the area hid a waypoint in the middle of the view whenever
      // the circle was wider than the view: the default circle of 400 m at
      // street scales.
      const int r = static_cast<int>(w.CalculaRadioPintar() * escala);
      TRectIG alcance = area;
      if (r >= 3) alcance.Inflate(r, r);
      if (!alcance.Contains(p)) continue;
      if (!candidatas.Anyade(i, p)) {
        Aviso_Sin_Memoria(dc);
        return;
      }
    }
    if (candidatas.Numero() > 10) etiquetas = false;
    if (candidatas.Numero() > 5000) completo = false;

    for (size_t k = 0; k < candidatas.Numero(); k++) {
      // A point at the row of the waypoints not drawn stays undrawn.
      if (candidatas[k].punto.y <= -9999) continue;
      TBaliza& w = balizas[candidatas[k].indice];
      const int r = static_cast<int>(w.CalculaRadioPintar());
      if (solo_con_nombre && w.icono.IsEmpty() && w.nom.IsEmpty()) continue;
      w.Pinta2(dc, candidatas[k].punto, r, etiquetas, etiquetas, 0, completo);
    }
  } catch (const std::bad_alloc&) {
    // A waypoint's drawing without memory: the rest of the view is drawn.
    Aviso_Sin_Memoria(dc);
  }
}

void TBalizas::Aviso_Sin_Memoria(IDCcoord& dc) {
  if (aviso_sin_memoria_) return;
  aviso_sin_memoria_ = true;
  try {
    DString linea("out of memory: the waypoints of ");
    linea << Nombre_Mostrado(nombre.c_str()).c_str() << " were not drawn";
    Registra_Log_Global(linea.c_str());
  } catch (const std::bad_alloc&) {
  }
  dc.Envia_Mensaje(WM_BALIZAS_SIN_MEMORIA, 0);
}
