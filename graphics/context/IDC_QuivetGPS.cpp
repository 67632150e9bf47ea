/*
 * Ties the map view context to a real window. Size, repaints and messages go through ventana_,
 * while zoom dragging and scroll changes are passed on to visor_. Init supplies both pointers and
 * has to run first; until then calls on a null target are skipped and the size is a non-zero
 * substitute.
 */
#include "graphics/context/IDC_QuivetGPS.hpp"

#include "graphics/context/ColorIG.hpp"
#include "platform/Window.hpp"

void IDC_QuivetGPS::Init(HWND window, TInterfaceVisorPrincipal* view) {
  ventana_ = window;
  visor_ = view;
  Set_hDC_WIN(window);
  modo_raton = MODO_DESPLAZAR;
}

void IDC_QuivetGPS::Obten_Tamany_View(int& w, int& h) const {
  if (!ventana_) {
    w = h = 100;
    return;
  }
  const kt_platform::Rect r = ventana_->GetClientRect();
  w = r.right;
  h = r.bottom;
}

void IDC_QuivetGPS::Pide_Repintar(const TTipoInvalidate* request) {
  if (!ventana_) return;
  // A null request counts as not immediate. Invalidating only marks the whole window, so several
  // requests before the next paint cost one paint.
  if (!request || !request->inmediato) {
    ventana_->InvalidateRect(nullptr, false);
    return;
  }
  TTempsUTC ahora;
  ahora.Set_Ahora();
  const double t = (ahora - ultimo_repintado_inmediato).segundos;
  if (t > 1.0) {
    // Not painted now, to keep the rate of immediate repaints, but never
    // dropped: the next paint shows the newest data.
    ventana_->InvalidateRect(nullptr, false);
  } else {
    ventana_->InvalidateRect(nullptr, false);
    ventana_->UpdateWindow();
    ultimo_repintado_inmediato = ahora;
  }
}

void IDC_QuivetGPS::Envia_Mensaje(unsigned int message, uintptr_t wParam) {
  if (ventana_) ventana_->PostMessage(message, wParam, 0);
}

void IDC_QuivetGPS::Arrastrando_Rect_Zoom(TRectIG& rect, bool big_enough) {
  if (visor_) visor_->Realizando_Zoom_Window(rect, big_enough);
  Pinta_Rect_Zoom(TColorIG(0, 0, 0));
}

void IDC_QuivetGPS::Pon_Scroll_Vertical(double, double) {
  if (visor_) visor_->Repinta_Ventana_Miniatura();
}
