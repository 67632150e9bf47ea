// Settings, port records and the serial-port list shared between the
// user-interface thread (this test's thread) and a worker. Built and run
// under ThreadSanitizer by `make tsan`, and with the other tests by
// `make test`.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "TestSupport.hpp"
#include "base/Configuracion.hpp"
#include "base/Rscombase.hpp"
#include "services/ConfigPuertos.hpp"
#include "services/PuertosSerie.hpp"
#include "platform/Dispositivo.hpp"

namespace {

constexpr int kVueltas = 200;

class Concurrencia : public testing::Test {
protected:
  kt_test::TempDir dir;
  kt_test::ScopedEnv registro{"KARTOVEL_REGISTRY", dir.file("registry")};
  TConfiguracion almacen{"gps.ini"};
};

// The worker reads a text setting, a number, a flag and a port record while
// the user interface assigns them: every text and record it sees is one of
// those assigned, whole.
TEST_F(Concurrencia, AWorkerReadsSettingsAndAPortRecordWhileTheInterfaceAssignsThem) {
  TstringConfig carpeta(true, "Directorios", "Vuelos", almacen, "\\tracks\\a");
  TintConfig tiempo(true, "Com", "Comm_NNEA_Timeout", almacen, 2000);
  TboolConfig rapido(true, "Com", "Comm_Fast_Garmin", almacen, true);
  TConfigPuertos puertos(almacen);
  std::atomic<bool> fin{false};
  std::atomic<int> malos{0}, lecturas{0};

  std::thread worker([&] {
    TConfigPuerto r(almacen);
    while (!fin.load()) {
      const DString t = carpeta.Copia();
      if (!(t == "\\tracks\\a") && !(t == "\\tracks\\bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb")) ++malos;
      const int ms = tiempo;
      if (ms != 2000 && ms != 500) ++malos;
      (void)static_cast<bool>(rapido);
      if (puertos.Copia(0, r)) {
        const bool par = r.puerto == 4 && r.nombre_protocolo == "Garmin";
        const bool impar = r.puerto == 0 && r.nombre_protocolo == "";
        if (!par && !impar) ++malos;
      }
      ++lecturas;
    }
  });

  TConfigPuerto garmin(almacen), defecto(almacen);
  garmin.puerto = 4;
  garmin.nombre_protocolo = "Garmin";
  // Assignments go on until the worker has read a few times, however late
  // a loaded machine starts it.
  for (int i = 0; i < kVueltas || lecturas.load() < 10; ++i) {
    const bool par = i % 2 == 0;
    carpeta = par ? "\\tracks\\bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb" : "\\tracks\\a";
    tiempo = par ? 500 : 2000;
    rapido = !par;
    ASSERT_TRUE(puertos.Asigna(0, par ? garmin : defecto));
    if (i % 50 == 0) puertos.Guarda();
  }
  fin = true;
  worker.join();
  EXPECT_EQ(0, malos.load());
}

// The connection worker records the port its search found while the
// interface replaces records.
TEST_F(Concurrencia, TheWorkerRecordsItsPortWhileTheInterfaceReplacesRecords) {
  TConfigPuertos puertos(almacen);
  std::thread worker([&] {
    for (int i = 0; i < kVueltas / 4; ++i) puertos.Pon_Ultimo_Puerto(0, i % 9);
  });
  TConfigPuerto r(almacen);
  for (int i = 0; i < kVueltas / 4; ++i) {
    r.baudios = 4800 * (1 + i % 2);
    puertos.Asigna(0, r);
  }
  worker.join();
  TConfigPuerto leido(almacen);
  ASSERT_TRUE(puertos.Copia(0, leido));
  EXPECT_TRUE(leido.baudios == 4800 || leido.baudios == 9600);
}

DString Dispositivo(int indice) {
  if (indice == 0) return DString("/dev/ttyUSB0");
  return indice == 3 ? DString("/dev/ttyS3") : DString();
}

// The options page and the automatic port search rebuild the serial list
// at the same time while a third thread walks it.
TEST_F(Concurrencia, TwoThreadsRebuildTheSerialListWhileAThirdWalksIt) {
  kt_test::TempDir sin_dispositivos;  // the machine's own devices stay out
  kt_platform::Pon_Raiz_Dispositivo(sin_dispositivos.path());
  Set_Dispositivo_Com(Dispositivo);
  Lista_Puertos_Serie();  // the walker starts on a full list
  std::atomic<bool> fin{false};
  std::atomic<int> malos{0};
  std::thread recorre([&] {
    while (!fin.load()) {
      const int p = Siguiente_Puerto_Serie(Puerto_Serie_Valido(1));
      if (p != 3) ++malos;  // a rebuild is whole under the lock: never seen half done
      for (const TDescPuertoSerie& d : Copia_Puertos_Serie())
        if (d.puerto == 0 && !(d.nombre_amigable == "/dev/ttyUSB0")) ++malos;
    }
  });
  std::thread otro([] {
    for (int i = 0; i < kVueltas / 4; ++i) Lista_Puertos_Serie();
  });
  for (int i = 0; i < kVueltas / 4; ++i) Lista_Puertos_Serie();
  otro.join();
  fin = true;
  recorre.join();
  Set_Dispositivo_Com(nullptr);
  kt_platform::Pon_Raiz_Dispositivo("/");
  EXPECT_EQ(0, malos.load());
  EXPECT_EQ(2u, Copia_Puertos_Serie().size());
}

}  // namespace
