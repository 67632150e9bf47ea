// NMEA receivers over a pseudo-terminal: detection, the Kenwood stations,
// and what the protocol sends (a track replayed as GGA every 2 s, single
// fixes), checked against GPSBabel's NMEA reader.
#include "gps/ProtocoloNMEA.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "IdiomaMotor.hpp"
#include "LineasPrueba.hpp"
#include "NMEAPty.hpp"
#include "PuertosPty.hpp"
#include "TestSupport.hpp"
#include "base/MonitorProc.hpp"
#include "base/Temps.hpp"
#include "data/tracks/VolGPS.hpp"
#include "data/waypoints/Balizas.hpp"
#include "services/Config.hpp"
#include "services/IdiomaGPS.hpp"
#include "gps/DatosGPSActual.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/EventoGPS.hpp"
#include "gps/PuertoCom.hpp"
#include "platform/Window.hpp"

namespace {

using kt_test::Emisor;
using kt_test::Sentencia;

const std::string kRMC = Sentencia("GPRMC,123520,A,4000.000,N,00300.000,W,022.4,084.4,230394,003.1,W");
const std::string kGSV = Sentencia("GPGSV,1,1,02,01,78,221,47,03,09,042,00");
const std::string kVTG = Sentencia("GPVTG,054.7,T,034.4,M,005.5,N,010.2,K");

// The port is opened afresh for each test on the single pseudo-terminal, index 0. Members are
// destroyed in reverse order, so `puerto` goes before `ptys`: keep `ptys` declared first, or the
// port would outlive the terminal it is open on.
class NMEA : public ::testing::Test {
 protected:
  // Loads the message table once for the whole suite. The cancellation checks compare error texts
  // with entries such as `Idioma_Comm[8]`, so they depend on this having succeeded.
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }
  void SetUp() override {
    DString motivo;
    TConfigPuerto registro(config_global);
    registro.puerto = 0;
    ASSERT_TRUE(puerto.Abre(4800, 0, 4800, motivo, registro));
  }
  int master() { return ptys[0].master; }
  // Pregunta_Version without skipping: the identity.
  DString Detecta(TProtocoloNMEA& p, bool cancelado = false) {
    // A failed detection leaves this helper as a thrown TErrorPr, so the return value matters on
    // success alone. The three extra strings and the integer are there because the call requires
    // them; their contents are dropped.
    DString identidad, t2, t3, t4;
    int entero = 0;
    std::atomic<bool> cancela{cancelado};
    p.Pregunta_Version(sink, identidad, puerto, entero, &cancela, false, t2, t3, t4, 14);
    return identidad;
  }

  kt_test::PuertosPty ptys{1};
  TPuertoCom puerto;
  TProtocoloNMEA nmea;
  TEventoGPSWin sink{nullptr};
};

TEST_F(NMEA, ReceiversOfRealLogsAreDetected) {
  for (const char* log : {"garmin48.log", "humminbird-M37.log", "nmea-rtk.log"}) {
    SCOPED_TRACE(log);
    // The same open port serves the three logs, so what is left of one log has to be discarded
    // before the next is played. Otherwise a detection could succeed on the previous receiver's
    // sentences.
    puerto.Purga_Com(false);
    puerto.Vacia_Recepcion();
    Emisor e(master(), kt_test::Datos_Log(log));
    EXPECT_STREQ("NMEA", Detecta(nmea).c_str());
  }
}

TEST_F(NMEA, DetectionTable) {
  // The rows sit on both sides of two limits. One leading fragment without "$" is skipped, but a
  // second line without it is an error. Four sentences without a usable position are passed over,
  // and the fifth one fails: four VTG and then an RMC succeed, whereas with GGA asked for the RMC
  // sentences do not count and the sequence ends in the sentence error.
  struct {
    const char* legend;
    const char* comanda;  // "Comanda_NMEA_MovingMap"
    std::string bytes;
    const char* error;    // null: detected
  } casos[] = {
      {"a GSV first is recognised at once", "", kGSV + std::string(20, 'x'), nullptr},
      {"the end of a sentence cut by the purge is skipped", "", "4.4,230394,003.1,W*6A\r\n" + kRMC, nullptr},
      {"only the first line may be cut", "", "W*6A\r\nGPVTG,054.7,T\r\n" + kRMC,
       "Wrong NMEA message. ($ symbol not found)"},
      {"four sentences without position are tolerated", "", kVTG + kVTG + kVTG + kVTG + kRMC, nullptr},
      {"RMC only while GGA is asked: the fifth fails", "GGA",
       kRMC + kRMC + kRMC + kRMC + kRMC + kRMC, "Error in NMEA sentence received"},
  };
  for (auto& caso : casos) {
    SCOPED_TRACE(caso.legend);
    kt_test::AjusteTexto comanda(config_global.Comanda_NMEA_MovingMap, caso.comanda);
    puerto.Vacia_Recepcion();
    Emisor e(master(), caso.bytes);
    // Both outcomes are checked for each row. A row that should fail but is detected reaches the
    // comparison with nullptr and is reported there; a row that throws without an expected text
    // stops at ASSERT_NE, which prints the error received.
    try {
      EXPECT_STREQ("NMEA", Detecta(nmea).c_str());
      EXPECT_EQ(nullptr, caso.error);
    } catch (const TErrorPr& error) {
      ASSERT_NE(nullptr, caso.error) << error.Texto.c_str();
      EXPECT_STREQ(caso.error, error.Texto.c_str());
      EXPECT_EQ(ERROR_PR_REINTENTABLE, error.Codigo);
    }
  }
}

TEST_F(NMEA, SkippingAnswersAtOnceAndCancelStopsTheSearch) {
  DString identidad, t2, t3, t4;
  int entero = 0;
  std::atomic<bool> cancela{false};
  // Nothing has been written to the terminal yet, so the identity cannot come from received data:
  // with the skip argument true the name is given without reading a sentence.
  nmea.Pregunta_Version(sink, identidad, puerto, entero, &cancela, true, t2, t3, t4, 14);
  EXPECT_STREQ("NMEA", identidad.c_str());

  // VTG carries course and speed but no position, and two of them stay under the four that are
  // tolerated. The search is therefore still undecided when it meets the flag, and the error has
  // to come from the cancellation.
  Emisor e(master(), kVTG + kVTG);
  try {
    Detecta(nmea, true);
    FAIL() << "no error";
  } catch (const TErrorPr& error) {
    EXPECT_STREQ(Idioma_Comm[8], error.Texto.c_str());
  }
}

TEST_F(NMEA, TheKenwoodReceiverReportsStationsAsFixes) {
  TProtocolo_Kenwood_Nmea kenwood;
  EXPECT_STREQ("Kenwood nmea", kenwood.Nombre_Largo().c_str());
  EXPECT_STREQ("NMEA", kenwood.Nombre_Corto().c_str());
  // WPL packs degrees and minutes together: 4807.038 is 48 + 7.038 / 60 = 48.1173 degrees, and
  // 01131.000 is 11 + 31 / 60 = 11.51667. The last field becomes the name of the fix.
  Emisor e(master(), Sentencia("GPWPL,4807.038,N,01131.000,E,EA4XYZ-9"));
  TVecDatosGPSActual datos;
  TMonitorProc monitor;
  TErrorPr error;
  // A WPL sentence has no time field, so the fix is stamped from the clock. The reference is taken
  // before the call, and the 5 s tolerance covers the time spent reading.
  TTempsUTC antes;
  antes.Set_Ahora();
  ASSERT_TRUE(kenwood.Pregunta_Datos_Actual(datos, puerto, &monitor, false, error, nullptr));
  const TDatosGPSActual& d = datos.Ultimo();
  EXPECT_STREQ("EA4XYZ-9", d.Nombre.c_str());
  EXPECT_NEAR(48.1173, d.Punto.y, 1e-9);
  EXPECT_NEAR(11.516666666666667, d.Punto.x, 1e-9);
  EXPECT_NEAR(antes.Segs1970(), d.Hora.Segs1970(), 5.0);
  EXPECT_EQ(ESTADO_GPS_DATOS, d.Estado);

  // The plain receiver does not take WPL as a fix.
  Emisor e2(master(), Sentencia("GPWPL,4807.038,N,01131.000,E,EA4XYZ-9") + kRMC);
  TVecDatosGPSActual datos2;
  ASSERT_TRUE(nmea.Pregunta_Datos_Actual(datos2, puerto, &monitor, false, error, nullptr));
  // Both values show which sentence was used: the WPL ahead would have given a name and latitude
  // 48.1173, while the RMC after it gives no name and 4000.000, which is 40 degrees.
  EXPECT_TRUE(datos2.Ultimo().Nombre.is_null());
  EXPECT_NEAR(40.0, datos2.Ultimo().Punto.y, 1e-9);
}

TEST_F(NMEA, OperationsTable) {
  TProtocolo_Kenwood_Nmea kenwood;
  bool a = false, b = false;
  nmea.Caracteristicas_Nmea(a, b);
  EXPECT_TRUE(a && b);
  // `b` is still true from the call above, so the false expected below proves that the Kenwood
  // driver writes the flag and does not merely leave it alone.
  kenwood.Caracteristicas_Nmea(a, b);
  EXPECT_TRUE(a);
  EXPECT_FALSE(b);
  EXPECT_TRUE(nmea.Admite_Tiempo_Real(puerto));
  EXPECT_TRUE(nmea.Admite_Poner_en_Hora(puerto));
  EXPECT_TRUE(nmea.Admite_Enviar_Waypoints(puerto));
  EXPECT_FALSE(kenwood.Admite_Enviar_Waypoints(puerto));
  EXPECT_FALSE(nmea.Bajar_Balizas_Con_Track());
  EXPECT_EQ(-1, nmea.Baudios_Defecto(puerto, 14, puerto.Config));
  EXPECT_EQ(500, nmea.Tiempo_Lectura);
  EXPECT_EQ('$', nmea.Caracter_Inicio);

  Vector<int> baudios(10, 10);
  int defecto = 0;
  DString nota;
  nmea.Lista_Baudios(baudios, defecto, nota);
  ASSERT_EQ(6, baudios.Numero());
  EXPECT_EQ(4800, baudios[0]);
  EXPECT_EQ(115200, baudios[5]);
  EXPECT_EQ(4800, defecto);

  Vector<int> mlr(10, 10);
  // `defecto` still holds 4800 from the previous list. The 38400 expected afterwards shows that
  // this function sets its own default, which here is the last rate of the list and not the first.
  Lista_Baudios_MLR(mlr, defecto, nota);
  ASSERT_EQ(2, mlr.Numero());
  EXPECT_EQ(19200, mlr[0]);
  EXPECT_EQ(38400, mlr[1]);
  EXPECT_EQ(38400, defecto);

  for (int op : {2, 8, 20}) {
    DString texto;
    EXPECT_TRUE(Aviso_Operacion_Renschler(op, texto));
    EXPECT_STREQ(Idioma_Comm[18], texto.c_str());
  }
  DString texto;
  EXPECT_FALSE(Aviso_Operacion_Renschler(14, texto));

  // Routes are refused before the route is looked at (TRuta is only
  // declared here).
  alignas(std::max_align_t) unsigned char almacen[16] = {};
  TRuta& ruta = *reinterpret_cast<TRuta*>(almacen);
  try {
    std::atomic<bool> cancela{false};
    nmea.Enviar_Ruta(sink, ruta, puerto, &cancela);
    FAIL() << "no error";
  } catch (const TErrorPr& e) {
    EXPECT_STREQ("NOP", e.Texto.c_str());
    // The refusal of a route is final, unlike the detection errors above, which are marked as
    // retryable.
    EXPECT_EQ(ERROR_PR_FINAL, e.Codigo);
  }
}

// --- sending ---

// A sink that records the progress and cancels after `corte` points.
class SinkProgreso : public TEventoGPS {
 public:
  // For a track `lParam` is the index of the point; for waypoints it arrives as -1, so the size of
  // `indices` is what counts the notices in both cases. The flag is raised inside the notice
  // itself, while the sending call is still running.
  int Envia(unsigned mensaje, uintptr_t wParam, intptr_t lParam) override {
    if (mensaje == WM_GPS_TOTAL) total = int(wParam);
    if (mensaje == WM_GPS_PROGRESO) {
      EXPECT_EQ(2u, wParam);
      indices.push_back(int(lParam));
      if (int(indices.size()) == corte && cancela) *cancela = true;
    }
    return 1;
  }
  // Both ways of delivering an event end in the same record, so the counts do not depend on which
  // one the protocol picks for a message.
  int Envia_Si_No_Pendiente(unsigned m, uintptr_t w, intptr_t l) override { return Envia(m, w, l); }
  int total = -1;
  std::vector<int> indices;
  // The default -1 never equals the size, which is at least 1 once a notice has been stored. To
  // cancel, a test sets both `corte` and `cancela`; the flag is borrowed and must outlive the
  // sending call.
  int corte = -1;
  std::atomic<bool>* cancela = nullptr;
};

// A track of n points 10 s apart, from 10:00:00 UTC, going north-east.
void Llena_Track(TVolGPS& track, int n) {
  for (int i = 0; i < n; ++i) {
    auto* p = new TPuntVol;
    p->coord = TPuntoCoord(-3.70 + 0.001 * i, 40.40 + 0.0005 * i, float(650 + i));
    // Six points make a minute: point 7 gets minute 1, second 10. The minute stays below 60 for
    // tracks of up to 360 points.
    p->tiempo = TTempsUTC(TTemps(2024, 10, 7, 10, i / 6, (i % 6) * 10));
    track.Anyade_Punto(p, -1, false);
  }
}

using kt_test::Lineas;

TEST_F(NMEA, ATrackIsReplayedAsLivePositions) {
  kt_test::EscalaPausas escala(0.005);  // 2000 ms -> 10 ms
  VectorP<TVolGPS> tracks(1, 1, true);
  auto* track = new TVolGPS(nullptr);
  Llena_Track(*track, 30);
  tracks.Inserta_En_VectorP(track, -1);
  SinkProgreso progreso;
  std::atomic<bool> cancela{false};
  const auto t0 = kt_test::Clock::now();
  nmea.Envia_Vuelos(progreso, tracks, puerto, &cancela);
  // Thirty points with a scaled pause of 10 ms each need at least 300 ms, so the pause after the
  // last point is included. There is no upper bound, so a slow machine does not fail the test.
  EXPECT_GE(kt_test::ElapsedMs(t0), 30 * 10);
  EXPECT_EQ(30, progreso.total);
  ASSERT_EQ(30u, progreso.indices.size());
  EXPECT_EQ(29, progreso.indices.back());
  const std::vector<std::string> lineas = Lineas(ptys.Lee(0));
  ASSERT_EQ(30u, lineas.size());
  // Point 0 lies at 40.40 and -3.70: 0.40 * 60 = 24.000 minutes north and 0.70 * 60 = 42.000
  // minutes west. A result of 0 from `find` means that the line starts with this text; the fields
  // after it are not compared.
  EXPECT_EQ(0u, lineas[0].find("$GPGGA,100000,4024.000,N,00342.000,W,"));

  // Read back by GPSBabel's NMEA reader: the same positions within 0.001'.
  if (std::system("gpsbabel -V > /dev/null 2>&1") != 0) GTEST_SKIP() << "gpsbabel is not installed";
  kt_test::TempDir dir;
  {
    // The inner block closes the stream, and so flushes it, before gpsbabel opens the file.
    std::ofstream f(dir.file("enviado.nmea"), std::ios::binary);
    for (const auto& l : lineas) f << l << "\n";
  }
  // GGA has a time of day but no date, so the day of the track is given to the reader as an
  // option.
  const std::string orden = "gpsbabel -t -i nmea,date=20241007 -f " + dir.file("enviado.nmea") +
                            " -o unicsv -F " + dir.file("leido.csv");
  ASSERT_EQ(0, std::system(orden.c_str()));
  const std::vector<std::string> csv = Lineas(kt_test::ReadFile(dir.file("leido.csv")));
  ASSERT_EQ(31u, csv.size());  // header and 30 points
  for (int i = 0; i < 30; ++i) {
    double lat = 0, lon = 0;
    int no = 0;
    ASSERT_EQ(3, std::sscanf(csv[size_t(i + 1)].c_str(), "%d,%lf,%lf", &no, &lat, &lon)) << csv[size_t(i + 1)];
    // Minutes are sent with three decimals, hence a tolerance of 0.001 / 60 degree. Neighbouring
    // points differ by 0.03 minutes in latitude and 0.06 in longitude, so a row shifted by one
    // point would be noticed.
    EXPECT_NEAR(40.40 + 0.0005 * i, lat, 0.001 / 60);
    EXPECT_NEAR(-3.70 + 0.001 * i, lon, 0.001 / 60);
  }
}

TEST_F(NMEA, AReplayCanBeCancelledBetweenTwoPoints) {
  kt_test::EscalaPausas escala(0.005);
  VectorP<TVolGPS> tracks(1, 1, true);
  auto* track = new TVolGPS(nullptr);
  Llena_Track(*track, 30);
  tracks.Inserta_En_VectorP(track, -1);
  SinkProgreso progreso;
  std::atomic<bool> cancela{false};
  progreso.cancela = &cancela;
  // The flag goes up during the tenth notice and ten sentences are expected: the point just
  // announced is still sent, and the eleventh is not. Here cancelling ends the call normally,
  // whereas the waypoint sender throws.
  progreso.corte = 10;
  nmea.Envia_Vuelos(progreso, tracks, puerto, &cancela);
  EXPECT_EQ(10u, progreso.indices.size());
  EXPECT_EQ(10u, Lineas(ptys.Lee(0)).size());
}

TEST_F(NMEA, AFixIsSentAsGgaOrAsGgamForANamedMobile) {
  TDatosGPSActual d;
  d.Punto = TPuntoCoord(2.5, 41.25, 120);
  d.Hora = TTempsUTC(TTemps(2024, 1, 2, 3, 4, 5));
  d.Posicion_Valida = true;
  EXPECT_TRUE(nmea.Envia_Punto(puerto, d, false));
  // This read also empties the terminal. The next check looks for the GGAM sentence at position 0,
  // which would fail if the GGA were still waiting in front of it.
  std::string enviado = ptys.Lee(0);
  EXPECT_EQ(0u, enviado.find("$GPGGA,030405,4115.000,N,00230.000,E,")) << enviado;
  d.Nombre = "Truck 7";
  EXPECT_TRUE(nmea.Envia_Punto(puerto, d, false));
  enviado = ptys.Lee(0);
  EXPECT_EQ(0u, enviado.find("$GPGGAM,030405,")) << enviado;
  // The name is the last field, directly before the "*" of the checksum, and it keeps its case and
  // its blank.
  EXPECT_NE(std::string::npos, enviado.find("Truck 7*"));
}

// Three waypoints, one with a comment that tries to start a sentence.
void Llena_Balizas(TBalizas& balizas) {
  // Longitude comes before latitude here, as in TPuntoCoord. The second name holds a field
  // separator and a start character; the third point covers the southern hemisphere and a
  // three-digit longitude.
  const struct {
    const char* nombre;
    double lon, lat;
  } filas[] = {{"Casa", -3.7, 40.4}, {"Col,$PMGNCMD", 2.17, 41.385}, {"Faro", 167.152750, -45.457633}};
  for (const auto& f : filas) {
    auto* b = new TBaliza;  // the list takes it over
    b->nom = f.nombre;
    b->pos = TPuntoCoord(f.lon, f.lat, 100.0f);
    balizas.Anyade(*b, -1, false);
  }
}

TEST_F(NMEA, WaypointsAreSentAsWplSentencesThatGpsBabelReads) {
  kt_test::EscalaPausas escala(0.01);  // 500 ms -> 5 ms
  TBalizas balizas;
  Llena_Balizas(balizas);
  SinkProgreso progreso;
  std::atomic<bool> cancela{false};
  nmea.Enviar_Balizas(progreso, balizas, puerto, &cancela);
  EXPECT_EQ(3, progreso.total);
  // One notice per waypoint, each with -1 in place of an index.
  EXPECT_EQ((std::vector<int>{-1, -1, -1}), progreso.indices);
  const std::vector<std::string> lineas = Lineas(ptys.Lee(0));
  ASSERT_EQ(3u, lineas.size());
  // The expected line is built by the same helper as the test input, so the checksum is compared
  // as well. `Lineas` drops the newline, which is put back here. The name is sent in capitals.
  EXPECT_EQ(kt_test::Sentencia("GPWPL,4024.000,N,00342.000,W,CASA"), lineas[0] + "\n");
  // The name travels as one field: the comma and "$" become blanks.
  EXPECT_EQ(kt_test::Sentencia("GPWPL,4123.100,N,00210.200,E,COL  PMGNCMD"), lineas[1] + "\n");

  if (std::system("gpsbabel -V > /dev/null 2>&1") != 0) GTEST_SKIP() << "gpsbabel is not installed";
  kt_test::TempDir dir;
  {
    std::ofstream f(dir.file("enviado.nmea"), std::ios::binary);
    for (const auto& l : lineas) f << l << "\n";
  }
  const std::string orden =
      "gpsbabel -w -i nmea -f " + dir.file("enviado.nmea") + " -o unicsv -F " + dir.file("leido.csv");
  ASSERT_EQ(0, std::system(orden.c_str()));
  const std::vector<std::string> csv = Lineas(kt_test::ReadFile(dir.file("leido.csv")));
  ASSERT_EQ(4u, csv.size());  // header and 3 waypoints
  const char* nombres[] = {"CASA", "COL  PMGNCMD", "FARO"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(csv[size_t(i + 1)]);
    double lat = 0, lon = 0;
    int no = 0;
    char nombre[64] = {};
    // Names are matched inside their quotes, so a row without them yields three values and fails.
    // The width 63 leaves room for the terminator in the 64-byte buffer.
    ASSERT_EQ(4, std::sscanf(csv[size_t(i + 1)].c_str(), "%d,%lf,%lf,\"%63[^\"]", &no, &lat, &lon, nombre));
    EXPECT_NEAR(balizas[i].pos.y, lat, 0.001 / 60);
    EXPECT_NEAR(balizas[i].pos.x, lon, 0.001 / 60);
    EXPECT_STREQ(nombres[i], nombre);
  }
}

TEST_F(NMEA, SendingWaypointsCanBeCancelled) {
  kt_test::EscalaPausas escala(0.01);
  TBalizas balizas;
  Llena_Balizas(balizas);
  SinkProgreso progreso;
  std::atomic<bool> cancela{false};
  progreso.cancela = &cancela;
  // The first notice raises the flag. One sentence still reaches the terminal, and then the call
  // throws a final error with the cancellation text.
  progreso.corte = 1;
  try {
    nmea.Enviar_Balizas(progreso, balizas, puerto, &cancela);
    FAIL() << "no error";
  } catch (const TErrorPr& e) {
    EXPECT_EQ(ERROR_PR_FINAL, e.Codigo);
    EXPECT_STREQ(Idioma_Comm[8], e.Texto.c_str());
  }
  EXPECT_EQ(1u, Lineas(ptys.Lee(0)).size());
}

}  // namespace
