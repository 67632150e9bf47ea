// The engine dialogs as windows of the dialog toolkit: the user interface
// registers one of these at start-up so that the engine's questions, lists
// and property sheets appear on screen instead of the headless answers.
#pragma once

#include "engine/DialogosMotor.hpp"
#include "platform/Export.hpp"

class KT_API TDialogosKartovel : public TDialogosMotor {
 public:
  TDialogosKartovel() = default;
  ~TDialogosKartovel() override;
  TDialogosKartovel(const TDialogosKartovel&) = delete;
  TDialogosKartovel& operator=(const TDialogosKartovel&) = delete;

  // Makes these the engine's dialogs until Desregistra (or destruction).
  void Registra();
  void Desregistra();

  void Ejecuta_Dlg_Satelites(void* ignorado, void** ventana) override;
  int Ejecuta_Dlg_Modo_Log(TVolGPS* track, DString& nombre) override;

  // The field selection and the list forms (dialogs/lists/DialogosListas.cpp).
  bool Ejecuta_Barra_MovingMap(TstringConfig& campos) override;

 private:
  bool registrado_ = false;
};
