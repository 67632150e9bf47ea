// The slow-task and transfer dialogs on screen: with a program window and
// the resource folder they run as dialogs 113 and 108 composited over the
// window, follow their task (a worker thread's monitor; a real transfer
// thread reading NMEA from a pseudo-terminal) and end with it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "DatumsTest.hpp"
#include "IdiomaMotor.hpp"
#include "gps/NMEAPty.hpp"
#include "gps/PuertosPty.hpp"
#include "base/MonitorProc.hpp"
#include "dialogs/SesionDialogos.hpp"
#include "dialogs/toolkit/Recursos.hpp"
#include "services/Config.hpp"
#include "services/ConfigPuertos.hpp"
#include "services/IdiomaGPS.hpp"
#include "dialogs/DlgComunicacion.hpp"
#include "dialogs/DlgProcesoLento.hpp"
#include "gps/ListaProtocolos.hpp"
#include "gps/ThreadComm.hpp"

namespace {

namespace kd = kt_dialogos;

class DialogosTrabajo : public kt_test::SesionDialogos {
 protected:
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }
  void SetUp() override {
    SesionDialogos::SetUp();
    datums.SetUp();
    ASSERT_TRUE(kd::Abre_Carpeta_Recursos(kt_test::ResourcePath("VantoResources")));
    kd::Set_Ventana_Programa(v);
  }
  void TearDown() override {
    kd::Set_Ventana_Programa(nullptr);
    kd::Abre_Carpeta_Recursos("");
    datums.TearDown();
    SesionDialogos::TearDown();
  }
  // A step that waits (the dialog's timers, on the input clock, and its
  // posts go on) until `hecho`.
  struct Espera {
    DialogosTrabajo* sesion;
    std::function<bool()> hecho;
    int quedan = 5000;  // 10 s at most
    void operator()() const {
      if (hecho()) return;
      if (quedan == 0) {
        ADD_FAILURE() << "waited 10 s in vain";
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      sesion->reloj += 2;  // the input clock moves with the wait
      Espera otra = *this;
      otra.quedan--;
      sesion->pasos.push_front(otra);
    }
  };
  void EsperaA(std::function<bool()> hecho) { pasos.push_back(Espera{this, std::move(hecho)}); }
  static kd::TDialogo* Abierto(int numero) {
    kd::TDialogo* d = kd::DialogoSuperior();
    return d && d->Plantilla().numero == numero ? d : nullptr;
  }

  struct : kt_test::ConDatums {
    void TestBody() override {}
    using ConDatums::SetUp;
    using ConDatums::TearDown;
  } datums;
};

TEST_F(DialogosTrabajo, TheSlowTaskDialogFollowsTheMonitorAndCancelStopsTheTask) {
  TMonitorProc monitor;
  std::atomic<bool> parado{false};
  std::thread tarea([&] {
    monitor.texto_proceso = "Reading tiles";
    monitor.Start(200);
    monitor.Incre(80);
    while (!monitor.HayStop()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    parado = true;
    monitor.finalizado = true;
  });
  EsperaA([&] { return Abierto(113) && Abierto(113)->Progreso(1001) == 4000; });
  Paso([&] {
    kd::TDialogo& d = *Abierto(113);
    EXPECT_EQ(d.Plantilla().titulo, "Maps");
    EXPECT_EQ(d.GetDlgItemText(1009), "Building the index");
    EXPECT_EQ(d.GetDlgItemText(1010), "Reading tiles");
    EXPECT_EQ(d.GetDlgItemText(2), "Cancel");
    v->InvalidateRect(nullptr, false);
    v->UpdateWindow();
    ComparaConDorada("dialogos/proceso_lento_240x320.png");
  });
  Toca(2);
  EsperaA([&] { return !Abierto(113); });
  bool abandonado = false;
  EXPECT_TRUE(Ejecuta_Dlg_Proceso_Lento_113(monitor, "Building the index", "Maps", abandonado));
  tarea.join();
  EXPECT_TRUE(parado);
  EXPECT_FALSE(abandonado);
  EXPECT_EQ(kd::DialogosAbiertos(), 0);
}

// The transfer dialog on screen follows the messages posted to its window
// (as its thread posts them) and closes on the end message.
TEST_F(DialogosTrabajo, TheTransferDialogFollowsThePostsToItsWindowUntilTheEnd) {
  LProtocolos.Init();
  TDlgComunicacion dlg(nullptr, COMM_CONECTA, nullptr, 0, false);
  const auto postea = [](uint32_t m, uintptr_t w, intptr_t l) {
    kd::DialogoSuperior()->Ventana()->PostMessage(m, w, l);
  };
  EsperaA([] { return Abierto(108) != nullptr; });
  Paso([&] {
    postea(WM_GPS_CONECTADO, uintptr_t(new DString("eTrex 1.0")), 0);
    postea(WM_GPS_TOTAL, 40, 0);
    postea(WM_GPS_PROGRESO, 2, 10);
    postea(WM_GPS_ESTADO, uintptr_t(new DString("Waypoints")), 0);
  });
  EsperaA([] { return Abierto(108)->GetDlgItemText(1004) == "Waypoints"; });
  Paso([&] {
    kd::TDialogo& d = *Abierto(108);
    EXPECT_EQ(d.GetDlgItemText(1002), "eTrex 1.0");
    EXPECT_EQ(d.Progreso(1001), 10);
    EXPECT_FALSE(d.ItemVisible(1094));
    v->InvalidateRect(nullptr, false);
    v->UpdateWindow();
    ComparaConDorada("dialogos/transferencia_240x320.png");
    postea(WM_GPS_FIN_OPERACION, 1, intptr_t(new DString("")));
  });
  EsperaA([] { return !Abierto(108); });
  EXPECT_EQ(dlg.Ejecuta(), 1);
  EXPECT_EQ(kd::DialogosAbiertos(), 0);
}

// A logout (the end of the program) while a transfer thread still reports
// to the dialog on screen: the thread is stopped, and has ended, before the
// dialog and the window it posts to go; what it posted is freed with them.
TEST_F(DialogosTrabajo, TheEndOfTheProgramStopsTheTransferThreadBeforeItsDialogGoes) {
  kt_test::PuertosPty ptys(1);
  // A receiver without a fix: the real-time operation reports that it waits
  // for one, pass after pass, until it is stopped.
  std::string datos;
  for (int i = 0; i < 3000; ++i) datos += kt_test::Sentencia("GPRMC,123520,V,,,,,,,230325,,");
  kt_test::Emisor emisor(ptys[0].master, datos, 30, 128, 20);
  LProtocolos.Init();
  auto* r = new TConfigPuerto(config_global);
  r->puerto = 0;
  r->protocolo = PROTOCOLO_NMEA;
  r->nombre_protocolo = "";
  config_global.Puertos.Anyade(r, 0);
  {
    TDlgComunicacion dlg(nullptr, COMM_TIEMPO_REAL, nullptr, 0);
    EsperaA([] { return Abierto(108) && Abierto(108)->GetDlgItemText(IDC_COMM_PAQUETES) == Idioma_Comm[50]; });
    Paso([] { kt_platform::PostQuitMessage(0); });
    EXPECT_EQ(dlg.Ejecuta(), 0);
    EXPECT_EQ(kd::DialogosAbiertos(), 0);
    ASSERT_NE(dlg.Thread(), nullptr);
    EXPECT_EQ(dlg.Thread()->Estado(), 0) << "the thread outlived the dialog it posts to";
  }
  config_global.Puertos.Elimina(0);
}

}  // namespace
