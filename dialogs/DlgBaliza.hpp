// The waypoint dialog: a property sheet of four pages (name, description,
// colours and icon; the position, through the coordinate entry; the
// proximity radius; the linked files), the linked-files page also run as
// a dialog of its own, and the icon list filled from the "*.BMP" files of
// a folder that the options pages use as well.
#pragma once

#include <cstdint>

#include "base/DString.hpp"
#include "platform/Export.hpp"
#include "platform/MenuPopup.hpp"

class TBaliza;
class TVisor_Kartovel_Comun;
struct TDllDlg;

namespace kt_dialogos {

class TDialogo;
class TListView;
class THojaPropiedades;

// What the pages work on: set by each run of the dialog, never cleared.
struct KT_API TEstadoDlgBaliza {
  TBaliza* baliza = nullptr;
  bool nuevo = false;
  TVisor_Kartovel_Comun* visor = nullptr;  // null: no view to tell or to open files
  TListView* lista = nullptr;              // the linked-files list view
  kt_platform::HMENU menu = kt_platform::kMenuNulo;
  THojaPropiedades* hoja = nullptr;        // the sheet while it runs
  TDllDlg* dll = nullptr;                  // the waypoint library hooks (null: the program's)
};
KT_API TEstadoDlgBaliza& Estado_Dlg_Baliza();

// The linked-files page procedure (alone: OK and Cancel end it).
KT_API intptr_t Procedimiento_Archivos_Baliza(TDialogo& d, uint32_t m, uintptr_t w, intptr_t l);

}  // namespace kt_dialogos

// Edits the waypoint in the sheet; true after OK. After Cancel the
// position is unchanged, while the pages already left keep what they wrote.
KT_API bool Ejec_Dialog_Baliza(TBaliza& baliza, bool nuevo, TVisor_Kartovel_Comun* visor);
// The linked files of the waypoint as a dialog of its own; true after OK.
KT_API bool Ejecuta_Dlg_Archivos_Baliza(TBaliza& baliza, TVisor_Kartovel_Comun* visor);

// Fills drop-down list `id` with the names (no folder, no extension) of
// the "*.BMP" files of `carpeta`, after the "none" entry when asked, and
// selects the one equal (case-sensitive) to `seleccion` cut at its first
// '.'; nothing is selected when none is.
KT_API void Init_Combo_BMP(kt_dialogos::TDialogo& d, int id, const char* carpeta, const char* seleccion,
                           bool con_ninguno);
// The selected entry's text (at most 100 characters); empty without one.
KT_API void Lee_Combo_BMP(kt_dialogos::TDialogo& d, int id, DString& nombre);
