// Drawing a zone of a pyramid level, cell by cell: which cells, which pixels
// of each, the fall-back to a loaded coarser cell while a cell is still
// loading, the default bitmap for cells that cannot be shown, and the
// progress bar over loading cells.
#include <algorithm>
#include <cmath>

#include "base/DString.hpp"
#include "base/MonitorProc.hpp"
#include "base/TMatriz3.hpp"
#include "base/vector2D.hpp"
#include "graphics/bitmaps/DibIGformat.hpp"
#include "graphics/bitmaps/FiltroDib.hpp"
#include "graphics/bitmaps/ParamsSubTDib.hpp"
#include "graphics/context/IDC.hpp"
#include "graphics/context/TranformacionIntervals.hpp"
#include "maps/raster/CacheCeldas.hpp"
#include "maps/raster/CapaRaster.hpp"
#include "maps/raster/CeldaRaster.hpp"
#include "maps/raster/VisorKartovelFormatBase.hpp"

// State of one Pinta_Zona call, handed from cell to cell. The request is held by reference, so
// result mode, error text and stretch scale reach the caller's params directly.
struct TCapaRaster_BASE::TDibujoZona {
  explicit TDibujoZona(TParamsSubTDib& params) : p(params) {}
  TParamsSubTDib& p;
  TRectIG zona;     // [level pixels], edges included
  TRectIG destino;  // of the whole zone
  TTranformacionIntervals tx, ty;
  TRectIG valido;   // the level's image rectangle
  bool creado = false;  // the output bitmap was made for this zone
  double suma_completo = 0.0;
  int n_completo = 0;
  // Per cell.
  vector2D punto;         // [destination pixels] of per-cell placement
  // Rewritten for each cell before it is drawn; Pinta_Bitmap hands out its address, so it has to
  // outlive the drawing call.
  TMatriz3 matriz_celda;  // with a request matrix
};

namespace {

// Edges count as inside: rectangles that share just a border line intersect. r is overwritten even
// when the result is false, so a caller that needs the old value must restore it.
bool Interseccion(const TRectIG& a, const TRectIG& b, TRectIG& r) {
  r = TRectIG(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom));
  return r.left <= r.right && r.top <= r.bottom;
}

TMatriz3 Traslacion(double x, double y) { return TMatriz3Desp(vector2D(x, y)); }

}  // namespace

// Turns the zone into a range of cells, draws them row by row, and leaves the mean load state in
// params.completo.
bool TCapaRaster_BASE::Pinta_Zona(const TZonaCapa& zona, const TRectIG& destino, TParamsSubTDib& params) {
  const int cw = visor->ancho_celda, ch = visor->alto_celda;
  TDibujoZona d(params);
  d.zona = TRectIG(static_cast<int>(zona.left), static_cast<int>(zona.top), static_cast<int>(zona.right),
                   static_cast<int>(zona.bottom));
  d.destino = destino;
  // The added 0.0999999 takes in one more column when the right edge lies in about the last tenth
  // of a cell. With 256-pixel cells, 500 gives 1.95 + 0.1 and column 2, while 480 gives 1.98 and
  // column 1. Rows work the same way.
  int c0 = static_cast<int>(zona.left / cw), c1 = static_cast<int>(zona.right / cw + 0.0999999);
  int r0 = static_cast<int>(zona.top / ch), r1 = static_cast<int>(zona.bottom / ch + 0.0999999);
  c0 = std::max(c0, 0), r0 = std::max(r0, 0);
  // A level without cells ends at -1, so the loops do not run and the zone counts as complete.
  c1 = std::min(c1, columnas - 1), r1 = std::min(r1, filas - 1);
  d.tx.Init(zona.left, zona.right, destino.left, destino.right);
  d.ty.Init(zona.top, zona.bottom, destino.top, destino.bottom);
  TMonitorProc local;
  TMonitorProc* monitor = params.monitor ? params.monitor : &local;
  // Each side is held at 0 separately; two negative counts would otherwise multiply to a positive
  // total.
  monitor->Start(std::max(0, r1 - r0 + 1) * std::max(0, c1 - c0 + 1));
  // The extent of edge cells is always clipped to the level's size, so a
  // smaller edge tile is drawn at its own scale.
  d.valido = TRectIG(0, 0, ancho > 0 ? ancho : columnas * cw, alto != 0 && alto != -1 ? std::abs(alto) : filas * ch);
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c) Pinta_Celda(c, r, d);
  // Two cells at 1.0 and 0.5 give 0.75.
  params.completo = d.n_completo > 0 ? d.suma_completo / d.n_completo : 1.0;
  params.valor_zona = visor->ultimo_valor_zona;
  return params.modo_resultado != 0;
}

// Draws one cell: its own bitmap when loaded, else part of a coarser cell, else the default
// bitmap. Cells outside the zone return early and stay out of the completeness mean.
void TCapaRaster_BASE::Pinta_Celda(int c, int r, TDibujoZona& d) {
  TParamsSubTDib& p = d.p;
  const int cw = visor->ancho_celda, ch = visor->alto_celda;
  // The right edge equals the next cell's left edge. Both pass through the same transformation, so
  // neighbouring cells meet in the destination without a gap.
  const TRectIG rc(c * cw, r * ch, (c + 1) * cw, (r + 1) * ch);
  TRectIG inter;
  if (!Interseccion(rc, d.zona, inter)) return;
  TRectIG origen(inter.left - rc.left, inter.top - rc.top, inter.right - rc.left, inter.bottom - rc.top);
  TRectIG destino(static_cast<int>(d.tx.Trans(inter.left)), static_cast<int>(d.ty.Trans(inter.top)),
                  static_cast<int>(d.tx.Trans(inter.right)), static_cast<int>(d.ty.Trans(inter.bottom)));
  TRectIG recortada = rc;
  if (!Interseccion(rc, d.valido, recortada)) recortada = rc;
  // In a level 1000 pixels wide with 256-pixel cells, column 3 covers 768 to 1000, so its
  // extension is 232. Pinta_Bitmap compares the bitmap's width with this, not with 256.
  const TRectIG extension(0, 0, recortada.right - recortada.left, recortada.bottom - recortada.top);
  const bool coloca = p.coloca_celdas && !p.matriz;
  if (coloca && p.coloca) {
    const double alto0 = std::abs(static_cast<double>(visor->alto));
    // The cell's centre in level-0 pixels. A positive image height means the vertical axis runs
    // the other way, hence the mirroring below.
    double cx = (recortada.left + recortada.right) * 0.5 * factor, cy = (recortada.top + recortada.bottom) * 0.5 * factor;
    if (visor->alto > 0) cy = alto0 - cy;
    vector2D vista;
    double escala = 1.0;
    if (p.coloca(p.contexto_coloca, vector2D(cx, cy), vista, escala)) {
      d.punto = vector2D(std::trunc(vista.x), std::trunc(vista.y));
      p.escala_estirado = factor * escala;
    }
  }
  // Reads from right to left: cell pixels are moved to their place in the level, scaled to level
  // 0, then taken through the request's matrix.
  if (p.matriz) d.matriz_celda = *p.matriz * TMatrizEscala(factor) * Traslacion(c * cw, r * ch);

  TMonitorProc* monitor_propio = p.monitor;
  TMonitorProc local;
  // The cache receives p, so a local monitor stands in during the call; the caller's monitor
  // counts cells, and a cell's own load must not disturb that count.
  p.monitor = &local;
  TBlockerCelda guarda;
  TCeldaRaster_BASE* celda = visor->cache ? visor->cache->Busca_o_Crea(this, r, c, &p, guarda) : nullptr;
  p.monitor = monitor_propio;
  TBlockerCelda guarda2(celda);

  double completo = 1.0;
  DString estado;
  bool dibujado = false;
  TBlockerCelda guarda_gruesa;
  if (celda && !celda->cargada) {
    celda->Estado_Carga(completo, estado);
    int f = 1;
    if (TCeldaRaster_BASE* gruesa = Busca_Sobrezoom(r, c, f, guarda_gruesa)) {
      Pinta_Sobrezoom(*gruesa, f, c, r, origen, destino, extension, d);
      dibujado = true;
    }
  }
  if (!dibujado) {
    // The loaded flag is read again here: a cell whose load ended since the test above is drawn
    // from its own bitmap if no coarser one was used.
    const TDibIG* dib = celda && celda->cargada ? celda->Dib_Dibujable(false) : nullptr;
    if (dib && dib->GetBits())
      Pinta_Bitmap(*dib, origen, destino, extension, !p.matriz, d);
    else if (!p.matriz)
      Pinta_Bitmap(TVisorKartovelFormat_BASE::Dib_Defecto(), origen, destino, extension, true, d);
  }
  if (p.dc && p.muestra_progreso && (completo < 0.99 || !estado.IsEmpty())) {
    TRectIG barra = destino;
    // Pinta_Bitmap mirrors its own copy of the rectangle, so the bar needs the same mirroring to
    // land on its cell.
    if (visor->alto > 0) barra.FlipaY(d.destino.top + d.destino.bottom);
    visor->Pinta_Progreso(*p.dc, barra, completo, estado);
  }
  d.suma_completo += completo;
  ++d.n_completo;
  if (p.monitor) {
    p.monitor->Incre(1);
    if (p.monitor->HayStop()) p.error = "Canceled!";
  }
}

// Draws the part of a loaded coarser cell (factor f) that covers cell (c, r).
void TCapaRaster_BASE::Pinta_Sobrezoom(TCeldaRaster_BASE& gruesa, int f, int c, int r, const TRectIG& origen,
                                       const TRectIG& destino, const TRectIG& extension, TDibujoZona& d) {
  TParamsSubTDib& p = d.p;
  const int cw = visor->ancho_celda, ch = visor->alto_celda;
  const TDibIG* g = gruesa.Dib_Dibujable(false);
  if (!g || !g->GetBits()) return;
  // The share of the coarser bitmap that belongs to one fine cell. With f = 4 and 256-pixel cells
  // it is 64 wide, and column 6 uses 128 to 192, since 6 % 4 = 2.
  const int pw = cw / f, ph = ch / f;
  if (p.coloca_celdas && !p.matriz) {
    TDibIG copia;
    // Gives up when f exceeds the cell size, as no whole pixel would be left. The sign of the
    // height keeps the coarser bitmap's row order.
    if (pw < 1 || ph < 1 || !copia.Crea(pw, g->Height() < 0 ? -ph : ph, 16)) return;
    const TRectIG parte((c % f) * pw, (r % f) * ph, (c % f) * pw + pw, (r % f) * ph + ph);
    copia.StretchDIBits(TRectIG(0, 0, pw, ph), parte, *g);
    // The copy has f times fewer pixels per side, so it must be stretched f times more to cover
    // the same ground.
    p.escala_estirado *= f;
    const TRectIG oc(origen.left / f, origen.top / f, origen.right / f, origen.bottom / f);
    Pinta_Bitmap(copia, oc, destino, extension, false, d);
    return;
  }
  if (p.matriz && p.coloca_celdas)
    d.matriz_celda = *p.matriz * TMatrizEscala(f * factor) *
                     Traslacion(static_cast<double>(cw) * gruesa.columna, static_cast<double>(ch) * gruesa.fila);
  TRectIG o((c % f) * pw + origen.left / f, (r % f) * ph + origen.top / f, 0, 0);
  // The extra pixel makes up for the integer division. The cap keeps it inside the share: for a
  // full cell in column 6 with f = 4, the edge passes 192 and is brought back to it.
  o.right = std::min(o.left + origen.Width() / f + 1, std::min(g->Width(), (c % f) * pw + pw));
  o.bottom = std::min(o.top + origen.Height() / f + 1, std::min(g->AHeight(), (r % f) * ph + ph));
  Pinta_Bitmap(*g, o, destino, extension, !visor->Tiene_Rect_Valido() && !p.matriz, d);
}

// Sends one piece to the drawing context if there is one, else to the output bitmap, and records
// which in modo_resultado: 2 or 1. With reescala, origen is converted from level pixels to the
// bitmap's own.
bool TCapaRaster_BASE::Pinta_Bitmap(const TDibIG& dib, TRectIG origen, TRectIG destino, const TRectIG& extension,
                                    bool reescala, TDibujoZona& d) {
  TParamsSubTDib& p = d.p;
  if (reescala && extension.right > 0 && extension.bottom > 0) {
    const double sx = static_cast<double>(dib.Width()) / extension.right;
    const double sy = static_cast<double>(dib.AHeight()) / extension.bottom;
    origen = TRectIG(static_cast<int>(origen.left * sx), static_cast<int>(origen.top * sy),
                     static_cast<int>(origen.right * sx), static_cast<int>(origen.bottom * sy));
  }
  if (p.dc) {
    if (visor->alto > 0) destino.FlipaY(d.destino.top + d.destino.bottom);
    TAdvStetchDIBitsData fx;
    if (p.color_transparente) {
      fx.flags |= 1;
      fx.color_transparente = *p.color_transparente;
    }
    if (p.coloca_celdas) {
      fx.flags |= 4 | 8 | 16;
      fx.rotacion = p.rotacion;
      fx.escala = p.escala_estirado + 0.01;
      fx.centro_x = static_cast<int>(d.punto.x);
      fx.centro_y = static_cast<int>(d.punto.y);
      if (p.matriz) fx.matriz = &d.matriz_celda;
    }
    p.dc->StretchDIBits_Adv(destino, origen, dib, &fx);
    p.modo_resultado = 2;
    return true;
  }
  if (!p.dib || p.modo_resultado == 2) return false;
  // The output bitmap is created by the first piece that gets here, so a zone that draws nothing
  // leaves it untouched.
  if (!d.creado) {
    int bits = visor->Bits_Per_Pixel();
    // 24 bits, or a palette depth without colours, becomes 16; a filter that states its output
    // depth overrides both.
    if (bits == 24 || (bits < 16 && visor->num_colores <= 0)) bits = 16;
    if (visor->Filtro() && visor->Filtro()->Bits_Salida() > 0) bits = visor->Filtro()->Bits_Salida();
    // Sized by the right and bottom edges, not by width and height, because pieces are placed at
    // their destination coordinates. A negative height carries the image's row order.
    const int w = d.destino.right, h = visor->alto < 0 ? -d.destino.bottom : d.destino.bottom;
    const int colores = bits <= 8 ? visor->num_colores : 0;
    if (!p.dib->Crea(w, h, bits, colores, bits <= 8 ? visor->colores.get() : nullptr)) {
      p.error = "Error creating dib TCapaRaster_BASE::Lee_Zona_Ex, ";
      p.error << "dw=" << w << " dh=" << h;
      return false;
    }
    d.creado = true;
  }
  if ((dib.Height() < 0) != (visor->alto < 0)) {
    // A cell stored in the other row order is brought to the image's.
    TDibIG vuelta;
    // Works on a copy, since the source belongs to a cached cell.
    if (!vuelta.Asigna(dib)) return false;
    vuelta.SetYDirection(visor->alto > 0);
    p.dib->StretchDIBits(destino, origen, vuelta);
  } else {
    p.dib->StretchDIBits(destino, origen, dib);
  }
  p.modo_resultado = 1;
  return true;
}

// The nearest loaded coarser cell that covers (fila, columna), pinned into
// `guarda`, with its factor; null when there is none.
TCeldaRaster_BASE* TCapaRaster_BASE::Busca_Sobrezoom(int fila, int columna, int& f, TBlockerCelda& guarda) {
  TCacheCeldas_BASE* cache = visor->cache;
  if (!cache) return nullptr;
  {
    TCriticalSectionQOREntra lock(cache->Lock());
    f = 2;
    // Walks from the nearest coarser level outwards, doubling f at each step: row 13, column 6 is
    // looked up as (6, 3), then (3, 1).
    for (TCapaRaster_BASE* k = mas_gruesa; k; k = k->mas_gruesa, f *= 2) {
      TBlockerCelda g;
      TCeldaRaster_BASE* c = cache->Busca(k, fila / f, columna / f, g);
      if (c && c->cargada && c->dib && c->dib->GetBits()) {
        g.Libera();
        guarda.Block(c);
        return c;
      }
    }
  }
  // Nothing loaded was found, so the cell three levels up is requested from the cache; one such
  // cell covers 8 x 8 of these. It is returned just when already loaded, and a level with fewer
  // than three coarser ones gets null.
  TCapaRaster_BASE* k = this;
  for (int i = 0; i < 3; ++i) {
    k = k->mas_gruesa;
    if (!k) return nullptr;
  }
  f = 8;
  TBlockerCelda g;
  TCeldaRaster_BASE* c = cache->Busca_o_Crea(k, fila / 8, columna / 8, nullptr, g);
  if (!c || !c->cargada || !c->dib || !c->dib->GetBits()) return nullptr;
  g.Libera();
  guarda.Block(c);
  return c;
}
