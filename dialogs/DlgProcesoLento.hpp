// The slow-process dialog: shows the progress monitor of an engine task
// that another thread runs, polling it every 500 ms, and ends when the
// monitor reports the task finished, or abandons a task that ignores a stop
// request once its stage has stood still for more than 20 s.
//
// Runs modally on the user-interface thread over its own window queue; it
// reads the monitor's single words through its atomic accessors and its
// texts under the monitors' lock.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "base/DString.hpp"
#include "dialogs/DlgComunicacion.hpp"
#include "platform/Export.hpp"

class TMonitorProc;

enum : int {
  IDC_LENTO_DESCRIPCION = 1009,
  IDC_LENTO_PROCESO = 1010,
  IDC_LENTO_PROGRESO = 1001,
  IDC_LENTO_CANCEL = 2,
};

class KT_API TDlgProcesoLento {
 public:
  TDlgProcesoLento(TMonitorProc& monitor, const char* descripcion, const char* titulo, bool abandonado);
  ~TDlgProcesoLento();
  TDlgProcesoLento(const TDlgProcesoLento&) = delete;
  TDlgProcesoLento& operator=(const TDlgProcesoLento&) = delete;

  void Inicializa();
  // The 500 ms timer.
  void Tick();
  // The Cancel button.
  void Cancela();
  // Runs until the task ends or is abandoned: the end code (1).
  int Ejecuta();

  bool Terminado() const { return fin_ >= 0; }
  bool Abandonado() const { return abandonado_; }
  TControlDlg& Control(int id) { return controles_[id]; }
  const DString& Titulo() const { return titulo_; }

  // The millisecond tick the abandon rule reads (tests set their own).
  static void Fija_Reloj(uint32_t (*reloj)());

 private:
  // The monitor has a process or detail text of its own.
  bool Hay_Texto() const;

  TMonitorProc& monitor_;
  std::unique_ptr<kt_platform::VentanaHeadless> ventana_;
  int etapa_ = -1;
  uint32_t tick_etapa_ = 0;
  DString titulo_, descripcion_;
  bool abandonado_;
  int fin_ = -1;
  std::map<int, TControlDlg> controles_;
};

// Shows the dialog until the monitor's task ends; `abandonado` in and out.
// True unless the dialog could not be shown.
KT_API bool Ejecuta_Dlg_Proceso_Lento_113(TMonitorProc& monitor, const char* descripcion, const char* titulo,
                                          bool& abandonado);
