// The Brauniger/Flytech driver against an emulated instrument on a
// pseudo-terminal (tests/support/EmuladorBrauniger.hpp): identity, the IGC
// flight record (real files of tests/data/igc sent in pieces with flow
// bytes inside), waypoints and routes both ways, deletes.
#include "gps/ProtocoloGalileo.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "DatumsTest.hpp"
#include "EmuladorBrauniger.hpp"
#include "IdiomaMotor.hpp"
#include "NMEAPty.hpp"
#include "PuertosPty.hpp"
#include "SinkRegistro.hpp"
#include "data/routes/Ruta.hpp"
#include "data/tracks/VolGPS.hpp"
#include "data/waypoints/Baliza.hpp"
#include "data/waypoints/Balizas.hpp"
#include "services/Config.hpp"
#include "services/IdiomaGPS.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/PuertoCom.hpp"
#include "gps/nmea/BalizaNMEA.hpp"
#include "gps/nmea/MensajeNMEA.hpp"
#include "platform/Paths.hpp"

namespace {

using kt_test::AjusteEntero;
using kt_test::FrasePBR;
using kt_test::GuionBrauniger;

// What an operation threw. The code -1 with an empty text means that nothing was thrown; 0 cannot
// mean that, since real errors carry it.
struct Fallo {
  std::string texto;
  int codigo = -1;
};

// Runs f and turns a thrown TErrorPr into a value, so a table can compare success and failure in
// the same way. Any other exception goes on and fails the test.
template <class F>
Fallo Error_De(F&& f) {
  try {
    f();
  } catch (const TErrorPr& e) {
    return {e.Texto.c_str(), e.Codigo};
  }
  return {};
}

// XON and XOFF bytes put into the text every `paso` bytes, alternately.
std::string Con_Flujo(const std::string& texto, size_t paso) {
  std::string r;
  for (size_t i = 0; i < texto.size(); ++i) {
    // With paso 97 the extra bytes go in before the characters 48, 145, 242 and so on: XON, XOFF,
    // XON. The XON added at the end keeps the text from finishing in a stopped state.
    if (i % paso == paso / 2) r += (i / paso) % 2 ? '\x13' : '\x11';
    r += texto[i];
  }
  return r + "\x11";
}

// A name field: padded with blanks to 17 characters.
std::string Relleno(std::string s) {
  // resize also cuts, so a longer name would come back with its first 17 characters.
  s.resize(17, ' ');
  return s;
}

// Takes the longitude before the latitude, like TPuntoCoord and unlike the sentences. The object
// is made with new and returned as a raw pointer.
TBaliza* Baliza(const char* nombre, const char* comentario, double lon, double lat, float alt) {
  auto* b = new TBaliza();
  b->nom = nombre;
  b->descripcion = comentario;
  b->pos = TPuntoCoord(lon, lat, alt);
  return b;
}

// Puts the real driver on one end of a pseudo-terminal and leaves the other end to the emulator
// each test starts with its own script. The temporary folder of the program is pointed at a folder
// of the test, where the copy of the flight record is looked for. The order of the members
// matters: they are built from top to bottom and destroyed the other way round.
class Galileo : public kt_test::ConDatums {
 protected:
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }
  void SetUp() override {
    kt_test::ConDatums::SetUp();
    DString motivo;
    TConfigPuerto registro(config_global);
    registro.puerto = 0;
    ASSERT_TRUE(puerto.Abre(57600, 0, 57600, motivo, registro));
  }
  int master() { return ptys[0].master; }
  // The flight record the driver downloads, with the galileo.igc copy.
  Fallo Baja(const GuionBrauniger& guion, TVolGPS*& track, std::atomic<bool>* cancela = nullptr) {
    // The emulator lives only during this call, so a test that has to watch it while the download
    // runs must make its own.
    kt_test::EmuladorBrauniger emu(master(), guion);
    tracks.Inserta_En_VectorP(new TVolGPS(nullptr), -1);
    // The first track is the new one only if the list was empty, so empty it before a second call.
    // The pointer is into the list and lasts no longer than its element.
    track = &tracks[0];
    std::atomic<bool> propio{false};
    // Without a flag from the caller the download gets one that is never set; it only has to
    // outlive the call.
    return Error_De([&] { p.Bajar_Track(sink, tracks, puerto, cancela ? cancela : &propio, false, nullptr); });
  }
  // Bajar_Track leaves this copy in the folder named by config_global.Temporal, which the fixture
  // sets to temporal_.
  std::string Copia_IGC() { return kt_test::ReadFile(temporal_.file("galileo.igc")); }

  // Must come before ajuste_temporal_, whose initialiser asks for its path.
  kt_test::TempDir temporal_;
  kt_test::AjusteTexto ajuste_temporal_{config_global.Temporal,
                                        kt_platform::FromSystemPath(temporal_.path()).c_str()};
  kt_test::EscalaPausas pausas_{0.05};
  // Before the port, so the pseudo-terminal is still there when the port is destroyed.
  kt_test::PuertosPty ptys{1};
  TPuertoCom puerto;
  TProtocoloGalileo p;
  kt_test::SinkRegistro sink;
  VectorP<TVolGPS> tracks{2, 2, true};
};

// The track Lee_IGC_Memoria makes of the text, compared point by point.
void Compara_Con_Lectura(const std::string& texto, TVolGPS& track) {
  // The expected track comes from the same reader the legend names, so the coordinates and times
  // are compared exactly, without a tolerance. A failed ASSERT leaves only this function; the
  // calling test goes on.
  TVolGPS esperado(nullptr);
  DString error;
  ASSERT_TRUE(esperado.Lee_IGC_Memoria(DString(texto.c_str()), error, nullptr)) << error.c_str();
  ASSERT_EQ(esperado.Numero_Puntos(), track.Numero_Puntos());
  // Without this, two empty tracks would count as equal.
  ASSERT_GT(track.Numero_Puntos(), 10);
  for (int i = 0; i < track.Numero_Puntos(); ++i) {
    EXPECT_EQ(esperado.puntos[i].coord.x, track.puntos[i].coord.x) << i;
    EXPECT_EQ(esperado.puntos[i].coord.y, track.puntos[i].coord.y) << i;
    EXPECT_EQ(esperado.puntos[i].coord.altura, track.puntos[i].coord.altura) << i;
    EXPECT_EQ(esperado.puntos[i].tiempo, track.puntos[i].tiempo) << i;
  }
  EXPECT_STREQ(texto.c_str(), track.texto_fichero.c_str());
}

// --- identity ---

TEST_F(Galileo, IdentityTable) {
  // The answer has the model, the pilot, the serial number and the version. GALILEO with 2.14
  // becomes "Brauniger Compeo 2.14", 5030 becomes "Flytech 5030", and a model not known by name is
  // shown as it came. An answer one field short is an error, and sentences of other kinds are
  // passed over until the right one arrives.
  const struct {
    const char* legend;
    std::vector<std::string> lineas;
    const char* error;
    const char* identidad;
    int estados;  // status messages before the answer
  } casos[] = {
      {"GALILEO", {FrasePBR("PBRSNP,GALILEO,Jane Pilot,00417,2.14")}, "", "Brauniger Compeo 2.14", 0},
      {"5030", {FrasePBR("PBRSNP,5030,Jane Pilot,00417,1.07")}, "", "Flytech 5030 1.07", 0},
      {"another model", {FrasePBR("PBRSNP,COMPEO+,Jane Pilot,00417,3.0")}, "", "COMPEO+ 3.0", 0},
      {"four fields", {FrasePBR("PBRSNP,GALILEO,Jane Pilot,00417")}, "Error Galileo-2", "", 0},
      {"other sentences first",
       {FrasePBR("GPGGA,062647,3205.699,N,07642.351,E,1,05,1.0,2228,M,,M,,"), FrasePBR("PBRXYZ,1"),
        FrasePBR("PBRSNP,GALILEO,Jane Pilot,00417,2.14")},
       "", "Brauniger Compeo 2.14", 2},
      {"silence", {}, "Communication error with the GPS", "", 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    GuionBrauniger g;
    g.snp = c.lineas;
    kt_test::EmuladorBrauniger emu(master(), g);
    DString identidad, t2, t3, t4;
    int entero = 0;
    std::atomic<bool> cancela{false};
    // The sink is shared by all the rows, so the messages of the row before would be counted
    // again.
    sink.mensajes.clear();
    const Fallo f =
        Error_De([&] { p.Pregunta_Version(sink, identidad, puerto, entero, &cancela, false, t2, t3, t4, 4); });
    EXPECT_EQ(c.error, f.texto);
    EXPECT_STREQ(c.identidad, identidad.c_str());
    // One status message is expected for each sentence passed over, and none when the answer comes
    // first.
    EXPECT_EQ(c.estados, sink.Cuenta(WM_GPS_ESTADO));
    if (c.estados) {
      EXPECT_EQ(Idioma_Comm[4], sink.Estados()[0]);
    }
    // An error row stops here, since there is no serial number or pilot to compare.
    if (*c.error) continue;
    EXPECT_STREQ("00417", t2.c_str());
    EXPECT_STREQ("Jane Pilot", t3.c_str());
    // Only the start of what the instrument received is compared, so bytes sent after the request
    // don't matter.
    EXPECT_EQ(FrasePBR("PBRSNP,").substr(0, 12), emu.Recibido().substr(0, 12));
  }
  // The version is from the last row that succeeded, which followed one with 3.0; the silent row
  // after it must not clear it.
  EXPECT_STREQ("2.14", p.Version_Firmware().c_str());
}

// Here the error comes back through the return value and the error argument, not as an exception.
// The identity must stay null, or the connect loop would take the device as found.
TEST_F(Galileo, TheConnectLoopDoesNotTakeAFailedAnswerAsAnIdentity) {
  GuionBrauniger g;
  g.snp = {FrasePBR("PBRSNP,GALILEO,Jane Pilot,00417")};
  kt_test::EmuladorBrauniger emu(master(), g);
  DString identidad, t2, t3, t4;
  int entero = 0;
  std::atomic<bool> cancela{false};
  TErrorPr error;
  EXPECT_FALSE(p.ConectaP(sink, puerto, identidad, &cancela, entero, 4, t2, t3, t4, true, error));
  EXPECT_STREQ("Error Galileo-2", error.Texto.c_str());
  EXPECT_TRUE(identidad.is_null());
}

// --- flight record ---

TEST_F(Galileo, FlightRecordTable) {
  const std::string igc = kt_test::ReadFile(kt_test::DataPath("igc/20241007TZN.igc"));
  ASSERT_FALSE(igc.empty());
  // B records of 37 characters (two extension bytes): one loses its last.
  std::string perdido = kt_test::ReadFile(kt_test::DataPath("igc/lad_lod_extensions.igc"));
  // b is the line feed before the record, so the record's first character is at b + 1 and its
  // 37th, the one erased, at b + 37.
  const size_t b = perdido.find("\nB", 2000);
  perdido.erase(b + 37, 1);
  const struct {
    const char* legend;
    std::string bytes;
    const char* error;
    int codigo;
  } casos[] = {
      {"the real flight with flow bytes inside", Con_Flujo(igc, 97), "", -1},
      {"4 characters", "ABCD", Idioma_Comm[9], 0},
      {"a character lost in a B record", perdido,
       "Error Downloading the track. Some characters have been lost. Please retry", 1},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    // Baja hands out the first track, so the one of the row before has to go.
    tracks.Vacia(true);
    sink.mensajes.clear();
    GuionBrauniger g;
    g.igc = c.bytes;
    TVolGPS* track = nullptr;
    const Fallo f = Baja(g, track);
    EXPECT_EQ(c.error, f.texto);
    // The two failures differ in their code as well: 0 when too little arrived, 1 when a record is
    // damaged.
    EXPECT_EQ(c.codigo, f.codigo);
    if (*c.error) continue;
    // Compared with the file before the flow bytes were put in, so the driver must have taken
    // every one of them out.
    Compara_Con_Lectura(igc, *track);
    EXPECT_TRUE(Copia_IGC() == igc) << "galileo.igc differs from the file";
    // A total of -1 stands where the other operations give a count.
    EXPECT_EQ(intptr_t(-1), sink.Primero(WM_GPS_TOTAL));
    // One progress message for each block of 200 bytes begun, with the flow bytes counted: 1000
    // bytes give 5 and 1001 give 6.
    EXPECT_EQ(int((c.bytes.size() + 199) / 200), sink.Cuenta(WM_GPS_PROGRESO));
    const auto estados = sink.Estados();
    ASSERT_EQ(2u, estados.size());
    EXPECT_EQ(Idioma_Comm[9], estados[0]);
    EXPECT_EQ("Finished. Reading the IGC data...", estados[1]);
  }
}

// A second thread plays the user. It waits for the third request and then cancels, so the test
// sees the repetition without depending on an exact time.
TEST_F(Galileo, WithoutAnswerTheRequestRepeatsUntilTheCancel) {
  GuionBrauniger g;  // never answers
  kt_test::EmuladorBrauniger emu(master(), g);
  std::atomic<bool> cancela{false};
  std::thread usuario([&] {
    const auto t0 = kt_test::Clock::now();
    // The limit of 10 seconds makes the cancel come even if the requests don't, so the download
    // still ends and the count below fails.
    while (emu.Pedidos_IGC() < 3 && kt_test::ElapsedMs(t0) < 10000)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    cancela = true;
  });
  tracks.Inserta_En_VectorP(new TVolGPS(nullptr), -1);
  const auto t0 = kt_test::Clock::now();
  const Fallo f = Error_De([&] { p.Bajar_Track(sink, tracks, puerto, &cancela, false, nullptr); });
  const long ms = kt_test::ElapsedMs(t0);
  // The thread uses variables of this test by reference, so it has to end before they go.
  usuario.join();
  EXPECT_EQ(Idioma_Comm[8], f.texto);
  EXPECT_EQ(0, f.codigo);
  // The request, then once more after each second of silence.
  EXPECT_GE(emu.Pedidos_IGC(), 3);
  // The third request can't come before two silent seconds have passed, so a shorter time means
  // the driver didn't wait between them.
  EXPECT_GE(ms, 2000);
}

// A cancel late in the download is taken as its end: what has arrived is kept, saved and read as a
// flight, with no error.
TEST_F(Galileo, ACancelAfter6000CharactersKeepsAndReadsThem) {
  const std::string igc = kt_test::ReadFile(kt_test::DataPath("igc/skydrop-2019-04-15.igc"));
  // The first line end from character 6000 on, so the text is cut between two records and the
  // reader doesn't meet half a one.
  const size_t corte = igc.find('\n', 6000) + 1;
  GuionBrauniger g;
  g.igc = igc;
  g.igc_hasta = corte;
  kt_test::EmuladorBrauniger emu(master(), g);
  std::atomic<bool> cancela{false};
  std::thread usuario([&] {
    while (!emu.IGC_Enviado()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The emulator has written everything by now, but the driver may not have read it; the pause
    // gives it time before the cancel.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    cancela = true;
  });
  tracks.Inserta_En_VectorP(new TVolGPS(nullptr), -1);
  const Fallo f = Error_De([&] { p.Bajar_Track(sink, tracks, puerto, &cancela, false, nullptr); });
  usuario.join();
  EXPECT_EQ("", f.texto);
  // The driver must clear the flag when it keeps the data, so the caller doesn't take the
  // operation as cancelled.
  EXPECT_FALSE(cancela);
  Compara_Con_Lectura(igc.substr(0, corte), tracks[0]);
  EXPECT_TRUE(Copia_IGC() == igc.substr(0, corte));
}

// --- waypoints ---

TEST_F(Galileo, WaypointsUpOneSentenceEach) {
  TBalizas balizas;
  balizas.Anyade(*Baliza("BIR", "Take-off, north", 76.7058, 32.0949, 2380), -1, false);
  balizas.Anyade(*Baliza("LZ", "Landing", 76.7392, 32.0515, -12), -1, false);
  balizas.Anyade(*Baliza("A,B", "x$y", 76.70, 32.10, 1000), -1, false);
  // The same sends run with two kinds of instrument: one that is ready after each sentence and one
  // that stops the driver for 300 ms each time.
  for (int xoff : {-1, 300}) {
    SCOPED_TRACE(xoff < 0 ? "XON after each sentence" : "XOFF, then XON 300 ms later");
    GuionBrauniger g;
    g.xoff_ms = xoff;
    kt_test::EmuladorBrauniger emu(master(), g);
    sink.mensajes.clear();
    std::atomic<bool> cancela{false};
    const auto t0 = kt_test::Clock::now();
    p.Enviar_Balizas(sink, balizas, puerto, &cancela);
    const long ms = kt_test::ElapsedMs(t0);
    // The last sentence may still be on its way when the driver returns.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto frases = emu.Frases();
    ASSERT_EQ(3u, frases.size());
    for (int i = 0; i < 3; ++i) {
      TMensajeNMEA m("WPR", "PBR");
      Compone_WPR(m, balizas[i]);
      DString esperada;
      m.Compone_Mensaje_NMEA(esperada);
      // The emulator keeps its sentences without CR and LF, so they are added for the comparison.
      EXPECT_EQ(std::string(esperada.c_str()), frases[size_t(i)] + "\r\n");
    }
    // Name and comment cut to 17 characters; a negative altitude is 0.
    EXPECT_EQ(FrasePBR("PBRWPR,3205.694,N,07642.348,E,BIR Take-off  nor,2380"), frases[0] + "\r\n");
    EXPECT_EQ(FrasePBR("PBRWPR,3203.090,N,07644.352,E," + Relleno("LZ Landing") + ",0000"), frases[1] + "\r\n");
    // A comma or a dollar sign in a name would split the sentence or start another one, so both
    // must arrive as blanks.
    EXPECT_NE(std::string::npos, frases[2].find("," + Relleno("A B x y") + ","));  // no field breaks out
    EXPECT_EQ(3, sink.Primero(WM_GPS_TOTAL));
    EXPECT_EQ(3, sink.Cuenta(WM_GPS_PROGRESO));
    if (xoff > 0) {
      EXPECT_GE(ms, 3 * 300);  // every sentence waited for its XON
    } else {
      EXPECT_LT(ms, 3 * 800);  // no sentence waited for the whole flow time-out
    }
  }
}

// Silence is an empty list, not an error. In the second row the sentence ending in *00 is still
// taken as a waypoint and the route sentence is passed over. The name keeps its padding while the
// comment is trimmed.
TEST_F(Galileo, WaypointsDownTable) {
  const struct {
    const char* legend;
    std::vector<std::string> lineas;
    const char* error;
    std::vector<std::string> nombres;
  } casos[] = {
      {"silence", {}, "", {}},
      {"two waypoints, a wrong checksum, another sentence",
       {FrasePBR("PBRWPS,3205.694,N,07642.348,E,BIR              ,  Take-off  ,2380"),
        "$PBRWPS,3203.090,N,07644.352,E,LZ,Landing,1290*00\r\n", FrasePBR("PBRRTS,01,02,00,,X")},
       "",
       {"BIR              ", "LZ"}},
      {"too few fields", {FrasePBR("PBRWPS,3205.694,N,07642.348,E")}, "NMEA-Compeo: Error in message WPR", {}},
      {"a bad position", {FrasePBR("PBRWPS,3205,N,07642.348,E,BIR,x,1")}, "NMEA-Compeo: Position syntax Error", {}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    GuionBrauniger g;
    g.wps = c.lineas;
    kt_test::EmuladorBrauniger emu(master(), g);
    TBalizas balizas;
    std::atomic<bool> cancela{false};
    const Fallo f = Error_De([&] { p.Bajar_Balizas(sink, balizas, puerto, &cancela); });
    EXPECT_EQ(c.error, f.texto);
    // The rows with an error list no names, so this also checks that a bad sentence leaves no
    // half-read waypoint behind.
    ASSERT_EQ(int(c.nombres.size()), balizas.Numero());
    for (int i = 0; i < balizas.Numero(); ++i) EXPECT_STREQ(c.nombres[size_t(i)].c_str(), balizas[i].nom.c_str());
    if (balizas.Numero() == 2) {
      EXPECT_STREQ("Take-off", balizas[0].descripcion.c_str());  // trimmed
      EXPECT_NEAR(32.0 + 5.694 / 60, balizas[0].pos.y, 1e-9);
      EXPECT_EQ(2380.0f, balizas[0].pos.altura);
    }
  }
}

// --- routes ---

TEST_F(Galileo, ARouteOfThreePointsGoesInSevenSteps) {
  // The three waypoints go first, then the header of the route, then one sentence for each point:
  // 3 + 1 + 3 = 7, which is also the total given to the progress display.
  TRuta ruta;
  // The name is a whole path; the header below must carry only "Bir Billing", without the folder
  // or the extension.
  ruta.nombre = "C:\\rutas\\Bir Billing.rte";
  ruta.numero_ruta = 5;
  ruta.Anyade(*Baliza("BIR", "Take-off", 76.7058, 32.0949, 2380), -1, false);
  ruta.Anyade(*Baliza("TP1", "Turn", 76.80, 32.12, 2000), -1, false);
  ruta.Anyade(*Baliza("LZ", "Landing", 76.7392, 32.0515, 1290), -1, false);
  AjusteEntero modo(config_global.Mode_Sending_Names, 1);
  GuionBrauniger g;
  kt_test::EmuladorBrauniger emu(master(), g);
  std::atomic<bool> cancela{false};
  p.Enviar_Ruta(sink, ruta, puerto, &cancela);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const auto frases = emu.Frases();
  ASSERT_EQ(7u, frases.size());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(0u, frases[size_t(i)].find("$PBRWPR,")) << i;
  // Route 05 has 04 sentences, the header and three points, and this is number 00. The point
  // sentences have one more, empty field before the name.
  EXPECT_EQ(FrasePBR("PBRRTR,05,04,00," + Relleno("Bir Billing")), frases[3] + "\r\n");
  EXPECT_EQ(FrasePBR("PBRRTR,05,04,01,," + Relleno("BIR")), frases[4] + "\r\n");
  EXPECT_EQ(FrasePBR("PBRRTR,05,04,02,," + Relleno("TP1")), frases[5] + "\r\n");
  EXPECT_EQ(FrasePBR("PBRRTR,05,04,03,," + Relleno("LZ")), frases[6] + "\r\n");
  EXPECT_EQ(7, sink.Primero(WM_GPS_TOTAL));
  EXPECT_EQ(7, sink.Cuenta(WM_GPS_PROGRESO));
}

TEST_F(Galileo, RoutesDownTable) {
  // The route sentences name their points without a position, so the driver needs these waypoints
  // to build them. Two share the name TP on purpose; their comments tell them apart.
  const std::vector<std::string> wps = {
      FrasePBR("PBRWPS,3205.694,N,07642.348,E,BIR,Take-off,2380"),
      FrasePBR("PBRWPS,3207.200,N,07648.000,E,TP,first,2000"),
      FrasePBR("PBRWPS,3208.200,N,07649.000,E,TP,second,2100"),
      FrasePBR("PBRWPS,3203.090,N,07644.352,E,LZ,Landing,1290"),
  };
  const struct {
    const char* legend;
    std::vector<std::string> rts;
    const char* error;
    std::vector<std::vector<std::string>> rutas;  // name, then point comments
  } casos[] = {
      {"a header 00, a name matching two waypoints, empty routes removed",
       {FrasePBR("PBRRTS,01,03,00,  Bir Billing  "), FrasePBR("PBRRTS,01,03,01,BIR"),
        FrasePBR("PBRRTS,01,03,02,TP"), FrasePBR("PBRRTS,02,01,,Empty"), FrasePBR("PBRRTS,03,02,0,Lost"),
        FrasePBR("PBRRTS,03,02,01,NOWHERE")},
       "",
       {{"Bir Billing", "Take-off", "first", "second"}}},
      {"four fields", {FrasePBR("PBRRTS,01,03,00")}, "Error Galileo-4", {}},
      {"a point before any header", {FrasePBR("PBRRTS,01,03,01,BIR")}, "Communication error with the GPS", {}},
      {"silence", {}, "", {}},
  };
  // In the first row the route gets both waypoints called TP, so two point sentences give three
  // points. Route 02 has no point sentence and the only point of 03 matches no waypoint, so both
  // end empty and are removed. The headers come with the index 00, empty or 0, and all three forms
  // must be taken.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    GuionBrauniger g;
    g.wps = wps;
    g.rts = c.rts;
    kt_test::EmuladorBrauniger emu(master(), g);
    VectorP<TRuta> rutas(4, 4, true);
    std::atomic<bool> cancela{false};
    const Fallo f = Error_De([&] { p.Bajar_Ruta(sink, rutas, puerto, &cancela); });
    EXPECT_EQ(c.error, f.texto);
    // After an error the contents of the list are not checked.
    if (*c.error) continue;
    ASSERT_EQ(int(c.rutas.size()), rutas.Numero());
    for (int r = 0; r < rutas.Numero(); ++r) {
      const auto& esperada = c.rutas[size_t(r)];
      EXPECT_STREQ(esperada[0].c_str(), rutas[r].nombre.c_str());
      // The first text of each expected entry is the route's name, so there is one point fewer
      // than texts.
      ASSERT_EQ(int(esperada.size()) - 1, rutas[r].Numero_Balizas());
      for (int i = 0; i < rutas[r].Numero_Balizas(); ++i)
        EXPECT_STREQ(esperada[size_t(i) + 1].c_str(), rutas[r].Punto(i).descripcion.c_str());
    }
  }
}

// --- deletes and the rest ---

TEST_F(Galileo, DeletesSendTwoEmptyFieldsAndTakeOneReply) {
  // Both deletes run one after the other on the same port, so a reply left over from the first
  // would be in the way of the second.
  GuionBrauniger g;
  kt_test::EmuladorBrauniger emu(master(), g);
  p.Borra_Waypoints(puerto);
  p.Borra_Rutas(puerto);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const auto frases = emu.Frases();
  ASSERT_EQ(2u, frases.size());
  EXPECT_EQ(FrasePBR("PBRWPX,,"), frases[0] + "\r\n");
  EXPECT_EQ(FrasePBR("PBRRTX,,"), frases[1] + "\r\n");
  // Nothing is left in the receive buffer for a later operation to take as its own answer.
  EXPECT_EQ(0, puerto.num_recibidos);  // the reply was taken
}

TEST_F(Galileo, NamesCapabilitiesAndNotices) {
  TProtocoloFlytech5030 flytech;
  EXPECT_STREQ("Brauniger IQ-Compeo", p.Nombre_Largo().c_str());
  EXPECT_STREQ("Flytech 5030", flytech.Nombre_Largo().c_str());
  EXPECT_STREQ("BRA", p.Nombre_Corto().c_str());
  EXPECT_STREQ("BRA", flytech.Nombre_Corto().c_str());
  // Both drivers are asked through the base class and must give the same answers; only their long
  // names differ. The cast gives the two pointers the one type the list needs.
  for (TProtocoloGalileo* q : {&p, static_cast<TProtocoloGalileo*>(&flytech)}) {
    EXPECT_TRUE(q->Admite_Preguntar_Version(puerto));
    EXPECT_TRUE(q->Admite_Bajar_Track(puerto));
    EXPECT_TRUE(q->Admite_Enviar_Waypoints(puerto));
    EXPECT_TRUE(q->Admite_Bajar_Waypoints(puerto));
    EXPECT_TRUE(q->Admite_Borrar_Waypoints(puerto));
    EXPECT_TRUE(q->Admite_Enviar_Rutas(puerto));
    EXPECT_TRUE(q->Admite_Bajar_Rutas(puerto));
    EXPECT_TRUE(q->Admite_Borrar_Rutas(puerto));
    EXPECT_TRUE(q->Admite_Comando_Instrumento(puerto));
    EXPECT_TRUE(q->Requiere_Activar_Puerto());
    // Real time (and so the clock) is not built: not offered.
    EXPECT_FALSE(q->Admite_Tiempo_Real(puerto));
    EXPECT_FALSE(q->Admite_Poner_en_Hora(puerto));
    EXPECT_FALSE(q->Admite_Enviar_Tracks(puerto));
    EXPECT_FALSE(q->Admite_Nombre_Usuario(puerto));
    EXPECT_FALSE(q->Admite_Apagar(puerto));
    EXPECT_FALSE(q->Admite_Borrar_Track(puerto));
    EXPECT_EQ(57600, q->Baudios_Defecto(puerto, 2, puerto.Config));
    EXPECT_EQ(50000, q->Num_Puntos_Track());
    EXPECT_TRUE(q->Bajar_Balizas_Con_Track());
  }
  Vector<int> baudios(2, 2);
  int defecto = 0;
  DString nota;
  p.Lista_Baudios(baudios, defecto, nota);
  ASSERT_EQ(1, baudios.Numero());
  EXPECT_EQ(57600, baudios[0]);
  EXPECT_EQ(57600, defecto);
  // Each of these operations shows the first notice, and 2 and 20 add the second after a line
  // break.
  for (int operacion : {1, 2, 3, 20}) {
    DString texto;
    EXPECT_TRUE(p.Aviso_Operacion(puerto, operacion, texto));
    std::string esperado = std::string(Idioma_Comm[10]) + "\r\n";
    if (operacion == 2 || operacion == 20) esperado += Idioma_Comm[11];
    EXPECT_EQ(esperado, texto.c_str()) << operacion;
  }
  // If the language file had no text for these entries, the comparisons above would pass with
  // empty notices.
  EXPECT_STRNE("", Idioma_Comm[10]);
  EXPECT_STRNE("", Idioma_Comm[11]);
  std::atomic<bool> cancela{false};
  // An operation the driver doesn't offer must still answer with an error if it is called.
  EXPECT_EQ("It is not possible to send tracks to this GPS.",
            Error_De([&] { p.Envia_Vuelos(sink, tracks, puerto, &cancela); }).texto);
  // Switching off throws a TExcepcionTexto, which is caught here because Error_De looks for
  // TErrorPr. The flag stays false, and the test fails, if nothing is thrown or the text is
  // another.
  bool nop = false;
  try {
    p.Apagar_GPS(puerto);
  } catch (const TExcepcionTexto& t) {
    nop = t.Texto == "NOP";
  }
  EXPECT_TRUE(nop);
}

}  // namespace
