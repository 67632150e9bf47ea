// TZoomScrolls: how a map view is placed and how the user moves it. It
// holds the origin of the view, the reference point that a zoom keeps in
// place, the view rectangle on the screen, the pixel rectangle of the whole
// mapped area and the mouse mode with its pressed point, and turns taps,
// drags, cursor keys, zoom commands and overview clicks into changes of
// origin and scale. It knows no projection or matrix: every conversion and
// effect goes through its virtual operations, which the map view context
// (IDC_Kartovel) gives.
//
// Pixels: x right, y down. Scroll positions are 0 .. 1 with a size (the
// visible fraction); size -1 with position 0 means no scroll bar.
//
// The order of the virtual operations is part of the library's interface:
// append, never reorder. User-interface thread only.
#pragma once

#include <cstdint>

#include "base/vector2D.hpp"
#include "graphics/context/GeometriaIG.hpp"
#include "graphics/context/IDC.hpp"
#include "graphics/context/TipoInvalidate.hpp"
#include "platform/Export.hpp"

class TColorIG;

// Mouse modes.
enum {
  MODO_ZOOM_VENTANA = 0,
  MODO_DESPLAZAR = 1,
  MODO_NADA = 2,
  MODO_SELECCION = 3,
  MODO_GIRAR = 5,
  MODO_INCLINAR = 6
};

// Smallest zoom rectangle a drag may choose [pixels per side].
constexpr int kLadoMinimoZoom = 20;

class KT_API TZoomScrolls {
 public:
  TZoomScrolls();
  TZoomScrolls(const TZoomScrolls&) = default;
  TZoomScrolls& operator=(const TZoomScrolls&) = default;

  // Before a zoom that starts anew.
  virtual void Antes_Zoom() {}
  // The zoom rectangle while it is dragged; big enough = at least 20 x 20.
  virtual void Arrastrando_Rect_Zoom(TRectIG&, bool) {}
  // A zoom-window drag ended; whether it zoomed.
  virtual void Fin_Zoom_Ventana(bool) {}
  // The view moved by a pan of the pixel offset.
  virtual void Vista_Movida(const TPointIG&) {}
  // Rotate and tilt drags by a pixel offset.
  virtual void Gira_Arrastrando(const vector2D&) {}
  virtual void Inclina_Arrastrando(const vector2D&) {}
  // A move ended.
  virtual void Fin_Desplazamiento(bool) {}
  // Fills the view rectangle and the reference point.
  virtual void Calcula_Rect_Vista() {}
  // Fills the whole-area rectangle.
  virtual void Calcula_Rect_Total() {}
  // The selection rectangle while it is dragged, and when it is released.
  virtual void Arrastrando_Seleccion(TRectIG&) {}
  virtual void Fin_Seleccion(TRectIG&, const TPointIG&) {}
  // Multiplies the scale by the factor and rebuilds the view.
  virtual void Zoom_Escala(double, const TTipoInvalidate*) {}
  // Show the scroll positions.
  virtual void Pon_Scroll_Vertical(double, double) {}
  virtual void Pon_Scroll_Horizontal(double, double) {}
  // Conversions between pixels and plane coordinates.
  virtual bool Pixel_a_Plano(const TPointIG& p, vector2D& q) const = 0;
  virtual bool Plano_a_Pantalla(const vector2D& p, vector2D& q) const = 0;
  virtual bool Plano_a_Pixel(const vector2D& p, TPointIG& q) const = 0;
  // The final zoom rectangle, when asked for.
  virtual void Zoom_Rect_Elegido(TRectIG&) {}
  virtual ~TZoomScrolls();

  // Pointer. MouseMove and MouseUp answer whether they did something.
  void MouseDown(const TPointIG& p);
  bool MouseMove(const TPointIG& p, bool down);
  bool MouseUp(const TPointIG& p);
  // While the button is down in zoom-window mode: the zoom rectangle's
  // outline, 1 pixel wide under 20 pixels a side, else 2.
  void Pinta_Rect_Zoom(const TColorIG& colour);

  // Zoom. The factor of Zoom_Factor is the ratio of the new to the old
  // visible width (0.8 zooms in).
  bool Zoom_Rectangulo(TRectIG& r, bool rejectSmall, bool tellRect, const TTipoInvalidate* request, bool fresh);
  bool Zoom_Factor(double f, const TPointIG* at, bool fresh);
  bool ZoomDins(const TPointIG* at) { return Zoom_Factor(0.8, at, true); }
  bool ZoomFora(const TPointIG* at) { return Zoom_Factor(1.25, at, true); }
  // Moves the origin so that the reference point shows at the centre of
  // the view rectangle.
  void Recentra();

  // Scrolling.
  void Actualiza_Scrolls();
  // Bit 1: the vertical bar, bit 2: the horizontal one, become "none".
  void Borra_Scrolls(int which);
  // A pan by a pixel offset (cursor keys).
  void Desplaza_Cursor(const TPointIG& d);

  // Overview window. `area` becomes the part of `box` that the whole area
  // fills at its own aspect, `view` the view rectangle within it.
  void Pinta_Miniatura(const TRectIG& box, TRectIG& area, TRectIG& view) const;
  // Moves the view to the rectangle picked in the overview window `box`.
  void Mueve_Desde_Miniatura(const TRectIG& box, const TRectIG& picked);

  bool Pulsado() const { return punto_pulsado.x != kSinPulsar; }

  static constexpr double kSinPulsar = -10000.0;

  TRectIG zona_total;          // whole mapped area [pixels of the current view]
  vector2D origen;             // removed by the view's translation; a pan subtracts pixel offsets
  vector2D punto_referencia;   // plane point of the view rectangle's centre
  TRectIG rect_vista;          // the drawing area on the screen
  TRectIG rect_seleccion;      // rubber band of the selection mode
  TRectIG rect_zoom;           // rubber band of the zoom-window mode
  int32_t boton_pulsado = 0;   // set by MouseMove, cleared by MouseUp
  IDC* contexto = nullptr;     // where rubber bands are drawn; not owned
  int32_t modo_raton = MODO_NADA;
  int32_t pinta_banda = 0;     // draw the zoom rectangle while dragging
  vector2D punto_pulsado;      // where a pan, rotate or tilt began; x = kSinPulsar: none
  vector2D punto_actual;       // the last pointer position of a drag
  TPointIG pixel_pulsado;      // where a zoom-window or selection drag began
  int32_t actualizando_scrolls = 0;  // set while the scroll positions are handed out

 private:
  void Mueve_Origen(const TPointIG& d);
};

// Shows (visible) or hides the control `id` of a dialog window.
KT_API void SetDlgItemVisible(HWND dialog, int id, bool visible);
