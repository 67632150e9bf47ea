/*
 * Posts messages to the window in hWnd: 0 means there is no window, 1 that the post call was made,
 * not that the message was handled.
 */
#include "engine/EventoGPShWin.hpp"

#include "platform/Window.hpp"

int TEventoGPShWin::Envia(unsigned mensaje, uintptr_t wParam, intptr_t lParam) {
  if (!hWnd) return 0;
  static_cast<kt_platform::VentanaHeadless*>(hWnd)->PostMessage(mensaje, wParam, lParam);
  return 1;
}

int TEventoGPShWin::Envia_Si_No_Pendiente(unsigned mensaje, uintptr_t wParam, intptr_t lParam) {
  if (!hWnd) return 0;
  static_cast<kt_platform::VentanaHeadless*>(hWnd)->PostMessageSiNoPendiente(mensaje, wParam, lParam);
  return 1;
}
