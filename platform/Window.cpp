/*
 * Runs a window in memory: a frame buffer with contexts drawing into it, a message queue, timers,
 * an invalid area and child controls. Posted messages wait in cola_ until a loop fetches them,
 * while SendMessage calls the procedure directly on the caller's thread. Queue and timers share
 * cola_mutex_, because firing or killing a timer has to look at both in one step. Painting gathers
 * invalid areas into one rectangle, which UpdateWindow answers with a paint message, the overlays
 * and then the back end.
 */
#include "platform/Window.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>

#include "platform/Reloj.hpp"
#include "platform/WindowBackEnd.hpp"

namespace kt_platform {

VentanaHeadless::VentanaHeadless(int width, int height) { Redimensiona(width, height); }

VentanaHeadless::~VentanaHeadless() = default;

void VentanaHeadless::ClientSize(int& width, int& height) const {
  width = buffer_.width;
  height = buffer_.height;
}

void VentanaHeadless::Redimensiona(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  const int32_t fila = BytesFila(width, kBitsPantalla);
  // May move or free the old pixels, so the buffer's pointer is taken afterwards and every open
  // context is redirected at the end; until then the contexts still hold the old address. All bits
  // set is white in RGB565.
  memoria_.assign(static_cast<size_t>(fila) * height, 0xFF);
  buffer_ = PixelBuffer{};
  buffer_.pixels = memoria_.empty() ? nullptr : memoria_.data();
  buffer_.width = width;
  buffer_.height = height;
  buffer_.stride = fila;
  buffer_.bits = kBitsPantalla;
  for (auto& dc : contextos_) dc->Redirige(buffer_);
}

ContextoDispositivo* VentanaHeadless::GetDC() {
  // Each context has its own allocation, so pointers already handed out stay valid when the vector
  // grows.
  contextos_.push_back(std::make_unique<ContextoDispositivo>(buffer_));
  return contextos_.back().get();
}

bool VentanaHeadless::ReleaseDC(ContextoDispositivo* dc) {
  auto it = std::find_if(contextos_.begin(), contextos_.end(), [dc](const auto& p) { return p.get() == dc; });
  if (it == contextos_.end()) return false;
  // Destroys the context, so the caller's pointer is dead from here on.
  contextos_.erase(it);
  return true;
}

}  // namespace kt_platform

// Messages.

namespace kt_platform {

namespace {

// Arrival numbers shared by every queue of the process.
std::atomic<uint64_t> siguiente_orden{1};

}  // namespace

intptr_t VentanaHeadless::SendMessage(uint32_t mensaje, uintptr_t wParam, intptr_t lParam) {
  return procedimiento_ ? procedimiento_(*this, mensaje, wParam, lParam) : 0;
}

void VentanaHeadless::PostMessage(uint32_t mensaje, uintptr_t wParam, intptr_t lParam) {
  {
    std::lock_guard<std::mutex> l(cola_mutex_);
    // Numbered under the lock, so the numbers of messages posted here rise in queue order.
    cola_.push_back(MensajeVentana{mensaje, wParam, lParam, siguiente_orden++});
  }
  // The lock is released first: aviso_ may then use this queue itself, which would deadlock on the
  // non-recursive mutex otherwise.
  cola_cv_.notify_all();
  if (aviso_) aviso_();
}

void VentanaHeadless::PostMessageDelante(uint32_t mensaje, uintptr_t wParam, intptr_t lParam) {
  {
    std::lock_guard<std::mutex> l(cola_mutex_);
    // Order 0 sorts before every number from siguiente_orden, which starts at 1. Two calls in a
    // row come out in reverse, the later one first.
    cola_.push_front(MensajeVentana{mensaje, wParam, lParam, 0});
  }
  cola_cv_.notify_all();
  if (aviso_) aviso_();
}

bool VentanaHeadless::HayMensaje(uint32_t mensaje) const {
  std::lock_guard<std::mutex> l(cola_mutex_);
  return std::any_of(cola_.begin(), cola_.end(), [mensaje](const MensajeVentana& m) { return m.mensaje == mensaje; });
}

bool VentanaHeadless::PostMessageSiNoPendiente(uint32_t mensaje, uintptr_t wParam, intptr_t lParam) {
  {
    std::lock_guard<std::mutex> l(cola_mutex_);
    // Search and insertion share one lock; releasing it between them would let two threads both
    // find nothing and both post.
    if (std::any_of(cola_.begin(), cola_.end(), [mensaje](const MensajeVentana& m) { return m.mensaje == mensaje; }))
      return false;
    cola_.push_back(MensajeVentana{mensaje, wParam, lParam, siguiente_orden++});
  }
  cola_cv_.notify_all();
  if (aviso_) aviso_();
  return true;
}

bool VentanaHeadless::PeekMessage(MensajeVentana& m, bool quita) {
  std::lock_guard<std::mutex> l(cola_mutex_);
  if (cola_.empty()) return false;
  m = cola_.front();
  if (quita) cola_.pop_front();
  return true;
}

bool VentanaHeadless::EsperaMensaje(MensajeVentana& m, int timeout_ms) {
  std::unique_lock<std::mutex> l(cola_mutex_);
  // As a predicate this covers spurious wake-ups and messages queued before the wait began, which
  // return at once. It also makes a timeout of 0 a plain poll.
  auto hay = [this] { return !cola_.empty(); };
  if (timeout_ms < 0) {
    cola_cv_.wait(l, hay);
  } else if (!cola_cv_.wait_for(l, std::chrono::milliseconds(timeout_ms), hay)) {
    return false;
  }
  m = cola_.front();
  cola_.pop_front();
  return true;
}

int VentanaHeadless::MensajesEnCola() const {
  std::lock_guard<std::mutex> l(cola_mutex_);
  return static_cast<int>(cola_.size());
}

// Timers.

void VentanaHeadless::SetTimer(uintptr_t id, uint32_t ms) {
  // Read before locking, so a replaced clock function never runs while the queue is held.
  const uint32_t ahora = Ahora();
  std::lock_guard<std::mutex> l(cola_mutex_);
  temporizadores_[id] = Temporizador{std::max(ms, kTimerMinimo), ahora};
}

bool VentanaHeadless::KillTimer(uintptr_t id) {
  std::lock_guard<std::mutex> l(cola_mutex_);
  if (temporizadores_.erase(id) == 0) return false;
  // Without this, a tick already queued would still reach the procedure after the timer was
  // stopped.
  std::erase_if(cola_, [id](const MensajeVentana& m) { return m.mensaje == kWmTimer && m.wParam == id; });
  return true;
}

bool VentanaHeadless::TemporizadorVencido(uint32_t ahora, uintptr_t& id) {
  std::lock_guard<std::mutex> l(cola_mutex_);
  // The map runs in ascending id order, so of several due timers the lowest id is answered first,
  // one for each call.
  for (auto& [clave, t] : temporizadores_) {
    if (ahora - t.desde < t.periodo) continue;
    // Counting from now drops missed periods: with a period of 100 started at 1000, a check at
    // 1350 fires once and the next is due at 1450.
    t.desde = ahora;
    id = clave;
    return true;
  }
  return false;
}

void VentanaHeadless::DisparaTemporizadores(uint32_t ahora) {
  // The loop collects due timers through TemporizadorVencido in this mode; restarting their
  // periods here would hide them from it.
  if (timers_del_bucle_) return;
  bool puesto = false;
  {
    std::lock_guard<std::mutex> l(cola_mutex_);
    for (auto& [id, t] : temporizadores_) {
      // Unsigned differences stay right across the tick's wrap.
      if (ahora - t.desde < t.periodo) continue;
      // The period restarts even when the tick is skipped below because an earlier one is still
      // queued.
      t.desde = ahora;
      const bool pendiente = std::any_of(cola_.begin(), cola_.end(), [id = id](const MensajeVentana& m) {
        return m.mensaje == kWmTimer && m.wParam == id;
      });
      if (pendiente) continue;
      cola_.push_back(MensajeVentana{kWmTimer, id, 0});
      puesto = true;
    }
  }
  if (puesto) cola_cv_.notify_all();
}

int VentanaHeadless::MsHastaTemporizador(uint32_t ahora) const {
  std::lock_guard<std::mutex> l(cola_mutex_);
  // -1 marks that no timer has been seen yet. The 64-bit type holds that mark beside waits of up
  // to 2^32 - 1, which are capped to fit an int at the end. A period of 100 started at 1000 gives
  // 60 at 1040.
  int64_t minimo = -1;
  for (const auto& [id, t] : temporizadores_) {
    const uint32_t pasado = ahora - t.desde;
    const int64_t falta = pasado >= t.periodo ? 0 : int64_t{t.periodo - pasado};
    if (minimo < 0 || falta < minimo) minimo = falta;
  }
  return static_cast<int>(std::min<int64_t>(minimo, INT32_MAX));
}

int VentanaHeadless::Temporizadores() const {
  std::lock_guard<std::mutex> l(cola_mutex_);
  return static_cast<int>(temporizadores_.size());
}

uint32_t VentanaHeadless::Ahora() const { return back_end_ ? back_end_->Ahora() : Milisegundos_Tick(); }

// Painting.

void VentanaHeadless::InvalidateRect(const Rect* r, bool borrar) {
  Rect cliente = GetClientRect();
  Rect nuevo = r ? *r : cliente;
  nuevo.left = std::max(nuevo.left, 0);
  nuevo.top = std::max(nuevo.top, 0);
  nuevo.right = std::min(nuevo.right, cliente.right);
  nuevo.bottom = std::min(nuevo.bottom, cliente.bottom);
  // A rectangle wholly outside the client area changes nothing, and its borrar request is dropped
  // with it.
  if (nuevo.Vacio()) return;
  // When the window is valid, rect_invalido_ still holds the last painted area, so it is replaced,
  // not merged. Otherwise it grows to the bounding box: (0,0,10,10) and (50,50,60,60) give
  // (0,0,60,60), including the space between.
  if (!invalida_) {
    rect_invalido_ = nuevo;
  } else {
    rect_invalido_.left = std::min(rect_invalido_.left, nuevo.left);
    rect_invalido_.top = std::min(rect_invalido_.top, nuevo.top);
    rect_invalido_.right = std::max(rect_invalido_.right, nuevo.right);
    rect_invalido_.bottom = std::max(rect_invalido_.bottom, nuevo.bottom);
  }
  invalida_ = true;
  borrar_ = borrar_ || borrar;
}

bool VentanaHeadless::UpdateWindow() {
  if (!invalida_) return false;
  // Sent while the invalid state is still set, so the procedure can read RectInvalido and
  // BorrarFondo. The overlays follow so that they lie on top of the painting, and the buffer is
  // shown last, once complete.
  SendMessage(kWmPaint, 0, 0);
  if (flotantes_) flotantes_(buffer_);
  if (composicion_) composicion_(buffer_);
  invalida_ = false;
  borrar_ = false;
  pintados_++;
  if (back_end_) back_end_->Muestra(buffer_);
  return true;
}

void VentanaHeadless::Recompone() {
  if (flotantes_) flotantes_(buffer_);
  if (composicion_) composicion_(buffer_);
  if (back_end_) back_end_->Muestra(buffer_);
}

// Display.

void VentanaHeadless::SetBackEnd(std::unique_ptr<BackEndVentana> b) { back_end_ = std::move(b); }

void VentanaHeadless::Bombea() {
  if (back_end_) back_end_->Bombea(*this);
}

// Child controls.

VentanaHeadless* VentanaHeadless::CreaControl(int id, int width, int height) {
  auto control = std::make_unique<VentanaHeadless>(width, height);
  control->padre_ = this;
  VentanaHeadless* p = control.get();
  // Reusing an id destroys the earlier control, and pointers to it become invalid. The new control
  // has no back end, so its timers run on the monotonic tick until it is given one.
  controles_[id] = std::move(control);
  return p;
}

VentanaHeadless* VentanaHeadless::GetDlgItem(int id) const {
  const auto it = controles_.find(id);
  return it == controles_.end() ? nullptr : it->second.get();
}

bool VentanaHeadless::ShowWindow(int cmd) {
  const bool antes = visible_;
  visible_ = cmd != kSwHide;
  return antes;
}

}  // namespace kt_platform
