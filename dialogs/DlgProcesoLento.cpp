/*
 * Runs the modal progress dialog of a monitored task and decides when it ends. Ejecuta drives it
 * as dialog 113 or, when that never starts, as a loop over the object's own window; both call
 * Inicializa once and then Tick about every 500 ms. Tick copies the monitor into controles_ and
 * sets fin_, the value that ends either loop. Cancela only asks the monitor to stop, so the end
 * still comes through Tick.
 */
#include "dialogs/DlgProcesoLento.hpp"

#include "base/CriticalSectionQOR.hpp"
#include "base/MonitorProc.hpp"
#include "dialogs/toolkit/Recursos.hpp"
#include "services/DialogosMotor.hpp"
#include "services/KartovelEngineInterface.hpp"
#include "platform/Reloj.hpp"
#include "platform/Window.hpp"

namespace {

constexpr int kPeriodo = 500;         // [ms]
constexpr uint32_t kAbandono = 20000; // [ms]

uint32_t (*reloj_)() = &kt_platform::Milisegundos_Tick;

}  // namespace

// One clock serves all dialog objects. Null puts the platform tick back, so that Tick can call
// reloj_ without a check.
void TDlgProcesoLento::Fija_Reloj(uint32_t (*reloj)()) { reloj_ = reloj ? reloj : &kt_platform::Milisegundos_Tick; }

TDlgProcesoLento::TDlgProcesoLento(TMonitorProc& monitor, const char* descripcion, const char* titulo,
                                   bool abandonado)
    : monitor_(monitor),
      ventana_(new kt_platform::VentanaHeadless(134, 76)),
      titulo_(titulo ? titulo : ""),
      descripcion_(descripcion ? descripcion : ""),
      abandonado_(abandonado) {
  for (int id : {IDC_LENTO_DESCRIPCION, IDC_LENTO_PROCESO, IDC_LENTO_PROGRESO, IDC_LENTO_CANCEL}) {
    ventana_->CreaControl(id, 10, 10);
    controles_[id];
  }
}

TDlgProcesoLento::~TDlgProcesoLento() = default;

void TDlgProcesoLento::Inicializa() {
  controles_[IDC_LENTO_CANCEL].texto = "Cancel";
  controles_[IDC_LENTO_DESCRIPCION].texto = descripcion_;
  controles_[IDC_LENTO_PROCESO].texto = "";
  // The bar and the button stay hidden until Tick reads a stage of 0 or more.
  controles_[IDC_LENTO_PROGRESO].visible = false;
  controles_[IDC_LENTO_CANCEL].visible = false;
}

void TDlgProcesoLento::Tick() {
  if (monitor_.Lee_Finalizado()) {
    fin_ = 1;
    return;
  }
  if (Hay_Texto()) controles_[IDC_LENTO_PROCESO].texto = monitor_.Texto_Proceso();
  const int etapa = monitor_.Lee_Pos();
  if (etapa < 0) return;
  controles_[IDC_LENTO_PROGRESO].visible = true;
  controles_[IDC_LENTO_CANCEL].visible = true;
  controles_[IDC_LENTO_PROGRESO].minimo = 0;
  controles_[IDC_LENTO_PROGRESO].maximo = 10000;
  // The bar runs to 10000 to show hundredths of a percent: 37.5 becomes 3750.
  controles_[IDC_LENTO_PROGRESO].posicion = int(monitor_.Porcentaje() * 100.0);
  const uint32_t ahora = reloj_();
  // Only a higher stage restarts the count, so the time runs from the stage's start and not from
  // the stop request: a stop asked 30 s into a stage ends the dialog at the next tick that finds
  // the same stage. The unsigned subtraction stays right when the tick wraps: from 0xFFFFFF00 to
  // 0x100 it gives 512 ms.
  if (etapa > etapa_) {
    etapa_ = etapa;
    tick_etapa_ = ahora;
  } else if (etapa == etapa_ && monitor_.HayStop() && ahora - tick_etapa_ > kAbandono) {
    abandonado_ = true;
    fin_ = 1;
  }
}

// The task's thread rewrites the texts under the monitors' lock.
bool TDlgProcesoLento::Hay_Texto() const {
  TCriticalSectionQOREntra guarda(TMonitorProc::Lock());
  return !monitor_.texto_proceso.IsEmpty() || !monitor_.texto_detalle.IsEmpty();
}

void TDlgProcesoLento::Cancela() {
  controles_[IDC_LENTO_CANCEL].habilitado = false;
  monitor_.Cancelar();
}

int TDlgProcesoLento::Ejecuta() {
  // On screen: dialog 113 over the program window, on a 500 ms timer of
  // its own window.
  constexpr uintptr_t kTimer = 1;
  bool en_pantalla = false;
  const int fin = kt_dialogos::Lanza_Dialogo(
      113, [this, &en_pantalla](kt_dialogos::TDialogo& d, uint32_t m, uintptr_t w, intptr_t) -> intptr_t {
        if (m == kt_dialogos::kWmInitDialog) {
          en_pantalla = true;
          Set_Ventana_Padre_Dialogos(&d);
          Inicializa();
          d.Ventana()->SetTimer(kTimer, kPeriodo);
        } else if (m == kt_platform::kWmTimer && w == kTimer) {
          Tick();
        } else if (m == kt_platform::kWmCommand && (w & 0xFFFF) == IDC_LENTO_CANCEL) {
          Cancela();
        } else {
          return 0;
        }
        Refleja_Controles(d, controles_, titulo_, IDC_LENTO_PROGRESO);
        if (Terminado()) {
          d.Ventana()->KillTimer(kTimer);
          d.EndDialog(fin_);
        }
        return 1;
      });
  // Without the init message the dialog never ran, so fin says nothing about the task and the loop
  // below does the waiting.
  if (en_pantalla) return fin;
  TPropietarioDialogos propietario(ventana_.get());
  Inicializa();
  kt_platform::MensajeVentana m;
  while (!Terminado()) {
    // A message cuts the wait short, so Tick may run before the period is over; its rules read the
    // monitor and the clock, not the number of calls.
    if (ventana_->EsperaMensaje(m, kPeriodo)) {
      if (m.mensaje == 0x0111 && (m.wParam & 0xFFFF) == IDC_LENTO_CANCEL) Cancela();
    }
    Tick();
  }
  return fin_;
}

bool Ejecuta_Dlg_Proceso_Lento_113(TMonitorProc& monitor, const char* descripcion, const char* titulo,
                                   bool& abandonado) {
  TDlgProcesoLento dlg(monitor, descripcion, titulo, abandonado);
  dlg.Ejecuta();
  abandonado = dlg.Abandonado();
  return true;
}

namespace {
// The engine's own progress dialog from the library's load on.
[[maybe_unused]] const bool registrado = (Set_Dlg_Proceso_Lento_Propio(Ejecuta_Dlg_Proceso_Lento_113), true);
}  // namespace
