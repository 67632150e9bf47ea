// Event sinks of the device layer: protocols, the device threads and the
// transfer dialog never touch a window; they post numbered window messages
// through a TEventoGPS handed to them.
//
// Threads: sinks are called from worker threads (the device operation
// thread, the real-time thread and the protocols running on them); posting
// is their only way to a window.
#pragma once

#include <cstdint>

#include "platform/Export.hpp"

class DString;

// The real-time thread's message to the view (wParam 4: still waiting for
// the device to talk).
enum : unsigned { WM_POSTIEMPOREAL = 5202 };

// Messages of a device operation to the transfer dialog (WM_USER + 0x1234
// to WM_USER + 0x1246).
enum : unsigned {
  // wParam: DString* owned by the receiver (the device version). lParam 0.
  WM_GPS_CONECTADO = 5684,
  // wParam: DString* owned by the receiver (the error text). lParam 0.
  WM_GPS_ERROR_CONEXION = 5685,
  // wParam 1 = success, 0 = failure; lParam: DString* owned by the receiver.
  WM_GPS_FIN_OPERACION = 5686,
  // wParam: expected total, in the unit of the counts that follow.
  WM_GPS_TOTAL = 5687,
  // wParam: flags (2 asks for a time-left estimate); lParam: the current
  // count, or a negative value for one more than the last count.
  WM_GPS_PROGRESO = 5688,
  // wParam: DString* owned by the receiver (status line of operation 14).
  WM_GPS_ESTADO_TIEMPO_REAL = 5689,
  // Between the waypoint and the track download; not handled.
  WM_GPS_ENTRE_DESCARGAS = 5696,
  // wParam: DString* owned by the receiver (status line).
  WM_GPS_ESTADO = 5697,
  // The protocol's own arguments; accepted and ignored.
  WM_GPS_PROTOCOLO = 5698,
  // wParam: int* chosen index (-33 while none); lParam: the device's track
  // list.
  WM_GPS_ELIGE_TRACK = 5699,
  // Accepted and ignored (MLR family).
  WM_GPS_MLR = 5700,
  // wParam: DString* owned by the receiver (satellite sentence text).
  WM_GPS_SATELITES = 5701,
  // wParam: the shared request of Espera_Dialogo (see PuertoCom.hpp).
  WM_GPS_LLAMADA_DIALOGO = 5702,
};

class KT_API TEventoGPS {
 public:
  virtual ~TEventoGPS();
  // Posts the message to the sink's window: the post result (0 when it
  // failed).
  virtual int Envia(unsigned mensaje, uintptr_t wParam, intptr_t lParam) = 0;
  // Posts it only when no message of that number is already waiting in the
  // window's queue: the post result, or non-zero when one was waiting.
  virtual int Envia_Si_No_Pendiente(unsigned mensaje, uintptr_t wParam, intptr_t lParam) = 0;
};

// The sink over a variable holding a window handle: each post reads the
// handle at the time of posting, so a sink built before its window works
// once the variable is set. A null handle posts nowhere (result 0).
class KT_API TEventoGPSWin : public TEventoGPS {
 public:
  explicit TEventoGPSWin(void* const* ventana) : ventana_(ventana) {}
  int Envia(unsigned mensaje, uintptr_t wParam, intptr_t lParam) override;
  int Envia_Si_No_Pendiente(unsigned mensaje, uintptr_t wParam, intptr_t lParam) override;

 private:
  void* const* ventana_;
};

// Texts travel as heap copies that the receiver takes with
// Toma_Texto_Mensaje and deletes; a post that fails frees its copy. The
// poster's text may change or die as soon as the call returns.
// In wParam (5684, 5685, 5689, 5697, 5701):
KT_API int Envia_Texto(TEventoGPS& sink, unsigned mensaje, const char* texto);
// In lParam, with wParam as given (5686):
KT_API int Envia_Texto_lParam(TEventoGPS& sink, unsigned mensaje, uintptr_t wParam, const char* texto);
// The receiver's side: the text posted, owned by the caller from now on.
KT_API DString* Toma_Texto_Mensaje(uintptr_t parametro);
