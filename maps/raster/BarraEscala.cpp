/*
 * Draws the map's scale bar at a rounded ground length. The painter proposes a bar 50 pixels long,
 * has its two ends turned into ground points and the distance between them rounded, and then draws
 * with the far end moved so that the bar's length matches its label. Nothing is painted when no
 * length can be worked out.
 */
#include "maps/raster/BarraEscala.hpp"

#include "base/DString.hpp"
#include "base/ErrorQOR.hpp"
#include "services/Config.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "geodesy/Unidades.hpp"
#include "graphics/context/ColorIG.hpp"
#include "graphics/context/GeometriaIG.hpp"
#include "graphics/context/IDCcoord.hpp"

namespace {

constexpr int kModoRedondeo = 1;  // 1, 1.5, 2, 3, 5, 7.5 or 10 times a power of ten

}  // namespace

bool Calcula_Barra_Escala(DString& texto, double& metros, const TPointIG& inicio, TPointIG& fin,
                          IDCcoord& dc) {
  if (!dc.Proyeccion()) return false;
  try {
    TPuntoCoord a, b;
    dc.cvar_inv(inicio, a);
    dc.cvar_inv(fin, b);
    const double medida = a.Distancia(b, DIST_ESFERA);
    // Written as a negated test so that a NaN distance is refused too.
    if (!(medida > 0.0001)) return false;
    double v = medida;
    TEnumUnidades unidad = 0;
    Unidades().Convierte_a_Longitud_Oportuna(v, unidad, texto, true, kModoRedondeo, true);
    metros = Unidades().Convierte_a_Metrico(v, MAG_DISTANCIA, unidad);
    // Pixels scale with ground distance: if 50 pixels span 1340 m and the rounding gives 1500 m,
    // the bar becomes 55 pixels long, 55.97 cut to a whole number.
    fin.x = inicio.x + static_cast<int>((fin.x - inicio.x) * metros / medida);
    return true;
  } catch (const TErrorQOR&) {
    throw;
  } catch (...) {
    return false;
  }
}

void Pinta_Barra_Escala_Visor(IDCcoord& dc, bool esquina) {
  if (config_global.Map_Scale_Roler) Pinta_Barra_Escala(dc, esquina);
}

void Pinta_Barra_Escala(IDCcoord& dc, bool esquina) {
  const int f = dc.multiplicador;
  const TRectIG r = dc.GetClientRect();
  const TPointIG p(esquina ? r.left + 10 * f : r.right - 60 * f, r.bottom - 14 * f);
  TPointIG q(p.x + 50 * f, p.y);
  DString texto;
  double metros = 0.0;
  if (!Calcula_Barra_Escala(texto, metros, p, q, dc)) return;
  const int w = q.x - p.x;
  const TColorIG negro = TColoresIG::F_Black(), blanco = TColoresIG::F_White();
  for (int i = 0; i < 4; ++i) {
    for (int fila = 0; fila < 2; ++fila) {
      const TColorIG& c = (i + fila) % 2 == 0 ? negro : blanco;
      dc.SetPen(c, 1, 0);
      dc.SetBrush(c);
      const int y = p.y + 4 * f * fila;
      // Multiplying before dividing spreads the remainder over the cells and ends the last one
      // exactly at q.x: a width of 55 has its edges at 0, 13, 27, 41 and 55.
      dc.Rectangle(TRectIG(p.x + i * w / 4, y, p.x + (i + 1) * w / 4, y + 4 * f));
    }
  }
  dc.SetPen(negro, 1, 0);
  for (int k = 0; k < 3; ++k)
    dc.Line(TPointIG(p.x, p.y + 4 * f * k), TPointIG(q.x, q.y + 4 * f * k));
  for (const TPointIG& t : {p, q}) dc.Line(TPointIG(t.x, t.y - 5 * f), TPointIG(t.x, t.y + 13 * f));
  dc.SetFont("Arial", 14 * f, 0, 0, 0, 700, false, false);
  dc.SetBkColor(blanco);
  dc.SetBkMode(2);
  dc.SetTextColor(negro);
  const TSizeIG medida = dc.GetTextExtent(texto.c_str());
  dc.TextOut(p.x + w / 2 - medida.cx / 2, p.y - 16 * f, texto.c_str());
}
