/*
 * Keeps a window's posted messages in a locked first-in, first-out queue. The free functions turn
 * a window handle back into its queue and call the matching method.
 */
#include "platform/ColaMensajes.hpp"

namespace kt_platform {

ColaMensajes::~ColaMensajes() = default;

void ColaMensajes::Post(unsigned numero, uintptr_t wParam, intptr_t lParam) {
  std::lock_guard<std::mutex> g(lock_);
  mensajes_.push_back(Mensaje{numero, wParam, lParam});
}

bool ColaMensajes::Pendiente(unsigned numero) const {
  std::lock_guard<std::mutex> g(lock_);
  for (const Mensaje& m : mensajes_)
    if (m.numero == numero) return true;
  return false;
}

bool ColaMensajes::Toma(Mensaje& out) {
  std::lock_guard<std::mutex> g(lock_);
  if (mensajes_.empty()) return false;
  out = mensajes_.front();
  mensajes_.pop_front();
  return true;
}

int ColaMensajes::Numero() const {
  std::lock_guard<std::mutex> g(lock_);
  // The count may be out of date as soon as the lock is released.
  return int(mensajes_.size());
}

bool PostMessageVentana(void* ventana, unsigned numero, uintptr_t wParam, intptr_t lParam) {
  if (!ventana) return false;
  // The cast is unchecked: the handle must be the address of a ColaMensajes that still exists.
  static_cast<ColaMensajes*>(ventana)->Post(numero, wParam, lParam);
  return true;
}

bool MensajePendiente(void* ventana, unsigned numero) {
  return ventana && static_cast<ColaMensajes*>(ventana)->Pendiente(numero);
}

}  // namespace kt_platform
