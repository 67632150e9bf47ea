#include "dialogs/DialogosKartovel.hpp"

TDialogosKartovel::~TDialogosKartovel() { Desregistra(); }

void TDialogosKartovel::Registra() {
  Set_Dialogos_Motor(this);
  registrado_ = true;
}

void TDialogosKartovel::Desregistra() {
  if (!registrado_) return;
  Set_Dialogos_Motor(nullptr);
  registrado_ = false;
}

// Until its window exists this one answers as the headless engine does.
void TDialogosKartovel::Ejecuta_Dlg_Satelites(void*, void** ventana) {
  if (ventana) *ventana = nullptr;
}
