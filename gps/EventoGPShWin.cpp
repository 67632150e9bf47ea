#include "gps/EventoGPShWin.hpp"

#include "gps/ThreadTiempoReal.hpp"
#include "platform/Window.hpp"

namespace {

// Message 5202 with wParam 1 points at the port thread's error record,
// which the thread's next error overwrites while the view may be reading
// it, and which dies with the thread: the view gets a copy of its own.
bool Es_Aviso_Error(unsigned mensaje, uintptr_t wParam, intptr_t lParam) {
  return mensaje == WM_POSTIEMPOREAL && wParam == 1 && lParam != 0;
}

intptr_t Copia_Aviso(intptr_t lParam) {
  return reinterpret_cast<intptr_t>(new TAvisoTiempoReal(*reinterpret_cast<const TAvisoTiempoReal*>(lParam)));
}

void Libera_Aviso(intptr_t lParam) { delete reinterpret_cast<TAvisoTiempoReal*>(lParam); }

}  // namespace

int TEventoGPShWin::Envia(unsigned mensaje, uintptr_t wParam, intptr_t lParam) {
  if (!hWnd) return 0;
  if (Es_Aviso_Error(mensaje, wParam, lParam)) lParam = Copia_Aviso(lParam);
  static_cast<kt_platform::VentanaHeadless*>(hWnd)->PostMessage(mensaje, wParam, lParam);
  return 1;
}

int TEventoGPShWin::Envia_Si_No_Pendiente(unsigned mensaje, uintptr_t wParam, intptr_t lParam) {
  if (!hWnd) return 0;
  const bool copia = Es_Aviso_Error(mensaje, wParam, lParam);
  if (copia) lParam = Copia_Aviso(lParam);
  if (!static_cast<kt_platform::VentanaHeadless*>(hWnd)->PostMessageSiNoPendiente(mensaje, wParam, lParam) && copia)
    Libera_Aviso(lParam);
  return 1;
}
