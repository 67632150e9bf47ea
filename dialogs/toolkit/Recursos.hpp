// Launching the engine's dialogs from the resource folder "VantoResources"
// beside the program (one template file per dialog number, and the
// bitmaps), the dialogs' owner chain and the owner-drawn arrow buttons.
//
// Every launcher: remembers the current dialog window (the engine's
// Ventana_Padre_Dialogos), loads the template, runs it modally over the
// program window, puts the remembered window back and answers the end
// code. Without the folder, or without the template, or on a headless
// display with nothing left to run and no test driver, nothing is shown and
// the answer is -1 (never 1: the dialog counts as not confirmed).
#pragma once

#include <string>

#include "dialogs/toolkit/Dialogo.hpp"
#include "platform/Export.hpp"

namespace kt_platform {
class VentanaHeadless;
}

namespace kt_dialogos {

// Opens the resource folder; false (and no folder) when it is no folder.
KT_API bool Abre_Carpeta_Recursos(const std::string& carpeta);
// The folder opened ("" when none).
KT_API std::string Carpeta_Recursos();

// The window dialogs are composited in; set once it exists (null: none,
// launchers show nothing). A real window also gets the message box.
KT_API void Set_Ventana_Programa(kt_platform::VentanaHeadless* ventana);
KT_API kt_platform::VentanaHeadless* Ventana_Programa();

// Runs dialog `numero` with its procedure (steps above).
KT_API int Lanza_Dialogo(int numero, ProcedimientoDialogo procedimiento, intptr_t parametro = 0);
// What every dialog does on kWmInitDialog: makes itself the current dialog
// window and shows "OK" in its title bar (a property-sheet page does not).
// Answers TRUE.
KT_API intptr_t Inicia_Dialogo(TDialogo& d, bool pagina = false);

// Paints the owner-drawn arrow buttons: 1012 up, any other down.
KT_API void Pinta_Flecha_Boton(int id, const DibujoItem& item);

}  // namespace kt_dialogos
