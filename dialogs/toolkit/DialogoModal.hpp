// Dialogs composited in the program window and run modally on the
// thread's message loop, and the message box drawn with them.
//
// A modal dialog is centred in the window (or fills it when its style has
// "fullscreen"), drawn over the window's frame buffer after each paint, and
// gets the window's pen and key input while it is the topmost dialog; every
// other message (posts to the window, timers, paints) is dispatched as
// usual, so the view under it moves on. Dialogs opened from a dialog's
// procedure nest: the one below gets no input until the upper one ends.
// The end of the program ends every modal loop (answer 0). When its loop
// ends, for whatever reason, the dialog's procedure gets kWmDestroy while
// the dialog and its window still exist.
#pragma once

#include <functional>

#include "base/Mensaje.hpp"
#include "dialogs/toolkit/Dialogo.hpp"
#include "platform/Export.hpp"

namespace kt_platform {
class VentanaHeadless;
}

namespace kt_dialogos {

// Runs the dialog over `ventana` until EndDialog; answers its result.
KT_API int DialogoModal(kt_platform::VentanaHeadless* ventana, TDialogo& d, intptr_t parametro = 0);
// The dialogs open over a window, bottom first.
KT_API int DialogosAbiertos();
KT_API TDialogo* DialogoSuperior();
// Called when a modal loop finds no message ready, instead of waiting
// (the loop looks again after it); false ends the dialog with -1 (test
// drivers: nothing left to do).
KT_API void SetEsperaModal(std::function<bool()> espera);
// Whether a driver is installed.
KT_API bool HayEsperaModal();
// True when nobody could ever answer a dialog over `ventana`: no display,
// or a headless one with its script run out, and no driver.
KT_API bool SinRespuestaPosible(kt_platform::VentanaHeadless* ventana);

// The message box over a window (the owner given to Muestra when it is a
// window, else the program window registered here). Without a window, or
// on a headless display with no input left and no driver, it answers its
// default button at once.
class KT_API TCajaMensajesDialogo : public TCajaMensajes {
 public:
  explicit TCajaMensajesDialogo(kt_platform::VentanaHeadless* ventana) : ventana_(ventana) {}
  int Muestra(void* owner, const char* text, const char* caption, unsigned flags) override;
  // The template of a box (number 0) with its default button; ids are RESP_*.
  static PlantillaDialogo Plantilla(const char* text, const char* caption, unsigned flags);

 private:
  kt_platform::VentanaHeadless* ventana_;
};

}  // namespace kt_dialogos
