// Display back ends of the window core: the one place where the program's
// windows are tied to a real display or to none.
//
//   headless  nothing is shown and no input arrives (tests, CI, servers)
//   SDL2      a desktop window that shows the frame buffer and turns the
//             pointer, keys, resizes and the close button into window
//             messages
//
// Crea_BackEnd_Ventana picks one: the environment variable
// KARTOVEL_VENTANA ("headless" or "sdl") decides; unset, SDL2 is used when
// a display is there (DISPLAY or WAYLAND_DISPLAY) and headless otherwise.
// When SDL2 cannot open a window the headless back end is used.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Export.hpp"
#include "platform/PixelBuffer.hpp"

namespace kt_platform {

class VentanaHeadless;

class KT_API BackEndVentana {
 public:
  virtual ~BackEndVentana() = default;
  virtual const char* Nombre() const = 0;
  // Shows the client area (16-bit RGB565 frame buffer).
  virtual void Muestra(const PixelBuffer& frame) = 0;
  // Moves the display's pending input into the window's queue (a resize
  // of the display window resizes the window's client area first), then
  // fires the window's due timers at Ahora().
  virtual void Bombea(VentanaHeadless& ventana) = 0;
  // The clock the window's timers run on [ms, wrapping at 2^32]: the
  // monotonic tick unless replaced (tests step a clock of their own).
  uint32_t Ahora() const;
  void FijaReloj(std::function<uint32_t()> reloj) { reloj_ = std::move(reloj); }
  // Times the frame buffer was shown.
  int Mostrados() const { return mostrados_; }

 protected:
  int mostrados_ = 0;

 private:
  std::function<uint32_t()> reloj_;
};

// reloj: the timers' clock (none: the monotonic tick).
KT_API std::unique_ptr<BackEndVentana> Crea_BackEnd_Headless(std::function<uint32_t()> reloj = nullptr);
// Null, with error, when SDL2 cannot open a window.
KT_API std::unique_ptr<BackEndVentana> Crea_BackEnd_SDL(const char* titulo, int width, int height,
                                                         std::string& error);
KT_API std::unique_ptr<BackEndVentana> Crea_BackEnd_Ventana(const char* titulo, int width, int height);

}  // namespace kt_platform
