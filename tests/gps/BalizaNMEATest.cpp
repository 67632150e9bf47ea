// Waypoint sentences: the four composers, their parsers, what GPSBabel's
// Magellan writer sends, and the check of an upload against a download.
#include "gps/nmea/BalizaNMEA.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "DatumsTest.hpp"
#include "IdiomaMotor.hpp"
#include "LineasPrueba.hpp"
#include "NMEAPty.hpp"
#include "TestSupport.hpp"
#include "data/waypoints/Balizas.hpp"
#include "services/Config.hpp"
#include "services/IdiomaGPS.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/EventoGPS.hpp"
#include "gps/Protocolo.hpp"
#include "gps/PuertoCom.hpp"
#include "gps/nmea/MensajeNMEA.hpp"
#include "platform/Text.hpp"

namespace {

class BalizaNMEA : public kt_test::ConDatums {
 protected:
  // Runs once, before the first test of the suite, since the language texts are shared by all of
  // them.
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }
};

// Longitude comes before latitude here, as in TPuntoCoord, while the sentences carry latitude
// first.
TBaliza Baliza(const char* nombre, const char* comentario, double lon, double lat, float altura,
               const char* icono) {
  TBaliza b;
  b.nom = nombre;
  b.descripcion = comentario;
  b.pos = TPuntoCoord(lon, lat, altura);
  b.icono = icono;
  return b;
}

// The whole line of a composer.
template <typename F>
std::string Linea(const char* nombre, const char* talker, F compone, const TBaliza& b) {
  // The composer only fills the message; Compone_Mensaje_NMEA then writes it out, so it has to
  // come second. The talker goes before the name: "WPL" with "GP" gives $GPWPL, and "PMGNWPL" with
  // no talker gives $PMGNWPL.
  TMensajeNMEA m(nombre, talker);
  compone(m, b);
  DString linea;
  m.Compone_Mensaje_NMEA(linea);
  return linea.c_str();
}

// A received line read into a waypoint by `lee`; the error text when it
// throws.
template <typename F>
std::string Lee(const std::string& linea, F lee, TBaliza& b) {
  // Reading has two stages: the message takes the line apart, then lee turns its fields into a
  // waypoint. A failure of the first is marked "read: ", so it cannot be taken for an error text
  // of the parser. An empty result means that both succeeded.
  TMensajeNMEA m;
  TErrorPr e;
  if (!m.Lee_Mensaje_NMEA(linea.c_str(), e)) return std::string("read: ") + e.Texto.c_str();
  try {
    lee(m, b);
  } catch (const TErrorPr& err) {
    return err.Texto.c_str();
  }
  return "";
}

// Sets the global sending mode for one scope and puts the old one back on leaving it, also when a
// failed ASSERT returns early. Without this a test would pass its mode on to the next.
class ModoNombres {
 public:
  explicit ModoNombres(int modo) : antes_(config_global.Mode_Sending_Names) {
    config_global.Mode_Sending_Names = modo;
  }
  ~ModoNombres() { config_global.Mode_Sending_Names = antes_; }

 private:
  int antes_;
};

TEST_F(BalizaNMEA, ComposersWriteTheirFields) {
  // Positions are written as degrees and minutes: 40.4 is 40 degrees 24.000 minutes, so 4024.000,
  // and -3.7 is 00342.000,W with three digits for the degrees. The altitude 657.6 is cut to 657,
  // not rounded. The comma in the comment has to become a space, because a comma would start a new
  // field.
  const TBaliza casa = Baliza("Casa", "Home, sweet", -3.7, 40.4, 657.6f, "Restaurant");
  // A negative altitude, -250 m, goes out as 0000 in the Brauniger sentence.
  const TBaliza hondo = Baliza("Hondonada del valle", "Rio", 2.17, 41.385, -250.0f, "Waypoint");
  // Mode 0 joins name and comment, but of these sentences only the Brauniger one shows it; WPL
  // sends the name alone, and Magellan and MLR have a place for the comment. The Brauniger name
  // also keeps its lower case, while the others are put in upper case.
  ModoNombres modo(0);
  const struct {
    const char* legend;
    std::string linea, esperada;
  } casos[] = {
      {"WPL", Linea("WPL", "GP", Compone_WPL, casa), kt_test::Sentencia("GPWPL,4024.000,N,00342.000,W,CASA")},
      {"Magellan: altitude, comment made safe, code",
       Linea("PMGNWPL", "", Compone_WPL_Magellan, casa),
       kt_test::Sentencia("PMGNWPL,4024.000,N,00342.000,W,657,M,CASA,Home  sweet,ac")},
      {"Magellan below -200 m, symbol without a code",
       Linea("PMGNWPL", "", Compone_WPL_Magellan, Baliza("X", "", 0, 0, -250.0f, "Flag")),
       kt_test::Sentencia("PMGNWPL,0000.000,N,00000.000,E,0,M,X,,ai")},
      {"Brauniger: name and comment cut to 17 characters",
       Linea("WPR", "PBR", Compone_WPR, hondo),
       kt_test::Sentencia("PBRWPR,4123.100,N,00210.200,E,Hondonada del val,0000")},
      {"Brauniger: characters above 127 dropped",
       Linea("WPR", "PBR", Compone_WPR, Baliza("R\xEDo", "", 0, 0, 3.0f, "")),
       kt_test::Sentencia("PBRWPR,0000.000,N,00000.000,E,Ro               ,0003")},
      {"Brauniger: padded, altitude %04d",
       Linea("WPR", "PBR", Compone_WPR, Baliza("Col", "", -3.7, 40.4, 95.4f, "")),
       kt_test::Sentencia("PBRWPR,4024.000,N,00342.000,W,Col              ,0095")},
      {"MLR: name cut to 6, code character, comment",
       Linea("WPL", "GP", Compone_WPL_MLR, hondo), kt_test::Sentencia("GPWPL,4123.100,N,00210.200,E,HONDON5Rio")},
      {"MLR: short name padded",
       Linea("WPL", "GP", Compone_WPL_MLR, Baliza("ab", "c", -3.7, 40.4, 0, "G")),
       kt_test::Sentencia("GPWPL,4024.000,N,00342.000,W,AB    3c")},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    EXPECT_EQ(c.esperada, c.linea);
  }
}

// Names read from GPX in scripts CP1252 lacks hold kept characters
// (platform/Text.hpp): a device gets '?' for each, and a fixed-width field
// counts each as one character.
TEST_F(BalizaNMEA, KeptCharactersReachDevicesAsQuestionMarks) {
  // Both texts pass through the keeping conversion, so the waypoint holds the same kind of
  // characters as one read from a file.
  auto gpx = [](const char* nombre, const char* comentario) {
    return Baliza(kt_platform::Utf8ToCp1252Keeping(nombre).c_str(), kt_platform::Utf8ToCp1252Keeping(comentario).c_str(),
                  -3.7, 40.4, 12.0f, "G");
  };
  const TBaliza moscu = gpx("\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0", "\xE5\x8C\x97 Tokyo");
  // For MLR the first six characters are "?MEGA ", with the space, followed by the code 3 and the
  // comment's single question mark.
  const TBaliza omega = gpx("\xCE\xA9mega land", "\xCE\xA9");
  ModoNombres modo(0);
  const struct {
    const char* legend;
    std::string linea, esperada;
  } casos[] = {
      {"WPL Cyrillic", Linea("WPL", "GP", Compone_WPL, moscu), kt_test::Sentencia("GPWPL,4024.000,N,00342.000,W,??????")},
      {"WPL Greek", Linea("WPL", "GP", Compone_WPL, omega), kt_test::Sentencia("GPWPL,4024.000,N,00342.000,W,?MEGA LAND")},
      {"Magellan comment", Linea("PMGNWPL", "", Compone_WPL_Magellan, moscu),
       kt_test::Sentencia("PMGNWPL,4024.000,N,00342.000,W,12,M,??????,? Tokyo,ai")},
      {"Brauniger: name and comment padded to 17 counting each as one", Linea("WPR", "PBR", Compone_WPR, moscu),
       kt_test::Sentencia("PBRWPR,4024.000,N,00342.000,W,?????? ? Tokyo   ,0012")},
      {"MLR: name cut to 6 counting each as one", Linea("WPL", "GP", Compone_WPL_MLR, omega),
       kt_test::Sentencia("GPWPL,4024.000,N,00342.000,W,?MEGA 3?")},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    EXPECT_EQ(c.esperada, c.linea);
  }
  // GPSBabel's NMEA reader takes the sentence a device receives.
  if (std::system("gpsbabel -V > /dev/null 2>&1") != 0) GTEST_SKIP() << "gpsbabel is not installed";
  // This part needs the gpsbabel program; without it the test is marked as skipped, but the
  // comparisons above have already been made.
  kt_test::TempDir dir;
  kt_test::WriteFile(dir.file("wpl.nmea"), casos[0].linea + "\r\n" + casos[1].linea + "\r\n");
  const std::string orden = "gpsbabel -w -i nmea -f " + dir.file("wpl.nmea") + " -o unicsv -F " + dir.file("wpl.csv");
  ASSERT_EQ(0, std::system(orden.c_str()));
  const std::string csv = kt_test::ReadFile(dir.file("wpl.csv"));
  // The search takes in both quotes and the line end, so the last column has to match whole; a
  // longer name that merely contains the text is not accepted.
  EXPECT_NE(std::string::npos, csv.find(",\"??????\"\r\n")) << csv;
  EXPECT_NE(std::string::npos, csv.find(",\"?MEGA LAND\"\r\n")) << csv;
}

TEST_F(BalizaNMEA, TheSendingModeChoosesNameCommentOrBoth) {
  const TBaliza b = Baliza("Casa", "Home", 0, 0, 0, "");
  // Any mode other than 1 and 2 in this table gives both texts, as 7 shows. The case is left
  // alone: upper case is a matter for the composers.
  const struct {
    int modo;
    const char* texto;
  } casos[] = {{1, "Casa"}, {2, "Home"}, {0, "Casa Home"}, {7, "Casa Home"}};
  for (const auto& c : casos) {
    ModoNombres modo(c.modo);
    DString t;
    Nombre_Segun_Modo(b, t);
    EXPECT_STREQ(c.texto, t.c_str()) << c.modo;
  }
}

TEST_F(BalizaNMEA, ComposedWaypointsReadBack) {
  // With mode 1 the Brauniger field holds the name alone; mode 0 would make it "PEAK SUMMIT" and
  // the name check below would fail.
  ModoNombres modo(1);
  // The name is in upper case already, because the Magellan and MLR composers would change lower
  // case and it would not read back equal.
  const TBaliza b = Baliza("PEAK", "SUMMIT", -122.7947, 48.70155, 1234.0f, "Restaurant");
  TBaliza mag, wpr, mlr;
  EXPECT_EQ("", Lee(Linea("PMGNWPL", "", Compone_WPL_Magellan, b), Lee_WPL_Magellan, mag));
  EXPECT_EQ("", Lee(Linea("WPR", "PBR", Compone_WPR, b), Lee_WPR, wpr));
  // MLR gets its own waypoint: its sentence has no altitude, and the symbol "G" has a code
  // character, 3, from which it can be read back.
  EXPECT_EQ("", Lee(Linea("WPL", "GP", Compone_WPL_MLR, Baliza("PEAK", "SUMMIT", -122.7947, 48.70155, 0, "G")),
                    Lee_WPL_MLR, mlr));
  for (const TBaliza* r : {&mag, &wpr, &mlr}) {
    // Minutes travel with three decimals, so the limit is one unit of the last digit, 0.001 minute
    // or less than 2 m.
    EXPECT_NEAR(b.pos.y, r->pos.y, 0.001 / 60);
    EXPECT_NEAR(b.pos.x, r->pos.x, 0.001 / 60);
  }
  EXPECT_STREQ("PEAK", mag.nom.c_str());
  EXPECT_STREQ("SUMMIT", mag.descripcion.c_str());
  // Only the code "ac" is sent; the parser has to find the symbol's name from it.
  EXPECT_STREQ("Restaurant", mag.icono.c_str());
  EXPECT_FLOAT_EQ(1234.0f, mag.pos.altura);
  // The padding travels; the device's sentence carries a comment before the
  // altitude, so the altitude field we send reads back as the comment.
  EXPECT_STREQ("PEAK             ", wpr.nom.c_str());
  EXPECT_STREQ("1234", wpr.descripcion.c_str());
  // -9999 is what the parser leaves for an altitude that the sentence does not give.
  EXPECT_FLOAT_EQ(-9999.0f, wpr.pos.altura);
  EXPECT_STREQ("PEAK", mlr.nom.c_str());
  EXPECT_STREQ("G", mlr.icono.c_str());
  EXPECT_STREQ("SUMMIT", mlr.descripcion.c_str());
}

TEST_F(BalizaNMEA, ParsersOfDeviceSentences) {
  // The Brauniger rows cover both layouts a device may send: the altitude is the third text field,
  // after name and comment, so "NAME,COMMENT" has none and "NAME,,0350" has 350 m with an empty
  // comment. In the Magellan row in feet, 1000 becomes 304.8 m. "TOP5" fails because the MLR field
  // needs six characters of name and one of code before any comment.
  const struct {
    const char* legend;
    std::string linea;
    int lector;  // 0 Magellan, 1 Brauniger, 2 MLR
    const char* error;
    const char* nombre;
    float altura;
  } casos[] = {
      {"Magellan in feet", kt_test::Sentencia("PMGNWPL,4024.000,N,00342.000,W,1000,F,A,B,ac"), 0, "", "A", 304.8f},
      {"Magellan without code", kt_test::Sentencia("PMGNWPL,4024.000,N,00342.000,W,10,M,A,B"), 0, "", "A", 10.0f},
      {"Magellan short", kt_test::Sentencia("PMGNWPL,4024.000,N,00342.000,W,10,M"), 0,
       "NMEA-Mag: Error en el mensaje WPL", "", 0},
      {"Magellan position", kt_test::Sentencia("PMGNWPL,40x,N,00342.000,W,10,M,A,B"), 0,
       "NMEA-Mag: Position syntax Error", "", 0},
      {"Brauniger without altitude", kt_test::Sentencia("PBRWPR,4024.000,N,00342.000,W,NAME,COMMENT"), 1, "",
       "NAME", -9999.0f},
      {"Brauniger with altitude", kt_test::Sentencia("PBRWPR,4024.000,N,00342.000,W,NAME,,0350"), 1, "", "NAME",
       350.0f},
      {"Brauniger short", kt_test::Sentencia("PBRWPR,4024.000,N,00342.000,W"), 1,
       "NMEA-Compeo: Error in message WPR", "", 0},
      {"Brauniger position", kt_test::Sentencia("PBRWPR,,N,00342.000,W,NAME"), 1,
       "NMEA-Compeo: Position syntax Error", "", 0},
      {"MLR trailing dashes", kt_test::Sentencia("GPWPL,4024.000,N,00342.000,W,  TOP 5Note---"), 2, "", "TOP", 0},
      {"MLR short record", kt_test::Sentencia("GPWPL,4024.000,N,00342.000,W,TOP5"), 2,
       "NMEA-MLR: Error en el mensaje WPL: ultima palabra corta", "", 0},
      {"MLR short", kt_test::Sentencia("GPWPL,4024.000,N,00342.000"), 2, "NMEA-MLR: Error en el mensaje WPL", "", 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    TBaliza b;
    const std::string error = c.lector == 0   ? Lee(c.linea, Lee_WPL_Magellan, b)
                              : c.lector == 1 ? Lee(c.linea, Lee_WPR, b)
                                              : Lee(c.linea, Lee_WPL_MLR, b);
    EXPECT_EQ(c.error, error);
    // A row that expects an error ends here; what the waypoint holds after a failed read is not
    // looked at.
    if (*c.error) continue;
    EXPECT_STREQ(c.nombre, b.nom.c_str());
    // MLR sentences carry no altitude, so there is nothing to compare for them.
    if (c.lector != 2) {
      EXPECT_NEAR(c.altura, b.pos.altura, 0.01);
    }
    // The rows that get this far all have 4024.000,N, that is 40 + 24/60 degrees.
    EXPECT_NEAR(40.4, b.pos.y, 1e-9);
  }
  TBaliza b;
  // The last field is split by position: "  TOP " is the name, trimmed to TOP, then "5" is the
  // symbol code, and the rest is the comment, which loses its trailing dashes.
  Lee(kt_test::Sentencia("GPWPL,4024.000,N,00342.000,W,  TOP 5Note---"), Lee_WPL_MLR, b);
  EXPECT_STREQ("Note", b.descripcion.c_str());
  EXPECT_STREQ("Waypoint", b.icono.c_str());
}

using kt_test::Lineas_No_Vacias;

// GPSBabel 1.8.0's Magellan writer (tests/data/nmea/wpt-rte.magellan) and
// its own reading of the same file.
TEST_F(BalizaNMEA, MagellanWaypointsWrittenByGpsBabel) {
  const std::vector<std::string> lineas = Lineas_No_Vacias(kt_test::ReadFile(kt_test::DataPath("nmea/wpt-rte.magellan")));
  const std::vector<std::string> csv = Lineas_No_Vacias(kt_test::ReadFile(kt_test::DataPath("nmea/wpt-rte.magellan.unicsv")));
  size_t leidas = 0;
  for (const std::string& l : lineas) {
    // Only waypoint sentences that begin the line count; the rest of the file is passed over.
    if (l.rfind("$PMGNWPL", 0) != 0) continue;
    SCOPED_TRACE(l);
    TBaliza b;
    ASSERT_EQ("", Lee(l + "\r\n", Lee_WPL_Magellan, b));
    // Row 0 of the table is the column heading, so waypoint n is in row n + 1. The row must exist
    // before it is read.
    ASSERT_LT(leidas + 1, csv.size());
    double lat = 0, lon = 0;
    int no = 0;
    char nombre[32] = {};
    // All four values must be found. The name stops at its closing quote or at 31 characters,
    // which leaves room for the terminator in the 32-byte buffer.
    ASSERT_EQ(4, std::sscanf(csv[leidas + 1].c_str(), "%d,%lf,%lf,\"%31[^\"]", &no, &lat, &lon, nombre));
    EXPECT_NEAR(lat, b.pos.y, 1e-6);
    EXPECT_NEAR(lon, b.pos.x, 1e-6);
    EXPECT_STREQ(nombre, b.nom.c_str());
    EXPECT_STREQ("a", b.icono.c_str());  // the symbol of Magellan code "a"
    ++leidas;
  }
  // The count keeps the test from passing when no line matched and the loop checked nothing.
  EXPECT_EQ(16u, leidas);
}

// Long names and comments are cut so that the sentence fits NMEA 0183's
// 82 characters; GPSBabel reads each sentence back with the cut name.
TEST_F(BalizaNMEA, LongTextsAreCutToTheSentenceLength) {
  if (std::system("gpsbabel -V > /dev/null 2>&1") != 0) GTEST_SKIP() << "gpsbabel is not installed";
  const std::string largo(300, 'n');
  // The name gets what the fixed parts leave over: they take 35 characters with checksum and line
  // end, so 82 - 35 = 47 letters remain, in upper case because the composer changes them.
  const std::string nombre_cortado =
      std::string(82 - std::string("$GPWPL,4024.000,N,00342.000,W,*hh\r\n").size(), 'N');
  // For Magellan the fixed parts take 37 characters here and 9 more for ",,ac*hh" and the line
  // end, which leaves 36 for the name. The comment "Hut" is then given up entirely. When the name
  // is short it stays whole and only the comment is cut.
  const std::string mag = "$PMGNWPL,4024.000,N,00342.000,W,12,M,";
  ModoNombres modo(1);
  const struct {
    const char* legend;
    std::string linea;
    const char* formato;  // GPSBabel's input format
    std::string nombre;   // as GPSBabel reads it
  } casos[] = {
      {"WPL, a 300-character name", Linea("WPL", "GP", Compone_WPL, Baliza(largo.c_str(), "", -3.7, 40.4, 12, "")),
       "nmea", nombre_cortado},
      {"WPL, a short name stays", Linea("WPL", "GP", Compone_WPL, Baliza("Casa", "", -3.7, 40.4, 12, "")), "nmea",
       "CASA"},
      {"Magellan, a 300-character name",
       Linea("PMGNWPL", "", Compone_WPL_Magellan, Baliza(largo.c_str(), "Hut", -3.7, 40.4, 12, "Restaurant")),
       "magellan", std::string(82 - (mag + ",,ac*hh\r\n").size(), 'N')},
      {"Magellan, a 300-character comment after a whole name",
       Linea("PMGNWPL", "", Compone_WPL_Magellan, Baliza("Casa", largo.c_str(), -3.7, 40.4, 12, "Restaurant")),
       "magellan", "CASA"},
  };
  kt_test::TempDir dir;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    // The limit of 82 counts the leading $ and the closing carriage return and line feed.
    EXPECT_LE(c.linea.size(), 82u) << c.linea;
    kt_test::WriteFile(dir.file("wpt.txt"), c.linea);
    const std::string orden = std::string("gpsbabel -w -i ") + c.formato + " -f '" + dir.file("wpt.txt") +
                              "' -o unicsv -F '" + dir.file("wpt.csv") + "' 2>&1";
    ASSERT_EQ(0, std::system(orden.c_str())) << orden;
    const std::vector<std::string> csv = Lineas_No_Vacias(kt_test::ReadFile(dir.file("wpt.csv")));
    // Exactly a heading and one waypoint: the sentence was accepted and not read as several.
    ASSERT_EQ(2u, csv.size());
    double lat = 0, lon = 0;
    int no = 0;
    // The buffer is larger than any expected name, at most 47 letters, so a name cut too late
    // would show up as a difference and not be shortened to fit.
    char nombre[100] = {};
    ASSERT_EQ(4, std::sscanf(csv[1].c_str(), "%d,%lf,%lf,\"%99[^\"]", &no, &lat, &lon, nombre)) << csv[1];
    EXPECT_NEAR(40.4, lat, 1e-6);
    EXPECT_NEAR(-3.7, lon, 1e-6);
    EXPECT_EQ(c.nombre, nombre);
  }
}

// A device whose download gives a fixed list.
class Dispositivo : public TProtocolo {
 public:
  Dispositivo() : TProtocolo("Test", "T") {}
  void Bajar_Balizas(TEventoGPS&, TBalizas& balizas, TPuertoCom&, std::atomic<bool>*) override {
    // Each download hands over fresh copies, so guardadas itself is not touched.
    for (const TBaliza& b : guardadas) balizas.Anyade(*new TBaliza(b), -1, false);
  }
  int Baudios_Defecto(TPuertoCom&, int, const TConfigPuerto&) override { return -1; }
  bool Bajar_Balizas_Con_Track() override { return false; }
  std::vector<TBaliza> guardadas;
};

TEST_F(BalizaNMEA, AnUploadIsCheckedAgainstTheDownload) {
  // The names are sent in mixed case and the device below stores them in upper case, so the check
  // has to match them without regard to case.
  TBalizas enviadas;
  enviadas.Anyade(*new TBaliza(Baliza("Casa", "", -3.7, 40.4, 0, "")), -1, false);
  enviadas.Anyade(*new TBaliza(Baliza("Faro", "", 2.17, 41.385, 0, "")), -1, false);
  TEventoGPSWin sink(nullptr);
  TPuertoCom puerto;  // never opened: the device answers from its list
  // The rows lie on either side of the accepted distance: 0.00005 degrees of latitude is about 5.6
  // m and passes, 0.0001 is about 11.1 m and must be reported.
  const struct {
    const char* legend;
    double desvio;  // [degrees of latitude] of the stored "Faro"
    bool falta;
    const char* error;  // start of the text; "" none
  } casos[] = {
      {"all there, names in upper case", 0.00005, false, ""},
      {"one 11 m away", 0.0001, false, Idioma_Comm[33]},
      {"one missing", 0, true, "Waypoint Faro"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    // A new device for each row, so its list starts empty.
    Dispositivo d;
    d.guardadas.push_back(Baliza("CASA", "", -3.7, 40.4, 0, ""));
    if (!c.falta) d.guardadas.push_back(Baliza("FARO", "", 2.17, 41.385 + c.desvio, 0, ""));
    try {
      d.Verifica_Balizas_Enviadas(sink, enviadas, puerto, nullptr);
      // Reached only when nothing was thrown, so a row that expects an error fails here.
      EXPECT_STREQ("", c.error);
    } catch (const TErrorPr& e) {
      EXPECT_EQ(ERROR_PR_FINAL, e.Codigo);
      // Position 0 means that the text begins with the expected words; what follows them may vary.
      EXPECT_EQ(0u, std::string(e.Texto.c_str()).find(c.error)) << e.Texto.c_str();
      // A distance can be given only for a waypoint that was found. The message names it as it was
      // sent, Faro, not as the device stores it.
      if (!c.falta) {
        EXPECT_NE(std::string::npos, std::string(e.Texto.c_str()).find("\r\n(Faro:err=11.1"));
      }
    }
  }
}

}  // namespace
