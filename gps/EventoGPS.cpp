/*
 * Posts GPS messages to a window and sends texts as pointers to heap DStrings. When the post
 * succeeds the receiver owns the text; when it returns 0 the sender deletes it.
 */
#include "gps/EventoGPS.hpp"

#include "base/DString.hpp"
#include "gps/PuertoCom.hpp"
#include "platform/Window.hpp"

TEventoGPS::~TEventoGPS() = default;

int TEventoGPSWin::Envia(unsigned mensaje, uintptr_t wParam, intptr_t lParam) {
  return PostMessage_Ventana(ventana_, mensaje, wParam, lParam);
}

int TEventoGPSWin::Envia_Si_No_Pendiente(unsigned mensaje, uintptr_t wParam, intptr_t lParam) {
  // The cell is read at each call, so a changed window is followed.
  void* ventana = ventana_ ? *ventana_ : nullptr;
  // Reports success without posting; the new parameters are dropped.
  if (ventana && static_cast<kt_platform::VentanaHeadless*>(ventana)->HayMensaje(mensaje)) return 1;
  return PostMessage_Ventana(ventana_, mensaje, wParam, lParam);
}

int Envia_Texto(TEventoGPS& sink, unsigned mensaje, const char* texto) {
  DString* copia = new DString(texto ? texto : "");
  const int r = sink.Envia(mensaje, reinterpret_cast<uintptr_t>(copia), 0);
  if (r == 0) delete copia;
  return r;
}

int Envia_Texto_lParam(TEventoGPS& sink, unsigned mensaje, uintptr_t wParam, const char* texto) {
  DString* copia = new DString(texto ? texto : "");
  const int r = sink.Envia(mensaje, wParam, reinterpret_cast<intptr_t>(copia));
  if (r == 0) delete copia;
  return r;
}

// Only converts the parameter; the caller must delete the text, once.
DString* Toma_Texto_Mensaje(uintptr_t parametro) { return reinterpret_cast<DString*>(parametro); }
