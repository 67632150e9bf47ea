// Route painting: the legs (straight lines or arrows, or the leg polylines
// of a route computed on a road network), the points as waypoints, the
// point under the user's finger and the closed-triangle overlay of a contest
// route. Drawn through the map view's context (IDCcoord).
#include <cstdlib>
#include <vector>

#include "base/CriticalSectionQOR.hpp"
#include "data/routes/Ruta.hpp"
#include "services/Config.hpp"
#include "geodesy/RectCoord.hpp"
#include "graphics/context/ColorIG.hpp"
#include "graphics/context/IDCcoord.hpp"
#include "data/routes/PolilineaCoords.hpp"

namespace {

// The pixel of route point i; (-10000, -10000) when it cannot be converted.
TPointIG Pixel(IDCcoord& dc, const TBaliza& w) {
  TPointIG p(-10000, -10000);
  dc.cvar(w.pos, p);
  return p;
}

bool Dentro(const TRectIG& r, const TPointIG& p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

}  // namespace

void TRuta::Pinta_Elemento(IDCcoord& dc, int resalte, int otro, TParamsSubTDib*) {
  Pinta(dc, resalte, otro, 0, -1, true);
}

void TRuta::Pinta(IDCcoord& dc, int resalte, int otro, int primero, int ultimo, bool con_puntos) {
  TThreadBlockElem uso(this, false);
  // The legs project their points for the view here, and the navigation
  // step projects them for the mobile on the port thread: one at a time.
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  const int n = Numero_Balizas();
  if (!Visible() || n == 0) return;
  const int m = dc.multiplicador;
  if (con_puntos) Punto(0).Pinta(dc, true, false, otro ? 0 : resalte, true);
  const int ancho = ancho_linea + (resalte ? 2 : 0);
  const int w = m * ancho;
  const double fd = tipo_fai == RUTA_FAI_TRIANGULO ? Distancia_FAI() : 0.0;
  const bool flechas = n <= 20 && !puntos_onroad;
  const TRectIG cliente = dc.GetClientRect();
  TRectCoordf vista;
  dc.GetRectProyView(vista);

  if (primero < 0) primero = 0;
  if (ultimo < 0 || ultimo > n - 1) ultimo = n - 1;
  // Whether the previous leg found the pixel of its end point inside the
  // client area (a polyline leg, or a leg the FAI rule leaves out, counts as
  // having found it); the first leg counts only its own end.
  bool previo_dentro = false;
  for (int i = primero + 1; i <= ultimo; i++) {
    if (TPolilineaCoords* tramo = Polilinea_Tramo(i - 1)) {
      if (TRectCoordf::Intersecta(tramo->extremos, vista)) {
        tramo->Crea_Atributos();
        TAtributosLinea& a = *tramo->atributos;
        const int32_t ancho_antes = a.ancho_minimo;
        const float valor_antes = a.ancho_m;
        a.ancho_minimo = ancho;
        a.ancho_m = valor_tramo;
        tramo->Pinta(dc, TPolilineaCoords::PINTA_NORMAL, -1, -1, nullptr, true);
        a.ancho_minimo = ancho_antes;
        a.ancho_m = valor_antes;
      }
      previo_dentro = true;
      continue;
    }
    if (tipo_fai != RUTA_NO_FAI && fd >= 2.0) {
      previo_dentro = true;
      continue;
    }
    const TPointIG a = Pixel(dc, Punto(i - 1)), b = Pixel(dc, Punto(i));
    const bool dentro = Dentro(cliente, b);
    if (dentro || previo_dentro) {
      dc.SetPen(TColorIG(static_cast<int>(color)), w, 0);
      if (flechas) {
        Pinta_Flecha_Tramo(dc, a, b);
      } else {
        dc.Line(a, b);
      }
    }
    previo_dentro = dentro;
  }

  if (con_puntos) {
    puntos->Pinta(dc, config_global.Ver_Mapa_Miniatura, true);
    if (puntos->Existe(resalte)) Punto(resalte).Pinta(dc, true, false, 1, true);
  }
  if (triangulo && n >= 4) Pinta_Triangulo(dc, w);
}

void TRuta::Pinta_Triangulo(IDCcoord& dc, int w) {
  const int n = Numero_Balizas();
  std::vector<TPointIG> p(static_cast<size_t>(n));
  for (int i = 0; i < n; i++) p[static_cast<size_t>(i)] = Pixel(dc, Punto(i));
  dc.SetPen(TColorIG(0x00AA00), w + 2, 0);
  for (int i = 1; i + 1 <= n - 2; i++) Pinta_Flecha_Tramo(dc, p[static_cast<size_t>(i)], p[static_cast<size_t>(i + 1)]);
  Pinta_Flecha_Tramo(dc, p[static_cast<size_t>(n - 2)], p[1]);
  dc.SetPen(TColoresIG::F_LtRed(), w + 1, 0);
  dc.Line(p[0], p[static_cast<size_t>(n - 1)]);
}

void TRuta::Pinta_Flecha_Tramo(IDCcoord& dc, const TPointIG& desde, const TPointIG& hasta) {
  const int m = dc.multiplicador;
  const int largo = std::abs(hasta.x - desde.x) + std::abs(hasta.y - desde.y);
  if (largo < 20 * m) {
    dc.Flecha(desde, hasta, 10 * m, 5 * m, false, false, -1, 0.25);
  } else {
    dc.Flecha(desde, hasta, 20 * m, 10 * m, false, false, -1, 0.25);
  }
}

void TRuta::Pinta_Punto_Seleccionado(IDCcoord& dc, int i) {
  const int n = Numero_Balizas();
  if (!puntos->Existe(i)) return;
  const TPointIG p = Pixel(dc, Punto(i));
  dc.SetPen(TColoresIG::F_LtRed(), 1, 0);
  for (int r : {3, 6, 9}) dc.Circle(p, r);
  if (i >= 1 && i < n - 1 && !Polilinea_Tramo(i)) {
    dc.SetPen(TColorIG(static_cast<int>(color)), 3, 0);
    dc.Line(p, Pixel(dc, Punto(i + 1)));
  }
}

void TRuta::Pinta_Tramos(IDCcoord& dc, double cuenta) {
  const int n = Numero_Balizas();
  dc.SetPen(TColorIG(static_cast<int>(color)), 1, 0);
  for (int i = 0; i + 1 < n && i + 1 < cuenta; i++) dc.Line(Pixel(dc, Punto(i)), Pixel(dc, Punto(i + 1)));
}
