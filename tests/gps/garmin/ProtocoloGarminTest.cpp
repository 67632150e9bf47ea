// The Garmin driver against a Garmin receiver played on a pseudo-terminal
// (tests/support/EmuladorGarmin.hpp): identification, waypoint and track
// transfers, laps, clock, power and real time.
#include "gps/garmin/ProtocoloGarmin.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../PuertosPty.hpp"
#include "DatumsTest.hpp"
#include "DialogosMotorGuion.hpp"
#include "EmuladorGarmin.hpp"
#include "IdiomaMotor.hpp"
#include "base/MonitorProc.hpp"
#include "base/Temps.hpp"
#include "base/VectorI.hpp"
#include "data/elements/GarminIcon.hpp"
#include "data/routes/Ruta.hpp"
#include "data/tracks/VolGPS.hpp"
#include "data/waypoints/Baliza.hpp"
#include "data/waypoints/Balizas.hpp"
#include "services/Config.hpp"
#include "services/IdiomaGPS.hpp"
#include "gps/DatosGPSActual.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/EventoGPS.hpp"
#include "gps/PuertoCom.hpp"
#include "gps/garmin/PaqueteGarmin.hpp"

namespace {

using kt_test::EmuladorGarmin;
using kt_test::PaqueteG;
using kt_test::TrkPtG;
using kt_test::WptG;

// Records the messages posted; runs the dialog requests of the driver on a
// thread of its own, as the transfer dialog does.
class Sink : public TEventoGPS {
 public:
  ~Sink() override {
    // The threads are joined first, since destroying a joinable std::thread ends the program. The
    // requests nobody took are handed over after that, so each posted request reaches
    // Atiende_Llamada_Dialogo once, by a thread or here.
    for (auto& h : hilos) h.join();
    for (uintptr_t w : no_atendidas) Atiende_Llamada_Dialogo(w, nullptr, false);
  }
  int Envia(unsigned mensaje, uintptr_t wParam, intptr_t lParam) override {
    // The lock is held until the return, also while al_recibir runs. A callback that called Con or
    // Envia would therefore block for good, as std::mutex is not recursive.
    std::lock_guard<std::mutex> g(m);
    // Dialog requests are not put in `mensajes`, so Con does not show them.
    if (mensaje == WM_GPS_LLAMADA_DIALOGO) {
      if (!atiende_dialogo) {
        no_atendidas.push_back(wParam);  // posted, never taken
        return 1;
      }
      // Served on another thread so that Envia returns at once and the driver can go on to wait
      // for the answer. wParam is captured by value because this call is over by then.
      hilos.emplace_back([wParam] { Atiende_Llamada_Dialogo(wParam, nullptr); });
      return 1;
    }
    // This message carries a text that its receiver must delete. The entry stored below keeps the
    // old wParam, which may be counted but not read as a text again.
    if (mensaje == WM_GPS_ESTADO_TIEMPO_REAL) delete Toma_Texto_Mensaje(wParam);
    mensajes.push_back({mensaje, wParam, lParam});
    if (al_recibir) al_recibir(mensaje, wParam, lParam);
    return 1;
  }
  int Envia_Si_No_Pendiente(unsigned n, uintptr_t w, intptr_t l) override { return Envia(n, w, l); }
  struct Mensaje {
    unsigned m;
    uintptr_t w;
    intptr_t l;
  };
  // Returns a copy, so the caller can go through it without the lock while the driver posts more.
  std::vector<Mensaje> Con(unsigned numero) {
    std::lock_guard<std::mutex> g(m);
    std::vector<Mensaje> r;
    for (auto& x : mensajes)
      if (x.m == numero) r.push_back(x);
    return r;
  }
  // Set to false before a transfer to play a window that never takes the question.
  bool atiende_dialogo = true;
  std::function<void(unsigned, uintptr_t, intptr_t)> al_recibir;
  std::mutex m;
  std::vector<Mensaje> mensajes;
  std::vector<std::thread> hilos;
  std::vector<uintptr_t> no_atendidas;
};

// The error a call throws (code and text); code -1 when none.
template <class F>
std::pair<int, std::string> Error_De(F&& f) {
  // Only TErrorPr is turned into a result; any other exception goes on to gtest and fails the
  // test.
  try {
    f();
  } catch (const TErrorPr& e) {
    return {e.Codigo, e.Texto.c_str()};
  }
  return {-1, ""};
}

// The second waypoint has an altitude no place can have and the third an empty text, so a normal
// record and two odd ones pass through the same transfers.
const WptG kWptsEnlace[] = {
    {"CASA", 46.5201, 6.6341, "home", 10, 372.0f},
    {"PUERTO", 43.2965, 5.3698, "old port", 18, 1.0e25f},
    {"CIMA", 45.8326, 6.8652, "", 150, 4806.0f},
};

// Three points a minute apart, the second without a position when `hueco`.
std::vector<TrkPtG> Puntos(uint32_t t0, double lat0, bool nuevo = true) {
  std::vector<TrkPtG> v;
  for (int i = 0; i < 3; ++i) {
    TrkPtG p;
    p.lat = lat0 + 0.001 * i;
    p.lon = 8.0 + 0.002 * i;
    p.segs1970 = t0 + 60u * uint32_t(i);
    p.alt = 400.0f + float(i);
    // All three points get a position; a test that needs a gap overwrites the bytes of the record.
    // `nuevo` reaches the first point alone: with it false, no point starts a segment.
    p.nuevo = nuevo && i == 0;
    v.push_back(p);
  }
  return v;
}

constexpr uint32_t kT0 = 1765000000u;  // 2025-12-06 05:46:40 UTC

// SetUp opens the port but does not start the receiver. A test first gives `emu` its records and
// protocols, then calls Arranca and then Identifica, because the identification reads the
// protocols and the transfers use the record types it found.
class Garmin : public kt_test::ConDatums {
 protected:
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }
  void SetUp() override {
    kt_test::ConDatums::SetUp();
    // The flag is global and some tests change it; the value saved here is put back in TearDown so
    // that it does not reach the next test.
    rapido_antes = config_global.Comm_Fast_Garmin;
    DString motivo;
    TConfigPuerto registro(config_global);
    registro.puerto = 0;
    ASSERT_TRUE(puerto.Abre(9600, 0, 9600, motivo, registro));
  }
  void TearDown() override {
    // Tests that play a receiver of their own do not start `emu`, so this also runs on one that
    // was never started.
    emu.Para();
    puerto.Cierra_Puerto();
    config_global.Comm_Fast_Garmin = rapido_antes;
    kt_test::ConDatums::TearDown();
  }
  // Identifies the device; the identity, the extra text and the serial
  // number.
  void Identifica(bool espera = false) {
    // When the identification throws, `producto` keeps its earlier value, because it is assigned
    // after the call.
    int id = 0;
    DString t3;
    garmin.Pregunta_Version(sink, identidad, puerto, id, nullptr, espera, serie, t3, extra, 0);
    producto = id;
  }

  bool rapido_antes = true;
  kt_test::EscalaPausas pausas{0.1};
  // Must stay ahead of `emu`, which is built on ptys[0]: members are built in the order of their
  // declaration and destroyed in reverse, so the terminal outlives the receiver on it.
  kt_test::PuertosPty ptys{1};
  TPuertoCom puerto;
  EmuladorGarmin emu{ptys[0].master};
  TProtocoloGarmin garmin;
  Sink sink;
  DString identidad, serie, extra;
  int producto = 0;
};

// --- the capability record ---

TEST(ProtCaps, ProtocolArraysGiveTheirTypes) {
  TProtCaps c;
  c.Inicializa();
  TPaqueteRx p;
  std::vector<uint8_t> a;
  // Three bytes per entry: the letter, then the number with its low byte first. D310 goes as 'D',
  // 0x36, 0x01.
  for (auto& [letra, n] : EmuladorGarmin::Protocolos_D108()) {
    a.push_back(uint8_t(letra));
    a.push_back(uint8_t(n));
    a.push_back(uint8_t(n >> 8));
  }
  a.push_back('X');  // a rest of one byte
  p = TPaqueteRx(253, a.data(), int(a.size()));
  DString texto;
  Lee_Protocol_Array(c, p, texto);
  // D108 is announced twice, under the waypoint and the route protocol, and both entries land in
  // the same field. The D types that follow an A protocol go by their own number, not by the
  // protocol before them.
  EXPECT_EQ(108, c.tipo_baliza);
  EXPECT_EQ(202, c.tipo_cabecera_ruta);
  EXPECT_EQ(210, c.tipo_enlace_ruta);
  EXPECT_EQ(301, c.tipo_punto_track);
  EXPECT_EQ(310, c.tipo_cabecera_track);
  EXPECT_EQ(501, c.tipo_almanac);
  EXPECT_EQ(600, c.tipo_fecha);
  EXPECT_EQ(700, c.tipo_posicion);
  EXPECT_EQ(800, c.tipo_pvt);
  EXPECT_EQ(1, c.protocolo_enlace);
  EXPECT_EQ(201, c.protocolo_rutas);
  EXPECT_EQ(301, c.protocolo_track);
  EXPECT_EQ(800, c.protocolo_pvt);
  EXPECT_EQ(-1, c.id_modelo);
  EXPECT_TRUE(c.Track_No_A302());
  EXPECT_FALSE(c.Soporta_A906());
  EXPECT_FALSE(c.Soporta_A1006());
  EXPECT_STREQ(
      "P000 L001 A010 A100 D108 A201 D202 D108 D210 A301 D310 D301 A500 D501 A600 D600 A700 D700 A800 D800 ",
      texto.c_str());
  // A second array goes after a line end.
  const uint8_t corto[] = {'L', 2, 0};
  Lee_Protocol_Array(c, TPaqueteRx(253, corto, 3), texto);
  EXPECT_EQ(2, c.protocolo_enlace);
  EXPECT_EQ(100, c.tipo_baliza);  // reset first
  // The record starts afresh with the second array, but the text is added to: the trailing space
  // of the first array comes before the line end.
  EXPECT_NE(nullptr, std::strstr(texto.c_str(), " \r\nL002 "));
}

TEST(ProtCaps, EntryRulesTable) {
  // `campo` is a pointer to member, so a row names the field it checks and one loop reads them
  // all.
  const struct {
    const char* legend;
    std::vector<std::pair<char, int>> entradas;
    int TProtCaps::*campo;
    int valor;
  } casos[] = {
      {"the first D80x wins", {{'D', 800}, {'D', 801}}, &TProtCaps::tipo_pvt, 800},
      {"the last D1xx wins", {{'D', 100}, {'D', 109}}, &TProtCaps::tipo_baliza, 109},
      {"A906 is also the A9xx value", {{'A', 906}}, &TProtCaps::protocolo_a9, 906},
      {"A1006 is stored in no value", {{'A', 1006}}, &TProtCaps::protocolo_a9, -1},
      {"A4xx is ignored", {{'A', 400}}, &TProtCaps::protocolo_track, -1},
      {"D4xx is ignored", {{'D', 400}}, &TProtCaps::tipo_baliza, 100},
      {"another letter is ignored", {{'Z', 301}}, &TProtCaps::tipo_punto_track, 300},
      {"A302 is the track protocol", {{'A', 302}}, &TProtCaps::protocolo_track, 302},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    TProtCaps caps;
    caps.Inicializa();
    // Set by hand so that the -1 expected in the A1006 row shows that the entry left the field
    // alone, whatever Inicializa puts there.
    caps.protocolo_a9 = -1;
    for (auto& [l, n] : c.entradas) caps.Anyade_Protocolo(l, n);
    EXPECT_EQ(c.valor, caps.*c.campo);
  }
  TProtCaps caps;
  caps.Inicializa();
  // The two flags are held apart: the second entry must not clear the first.
  caps.Anyade_Protocolo('A', 906);
  caps.Anyade_Protocolo('A', 1006);
  EXPECT_TRUE(caps.Soporta_A906());
  EXPECT_TRUE(caps.Soporta_A1006());
  caps.Anyade_Protocolo('A', 302);
  EXPECT_FALSE(caps.Track_No_A302());
}

TEST(ProtCaps, DefaultsAndTheEmptyModelList) {
  TProtCaps c;
  // Values that are not defaults, so that the checks below prove the call resets the record
  // instead of leaving it as it was.
  c.tipo_baliza = 155;
  c.a906 = 1;
  // With no model to match, the defaults are set but the product number asked for is still kept.
  Busca_Modelo_Protocolo(Modelos_Garmin(), 404, c);
  EXPECT_EQ(0, Modelos_Garmin().Numero());
  EXPECT_EQ(404, c.id_modelo);
  EXPECT_EQ(100, c.tipo_baliza);
  EXPECT_EQ(201, c.tipo_cabecera_ruta);
  EXPECT_EQ(-1, c.tipo_enlace_ruta);
  EXPECT_EQ(300, c.tipo_punto_track);
  EXPECT_EQ(-1, c.tipo_cabecera_track);
  EXPECT_EQ(600, c.tipo_fecha);
  EXPECT_EQ(1, c.protocolo_enlace);
  EXPECT_EQ(200, c.protocolo_rutas);
  EXPECT_EQ(-1, c.protocolo_track);
  EXPECT_EQ(-1, c.protocolo_pvt);
  EXPECT_FALSE(c.Soporta_A906());
  // A matching model is copied over the record.
  VectorP<TProtCaps> modelos(4, 4, true);
  // Differs from the defaults in its waypoint type, which tells a copied model from a plain reset.
  auto* m = new TProtCaps;
  m->Inicializa();
  m->id_modelo = 404;
  m->tipo_baliza = 109;
  modelos.Inserta_En_VectorP(m, -1);
  Busca_Modelo_Protocolo(modelos, 404, c);
  EXPECT_EQ(109, c.tipo_baliza);
}

TEST(ProtCaps, AnotherPidIsRefused) {
  TProtCaps c;
  c.Inicializa();
  DString texto;
  // A well-formed array, so the Pid 255 in place of 253 is the one reason to refuse it.
  const uint8_t d[] = {'L', 1, 0};
  // Error_De returns just the code and the text; the detail is checked here too, hence the try
  // block.
  try {
    Lee_Protocol_Array(c, TPaqueteRx(255, d, 3), texto);
    FAIL() << "no error";
  } catch (const TErrorPr& e) {
    EXPECT_EQ(ERROR_PR_REINTENTABLE, e.Codigo);
    EXPECT_STREQ(Idioma_Comm[1], e.Texto.c_str());
    EXPECT_NE(nullptr, std::strstr(e.Detalle.c_str(), "Error en el Pid_Product_Array"));
  }
}

TEST(PaquetesGarmin, ShortPacketsAreDeviceErrors) {
  // Number 0x0123, a second number, the strings "A" and "B", an empty string and then a "C" that
  // must not be read. The zeros up to 40 bytes leave room for the 38 of a lap.
  const uint8_t datos[40] = {0x23, 0x01, 0x5E, 0x01, 'A', 0, 'B', 0, 0, 'C'};
  const struct {
    const char* legend;
    int minimo;
    std::function<void(const TPaqueteRx&)> lee;
  } casos[] = {
      {"product data", 4,
       [](const TPaqueteRx& p) {
         int id;
         DString a, b;
         Lee_Datos_Producto(p, id, a, b);
       }},
      {"records", 2, [](const TPaqueteRx& p) { Lee_Cuenta_Registros(p); }},
      {"unit id", 4, [](const TPaqueteRx& p) { Lee_Numero_Serie(p); }},
      {"lap", 38,
       [](const TPaqueteRx& p) {
         TTempsUTC t;
         int c;
         Lee_Vuelta(p, t, c);
       }},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    // One byte under the minimum has to throw; for a lap that is 37 bytes.
    const auto corto = Error_De([&] { c.lee(TPaqueteRx(255, datos, c.minimo - 1)); });
    EXPECT_EQ(ERROR_PR_REINTENTABLE, corto.first);
    EXPECT_EQ(std::string(Idioma_Comm[1]), corto.second);
    // Exactly the minimum is accepted. For product data that is the two numbers with no string
    // after them.
    EXPECT_EQ(-1, Error_De([&] { c.lee(TPaqueteRx(255, datos, c.minimo)); }).first);
  }
  int id = 0;
  DString identidad, extra;
  Lee_Datos_Producto(TPaqueteRx(255, datos, 10), id, identidad, extra);
  EXPECT_EQ(0x123, id);
  EXPECT_STREQ("id=291  A", identidad.c_str());
  EXPECT_STREQ("B\r\n", extra.c_str());  // an empty string ends them
  // Four bytes, low one first: 0x015E0123 is 350 * 65536 + 291 = 22937891.
  EXPECT_STREQ("22937891", Lee_Numero_Serie(TPaqueteRx(38, datos, 4)).c_str());
}

// --- identification ---

TEST_F(Garmin, IdentifiesAD108Device) {
  // Adds one more product packet after the product data; its text has to appear between the extra
  // strings and the protocol array.
  emu.producto_ext = "EXT PRODUCT";
  emu.Arranca();
  Identifica();
  EXPECT_STREQ("id=291  eTrex Legend Software Version 3.50", identidad.c_str());
  EXPECT_EQ(0x123, producto);
  EXPECT_STREQ(
      "VERBMAP Americas\r\nEXT PRODUCT\r\n\r\nP000 L001 A010 A100 D108 A201 D202 D108 D210 A301 D310 D301 A500 D501 "
      "A600 D600 A700 D700 A800 D800 ",
      extra.c_str());
  EXPECT_STREQ("3021555123", serie.c_str());
  EXPECT_EQ(108, garmin.Caps.tipo_baliza);
  EXPECT_EQ(-1, garmin.Caps.id_modelo);  // the array resets the record
  // The request carries one byte 0x20; the product data and the serial
  // number are acknowledged, the protocol array is not. The last
  // acknowledgement is not awaited by the driver: give it time to arrive.
  for (int i = 0; i < 100 && emu.Acks_Recibidos().size() < 2; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const auto r = emu.Recibidos();
  ASSERT_FALSE(r.empty());
  EXPECT_EQ((PaqueteG{254, {0x20}}), r[0]);
  // An acknowledgement is a packet with Pid 6 whose first data byte is the Pid it answers, so the
  // comparisons, added as 0 or 1, count the answers per Pid.
  int acks255 = 0, acks253 = 0, acks38 = 0;
  for (auto& p : r) {
    if (p.pid != 6) continue;
    acks255 += p.datos[0] == 255;
    acks253 += p.datos[0] == 253;
    acks38 += p.datos[0] == 38;
  }
  EXPECT_EQ(1, acks255);
  EXPECT_EQ(0, acks253);
  EXPECT_EQ(1, acks38);
}

TEST_F(Garmin, IdentificationTable) {
  // What the rows show together: without a protocol array the waypoint type falls back to 100 and
  // the serial number stays empty although the receiver has one; a serial number asked for and not
  // given reads "NA"; one not asked for stays empty.
  const struct {
    const char* legend;
    int id;
    bool protocolos;
    bool con_serie;
    const char* identidad;
    const char* serie;
    int tipo_baliza;
  } casos[] = {
      {"a D100 device", 0x44, true, true, "id=68  eTrex Legend Software Version 3.50", "3021555123", 100},
      {"product id bytes FF FF", 0xFFFF, true, true, "id=-1  eTrex Legend Software Version 3.50", "3021555123",
       108},
      {"no serial number", 0x44, true, false, "id=68  eTrex Legend Software Version 3.50", "NA", 108},
      {"no protocol array", 0x44, false, true, "id=68  eTrex Legend Software Version 3.50", "", 100},
      {"product 96 is not asked its serial number", 96, true, true, "id=96  eTrex Legend Software Version 3.50", "",
       108},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    // A new terminal and port for each row, so no late byte of the previous receiver reaches this
    // one. Port 0 leads to the terminal created last, which is this one and not that of the
    // fixture.
    kt_test::PuertosPty ptys2{1};
    TPuertoCom p2;
    DString motivo;
    TConfigPuerto registro(config_global);
    registro.puerto = 0;
    ASSERT_TRUE(p2.Abre(9600, 0, 9600, motivo, registro));
    EmuladorGarmin e(ptys2[0].master);
    e.id_producto = c.id;
    e.con_protocolos = c.protocolos;
    e.con_serie = c.con_serie;
    // The row is picked by its legend: rewording that in the table would leave the receiver on the
    // D108 protocols and fail the expected type 100.
    if (std::string(c.legend) == "a D100 device") e.protocolos = EmuladorGarmin::Protocolos_D100();
    e.Arranca();
    TProtocoloGarmin g;
    // 155 is in no expected result, so a record left untouched by the identification would show.
    g.Caps.tipo_baliza = 155;
    DString id, s, t3, t4;
    int prod = 0;
    g.Pregunta_Version(sink, id, p2, prod, nullptr, false, s, t3, t4, 0);
    EXPECT_STREQ(c.identidad, id.c_str());
    EXPECT_STREQ(c.serie, s.c_str());
    EXPECT_EQ(c.tipo_baliza, g.Caps.tipo_baliza);
    // The number is read as signed 16 bits: 0xFFFF comes out as -1.
    EXPECT_EQ(int16_t(c.id), prod);
    e.Para();
    p2.Cierra_Puerto();
  }
}

TEST_F(Garmin, AnEchoingLineFailsWithoutTheWaitFlag) {
  // The host gets its own bytes back in place of answers. Without the wait flag that must end in a
  // retryable error, with no identity set.
  emu.eco = true;
  emu.Arranca();
  const auto e = Error_De([&] { Identifica(false); });
  EXPECT_EQ(ERROR_PR_REINTENTABLE, e.first);
  EXPECT_EQ(std::string(Idioma_Comm[19]), e.second);
  EXPECT_TRUE(identidad.is_null());
}

TEST_F(Garmin, WithTheWaitFlagTheRequestRepeatsUntilCancelled) {
  emu.eco = true;
  emu.Arranca();
  // Atomic because the driver polls the flag while it waits, and in other tests the receiver's
  // thread is the one that sets it.
  std::atomic<bool> cancela{false};
  int32_t estado = 5;
  // The port keeps a pointer to this local, so it has to be cleared before the test ends. Error_De
  // catches the driver's error, which is why the line that clears it is reached.
  puerto.Estado_Espera = &estado;
  // The first status text cancels the wait; nothing else would end the repeated requests. The
  // callback runs under the lock of the sink and so does no more than set the flag.
  sink.al_recibir = [&](unsigned m, uintptr_t, intptr_t) {
    if (m == WM_GPS_ESTADO_TIEMPO_REAL) cancela = true;
  };
  int id = 0;
  DString t3;
  const auto e = Error_De([&] {
    garmin.Pregunta_Version(sink, identidad, puerto, id, &cancela, true, serie, t3, extra, 0);
  });
  puerto.Estado_Espera = nullptr;
  EXPECT_EQ(ERROR_PR_FINAL, e.first);
  EXPECT_EQ(std::string(Idioma_Comm[8]), e.second);
  // The 5 it started with must have been overwritten: the state is back at 0 after a cancelled
  // wait as well.
  EXPECT_EQ(0, estado);
  EXPECT_GE(sink.Con(WM_POSTIEMPOREAL).size(), 4u);
  EXPECT_GE(emu.Cuenta_Pid(254), 0);
}

// --- waypoints ---

TEST_F(Garmin, WaypointDownloadTable) {
  // The same waypoints are sent in both record formats, D108 first. The protocols announced have
  // to change with the records, as the driver picks its reader from them.
  for (int d100 = 0; d100 < 2; ++d100) {
    SCOPED_TRACE(d100 ? "D100" : "D108");
    kt_test::PuertosPty ptys2{1};
    TPuertoCom p2;
    DString motivo;
    TConfigPuerto registro(config_global);
    registro.puerto = 0;
    ASSERT_TRUE(p2.Abre(9600, 0, 9600, motivo, registro));
    EmuladorGarmin e(ptys2[0].master);
    if (d100) e.protocolos = EmuladorGarmin::Protocolos_D100();
    for (const auto& w : kWptsEnlace) e.balizas.push_back(d100 ? kt_test::D100(w) : kt_test::D108(w));
    e.Arranca();
    TProtocoloGarmin g;
    DString id, s, t3, t4;
    int prod = 0;
    g.Pregunta_Version(sink, id, p2, prod, nullptr, false, s, t3, t4, 0);
    TBalizas balizas;
    g.Bajar_Balizas(sink, balizas, p2, nullptr);
    ASSERT_EQ(3, balizas.Numero());
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(kWptsEnlace[i].ident);
      EXPECT_STREQ(kWptsEnlace[i].ident.c_str(), balizas[i].nom.c_str());
      EXPECT_NEAR(kWptsEnlace[i].lat, balizas[i].pos.y, 1e-6);
      EXPECT_NEAR(kWptsEnlace[i].lon, balizas[i].pos.x, 1e-6);
      // A D100 record has no symbol, so there is no icon to compare.
      if (!d100) {
        EXPECT_STREQ(Nombre_Icono_Garmin(kWptsEnlace[i].simbolo).c_str(), balizas[i].icono.c_str());
      }
    }
    e.Para();
    p2.Cierra_Puerto();
  }
}

TEST_F(Garmin, ACountOfZeroEndsAtOnceWithoutAcknowledgement) {
  emu.Arranca();
  Identifica();
  TBalizas balizas;
  garmin.Bajar_Balizas(sink, balizas, puerto, nullptr);
  EXPECT_EQ(0, balizas.Numero());
  // Pid 27 is the record count. The driver must not answer a count of zero, since no record
  // follows it.
  for (auto& a : emu.Acks_Recibidos()) EXPECT_NE(27, a.datos[0]);
  // The total is posted even so, with 0, and just once.
  ASSERT_EQ(1u, sink.Con(WM_GPS_TOTAL).size());
  EXPECT_EQ(0u, sink.Con(WM_GPS_TOTAL)[0].w);
}

TEST_F(Garmin, ASymbolAbove20000BecomesTheWaypointSymbol) {
  WptG w = kWptsEnlace[0];
  w.simbolo = 25000;
  emu.balizas.push_back(kt_test::D108(w));
  emu.Arranca();
  Identifica();
  TBalizas balizas;
  garmin.Bajar_Balizas(sink, balizas, puerto, nullptr);
  ASSERT_EQ(1, balizas.Numero());
  EXPECT_STREQ(Nombre_Icono_Garmin(18).c_str(), balizas[0].icono.c_str());
  // The name must also lead back to 18, or the waypoint would be uploaded later with another
  // symbol.
  EXPECT_EQ(18, Numero_Icono_Garmin(balizas[0].icono.c_str()));
}

TEST_F(Garmin, WaypointUploadSendsCountRecordsAndEnd) {
  emu.Arranca();
  Identifica();
  TBalizas balizas;
  for (const auto& w : kWptsEnlace) {
    auto* b = new TBaliza();
    b->nom = w.ident.c_str();
    b->pos.y = w.lat;
    b->pos.x = w.lon;
    b->icono = Nombre_Icono_Garmin(w.simbolo);
    // Added at the end, so the records have to go out in the order of kWptsEnlace.
    balizas.Anyade(*b, -1, true);
  }
  garmin.Enviar_Balizas(sink, balizas, puerto, nullptr);
  const auto r = emu.Recibidos();
  std::vector<PaqueteG> datos;
  // Keeps the count (27), the waypoints (35) and the end (12); requests and acknowledgements are
  // left out.
  for (auto& p : r)
    if (p.pid == 27 || p.pid == 35 || p.pid == 12) datos.push_back(p);
  ASSERT_EQ(5u, datos.size());
  // The count covers the waypoints and not the end packet, in two bytes with the low one first.
  EXPECT_EQ((PaqueteG{27, {3, 0}}), datos[0]);
  EXPECT_EQ((PaqueteG{12, {6, 0}}), datos[4]);
  for (int i = 0; i < 3; ++i) {
    // + 1 skips the count.
    const WptG w = kt_test::Lee_D108(datos[size_t(i) + 1]);
    EXPECT_EQ(kWptsEnlace[i].ident, w.ident);
    EXPECT_NEAR(kWptsEnlace[i].lat, w.lat, 1e-6);
    EXPECT_NEAR(kWptsEnlace[i].lon, w.lon, 1e-6);
    EXPECT_EQ(kWptsEnlace[i].simbolo, w.simbolo);
  }
}

// --- tracks ---

class GarminTracks : public Garmin {
 protected:
  // Call it before emu.Arranca. It loads two runs of three points an hour apart: with D301 a
  // header goes before each run, eight records in all; with D300 there are six points and no
  // header.
  void Carga_Tracks(bool d300) {
    if (d300) emu.protocolos = EmuladorGarmin::Protocolos_D100();
    auto a = Puntos(kT0, 46.0), b = Puntos(kT0 + 3600, 47.0);
    if (!d300) emu.tracks.push_back(kt_test::D310("MORNING"));
    for (auto& p : a) emu.tracks.push_back(d300 ? kt_test::D300(p) : kt_test::D301(p));
    if (!d300) emu.tracks.push_back(kt_test::D310("EVENING", 4));
    for (auto& p : b) emu.tracks.push_back(d300 ? kt_test::D300(p) : kt_test::D301(p));
  }
  VectorP<TVolGPS> tracks{4, 4, true};
  // Bajar_Track is given a list that already has a track: it fills the last one or adds more after
  // it, depending on its flag and the headers.
  void Un_Track() { tracks.Inserta_En_VectorP(new TVolGPS(nullptr), -1); }
};

TEST_F(GarminTracks, HeadersWithTheFlagGiveOneTrackPerHeader) {
  for (int rapido = 0; rapido < 2; ++rapido) {
    SCOPED_TRACE(rapido ? "fast" : "one answer per packet");
    // Set before the port settings are built from the global configuration and before the
    // transfer. TearDown restores the old value.
    config_global.Comm_Fast_Garmin = rapido != 0;
    kt_test::PuertosPty ptys2{1};
    TPuertoCom p2;
    DString motivo;
    TConfigPuerto registro(config_global);
    registro.puerto = 0;
    ASSERT_TRUE(p2.Abre(9600, 0, 9600, motivo, registro));
    EmuladorGarmin e(ptys2[0].master);
    auto a = Puntos(kT0, 46.0), b = Puntos(kT0 + 3600, 47.0);
    e.tracks.push_back(kt_test::D310("MORNING"));
    for (auto& p : a) e.tracks.push_back(kt_test::D301(p));
    e.tracks.push_back(kt_test::D310("EVENING", 4));
    for (auto& p : b) e.tracks.push_back(kt_test::D301(p));
    e.Arranca();
    TProtocoloGarmin g;
    DString id, s, t3, t4;
    int prod = 0;
    g.Pregunta_Version(sink, id, p2, prod, nullptr, false, s, t3, t4, 0);
    VectorP<TVolGPS> lista(4, 4, true);
    lista.Inserta_En_VectorP(new TVolGPS(nullptr), -1);
    g.Bajar_Track(sink, lista, p2, nullptr, true, nullptr);
    // The track given at the start stays empty at index 0, and the two headers add theirs after
    // it.
    ASSERT_EQ(3, lista.Numero());
    EXPECT_EQ(0, lista[0].Numero_Puntos());
    EXPECT_STREQ("MORNING", lista[1].log_dispositivo.c_str());
    EXPECT_STREQ("EVENING", lista[2].log_dispositivo.c_str());
    for (int k = 1; k < 3; ++k) {
      ASSERT_EQ(3, lista[k].Numero_Puntos());
      const auto& pts = k == 1 ? a : b;
      for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(pts[size_t(i)].lat, lista[k].puntos[i].coord.y, 1e-6);
        EXPECT_NEAR(pts[size_t(i)].lon, lista[k].puntos[i].coord.x, 1e-6);
        EXPECT_DOUBLE_EQ(double(pts[size_t(i)].segs1970), lista[k].puntos[i].tiempo.Segs1970());
      }
      // The three points are 0.001 degrees of latitude apart, some 111 m a step, so a recalculated
      // total is over 220 m while one left at zero fails.
      EXPECT_GT(lista[k].Distancia_Total(), 100.0);  // recalculated
    }
    // The duration is kept in the track the call was given, not in those it added.
    EXPECT_GE(lista[0].duracion_descarga, 0);
    e.Para();
    p2.Cierra_Puerto();
  }
}

// A header that arrives damaged is refused; the header sent again is
// acknowledged although the call is then in its refusing state, so the
// transfer goes on (answering it with a NAK again would never end).
TEST_F(GarminTracks, AHeaderResentAfterALineErrorIsAcknowledged) {
  config_global.Comm_Fast_Garmin = false;
  Carga_Tracks(false);
  // 99 is the Pid of a track header, so the damage falls on a header and not on a point.
  emu.corrompe_pid = 99;
  emu.Arranca();
  Identifica();
  Un_Track();
  garmin.Bajar_Track(sink, tracks, puerto, nullptr, true, nullptr);
  ASSERT_EQ(3, tracks.Numero());
  EXPECT_STREQ("MORNING", tracks[1].log_dispositivo.c_str());
  EXPECT_EQ(3, tracks[1].Numero_Puntos());
  EXPECT_EQ(3, tracks[2].Numero_Puntos());
  int naks = 0;
  // The refusal names 34, the Pid of a track point, and not the 99 of the damaged header. There
  // must be exactly one, as the header sent again is accepted.
  for (auto& p : emu.Recibidos()) naks += p == PaqueteG{21, {34, 0}};
  EXPECT_EQ(1, naks);
}

TEST_F(GarminTracks, WithoutTheFlagEverythingFillsTheLastTrack) {
  Carga_Tracks(true);
  emu.Arranca();
  Identifica();
  // This device announces no header type, so nothing in the stream could name or open a track.
  EXPECT_EQ(-1, garmin.Caps.tipo_cabecera_track);
  Un_Track();
  garmin.Bajar_Track(sink, tracks, puerto, nullptr, false, nullptr);
  ASSERT_EQ(1, tracks.Numero());
  // Both runs of three land in the same track, although the second begins an hour later.
  EXPECT_EQ(6, tracks[0].Numero_Puntos());
}

TEST_F(GarminTracks, MissingPositionsAreFilledAndOldTimesFlagged) {
  emu.protocolos = EmuladorGarmin::Protocolos_D100();
  auto pts = Puntos(kT0, 46.0);
  TrkPtG sin_pos = pts[1];
  std::vector<PaqueteG> v = {kt_test::D300(pts[0]), kt_test::D300(sin_pos), kt_test::D300(pts[2])};
  // The invalid position of the Garmin interface: 0x7FFFFFFF semicircles.
  for (int i = 0; i < 8; ++i) v[1].datos[size_t(i)] = i % 4 == 3 ? 0x7F : 0xFF;
  TrkPtG viejo = pts[2];
  // 631152000 is 1 January 1990, 00:00 UTC. Ten seconds less is still after the Garmin epoch of 31
  // December 1989, so the record can hold it and the driver has to judge it by its value.
  viejo.segs1970 = 631152000u - 10;  // before 1990
  v.push_back(kt_test::D300(viejo));
  emu.tracks = v;
  emu.Arranca();
  Identifica();
  Un_Track();
  garmin.Bajar_Track(sink, tracks, puerto, nullptr, false, nullptr);
  ASSERT_EQ(4, tracks[0].Numero_Puntos());
  // The gap is filled with the middle of its neighbours: latitudes 46.000 and 46.002 give 46.001.
  EXPECT_NEAR((pts[0].lat + pts[2].lat) / 2, tracks[0].puntos[1].coord.y, 1e-6);
  EXPECT_NEAR((pts[0].lon + pts[2].lon) / 2, tracks[0].puntos[1].coord.x, 1e-6);
  // Just the old time is flagged; the point without a position has a good time.
  EXPECT_EQ(1, tracks[0].tiempos_invalidos);
}

TEST_F(GarminTracks, ACancelledDownloadKeepsWhatCameAndThrows) {
  Carga_Tracks(false);
  std::atomic<bool> cancela{false};
  int enviados = 0;
  // Runs on the receiver's side before a packet goes out, so the cancellation falls in the middle
  // of the first track, before its transfer is complete.
  emu.antes_de_enviar = [&](const PaqueteG&) {
    if (++enviados == 4) cancela = true;
  };
  emu.Arranca();
  Identifica();
  Un_Track();
  const auto e = Error_De([&] { garmin.Bajar_Track(sink, tracks, puerto, &cancela, true, nullptr); });
  EXPECT_EQ(ERROR_PR_FINAL, e.first);
  EXPECT_EQ(std::string(Idioma_Comm[8]), e.second);
  ASSERT_EQ(2, tracks.Numero());
  // A range, because the flag is set while the driver may still be taking a packet on its way: it
  // sees the cancellation after two points or after three.
  EXPECT_GE(tracks[1].Numero_Puntos(), 2);
  EXPECT_LE(tracks[1].Numero_Puntos(), 3);
  // The partial track must be left with its totals up to date even though the call ends by
  // throwing.
  EXPECT_EQ(0, tracks[1].necesita_recalculo.load());
}

TEST_F(GarminTracks, LapsSplitTracksAndAddCalories) {
  emu.protocolos.push_back({'A', 906});
  Carga_Tracks(false);
  // The first lap starts at the second point of MORNING, the next at the third point of EVENING,
  // and the last before either track, so its 7 calories must be added to neither.
  emu.vueltas = {kt_test::Vuelta(kT0 + 60, 100), kt_test::Vuelta(kT0 + 3600 + 120, 50),
                 kt_test::Vuelta(kT0 - 5000, 7)};
  emu.Arranca();
  Identifica();
  EXPECT_TRUE(garmin.Caps.Soporta_A906());
  Un_Track();
  garmin.Bajar_Track(sink, tracks, puerto, nullptr, true, nullptr);
  ASSERT_EQ(3, tracks.Numero());
  // A lap starting at point 2 or later splits the track there (a copy of
  // the point starts the new segment); the track's second point cannot
  // start one.
  EXPECT_EQ(nullptr, tracks[1].puntos[1].tramo);
  EXPECT_EQ(nullptr, tracks[1].puntos[2].tramo);
  EXPECT_EQ(nullptr, tracks[2].puntos[2].tramo);
  // Three points came from the receiver; index 3 exists because the split added the copy.
  ASSERT_TRUE(tracks[2].Existe_Punto(3));
  EXPECT_NE(nullptr, tracks[2].puntos[3].tramo);
  EXPECT_EQ(tracks[2].puntos[2].tiempo, tracks[2].puntos[3].tiempo);
  // Laps give kilocalories and the track keeps joules, at 4186 each: 100 become 418600.
  EXPECT_NEAR(100 * 4186.0, tracks[1].energia_usuario, 1.0);
  EXPECT_NEAR(50 * 4186.0, tracks[2].energia_usuario, 1.0);
  EXPECT_EQ(0, tracks[0].energia_usuario);
  int pedidas = 0;
  // One command brings the laps for the whole download, not one per track.
  for (auto& p : emu.Recibidos()) pedidas += p == PaqueteG{10, {117, 0}};
  EXPECT_EQ(1, pedidas);
}

TEST_F(GarminTracks, UploadWithoutHeaderTypeSendsNoHeader) {
  emu.protocolos = EmuladorGarmin::Protocolos_D100();
  emu.Arranca();
  Identifica();
  Un_Track();
  for (auto& p : Puntos(kT0, 46.0)) {
    auto* q = new TPuntVol();
    q->coord.y = p.lat;
    q->coord.x = p.lon;
    q->tiempo.SetSegs1970(p.segs1970);
    // -1 adds the point at the end, which keeps the times rising.
    tracks[0].Anyade_Punto(q, -1, false);
  }
  garmin.Envia_Vuelos(sink, tracks, puerto, nullptr);
  EXPECT_EQ(0, emu.Cuenta_Pid(99));
  const auto sub = emu.Subida();
  // Subida leaves out the count and the end, so three points without a header make three packets.
  ASSERT_EQ(3u, sub.size());
  auto pts = Puntos(kT0, 46.0);
  for (int i = 0; i < 3; ++i) {
    const TrkPtG t = kt_test::Lee_Punto(sub[size_t(i)]);
    EXPECT_NEAR(pts[size_t(i)].lat, t.lat, 1e-6);
    EXPECT_EQ(pts[size_t(i)].segs1970, t.segs1970);
  }
  for (auto& p : emu.Recibidos())
    if (p.pid == 27) {
      // For three points the expected count is 4, the same number the sink gets as the total
      // below.
      EXPECT_EQ((std::vector<uint8_t>{4, 0}), p.datos);
    }
  ASSERT_FALSE(sink.Con(WM_GPS_TOTAL).empty());
  EXPECT_EQ(4u, sink.Con(WM_GPS_TOTAL).back().w);
}

TEST_F(GarminTracks, UploadAsksTheModeAndSendsTheChosenName) {
  // Scripted answers for the dialogs: the single 1 settles the mode question. It must exist before
  // Envia_Vuelos, whose request the sink serves on another thread.
  kt_test::DialogosMotorGuion dialogos({1});
  emu.Arranca();
  Identifica();
  Un_Track();
  tracks[0].nombre = TStringNomFitx("/tmp/vuelta.trk");
  for (auto& p : Puntos(kT0, 46.0)) {
    auto* q = new TPuntVol();
    q->coord.y = p.lat;
    q->coord.x = p.lon;
    q->tiempo.SetSegs1970(p.segs1970);
    tracks[0].Anyade_Punto(q, -1, false);
  }
  garmin.Envia_Vuelos(sink, tracks, puerto, nullptr);
  const auto sub = emu.Subida();
  // The header and the three points.
  ASSERT_EQ(4u, sub.size());
  EXPECT_EQ(99, sub[0].pid);
  // The name starts at byte 2 of the header record.
  EXPECT_EQ("ACTIVE LOG", kt_test::G_LeeStr(sub[0].datos, 2));
  // The name sent belongs to the transfer; the track keeps its own.
  EXPECT_STREQ("/tmp/vuelta.trk", tracks[0].nombre.c_str());
}

TEST_F(GarminTracks, UploadCancelledOrUnansweredSendsNothingAndThrows) {
  for (int sin_dialogo = 0; sin_dialogo < 2; ++sin_dialogo) {
    SCOPED_TRACE(sin_dialogo ? "no dialog takes the question" : "the user cancels");
    // An answer of 0 cancels. In the other pass the script is empty, since the sink just stores
    // the request and the driver has to give up by itself.
    kt_test::DialogosMotorGuion dialogos(sin_dialogo ? std::deque<int>{} : std::deque<int>{0});
    sink.atiende_dialogo = !sin_dialogo;
    // One receiver serves both passes, so it is started and identified in the first alone.
    if (sin_dialogo == 0) emu.Arranca(), Identifica();
    if (tracks.Numero() == 0) Un_Track();
    const auto e = Error_De([&] { garmin.Envia_Vuelos(sink, tracks, puerto, nullptr); });
    EXPECT_EQ(ERROR_PR_FINAL, e.first);
    EXPECT_EQ(std::string(Idioma_Comm[8]), e.second);
    // No count went out, so the question comes before the first packet of the transfer. The
    // receiver keeps its record across the passes, and this covers both.
    EXPECT_EQ(0, emu.Cuenta_Pid(27));
  }
}

// --- clock, power, real time ---

TEST_F(Garmin, TheClockIsSetAndAcknowledged) {
  emu.Arranca();
  Identifica();
  garmin.Enviar_Fecha(puerto, TTempsUTC(2026, 12, 14, 19, 5, 30));
  // Read with no wait, unlike the power command: when Enviar_Fecha returns, the receiver has
  // already answered the packet.
  const auto r = emu.Recibidos();
  const PaqueteG esperado = kt_test::D600(2026, 12, 14, 19, 5, 30);
  int vistos = 0;
  for (auto& p : r) vistos += p == esperado;
  EXPECT_EQ(1, vistos);
}

TEST_F(Garmin, PowerOffSendsTheCommand) {
  emu.Arranca();
  // Works without Identifica: the command does not depend on the announced types.
  garmin.Apagar_GPS(puerto);
  // The call returns before the receiver has taken the command, so the test gives it up to half a
  // second.
  for (int i = 0; i < 50 && !emu.apagado_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(emu.apagado_);
}

TEST_F(Garmin, PVTStreamGivesFixes) {
  // The receiver plays this list over and over, so the second read below finds a fix too.
  emu.pvt = {kt_test::D800(46.2, 6.1, 420.0f, 3, 36000.0, 13000)};
  emu.Arranca();
  Identifica();
  TVecDatosGPSActual datos;
  TErrorPr error;
  ASSERT_TRUE(garmin.Pregunta_Datos_Actual(datos, puerto, nullptr, false, error, nullptr));
  EXPECT_TRUE(garmin.PVT_Iniciado);
  EXPECT_STREQ("PVT", datos.Ultimo().Protocolo.c_str());
  EXPECT_TRUE(datos.Ultimo().Posicion_Valida);
  EXPECT_NEAR(46.2, datos.Ultimo().Punto.y, 1e-6);
  EXPECT_NEAR(6.1, datos.Ultimo().Punto.x, 1e-6);
  ASSERT_TRUE(garmin.Pregunta_Datos_Actual(datos, puerto, nullptr, false, error, nullptr));
  int inicios = 0;
  // The start command goes out on the first read alone; with PVT_Iniciado set, the second just
  // listens.
  for (auto& p : emu.Recibidos()) inicios += p == PaqueteG{10, {49, 0}};
  EXPECT_EQ(1, inicios);
}

// A receiver gone silent: five receptions without a fix make a failed read
// with the reception's error (retryable), which the real-time thread counts
// towards the connection error.
TEST_F(Garmin, FiveMissesAreAFailedRead) {
  emu.Arranca();
  Identifica();
  TVecDatosGPSActual datos;
  // Set to true so that the check below proves a failed read withdraws the old position.
  datos.Ultimo().Posicion_Valida = true;
  TErrorPr error;
  // A silent receiver gives false with the reason in `error`, not an exception, so the caller can
  // count failures.
  EXPECT_FALSE(garmin.Pregunta_Datos_Actual(datos, puerto, nullptr, false, error, nullptr));
  EXPECT_FALSE(datos.Ultimo().Posicion_Valida);
  EXPECT_EQ(ERROR_PR_REINTENTABLE, error.Codigo);
  EXPECT_FALSE(error.Texto.is_null());
  int inicios = 0;
  for (auto& p : emu.Recibidos()) inicios += p == PaqueteG{10, {49, 0}};
  EXPECT_EQ(2, inicios);  // once at the start, once after the first miss
}

// Every epoch sends its satellites (Pid 114) before its fix: a read keeps
// them and returns with the epoch's new fix, never the last one again.
TEST_F(Garmin, SatellitePacketsWaitForTheirEpochsFix) {
  // Twelve records of seven bytes. The filler, with its last byte at 0, makes records that are not
  // used in the fix, so the one written below is the single satellite counted.
  std::vector<uint8_t> satelites(12 * 7, 0xFF);
  for (int i = 0; i < 12; ++i) satelites[size_t(i) * 7 + 6] = 0;
  satelites[0] = 5;
  satelites[1] = 0x00;
  satelites[2] = 0x20;  // snr
  satelites[3] = 45;    // elevation
  satelites[4] = 90;    // azimuth
  satelites[5] = 0;
  satelites[6] = 4;  // used in the fix
  emu.pvt = {{114, satelites}, kt_test::D800(46.2, 6.1, 420.0f, 3, 36000.0, 13000),
             {114, satelites}, kt_test::D800(46.3, 6.1, 420.0f, 3, 36001.0, 13000)};
  emu.Arranca();
  Identifica();
  TVecDatosGPSActual datos;
  TErrorPr error;
  // Two epochs are played and three are read: the third is the first one again, as the list starts
  // over.
  const double esperado[] = {46.2, 46.3, 46.2};
  double antes = 0;
  for (double lat : esperado) {
    SCOPED_TRACE(lat);
    ASSERT_TRUE(garmin.Pregunta_Datos_Actual(datos, puerto, nullptr, false, error, nullptr)) << error.Texto.c_str();
    const TDatosGPSActual& d = datos.Ultimo();
    EXPECT_TRUE(d.Posicion_Valida);
    EXPECT_NEAR(lat, d.Punto.y, 1e-6);
    EXPECT_EQ(1, d.Num_Satelites);
    const std::string gsv = d.Sentencias_GSV.c_str();
    // The line must be at the very start of the text, so nothing of the previous epoch may be left
    // in front of it.
    EXPECT_EQ(0u, gsv.find("$QORSIRFGSV,0,12,5,45.0,90.0,125.0,1,")) << gsv;
    // Successive fixes are at 36000 and 36001 seconds; an equal time would mean the same fix was
    // returned twice.
    EXPECT_NE(antes, d.Hora.Segs1970());
    antes = d.Hora.Segs1970();
  }
}

TEST_F(Garmin, AStoppedMonitorEndsTheWaitForFixes) {
  emu.Arranca();
  Identifica();
  TVecDatosGPSActual datos;
  TMonitorProc monitor;
  // Stopped before the call and with no fix on the way: the wait has to end by throwing the
  // cancellation, not by returning false as after five misses.
  monitor.stop = true;
  TErrorPr error;
  const auto e = Error_De([&] { garmin.Pregunta_Datos_Actual(datos, puerto, &monitor, false, error, nullptr); });
  EXPECT_EQ(ERROR_PR_FINAL, e.first);
  EXPECT_EQ(std::string(Idioma_Comm[8]), e.second);
}

TEST_F(Garmin, ADeviceWithoutA800IsPolled) {
  emu.protocolos = EmuladorGarmin::Protocolos_D100();
  // Given out in this order, one per read: a good position, then one at latitude 0.
  emu.posiciones = {kt_test::D700(-33.85, 151.2), kt_test::D700(0.0, 151.2)};
  emu.fecha = kt_test::D600(2026, 3, 4, 5, 6, 7);
  emu.Arranca();
  Identifica();
  TVecDatosGPSActual datos;
  TErrorPr error;
  ASSERT_TRUE(garmin.Pregunta_Datos_Actual(datos, puerto, nullptr, false, error, nullptr));
  const TDatosGPSActual& d = datos.Ultimo();
  EXPECT_TRUE(d.Posicion_Valida);
  EXPECT_NEAR(-33.85, d.Punto.y, 1e-6);
  EXPECT_NEAR(151.2, d.Punto.x, 1e-6);
  EXPECT_EQ(0.0, d.Punto.altura);
  EXPECT_DOUBLE_EQ(TTempsUTC(2026, 3, 4, 5, 6, 7).Segs1970(), d.Hora.Segs1970());
  // The position and date records bring no satellites or speed, so these read -1, while the
  // altitude is 0.
  EXPECT_EQ(-1, d.Num_Satelites);
  EXPECT_EQ(-1.0, d.Velocidad);
  // A position at latitude 0 is refused.
  const auto e = Error_De([&] { garmin.Pregunta_Datos_Actual(datos, puerto, nullptr, false, error, nullptr); });
  EXPECT_EQ(ERROR_PR_REINTENTABLE, e.first);
}

}  // namespace

// --- routes ---

namespace {

class GarminRutas : public Garmin {
 protected:
  // Identifies, then downloads the routes.
  void Baja() {
    // emu.rutas has to be filled before this. The list of routes starts empty, since the headers
    // create the routes.
    emu.Arranca();
    Identifica();
    garmin.Bajar_Ruta(sink, rutas, puerto, nullptr);
  }
  // The acknowledgements the host sent after the route command.
  std::vector<PaqueteG> Respuestas() {
    // Waits 50 ms in all, as the last five pauses that count are the first ones: the driver does
    // not wait for its final acknowledgement to arrive.
    for (int i = 0; i < 100; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(i < 5 ? 10 : 0));
    const auto r = emu.Recibidos();
    std::vector<PaqueteG> v;
    bool tras_orden = false;
    for (auto& p : r) {
      // {10, {4, 0}} is the route command. Answers before it belong to the identification and are
      // dropped.
      if (p == PaqueteG{10, {4, 0}}) tras_orden = true;
      else if (tras_orden && (p.pid == 6 || p.pid == 21)) v.push_back(p);
    }
    return v;
  }
  VectorP<TRuta> rutas{4, 4, true};
  // Written by the thread that plays the device; read it after the join.
  std::string respuesta_nak;
};

TEST_F(GarminRutas, A201RoutesArriveOnePerHeader) {
  // The last point has no link after it, which the download must accept.
  emu.rutas = {kt_test::D202("TOUR"),        kt_test::D108(kWptsEnlace[0], 30), kt_test::D210(),
               kt_test::D108(kWptsEnlace[1], 30),  kt_test::D210(),             kt_test::D202("BACK"),
               kt_test::D108(kWptsEnlace[2], 30)};
  Baja();
  ASSERT_EQ(2, rutas.Numero());
  EXPECT_STREQ("TOUR", rutas[0].nombre.c_str());
  EXPECT_STREQ("BACK", rutas[1].nombre.c_str());
  ASSERT_EQ(2, rutas[0].Numero_Balizas());
  ASSERT_EQ(1, rutas[1].Numero_Balizas());
  EXPECT_STREQ("PUERTO", rutas[0].Punto(1).nom.c_str());
  EXPECT_NEAR(kWptsEnlace[2].lat, rutas[1].Punto(0).pos.y, 1e-6);
  // Every packet acknowledged with its own Pid; the count first.
  const auto r = Respuestas();
  // The count, seven records and the end. Index 3 is the first link, after the count, the header
  // and the first point.
  ASSERT_EQ(9u, r.size());
  EXPECT_EQ((PaqueteG{6, {27, 0}}), r[0]);
  EXPECT_EQ((PaqueteG{6, {98, 0}}), r[3]);
  EXPECT_EQ((PaqueteG{6, {12, 0}}), r[8]);
}

TEST_F(GarminRutas, A200RoutesTakeTheirNumberAndComment) {
  emu.protocolos = EmuladorGarmin::Protocolos_D100();
  // The D201 header brings a number and a comment, and the comment becomes the name. Under A200
  // the points follow one another with no links.
  emu.rutas = {kt_test::D201(7, "LAKE LOOP"), kt_test::D100(kWptsEnlace[0], 30), kt_test::D100(kWptsEnlace[1], 30)};
  Baja();
  ASSERT_EQ(1, rutas.Numero());
  EXPECT_STREQ("LAKE LOOP", rutas[0].nombre.c_str());
  EXPECT_EQ(7, rutas[0].numero_ruta);
  ASSERT_EQ(2, rutas[0].Numero_Balizas());
  EXPECT_STREQ("CASA", rutas[0].Punto(0).nom.c_str());
}

TEST_F(GarminRutas, NaksRepeatTheAcknowledgementBeforeThem) {
  // The receiver slips two refusals in among its records; they must add neither a route nor a
  // point.
  emu.rutas = {PaqueteG{21, {0, 0}}, kt_test::D202("TOUR"), kt_test::D108(kWptsEnlace[0], 30), PaqueteG{21, {30, 0}},
               kt_test::D210()};
  Baja();
  ASSERT_EQ(1, rutas.Numero());
  EXPECT_EQ(1, rutas[0].Numero_Balizas());
  const auto r = Respuestas();
  // Count, refusal, header, point, refusal, link and end: a refusal is answered like a packet,
  // with the Pid that was acknowledged last.
  ASSERT_EQ(7u, r.size());
  EXPECT_EQ((PaqueteG{6, {27, 0}}), r[0]);
  // The NAK right after the count takes the count's Pid: the Pid before it.
  EXPECT_EQ((PaqueteG{6, {27, 0}}), r[1]);
  EXPECT_EQ((PaqueteG{6, {29, 0}}), r[2]);
  EXPECT_EQ((PaqueteG{6, {30, 0}}), r[3]);
  EXPECT_EQ((PaqueteG{6, {30, 0}}), r[4]);
}

TEST_F(GarminRutas, ANakAsTheFirstPacketIsAnsweredWithZero) {
  // A device that sends no count: the loop's first packet is the NAK.
  emu.Arranca();
  // Fills garmin.Caps over the line of the fixture; the download below then runs on the second
  // line without identifying again.
  Identifica();
  kt_test::PuertosPty otro{1};
  // Played by hand on a second line: ACK the command, then NAK, header, end.
  TPuertoCom p2;
  DString motivo;
  TConfigPuerto registro(config_global);
  registro.puerto = 0;
  ASSERT_TRUE(p2.Abre(9600, 0, 9600, motivo, registro));
  std::thread dispositivo([&] {
    std::string leido = otro.Lee(0, 300);  // the command
    // Both packets go in one write, so the refusal is there as soon as the command has been
    // acknowledged.
    otro.Escribe(0, kt_test::Marco_Garmin({6, {10, 0}}) + kt_test::Marco_Garmin({21, {0, 0}}));
    leido = otro.Lee(0, 300);
    respuesta_nak = leido;
    // Ends the transfer with no header sent, hence no routes.
    otro.Escribe(0, kt_test::Marco_Garmin({12, {4, 0}}));
  });
  garmin.Bajar_Ruta(sink, rutas, p2, nullptr);
  // The join has to come before respuesta_nak is compared, since the other thread writes it.
  dispositivo.join();
  // Nothing was acknowledged before the refusal, so the answer carries Pid 0; the device's answer
  // to the command does not count.
  EXPECT_EQ(kt_test::Marco_Garmin({6, {0, 0}}), respuesta_nak);
  EXPECT_EQ(0, rutas.Numero());
  p2.Cierra_Puerto();
}

TEST_F(GarminRutas, APointBeforeAnyHeaderIsADeviceError) {
  // The point has no route to go into. The driver must throw there and not reach the header that
  // follows.
  emu.rutas = {kt_test::D108(kWptsEnlace[0], 30), kt_test::D202("TOUR")};
  emu.Arranca();
  Identifica();
  const auto e = Error_De([&] { garmin.Bajar_Ruta(sink, rutas, puerto, nullptr); });
  EXPECT_EQ(ERROR_PR_REINTENTABLE, e.first);
  EXPECT_EQ(std::string(Idioma_Comm[1]), e.second);
  EXPECT_EQ(0, rutas.Numero());
}

TEST_F(GarminRutas, UploadSendsALinkAfterEveryPointOnlyUnderA201) {
  for (int a200 = 0; a200 < 2; ++a200) {
    SCOPED_TRACE(a200 ? "A200" : "A201");
    kt_test::PuertosPty ptys2{1};
    TPuertoCom p2;
    DString motivo;
    TConfigPuerto registro(config_global);
    registro.puerto = 0;
    ASSERT_TRUE(p2.Abre(9600, 0, 9600, motivo, registro));
    EmuladorGarmin e(ptys2[0].master);
    if (a200) e.protocolos = EmuladorGarmin::Protocolos_D100();
    e.Arranca();
    TProtocoloGarmin g;
    DString id, s, t3, t4;
    int prod = 0;
    g.Pregunta_Version(sink, id, p2, prod, nullptr, false, s, t3, t4, 0);
    TRuta ruta;
    // The driver sends the bare name: the folder and the extension must not reach the receiver.
    ruta.nombre = TStringNomFitx("/tmp/Tour.rut");
    ruta.numero_ruta = 3;
    for (int i = 0; i < 2; ++i) {
      auto* b = new TBaliza();
      b->nom = kWptsEnlace[i].ident.c_str();
      b->pos.y = kWptsEnlace[i].lat;
      b->pos.x = kWptsEnlace[i].lon;
      ruta.Anyade(*b, -1, true);
    }
    g.Enviar_Ruta(sink, ruta, p2, nullptr);
    e.Para();
    // With acknowledgements, requests and commands filtered out, what is left is the order of the
    // transfer itself.
    std::vector<int> pids;
    for (auto& p : e.Recibidos())
      if (p.pid != 6 && p.pid != 254 && p.pid != 28 && p.pid != 10) pids.push_back(p.pid);
    if (a200) {
      EXPECT_EQ((std::vector<int>{27, 29, 30, 30, 12}), pids);
    } else {
      // Seven packets against five: a link follows each of the two points, the last one included.
      EXPECT_EQ((std::vector<int>{27, 29, 30, 98, 30, 98, 12}), pids);
    }
    const auto sub = e.Subida();
    ASSERT_FALSE(sub.empty());
    if (a200) {
      EXPECT_EQ(3, sub[0].datos[0]);
      // The number takes byte 0, so the text starts at 1. It arrives in capitals, and its first
      // four letters alone are compared, whatever follows them in the field.
      EXPECT_EQ("TOUR", kt_test::G_LeeStr(sub[0].datos, 1).substr(0, 4));
      // Index 2 is the second point, after the header and the first point.
      EXPECT_EQ("PUERTO", kt_test::Lee_D100(sub[2]).ident);
    } else {
      EXPECT_EQ("Tour", kt_test::G_LeeStr(sub[0].datos, 0));  // D202 keeps the case
      // Index 3, because here a link lies between the two points.
      EXPECT_EQ("PUERTO", kt_test::Lee_D108(sub[3]).ident);
    }
    p2.Cierra_Puerto();
  }
}

}  // namespace
