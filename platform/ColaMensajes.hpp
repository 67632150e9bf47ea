// The message queue of one window: posted messages (number, wParam,
// lParam) wait in order until the window's thread takes them.
//
// A window handle (void*) of the device layer and the dialogs is the
// address of the window's queue. Posting and peeking may come from any
// thread; taking from the window's own thread. Each operation holds the
// queue's lock for its own duration only.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>

#include "platform/Export.hpp"

namespace kt_platform {

struct Mensaje {
  unsigned numero = 0;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
};

class KT_API ColaMensajes {
 public:
  ColaMensajes() = default;
  ~ColaMensajes();
  ColaMensajes(const ColaMensajes&) = delete;
  ColaMensajes& operator=(const ColaMensajes&) = delete;

  void Post(unsigned numero, uintptr_t wParam, intptr_t lParam);
  // True when a message of that number waits; the queue is unchanged.
  bool Pendiente(unsigned numero) const;
  // Takes the oldest message; false when none waits.
  bool Toma(Mensaje& out);
  int Numero() const;

 private:
  mutable std::mutex lock_;
  std::deque<Mensaje> mensajes_;
};

// Posts to the window whose handle is given: false for a null handle.
KT_API bool PostMessageVentana(void* ventana, unsigned numero, uintptr_t wParam, intptr_t lParam);
// A message of that number waits for the window (false for a null handle).
KT_API bool MensajePendiente(void* ventana, unsigned numero);

}  // namespace kt_platform
