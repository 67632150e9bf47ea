// The transfer dialog: hosts one device operation. It creates the
// operation thread, shows the port, protocol and operation, follows the
// thread's messages (progress, status, satellites, end) and closes with OK
// or Cancel once the thread reports its end.
//
// The dialog is a window of the headless window core with its controls
// (ids below); it runs modally in a loop over its own queue on the
// user-interface thread. The thread reaches it only through posted
// messages; it reaches the thread only through the cancel flag and the
// thread's state word. The thread posts to a window only while that window
// lives: the on-screen dialog's end stops the thread first, whatever ended
// it (OK, Cancel, the end of the program).
#pragma once

class TVectorTracksDisp;

#include <cstdint>
#include <map>
#include <memory>

#include "base/DString.hpp"
#include "gps/EventoGPS.hpp"
#include "platform/Export.hpp"

namespace kt_platform {
class VentanaHeadless;
}
namespace kt_dialogos {
class TDialogo;
}
class TThreadComm;

// Control ids of the transfer dialog.
enum : int {
  IDC_COMM_PROGRESO = 1001,
  IDC_COMM_VERSION = 1002,
  IDC_COMM_PROTOCOLO = 1003,
  IDC_COMM_PAQUETES = 1004,
  IDC_COMM_TIEMPO = 1005,
  IDC_COMM_COMANDA = 1006,
  IDC_COMM_SATS = 1094,
  IDC_COMM_CANCEL = 2,
};

// What a control shows.
struct TControlDlg {
  DString texto;
  bool visible = true;
  bool habilitado = true;
  int minimo = 0, maximo = 100, posicion = 0;  // progress bar
};

// Shows the controls' state on a dialog of the toolkit (the controls it
// has), and the title; `barra` is the id of the progress bar.
KT_API void Refleja_Controles(kt_dialogos::TDialogo& d, const std::map<int, TControlDlg>& controles,
                              const DString& titulo, int barra);

class KT_API TDlgComunicacion {
 public:
  // `arranca`: create the operation thread (false: the messages come from
  // elsewhere, as in a replay).
  TDlgComunicacion(TEventoGPS* sink_llamador, int codigo, void* datos, int extra, bool arranca = true);
  ~TDlgComunicacion();
  TDlgComunicacion(const TDlgComunicacion&) = delete;
  TDlgComunicacion& operator=(const TDlgComunicacion&) = delete;

  // Initialises and runs the dialog until it ends: the end code (1 OK,
  // 2 Cancel).
  int Ejecuta();
  // The dialog procedure: initialisation, commands and thread messages.
  void Inicializa();
  void Procesa(unsigned mensaje, uintptr_t wParam, intptr_t lParam);
  // A command (button id).
  void Comando(int id);

  bool Terminado() const { return fin_ >= 0; }
  int Resultado() const { return fin_; }
  TControlDlg& Control(int id) { return controles_[id]; }
  const DString& Titulo() const { return titulo_; }
  kt_platform::VentanaHeadless& Ventana() { return *ventana_; }
  TThreadComm* Thread() { return thread_; }
  // Whether the thread still runs (also before its end message when there
  // is no thread).
  bool Thread_Activo() const;

  // The millisecond tick the progress estimate reads (tests set their own).
  static void Fija_Reloj(uint32_t (*reloj)());

 private:
  void Refresca(bool estimacion);
  // Stops the operation thread and waits for its end (none started: at
  // once).
  void Para_Thread();
  // The on-screen dialog's window goes: the thread is stopped, what it
  // posted there is freed, and the own window takes its place.
  void Cierra_Destino();
  static void Descarta_Mensajes(kt_platform::VentanaHeadless& ventana);
  void Termina(int codigo);
  void Texto_Operacion();
  // Answers the thread's track choice (5699): the pick-list dialog shows
  // the device's tracks; the chosen position, or -2 on cancel, is written
  // where the thread waits for it.
  static void Elige_Track(int* elegido, TVectorTracksDisp* lista);

  std::unique_ptr<kt_platform::VentanaHeadless> ventana_;
  // The window the thread posts to: the dialog's own on screen, else ventana_.
  kt_platform::VentanaHeadless* destino_ = nullptr;
  void* ventana_sats_ = nullptr;
  void* datos_;
  int extra_;
  int codigo_;
  int total_ = -1, cuenta_ = 0;
  uint32_t tick_inicio_ = 0, tick_ultimo_ = 0;
  int segundos_mostrados_ = -1;
  TThreadComm* thread_ = nullptr;
  TEventoGPS* sink_llamador_;
  std::unique_ptr<TEventoGPS> sink_propio_;
  int pendiente_ = -1;
  int fin_ = -1;
  bool fin_thread_ = false;  // the end message came
  DString titulo_;
  std::map<int, TControlDlg> controles_;
};

// Runs the transfer dialog for one operation: true when it ended with OK.
KT_API bool Ejecuta_Dlg_Comunicacion(TEventoGPS* sink, int codigo, void* datos, int extra);
