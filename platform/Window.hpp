// The headless window core: a client area of a given size with its frame
// buffer (the screen's format, 16-bit RGB565, top-down) and device contexts
// over it, handed out and taken back like the platform's window contexts;
// invalidation and painting on update through the window procedure; a
// message queue; child controls by id with their visibility.
// A display back end (WindowBackEnd.hpp) shows the frame buffer and feeds
// its input into the queue; tests read the frame buffer directly.
//
// Timers queue kWmTimer as the back end pumps, on the back end's clock,
// unless the window's message loop takes them itself (TimersDelBucle: the
// windows of WindowSystem.hpp, whose loop answers due timers after paints).
//
// User-interface thread only, except the queue's PostMessage, HayMensaje
// and PeekMessage and the timers, which any thread may call.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/DeviceContext.hpp"
#include "platform/Export.hpp"
#include "platform/PixelBuffer.hpp"
#include "platform/Rect.hpp"

namespace kt_platform {

// Shortest timer period [ms]: shorter ones are raised to it.
constexpr uint32_t kTimerMinimo = 10;

// Bits per pixel of the screen.
constexpr int kBitsPantalla = 16;

// Window message numbers (the values the system's code was written with).
constexpr uint32_t kWmNull = 0x0000;
constexpr uint32_t kWmDestroy = 0x0002;
constexpr uint32_t kWmSize = 0x0005;
constexpr uint32_t kWmActivate = 0x0006;
constexpr uint32_t kWmPaint = 0x000F;
constexpr uint32_t kWmClose = 0x0010;
constexpr uint32_t kWmQuit = 0x0012;
constexpr uint32_t kWmKeyDown = 0x0100;
constexpr uint32_t kWmKeyUp = 0x0101;
constexpr uint32_t kWmChar = 0x0102;
constexpr uint32_t kWmCommand = 0x0111;
constexpr uint32_t kWmTimer = 0x0113;
constexpr uint32_t kWmMouseMove = 0x0200;
constexpr uint32_t kWmLButtonDown = 0x0201;
constexpr uint32_t kWmLButtonUp = 0x0202;
constexpr uint32_t kWmRButtonDown = 0x0204;
constexpr uint32_t kWmRButtonUp = 0x0205;
constexpr uint32_t kWmUser = 0x0400;
// wParam of the mouse messages while the left button is down.
constexpr uintptr_t kMkLButton = 0x0001;
// ShowWindow commands.
constexpr int kSwHide = 0;
constexpr int kSwShow = 5;
// Virtual key codes that have no character of their own.
constexpr uintptr_t kVkBack = 0x08;
constexpr uintptr_t kVkTab = 0x09;
constexpr uintptr_t kVkReturn = 0x0D;
constexpr uintptr_t kVkShift = 0x10;
constexpr uintptr_t kVkControl = 0x11;
constexpr uintptr_t kVkEscape = 0x1B;
constexpr uintptr_t kVkLeft = 0x25;
constexpr uintptr_t kVkUp = 0x26;
constexpr uintptr_t kVkRight = 0x27;
constexpr uintptr_t kVkDown = 0x28;
constexpr uintptr_t kVkDelete = 0x2E;
constexpr uintptr_t kVkF1 = 0x70;

// Pointer messages carry the client point in lParam: x in the low 16
// bits, y in the next 16 (each signed).
inline intptr_t LParamPunto(int x, int y) {
  return static_cast<intptr_t>((static_cast<uint32_t>(y & 0xFFFF) << 16) | static_cast<uint32_t>(x & 0xFFFF));
}
inline int XDeLParam(intptr_t l) { return static_cast<int16_t>(l & 0xFFFF); }
inline int YDeLParam(intptr_t l) { return static_cast<int16_t>((l >> 16) & 0xFFFF); }

struct MensajeVentana {
  uint32_t mensaje = 0;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
  uint64_t orden = 0;  // arrival order among every window's queued messages
};

class VentanaHeadless;
class BackEndVentana;

// The window procedure: answers a message sent or dispatched to the window.
using ProcedimientoVentana = std::function<intptr_t(VentanaHeadless&, uint32_t, uintptr_t, intptr_t)>;

class KT_API VentanaHeadless {
 public:
  // Client area of width x height pixels (negative sizes count as 0), white.
  VentanaHeadless(int width, int height);
  ~VentanaHeadless();
  VentanaHeadless(const VentanaHeadless&) = delete;
  VentanaHeadless& operator=(const VentanaHeadless&) = delete;

  void ClientSize(int& width, int& height) const;
  Rect GetClientRect() const { return Rect{0, 0, buffer_.width, buffer_.height}; }
  // New client size: a new white frame buffer; the contexts handed out draw
  // into it from now on.
  void Redimensiona(int width, int height);
  const PixelBuffer& FrameBuffer() const { return buffer_; }

  // A context over the frame buffer, owned by the window until ReleaseDC
  // (or the window's end). False from ReleaseDC for a context it did not
  // hand out.
  ContextoDispositivo* GetDC();
  bool ReleaseDC(ContextoDispositivo* dc);
  int ContextosAbiertos() const { return static_cast<int>(contextos_.size()); }

  // Messages. The procedure answers sent and dispatched messages (none:
  // every message answers 0).
  void SetProcedimiento(ProcedimientoVentana p) { procedimiento_ = std::move(p); }
  intptr_t SendMessage(uint32_t mensaje, uintptr_t wParam, intptr_t lParam);
  intptr_t DispatchMessage(const MensajeVentana& m) { return SendMessage(m.mensaje, m.wParam, m.lParam); }
  // Any thread: queues the message and returns at once.
  void PostMessage(uint32_t mensaje, uintptr_t wParam, intptr_t lParam);
  // Queues the message ahead of every waiting one, so that it is fetched
  // next (characters made from a key).
  void PostMessageDelante(uint32_t mensaje, uintptr_t wParam, intptr_t lParam);
  // Any thread: whether a message of this number is waiting in the queue.
  bool HayMensaje(uint32_t mensaje) const;
  // Any thread: queues the message unless one of that number is already
  // waiting, in one step (two threads never both queue one); true when it
  // queued it.
  bool PostMessageSiNoPendiente(uint32_t mensaje, uintptr_t wParam, intptr_t lParam);
  // Any thread: the oldest message, removed with quita; false when none.
  bool PeekMessage(MensajeVentana& m, bool quita);
  // The oldest message, waiting up to timeout_ms for one (< 0: for ever);
  // false when none came.
  bool EsperaMensaje(MensajeVentana& m, int timeout_ms);
  int MensajesEnCola() const;
  // Called (on the posting thread) after every message queued, so that a
  // loop waiting on several windows wakes up. Set before other threads post.
  void SetAviso(std::function<void()> aviso) { aviso_ = std::move(aviso); }

  // Timers (any thread). SetTimer starts timer id with a period of ms
  // milliseconds, counted from now on the back end's clock; a running timer
  // of that id starts over with the new period. KillTimer stops it and
  // drops its pending kWmTimer; false when no such timer runs.
  // DisparaTemporizadores, called by the back end as it pumps, queues
  // kWmTimer (wParam the id, lParam 0) for every timer whose period has
  // run since it last fired, unless one of that id is still waiting in the
  // queue: a slow reader gets one message, never a backlog. The next
  // period counts from the firing.
  void SetTimer(uintptr_t id, uint32_t ms);
  bool KillTimer(uintptr_t id);
  void DisparaTemporizadores(uint32_t ahora);
  // Milliseconds until the next timer is due at ahora (0 when one is due),
  // -1 when no timer runs: how long a message loop may wait.
  int MsHastaTemporizador(uint32_t ahora) const;
  int Temporizadores() const;
  // The loop takes the due timers itself: DisparaTemporizadores queues
  // nothing, and TemporizadorVencido answers the first due timer at ahora
  // (its next period counts from now); false when none is due.
  void TimersDelBucle(bool si) { timers_del_bucle_ = si; }
  bool TemporizadorVencido(uint32_t ahora, uintptr_t& id);
  // Now on the back end's clock (the monotonic tick without a back end).
  uint32_t Ahora() const;

  // Painting. InvalidateRect adds r (null: the whole client area) to the
  // area to paint. UpdateWindow, when something is to paint, sends
  // kWmPaint to the procedure, validates the window and shows the frame
  // buffer through the back end; true when it painted.
  void InvalidateRect(const Rect* r, bool borrar);
  void ValidateRect() { invalida_ = false; }
  bool Invalidada() const { return invalida_; }
  Rect RectInvalido() const { return rect_invalido_; }
  bool BorrarFondo() const { return borrar_; }
  bool UpdateWindow();
  int Pintados() const { return pintados_; }
  // Drawn over the frame buffer after every paint, before it is shown: the
  // windows composited above this one (dialogs). None: nothing.
  void SetComposicion(std::function<void(const PixelBuffer&)> c) { composicion_ = std::move(c); }
  // Drawn before the composition above: the floating windows over this one
  // (WindowSystem.hpp).
  void SetComposicionFlotantes(std::function<void(const PixelBuffer&)> c) { flotantes_ = std::move(c); }
  // Draws both over the frame buffer again and shows it (a window above
  // changed) without painting this window.
  void Recompone();

  // Display: the back end that shows the frame buffer and feeds input into
  // the queue (none: nothing is shown). Bombea hands it the chance to do so.
  void SetBackEnd(std::unique_ptr<BackEndVentana> b);
  BackEndVentana* BackEnd() const { return back_end_.get(); }
  void Bombea();

  // Child controls by id (each a window of its own size, visible at
  // creation). GetDlgItem answers null for an unknown id.
  VentanaHeadless* CreaControl(int id, int width, int height);
  VentanaHeadless* GetDlgItem(int id) const;
  VentanaHeadless* Padre() const { return padre_; }
  // kSwHide hides, any other command shows; answers whether the window was
  // visible before.
  bool ShowWindow(int cmd);
  bool IsWindowVisible() const { return visible_; }

 private:
  std::vector<uint8_t> memoria_;
  PixelBuffer buffer_;
  std::vector<std::unique_ptr<ContextoDispositivo>> contextos_;
  ProcedimientoVentana procedimiento_;
  mutable std::mutex cola_mutex_;
  std::condition_variable cola_cv_;
  std::deque<MensajeVentana> cola_;
  struct Temporizador {
    uint32_t periodo;  // [ms]
    uint32_t desde;    // [ms] clock at the start or the last firing
  };
  std::map<uintptr_t, Temporizador> temporizadores_;  // under cola_mutex_
  bool timers_del_bucle_ = false;
  std::function<void()> aviso_;
  bool invalida_ = false;
  bool borrar_ = false;
  Rect rect_invalido_{0, 0, 0, 0};
  int pintados_ = 0;
  std::function<void(const PixelBuffer&)> composicion_;
  std::function<void(const PixelBuffer&)> flotantes_;
  std::unique_ptr<BackEndVentana> back_end_;
  std::map<int, std::unique_ptr<VentanaHeadless>> controles_;
  VentanaHeadless* padre_ = nullptr;
  bool visible_ = true;
};

}  // namespace kt_platform
