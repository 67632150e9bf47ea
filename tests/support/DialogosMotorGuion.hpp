// Test helper: engine dialogs that follow a script. Registers itself for
// its lifetime; the log-mode dialog answers the scripted buttons (0 cancel,
// 1 "ACTIVE LOG", 2 the track's name) and fails the test when asked once
// more than scripted; the satellite dialog shows `ventana` while `al_abrir`
// runs, as a modal dialog would while it is open.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "base/DString.hpp"
#include "dialogs/TextosDialogo.hpp"
#include "services/DialogosMotor.hpp"

namespace kt_test {

class DialogosMotorGuion : public TDialogosMotor {
 public:
  explicit DialogosMotorGuion(std::deque<int> botones = {}) : botones_(std::move(botones)) {
    Set_Dialogos_Motor(this);
  }
  ~DialogosMotorGuion() override { Set_Dialogos_Motor(nullptr); }
  DialogosMotorGuion(const DialogosMotorGuion&) = delete;
  DialogosMotorGuion& operator=(const DialogosMotorGuion&) = delete;

  void Ejecuta_Dlg_Satelites(void*, void** ventana_out) override {
    ++satelites;
    if (ventana_out) *ventana_out = ventana;
    if (al_abrir) al_abrir();
    if (ventana_out) *ventana_out = nullptr;
  }

  int Ejecuta_Dlg_Modo_Log(TVolGPS* track, DString& nombre) override {
    if (botones_.empty()) {
      ADD_FAILURE() << "unscripted log-mode dialog";
      return 0;
    }
    const int boton = botones_.front();
    botones_.pop_front();
    if (boton == 0) return 0;
    Nombre_Modo_Log(track, boton, nombre);
    return 1;
  }

  // The pick-list answers `lista` (-1: cancelled) and keeps what it showed.
  int Ejecuta_Dlg_Lista(const char*, const DString* textos, int n) override {
    for (int i = 0; i < n; ++i) vistos_lista.push_back(textos[i].c_str());
    return lista;
  }

  int satelites = 0;
  int lista = -1;
  std::vector<std::string> vistos_lista;
  void* ventana = nullptr;          // the satellite dialog's window while open
  std::function<void()> al_abrir;   // runs while the satellite dialog is open

 private:
  std::deque<int> botones_;
};

}  // namespace kt_test
