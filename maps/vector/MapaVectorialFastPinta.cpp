// Drawing of the fast vector map: one zoom level chosen by the view's scale,
// the tiles that cover the view, areas in pass 0, road outlines (style 6)
// in pass 0 and everything else but areas in pass 1, then the labels.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "services/Config.hpp"
#include "geodesy/ListaDatums.hpp"
#include "graphics/bitmaps/DibIGyMask.hpp"
#include "graphics/context/IDCcoord.hpp"
#include "maps/vector/CapaPolilineas.hpp"
#include "maps/vector/DibVect.hpp"
#include "maps/vector/MapaVectorialFast.hpp"
#include "data/routes/PolilineaCoords.hpp"

namespace {

constexpr uint32_t kBlanco = 0xFFFFFF;
constexpr int kEstiloDoble = 6;
constexpr int kEstiloBorde = 1235;
constexpr int kEstiloInterior = 1236;
// Value of the routing options word that shows highlighted lines.
constexpr int kOpcionResalte = 64;

// The view box [map units]: x0 < x1, y0 < y1.
struct Caja {
  double x0, y0, x1, y1;
  // Compares bounding boxes only, so it can accept a feature that merely passes near the view, but
  // does not reject one that crosses it.
  bool Toca(const TRasgoFast& r) const { return r.max_x >= x0 && r.min_x <= x1 && r.max_y >= y0 && r.min_y <= y1; }
  bool Contiene(double x, double y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// The style values of a feature's layer, with the defaults of a feature
// without one.
struct Estilo {
  TColorIG pluma = TColorIG(0);
  TColorIG brocha = TColorIG(static_cast<int>(kBlanco));
  int trama = 0;
  int estilo = 0;
  int ancho_minimo = 1;
  double ancho_m = -1.0;
  double opacidad = -1.0;
  TDibIGyMask* simbolo = nullptr;
  bool texto = true;
};

// Starts from the defaults and takes over only what the layer really sets: colour words from
// 0xFF000000 upwards and a negative minimum width leave the default in place, and a negative fill
// type becomes 0.
Estilo Estilo_Capa(const TCapaPolilineas* capa) {
  Estilo e;
  if (!capa) return e;
  const TAtributosLinea& a = capa->atributos;
  if (a.color_borde < 0xFF000000u) e.pluma = TColorIG(static_cast<int>(a.color_borde));
  if (a.color_relleno < 0xFF000000u) e.brocha = TColorIG(static_cast<int>(a.color_relleno));
  e.trama = std::max<int>(a.tipo_relleno, 0);
  e.estilo = a.estilo_linea;
  if (a.ancho_minimo >= 0) e.ancho_minimo = a.ancho_minimo;
  e.ancho_m = a.ancho_m;
  e.opacidad = a.opacidad;
  e.simbolo = a.simbolo;
  e.texto = capa->muestra_texto != 0;
  return e;
}

class Pintor {
 public:
  Pintor(TMapaVectorialFast& mapa, IDCcoord& dc) : mapa_(mapa), dc_(dc) {}

  bool Pinta_Nivel(TCapaVectorialFast& nivel);

 private:
  void Pinta_Tesela(TDibVect& t, const Caja& caja, int pasada);
  void Pinta_Rasgo(const TDibVect& t, const TRasgoFast& r, int pasada, const char* nombre, const Caja& caja);
  void Pinta_Area(const TDibVect& t, const TRasgoFast& r, const Estilo& e);
  void Pinta_Linea_Plana(const TDibVect& t, const TRasgoFast& r, int ancho);
  void Pinta_Linea_Perspectiva(const TDibVect& t, const TRasgoFast& r, const Estilo& e);
  void Texto_Punto(double x, double y, const char* texto, const TCapaPolilineas* capa, const Caja& caja);
  void Fuente();
  bool Pixel(float x, float y, TPointIG& p) const { return dc_.cvar_matrix(vector2D(x, y), p); }

  TMapaVectorialFast& mapa_;
  IDCcoord& dc_;
  TRectIG rect_;
  std::vector<TPointIG> puntos_;
};

void Pintor::Fuente() {
  dc_.SetFont("Arial", 11 * dc_.multiplicador);
  dc_.SetTextColor(TColorIG(0));
  dc_.SetBkColor(TColorIG(static_cast<int>(kBlanco)));
  dc_.SetBkMode(1);
}

// Draws the level and answers whether the search for a level is over. False sends Pinta_Mapa on to
// the next one: too many tiles are needed, or the view cannot be expressed in the map's
// projection.
bool Pintor::Pinta_Nivel(TCapaVectorialFast& nivel) {
  rect_ = dc_.GetClientRect();
  // In perspective nothing above the horizon corresponds to the ground, so the view starts there.
  if (dc_.perspectiva) rect_.top = dc_.GetYHorizonte();
  // The visible rectangle in view units.
  const TPointIG esquinas[4] = {TPointIG(rect_.left, rect_.top), TPointIG(rect_.right, rect_.top),
                                TPointIG(rect_.right, rect_.bottom), TPointIG(rect_.left, rect_.bottom)};
  // Starts inverted so that the first corner sets all four limits. All corners are needed because
  // a rotated view puts its extremes at any of them.
  Caja caja{1e300, 1e300, -1e300, -1e300};
  for (const TPointIG& e : esquinas) {
    vector2D v;
    dc_.cvar_inv_matrix(e, v);
    caja.x0 = std::min(caja.x0, v.x);
    caja.x1 = std::max(caja.x1, v.x);
    caja.y0 = std::min(caja.y0, v.y);
    caja.y1 = std::max(caja.y1, v.y);
  }
  const int datum_config = TListaDatums::Indice_Configurado();
  const TProyeccion* vista = dc_.Proyeccion();
  if (!vista) return false;
  // Tiles are indexed in the map's own grid, so a view in another datum or projection has its box
  // carried over through geographic coordinates. Minimum and maximum are taken anew because the
  // conversion may change the order.
  if (mapa_.datum != datum_config || !vista->Misma_Rejilla(mapa_.proyeccion)) {
    Caja c{1e300, 1e300, -1e300, -1e300};
    const vector2D extremos[2] = {vector2D(caja.x0, caja.y0), vector2D(caja.x1, caja.y1)};
    for (const vector2D& v : extremos) {
      TPuntoCoord p;
      if (!vista->Proyeccion_a_Coords2D(v, p, datum_config)) return false;
      p.Convierte_Datum(datum_config, mapa_.datum);
      vector2D q;
      if (!mapa_.proyeccion.Coords_a_Proyeccion2D(p, q, mapa_.datum)) return false;
      c.x0 = std::min(c.x0, q.x);
      c.x1 = std::max(c.x1, q.x);
      c.y0 = std::min(c.y0, q.y);
      c.y1 = std::max(c.y1, q.y);
    }
    caja = c;
  }
  const double ancho = nivel.x1 - nivel.x0, alto = nivel.y1 - nivel.y0;
  // A level without a measurable extent cannot be indexed; true ends the search with nothing
  // drawn.
  if (!(std::fabs(ancho) >= 0.00001) || !(std::fabs(alto) >= 0.00001)) return true;
  // Position to tile index, clamped while still a double because converting an out-of-range value
  // to int is undefined. With an extent from 0 to 1000 and 10 columns, 250 gives 2.
  auto Indice = [](double v, double a, double b, int n) {
    const double t = (v - a) * n / (b - a);
    return static_cast<int>(std::clamp(t, -1e9, 1e9));
  };
  const int c0 = std::max(0, Indice(caja.x0, nivel.x0, nivel.x1, nivel.columnas));
  const int c1 = std::min(nivel.columnas - 1, Indice(caja.x1, nivel.x0, nivel.x1, nivel.columnas));
  const int f0 = std::max(0, Indice(caja.y0, nivel.y0, nivel.y1, nivel.filas));
  const int f1 = std::min(nivel.filas - 1, Indice(caja.y1, nivel.y0, nivel.y1, nivel.filas));
  // Four tiles are the most drawn at once: 2 x 2 passes, while 5 x 1 or 3 x 2 is refused in favour
  // of a later level. The product is 64-bit so that large ranges cannot overflow.
  if (c1 >= c0 && f1 >= f0 && static_cast<int64_t>(c1 - c0 + 1) * (f1 - f0 + 1) >= 5) return false;
  // Mode 1 draws areas only, and those belong entirely to the first pass. The pass is the outer
  // loop so that outlines from all tiles lie beneath the road interiors of their neighbours.
  const int pasadas = dc_.modo_vectorial == 1 ? 1 : 2;
  for (int pasada = 0; pasada < pasadas; pasada++)
    for (int f = f0; f <= f1; f++)
      for (int c = c0; c <= c1; c++) {
        // Held while drawn: a load by another thread may evict it meanwhile.
        std::shared_ptr<TDibVect> t = Cache_Celdas_MPVF().Obten_Celda_MPVF(nivel, f, c);
        if (t) Pinta_Tesela(*t, caja, pasada);
      }
  return true;
}

// Sets up the change of projection for one tile, then draws its features for this pass and, after
// the lines of the second, its labels. Each return comes before the transformation is pushed, so
// push and pop stay paired.
void Pintor::Pinta_Tesela(TDibVect& t, const Caja& caja, int pasada) {
  if (t.puntos.empty()) return;
  const int datum_config = TListaDatums::Indice_Configurado();
  const TProyeccion* vista = dc_.Proyeccion();
  bool empujada = false;
  if (mapa_.datum != datum_config || !vista->Misma_Rejilla(mapa_.proyeccion)) {
    // The matrix is kept in the tile together with the datum and projection it was made for, and
    // is recalculated only when the view uses others. It is fitted to this tile's own bounds, so
    // it cannot be shared between tiles.
    if (t.datum_transformacion != datum_config || !t.proyeccion_transformacion.Misma_Rejilla(*vista)) {
      const double r[4] = {t.min_x, t.max_x, t.min_y, t.max_y};
      TMatriz3 m;
      t.calculos_transformacion++;
      if (!Calcula_Matriz_Cambio_Proyeccion(r, mapa_.proyeccion, mapa_.datum, *vista, datum_config, m)) {
        // Marks the stored matrix as unusable, so the next drawing calculates it again.
        t.datum_transformacion = -1;
        return;
      }
      t.transformacion = m;
      t.proyeccion_transformacion = *vista;
      t.datum_transformacion = datum_config;
    }
    dc_.Empila_Transformacion(t.transformacion, false);
    empujada = true;
  }
  // The scale at the mean row of the corners that fall on the screen.
  const vector2D esquinas[4] = {vector2D(t.min_x, t.min_y), vector2D(t.max_x, t.min_y), vector2D(t.max_x, t.max_y),
                                vector2D(t.min_x, t.max_y)};
  // In perspective the scale depends on the screen row, so one representative row is used: corners
  // at rows 100 and 300 give 200. With no corner that projects, row 0 serves.
  int suma = 0, n = 0;
  for (const vector2D& e : esquinas) {
    TPointIG p;
    if (dc_.cvar_matrix(e, p)) {
      suma += p.y;
      n++;
    }
  }
  const double escala = dc_.EscalaPuntY(n ? suma / n : 0);
  // Below this the inverse would be meaningless, and the tile draws nothing.
  if (escala >= 0.0000001) {
    const double m = 1.0 / escala;
    // In perspective the scale test is left to the drawing methods, which repeat it at the row
    // where the feature really appears.
    for (const TRasgoFast& r : t.rasgos)
      if (!r.capa || dc_.perspectiva || Visible_en_Escala(*r.capa, m))
        Pinta_Rasgo(t, r, pasada, t.Nombre_Rasgo(static_cast<int>(&r - t.rasgos.data())), caja);
    if (pasada == 1 && !dc_.perspectiva && !t.etiquetas.empty() && dc_.modo_vectorial != 1) {
      Fuente();
      for (const TLabelFast& l : t.etiquetas)
        if (!l.capa || Visible_en_Escala(*l.capa, m)) Texto_Punto(l.x, l.y, l.texto.c_str(), l.capa, caja);
    }
  }
  if (empujada) dc_.Desempila_Transformacion();
}

// Sorts features by pass and kind: areas only in pass 0, points only in pass 1, lines in pass 1,
// and style 6 lines in both. The style is a local copy, so the adjustments below do not touch the
// layer.
void Pintor::Pinta_Rasgo(const TDibVect& t, const TRasgoFast& r, int pasada, const char* nombre, const Caja& caja) {
  const int n = r.Num_Puntos();
  if (n < 1) return;
  const bool punto = n == 1;
  const bool area = !punto && r.Tipo() == 3;
  if (pasada == 1 && area) return;
  if (pasada == 0 && punto) return;
  if (!caja.Toca(r)) return;
  Estilo e = Estilo_Capa(r.capa);
  if (area) {
    if (dc_.modo_vectorial != 2) Pinta_Area(t, r, e);
    return;
  }
  // Areas have already returned, so mode 1 ends here for everything else; mode 2 is the opposite
  // and leaves out the areas.
  if (dc_.modo_vectorial == 1) return;
  if (pasada == 0 && e.estilo != kEstiloDoble) return;
  // Metres become pixels through the scale, with the layer's minimum as lower limit. In
  // perspective this is only a starting value, as each segment gets its own widths.
  double w = dc_.perspectiva ? 1.0 : dc_.Escala() * e.ancho_m;
  if (w < e.ancho_minimo) w = e.ancho_minimo;
  // Under 3 pixels there is no room for an outline and an interior, so a special style falls back
  // to a plain line. A style 6 line then takes its interior colour, unless that is white and would
  // hardly show.
  if (w < 3.0 && e.estilo > 5 && !dc_.perspectiva) {
    if (e.estilo == kEstiloDoble && (e.brocha.Word() & 0xFFFFFF) != kBlanco) e.pluma = e.brocha;
    e.estilo = 0;
  }
  // Must come before the style 6 split, where the pen takes the brush's colour; both are set so
  // that outline and interior change together.
  if ((r.palabra & RASGO_RESALTE) && (config_global.Params_Shortest_Route.GetValor() & kOpcionResalte)) {
    e.pluma = TColoresIG::F_Magenta();
    e.brocha = TColoresIG::F_Magenta();
  }
  if (e.estilo < 0) e.estilo = 0;
  // The outline goes down in pass 0 and the interior over it in pass 1, so crossing roads join
  // without outlines across them.
  if (e.estilo == kEstiloDoble) {
    if (pasada == 0) {
      e.estilo = kEstiloBorde;
      nombre = nullptr;
    } else {
      e.estilo = kEstiloInterior;
      e.pluma = e.brocha;
    }
  }
  // Brings the width to an odd number of at least 1: 6.7 becomes 6 and then 5, while 0 becomes -1
  // and is raised to 1.
  int ancho = static_cast<int>(w);
  if (ancho % 2 == 0) ancho--;
  ancho = std::max(ancho, 1);
  dc_.SetPen(e.pluma, ancho, e.estilo, 1);
  if (e.estilo > 5 && !punto) dc_.SetBrush(e.brocha);
  const float* p = &t.puntos[2 * static_cast<size_t>(r.primer_punto)];
  if (punto) {
    if (nombre) {
      Fuente();
      Texto_Punto(p[0], p[1], nombre, r.capa, caja);
    }
    return;
  }
  if (dc_.perspectiva)
    Pinta_Linea_Perspectiva(t, r, e);
  else
    Pinta_Linea_Plana(t, r, ancho);
}

// Projects the outline into the context's buffers, closes it and fills it. The buffers have n + 1
// places because the first point is repeated at the end.
void Pintor::Pinta_Area(const TDibVect& t, const TRasgoFast& r, const Estilo& e) {
  const int n = r.Num_Puntos();
  const float* p = &t.puntos[2 * static_cast<size_t>(r.primer_punto)];
  TPointIG* pts = dc_.SetBufferPoints(n + 1);
  char* validos = dc_.SetBufferAuxW(n + 1);
  // A flat view has already passed the scale test in Pinta_Tesela. In perspective the area is
  // drawn as soon as one valid corner lies at a row where its layer shows.
  bool visible = !dc_.perspectiva;
  for (int i = 0; i < n; i++) {
    validos[i] = Pixel(p[2 * i], p[2 * i + 1], pts[i]) ? 1 : 0;
    if (dc_.perspectiva && !visible && r.capa && validos[i]) {
      const double s = dc_.EscalaPuntY(pts[i].y);
      visible = s > 0 && Visible_en_Escala(*r.capa, 2.0 / s);
    }
  }
  if (!visible) return;
  pts[n] = pts[0];
  validos[n] = validos[0];
  // Clipping works on the closed outline, so it has to follow the copy of the first point.
  if (dc_.perspectiva) dc_.BuffersClipPerspectiveYDownW(n + 1, 10 * rect_.bottom, true);
  dc_.SetPen(e.pluma, 1, 0, -1);
  dc_.SetHatchBrush(e.brocha, e.trama);
  // Blending needs an opacity strictly between the two limits and at least three points; the
  // default of -1, like 1, gives a solid polygon.
  if (e.opacidad > 0.0001 && e.opacidad < 0.999 && n > 2)
    dc_.AlphaBlend_Polygon(pts, n + 1, e.opacidad);
  else
    dc_.Polygon(pts, n + 1);
}

// Cuts the line into runs that touch the window and draws each as one polyline, so long lines
// mostly outside cost little. Points packed closely together are thinned on the way.
void Pintor::Pinta_Linea_Plana(const TDibVect& t, const TRasgoFast& r, int ancho) {
  const int n = r.Num_Puntos();
  const float* p = &t.puntos[2 * static_cast<size_t>(r.primer_punto)];
  puntos_.clear();
  auto Dentro = [&](bool ok, const TPointIG& q) {
    return ok && q.x > 0 && q.x < rect_.right && q.y > 0 && q.y < rect_.bottom;
  };
  auto Cierra = [&] {
    if (!puntos_.empty()) dc_.Polyline(puntos_.data(), static_cast<int>(puntos_.size()), nullptr, ancho);
    puntos_.clear();
  };
  TPointIG previo;
  bool previo_dentro = false;
  for (int i = 0; i < n; i++) {
    TPointIG q;
    const bool ok = Pixel(p[2 * i], p[2 * i + 1], q);
    const bool dentro = Dentro(ok, q);
    bool cuenta = dentro;
    // With both ends outside, a segment still counts when it spans the whole width or the whole
    // height of the window, since it may cross it.
    if (!dentro && i > 0 && !previo_dentro && ok)
      cuenta = (std::min(previo.x, q.x) < rect_.left && std::max(previo.x, q.x) > rect_.right) ||
               (std::min(previo.y, q.y) < rect_.top && std::max(previo.y, q.y) > rect_.bottom);
    if (i > 0 && (cuenta || previo_dentro)) {
      // A new run starts with the point before, so that the segment entering the window is drawn
      // from its outer end.
      if (puntos_.empty()) puntos_.push_back(previo);
      const TPointIG& u = puntos_.back();
      const bool cerca = std::abs(q.x - u.x) + std::abs(q.y - u.y) < 10;
      // A point less than 10 pixels (x and y distances added) from the last kept one is dropped:
      // from (100,100), (104,103) gives 7 and goes, (106,105) gives 11 and stays. Points at a
      // window crossing and the last point of the line are kept.
      if (!(dentro && previo_dentro && cerca && i != n - 1)) puntos_.push_back(q);
    }
    if (!dentro && !previo_dentro && !cuenta) Cierra();
    // The outer end was added above, so the run reaches past the window edge before it is drawn.
    if (!dentro && previo_dentro) Cierra();
    previo = q;
    previo_dentro = dentro;
  }
  Cierra();
}

// Draws each segment as a trapezoid whose ends have the width that belongs to their own screen
// row, so the line narrows with distance. Visibility is decided for each segment, not for the
// whole line.
void Pintor::Pinta_Linea_Perspectiva(const TDibVect& t, const TRasgoFast& r, const Estilo& e) {
  const int n = r.Num_Puntos();
  const float* p = &t.puntos[2 * static_cast<size_t>(r.primer_punto)];
  TPointIG* pts = dc_.SetBufferPoints(n);
  char* validos = dc_.SetBufferAuxW(n);
  for (int i = 0; i < n; i++) validos[i] = Pixel(p[2 * i], p[2 * i + 1], pts[i]) ? 1 : 0;
  dc_.BuffersClipPerspectiveYDownW(n, 2 * rect_.bottom, false);
  const int horizonte = dc_.GetYHorizonte();
  bool anterior = false;
  for (int i = 0; i + 1 < n; i++) {
    const double s1 = dc_.EscalaPuntY(pts[i].y), s2 = dc_.EscalaPuntY(pts[i + 1].y);
    // Width in pixels at a given scale: 7 m at 2 pixels per metre give 14. An unset width (-1)
    // gives a negative product and falls to the layer's minimum, or to 1.
    auto Ancho = [&](double s) {
      return std::max(1, std::max(e.ancho_minimo, static_cast<int>(s * e.ancho_m)));
    };
    bool pinta;
    if (r.capa) {
      // The nearer end, with the larger scale, decides. Using 2 / s instead of the flat view's 1 /
      // s asks for twice the scale: at s = 0.5 the layer is tested with 4, not 2.
      const double s = std::max(s1, s2);
      pinta = s > 0 && Visible_en_Escala(*r.capa, 2.0 / s);
    } else {
      pinta = std::max(pts[i].y, pts[i + 1].y) > horizonte;
    }
    if (!pinta) {
      anterior = false;
      continue;
    }
    const int w1 = Ancho(s1), w2 = Ancho(s2);
    dc_.LineTrapezoid(pts[i], w1, pts[i + 1], w2);
    // Discs fill the gaps between wide trapezoids at the bends. The start needs one only when the
    // previous segment was not drawn, because otherwise that segment's end disc already covers the
    // point.
    if (w1 > 8 && !anterior) dc_.CircleSolid(pts[i], w1 / 3);
    if (w2 > 8.0) dc_.CircleSolid(pts[i + 1], w2 / 3);
    anterior = true;
  }
}

// Draws the layer's symbol centred on the point and the text beside it. The position is in map
// units and is tested against the view box before it is projected; a layer that hides its text
// still shows its symbol.
void Pintor::Texto_Punto(double x, double y, const char* texto, const TCapaPolilineas* capa, const Caja& caja) {
  if (!caja.Contiene(x, y)) return;
  TPointIG q;
  if (!Pixel(static_cast<float>(x), static_cast<float>(y), q)) return;
  bool muestra = true;
  if (capa) {
    if (dc_.perspectiva) {
      const double s = dc_.EscalaPuntY(q.y);
      if (!(s > 0) || !Visible_en_Escala(*capa, 2.0 / s)) return;
    }
    const TDibIGyMask* simbolo = capa->atributos.simbolo;
    if (simbolo && !simbolo->Es_Vacio()) {
      const int w = simbolo->Width() * dc_.multiplicador, h = simbolo->AHeight() * dc_.multiplicador;
      // Right and bottom are derived from the left and top edges, so an odd size keeps its full
      // extent: a width of 15 at x = 100 runs from 93 to 108.
      const TRectIG destino(q.x - w / 2, q.y - h / 2, q.x - w / 2 + w, q.y - h / 2 + h);
      const TColorIG transparente = simbolo->color_transparente();
      dc_.StretchDIBits_Transparent(destino, TRectIG(0, 0, simbolo->Width(), simbolo->AHeight()), simbolo->Dib(),
                                    &transparente);
      q.x += simbolo->Width() / 2;
    }
    muestra = capa->muestra_texto != 0;
  }
  if (!muestra || !texto || !*texto) return;
  Fuente();
  dc_.TextOut(q, texto);
}

}  // namespace

// Tries the levels in list order and stops at the first that Pinta_Nivel accepts. If the last one
// is refused too, nothing is drawn.
void TMapaVectorialFast::Pinta_Mapa(IDC& dc_base) {
  // Drawing needs the coordinate transformations of this kind of context; on any other the map
  // draws nothing.
  auto* dc = dynamic_cast<IDCcoord*>(&dc_base);
  if (!dc) return;
  const double escala = dc->Escala();
  // Map units per pixel, the measure the thresholds use. A scale of zero or less is passed on
  // unchanged, which avoids the division.
  const double m = escala > 0 ? 1.0 / escala : escala;
  Pintor pintor(*this, *dc);
  for (int i = 0; i < niveles.Numero(); i++) {
    TCapaVectorialFast& nivel = niveles[i];
    if (!nivel.cabecera_leida && !nivel.Lee_Cabecera()) continue;
    // A level qualifies if it has no limit, if its limit lies above the current units per pixel,
    // or if it is the last. With limits 5, 20 and 80 and 12 units per pixel, the first is skipped
    // and the second is tried.
    if (!(nivel.umbral < 0.00001 || nivel.umbral > m || i == niveles.Numero() - 1)) continue;
    if (pintor.Pinta_Nivel(nivel)) return;
  }
}
