// Polyline drawing: single points as a symbol, a cross or a name; areas
// filled or outlined; lines with widths in metres, double and rail styles,
// point thinning for long lines and kilometre posts. Also the drag lines
// and the tap test, which work on the same pixel positions.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "geodesy/Proyeccion.hpp"
#include "graphics/bitmaps/DibIGyMask.hpp"
#include "graphics/context/ColorIG.hpp"
#include "graphics/context/GeometriaIG.hpp"
#include "graphics/context/IDCcoord.hpp"
#include "graphics/context/RegionIG.hpp"
#include "data/routes/PolilineaCoords.hpp"

// Pinta asks this hook for the layer's style only when its caller passes no override; while it is
// null, layers have no effect on the drawing.
const TAtributosLinea* (*TPolilineaCoords::atributos_capa)(const TCapaPolilineas* capa) = nullptr;

namespace {

constexpr uint32_t kSinColor = 0xFFFFFFFF;
// Twice the rounding of a float longitude near 180 degrees [degrees].
constexpr double kRedondeoExtension = 2e-5;

// The style values a drawing works with: the own record's, completed by the
// override's where unset.
struct Estilo {
  double opacidad = -1.0;
  uint32_t borde = kSinColor, relleno = kSinColor;
  int tipo_relleno = -1, estilo = -1, ancho_min = -1;
  double ancho_m = -1.0;
};

// Works on a copy, so the changes Pinta makes for a selected or inverted drawing never reach the
// stored record.
Estilo Estilo_Propio(const TAtributosLinea* a) {
  Estilo e;
  if (!a) return e;
  e.opacidad = a->opacidad;
  e.borde = a->color_borde;
  e.relleno = a->color_relleno;
  e.tipo_relleno = a->tipo_relleno;
  e.estilo = a->estilo_linea;
  e.ancho_min = a->ancho_minimo;
  e.ancho_m = a->ancho_m;
  return e;
}

// A colour is unset at 0xFF000000 and above.
void Completa_Colores(Estilo& e, const TAtributosLinea& s) {
  if (e.borde >= 0xFF000000u && s.color_borde < 0xFF000000u) e.borde = s.color_borde;
  if (e.relleno >= 0xFF000000u && s.color_relleno < 0xFF000000u) e.relleno = s.color_relleno;
}

void Completa_Estilo_Linea(Estilo& e, const TAtributosLinea& s) {
  // Style 0 counts as unset too: a layer's 3 replaces an own 0 or -1, but not an own 2.
  if (s.estilo_linea > 0 && e.estilo < 1) e.estilo = s.estilo_linea;
}

TColorIG Color(uint32_t c) { return TColorIG(static_cast<int>(c)); }

// A projected point to pixels; the answer is false behind the viewer.
bool Pixel(IDCcoord& dc, const vector2D& v, TPointIG& p) {
  vector2D q;
  const bool delante = dc.cvar_matrix(v, q);
  p = TPointIG(Pixel_Redondeado(q.x), Pixel_Redondeado(q.y));
  return delante;
}

}  // namespace

bool TPolilineaCoords::Visible_en_Escala(IDCcoord& dc) const {
  if (!atributos || atributos->max_m_pixel <= 0.0f) return true;
  const double e = dc.Escala();
  if (e < 1e-8) return false;
  // The inverse of the scale is metres per pixel. With a limit of 50, a scale of 0.01 gives 100
  // and hides the line; 0.025 gives 40 and shows it.
  return !(1.0 / e > atributos->max_m_pixel);
}

void TPolilineaCoords::Pinta_Elemento(IDCcoord& dc, int resalte, int, TParamsSubTDib*) {
  const int modo = (resalte & 1) ? PINTA_SELECCIONADA : (resalte & 2) ? PINTA_INVERTIDA : PINTA_NORMAL;
  Pinta(dc, modo, -1, -1, nullptr, true);
}

// With comprueba false the caller must have projected the points beforehand, as nothing here does
// it; the scale limit is then not applied either.
void TPolilineaCoords::Pinta(IDCcoord& dc, int modo, int, int, const TAtributosLinea* sobre, bool comprueba) {
  if (!sobre && capa && atributos_capa) sobre = atributos_capa(capa);
  const int n = puntos.Numero();
  if (n == 0) return;
  if (comprueba) {
    // A selected or inverted polyline is drawn even beyond its scale limit.
    if (modo == PINTA_NORMAL && !Visible_en_Escala(dc)) return;
    if (!Proyecta_Puntos(dc.Proyeccion(), dc.entrada_proyectada)) return;
  }
  if (puntos_proy.Numero() < n) return;

  Estilo e = Estilo_Propio(atributos);
  if (sobre) {
    Completa_Colores(e, *sobre);
    // Here a positive own width or an own fill kind from 1 on wins over the override; in
    // Pinta_Area the override wins.
    if (sobre->ancho_m > 0 && e.ancho_m <= 0) e.ancho_m = sobre->ancho_m;
    if (sobre->ancho_minimo > 0 && e.ancho_min < 1) e.ancho_min = sobre->ancho_minimo;
    Completa_Estilo_Linea(e, *sobre);
    if (sobre->tipo_relleno >= 0 && e.tipo_relleno < 1) e.tipo_relleno = sobre->tipo_relleno;
  }
  // The defaults must follow the merge: a colour of 0 counts as set and would keep the override's
  // out.
  if (e.borde == kSinColor) e.borde = 0;
  if (e.relleno == kSinColor) e.relleno = 0;
  if (e.estilo < 0) e.estilo = 0;
  if (e.ancho_min < 0) e.ancho_min = 1;
  const double escala = dc.Escala();
  const int k = dc.multiplicador;

  // One point is drawn here whatever its kind, so areas and lines of a single point never reach
  // the code below.
  if (n == 1) {
    TPointIG p;
    Pixel(dc, puntos_proy[0], p);
    dc.SetPen(TColoresIG::F_Black(), 1, 0);
    TPointIG etiqueta_en = p;
    TDibIGyMask* simbolo = atributos && atributos->simbolo ? atributos->simbolo : (sobre ? sobre->simbolo : nullptr);
    if (simbolo) {
      const int w = simbolo->Width() * k, h = simbolo->AHeight() * k;
      const TRectIG destino(p.x - w / 2, p.y - h / 2, p.x - w / 2 + w, p.y - h / 2 + h);
      dc.StretchDIBits_Transparent(destino, TRectIG(0, 0, simbolo->Width(), simbolo->AHeight()), simbolo->Dib(),
                                   &simbolo->color_transparente());
      etiqueta_en.x += w / 2;
    }
    if (nombre.IsEmpty()) {
      if (!simbolo) {
        dc.Cruz(p, 10);
        dc.SetBrush(TColoresIG::F_Black());
        dc.Rectangle(TRectIG(p.x - 2, p.y - 2, p.x + 3, p.y + 3));
      }
    } else {
      bool rotula = true;
      if (!etiqueta) {
        dc.SetFont("Arial", 10 * k);
      } else {
        // The label grows with the map: size 10 at scale 0.6 gives 9 pixels; at 0.4 it would be 6,
        // under the limit of 8, and the name is left out.
        const int alto = static_cast<int>(escala * etiqueta->tamanyo * 1.6);
        rotula = alto >= 8;
        if (rotula) dc.SetFont(etiqueta->fuente.IsEmpty() ? "Arial" : etiqueta->fuente.c_str(), alto);
      }
      if (rotula) {
        dc.SetTextColor(Color(e.borde));
        dc.SetBkColor(TColoresIG::F_White());
        dc.SetBkMode(1);
        dc.TextOut(etiqueta_en, nombre.c_str());
      }
    }
    if (modo == PINTA_SELECCIONADA || modo == PINTA_INVERTIDA) {
      dc.SetPen(TColoresIG::F_LtRed(), modo == PINTA_SELECCIONADA ? 2 : 1, 0);
      dc.Circle(p, 5);
    }
    return;
  }

  // Selected and inverted areas, and those with fill kind 1, go on below and are drawn as lines.
  // Pinta_Area gets the override because it builds its style afresh.
  if ((tipo_poli == POLI_AREA || tipo_poli == POLI_CUADRILATEROS) && modo == PINTA_NORMAL && e.tipo_relleno != 1) {
    Pinta_Area(dc, sobre, modo);
    return;
  }
  if (modo == PINTA_SELECCIONADA) {
    e.ancho_min += 2;
  } else if (modo == PINTA_INVERTIDA) {
    e.ancho_min = 1;
    e.borde = Color(e.borde).Negative2().color;
    e.relleno = Color(e.relleno).Negative2().color;
  }

  // Thinning: about 2 pixels between drawn points, at most 3000 points.
  int paso = 1;
  if (longitud > 0) {
    // This is the mean spacing in pixels. 10000 points over 100000 metres at scale 0.01 lie 0.1
    // pixels apart, so every 20th is taken.
    const double s = escala * (longitud / n);
    if (s > 1e-6) {
      paso = static_cast<int>(2.0 / s);
      if (paso <= 0) paso = 1;
    }
  }
  // The counts in partes refer to unthinned points, so with parts the step has to stay 1. From
  // 3000 points on, the parts are ignored and a single line is drawn; the test before PolyPolyline
  // must use the same limit.
  if (n < 3000 && !partes.empty()) {
    paso = 1;
  } else {
    paso = std::max(paso, n / 3000);
    if (modo == PINTA_SELECCIONADA) paso = 1;
  }

  TPointIG* pts = dc.SetBufferPoints(n + 1);
  char* visibles = dc.SetBufferAuxW(n + 1);
  int m = 0;
  auto anyade = [&](int i) {
    visibles[m] = Pixel(dc, puntos_proy[i], pts[m]) ? 1 : 0;
    m++;
  };
  // The last point is added apart, so thinning never cuts off the end: 10 points with step 4 give
  // 0, 4, 8 and 9.
  for (int i = 0; i < n - 1; i += paso) anyade(i);
  anyade(n - 1);
  if (tipo_poli == POLI_LINEA_CERRADA || tipo_poli == POLI_AREA) anyade(0);
  if (dc.perspectiva) dc.BuffersClipPerspectiveYDownW(m, 2 * dc.GetClientRect().bottom, false);

  int w = static_cast<int>(escala * e.ancho_m);
  if (w < e.ancho_min) w = e.ancho_min;
  const int suelo = m > 15000 ? 1 : e.ancho_min;
  // Styles above 5 need at least 3 pixels; narrower, they become a plain line, style 6 in its fill
  // colour unless that is white.
  if (w < 3 && e.estilo > 5) {
    if (e.estilo == 6 && e.relleno != 0xFFFFFFu) e.borde = e.relleno;
    e.estilo = 0;
  }
  dc.SetPen(Color(e.borde), w, e.estilo);
  if (e.estilo > 5) dc.SetBrush(Color(e.relleno));
  if (dc.perspectiva && e.ancho_m > 0.5) {
    dc.PolylineGvar(pts, m, e.ancho_m, suelo);
  } else if (w > 0) {
    if (!partes.empty() && n < 3000)
      dc.PolyPolyline(pts, partes.data(), static_cast<int>(partes.size()));
    else
      dc.Polyline(pts, m, nullptr, w);
  }

  // Kilometre posts below 10 metres per pixel.
  if (modo_valor_puntos == 2 && escala >= 1e-5 && dc.EscalaMpix() < 10.0) {
    dc.SetPen(TColoresIG::F_LtRed(), 1, 0);
    dc.SetBrush(TColoresIG::F_LtRed());
    dc.SetBkColor(TColoresIG::F_White());
    dc.SetBkMode(2);
    for (int i = 0; i < n; i++) {
      const float valor = static_cast<float>(puntos[i].aux);
      if (!(valor > -0.5f)) continue;
      TPointIG p;
      Pixel(dc, puntos_proy[i], p);
      dc.CircleSolid(p, 4);
      char texto[32];
      // The 0.1 makes up for a value stored slightly short: 11.95 prints pk12, and 12.7 is still
      // cut to pk12.
      std::snprintf(texto, sizeof texto, "pk%d", static_cast<int>(valor + 0.1f));
      dc.TextOut(p.x + 3, p.y + 3, texto);
    }
  }
}

void TPolilineaCoords::Pinta_Area(IDCcoord& dc, const TAtributosLinea* sobre, int) {
  const int n = puntos.Numero();
  if (n < 3 || puntos_proy.Numero() < n) return;
  Estilo e = Estilo_Propio(atributos);
  int ancho_m = static_cast<int>(e.ancho_m);
  if (sobre) {
    // An own opacity counts as set only from 0.01 to 0.99, so 1.0 gives way to the override's and
    // 0.5 stays.
    if (sobre->opacidad >= 0 && (e.opacidad < 0.01 || e.opacidad > 0.99)) e.opacidad = sobre->opacidad;
    Completa_Colores(e, *sobre);
    if (sobre->tipo_relleno >= 0) e.tipo_relleno = sobre->tipo_relleno;
    if (sobre->ancho_m > 0) ancho_m = static_cast<int>(sobre->ancho_m);
    if (sobre->ancho_minimo > 0) e.ancho_min = sobre->ancho_minimo;
    Completa_Estilo_Linea(e, *sobre);
  }
  if (e.relleno == kSinColor) e.relleno = 0xFFFFFF;
  if (e.borde == kSinColor) e.borde = 0;
  if (e.tipo_relleno < 0) e.tipo_relleno = 0;
  if (e.estilo < 0) e.estilo = 0;
  if (e.ancho_min < 0) e.ancho_min = 1;
  const double escala = dc.Escala();

  if (tipo_poli == POLI_CUADRILATEROS) {
    dc.SetPen(Color(e.borde), 1, 0);
    dc.SetBrush(Color(e.relleno));
    TPointIG q[4];
    // Every complete group of four points is one quadrilateral.
    for (int i = 0; i + 3 < n; i += 4) {
      for (int j = 0; j < 4; j++) {
        vector2D v;
        dc.cvar_matrix(puntos_proy[i + j], v);
        q[j] = TPointIG(Pixel_Truncado(v.x), Pixel_Truncado(v.y));
      }
      dc.Polygon(q, 4);
    }
    return;
  }
  if (tipo_poli != POLI_AREA) return;

  TPointIG* pts = dc.SetBufferPoints(n + 1);
  int m = 0;
  for (int i = 0; i < n; i++) {
    vector2D v;
    dc.cvar_matrix(puntos_proy[i], v);
    const TPointIG p(Pixel_Truncado(v.x), Pixel_Truncado(v.y));
    // Repeated pixels are dropped only without parts, since the counts in partes would otherwise
    // no longer match the buffer.
    if (partes.empty() && m > 0 && pts[m - 1] == p) continue;
    pts[m++] = p;
  }
  pts[m] = pts[0];
  int pw = static_cast<int>(escala * ancho_m);
  if (pw < e.ancho_min) pw = e.ancho_min;
  dc.SetPen(Color(e.borde), pw, e.estilo);
  if (e.tipo_relleno >= 1 && m > 1) {
    dc.Polyline(pts, m + 1, nullptr, pw);
    return;
  }
  dc.SetBrush(Color(e.relleno));
  if (m > 1) Rellena_Area(dc, pts, m, e.opacidad, partes, Color(e.borde), e.ancho_min, e.estilo);
}

// The caller must have set the brush, and pts must hold the first point again at index n. Only an
// opacity of 0.999 or more fills; below that the outline alone is drawn, with width ancho in place
// of the caller's pen.
void TPolilineaCoords::Rellena_Area(IDCcoord& dc, TPointIG* pts, int n, double opacidad,
                                    const std::vector<int32_t>& partes_, const TColorIG& borde, int ancho,
                                    int estilo) {
  const int k = static_cast<int>(partes_.size());
  if (opacidad >= 0.999) {
    if (k > 0)
      dc.PolyPolygon(pts, partes_.data(), k);
    else
      dc.Polygon(pts, n);
    return;
  }
  dc.SetPen(borde, ancho, estilo);
  if (k > 0) {
    dc.PolyPolyline(pts, partes_.data(), k);
  } else {
    // The ring is closed back to its first point (pts holds it after the
    // last one) so that an area stored open shows its last edge too.
    dc.Polyline(pts, pts[n - 1] == pts[0] ? n : n + 1, nullptr, ancho);
  }
}

void TPolilineaCoords::Anyade_Region(IDCcoord& dc, TRegionIG& rgn) {
  const int n = puntos.Numero();
  if (n == 0) return;
  TPointIG* pts = dc.SetBufferPoints(n);
  for (int i = 0; i < n; i++) dc.cvar(puntos[i], pts[i]);
  TRegionIG nueva(pts, n);
  rgn.Combinate_Con(rgn, nueva, 2);
}

// An inner point gets a line from both neighbours to its new place, an end point from one, and a
// lone point from its own stored place. Where cvar answers false no line is drawn.
void TPolilineaCoords::Pinta_Drag(IDCcoord& dc, const TPointIG& at, int indice) {
  const int n = puntos.Numero();
  if (indice < 0 || indice >= n) return;
  dc.SetPen(TColoresIG::F_Black(), 1, 0);
  TPointIG p;
  if (n == 1) {
    if (dc.cvar(puntos[0], p)) dc.Line(p, at);
    return;
  }
  if (indice > 0 && dc.cvar(puntos[indice - 1], p)) dc.Line(p, at);
  if (indice < n - 1 && dc.cvar(puntos[indice + 1], p)) dc.Line(p, at);
}

// Points go before segments. A hit on a point gives its index in punto, and in primero too except
// for the first, where it is -1. A hit on a segment gives its index in segmento and -1 in the
// others. Outside the extent none of the outputs is written.
bool TPolilineaCoords::Toca_Pantalla(const TPointIG& p, int& primero, int& punto, IDCcoord& dc, int& segmento) {
  TPuntoCoord c;
  dc.cvar_inv(p, c);
  // The extent is held in floats: widened by their rounding, so that a tap
  // right on an end point or on a straight east-west line is not refused.
  if (!extremos.Contiene(c, kRedondeoExtension)) return false;
  const TProyeccion* proyeccion = dc.Proyeccion();
  if (!Proyecta_Puntos(proyeccion, dc.entrada_proyectada)) return false;
  segmento = -1;
  vector2D objetivo(c.x, c.y);
  if (proyeccion && !dc.entrada_proyectada) proyeccion->Coords_a_Proyeccion2D(c, objetivo, -1);
  const int n = puntos_proy.Numero();
  for (int i = 0; i < n; i++) {
    vector2D q;
    dc.cvar_matrix(puntos_proy[i], q);
    const double dx = q.x - p.x, dy = q.y - p.y;
    // A point is hit within 10 pixels, and the first in order wins, not the nearest.
    if (dx * dx + dy * dy < 100.0) {
      punto = i;
      primero = i == 0 ? -1 : i;
      return true;
    }
  }
  if (n >= 2 && proyeccion) {
    int indice = -1;
    vector2D cercano;
    const double d = Punto_Cercano_Proyectado(objetivo, proyeccion, indice, cercano);
    if (d >= 0) {
      double kx = 1.0, ky = 1.0;
      proyeccion->Calcula_K(c, kx, ky);
      // The distance times the mean of both factors and the scale gives pixels: 30 at factor 1 and
      // scale 0.1 is 3, a hit; 50 is 5, a miss.
      if ((kx + ky) * 0.5 * d * dc.Escala() < 4.0) {
        punto = -1;
        primero = -1;
        segmento = indice;
        return true;
      }
    }
  }
  return false;
}

// True does not mean that punto is an index: on a segment hit it is -1.
bool TPolilineaCoords::Toca_en(const TPointIG& p, IDCcoord& dc, int& punto) {
  int primero = -1, segmento = -1;
  return Toca_Pantalla(p, primero, punto, dc, segmento);
}
