// The device command facade with a scripted operation runner in place of
// the transfer dialog, and once end to end through the dialog, its thread
// and an emulated Garmin receiver.
#include "gps/Protocolos.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "DatumsTest.hpp"
#include "DialogosMotorGuion.hpp"
#include "EmuladorGarmin.hpp"
#include "ProtocolosPrueba.hpp"
#include "PuertosPty.hpp"
#include "data/tracks/VolGPS.hpp"
#include "data/routes/Ruta.hpp"
#include "data/waypoints/Balizas.hpp"
#include "services/Config.hpp"
#include "services/ConfigPuertos.hpp"
#include "data/containers/VecVuelos.hpp"
#include "gps/DispositivoProtocolos.hpp"
#include "dialogs/DlgComunicacion.hpp"
#include "gps/ListaProtocolos.hpp"
#include "gps/PuertoCom.hpp"
#include "gps/ThreadComm.hpp"

namespace {

// One recorded operation. datos keeps only the address the facade handed over; the tests compare
// it with the address of their own object and do not read through it later, because it may point
// at something that lived only during the call.
struct Llamada {
  int codigo;
  void* datos;
  int extra;
};

// The scripted runner: records each operation and answers what the script
// says after letting it touch the data.
std::vector<Llamada> llamadas;
// An empty function makes the runner answer true. The lambdas put here often capture locals of a
// test by reference, so the fixture empties it before and after each test.
std::function<bool(int, void*)> guion;

// Matches the signature Fija_Ejecutor takes. The call is recorded before the script runs, so
// llamadas already holds the operation whatever the script does or answers.
bool Ejecutor(TEventoGPS* sink, int codigo, void* datos, int extra) {
  EXPECT_NE(nullptr, sink);
  llamadas.push_back({codigo, datos, extra});
  return guion ? guion(codigo, datos) : true;
}

// Puts the recording runner in place around each test. The base class is set up first and torn
// down last, so the runner is removed while the base's surroundings still stand.
class Protocolos_ : public kt_test::ConProtocolos<kt_test::ConDatums> {
 protected:
  void SetUp() override {
    ConProtocolos::SetUp();
    llamadas.clear();
    guion = nullptr;
    TProtocolos::Fija_Ejecutor(&Ejecutor);
  }
  void TearDown() override {
    // With null the facade goes back to its own runner, the one that works through the dialog. The
    // setting is static and would otherwise outlive this test.
    TProtocolos::Fija_Ejecutor(nullptr);
    guion = nullptr;
    kt_test::ConProtocolos<kt_test::ConDatums>::TearDown();
  }
  // Puts a new port record at position 0, on port index 0. Tests that loop over the catalogue call
  // it once per protocol and count on the latest record deciding what LProtocolos.Actual() gives.
  // The record is handed to the list and is not deleted here.
  static void Registro(int protocolo, int baudios = -1) {
    auto* r = new TConfigPuerto(config_global);
    r->puerto = 0;
    r->protocolo = protocolo;
    r->nombre_protocolo = "";
    r->baudios = baudios;
    config_global.Puertos.Anyade(r, 0);
  }
  // The codes in call order, so that one comparison checks the operations, their number and their
  // order at once.
  static std::vector<int> Codigos() {
    std::vector<int> c;
    for (const auto& l : llamadas) c.push_back(l.codigo);
    return c;
  }
};

// Runs a table of facade calls against the recorder: each must start exactly one operation, with
// its own code, the address of the caller's object and the expected extra number, and must return
// what the runner answered.
TEST_F(Protocolos_, EachOperationRunsItsCodeWithItsData) {
  Registro(PROTOCOLO_GARMIN);
  TBalizas balizas;
  VectorP<TVolGPS> tracks(2, 2, true);
  // One track is there beforehand, so the vector is not empty; downloading into an empty one
  // follows a rule of its own, tested in SpecialRules.
  tracks.Inserta_En_VectorP(new TVolGPS(nullptr), -1);
  VectorP<TRuta> rutas(2, 2, true);
  struct Caso {
    const char* nombre;
    std::function<bool()> llama;
    int codigo;
    void* datos;
    int extra;
  };
  // Only two rows carry a number in extra: 3 from Enviar_Balizas and 2 from Activa_TiempoReal. The
  // true given to Bajar_Track does not show up there, so 0 is expected. Operations without data
  // must pass a null pointer.
  const Caso casos[] = {
      {"send waypoints", [&] { return Protocolos.Enviar_Balizas(balizas, 3); }, COMM_ENVIAR_BALIZAS, &balizas, 3},
      {"download track", [&] { return Protocolos.Bajar_Track(tracks, true); }, COMM_BAJAR_TRACK, &tracks, 0},
      {"send tracks", [&] { return Protocolos.Envia_Vuelos(tracks); }, COMM_ENVIA_VUELOS, &tracks, 0},
      {"download waypoints", [&] { return Protocolos.Bajar_Balizas(balizas); }, COMM_BAJAR_BALIZAS, &balizas, 0},
      {"download routes", [&] { return Protocolos.Bajar_Ruta(rutas); }, COMM_BAJAR_RUTA, &rutas, 0},
      {"set clock", [&] { return Protocolos.Poner_en_Hora(); }, COMM_PONER_EN_HORA, nullptr, 0},
      {"erase track", [&] { return Protocolos.Borra_Track(); }, COMM_BORRA_TRACK, nullptr, 0},
      {"switch off", [&] { return Protocolos.Apagar_GPS(); }, COMM_APAGAR, nullptr, 0},
      {"erase waypoints", [&] { return Protocolos.Borra_Waypoints(); }, COMM_BORRA_WAYPOINTS, nullptr, 0},
      {"erase routes", [&] { return Protocolos.Borra_Rutas(); }, COMM_BORRA_RUTAS, nullptr, 0},
      {"real time (garmin needs it)", [&] { return Protocolos.Activa_TiempoReal(2); }, COMM_TIEMPO_REAL, nullptr,
       2},
  };
  // Both answers are tried because a facade returning a constant would pass one of the two rounds.
  for (const bool resultado : {true, false}) {
    for (const auto& c : casos) {
      SCOPED_TRACE(std::string(c.nombre) + (resultado ? " ok" : " failed"));
      llamadas.clear();
      guion = [&](int, void*) { return resultado; };
      EXPECT_EQ(resultado, c.llama());
      // Fatal on purpose: the lines below index llamadas[0], which must exist.
      ASSERT_EQ(1u, llamadas.size());
      EXPECT_EQ(c.codigo, llamadas[0].codigo);
      EXPECT_EQ(c.datos, llamadas[0].datos);
      EXPECT_EQ(c.extra, llamadas[0].extra);
    }
  }
  // Values handed through a pointer: the integer and the user name.
  int visto = 0;
  std::string nombre;
  // The type behind the pointer depends on the code: an int for the interval, a zero-terminated
  // text for the user name. Both are copied out while the operation runs, since the facade's
  // pointer need not be valid after it returns.
  guion = [&](int codigo, void* d) {
    if (codigo == COMM_INTERVALO_TRACK) visto = *static_cast<int*>(d);
    if (codigo == COMM_NOMBRE_USUARIO) nombre = static_cast<const char*>(d);
    return true;
  };
  EXPECT_TRUE(Protocolos.Set_Track_Interval(45));
  EXPECT_TRUE(Protocolos.Set_Nombre_Usuario("ANA"));
  EXPECT_EQ(45, visto);
  EXPECT_EQ("ANA", nombre);
}

// Cases where the facade adds something of its own to the runner's answer. The blocks share one
// fixture, so each installs its own script, and a block that checks the whole call list must first
// clear it.
TEST_F(Protocolos_, SpecialRules) {
  {
    SCOPED_TRACE("real time with a protocol that needs no switching on: true, no dialog");
    int sin_activar = -1;
    // Keeps the last protocol in the catalogue that needs no activation. The index in the
    // catalogue doubles as the protocol number of the record.
    for (int i = 0; i < LProtocolos.Numero(); ++i)
      if (!LProtocolos[i].Requiere_Activar_Puerto()) sin_activar = i;
    ASSERT_GE(sin_activar, 0);
    Registro(sin_activar);
    // This script would answer false, so the true expected below can only come from the facade
    // itself.
    guion = [](int, void*) { return false; };
    EXPECT_TRUE(Protocolos.Activa_TiempoReal(0));
    EXPECT_TRUE(llamadas.empty());
  }
  {
    SCOPED_TRACE("track download on an empty vector keeps one track when it fails");
    VectorP<TVolGPS> tracks(2, 2, true);
    int vistos = -1;
    // The comma expression stores the number of tracks seen and then yields false. A count of 1
    // shows that the facade added a track to the empty vector before starting the operation; -1
    // would mean the script did not run.
    guion = [&](int, void* d) { return vistos = static_cast<VectorP<TVolGPS>*>(d)->Numero(), false; };
    EXPECT_FALSE(Protocolos.Bajar_Track(tracks, true));
    EXPECT_EQ(1, vistos);
    EXPECT_EQ(1, tracks.Numero());
  }
  {
    SCOPED_TRACE("detection finding nothing: false, message out, the rest unchanged");
    // The script fills in values and even answers true, but leaves encontrado alone. That flag
    // decides the result, so port 2, "Sirf" and 9600 must survive and only the message comes out.
    guion = [](int, void* d) {
      auto& det = *static_cast<TDeteccionGPS*>(d);
      det.puerto = 7;
      det.protocolo = "NMEA";
      det.baudios = 4800;
      det.mensaje = "nothing on COM1..COM8";
      return true;
    };
    int puerto = 2, baudios = 9600;
    DString protocolo = "Sirf", mensaje;
    EXPECT_FALSE(Protocolos.Autodetect(puerto, protocolo, baudios, mensaje));
    EXPECT_EQ(2, puerto);
    EXPECT_STREQ("Sirf", protocolo.c_str());
    EXPECT_EQ(9600, baudios);
    EXPECT_STREQ("nothing on COM1..COM8", mensaje.c_str());
    SCOPED_TRACE("and finding one: all copied out, even when the dialog failed");
    // The opposite mix: encontrado is set while the runner answers false, and the detection still
    // counts. This script sets no message, so the text left from the first detection must be
    // replaced by an empty one.
    guion = [](int, void* d) {
      auto& det = *static_cast<TDeteccionGPS*>(d);
      det.puerto = 4;
      det.protocolo = "NMEA";
      det.baudios = 38400;
      det.encontrado = true;
      return false;
    };
    EXPECT_TRUE(Protocolos.Autodetect(puerto, protocolo, baudios, mensaje));
    EXPECT_EQ(4, puerto);
    EXPECT_STREQ("NMEA", protocolo.c_str());
    EXPECT_EQ(38400, baudios);
    EXPECT_STREQ("", mensaje.c_str());
  }
  {
    SCOPED_TRACE("moving-map test: false after a good connection");
    // Needed because Codigos() returns everything since the last clear, including the detections
    // of the block above.
    llamadas.clear();
    guion = [](int, void*) { return true; };
    EXPECT_FALSE(Protocolos.TestGPSMovingMap("COM1"));
    EXPECT_EQ(std::vector<int>{COMM_TEST_MOVINGMAP}, Codigos());
  }
  {
    SCOPED_TRACE("version texts land in a, c, b, d");
    // The operation's data is an array of four strings. Slots 1 and 2 cross over on the way out:
    // "first" reaches the third argument and "second" the second.
    guion = [](int, void* d) {
      auto* t = static_cast<DString*>(d);
      t[0] = "version";
      t[1] = "first";
      t[2] = "second";
      t[3] = "third";
      return true;
    };
    DString a, b, c, d;
    EXPECT_TRUE(Protocolos.Pregunta_Version(a, b, c, d));
    EXPECT_STREQ("version", a.c_str());
    EXPECT_STREQ("first", c.c_str());
    EXPECT_STREQ("second", b.c_str());
    EXPECT_STREQ("third", d.c_str());
  }
}

// Whatever the first step answers, no second operation may follow, and this must hold for each
// protocol of the catalogue.
TEST_F(Protocolos_, ControlPanelRunsTheFirstStepOnlyWithTheCatalogue) {
  for (int i = 0; i < LProtocolos.Numero(); ++i) {
    SCOPED_TRACE(LProtocolos[i].Nombre_Largo().c_str());
    Registro(i);
    for (const bool resultado : {true, false}) {
      llamadas.clear();
      int inicial = -1;
      // Reads the integer the step receives, then yields the round's answer. It must be 0 on
      // entry; the -1 set before tells a step that did not run from one given a wrong value.
      guion = [&](int, void* d) { return inicial = *static_cast<int*>(d), resultado; };
      Protocolos.Panel_Control_GPS();
      EXPECT_EQ(std::vector<int>{COMM_PANEL_PASO1}, Codigos());
      EXPECT_EQ(0, inicial);
    }
  }
}

TEST_F(Protocolos_, QueriesAskTheCurrentProtocol) {
  for (int i = 0; i < LProtocolos.Numero(); ++i) {
    SCOPED_TRACE(LProtocolos[i].Nombre_Largo().c_str());
    Registro(i);
    // Fetched after Registro, because the record just added decides which protocol is current.
    TProtocolo& p = LProtocolos.Actual();
    // This port is not opened. The protocol's answers for it are the reference for the facade's,
    // which take no port argument.
    TPuertoCom puerto;
    EXPECT_EQ(p.Admite_Nombre_Usuario(puerto), Protocolos.Admites_Nombre_Usuario());
    EXPECT_EQ(p.Admite_Borrar_Track(puerto), Protocolos.Admites_Borrar_Track());
    EXPECT_EQ(p.Admite_Borrar_Waypoints(puerto), Protocolos.Admites_Borrar_Waypoints());
    EXPECT_EQ(p.Admite_Borrar_Rutas(puerto), Protocolos.Admites_Borrar_Rutas());
    EXPECT_EQ(p.Admite_Preguntar_Version(puerto), Protocolos.Admites_Preguntar_Version());
    EXPECT_EQ(p.Admite_Apagar(puerto), Protocolos.Admites_Apagar());
  }
  Registro(PROTOCOLO_GARMIN);
  TProtocolo& g = LProtocolos.Actual();
  TPuertoCom puerto;
  // Reads as an implication: if the protocol can report its version, the facade must say so too.
  EXPECT_TRUE(Protocolos.Admites_Preguntar_Version() || !g.Admite_Preguntar_Version(puerto));
  g.Pon_Ultimos_Mensajes_Rx("$GPRMC,1");
  g.Pon_Ultimos_Mensajes_Rx_Erroneos("$GPXXX");
  DString rx, err;
  Protocolos.UltimosMensajesRx(rx);
  Protocolos.UltimosMensajesRxErroneos(err);
  EXPECT_STREQ("$GPRMC,1", rx.c_str());
  EXPECT_STREQ("$GPXXX", err.c_str());
  // Covers the whole test: neither the queries nor fetching the last messages may start an
  // operation.
  EXPECT_TRUE(llamadas.empty());
}

// The document's device layer goes through the facade.
TEST_F(Protocolos_, DeviceLayerUsesTheFacade) {
  Registro(PROTOCOLO_GARMIN);
  TBalizas balizas;
  TVecVuelos vuelos;
  TVolGPS* tracks[] = {new TVolGPS(&vuelos), new TVolGPS(&vuelos)};
  for (TVolGPS* t : tracks) vuelos.Anyade(t, -1);
  TRuta ruta;
  void* celda = nullptr;
  std::vector<TVolGPS*> enviados;
  // Starts as true so that the false expected later proves the script looked at the list.
  bool propietaria = true;
  guion = [&](int codigo, void* datos) {
    if (codigo != COMM_ENVIA_VUELOS) return true;
    auto& lista = *static_cast<VectorP<TVolGPS>*>(datos);
    propietaria = lista.Propietario();
    // The addresses are collected while the operation runs, because the list belongs to that
    // operation and may be gone once the call returns.
    for (int i = 0; i < lista.Numero(); i++) enviados.push_back(&lista[i]);
    return true;
  };
  TDispositivoProtocolos& d = Dispositivo_Protocolos;
  d.Enviar_Balizas(balizas, &celda);
  d.Envia_Vuelos(vuelos, &celda);
  d.Enviar_Ruta(ruta, &celda);
  // Changed just before the last call, to show that a refusal by the runner comes back through
  // Activa_TiempoReal.
  guion = [](int, void*) { return false; };
  EXPECT_FALSE(d.Activa_TiempoReal(&celda));
  ASSERT_EQ(4u, llamadas.size());
  EXPECT_EQ((std::vector<int>{COMM_ENVIAR_BALIZAS, COMM_ENVIA_VUELOS, COMM_ENVIAR_RUTA, COMM_TIEMPO_REAL}),
            Codigos());
  EXPECT_EQ(static_cast<void*>(&balizas), llamadas[0].datos);
  EXPECT_EQ(0, llamadas[0].extra);
  // The tracks go in a list of the operation's own, which does not own
  // them: a port thread adds tracks to the document's list meanwhile.
  EXPECT_NE(static_cast<void*>(&vuelos.vuelos), llamadas[1].datos);
  EXPECT_EQ((std::vector<TVolGPS*>{tracks[0], tracks[1]}), enviados);
  EXPECT_FALSE(propietaria);
  // Sending must leave the document's own list as it was.
  EXPECT_EQ(2, vuelos.Numero_Vuelos());
  EXPECT_EQ(static_cast<void*>(&ruta), llamadas[2].datos);
  LProtocolos.Actual().Pon_Ultimos_Mensajes_Rx("$GPGGA,2");
  LProtocolos.Actual().Pon_Ultimos_Mensajes_Rx_Erroneos("$GPBAD");
  DString erronea, recibida;
  // The erroneous line is the first argument and the received one the second; two different texts
  // make a swap visible.
  d.Lineas_NMEA(erronea, recibida);
  EXPECT_STREQ("$GPBAD", erronea.c_str());
  EXPECT_STREQ("$GPGGA,2", recibida.c_str());
}

// Downloading waypoints from an emulated Garmin receiver through the
// headless transfer dialog and its operation thread.
TEST_F(Protocolos_, DownloadsWaypointsThroughTheDialog) {
  // Undoes the fixture's choice, so this test runs the real dialog and thread instead of the
  // recorder.
  TProtocolos::Fija_Ejecutor(nullptr);
  kt_test::DialogosMotorGuion dialogos;
  kt_test::PuertosPty ptys(1);
  // The emulator works on the master of pair 0 while the record below opens port index 0, its
  // slave. Being declared after ptys, it is destroyed before the terminal it uses.
  kt_test::EmuladorGarmin emu{ptys[0].master};
  kt_test::WptG w1{"CASA", 46.5, 8.5}, w2{"CIMA", 46.6, 8.6};
  emu.balizas.push_back(kt_test::D108(w1));
  emu.balizas.push_back(kt_test::D108(w2));
  emu.Arranca();
  Registro(PROTOCOLO_GARMIN, 9600);
  TBalizas balizas;
  EXPECT_TRUE(Protocolos.Bajar_Balizas(balizas));
  EXPECT_EQ(2, balizas.Numero());
}

}  // namespace
