/*
 * Turns requests to zoom, centre, select or show new data into calls on the drawing context, which
 * keeps the scale, origin and matrices, taking projection and reference scale from the document's
 * primary map. Changed data enter through Modificado_Objetos, which keeps the current view or
 * rebuilds a blank map through Recarga_Chart_Vacia, then fits the extent or restores centre and
 * scale. Methods that convert pixels to coordinates check first that there is something to convert
 * with. The selection is shared with threads that free elements, so it is dropped by an observer
 * under a mutex.
 */
#include "document/VisorKartovelComun.hpp"

#include <algorithm>
#include <cstdio>

#include "base/ErrorQOR.hpp"
#include "base/MonitorProc.hpp"
#include "data/tracks/VolGPS.hpp"
#include "document/DatosKartovel.hpp"
#include "geodesy/Proyeccion.hpp"
#include "gps/EventoGPS.hpp"
#include "gps/ThreadRouting.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "geodesy/RectCoord.hpp"
#include "graphics/context/ColorIG.hpp"
#include "graphics/context/IDC_Kartovel.hpp"
#include "maps/raster/CjtoCharts.hpp"
#include "maps/raster/Mapa.hpp"
#include "maps/raster/Relieve.hpp"
#include "movingmap/CursorFlechas.hpp"
#include "movingmap/DatosMovilMovingMap.hpp"
#include "movingmap/ControlFlota.hpp"
#include "platform/WindowSystem.hpp"

namespace {

constexpr double kMargenElemento = 100.0;  // [m] round an element fitted by Zoom_To_it
constexpr int kBordeCursor = 10;           // [pixels] the cross-hair keeps from the edges
// SetEscalaPorc settles within these ratios of the target.
constexpr double kRatioAlto = 1.001, kRatioBajo = 0.995;

}  // namespace

TVisor_Kartovel_Comun::TVisor_Kartovel_Comun(IDC_Kartovel& dc_)
    : dc(dc_), cursor(new TCursorFlechas) {
  Registra_Observador_Fin(&vigia_fin);
  // A port's error message carries the address of a record that
  // MsgTiempoReal frees: another process may not post it.
  kt_platform::MensajeDelProceso(WM_POSTIEMPOREAL);
}

// The observer goes first, so an element freed meanwhile cannot call into a view being torn down.
// The routing worker ends here explicitly; left to member destruction it would outlive the mutex
// and the observer, which are declared after it.
TVisor_Kartovel_Comun::~TVisor_Kartovel_Comun() {
  Anula_Observador_Fin(&vigia_fin);
  thread_routing.reset();
  delete cursor;
}

void TVisor_Kartovel_Comun::VigiaFin::Fin_Elemento(const TElementoGPS* e) {
  // Every element freed passes here: the lock only for the view's own two.
  if (visor.apuntado != e && visor.seleccionado != e) return;
  std::lock_guard<std::mutex> lectura(visor.lectura_seleccion);
  visor.apuntado.Suelta(e);
  visor.seleccionado.Suelta(e);
}

// `tiene` is written only when the answer is true, so test the result before reading it.
bool TVisor_Kartovel_Comun::Seleccion_Con_Flag(uint32_t bits, bool& tiene) {
  std::lock_guard<std::mutex> lectura(lectura_seleccion);
  const TElementoGPS* e = seleccionado;
  if (!e) return false;
  tiene = e->Tiene_Flag(bits);
  return true;
}

TElementoGPS* TVisor_Kartovel_Comun::Busca_Objeto_en(const TPointIG&, int& indice) {
  indice = 0;
  return nullptr;
}

// A view whose search finds elements under a lock hands them over there.
void TVisor_Kartovel_Comun::Toma_Objeto_en(const TPointIG& punto, const TTomaObjeto& toma) {
  int indice = 0;
  TElementoGPS* e = Busca_Objeto_en(punto, indice);
  toma(e, indice);
}

// --- emptiness and extents ----------------------------------------------------------

bool TVisor_Kartovel_Comun::EstaVacio() const {
  if (!dc.Proyeccion()) return true;
  if (!datos) return true;
  // Open tracks or waypoints alone do not fill the view by this test; Modificado_Objetos gives
  // them a blank map, which counts as an open one.
  return !datos->control_flota.Activo() && datos->charts.Numero_Abiertos() == 0;
}

bool TVisor_Kartovel_Comun::Datos_Vacio() const { return !datos || datos->DatosVacio(); }

// What `rect` holds on entry also ends up in the context's total extent; pass an empty one to get
// the data alone.
void TVisor_Kartovel_Comun::Incre_Extremos(TRectCoord& rect, bool usar_config) {
  if (datos) datos->Incre_Extremos(rect, usar_config);
  dc.rect_total_coord = rect;
}

void TVisor_Kartovel_Comun::Invalidate(const TTipoInvalidate* tipo) {
  // Before the first paint the pending flag keeps its value; the request itself is passed on
  // either way.
  if (pintado_una_vez) dc.repintar_pendiente = true;
  dc.Pide_Repintar(tipo);
}

// --- matrices and visible area --------------------------------------------------------

void TVisor_Kartovel_Comun::Calcula_Matrices() {
  TMapa* primario = datos ? datos->charts.Mapa_Primario() : nullptr;
  if (!primario) return;
  primario->Matriz_Pixel_a_Vista(dc.matriz_libre, dc.rotacion_offset);
  TProyeccion proyeccion = primario->Get_Proyeccion();
  dc.Set_Proyeccion(proyeccion);
  dc.matriz_base.SetIdentidad();
  // Plane y grows upwards and pixel y downwards, so the base flips it: (3, 2) goes to (3, -2).
  dc.matriz_base.m[1][1] = -1.0;
  dc.factor_escala = 1.0;
  dc.Calcula_Matriz_Vista();
}

bool TVisor_Kartovel_Comun::Obten_Rect_Pantalla(TRectCoord& out, double fraccion) {
  TRectIG r = dc.GetClientRect();
  if (fraccion < 0.99) {
    const int dx = static_cast<int>(r.Width() * (1.0 - fraccion));
    const int dy = static_cast<int>(r.Height() * (1.0 - fraccion));
    r = TRectIG(r.left + dx, r.top + dy, r.right - dx, r.bottom - dy);
  }
  if (!datos || datos->charts.Numero_Abiertos() == 0) return false;
  // TErrorQOR goes on to the caller; any other exception becomes a plain false. GetCoordCentral
  // and GetClickCoord follow the same rule.
  try {
    TPuntoCoord a, b;
    dc.cvar_inv(r.TopLeft(), a);
    dc.cvar_inv(r.BottomRight(), b);
    out = TRectCoord(a, b);
    // The top left pixel has the greater plane y in an unrotated view, so the two corners need
    // ordering.
    out.Normaliza();
    return true;
  } catch (const TErrorQOR&) {
    throw;
  } catch (...) {
    return false;
  }
}

// The visible area is taken before the new projection is bound: the view's
// plane coordinates are still those of the old one.
void TVisor_Kartovel_Comun::Cambia_Proyeccion_Vista(TProyeccion& proyeccion) {
  TRectCoord r;
  Obten_Rect_Pantalla(r, 1.0);
  dc.Set_Proyeccion(proyeccion);
  Recarga_Chart_Vacia(r, &proyeccion);
  // Recarga_Chart_Vacia leaves the scale at 1.0, so the saved area has to be fitted again.
  dc.Zoom_A_Rect(r, true);
}

void TVisor_Kartovel_Comun::Recarga_Chart_Vacia(const TRectCoord& rect,
                                                const TProyeccion* proyeccion) {
  if (!datos) return;
  TMapa* mapa = new TMapa(&datos->charts);
  const TRectIG c = dc.GetClientRect();
  DString error;
  unsigned char falta = 0;
  // The map still belongs to this method when either step fails: a failed calibration skips
  // Anyade_Mapa, and a refused map is not kept by the set. Both cases delete it below; after
  // success the set holds it.
  if (!mapa->Calibra_Dos_Esquinas(rect, c.Width(), c.Height(), proyeccion) ||
      !datos->charts.Anyade_Mapa(mapa, 0, error, falta, nullptr)) {
    dc.Proyeccion_NULL();
    delete mapa;
    return;
  }
  dc.escala = 1.0;
  dc.Cambio_Escala(1.0);  // the scale the context reports follows
  // Must follow Anyade_Mapa, because the matrices are read from the primary map.
  Calcula_Matrices();
}

// --- zoom and centre --------------------------------------------------------------------

void TVisor_Kartovel_Comun::VerTodo() {
  Anula_ZoomPan();
  Empila_Vista_Previa();
  dc.repintar_pendiente = true;
  TRectCoord r;
  if (datos) datos->Incre_Extremos(r, false);
  dc.rect_total_coord = r;
  // With no data the total extent has already been cleared, but heading and scale stay as they
  // were.
  if (!r.rellenado) return;
  // Cleared before the fit, so that the rectangle is fitted to a view without the old heading.
  dc.rumbo = 0.0;
  dc.Zoom_A_Rect(r, true);
  dc.Inicia_Tiempo_Desplazado();
}

void TVisor_Kartovel_Comun::ZoomDins(const TPointIG* punto, bool hook, double factor) {
  if (hook) Empila_Vista_Previa();
  // Zoom_Factor takes the new shown width over the old one: 0.5 shows half the width, so
  // everything looks twice as large.
  if (factor < 0.0)
    dc.ZoomDins(punto);
  else
    dc.Zoom_Factor(factor, punto, true);
  dc.Inicia_Tiempo_Desplazado();
}

void TVisor_Kartovel_Comun::ZoomFora(const TPointIG* punto, bool hook, double factor) {
  if (hook) Empila_Vista_Previa();
  // The inverse widens the view: a factor of 0.5 becomes 2.0, twice the width. The threshold also
  // keeps the division away from zero.
  if (factor < 1e-6)
    dc.ZoomFora(punto);
  else
    dc.Zoom_Factor(1.0 / factor, punto, true);
  dc.Inicia_Tiempo_Desplazado();
}

void TVisor_Kartovel_Comun::ZoomRect(const TRectCoord& rect, double margen) {
  TRectCoord r = rect;
  // A single waypoint gives a rectangle of no size, from which no scale can be derived; the margin
  // gives it one.
  if (r.Es_Pequenyo()) r.Amplia(margen);
  dc.Zoom_A_Rect(r, true);
  Invalidate(nullptr);
}

double TVisor_Kartovel_Comun::GetEscalaPorcent() const {
  if (EstaVacio()) return 0.0;
  // A plain ratio, not multiplied by 100: a view scale of 0.5 over a primary scale of 0.25 gives
  // 2.0.
  return dc.Escala() / datos->charts.Escala_Primario();
}

void TVisor_Kartovel_Comun::SetEscalaPorc(double ratio) {
  const double primario = datos ? datos->charts.Escala_Primario() : 1.0;
  if (primario < 1e-8) return;
  const double objetivo = primario * ratio;
  dc.repintar_pendiente = true;
  // With a primary scale of 0.5 and a ratio of 2.0 the target is 1.0; from a current scale of 0.25
  // the factor is 0.25, a quarter of the width.
  dc.Zoom_Factor(dc.Escala() / objetivo, nullptr, true);
  // The scale is read back because the zoom may not land on the target. A result of 0.997 is
  // accepted, 0.99 gets a second step from the scale actually reached, and that step is not
  // checked again.
  const double r = objetivo / dc.Escala();
  if (r > kRatioAlto || r < kRatioBajo) {
    dc.repintar_pendiente = true;
    dc.Zoom_Factor(dc.Escala() / objetivo, nullptr, true);
  }
}

bool TVisor_Kartovel_Comun::GetCoordCentral(TPuntoCoord& out) const {
  if (EstaVacio()) return false;
  try {
    return dc.cvar_inv(dc.GetClientRect().Centro(), out);
  } catch (const TErrorQOR&) {
    throw;
  } catch (...) {
    return false;
  }
}

void TVisor_Kartovel_Comun::CentraCoord(const TPuntoCoord& c) {
  TPointIG p;
  dc.cvar(c, p);
  TRectIG r = dc.GetClientRect();
  const TPointIG centro = r.Centro();
  // The window rectangle keeps its size, and so the scale, and moves until its centre lies on the
  // point. With the centre at (120, 160) and the point at (200, 100) it shifts by (80, -60).
  r.Desplaza(p.x - centro.x, p.y - centro.y);
  dc.Zoom_Rectangulo(r, true, false, nullptr, true);
}

void TVisor_Kartovel_Comun::Pon_Area_Dibujo(int ancho, int alto) {
  const TRectIG nueva(0, 0, ancho, alto);
  if (ancho <= 0 || alto <= 0 || (dc.usa_rect_fijo && dc.rect_fijo == nueva)) return;
  const TRectIG antes = dc.GetClientRect();
  TPuntoCoord centro;
  double escala = 0.0;
  // Centre and scale are read while the old area is still in force; once rect_fijo changes they
  // would describe the new one.
  const bool centrada = !EstaVacio() && dc.Obten_Centro(centro, escala) && escala > 1e-8;
  dc.usa_rect_fijo = true;
  dc.rect_fijo = nueva;
  if (!centrada) return;
  // Before the first paint a start-up fit (the map or the data named on
  // the command line) is made again for the new area; any other view keeps
  // its centre, scaled down so that what the window showed still shows.
  if (!pintado_una_vez && dc.Reajusta()) return;
  // The tighter side decides: going from 480 x 800 to 480 x 400 gives ratios 1.0 and 0.5, so the
  // scale is halved.
  if (!pintado_una_vez && antes.Width() > 0 && antes.Height() > 0)
    escala *= std::min(static_cast<double>(ancho) / antes.Width(), static_cast<double>(alto) / antes.Height());
  dc.Centra_En(centro, escala);
}

void TVisor_Kartovel_Comun::SetSelectedMovile(TDatosMovilMovingMap* movil) {
  if (!datos || !movil) return;
  TControlFlota& flota = datos->control_flota;
  TPuntoCoord ultimo;
  bool cambiado;
  {
    // The lock covers the change of selection and the copy of the last position. Centring and
    // repainting work from that copy after the lock is let go.
    TBloqueoFlota guarda(flota);
    const TDatosMovilMovingMap* antes = flota.MovilSeleccionado();
    flota.Cambia_Seleccionado(movil);
    // Compared with what the fleet holds afterwards, not with `movil`, so choosing the same mobile
    // again does not move the view.
    cambiado = flota.MovilSeleccionado() != antes;
    seleccionado = movil;
    ultimo = movil->Ultimo();
  }
  if (cambiado && !datos->no_seguir && ultimo.Rellenado() && !EstaVacio()) CentraCoord(ultimo);
  Invalidate(nullptr);
}

bool TVisor_Kartovel_Comun::Zoom_To_it(TElementoGPS* elemento, double escala, double) {
  TRectCoord r;
  if (!elemento) return false;
  elemento->Incre_Extremos(r);
  if (!r.rellenado) return false;
  if (escala <= 1e-5) {
    ZoomRect(r, kMargenElemento);
    return true;
  }
  TPuntoCoord c;
  if (!r.Centro(c)) return false;
  // `escala` is in metres per pixel here: 2.0 becomes 0.5 pixels per metre.
  dc.Centra_En(c, 1.0 / escala);
  Invalidate(nullptr);
  return true;
}

// --- pen point and selection ------------------------------------------------------------

bool TVisor_Kartovel_Comun::GetClickCoord(TPuntoCoord& out, TElementoGPS** elemento,
                                          int* indice) const {
  // Reset before any test, so a failed call leaves null and -1 rather than old values.
  if (elemento) *elemento = nullptr;
  if (indice) *indice = -1;
  if (EstaVacio()) return false;
  try {
    // The pen's coordinate is the fallback: it stays when nothing is selected, when the selection
    // is of another type, or when CoordPtr gives null.
    dc.cvar_inv(ultimo_click, out);
    if (!seleccionado) return true;
    const TPuntoCoord* p = nullptr;
    if (seleccionado->tipo == TIPO_BALIZA)
      p = seleccionado->CoordPtr(-1);
    else if (seleccionado->tipo == TIPO_VUELO)
      p = seleccionado->CoordPtr(punto_seleccionado);
    else
      return true;
    if (p) out = *p;
    if (elemento) *elemento = seleccionado;
    return true;
  } catch (const TErrorQOR&) {
    throw;
  } catch (...) {
    return false;
  }
}

bool TVisor_Kartovel_Comun::Seleccionado_Tipo(int tipo) const {
  return seleccionado && seleccionado->tipo == tipo;
}

// --- keyboard cross-hair ------------------------------------------------------------------

void TVisor_Kartovel_Comun::Click_Command_Vistas_Cursor_Teclas() {
  // Switching off works on an empty view too; only switching on needs something shown.
  if (cursor->activo) {
    cursor->activo = false;
  } else {
    if (EstaVacio()) return;
    cursor->Centra(dc);
  }
  Actu_Checks_Global();
  Invalidate(nullptr);
}

bool TVisor_Kartovel_Comun::CursorFlechas_KeyDown(int) { return false; }

bool TVisor_Kartovel_Comun::CursorFlechas_KeyUp(int tecla) {
  if (!cursor->activo || EstaVacio()) return false;
  if (!cursor->Mueve(dc, tecla)) return false;
  const bool editando_ruta = Esta_Editando_Ruta();
  // The selection is stored inside the callback, while the search's lock is held. Moving onto
  // empty ground clears it, since `e` is then null; during route editing it stays untouched.
  Toma_Objeto_en(TPointIG(cursor->x, cursor->y), [&](TElementoGPS* e, int indice) {
    if (e != seleccionado && !editando_ruta) {
      seleccionado = e;
      punto_seleccionado = indice;
    }
  });
  const TRectIG r = dc.GetClientRect();
  // Near an edge the cross-hair steps back 10 pixels and the context is given the same
  // displacement: y = 4 becomes 14 with a shift of (0, 10). The two axes are handled separately,
  // so a corner shifts both. The search above ran first, on the position before this step.
  if (cursor->y < kBordeCursor) {
    cursor->y += kBordeCursor;
    dc.Desplaza_Cursor(TPointIG(0, kBordeCursor));
  } else if (r.bottom - cursor->y - r.top < kBordeCursor) {
    cursor->y -= kBordeCursor;
    dc.Desplaza_Cursor(TPointIG(0, -kBordeCursor));
  }
  if (cursor->x < kBordeCursor) {
    cursor->x += kBordeCursor;
    dc.Desplaza_Cursor(TPointIG(kBordeCursor, 0));
  } else if (r.right - cursor->x - r.left < kBordeCursor) {
    cursor->x -= kBordeCursor;
    dc.Desplaza_Cursor(TPointIG(-kBordeCursor, 0));
  }
  Invalidate(nullptr);
  return true;
}

// --- repaint timing and progress -----------------------------------------------------------

TDifTemps TVisor_Kartovel_Comun::Tiempo_Repintados_Recomendado() const {
  // A paint of 0.5 s gives 1.2 s; one of 1.5 s gives 4.0 s.
  const double d = 2.0 * duracion_pintado;
  return TDifTemps(d >= 2.0 ? d + 1.0 : d + 0.2);
}

bool TVisor_Kartovel_Comun::Puedo_Repintar_Ahora() const {
  // The wait counts from the end of the last paint, so a slow paint still leaves time for other
  // work before the next.
  TTempsUTC ahora, limite = ultimo_repintado;
  ahora.Set_Ahora();
  limite += Tiempo_Repintados_Recomendado();
  return ahora > limite;
}

void TVisor_Kartovel_Comun::Fin_Pintado(double segundos) {
  duracion_pintado = segundos;
  ultimo_repintado.Set_Ahora();
}

void TVisor_Kartovel_Comun::Pinta_Monitor(IDC& d, const char* etiqueta, TMonitorProc& monitor,
                                          int x, int y, int ancho) {
  DString texto(etiqueta ? etiqueta : "");
  texto << monitor.Texto_Proceso().c_str();
  d.TextOut(x, y, texto.c_str());
  d.SetPen(TColoresIG::F_LtRed(), 1, 0);
  d.Rectangle_Vacio(TRectIG(x, y + 10, x + ancho, y + 16));
  d.SetPen(TColoresIG::F_Black(), 1, 0);
  d.SetBrush(TColoresIG::F_Black());
  // Whole percents, rounded down. At x = 10, width 100 and 50 percent the bar runs from 11 to 60.
  const int p = static_cast<int>(monitor.Porcentaje());
  d.Rectangle(TRectIG(x + 1, y + 11, static_cast<int>(x + ancho * p * 0.01), y + 16));
}

// --- data changes -----------------------------------------------------------------------------

void TVisor_Kartovel_Comun::Modificado_Objetos(const TRectCoord& extension, bool ver_todo,
                                               TElementoGPS* elemento) {
  TPuntoCoord centro;
  double escala = 0.0;
  // Centre and scale are taken now because the map they refer to may be replaced below. An empty
  // view has none worth keeping, so the new extent is fitted instead.
  if (EstaVacio()) {
    ver_todo = true;
    dc.origen = vector2D(0.0, 0.0);
  } else {
    dc.Obten_Centro(centro, escala);
  }
  dc.repintar_pendiente = true;
  extremos_cambiados = true;
  Set_Titulo();
  Set_Leyenda2();
  dc.Actualiza_Scrolls();
  dc.Pide_Repintar(nullptr);
  // The first relief's projection; a geographic one only in its metres
  // form, else Mercator.
  TProyeccion relieve;
  if (datos && datos->relieves.Hay_Relieves()) {
    // A copy, so changing its unit or type below leaves the relief's own projection alone.
    relieve = datos->relieves.Obten_Relieve(0)->proyeccion;
    if (relieve.GetTipo() == PROY_LATLON) {
      if (relieve.Usa_Unidad_Metros())
        relieve.SetUnidadMetros(true);
      else
        relieve.SetTipo(PROY_MERCATOR);
    }
  }
  const TProyeccion* proyeccion_relieve = relieve.Esta_Vacia() ? nullptr : &relieve;
  TCjtoCharts* charts = datos ? &datos->charts : nullptr;
  if (charts && charts->Numero_Abiertos() > 0) {
    TMapa* primario = charts->Mapa_Primario();
    // Only a lone blank map can disagree with the relief; a real map's projection is never
    // overridden by it.
    const bool discrepan = charts->Numero_Abiertos() == 1 && primario->Esta_Vacio() &&
                           proyeccion_relieve &&
                           !proyeccion_relieve->Misma_Proyeccion(primario->proyeccion);
    // The usual case: the map stays and so does the view, and only the hook is told. If the
    // visible area cannot be obtained, the code goes on to the rebuild.
    if (!ver_todo && !discrepan) {
      TRectCoord visible;
      if (Obten_Rect_Pantalla(visible, 1.0)) {
        Datos_Modificados(elemento);
        return;
      }
    }
    // Only a blank map is thrown away, to be made again over the new extent; do not use `primario`
    // after Vacia. A real map stays open.
    if (primario->Esta_Vacio()) {
      dc.Proyeccion_NULL();
      estado_edicion = 0;
      charts->Vacia();
    }
  }
  if (charts && charts->Numero_Abiertos() == 0 && extension.rellenado)
    Recarga_Chart_Vacia(extension, proyeccion_relieve);
  // Runs after any rebuild, so the hook finds the new map, but before the final fit or restore of
  // the view.
  Datos_Modificados(elemento);
  if (ver_todo)
    dc.Zoom_A_Rect(extension, true);
  else if (escala > 1e-8)
    dc.Centra_En(centro, escala);
}
