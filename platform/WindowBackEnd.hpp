// Display back ends of the window core: the one place where the program's
// windows are tied to a real display or to none.
//
//   headless  nothing is shown; input comes from a script, given through
//             the API (tests) or read from the file named by
//             KARTOVEL_HEADLESS_SCRIPT (WindowBackEndHeadless.hpp)
//   SDL2      a desktop window that shows the frame buffer and turns the
//             pointer, touch, keys, text, focus, resizes and the close box
//             into window messages
//
// Crea_BackEnd_Ventana picks one: KARTOVEL_BACKEND ("headless" or "sdl")
// forces it; unset, SDL2 is used when a display is there (DISPLAY or
// WAYLAND_DISPLAY), and otherwise, or when SDL2 cannot open a window, the
// headless back end, with a line on stderr saying so.
//
// Screen metrics: the pixels per inch are KARTOVEL_DPI when set (a number
// from 1 to 2400), else the display's, else 96. The first client size is
// KARTOVEL_SCREEN ("WxH") when set, else 480 x 640 times the integer screen
// factor (dpi / 96, at least 1), held within the display.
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
  // Milliseconds after which Bombea has input to give without being woken
  // (0: at once), -1 when it only gives input on a wake-up.
  virtual int EsperaMaxima() const { return -1; }
  // A descriptor that becomes readable when the display has input for
  // Bombea; -1 when there is none.
  virtual int Descriptor() const { return -1; }
  // The display's horizontal pixels per inch; 0 when unknown.
  virtual int PuntosPorPulgadaPantalla() const { return 0; }
  // Brings the display window above the others.
  virtual void Eleva() { elevaciones_++; }
  // Starts or stops text input (the on-screen input panel): while it is on,
  // typed text arrives as character messages of its own.
  virtual void EntradaTexto(bool activa) { entrada_texto_ = activa; }
  bool EntradaTextoActiva() const { return entrada_texto_; }
  // Whether the back end sends the characters of typed keys itself (then
  // key messages are not translated into characters).
  virtual bool DaTexto() const { return false; }
  // Shows the wait cursor (true) or the arrow.
  virtual void CursorEspera(bool espera) { cursor_espera_ = espera; }
  bool CursorEsperaActivo() const { return cursor_espera_; }
  // Times the frame buffer was shown, and the window raised.
  int Mostrados() const { return mostrados_; }
  int Elevaciones() const { return elevaciones_; }

 protected:
  int mostrados_ = 0;
  int elevaciones_ = 0;
  bool entrada_texto_ = false;
  bool cursor_espera_ = false;

 private:
  std::function<uint32_t()> reloj_;
};

// The screen metrics of the environment (see above).
KT_API int PuntosPorPulgadaEntorno(int pantalla);
// The integer screen factor of a dpi: dpi / 96, at least 1.
KT_API int FactorPantalla(int ppp);
// The first client size for a dpi, held within max_w x max_h when both are
// positive.
KT_API void TamanyoInicial(int ppp, int max_w, int max_h, int& w, int& h);

// reloj: the timers' clock (none: the monotonic tick).
KT_API std::unique_ptr<BackEndVentana> Crea_BackEnd_Headless(std::function<uint32_t()> reloj = nullptr);
// Null, with error, when SDL2 cannot open a window. `clase` names the
// window's X11 class; the window opens at width x height.
KT_API std::unique_ptr<BackEndVentana> Crea_BackEnd_SDL(const char* titulo, const char* clase, int width,
                                                         int height, std::string& error);
KT_API std::unique_ptr<BackEndVentana> Crea_BackEnd_SDL(const char* titulo, int width, int height,
                                                         std::string& error);
// The chosen back end. width and height are the wished client size; they
// come back as the size the window opened at.
KT_API std::unique_ptr<BackEndVentana> Crea_BackEnd_Ventana(const char* titulo, const char* clase, int& width,
                                                             int& height);
KT_API std::unique_ptr<BackEndVentana> Crea_BackEnd_Ventana(const char* titulo, int width, int height);

}  // namespace kt_platform
