/*
 * Turns pointer drags, zoom requests and overview clicks into a new origin or scale for a map
 * view. MouseDown records the start, MouseMove applies the step since the previous position and
 * MouseUp finishes, with modo_raton choosing the branch in all three. A zoom on a rectangle sets
 * punto_referencia and then calls Zoom_Escala; a pan changes origen and then calls
 * Actualiza_Scrolls, which refreshes zona_total and rect_vista through their hooks.
 */
#include "graphics/context/ZoomScrolls.hpp"

#include <algorithm>

#include "graphics/context/ColorIG.hpp"
#include "graphics/context/TranformacionIntervals.hpp"
#include "graphics/context/IDCvar.hpp"
#include "platform/Window.hpp"

// With x at kSinPulsar, Pulsado() is false, so a move with the button down pans nothing until
// MouseDown has run.
TZoomScrolls::TZoomScrolls()
    : origen(0.0, 0.0),
      punto_referencia(0.0, 0.0),
      punto_pulsado(kSinPulsar, 0.0),
      punto_actual(0.0, 0.0) {}

TZoomScrolls::~TZoomScrolls() = default;

// The origin moves against the content and the whole-area rectangle moves with it: d.x = 10 takes
// origen.x from 50 to 40 and zona_total.left from -300 to -290.
void TZoomScrolls::Mueve_Origen(const TPointIG& d) {
  origen -= vector2D(d.x, d.y);
  zona_total.Desplaza(d);
}

// Pointer.

void TZoomScrolls::MouseDown(const TPointIG& p) {
  switch (modo_raton) {
    case MODO_DESPLAZAR:
    case MODO_GIRAR:
    case MODO_INCLINAR:
      punto_pulsado = punto_actual = vector2D(p.x, p.y);
      break;
    case MODO_SELECCION:
      rect_seleccion = TRectIG(p, p);
      pixel_pulsado = p;
      break;
    case MODO_ZOOM_VENTANA:
      pixel_pulsado = p;
      break;
    default:
      break;
  }
}

bool TZoomScrolls::MouseMove(const TPointIG& p, bool down) {
  boton_pulsado = down;
  const vector2D v(p.x, p.y);
  if (modo_raton == MODO_DESPLAZAR && down && Pulsado()) {
    // Only the step since the last call is applied: positions 100, 110 and 130 give steps of 10
    // and 20, 30 in all.
    const vector2D d = v - punto_actual;
    origen -= d;
    zona_total.Desplaza(TPointIG(d));
    punto_actual = v;
    Vista_Movida(TPointIG(punto_actual));
    Actualiza_Scrolls();
    return true;
  }
  if ((modo_raton == MODO_GIRAR && down && Pulsado()) ||
      (modo_raton == MODO_INCLINAR && down && punto_pulsado.y != kSinPulsar)) {
    const vector2D d = v - punto_actual;
    if (modo_raton == MODO_GIRAR) {
      Gira_Arrastrando(d);
    } else {
      Inclina_Arrastrando(d);
    }
    punto_actual = v;
    Vista_Movida(TPointIG(punto_actual));
    Actualiza_Scrolls();
    return true;
  }
  if (!down) return false;
  if (modo_raton == MODO_ZOOM_VENTANA && contexto) {
    rect_zoom = TRectIG(pixel_pulsado, p);
    if (pinta_banda) {
      contexto->Borra_Over1();
      contexto->Init_Over1();
      contexto->SetPen(TColorIG(0, 0, 0), 1, 0);
      contexto->Rectangle_Vacio(rect_zoom);
      contexto->Fin_Over1();
    }
    Arrastrando_Rect_Zoom(rect_zoom,
                          rect_zoom.Width() >= kLadoMinimoZoom && rect_zoom.Height() >= kLadoMinimoZoom);
    return true;
  }
  if (modo_raton == MODO_SELECCION && contexto) {
    rect_seleccion = TRectIG(pixel_pulsado, p);
    Arrastrando_Seleccion(rect_seleccion);
    return true;
  }
  return false;
}

bool TZoomScrolls::MouseUp(const TPointIG& p) {
  boton_pulsado = 0;
  const vector2D v(p.x, p.y);
  if (modo_raton == MODO_DESPLAZAR && Pulsado()) {
    const vector2D d = v - punto_actual;
    // d is the step not yet applied and e the whole drag, so a drag that returns to its start
    // counts as not moved.
    const TPointIG e(v - punto_pulsado);
    if (d.x != 0.0 || d.y != 0.0) {
      origen -= d;
      Actualiza_Scrolls();
    }
    const bool movida = e.x != 0 || e.y != 0;
    Fin_Desplazamiento(movida);
    punto_pulsado.x = kSinPulsar;
    // A press released where it began is a tap, which the view acts on.
    return movida;
  }
  if (modo_raton == MODO_ZOOM_VENTANA) {
    if (contexto) contexto->Borra_Over1();
    TRectIG r(pixel_pulsado, p);
    const bool zoom = Zoom_Rectangulo(r, true, true, nullptr, true);
    // Also called, with false, when the rectangle was rejected, so the view learns that the drag
    // is over.
    Fin_Zoom_Ventana(zoom);
    return zoom;
  }
  if (modo_raton == MODO_SELECCION) {
    if (contexto) contexto->Borra_Over1();
    rect_seleccion = TRectIG(pixel_pulsado, p);
    Fin_Seleccion(rect_seleccion, p);
    return true;
  }
  return false;
}

void TZoomScrolls::Pinta_Rect_Zoom(const TColorIG& colour) {
  if (!boton_pulsado || modo_raton != MODO_ZOOM_VENTANA || !contexto) return;
  const bool grande = rect_zoom.Width() >= kLadoMinimoZoom && rect_zoom.Height() >= kLadoMinimoZoom;
  contexto->SetPen(colour, grande ? 2 : 1, 0);
  contexto->Rectangle_Vacio(rect_zoom);
}

// Zoom.

bool TZoomScrolls::Zoom_Rectangulo(TRectIG& r, bool rejectSmall, bool tellRect, const TTipoInvalidate* request,
                                   bool fresh) {
  Calcula_Rect_Vista();
  if (rejectSmall && (r.Width() < kLadoMinimoZoom || r.Height() < kLadoMinimoZoom)) return false;
  r.Crece_Copiando_Aspecto(rect_vista);
  // Holds even without rejectSmall and keeps the divisor below at 2 or more.
  if (r.Width() < 2) return false;
  if (fresh) Antes_Zoom();
  if (tellRect) Zoom_Rect_Elegido(r);
  // The centre is converted while the old scale still holds, and after Calcula_Rect_Vista, which
  // fills the reference point itself. An 800 pixel view and a 200 pixel rectangle then give a
  // factor of 4.
  Pixel_a_Plano(r.Centro(), punto_referencia);
  Zoom_Escala(static_cast<double>(rect_vista.Width()) / static_cast<double>(r.Width()), request);
  return true;
}

bool TZoomScrolls::Zoom_Factor(double f, const TPointIG* at, bool fresh) {
  Calcula_Rect_Vista();
  const TPointIG c = rect_vista.Centro();
  if (at) {
    // The rectangle is placed so that the point keeps its relative position in it. With an 800 x
    // 600 view from (0, 0), at = (200, 300) and f = 0.8, the half width is 320 and the shift 160,
    // so r runs from 40 to 680 and a quarter of its width lies left of the point.
    TRectIG r(*at, *at);
    r.Inflate(static_cast<int>(rect_vista.Width() / 2.0 * f), static_cast<int>(rect_vista.Height() / 2.0 * f));
    const vector2D mueve = vector2D(c.x - at->x, c.y - at->y) * f;
    r.Desplaza(static_cast<int>(mueve.x), static_cast<int>(mueve.y));
    return Zoom_Rectangulo(r, false, false, nullptr, fresh);
  }
  if (fresh) Antes_Zoom();
  Zoom_Escala(1.0 / f, nullptr);
  return true;
}

// Uses rect_vista as it stands, since Calcula_Rect_Vista would also refill the reference point
// being centred. A point shown at x = 500 with the centre at 400 makes origen.x grow by 100.
void TZoomScrolls::Recentra() {
  vector2D s;
  Plano_a_Pantalla(punto_referencia, s);
  const TPointIG c = rect_vista.Centro();
  origen -= vector2D(c.x, c.y) - s;
}

// Scrolling.

void TZoomScrolls::Actualiza_Scrolls() {
  Calcula_Rect_Total();
  Calcula_Rect_Vista();
  // H divides below; an area without height leaves the bars as they were.
  if (zona_total.Height() < 1) return;
  auto posicion = [](double borde_total, double borde_vista, double libre) {
    if (libre <= 0.0) return 0.0;
    // This is the share of the hidden length that lies before the view: a total top of -300, a
    // view top of 0 and 600 free pixels give 0.5.
    return std::clamp((borde_total - borde_vista) * (-1.0 / libre), 0.0, 1.0);
  };
  const double H = zona_total.Height(), h = rect_vista.Height();
  const double pos_v = posicion(zona_total.top, rect_vista.top, H - h);
  const double W = std::max<double>(zona_total.Width(), 1e-6), w = rect_vista.Width();
  const double pos_h = posicion(zona_total.left, rect_vista.left, W - w);
  actualizando_scrolls = 1;
  Pon_Scroll_Vertical(pos_v, h / H);
  Pon_Scroll_Horizontal(pos_h, w / W);
  actualizando_scrolls = 0;
}

void TZoomScrolls::Borra_Scrolls(int which) {
  if (which & 1) Pon_Scroll_Vertical(0.0, -1.0);
  if (which & 2) Pon_Scroll_Horizontal(0.0, -1.0);
}

void TZoomScrolls::Desplaza_Cursor(const TPointIG& d) {
  Mueve_Origen(d);
  Vista_Movida(d);
  Fin_Desplazamiento(true);
  Actualiza_Scrolls();
}

// Overview window.

void TZoomScrolls::Pinta_Miniatura(const TRectIG& box, TRectIG& area, TRectIG& view) const {
  area = box;
  // With nothing to scale, area stays the whole box and view is not written.
  if (zona_total.Width() < 1 || zona_total.Height() < 1 || box.Width() < 1 || box.Height() < 1) return;
  const double sx = static_cast<double>(box.Width()) / zona_total.Width();
  const double sy = static_cast<double>(box.Height()) / zona_total.Height();
  if (sx > sy) {
    area.right = Pixel_Truncado(zona_total.Width() * sy);
  } else {
    area.bottom = Pixel_Truncado(zona_total.Height() * sx);
  }
  const TTranformacionIntervals tx(zona_total.left, zona_total.right, area.left, area.right);
  const TTranformacionIntervals ty(zona_total.top, zona_total.bottom, area.top, area.bottom);
  view = TRectIG(Pixel_Truncado(tx.Trans(rect_vista.left)), Pixel_Truncado(ty.Trans(rect_vista.top)),
                 Pixel_Truncado(tx.Trans(rect_vista.right)), Pixel_Truncado(ty.Trans(rect_vista.bottom)));
}

void TZoomScrolls::Mueve_Desde_Miniatura(const TRectIG& box, const TRectIG& picked) {
  const TTranformacionIntervals tx(box.left, box.right, zona_total.left, zona_total.right);
  const TTranformacionIntervals ty(box.top, box.bottom, zona_total.top, zona_total.bottom);
  // Only the top left corner of picked counts. With a box of 0 to 100 over an area of -300 to 700,
  // left = 50 maps to pixel 200, so a view starting at 0 gets d.x = -200.
  const TPointIG mapeado(Pixel_Truncado(tx.Trans(picked.left)), Pixel_Truncado(ty.Trans(picked.top)));
  const TPointIG d = rect_vista.TopLeft() - mapeado;
  Mueve_Origen(d);
  Vista_Movida(d);
  Fin_Desplazamiento(true);
  Actualiza_Scrolls();
}

void SetDlgItemVisible(HWND dialog, int id, bool visible) {
  if (!dialog) return;
  // When GetDlgItem gives null, nothing happens.
  if (kt_platform::VentanaHeadless* control = dialog->GetDlgItem(id)) {
    control->ShowWindow(visible ? kt_platform::kSwShow : kt_platform::kSwHide);
  }
}
