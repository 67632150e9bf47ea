// Text forms of the position value: IGC position field and the standard
// text of the data files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "DatumsTest.hpp"
#include "TestSupport.hpp"
#include "base/DString.hpp"
#include "base/PalabrasStr.hpp"
#include "base/VectorI.hpp"
#include "services/Config.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "geodesy/TextoCoord.hpp"

namespace {

// Position fields (characters 7 to 23) of the B records of an IGC file.
std::vector<std::string> CamposB(const std::string& fichero) {
  std::istringstream in(kt_test::ReadFile(kt_test::DataPath(fichero)));
  std::vector<std::string> campos;
  for (std::string linea; std::getline(in, linea);)
    if (linea.size() >= 24 && linea[0] == 'B') campos.push_back(linea.substr(7, 17));
  return campos;
}

// Signed thousandths of a minute of one coordinate of an IGC field.
long Milesimas(const std::string& campo, bool latitud) {
  int g = latitud ? 2 : 3, desde = latitud ? 0 : 8;
  long v = std::atol(campo.substr(desde, g).c_str()) * 60000 + std::atol(campo.substr(desde + g, 5).c_str());
  char h = campo[desde + g + 5];
  return (h == 'S' || h == 'W') ? -v : v;
}

}  // namespace

TEST(IGC, PositionFieldRoundTrip) {
  TPuntoCoord p(2.17, 41.385, 12.5f);
  DString out;
  Coord_a_String_IGC(p, out);
  EXPECT_STREQ(out.c_str(), "4123100N00210200E");
  TPuntoCoord q;
  q.altura = 7;
  ASSERT_TRUE(Lee_Coord_IGC(q, out.c_str()));
  // One thousandth of a minute is 1/60000 degree (about 1.9 m).
  EXPECT_NEAR(q.x, 2.17, 1e-12);
  EXPECT_NEAR(q.y, 41.385, 1e-12);
  EXPECT_EQ(q.altura, 7);
}

// Thousandths of a minute that round up to a whole minute carry into the
// minutes, and 60 minutes into the degrees; a coordinate that is not finite
// or beyond 180 degrees writes zeros. Expected texts worked by hand
// (36.183333333 degrees = 36 degrees 10.99999998 minutes).
TEST(IGC, ThousandthsCarryAndBadValues) {
  struct Caso {
    const char* legend;
    double lon, lat;
    const char* expected;
  } casos[] = {
      {"a hair below a whole minute", 2.0, 36.183333333, "3611000N00200000E"},
      {"a hair below a whole degree", -0.999999999, 41.999999999, "4200000N00100000W"},
      {"not a number", NAN, NAN, "0000000S00000000W"},
      {"infinite", INFINITY, -INFINITY, "0000000S00000000E"},
      {"huge", 1e308, 1e308, "0000000N00000000E"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    DString out;
    Coord_a_String_IGC(TPuntoCoord(c.lon, c.lat), out);
    EXPECT_STREQ(c.expected, out.c_str());
  }
}

TEST(IGC, RefusesShortOrGarbledFields) {
  const char* malos[] = {"", "4123100N0021020", "4123100N00210200", "41X3100N00210200E", "4123100N0021O200E"};
  for (const char* t : malos) {
    SCOPED_TRACE(t);
    TPuntoCoord p(1, 2);
    EXPECT_FALSE(Lee_Coord_IGC(p, t));
    EXPECT_EQ(p.x, 1);
    EXPECT_EQ(p.y, 2);
  }
  TPuntoCoord p;
  EXPECT_FALSE(Lee_Coord_IGC(p, nullptr));
}

// GPSBabel 1.8.0 wrote these B records from the positions of the CSV
// (tests/data/igc/README.md). GPSBabel rounds the thousandths of a minute;
// this format truncates them, so the two may differ by one in the last digit.
TEST(IGC, AgreesWithGPSBabel) {
  std::vector<std::string> campos = CamposB("igc/gpsbabel-track.igc");
  std::istringstream csv(kt_test::ReadFile(kt_test::DataPath("igc/gpsbabel-track.csv")));
  size_t i = 0;
  for (std::string fila; std::getline(csv, fila); i++) {
    SCOPED_TRACE(fila);
    ASSERT_LT(i, campos.size());
    double lat = std::atof(fila.c_str()), lon = std::atof(fila.substr(fila.find(',') + 1).c_str());
    DString nuestro;
    Coord_a_String_IGC(TPuntoCoord(lon, lat), nuestro);
    ASSERT_EQ(nuestro.strlen(), 17);
    EXPECT_LE(std::labs(Milesimas(nuestro.c_str(), true) - Milesimas(campos[i], true)), 1) << nuestro.c_str();
    EXPECT_LE(std::labs(Milesimas(nuestro.c_str(), false) - Milesimas(campos[i], false)), 1) << nuestro.c_str();
    TPuntoCoord leido;
    ASSERT_TRUE(Lee_Coord_IGC(leido, campos[i].c_str()));
    // GPSBabel rounded to the nearest thousandth of a minute: half of 1/60000 degree.
    EXPECT_NEAR(leido.y, lat, 0.5 / 60000 + 1e-12);
    EXPECT_NEAR(leido.x, lon, 0.5 / 60000 + 1e-12);
  }
  EXPECT_EQ(i, campos.size());
}

// Fields written by real flight recorders read and write back unchanged.
TEST(IGC, RecorderFieldsWriteBackUnchanged) {
  for (const char* f : {"igc/20241007TZN.igc", "igc/2016-11-08-xcs-aaa-02.igc"}) {
    SCOPED_TRACE(f);
    std::vector<std::string> campos = CamposB(f);
    ASSERT_GT(campos.size(), 100u);
    for (const auto& c : campos) {
      TPuntoCoord p;
      ASSERT_TRUE(Lee_Coord_IGC(p, c.c_str())) << c;
      DString out;
      Coord_a_String_IGC(p, out);
      ASSERT_STREQ(out.c_str(), c.c_str());
    }
  }
}

TEST(StandardText, GeographicWriteAndRead) {
  TPuntoCoord p(2.17, 41.385);
  DString out;
  p.Graba_Str(out, ",", PROY_LATLON);
  EXPECT_STREQ(out.c_str(), "A,41.3850000000\xBAN,2.1700000000\xBA" "E");
  TPuntoCoord s(-70.25, -33.5);
  DString sur;
  s.Graba_Str(sur, ";", PROY_LATLON);
  EXPECT_STREQ(sur.c_str(), "A;33.5000000000\xBAS;70.2500000000\xBAW");

  struct Case {
    const char* legend;
    const char* text;
    double x, y;
  } cases[] = {
      {"latitude first", "A,41.385\xBAN,2.17\xBA" "E", 2.17, 41.385},
      {"south and west", "A;33.5\xBAS;70.25\xBAW", -70.25, -33.5},
      {"plain numbers, longitude first", "A,2.17,41.385", 2.17, 41.385},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.legend);
    TPuntoCoord q;
    q.altura = 5;
    q.aux = 3;
    DString t(c.text);
    ASSERT_TRUE(q.Lee_Str(t, ",;", PROY_LATLON));
    EXPECT_DOUBLE_EQ(q.x, c.x);
    EXPECT_DOUBLE_EQ(q.y, c.y);
    EXPECT_EQ(q.altura, 0);
    EXPECT_EQ(q.aux, 3);
  }
}

TEST(StandardText, WordListsAreChecked) {
  TPuntoCoord p(1, 2);
  DString corto("A,41.385");
  EXPECT_FALSE(p.Lee_Str(corto, ",", PROY_LATLON));
  Vector<DString> palabras(4, 4);
  DString("x,A,3,4").Separa_En_Palabras(",", palabras);
  EXPECT_FALSE(p.Lee_Str(palabras, 2, PROY_LATLON));
  EXPECT_FALSE(p.Lee_Str(palabras, -1, PROY_LATLON));
  EXPECT_TRUE(p.Lee_Str(palabras, 1, PROY_LATLON));
  EXPECT_EQ(p.x, 3);
  DString linea("x A 5 6");
  TPalabrasStr trozos(linea, " ");
  EXPECT_FALSE(p.Lee_Str(trozos, 2, PROY_LATLON));
  EXPECT_TRUE(p.Lee_Str(trozos, 1, PROY_LATLON));
  EXPECT_EQ(p.y, 6);
  DString otro("Z,1,2");
  EXPECT_FALSE(p.Lee_Str(otro, ",", PROY_MERCATOR));
  DString zona;
  double x = 9, y = 9;
  EXPECT_FALSE(p.A_ProyStandard(PROY_MERCATOR, zona, x, y, -1));
  EXPECT_EQ(x, 9);
}

TEST(AngleTexts, OfAPoint) {
  TPuntoCoord p(-70.25, -33.5);
  DString out;
  LatLon_a_String(p, out, false, FORMATO_GRADOS_MIN);
  EXPECT_STREQ(out.c_str(), "33\xBA" "30.000'S 070\xBA" "15.000'W");
  LatLon_a_String(p, out, true, FORMATO_DECIMAL);
  EXPECT_STREQ(out.c_str(), "-33.5000000\t-70.2500000");
  DString dbg("p");
  p.Coord_a_String_Debug(dbg);
  EXPECT_STREQ(dbg.c_str(), "p x=-70.2y=-33.5");
}

class StandardTextUTM : public kt_test::ConDatums {
};

// Expected positions from PROJ 9 cs2cs (+proj=utm +datum=WGS84), datum 0
// of the test table being WGS 84; tolerance 1e-8 degrees (about 1 mm).
TEST_F(StandardTextUTM, ReadsAndWritesZonedText) {
  TPuntoCoord p;
  DString t("31T,431234,4581234");
  ASSERT_TRUE(p.Lee_Str(t, ",", PROY_UTM));
  EXPECT_NEAR(p.x, 2.177611564, 1e-8);
  EXPECT_NEAR(p.y, 41.379690956, 1e-8);
  DString out;
  p.Graba_Str(out, ",", PROY_UTM);
  EXPECT_STREQ(out.c_str(), "31T,431234.0,4581234.0");

  // Southern points carry a second false northing in this form.
  TPuntoCoord s(-70.25, -33.5);
  DString sur;
  s.Graba_Str(sur, ",", PROY_UTM);
  EXPECT_STREQ(sur.c_str(), "19H,383889.7,16292581.6");
  TPuntoCoord q;
  ASSERT_TRUE(q.Lee_Str(sur, ",", PROY_UTM));
  EXPECT_NEAR(q.x, -70.25, 1e-6);  // one decimal of a metre written
  EXPECT_NEAR(q.y, -33.5, 1e-6);
}

TEST_F(StandardTextUTM, DisplayTexts) {
  int sistema = config_global.Sistema, modo = config_global.Modo_Grados_Min_Seg,
      precision = config_global.Precision_Display;
  config_global.Precision_Display = 0;
  config_global.Modo_Grados_Min_Seg = FORMATO_GRADOS_MIN;
  TPuntoCoord p;
  p.Lee_ProyStandard(PROY_UTM, "31T", 431234.4, 4581234.6, -1);
  DString out("x");
  p.Coord_a_String(PROY_UTM, out, false);
  EXPECT_STREQ(out.c_str(), "31T  x=431234  y=4581235");
  p.Coord_a_String(PROY_UTM, out, true);
  EXPECT_STREQ(out.c_str(), "31T\t431234\t4581235");
  config_global.Sistema = PROY_LATLON;
  TPuntoCoord(-70.25, -33.5).Coord_a_String(out, false);
  EXPECT_STREQ(out.c_str(), "33\xBA" "30.000'S 070\xBA" "15.000'W");
  // Mercator on a sphere of a = 6 378 137 m: x = a * 30 degrees in radians.
  TPuntoCoord(30, 0).Coord_a_String(PROY_MERCATOR, out, false);
  EXPECT_STREQ(out.c_str(), "x=3339585  y=0");
  TPuntoCoord().Coord_a_String(PROY_UTM, out, false);
  EXPECT_STREQ(out.c_str(), "");
  TPuntoCoord(2.17, 41.385).Coord_a_String_X(out);
  EXPECT_STREQ(out.c_str(), "002\xBA" "10.200'E");
  config_global.Sistema = PROY_UTM;
  out = "";
  p.Coord_a_String_X(out);
  EXPECT_STREQ(out.c_str(), "31  431234");  // truncated
  p.Coord_a_String_Y(out);
  EXPECT_STREQ(out.c_str(), "4581234");
  config_global.Sistema = sistema;
  config_global.Modo_Grados_Min_Seg = modo;
  config_global.Precision_Display = precision;
}
