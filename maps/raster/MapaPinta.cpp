// Drawing a map into a view: its outline, the part of its image that falls
// into the view (stretched and clipped; turned, or placed through one matrix
// from image pixels to view pixels when the context draws through the
// software rasterizer), its vector map and a hipermap's track and waypoint
// layers. Large images hand the visible zone to their viewer.
#include <cmath>

#include "base/DString.hpp"
#include "base/ErrorQOR.hpp"
#include "base/TMatriz3.hpp"
#include "services/Config.hpp"
#include "geodesy/Proyeccion.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "graphics/bitmaps/DibIGformat.hpp"
#include "graphics/bitmaps/ParamsSubTDib.hpp"
#include "graphics/context/ColorIG.hpp"
#include "graphics/context/GeometriaIG.hpp"
#include "graphics/context/IDC.hpp"
#include "graphics/context/IDCcoord.hpp"
#include "maps/raster/Mapa.hpp"
#include "maps/vector/MapaVectorialBase.hpp"

namespace {

// Below this a view angle counts as none [rad].
constexpr double kAnguloNulo = 0.001;
// Calibration rounding tolerated when a rectangle is put round view points
// [pixels]: a corner 0.01 pixel short of a pixel edge is taken as on it.
constexpr double kRuido = 0.01;

// The smallest integer rectangle round the points.
TRectIG Rect_Alrededor(const vector2D* p, int n) {
  // Seeds all four limits from the first point, so n must be at least 1.
  double l = p[0].x, r = p[0].x, t = p[0].y, b = p[0].y;
  for (int i = 1; i < n; ++i) {
    l = std::fmin(l, p[i].x);
    r = std::fmax(r, p[i].x);
    t = std::fmin(t, p[i].y);
    b = std::fmax(b, p[i].y);
  }
  // The noise margin pulls each side inwards before rounding outwards. A left side of 9.995 gives
  // floor(10.005) = 10, while 9.98 still gives 9; a right side of 20.005 gives ceil(19.995) = 20
  // and not 21. Points that share an integer x give a rectangle of zero width, which Con_Area
  // rejects.
  return TRectIG(static_cast<int>(std::floor(l + kRuido)), static_cast<int>(std::floor(t + kRuido)),
                 static_cast<int>(std::ceil(r - kRuido)), static_cast<int>(std::ceil(b - kRuido)));
}

bool Con_Area(const TRectIG& r) { return r.Width() > 0 && r.Height() > 0; }

// diag(1, -1, 1): image pixels (rows down) <-> the (x, -y) of the calibration.
TMatriz3 Volteo_Y() {
  // Only the middle term changes, so the matrix is its own inverse and serves in both directions.
  TMatriz3 f;
  f.m[1][1] = -1.0;
  return f;
}

// Adapter from the loader's untyped callback to EvEndChart. The cast holds because Pinta_Imagen
// stores this TMapa as the callback's context.
int Fin_Carga_Mapa(void* mapa, float valor) { return EvEndChart(static_cast<TMapa*>(mapa), valor); }

}  // namespace

// Callback through which the image code places one image pixel p in the view and learns the local
// scale there. The scale is measured over 100 image pixels to the right: if they span 250 view
// pixels, escala is 2.5. When only that second point cannot be placed the result is still true,
// with escala 0, so a caller must be ready for a zero scale.
bool Escala_Local_Vista(void* contexto, const vector2D& p, vector2D& vista, double& escala) {
  const auto* c = static_cast<const TContextoEscalaVista*>(contexto);
  if (!c || !c->mapa || !c->dc) return false;
  if (!c->mapa->Pixel_a_Vista(*c->dc, p, vista)) return false;
  vector2D q;
  escala = c->mapa->Pixel_a_Vista(*c->dc, vector2D(p.x + 100.0, p.y), q)
               ? std::hypot(q.x - vista.x, q.y - vista.y) * 0.01
               : 0.0;
  return true;
}

// --- element drawing ------------------------------------------------------------

void TMapa::Pinta_Elemento(IDCcoord& dc, int modo, int otro, TParamsSubTDib* params) {
  // The outline goes first, so the image is painted over it. Any non-zero modo draws the outline,
  // while bit 4 is needed for the map itself. The error text and the result of Pinta_Mapa are
  // dropped here.
  if (modo != 0) Pinta_Marco(dc, modo);
  if (modo & 4) {
    DString error;
    Pinta_Mapa(dc, error, nullptr, params);
  }
  if (vectorial) vectorial->Pinta_Elemento(dc, modo, otro, params);
}

void TMapa::Pinta_Marco(IDCcoord& dc, int modo) {
  // Bit 1 wins over bit 2, so modo 3 draws in red. With neither bit, as in modo 4, the configured
  // colour is used.
  const TColorIG color = (modo & 1)   ? TColoresIG::F_LtRed()
                         : (modo & 2) ? TColoresIG::F_LtBlue()
                                      : TColorIG(config_global.Color_Marco_Mapas.GetValor());
  dc.SetPen(color, 1, 0);
  try {
    // The outline is completed on demand, the first time it is drawn while empty. If it is still
    // empty afterwards, the four image corners are joined instead.
    if (poligono_coords.Numero_Puntos() == 0) {
      Completa_Poligonos();
      poligono_pixels.clear();
    }
    if (poligono_coords.Numero_Puntos() == 0) {
      vector2D e[4];
      // One corner that cannot be placed gives up the whole outline, since e would be only partly
      // filled.
      if (!Esquinas_en_Vista(dc, e, 0.0)) return;
      dc.MoveTo16(e[0]);
      for (int i = 1; i < 4; ++i) dc.LineTo16(e[i]);
      dc.LineTo16(e[0]);
      return;
    }
    // Must come before the colour is set, because atributos is dereferenced on the next line.
    poligono_coords.Crea_Atributos();
    poligono_coords.atributos->color_borde = color.Word();
    poligono_coords.tipo_poli = POLI_LINEA_CERRADA;
    poligono_coords.Pinta(dc, TPolilineaCoords::PINTA_NORMAL, -1, -1, nullptr, true);
  } catch (const TErrorQOR&) {
    throw;
  } catch (...) {
    // An outline that cannot be drawn stays incomplete.
  }
}

bool TMapa::Pinta_Mapa(IDCcoord& dc, DString& error, TMonitorProc* monitor,
                       TParamsSubTDib* params) {
  // Each early exit returns false with nothing drawn, vector map and layers included. The order
  // after them is the stacking order: image, vector map, then the layers from the last index to
  // the first, so that element 0 ends on top.
  if (!Visible_en_Escala(dc.EscalaMpix())) return false;
  // A hipermap's map layers are drawn by the set of maps as maps of their own.
  if (capas && capas->mapas.Numero() > 0) return false;
  if (tipo == TIPO_RELIEVE && !config_global.Pintar_Grid_Todo__DEM) return false;
  const bool imagen_pintada_ok = Pinta_Imagen(dc, error, monitor, params);
  if (vectorial) vectorial->Pinta_Mapa(dc);
  if (capas)
    for (int i = capas->elementos.Numero() - 1; i >= 0; --i)
      capas->elementos[i].Pinta_Elemento(dc, 0, -1, nullptr);
  // A vector map counts as drawn even when the image failed or there is none.
  return imagen_pintada_ok || vectorial != nullptr;
}

// --- the image --------------------------------------------------------------------

bool TMapa::Pinta_Imagen(IDCcoord& dc, DString&, TMonitorProc* monitor, TParamsSubTDib* params) {
  // Works out which part of the image meets which part of the view, offers that zone to the bitmap
  // through Genera_SubTdib2, and then stretches either the bitmap itself or the piece it produced,
  // unless that call has already finished the job.
  if (!imagen) return false;
  if (nombre_imagen.IsEmpty() && !nombre.IsEmpty()) return false;
  const double a = Angulo_en_Vista(dc);
  const bool rasterizador = dc.Raster() != nullptr;
  // No turned copies of images are made: only the rasterizer draws a turned
  // image, through a matrix.
  if (rasterizador) {
    imagen_pintada = imagen;
  } else if (!Giro_Valido(a)) {
    return true;
  }
  TRectIG origen, destino;
  if (!Rectangulos_Dibujo(dc, origen, destino)) return false;
  TDibIG& dib = *imagen_pintada;
  // Rectangulos_Dibujo counts rows from the top of the image. A positive height means a bottom-up
  // bitmap, so the source rectangle is mirrored before it addresses the rows.
  if (dib.Height() > 0) origen.FlipaY(dib.AHeight());

  TParamsSubTDib p;
  // Works on a copy of the caller's parameters, because several pointers are now aimed at locals
  // of this call.
  if (params) p = *params;
  TDibIGformat salida;
  // callback_fin is not a local, so the notifier's address stays valid after this call returns.
  callback_fin.funcion = Fin_Carga_Mapa;
  callback_fin.contexto = this;
  p.dib = &salida;
  p.dc = &dc;
  p.monitor = monitor;
  p.solo_buscar = dc.solo_buscar;
  p.notificador = &callback_fin;
  p.modo_resultado = 0;
  if (dc.nivel > 2) p.multithread = false;

  TContextoEscalaVista contexto{this, &dc};
  TMatriz3 matriz;
  if (rasterizador) {
    if (std::fabs(a) > kAnguloNulo || dc.vista_transformada) {
      p.coloca_celdas = true;
      p.rotacion = a;
      const double propia = Calcula_Escala();
      // Ratio of the view's scale to the map's own: 0.5 against 0.25 gives 2 view pixels per image
      // pixel. An own scale of practically zero gives 0 instead of a division by it.
      p.escala_vista = propia > 1e-12 ? dc.Escala() / propia : 0.0;
      p.coloca = Escala_Local_Vista;
      p.contexto_coloca = &contexto;
    }
    if ((p.coloca_celdas || dc.vista_transformada) && Matriz_Imagen_a_Vista(dc, matriz))
      p.matriz = &matriz;
  }

  // Genera_SubTdib2 gets copies, so that origen and destino keep their values for the final
  // stretch.
  TRectIG zona_destino = destino, zona_origen = origen;
  dib.Genera_SubTdib2(zona_destino, zona_origen, p);
  // A non-zero modo_resultado means that the results in p were filled in: 1 leaves a prepared
  // piece in salida, and 2 means nothing remains to be stretched here. With 0 the stretch below
  // reads the bitmap directly.
  if (p.modo_resultado != 0) {
    completado.store(p.completo);
    ultima_zona = p.valor_zona;
    if (params) {
      // The caller gets the results; the pointers into this frame stay ours.
      TParamsSubTDib propio = *params;
      *params = p;
      // Without these restores the caller would keep addresses of salida, matriz and contexto,
      // which die with this frame.
      params->dib = propio.dib;
      params->matriz = propio.matriz;
      params->coloca = propio.coloca;
      params->contexto_coloca = propio.contexto_coloca;
      params->notificador = propio.notificador;
      params->monitor = propio.monitor;
      params->dc = propio.dc;
    }
  }
  if (p.modo_resultado == 2) return true;

  const TDibIG* fuente = &dib;
  TRectIG src = origen;
  if (p.modo_resultado == 1) {
    fuente = &salida;
    // The prepared piece already covers just the zone, so all of it is the source.
    src = TRectIG(0, 0, salida.Width(), salida.AHeight());
  }
  TAdvStetchDIBitsData fx;
  if (p.color_transparente) {
    fx.flags |= 1;
    fx.color_transparente = *p.color_transparente;
  }
  // The turn is described by angle, scale and a centre in view pixels, cut to whole numbers.
  if (std::fabs(a) > kAnguloNulo) {
    fx.flags |= 0x1c;
    fx.escala = p.escala_vista;
    fx.rotacion = a;
    vector2D c;
    Pixel_a_Vista(dc, vector2D(fuente->Width() / 2, fuente->AHeight() / 2), c);
    fx.centro_x = static_cast<int32_t>(c.x);
    fx.centro_y = static_cast<int32_t>(c.y);
  }
  TMatriz3 por_filas;
  if (p.matriz && !fuente->EsDinamico()) {
    // The matrix already holds the turn, so this assignment replaces the turn bits set above.
    fx.flags = 0x20;
    // The rasterizer reads the bitmap's rows in memory order: a bottom-up
    // bitmap's row 0 is the image's last.
    por_filas = *p.matriz;
    if (fuente->Height() > 0) {
      TMatriz3 voltea = Volteo_Y();
      // Together with the -1 this maps memory row y to AHeight - y: with 100 rows, 10 becomes 90.
      // It stands on the right of the product so that it acts on the pixel first.
      voltea.m[1][2] = fuente->AHeight();
      por_filas = por_filas * voltea;
    }
    fx.matriz = &por_filas;
  }
  return dc.StretchDIBits_Adv(destino, src, *fuente, &fx);
}

// Builds one matrix from image pixels to view pixels. The change between the two projections is
// computed for a zone, which is narrowed to the visible part of the map when that can be found.
bool TMapa::Matriz_Imagen_a_Vista(IDCcoord& dc, TMatriz3& m) {
  const TProyeccion* vista = dc.Proyeccion();
  if (!vista) return false;
  TRectIGd r;
  Extension_Proyectada(r);
  const TRectIG cliente = dc.GetClientRect();
  const vector2D esquinas[4] = {
      vector2D(cliente.left, cliente.top), vector2D(cliente.right, cliente.top),
      vector2D(cliente.right, cliente.bottom), vector2D(cliente.left, cliente.bottom)};
  int n = 0;
  TRectIGd caja;
  for (const vector2D& e : esquinas) {
    TPuntoCoord c;
    vector2D v;
    // Client corners with no coordinate, or none in the map's projection, are left out of the box.
    if (!dc.cvar_inv(e, c) || !Coords_a_Proyeccion(c, v)) continue;
    if (n++ == 0)
      caja = TRectIGd(v, v);
    else
      caja.Crece_Incluyendo(v.x, v.y);
  }
  TRectIGd comun;
  // Fewer than three usable corners do not describe the visible area well enough, so the whole map
  // extent is kept; the same happens when the box misses the map.
  if (n >= 3 && Interseccion_Rect(caja, r, comun)) r = comun;
  const double zona[4] = {r.left, r.right, r.bottom, r.top};
  TMatriz3 cambio;
  if (!Calcula_Matriz_Cambio_Proyeccion(zona, proyeccion, -1, *vista, -1, cambio)) return false;
  // Read from right to left: the pixel becomes (x, -y), then a point in the map's projection, then
  // one in the view's projection, then a view pixel. Changing the order breaks the chain.
  m = dc.matriz * cambio * matriz_pixel_proy * Volteo_Y();
  return true;
}

// Computes both rectangles separately: the image's corners go forward into the view and are
// clipped to the client area, and the client corners go back into the image and are clipped to its
// size. With a width of 1000, a visible span of -50 to 300 becomes 0 to 300.
bool TMapa::Rectangulos_Dibujo(IDCcoord& dc, TRectIG& origen, TRectIG& destino) {
  if (!imagen_pintada) return false;
  const int w = imagen_pintada->Width(), h = imagen_pintada->AHeight();
  if (w < 0 || h <= 0) return false;
  vector2D v[4];
  // Two opposite corners bound an unturned image. The rasterizer may draw it turned, and then all
  // four are needed.
  int n = 2;
  if (!Pixel_a_Vista(dc, vector2D(0, 0), v[0]) || !Pixel_a_Vista(dc, vector2D(w, h), v[1]))
    return false;
  if (dc.Raster()) {
    if (!Pixel_a_Vista(dc, vector2D(w, 0), v[2]) || !Pixel_a_Vista(dc, vector2D(0, h), v[3]))
      return false;
    n = 4;
  }
  const TRectIG en_vista = Rect_Alrededor(v, n);
  TRectIG cliente = dc.GetClientRect();
  if (dc.vista_transformada) cliente.top += dc.margen_superior;
  const vector2D esquinas[4] = {
      vector2D(cliente.left, cliente.top), vector2D(cliente.right, cliente.top),
      vector2D(cliente.right, cliente.bottom), vector2D(cliente.left, cliente.bottom)};
  vector2D px[4];
  if (!Vista_a_Pixel_Esquinas(dc, esquinas, px)) return false;
  const TRectIG en_imagen = Rect_Alrededor(px, 4);
  const bool hay_destino = Interseccion_Rect(cliente, en_vista, destino) && Con_Area(destino);
  const bool hay_origen =
      Interseccion_Rect(en_imagen, TRectIG(0, 0, w, h), origen) && Con_Area(origen);
  // A transformed view accepts an empty destination, but some part of the image must always be
  // visible.
  return hay_origen && (hay_destino || dc.vista_transformada);
}

// --- geometry between the image and the view ------------------------------------

bool TMapa::Pixel_a_Vista(IDCcoord& dc, const vector2D& pixel, vector2D& vista) const {
  // Goes through the geographic coordinate: the calibration turns the pixel into it and the
  // context projects it. Either step can fail, and vista is then not to be used.
  if (!dc.Proyeccion()) return false;
  TPuntoCoord c;
  return Pixel_a_Coords(pixel, c) && dc.cvar(c, vista);
}

// The reverse path of Pixel_a_Vista for four points. It stops at the first failure, leaving the
// later entries of pixel unwritten.
bool TMapa::Vista_a_Pixel_Esquinas(IDCcoord& dc, const vector2D vista[4], vector2D pixel[4]) {
  for (int i = 0; i < 4; ++i) {
    TPuntoCoord c;
    if (!dc.cvar_inv(vista[i], c) || !Coords_a_Pixel(TPuntoCoordE(c), pixel[i])) return false;
  }
  return true;
}

bool TMapa::Esquinas_en_Vista(IDCcoord& dc, vector2D e[4], double m) {
  if (!dc.Proyeccion()) return false;
  const double w = ancho, h = alto;
  // The order is top left, top right, bottom right, bottom left. Pinta_Marco joins the corners in
  // this order and Angulo_en_Vista takes the first two as the top edge. m widens the image on each
  // side: 10 on a width of 100 runs from -10 to 110.
  const vector2D px[4] = {vector2D(-m, -m), vector2D(w + m, -m), vector2D(w + m, h + m),
                          vector2D(-m, h + m)};
  for (int i = 0; i < 4; ++i) {
    TPuntoCoord c;
    if (!Pixel_a_Coords(px[i], c) || !dc.cvar(c, e[i])) return false;
  }
  return true;
}

// Angle of the image's top edge in the view: an edge from (0, 0) to (100, 100) gives atan2(100,
// 100), about 0.785 rad. A result of 0 also stands for corners that cannot be placed or that
// nearly coincide.
double TMapa::Angulo_en_Vista(IDCcoord& dc) {
  vector2D e[4];
  if (!Esquinas_en_Vista(dc, e, 0.0)) return 0.0;
  const double vx = e[1].x - e[0].x, vy = e[1].y - e[0].y;
  if (std::fabs(vx) < 0.0001 && std::fabs(vy) < 0.0001) return 0.0;
  const double a = std::atan2(vy, vx);
  return std::fabs(a) < kAnguloNulo ? 0.0 : a;
}

void TMapa::Extension_Proyectada(TRectIGd& r) {
  // Without a projection or a datum the projected points are refreshed from the given values, and
  // the matrices must be rebuilt from them before matriz_pixel_proy is read below.
  if (proyeccion.GetTipo() < 0 || datum < 0) {
    for (int i = 0; i < puntos.Numero(); ++i) {
      TPuntoUnion& p = puntos[i];
      p.proyectado =
          puntos_proyectados ? p.proyectado_dado : vector2D(p.coord.Get_x(), p.coord.Get_y());
    }
    Crea_Matriz_Transformacion();
  }
  const vector2D a = matriz_pixel_proy * vector2D(0.0, 0.0);
  // The calibration uses (x, -y), so the far corner of a 1000 x 800 image is (1000, -800).
  const vector2D b = matriz_pixel_proy * vector2D(ancho, -static_cast<double>(alto));
  r = TRectIGd(a, b);
}

void TMapa::Matriz_Pixel_a_Vista(TMatriz3& m, double& angulo) const {
  // matriz_proy_pixel yields (x, -y); the flip on the left turns that into image pixels with rows
  // down.
  m = Volteo_Y() * matriz_proy_pixel;
  angulo = 0.0;
  // Subtracting the image of the origin removes the shift and leaves the direction of the
  // projection's x axis. For a difference of (3, 4), n is 5, cruz is 0.8 and the angle about 0.927
  // rad.
  const vector2D a = matriz_proy_pixel * vector2D(1.0, 0.0),
                 b = matriz_proy_pixel * vector2D(0.0, 0.0);
  const double dx = a.x - b.x, dy = a.y - b.y, n = std::hypot(dx, dy);
  // Written as a negated comparison so that a NaN length also leaves the angle at 0.
  if (!(n > 1e-300)) return;
  const double cruz = dy / n;  // (1, 0) x (dx, dy) / n
  if (std::fabs(cruz) < 1.0) angulo = std::asin(cruz);
}
