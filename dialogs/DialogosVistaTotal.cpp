// The engine's overview-window entries, answered by the overview window.
#include "dialogs/DialogosKartovel.hpp"
#include "dialogs/VistaTotal.hpp"

namespace kd = kt_dialogos;

// The five entries here keep no state: each goes to the same global window object, the one
// Registra also hands to the engine interface.
bool TDialogosKartovel::Vista_Total_Visible() { return kd::Form_Vista_Total.Visible(); }

// Copies the rectangle the window has stored, without checking whether it is visible.
void TDialogosKartovel::Vista_Total_Rect_Cliente(TRectIG& rect) { rect = kd::Form_Vista_Total.rect_cliente; }

void TDialogosKartovel::Vista_Total_Repintate(const TRectIG& area, const TRectIG& vista) {
  kd::Form_Vista_Total.Repintate(area, vista);
}

void TDialogosKartovel::Vista_Total_Activa(TVisor_KartovelQuivet* visor) { kd::Form_Vista_Total.Activa(visor); }

void TDialogosKartovel::Vista_Total_Desactiva() { kd::Form_Vista_Total.Desactiva(); }
