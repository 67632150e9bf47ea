/*
 * Shows the view's miniature image in a small floating window, with a frame that the user drags to
 * move the main view. Activa opens the window for a view, and the view's rectangles arrive through
 * the Repintate overload that takes them. Dragging changes only the frame; releasing the button
 * hands the reference and frame rectangles to the view. The window procedure forwards to the one
 * global form, whose window pointer tells whether it is open.
 */
#include "dialogs/VistaTotal.hpp"

#include "services/Config.hpp"
#include "services/IdiomaGPS.hpp"
#include "document/VisorKartovelQuivet.hpp"
#include "graphics/context/IDCvar.hpp"
#include "graphics/context/ImagenIG.hpp"
#include "platform/Window.hpp"
#include "platform/WindowSystem.hpp"

namespace kt_dialogos {

namespace kp = kt_platform;

namespace {

const TColorIG kBlanco(255, 255, 255);
const TColorIG kRojoClaro(255, 96, 96);
// Where the window opens over the view's window [pixels].
constexpr int kPosicionX = 100, kPosicionY = 100;

}  // namespace

TForm_Vista_Total Form_Vista_Total;

TForm_Vista_Total::TForm_Vista_Total() : rect_cliente(0, 0, 100, 70) {}

intptr_t WndProc_Vista_Total(kp::VentanaHeadless* hwnd, uint32_t mensaje, uintptr_t wParam, intptr_t lParam) {
  return Form_Vista_Total.WndProc(hwnd, mensaje, wParam, lParam);
}

bool Registra_Clase_Vista_Total() { return kp::RegisterClass(kp::ClaseVentana{kClaseVistaTotal, &WndProc_Vista_Total, 0}); }

void TForm_Vista_Total::Activa(TVisor_KartovelQuivet* v) {
  if (ventana) return;
  // Until the first rectangles arrive, the whole client area serves as reference and dragging
  // stays off.
  rect_referencia = rect_cliente;
  visor = v;
  Create();
  arrastre_activo = false;
}

void TForm_Vista_Total::Desactiva() {
  if (!ventana) return;
  kp::VentanaHeadless* v = ventana;
  // The pointer is cleared before the window is destroyed, so the destroy message no longer
  // matches it and a nested Desactiva returns at once.
  ventana = nullptr;
  kp::DestroyWindow(v);
  config_global.Ver_Mapa_Miniatura = false;
  if (visor) visor->Actu_Checks_Global();
}

void TForm_Vista_Total::Repintate(const TRectIG& referencia, const TRectIG& arrastre) {
  rect_referencia = referencia;
  rect_arrastre = arrastre;
  // Dragging is off only when the frame exceeds the reference in both directions. Against 100 x
  // 70, a frame of 120 x 80 turns it off, while 120 x 60 leaves it on.
  arrastre_activo = !(arrastre.Width() > referencia.Width() && arrastre.Height() > referencia.Height());
  Repintate();
}

void TForm_Vista_Total::Create() {
  if (ventana) return;
  Registra_Clase_Vista_Total();  // a class registered before stays
  // The title bar's height is added so that the client area keeps the full height of rect_cliente.
  ventana = kp::CreateWindowFlotante(kClaseVistaTotal, Idioma_GPS[86], visor ? visor->ventana_principal : nullptr,
                                     kPosicionX, kPosicionY, rect_cliente.Width(),
                                     rect_cliente.Height() + kp::kAltoTituloFlotante);
  if (ventana) ventana->UpdateWindow();
}

void TForm_Vista_Total::Repintate() {
  // This only requests a paint, without erasing the background, because the drawing overload
  // covers the client area itself.
  if (ventana) ventana->InvalidateRect(nullptr, false);
}

void TForm_Vista_Total::Repintate(IDCdir& dc) {
  dc.SetBrush(kBlanco);
  dc.SetPen(kBlanco, 1, 0);
  const TImagenIG* imagen = visor ? &visor->imagen_miniatura : nullptr;
  if (imagen && imagen->Existe()) {
    const int w = imagen->bitmap.width, h = imagen->bitmap.height;
    dc.Repon_Imagen(*imagen, TRectIG(0, 0, w, h));
    // The strips that the image leaves free are filled in white, as nothing else erases them: an
    // image 80 wide in a client 100 wide leaves x from 80 to 100.
    if (w < rect_cliente.right) dc.Rectangle(TRectIG(w, rect_cliente.top, rect_cliente.right, rect_cliente.bottom));
    if (h < rect_cliente.bottom) dc.Rectangle(TRectIG(rect_cliente.left, h, rect_cliente.right, rect_cliente.bottom));
  } else {
    dc.Rectangle(rect_cliente);
  }
  dc.RestorePen();
  dc.RestoreBrush();
  // The frame is drawn last, so that the image does not cover it.
  if (arrastre_activo) {
    dc.SetPen(kRojoClaro, 1, 0);
    dc.Rectangle_Vacio(rect_arrastre);
    dc.RestorePen();
  }
}

// Centres the frame on the point: at width 40, p.x = 50 gives 30 to 70. The frame is not limited
// to the client area.
void TForm_Vista_Total::Desplaza_Rect(const TPointIG& p) {
  const int medio_ancho = static_cast<int>(0.5 * rect_arrastre.Width());
  const int medio_alto = static_cast<int>(0.5 * rect_arrastre.Height());
  rect_arrastre = TRectIG(p.x - medio_ancho, p.y - medio_alto, p.x + medio_ancho, p.y + medio_alto);
  Repintate();
}

intptr_t TForm_Vista_Total::WndProc(kp::VentanaHeadless* hwnd, uint32_t mensaje, uintptr_t wParam, intptr_t lParam) {
  const TPointIG p(kp::XDeLParam(lParam), kp::YDeLParam(lParam));
  switch (mensaje) {
    case kp::kWmPaint: {
      kp::ContextoDispositivo* hdc = hwnd->GetDC();
      IDCdir dc;
      dc.BeginPaint(hdc);
      Repintate(dc);
      dc.EndPaint();
      hwnd->ReleaseDC(hdc);
      break;
    }
    case kp::kWmClose:
      Desactiva();
      break;
    case kp::kWmDestroy:
      // Ended with the window under it, without Desactiva.
      if (hwnd == ventana) ventana = nullptr;
      break;
    case kp::kWmLButtonDown:
      // A press recognised as a hold does not move the frame.
      if (kp::ReconoceGesto(hwnd, p.x, p.y, 3) == kp::kGestoMantener) break;
      if (arrastre_activo) Desplaza_Rect(p);
      break;
    case kp::kWmMouseMove:
      if ((wParam & kp::kMkLButton) && arrastre_activo) {
        // The capture keeps moves and the release coming to this window when the pointer leaves it
        // during a drag.
        kp::SetCapture(hwnd);
        Desplaza_Rect(p);
      }
      break;
    case kp::kWmLButtonUp:
      kp::ReleaseCapture();
      if (arrastre_activo) {
        Desplaza_Rect(p);
        // The main view follows only now, once per drag, while the moves before repainted just
        // this window.
        if (visor) visor->dc_propio.Mueve_Desde_Miniatura(rect_referencia, rect_arrastre);
      }
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace kt_dialogos
