// The window event sink the document makes for the main window: the
// real-time threads post their notifications to that window's queue
// through it (WM_POSTIEMPOREAL 5202: new data with Envia_Si_No_Pendiente,
// so that a burst of fixes leaves at most one such message waiting; a
// port's error with Envia, never lost). A connection error of a port (5202
// with wParam 1) travels as a heap copy of the port thread's error record,
// freed here when the post is dropped and by the view's MsgTiempoReal
// otherwise.
//
// Threads: any thread may post; the window itself outlives the sink.
#pragma once

#include "gps/EventoGPS.hpp"
#include "platform/Export.hpp"

class KT_API TEventoGPShWin : public TEventoGPS {
public:
  // `ventana`: the window (a kt_platform::VentanaHeadless) posted to; null
  // posts nowhere.
  explicit TEventoGPShWin(void* ventana) : hWnd(ventana) {}
  // Posts the message: 1, or 0 without a window.
  int Envia(unsigned mensaje, uintptr_t wParam, intptr_t lParam) override;
  // Posts it unless one of that number is waiting: 1 in both cases (the
  // result of the look at the queue, or of the post), 0 without a window.
  int Envia_Si_No_Pendiente(unsigned mensaje, uintptr_t wParam, intptr_t lParam) override;

  void* hWnd;
};
