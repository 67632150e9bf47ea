// The slow-process dialog: its timer against a monitor, the abandon rule
// on a fake clock, and a real run while a worker finishes its task.
#include "dialogs/DlgProcesoLento.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "base/MonitorProc.hpp"
#include "services/DialogosMotor.hpp"
#include "platform/Window.hpp"

namespace {

uint32_t ahora_proceso_ms = 0;
uint32_t Reloj_Proceso() { return ahora_proceso_ms; }

class DlgProcesoLento : public ::testing::Test {
 protected:
  void SetUp() override {
    TDlgProcesoLento::Fija_Reloj(&Reloj_Proceso);
    ahora_proceso_ms = 1000;
  }
  void TearDown() override { TDlgProcesoLento::Fija_Reloj(nullptr); }
};

TEST_F(DlgProcesoLento, ShowsTheMonitorAndClosesWhenFinished) {
  TMonitorProc monitor;
  TDlgProcesoLento d(monitor, "Building the index", "Maps", false);
  d.Inicializa();
  EXPECT_STREQ("Building the index", d.Control(IDC_LENTO_DESCRIPCION).texto.c_str());
  EXPECT_FALSE(d.Control(IDC_LENTO_PROGRESO).visible);
  monitor.pos = -1;
  d.Tick();
  EXPECT_FALSE(d.Control(IDC_LENTO_PROGRESO).visible);  // nothing to show yet
  monitor.texto_proceso = "Reading tiles";
  monitor.Start(200);
  monitor.Incre(50);
  d.Tick();
  EXPECT_STREQ("Reading tiles", d.Control(IDC_LENTO_PROCESO).texto.c_str());
  EXPECT_TRUE(d.Control(IDC_LENTO_PROGRESO).visible);
  EXPECT_TRUE(d.Control(IDC_LENTO_CANCEL).visible);
  EXPECT_EQ(10000, d.Control(IDC_LENTO_PROGRESO).maximo);
  EXPECT_EQ(2500, d.Control(IDC_LENTO_PROGRESO).posicion);
  EXPECT_FALSE(d.Terminado());
  monitor.finalizado = true;
  d.Tick();
  EXPECT_TRUE(d.Terminado());
  EXPECT_FALSE(d.Abandonado());
}

TEST_F(DlgProcesoLento, AbandonsATaskThatIgnoresItsStop) {
  struct Caso {
    const char* nombre;
    bool stop;
    uint32_t espera;  // [ms] with the stage standing still
    bool abandonado;
  };
  const Caso casos[] = {
      {"stop ignored for more than 20 s", true, 20001, true},
      {"stop ignored for exactly 20 s", true, 20000, false},
      {"no stop asked", false, 60000, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    TMonitorProc monitor;
    TDlgProcesoLento d(monitor, "", "", false);
    d.Inicializa();
    monitor.Start(100);
    monitor.Incre(3);
    ahora_proceso_ms = 1000;
    d.Tick();
    if (c.stop) d.Cancela();
    EXPECT_EQ(c.stop, monitor.HayStop());
    EXPECT_FALSE(d.Control(IDC_LENTO_CANCEL).habilitado == c.stop);
    ahora_proceso_ms = 1000 + c.espera;
    d.Tick();
    EXPECT_EQ(c.abandonado, d.Terminado());
    EXPECT_EQ(c.abandonado, d.Abandonado());
  }
  // A stage that moves restarts the wait.
  TMonitorProc monitor;
  TDlgProcesoLento d(monitor, "", "", false);
  d.Inicializa();
  monitor.Start(100);
  monitor.Incre(3);
  d.Tick();
  d.Cancela();
  ahora_proceso_ms += 15000;
  monitor.Incre(1);
  d.Tick();
  ahora_proceso_ms += 15000;
  d.Tick();
  EXPECT_FALSE(d.Terminado());
}

TEST_F(DlgProcesoLento, RunsUntilTheWorkerEnds) {
  TDlgProcesoLento::Fija_Reloj(nullptr);
  TMonitorProc monitor;
  monitor.Start(10);
  monitor.Incre(5);
  // The task ends a while after the dialog opened; it writes its finished
  // word atomically, as the dialog reads it.
  std::thread tarea([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    monitor.Pon_Finalizado(true);
  });
  bool abandonado = false;
  // Without an owner window the engine's entry leaves the waiting to its
  // caller; with one it shows this dialog until the task ends.
  EXPECT_FALSE(Ejecuta_Dlg_Proceso_Lento(monitor, "Track", "Saving", abandonado, nullptr));
  kt_platform::VentanaHeadless principal(240, 320);
  EXPECT_TRUE(Ejecuta_Dlg_Proceso_Lento(monitor, "Track", "Saving", abandonado, &principal));
  tarea.join();
  EXPECT_TRUE(monitor.Lee_Finalizado());
  EXPECT_FALSE(abandonado);
}

}  // namespace
