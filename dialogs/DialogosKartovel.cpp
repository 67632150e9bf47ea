/*
 * Installs an object of this class as the engine's dialogs, together with the credential dialog,
 * and withdraws both when it is unregistered or destroyed.
 */
#include "dialogs/DialogosKartovel.hpp"

#include "dialogs/DlgCredenciales.hpp"
#include "dialogs/VistaTotal.hpp"
#include "services/KartovelEngineInterface.hpp"

TDialogosKartovel::~TDialogosKartovel() { Desregistra(); }

void TDialogosKartovel::Registra() {
  Set_Dialogos_Motor(this);
  kt_dialogos::Registra_Dialogo_Credenciales();
  registrado_ = true;
  // The engine interface carries the overview window.
  if (TKartovelEngineInterface* i = Interfaz_Actual()) i->vista_total = &kt_dialogos::Form_Vista_Total;
}

void TDialogosKartovel::Desregistra() {
  // Keeps an object that was never registered, or already withdrew, from clearing a registration
  // made by another.
  if (!registrado_) return;
  Set_Dialogos_Motor(nullptr);
  kt_dialogos::Desregistra_Dialogo_Credenciales();
  registrado_ = false;
}
