// What the real-time threads of two ports leave in the main window's queue,
// through the window sink the program gives them (a headless window that
// nobody empties, as when the view is busy painting): port 0 reads a real
// receiver's log and its new-data notice waits; then port 1 fails. Its
// error must be in the queue behind that notice, with its own record,
// whatever way port 1 fails: a notice folded into the waiting one leaves
// the port marked active with its thread ended, and the user never told.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "DatumsTest.hpp"
#include "ProtocolosPrueba.hpp"
#include "gps/NMEAPty.hpp"
#include "gps/PuertosPty.hpp"
#include "gps/DatosGPSActual.hpp"
#include "gps/EventoGPShWin.hpp"
#include "gps/FlotaTiempoReal.hpp"
#include "gps/ThreadTiempoReal.hpp"
#include "platform/Sonido.hpp"
#include "platform/Window.hpp"
#include "services/Config.hpp"
#include "services/ConfigPuertos.hpp"

namespace {

using namespace std::chrono_literals;
using kt_platform::MensajeVentana;
using kt_platform::VentanaHeadless;
using Reloj = std::chrono::steady_clock;

// The fleet of both threads: fixes counted by port.
class Flota : public TFlotaTiempoReal {
 public:
  bool AnyadePuntos(int puerto, const TDatosGPSActual&) override {
    if (puerto >= 0 && puerto < 2) ++fijos[puerto];
    return true;
  }
  void NuevoEstadoGPS(const TDatosGPSActual&) override {}
  std::atomic<int> fijos[2] = {0, 0};
};

class Mudo : public kt_platform::ReproductorSonido {
 public:
  Mudo() : antes_(kt_platform::Instala_Reproductor(this)) {}
  ~Mudo() override { kt_platform::Instala_Reproductor(antes_); }
  void Reproduce(const char*) override {}
  void Pitido() override {}

 private:
  kt_platform::ReproductorSonido* antes_;
};

template <class F>
bool Espera(F estado, std::chrono::seconds plazo = 60s) {
  for (const auto t0 = Reloj::now(); !estado(); std::this_thread::sleep_for(2ms))
    if (Reloj::now() - t0 > plazo) return false;
  return true;
}

class ConcurrenciaAvisosTiempoReal : public kt_test::ConProtocolos<kt_test::ConDatums> {
 protected:
  // Slot 0 of the port records on serial index 0, slot 1 on `dispositivo`.
  // Each reads NMEA through a catalogue entry of its own: ports on one
  // entry share that protocol object's reading state.
  static void Registros(int dispositivo) {
    while (config_global.Puertos.Numero() > 0) config_global.Puertos.Elimina(0);
    const struct {
      int puerto;
      const char* protocolo;
    } registros[] = {{0, "Kenwood nmea"}, {dispositivo, "NMEA"}};
    for (int i = 0; i < 2; ++i) {
      auto* r = new TConfigPuerto(config_global);
      r->puerto = registros[i].puerto;
      r->nombre_protocolo = registros[i].protocolo;
      config_global.Puertos.Anyade(r, i);
    }
  }
  Mudo mudo_;
};

TEST_F(ConcurrenciaAvisosTiempoReal, APortsErrorReachesTheQueueWhileAnotherPortsNoticeWaits) {
  struct Caso {
    const char* leyenda;
    int dispositivo;  // port 1's serial index (2: no device)
    bool lee;         // port 1 reads fixes, then its device goes
  };
  const Caso casos[] = {
      {"port 1 cannot be opened", 2, false},
      {"port 1's device gone while it reads", 1, true},
  };
  // A Garmin Geko 201 (gpsd's capture).
  const std::string log = kt_test::Datos_Log("garmin-geko201.log");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.leyenda);
    kt_test::PuertosPty ptys(2);
    Registros(c.dispositivo);
    VentanaHeadless ventana(10, 10);
    TEventoGPShWin sink(&ventana);
    Flota flota;
    // Port 0's receiver talks until the end: its silence would end its
    // thread with an error of its own.
    kt_test::Emisor receptor0(ptys[0].master, log, 30, 256, 2, true);
    std::unique_ptr<kt_test::Emisor> receptor1;
    if (c.lee) receptor1 = std::make_unique<kt_test::Emisor>(ptys[1].master, log);
    TThreadTiempoReal puerto0(0, &flota), puerto1(1, &flota);
    puerto0.Inicia(&sink);
    ASSERT_TRUE(Espera([&] { return flota.fijos[0] > 0 && ventana.HayMensaje(WM_POSTIEMPOREAL); }))
        << "port 0 read no fix";
    puerto1.Inicia(&sink);
    if (c.lee) {
      ASSERT_TRUE(Espera([&] { return flota.fijos[1] > 0; })) << "port 1 read no fix";
      receptor1.reset();  // before its descriptor is closed and may be reused
      ptys.Quita(1);
    }
    ASSERT_TRUE(Espera([&] { return puerto1.Terminado(); })) << "port 1's thread did not end";
    EXPECT_FALSE(puerto0.Terminado()) << puerto0.Copia_Aviso().Texto.c_str();
    puerto0.Parate();

    std::vector<uintptr_t> notas;
    int errores = 0;
    MensajeVentana m;
    while (ventana.PeekMessage(m, true)) {
      if (m.mensaje != WM_POSTIEMPOREAL) continue;
      notas.push_back(m.wParam);
      if (m.wParam != 1) continue;
      std::unique_ptr<TAvisoTiempoReal> aviso(reinterpret_cast<TAvisoTiempoReal*>(m.lParam));
      ++errores;
      ASSERT_NE(aviso, nullptr);
      EXPECT_EQ(1, aviso->Num_Puerto);
      EXPECT_FALSE(aviso->Texto.IsEmpty());
    }
    ASSERT_FALSE(notas.empty());
    EXPECT_EQ(4u, notas.front()) << "port 0's notice first";
    EXPECT_EQ(1, errores) << "port 1's error";
  }
}

}  // namespace
