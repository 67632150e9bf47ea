// Stopping the real-time thread while its body is blocked in each of its
// waits: connecting with Auto-Detect on a silent port, NMEA waiting for a
// silent receiver's first bytes, NMEA connected and waiting for the next
// sentence of a real receiver's log, and the pause between the attempts of
// a live-tracking protocol. Each wait is made a minute long (the NMEA
// time-out and the drivers' pauses scaled up); the test waits for the state
// in which the body is in that wait (what the thread has told its sink or
// its fleet), then stops it: Parate must return in a few seconds at most,
// the thread ended, with no error message (a stop ends silently).
#include "gps/ThreadTiempoReal.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "DatumsTest.hpp"
#include "NMEAPty.hpp"
#include "ProtocolosPrueba.hpp"
#include "PuertosPty.hpp"
#include "gps/DatosGPSActual.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/EventoGPS.hpp"
#include "gps/FlotaTiempoReal.hpp"
#include "gps/ListaProtocolos.hpp"
#include "gps/nmea/ComponeNMEA.hpp"
#include "gps/nmea/MensajeNMEA.hpp"
#include "services/Config.hpp"
#include "services/ConfigPuertos.hpp"
#include "platform/Sonido.hpp"

namespace {

using namespace std::chrono_literals;
using Reloj = std::chrono::steady_clock;

// The time of the last sentence the receiver writes (a GGA after the log):
// once its fix is handed on, nothing is left to read.
const TTempsUTC kFinal = [] {
  TTempsUTC t;
  t.dia = 14;
  t.mes = 6;
  t.anyo = 2005;
  t.hora = 23;
  t.minuto = 59;
  t.segundos = 59;
  return t;
}();

// The thread's sink and fleet in one: what it told, under a lock, with a
// wait for a state.
class Testigo : public TEventoGPS, public TFlotaTiempoReal {
 public:
  int Envia(unsigned mensaje, uintptr_t w, intptr_t) override {
    if (mensaje == WM_GPS_ESTADO) delete Toma_Texto_Mensaje(w);
    Anota([&] {
      if (mensaje == WM_GPS_ESTADO) ++busquedas;
      if (mensaje == WM_POSTIEMPOREAL && w == 4) ++esperas;  // the protocol tells it still waits
      if (mensaje == WM_POSTIEMPOREAL && w == 1) ++errores;
    });
    return 1;
  }
  int Envia_Si_No_Pendiente(unsigned mensaje, uintptr_t w, intptr_t) override {
    Anota([&] { errores += mensaje == WM_POSTIEMPOREAL && w == 1; });
    return 1;
  }
  bool AnyadePuntos(int, const TDatosGPSActual&) override { return true; }
  void NuevoEstadoGPS(const TDatosGPSActual& dato) override {
    Anota([&] {
      fallos += dato.Estado == ESTADO_GPS_SIN_DATOS;
      ultima_leida |= dato.Estado == ESTADO_GPS_DATOS && dato.Hora.hora == kFinal.hora &&
                      dato.Hora.minuto == kFinal.minuto && int(dato.Hora.segundos) == int(kFinal.segundos);
    });
  }
  // Waits up to 60 s for the state.
  bool Espera(const std::function<bool(const Testigo&)>& estado) {
    std::unique_lock<std::mutex> g(lock_);
    return cambio_.wait_for(g, 60s, [&] { return estado(*this); });
  }
  int Errores() {
    std::lock_guard<std::mutex> g(lock_);
    return errores;
  }

  int busquedas = 0;  // status texts of a search ("Searching NMEA...")
  int esperas = 0;    // 5202 wParam 4 posted by a protocol while it connects
  int errores = 0;    // 5202 wParam 1
  int fallos = 0;     // failed reads
  bool ultima_leida = false;  // the fix of the last sentence written was handed on

 private:
  template <class F>
  void Anota(F f) {
    {
      std::lock_guard<std::mutex> g(lock_);
      f();
    }
    cambio_.notify_all();
  }
  std::mutex lock_;
  std::condition_variable cambio_;
};

// A live-tracking protocol (no serial port) whose every read fails with a
// code that is retried.
class ProtocoloSinRed : public TProtocolo {
 public:
  ProtocoloSinRed() : TProtocolo("Sin red", "SRD") {}
  bool ConectaP(TEventoGPS&, TPuertoCom&, DString& identidad, std::atomic<bool>*, int&, int, DString&, DString&, DString&, bool,
                TErrorPr&) override {
    identidad = "SRD";
    return true;
  }
  bool Pregunta_Datos_Actual(TVecDatosGPSActual&, TPuertoCom&, TMonitorProc*, bool, TErrorPr& error,
                             TEventoGPS*) override {
    error = TErrorPr(ERROR_PR_REINTENTABLE, "No network", "");
    return false;
  }
  int Baudios_Defecto(TPuertoCom&, int, const TConfigPuerto&) override { return -1; }
  bool Bajar_Balizas_Con_Track() override { return false; }
  bool Usa_Puerto() override { return false; }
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

// The first n bursts of a log whose bursts each start with RMC, then a GGA
// of a fix at the time kFinal; nothing for n = 0.
std::string Rafagas(const std::string& log, int n) {
  if (n <= 0) return "";
  size_t fin = log.find("$GPRMC");
  for (int i = 0; i < n && fin != std::string::npos; ++i) fin = log.find("$GPRMC", fin + 1);
  TDatosGPSActual d;
  d.Posicion_Valida = true;
  d.Punto.y = 40.3977;  // [degrees] where the log's receiver was
  d.Punto.x = -3.6527;
  d.Hora = kFinal;
  TMensajeNMEA m("GGA");
  Compone_GGA(m, d);
  DString gga;
  m.Compone_Mensaje_NMEA(gga);
  return log.substr(0, fin) + gga.c_str();
}

class ParadaTiempoReal : public kt_test::ConProtocolos<kt_test::ConDatums> {
 protected:
  void SetUp() override {
    ConProtocolos::SetUp();
    timeout_antes_ = config_global.Comm_NNEA_Timeout;
    config_global.Comm_NNEA_Timeout = 60000;  // [ms] a read of a sentence
  }
  void TearDown() override {
    config_global.Comm_NNEA_Timeout = timeout_antes_;
    ConProtocolos::TearDown();
  }
  static void Registro(int puerto, const char* protocolo) {
    TConfigPuerto r(config_global);
    r.puerto = puerto;
    r.nombre_protocolo = protocolo;
    config_global.Puertos.Solo_1_Puerto(r);
  }
  int timeout_antes_ = 0;
  Mudo mudo_;
};

TEST_F(ParadaTiempoReal, AStopEndsEveryWaitOfTheBody) {
  struct Caso {
    const char* leyenda;
    const char* protocolo;
    int puerto;
    int rafagas;  // bursts of the receiver's log written before (0: a silent port)
    std::function<bool(const Testigo&)> en_espera;
    bool leyendo;  // and then the body in its next read (past its stop check)
  };
  const Caso casos[] = {
      {"Auto-Detect searching a silent port", "Auto-Detect", 0, 0, [](const Testigo& t) { return t.busquedas > 0; }, false},
      {"NMEA waiting for the first bytes", "NMEA", 0, 0, [](const Testigo& t) { return t.esperas > 0; }, false},
      {"NMEA connected, waiting for the next sentence", "NMEA", 0, 3,
       [](const Testigo& t) { return t.ultima_leida; }, true},
      {"live tracking pausing between attempts", "Sin red", PUERTO_INTERNET, 0,
       [](const Testigo& t) { return t.fallos > 0; }, false},
  };
  kt_test::EscalaPausas largas(30);  // the 2 s pause between attempts: a minute
  auto* sin_red = new ProtocoloSinRed;
  LProtocolos.Inserta_En_VectorP(sin_red, -1);
  // A Garmin Geko 201 (gpsd's capture): nine sentences a second, each burst
  // starting with RMC.
  const std::string log = kt_test::Datos_Log("garmin-geko201.log");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.leyenda);
    kt_test::PuertosPty ptys(1);
    Registro(c.puerto, c.protocolo);
    const std::string bytes = Rafagas(log, c.rafagas);
    std::unique_ptr<kt_test::Emisor> emisor;
    if (!bytes.empty()) emisor = std::make_unique<kt_test::Emisor>(ptys[0].master, bytes);
    Testigo testigo;
    TThreadTiempoReal hilo(0, &testigo);
    hilo.Inicia(&testigo);
    ASSERT_TRUE(testigo.Espera(c.en_espera)) << "the body never reached the wait";
    for (const auto t0 = Reloj::now(); c.leyendo && hilo.Actividad() != 2;) {
      ASSERT_LT(Reloj::now() - t0, 60s) << "the body never read again";
      std::this_thread::sleep_for(1ms);
    }
    const auto t0 = Reloj::now();
    hilo.Parate();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Reloj::now() - t0).count();
    EXPECT_TRUE(hilo.Terminado());
    // The wait would last a minute; a loaded machine under the sanitizers
    // still stops in well under 5 s.
    EXPECT_LT(ms, 5000);
    EXPECT_EQ(0, testigo.Errores());
  }
  LProtocolos.Elimina(sin_red);
}

}  // namespace
