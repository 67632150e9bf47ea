/*
 * Passes engine messages to one installed callback through a single shared cell. Reporting copies
 * the callback and context, applies the throttle and records the message under the cell's lock,
 * then makes the call after releasing it.
 */
#include "services/MensajesMotor.hpp"

#include <mutex>

#include "base/Temps.hpp"

namespace {

// Repeats of one code of a throttled kind within this span are dropped [s].
constexpr double kIntervaloRepeticion = 10.0;

double Reloj_Dispositivo() {
  TTempsUTC ahora;
  ahora.Set_Ahora();
  return ahora.Segs1970();
}

}  // namespace

// The engine message cell: the callback, its context and the last message
// passed on (code and UTC time).
struct TCeldaMensajesMotor {
  std::mutex lock;
  TCallbackMensajeMotor callback = nullptr;
  void* contexto = nullptr;
  TRelojMensajesMotor reloj = nullptr;
  int ultimo_codigo = 0;
  double ultimo_tiempo = 0;
  bool hay_ultimo = false;
};

namespace {

// Built on first use, so a report made while other globals are still being constructed finds it
// ready.
TCeldaMensajesMotor& Celda() {
  static TCeldaMensajesMotor celda;
  return celda;
}

}  // namespace

TCeldaMensajesMotor* Celda_Mensajes_Motor() { return &Celda(); }

void SetCallbackMensajesMotor(TCallbackMensajeMotor callback, void* contexto) {
  TCeldaMensajesMotor& c = Celda();
  std::lock_guard<std::mutex> guard(c.lock);
  c.callback = callback;
  c.contexto = contexto;
}

void SetRelojMensajesMotor(TRelojMensajesMotor reloj) {
  TCeldaMensajesMotor& c = Celda();
  std::lock_guard<std::mutex> guard(c.lock);
  c.reloj = reloj;
}

void Envia_Mensaje_Motor(int codigo, const char* texto, int tipo) {
  TCeldaMensajesMotor& c = Celda();
  TCallbackMensajeMotor callback;
  void* contexto;
  int pasado = tipo;
  {
    std::lock_guard<std::mutex> guard(c.lock);
    callback = c.callback;
    contexto = c.contexto;
    if (!callback) return;
    // The clock runs with the lock held, so it must not call back into these functions.
    const double ahora = c.reloj ? c.reloj() : Reloj_Dispositivo();
    if (tipo == 3 || tipo == 4) {
      pasado = tipo == 3 ? 0 : 1;
      // With code 7 passed on at 100 s, a repeat at 106 s is dropped and one at 110 s passes. A
      // dropped repeat leaves the recorded time alone, so it doesn't extend the span.
      if (c.hay_ultimo && codigo == c.ultimo_codigo && ahora - c.ultimo_tiempo < kIntervaloRepeticion) return;
    }
    c.ultimo_codigo = codigo;
    c.ultimo_tiempo = ahora;
    c.hay_ultimo = true;
  }
  // With the lock released, the callback may itself report a message or install another callback
  // without deadlock.
  callback(contexto, codigo, texto ? texto : "", pasado);
}
