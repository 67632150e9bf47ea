// IDC_QuivetGPS: the map view context of the engine's main view, bound to
// the view's window. It takes its size from the window, turns repaint
// requests into invalidations with a time-based throttle, posts window
// messages to the view, tells the view the zoom rectangle being dragged and
// asks it to repaint its overview window when the scroll state changes.
//
// User-interface thread only; the throttle's time is not locked.
#pragma once

#include "base/Temps.hpp"
#include "graphics/context/IDC_Kartovel.hpp"
#include "graphics/context/VisorPrincipal.hpp"
#include "platform/Export.hpp"

class KT_API IDC_QuivetGPS : public IDC_Kartovel {
 public:
  IDC_QuivetGPS() = default;

  // Binds the context to the view's window (its device context becomes
  // current) and starts in pan mode.
  void Init(HWND window, TInterfaceVisorPrincipal* view);
  HWND Ventana() const { return ventana_; }

  // The window's client size; 100 x 100 without a window.
  void Obten_Tamany_View(int& w, int& h) const override;
  // Without the immediate flag: invalidate the window. With it, by the
  // time since the last immediate repaint: over 1 s invalidate only (the
  // next paint shows it), else invalidate and paint now.
  void Pide_Repintar(const TTipoInvalidate* request) override;
  void Pide_Repintar2(const TTipoInvalidate* request) override { Pide_Repintar(request); }
  // Posts the message to the window (lParam 0) and returns at once.
  void Envia_Mensaje(unsigned int message, uintptr_t wParam) override;
  void Cambio_Escala(double) override {}
  // scale x scale factor.
  double Escala() const override { return escala * factor_escala; }

  void Arrastrando_Rect_Zoom(TRectIG& rect, bool big_enough) override;
  // The scroll state changed: the overview window is repainted.
  void Pon_Scroll_Vertical(double position, double size) override;

  TTempsUTC ultimo_repintado_inmediato;  // null until the first immediate repaint
  // Set by the view's paint: the paint took over 0.5 s.
  bool pintado_lento = false;
  // A paint of part of the window: the rectangle to paint.
  bool pintado_parcial = false;
  TRectIG rect_pintado;
  TRectIG rect_actualizar;

 private:
  HWND ventana_ = nullptr;
  TInterfaceVisorPrincipal* visor_ = nullptr;  // not owned
};
