/*
 * Keeps the graph of a route or a track in a back buffer and copies it to the panel.
 * Recalcula_Ruta, written by each derived panel, chooses the element and says whether to render;
 * the shared Repinta then renders if needed, copies the buffer and calls After_Paint for marks on
 * top. Repinta does not look for a first element: Activado, or Actualiza in the route panel, must
 * have found one, and until then just the background is filled. The panel owns its graph and
 * buffer but not the element.
 */
#include "movingmap/panels/FrameGraficasInferior.hpp"

#include <cmath>
#include <optional>

#include "data/routes/Ruta.hpp"
#include "data/tracks/VolGPS.hpp"
#include "document/DatosKartovel.hpp"
#include "services/VectorComandas.hpp"
#include "geodesy/Unidades.hpp"
#include "graphics/context/IDC.hpp"
#include "data/graphs/GraficaElemento.hpp"
#include "data/graphs/IDCgraficas.hpp"
#include "movingmap/ControlFlota.hpp"
#include "movingmap/DatosMovilMovingMap.hpp"

static_assert(sizeof(TTempsUTC) == sizeof(TTemps), "the graph reads its time range as two TTemps");

namespace {

constexpr int kRecalculaCorte = 236;
constexpr int kModoGrafica = 3;      // plotting mode of the panels: filled
constexpr double kRenderTrack = 9.0;  // [s] between renders of a growing track
constexpr double kCentroSinMovil = 10000.0;  // [m]

// The fleet lock while a panel keeps the selected mobile or what it shows
// (taken before any track's or route's lock).
class TBloqueoPanel {
public:
  explicit TBloqueoPanel(TDatos_Kartovel* datos) {
    if (datos) bloqueo_.emplace(datos->control_flota);
  }

private:
  std::optional<TBloqueoFlota> bloqueo_;
};

double Segundos_Desde(const TTempsUTC& t) {
  TTempsUTC ahora;
  ahora.Set_Ahora();
  return (ahora - t).segundos;
}

}  // namespace

// --- the common part --------------------------------------------------------------

TFrameGraficasInferior::TFrameGraficasInferior() : color_fondo(TColoresIG::F_Yellow()) {}

TFrameGraficasInferior::TFrameGraficasInferior(const TFrameGraficasInferior& otro) : TFramePoliv(otro) {
  *this = otro;
}

// The element is shared with the other panel, the graph is not. The time range is copied before
// Nueva_Grafica, which builds the new graph from this panel's own range.
TFrameGraficasInferior& TFrameGraficasInferior::operator=(const TFrameGraficasInferior& otro) {
  if (this == &otro) return *this;
  datos = otro.datos;
  color_fondo = otro.color_fondo;
  rect = otro.rect;
  rect_grafica = otro.rect_grafica;
  puntos_ruta = otro.puntos_ruta;
  rango_tiempo[0] = otro.rango_tiempo[0];
  rango_tiempo[1] = otro.rango_tiempo[1];
  al_inicio = otro.al_inicio;
  al_final = otro.al_final;
  longitud = otro.longitud;
  factor_zoom = otro.factor_zoom;
  posicion = otro.posicion;
  ventana_inicio = otro.ventana_inicio;
  ventana_fin = otro.ventana_fin;
  // A graph and a back buffer of its own: rendered at the next paint.
  elemento = otro.elemento;
  buffer.reset();
  rect_renderizado = TRectIG();
  if (otro.grafica && elemento)
    Nueva_Grafica(elemento);
  else
    grafica.reset();
  return *this;
}

TFrameGraficasInferior::~TFrameGraficasInferior() { Libera_Grafica(); }

void TFrameGraficasInferior::Libera_Grafica() {
  if (grafica) grafica->Libera_Grafica();
  grafica.reset();
}

// A track gets its colour ramp before the graph is built. Emptying rect_renderizado makes Repinta
// see a different size and render; this is needed when Recalcula_Ruta ran from Actualiza or
// Activado, which do not pass on its result, so that the next call in Repinta finds nothing new.
void TFrameGraficasInferior::Nueva_Grafica(TTrackRutaBase* e) {
  Libera_Grafica();
  if (auto* track = dynamic_cast<TVolGPS*>(e)) Pon_Rampa_Color(*track);
  grafica = std::make_unique<TGraficaElemento>(e, rango_tiempo, true);
  rect_renderizado = TRectIG();  // render at the next paint
}

TDatosMovilMovingMap* TFrameGraficasInferior::Movil() const {
  return datos ? datos->control_flota.MovilSeleccionado() : nullptr;
}

void TFrameGraficasInferior::Actualiza() {}

void TFrameGraficasInferior::Init(TDatos_Kartovel* doc) { datos = doc; }

int TFrameGraficasInferior::AlturaIdeal() const { return 60; }

void TFrameGraficasInferior::After_Paint(IDC&) {}

// Called while rendering, just before the graph is drawn, so that an override can still set the
// visible window.
void TFrameGraficasInferior::Calcula_Zooms_Vista() {}

// An element already held is enough for true. Without one the search is run, and the element found
// must also have data to plot.
bool TFrameGraficasInferior::Activado() {
  if (elemento) return true;
  TBloqueoPanel bloqueo(datos);
  Recalcula_Ruta();
  return elemento && elemento->Tiene_Datos_Grafica();
}

void TFrameGraficasInferior::Retorna_Comandas_Popup(const TPointIG&, TVectorComandas& comandas) {
  comandas.Anyade_Comanda(kRecalculaCorte);
}

void TFrameGraficasInferior::Repinta(IDC& dc, const TRectIG& r, bool) {
  TBloqueoPanel bloqueo(datos);
  rect = r;
  rect_grafica = TRectIG(0, 0, r.Width(), r.Height());
  if (elemento && grafica) {
    const bool nueva = Recalcula_Ruta();
    // The element may have gone with its graph.
    if (grafica) {
      if (nueva || !buffer || r.Height() != rect_renderizado.Height() || r.Width() != rect_renderizado.Width())
        Pinta_Grafica_Bitmap();
      if (buffer && buffer->Existe()) {
        dc.Repon_Imagen(*buffer, r);
        After_Paint(dc);
        return;
      }
    }
  }
  dc.SetBrush(color_fondo);
  dc.SetPen(color_fondo, 1, 0);
  dc.Rectangle(r);
}

// Callers hold the fleet lock, since Calcula_Zooms_Vista may read the selected mobile. This fills
// the buffer and nothing else; the screen changes when Repinta next copies it.
void TFrameGraficasInferior::Pinta_Grafica_Bitmap() {
  if (!grafica) return;
  const int w = rect_grafica.Width(), h = rect_grafica.Height();
  if (w <= 0 || h <= 0) return;
  if (!buffer) buffer = std::make_unique<TImagenIG>();
  buffer->CreaCompatibleSiCambia(w, h);
  if (!buffer->Existe()) return;
  rect_renderizado = rect;
  grafica->estilo = kModoGrafica;
  IDC b;
  b.BeginPaint(*buffer);
  b.SetBrush(color_fondo);
  b.SetPen(color_fondo, 1, 0);
  b.SetBkColor(color_fondo);
  b.Rectangle(rect_grafica);
  b.SetFont("Arial", 11, 0, 0, 0, 400);
  // Its size in pixels, and fitted to it (a compact graph is otherwise
  // drawn at one pixel per unit).
  grafica->dc.ancho_view = w;
  grafica->dc.alto_view = h;
  grafica->autosize = false;
  Set_Palabra_Pantalla(0);  // the drawing-state word cleared: turned y titles
  Calcula_Zooms_Vista();
  TPointIG esquina;
  grafica->Pinta(b, esquina);
  b.EndPaint();
  renderizados++;
}

// Doubles while the factor is below 10, so from 1 it goes to 2, 4, 8 and 16 and then returns
// false.
bool TFrameGraficasInferior::ZoomDins() {
  if (!(factor_zoom < 10)) return false;
  TBloqueoPanel bloqueo(datos);
  factor_zoom *= 2;
  Pinta_Grafica_Bitmap();
  return true;
}

// Halves the factor, and a result below 1.5 becomes exactly 1, the whole element; from there it
// returns false.
bool TFrameGraficasInferior::ZoomFora() {
  if (!(factor_zoom > 1.3)) return false;
  TBloqueoPanel bloqueo(datos);
  factor_zoom *= 0.5;
  if (factor_zoom < 1.5) factor_zoom = 1.0;
  Pinta_Grafica_Bitmap();
  return true;
}

// True when x, counted from the panel's left edge, lies in the outer quarter of a side where the
// element continues beyond the window: for a width of 400, below 100 or above 300. At a reached
// end it stays false; otherwise a mobile near the start or finish would cause a render at every
// paint.
bool TFrameGraficasInferior::Verifica_Topes(int x, const TRectIG& r) const {
  const int w = r.Width();
  return (x < w / 4 && !al_inicio) || (x > w - w / 4 && !al_final);
}

// --- the route panel ------------------------------------------------------------------

TFrameGraficasInferior_Ruta::TFrameGraficasInferior_Ruta() { color_fondo = TColoresIG::F_White(); }

TFrameGraficasInferior_Ruta::TFrameGraficasInferior_Ruta(const TFrameGraficasInferior_Ruta& otro)
    : TFrameGraficasInferior(otro) {}

TFrameGraficasInferior_Ruta& TFrameGraficasInferior_Ruta::operator=(const TFrameGraficasInferior_Ruta& otro) {
  TFrameGraficasInferior::operator=(otro);
  return *this;
}

TFrameGraficasInferior_Ruta::~TFrameGraficasInferior_Ruta() = default;

void TFrameGraficasInferior_Ruta::Actualiza() {
  TBloqueoPanel bloqueo(datos);
  if (TDatosMovilMovingMap* m = Movil()) m->corte.pedido = true;
  Recalcula_Ruta();
}

// The mobile's cut comes before the route it navigates. The document's first route serves only
// when no mobile is selected, so a mobile with neither leaves the panel empty. The graph is
// rebuilt when the route object or its number of points changes.
bool TFrameGraficasInferior_Ruta::Recalcula_Ruta_Prev() {
  TRuta* ruta = nullptr;
  if (TDatosMovilMovingMap* m = Movil()) {
    ruta = m->corte.ruta ? m->corte.ruta : m->ruta_navegada;
  } else if (datos && datos->rutas.rutas.Ocupado(0)) {
    ruta = &datos->rutas.rutas[0];
  }
  if (!ruta) {
    elemento = nullptr;
    longitud = 0.0;
    Libera_Grafica();
    return false;
  }
  if (ruta == elemento && ruta->Numero_Puntos() == puntos_ruta) return false;
  elemento = ruta;
  longitud = ruta->Longitud();
  Nueva_Grafica(ruta);
  puntos_ruta = ruta->Numero_Puntos();
  return true;
}

bool TFrameGraficasInferior_Ruta::Recalcula_Ruta() {
  const bool nueva = Recalcula_Ruta_Prev();
  if (grafica) {
    // -1 means that there is no place to mark. The distance must belong to the route chosen in
    // Recalcula_Ruta_Prev, hence the same test on corte.ruta in both.
    posicion = -1.0;
    if (TDatosMovilMovingMap* m = Movil()) posicion = m->corte.ruta ? m->corte.distancia_recorrida : m->distancia_en_ruta;
  }
  return nueva;
}

void TFrameGraficasInferior_Ruta::Calcula_Zooms_Vista() {
  if (!(factor_zoom > 1.5)) {
    if (grafica) grafica->ventana_x_fin = grafica->ventana_x_inicio - 1;  // the whole element
    ventana_inicio = 0.0;
    ventana_fin = longitud;
    al_inicio = al_final = true;
    return;
  }
  // Centred on the mobile's place along what is shown (its distance along
  // the route it navigates, or along its terrain cut).
  double centro = kCentroSinMovil;
  if (TDatosMovilMovingMap* m = Movil()) centro = posicion >= 0 ? posicion : m->distancia_en_ruta;
  // Half the visible length. With a length of 40000 and a factor of 4 it is 5000: a centre at 2000
  // gives -3000 to 7000, shifted to 0 to 10000, and one at 38000 gives 33000 to 43000, shifted to
  // 30000 to 40000. The shifts keep the width.
  const double medio = (longitud * 0.5) / factor_zoom;
  double inicio = centro - medio, fin = centro + medio;
  al_inicio = al_final = false;
  if (inicio < 0) {
    fin -= inicio;
    inicio = 0;
    al_inicio = true;
  }
  if (fin > longitud) {
    const double d = std::trunc(fin - longitud);
    inicio -= d;
    fin -= d;
    al_final = true;
  }
  ventana_inicio = inicio;
  ventana_fin = fin;
  if (grafica) {
    grafica->ventana_x_inicio = inicio;
    grafica->ventana_x_fin = fin;
  }
}

void TFrameGraficasInferior_Ruta::After_Paint(IDC& dc) {
  TDatosMovilMovingMap* m = Movil();
  if (!(posicion >= 0) || !grafica || !m) return;
  const int x = static_cast<int>(grafica->Grafica_X_a_Pixel(posicion));
  // The marks need the scale of the image just copied, and a new render may move the window and
  // change that scale, so they are drawn before it.
  Pinta_Movil(dc, rect, posicion, m);
  if (Verifica_Topes(x, rect)) Pinta_Grafica_Bitmap();  // for the next paint
}

void TFrameGraficasInferior_Ruta::Pinta_Movil(IDC& dc, const TRectIG& r, double p, TDatosMovilMovingMap* m) {
  if (!grafica) return;
  // Graph pixels are the back buffer's, placed at the rectangle's corner.
  auto X = [&](double d) { return r.left + static_cast<int>(grafica->Grafica_X_a_Pixel(d)); };
  auto Y = [&](double a) {
    // The graph's vertical axis is in the user's altitude unit, so heights are converted before
    // they become pixels.
    const double u = Unidades().Convierte_a_Usuario(a, MAG_ALTURA);
    return r.top + static_cast<int>(grafica->Grafica_Valor_Y(u));
  };
  const int xp = X(p);
  dc.SetPen(TColoresIG::F_LtRed(), 1, 0);
  dc.Line(xp, r.top, xp, r.bottom);
  if (!m) return;
  const double a = m->Ultimo().GetAltura();
  dc.Line(xp - 5, Y(a), xp + 5, Y(a));
  double fineza = 0, d1 = 0, d2 = 0;
  // d1 and d2 are distances ahead of p. With a glide ratio of 20 and a height of 1000, d1 = 4000
  // ends the green line at 800 and d2 = 6000 ends the red one at 700. The test above zero protects
  // the division.
  if (m->Obten_Parametros_Planeo(fineza, d1, d2) && fineza > 0) {
    const double k = 1.0 / fineza;
    dc.SetPen(TColoresIG::F_LtGreen(), 1, 0);
    dc.Line(xp, Y(a), X(p + d1), Y(a - k * d1));
    dc.SetPen(TColoresIG::F_LtRed(), 1, 0);
    dc.Line(X(p + d1), Y(a - k * d1), X(p + d2), Y(a - k * d2));
  }
  if (TBaliza* b = m->baliza_objetivo) {
    dc.SetPen(TColoresIG::F_Black(), 1, 0);
    const int xw = X(p + m->distancia_objetivo);
    dc.Line(xw, Y(b->pos.GetAltura()), xw, r.top + 2);
    dc.SetFont("Arial", 11, 0, 0, 0, 400);
    dc.SetTextColor(TColoresIG::F_Black());
    dc.SetBkMode(kt_platform::kTransparente);
    dc.TextOut(xw, r.top + 2, b->nom.c_str());
  }
}

// --- the track panel --------------------------------------------------------------------

TFrameGraficasInferior_Track::TFrameGraficasInferior_Track() {}

TFrameGraficasInferior_Track::TFrameGraficasInferior_Track(const TFrameGraficasInferior_Track& otro)
    : TFrameGraficasInferior(otro), puntos_ultimo(otro.puntos_ultimo), tiempo_ultimo(otro.tiempo_ultimo) {}

TFrameGraficasInferior_Track& TFrameGraficasInferior_Track::operator=(const TFrameGraficasInferior_Track& otro) {
  TFrameGraficasInferior::operator=(otro);
  puntos_ultimo = otro.puntos_ultimo;
  tiempo_ultimo = otro.tiempo_ultimo;
  return *this;
}

TFrameGraficasInferior_Track::~TFrameGraficasInferior_Track() = default;

// Unlike the route panel, this one falls back on the document's first track even when the selected
// mobile has none. Repinta and Activado already hold the fleet lock when they call it, so the lock
// must let the same thread take it again.
bool TFrameGraficasInferior_Track::Recalcula_Ruta() {
  // The mobile and the document's track list (a port thread adds a new
  // mobile's track) under the fleet lock.
  std::optional<TBloqueoFlota> flota;
  if (datos) flota.emplace(datos->control_flota);
  TVolGPS* track = nullptr;
  TDatosMovilMovingMap* m = Movil();
  if (m && m->vuelo) {
    track = m->vuelo;
  } else if (datos && datos->vuelos.vuelos.Ocupado(0)) {
    track = &datos->vuelos.vuelos[0];
  }
  if (!track) {
    elemento = nullptr;
    Libera_Grafica();
    return false;
  }
  if (track != elemento) {
    elemento = track;
    longitud = track->Longitud();
    Nueva_Grafica(track);
    puntos_ultimo = track->Numero_Puntos();
    tiempo_ultimo.Set_Ahora();
    return true;
  }
  const int n = track->Numero_Puntos();
  // A growing track keeps its graph object, and true just asks Repinta for a new render. Points
  // that arrive within 9 seconds of the last one are left for a later call, while a different
  // track is taken at once above.
  if (n != puntos_ultimo && Segundos_Desde(tiempo_ultimo) > kRenderTrack) {
    puntos_ultimo = n;
    tiempo_ultimo.Set_Ahora();
    return true;
  }
  return false;
}
