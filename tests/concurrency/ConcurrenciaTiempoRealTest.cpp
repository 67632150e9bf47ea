// The real-time thread over pseudo-terminals and scripted protocols, with a
// recording fleet control and a recording sound player: the state sounds of
// real receiver logs, the fixes handed on in order, the retry and error
// paths and their messages, and stopping.
#include "gps/ThreadTiempoReal.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "DatumsTest.hpp"
#include "ProtocolosPrueba.hpp"
#include "gps/NMEAPty.hpp"
#include "gps/PuertosPty.hpp"
#include "gps/SinkRegistro.hpp"
#include "TestSupport.hpp"
#include "base/StringNomFitx.hpp"
#include "services/Config.hpp"
#include "services/ConfigPuertos.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/EventoGPS.hpp"
#include "gps/ListaProtocolos.hpp"
#include "gps/ThreadPitidos.hpp"
#include "movingmap/ControlFlota.hpp"
#include "platform/Pausa.hpp"
#include "platform/Paths.hpp"
#include "platform/Sonido.hpp"

namespace {

using namespace std::chrono_literals;

class FlotaFalsa : public TControlFlota {
 public:
  FlotaFalsa() : TControlFlota(nullptr) {}
  bool AnyadePuntos(int puerto, const TDatosGPSActual& dato) override {
    std::lock_guard<std::mutex> g(m);
    puertos.push_back(puerto);
    fijos.push_back(dato);
    return true;
  }
  void NuevoEstadoGPS(const TDatosGPSActual& dato) override {
    std::lock_guard<std::mutex> g(m);
    estados.push_back(dato.Estado);
    posiciones.push_back(dato.Posicion_Valida);
  }
  std::mutex m;
  std::vector<int> puertos;
  std::vector<TDatosGPSActual> fijos;
  std::vector<int> estados;
  std::vector<bool> posiciones;  // of each state told, as the thread's current data
};

class ReproductorFalso : public kt_platform::ReproductorSonido {
 public:
  ReproductorFalso() { antes_ = kt_platform::Instala_Reproductor(this); }
  ~ReproductorFalso() override { kt_platform::Instala_Reproductor(antes_); }
  void Reproduce(const char* fichero) override {
    std::string f(fichero);
    const size_t barra = f.find_last_of("/\\");
    std::lock_guard<std::mutex> g(m_);
    oidos_.push_back(barra == std::string::npos ? f : f.substr(barra + 1));
  }
  void Pitido() override { Reproduce("beep"); }
  std::vector<std::string> Oidos() {
    std::lock_guard<std::mutex> g(m_);
    return oidos_;
  }
  bool Ha_Sonado(const std::string& s) {
    const auto o = Oidos();
    return std::find(o.begin(), o.end(), s) != o.end();
  }

 private:
  kt_platform::ReproductorSonido* antes_ = nullptr;
  std::mutex m_;
  std::vector<std::string> oidos_;
};

// Scripted reads: each step fails with a code, or fills the batch's last
// record (valid position, optionally another mobile's name).
struct Paso {
  int codigo;  // -1: a read
  const char* nombre = "";
};

class ProtocoloGuion : public TProtocolo {
 public:
  ProtocoloGuion(const char* nombre, bool usa_puerto, std::vector<Paso> guion, Paso resto)
      : TProtocolo(nombre, "GUI"), usa_puerto_(usa_puerto), guion_(std::move(guion)), resto_(resto) {}
  bool ConectaP(TEventoGPS&, TPuertoCom&, DString& identidad, std::atomic<bool>*, int&, int, DString&, DString&, DString&,
                bool, TErrorPr&) override {
    identidad = "GUION";
    return true;
  }
  bool Pregunta_Datos_Actual(TVecDatosGPSActual& datos, TPuertoCom&, TMonitorProc*, bool, TErrorPr& error,
                             TEventoGPS*) override {
    Paso p = resto_;
    if (lecturas_ < int(guion_.size())) p = guion_[size_t(lecturas_)];
    ++lecturas_;
    if (p.codigo >= 0) {
      error = TErrorPr(uint8_t(p.codigo), "Fallo de guion", "");
      return false;
    }
    TDatosGPSActual& d = datos.Ultimo();
    d.Posicion_Valida = true;
    d.Nombre = p.nombre;
    d.Hora.Set_Ahora();
    std::this_thread::sleep_for(5ms);
    return true;
  }
  int Baudios_Defecto(TPuertoCom&, int, const TConfigPuerto&) override { return -1; }
  bool Bajar_Balizas_Con_Track() override { return false; }
  bool Usa_Puerto() override { return usa_puerto_; }
  std::atomic<int> lecturas_{0};

 private:
  bool usa_puerto_;
  std::vector<Paso> guion_;
  Paso resto_;
};

class TiempoReal : public kt_test::ConProtocolos<kt_test::ConDatums> {
 protected:
  void SetUp() override {
    ConProtocolos::SetUp();
    // The state sounds in the program folder.
    const std::string carpeta = exe_.path() + "/symbols/sounds";
    std::filesystem::create_directories(carpeta);
    for (const char* n : {"posokgps", "conngps", "discgps", "noposgps", "errorgps"})
      std::ofstream(carpeta + "/" + n + "_uk.wav") << "RIFF";
    exe_antes_ = TStringNomFitx::Ret_Path_Exe();
    TStringNomFitx::Set_Path_Exe((kt_platform::FromSystemPath(exe_.path()) + "\\prog").c_str());
    config_global.num_idioma = 0;
  }
  void TearDown() override {
    TStringNomFitx::Set_Path_Exe(exe_antes_.c_str());
    ConProtocolos::TearDown();
  }
  void Registro(int puerto, const char* protocolo) {
    auto* r = new TConfigPuerto(config_global);
    r->puerto = puerto;
    r->nombre_protocolo = protocolo;
    config_global.Puertos.Anyade(r, 0);
  }
  // Waits up to 20 s for a condition.
  template <class F>
  static bool Espera(F f) {
    for (int i = 0; i < 2000; ++i) {
      if (f()) return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }
  // Waits until the sound thread has played every state sound asked of
  // it: what a test heard is then all it will hear.
  static bool Sonidos_Tocados() {
    return Espera([] { return Pitidos().En_Reposo(); });
  }
  std::vector<std::string> Estados_Sonoros() {
    std::vector<std::string> r;
    for (const auto& s : player.Oidos())
      if (s != "beep") r.push_back(s);
    return r;
  }
  kt_test::TempDir exe_;
  DString exe_antes_;
  ReproductorFalso player;
  FlotaFalsa flota;
  kt_test::SinkRegistro sink;
};

TEST_F(TiempoReal, PowerUpToFirstFixSoundsAndFixesInOrder) {
  kt_test::PuertosPty ptys(1);
  Registro(0, "NMEA");
  kt_test::Emisor emisor(ptys[0].master, kt_test::Datos_Log("mtk-3301.log"), 300, 128, 20);
  TThreadTiempoReal hilo(0, &flota);
  hilo.Inicia(&sink);
  // A loaded machine may start reading only once the receiver has its fix:
  // then "connected" is the one sound of that change (as for ch-4711).
  ASSERT_TRUE(Espera([&] {
    std::lock_guard<std::mutex> g(flota.m);
    return player.Ha_Sonado("posokgps_uk.wav") || !flota.fijos.empty();
  }));
  ASSERT_TRUE(Espera([&] { return !Estados_Sonoros().empty(); }));
  hilo.Parate();
  ASSERT_TRUE(Sonidos_Tocados());
  // "Connected", then "position": a state sound replaces one the sound
  // thread has not yet taken, so either may be the one heard of the two.
  const auto sonidos = Estados_Sonoros();
  ASSERT_FALSE(sonidos.empty());
  if (sonidos[0] != "posokgps_uk.wav") {
    EXPECT_EQ("conngps_uk.wav", sonidos[0]);
    if (player.Ha_Sonado("posokgps_uk.wav")) {
      ASSERT_GE(sonidos.size(), 2u);
      EXPECT_EQ("posokgps_uk.wav", sonidos[1]);
    }
  }
  std::lock_guard<std::mutex> g(flota.m);
  ASSERT_FALSE(flota.fijos.empty());
  for (size_t i = 0; i < flota.fijos.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(flota.fijos[i].Posicion_Valida);
    EXPECT_EQ(0, flota.puertos[i]);
    if (i > 0) {
      EXPECT_FALSE(flota.fijos[i].Hora < flota.fijos[i - 1].Hora);
    }
  }
  EXPECT_EQ(ESTADO_GPS_SIN_CONEXION, flota.estados.front());
  // The fix became the thread's current data. (Once the log has ended the
  // silent receiver's reads fail and it is no longer: a loaded machine may
  // stop the thread only then.)
  EXPECT_NE(flota.posiciones.end(), std::find(flota.posiciones.begin(), flota.posiciones.end(), true));
}

TEST_F(TiempoReal, LossOfLockSoundsPositionLost) {
  kt_test::PuertosPty ptys(1);
  Registro(0, "NMEA");
  kt_test::Emisor emisor(ptys[0].master, kt_test::Datos_Log("ch-4711.log"), 300, 128, 60);
  TThreadTiempoReal hilo(0, &flota);
  hilo.Inicia(&sink);
  ASSERT_TRUE(Espera([&] { return player.Ha_Sonado("noposgps_uk.wav"); }));
  hilo.Parate();
  const auto sonidos = Estados_Sonoros();
  // The first read already has a position: "connected" is the one sound
  // of that change.
  EXPECT_EQ((std::vector<std::string>{"conngps_uk.wav", "noposgps_uk.wav"}),
            std::vector<std::string>(sonidos.begin(), sonidos.begin() + std::min<size_t>(2, sonidos.size())));
}

TEST_F(TiempoReal, ScriptedProtocolPaths) {
  struct Caso {
    const char* nombre;
    bool usa_puerto;
    std::vector<Paso> guion;
    Paso resto;
    int lecturas_minimas;   // wait for this many reads (0: for the end)
    int errores_esperados;  // 5202 with wParam 1
    bool pitido;
    size_t fijos_minimos;
    bool sonido_estado;
  };
  const Caso casos[] = {
      {"Twice code 1, then reads", true, {{1}, {1}}, {-1}, 6, 0, false, 3, true},
      {"Code 0 is final", true, {{0}}, {-1}, 0, 1, false, 0, false},
      {"Live tracking failing", false, {}, {1}, 0, 1, true, 0, false},
      {"Another mobile's fixes", true, {}, {-1, "Friend"}, 6, 0, false, 3, false},
  };
  kt_test::EscalaPausas rapido(0.001);  // the live-tracking 2 s pauses
  kt_test::PuertosPty ptys(1);           // the port of the port protocols
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    kt_test::SinkRegistro avisos;
    FlotaFalsa recibe;
    ReproductorFalso oye;
    auto* p = new ProtocoloGuion(c.nombre, c.usa_puerto, c.guion, c.resto);
    LProtocolos.Inserta_En_VectorP(p, -1);
    config_global.Puertos.Solo_1_Puerto([&] {
      TConfigPuerto r(config_global);
      r.puerto = c.usa_puerto ? 0 : PUERTO_INTERNET;
      r.nombre_protocolo = c.nombre;
      return r;
    }());
    {
      TThreadTiempoReal hilo(0, &recibe);
      hilo.Inicia(&avisos);
      if (c.lecturas_minimas > 0)
        ASSERT_TRUE(Espera([&] { return p->lecturas_.load() >= c.lecturas_minimas; }));
      else
        ASSERT_TRUE(Espera([&] { return hilo.Terminado(); }));
      hilo.Parate();
      if (!c.usa_puerto && c.lecturas_minimas == 0) {
        EXPECT_EQ(200, p->lecturas_.load());
      }
    }
    // The state sound asked before the stop is played by the sound thread
    // afterwards: it is heard by this case's player, not a later one.
    ASSERT_TRUE(Sonidos_Tocados());
    int errores = 0;
    for (const auto& m : avisos.mensajes) errores += m.numero == WM_POSTIEMPOREAL && m.w == 1;
    EXPECT_EQ(c.errores_esperados, errores);
    EXPECT_EQ(c.pitido, oye.Ha_Sonado("beep"));
    EXPECT_GE(recibe.fijos.size(), c.fijos_minimos);
    EXPECT_EQ(c.sonido_estado, oye.Ha_Sonado("conngps_uk.wav"));
    LProtocolos.Elimina(p);
  }
}

// The thread's progress words (the batch's size and the records done),
// written on every batch, read meanwhile by the interface through the
// monitor's loads and its percentage.
TEST_F(TiempoReal, TheInterfaceReadsTheProgressOfEachBatch) {
  kt_test::PuertosPty ptys(1);
  auto* p = new ProtocoloGuion("Progress", true, {}, {-1});
  LProtocolos.Inserta_En_VectorP(p, -1);
  config_global.Puertos.Solo_1_Puerto([] {
    TConfigPuerto r(config_global);
    r.puerto = 0;
    r.nombre_protocolo = "Progress";
    return r;
  }());
  bool fuera = false, completo = false;
  {
    TThreadTiempoReal hilo(0, &flota);
    hilo.Inicia(&sink);
    const auto limite = std::chrono::steady_clock::now() + 20s;
    while (p->lecturas_.load() < 20 && std::chrono::steady_clock::now() < limite) {
      const int pos = hilo.Monitor.Lee_Pos(), total = hilo.Monitor.Lee_Total();
      const double porcentaje = hilo.Monitor.Porcentaje();
      fuera = fuera || pos < -1 || total < 0 || porcentaje < 0.0 || porcentaje > 100.0;
      completo = completo || porcentaje == 100.0;
    }
    hilo.Parate();
  }
  EXPECT_GE(p->lecturas_.load(), 20);
  EXPECT_FALSE(fuera);
  EXPECT_TRUE(completo) << "a whole batch seen done";
  LProtocolos.Elimina(p);
}

TEST_F(TiempoReal, StopWhileConnectingAndNeverStarted) {
  const auto t0 = std::chrono::steady_clock::now();
  { TThreadTiempoReal nunca(0, &flota); }
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 100ms);

  kt_test::PuertosPty ptys(1);  // a silent receiver
  Registro(0, "NMEA");
  TThreadTiempoReal hilo(0, &flota);
  hilo.Inicia(&sink);
  std::this_thread::sleep_for(500ms);
  EXPECT_FALSE(hilo.Terminado());
  const auto t1 = std::chrono::steady_clock::now();
  hilo.Parate();
  EXPECT_TRUE(hilo.Terminado());
  EXPECT_LT(std::chrono::steady_clock::now() - t1, 3s);
  for (const auto& m : sink.mensajes) EXPECT_FALSE(m.numero == WM_POSTIEMPOREAL && m.w == 1);
}

}  // namespace
