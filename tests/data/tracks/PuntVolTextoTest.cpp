// "T" and "t " lines of the own track format, OziExplorer .plt point lines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "PuntVolTest.hpp"
#include "TestSupport.hpp"
#include "data/elements/Contenedor.hpp"
#include "data/tracks/PuntVol.hpp"

namespace {

// The base keeps the altitude mode at 0 while a test runs and restores it afterwards, so results
// do not depend on the configuration in force.
class PuntVolTexto : public kt_test::ConPuntVol {};

// Missing values are written as their none numbers, such as -1000.00 for vario and -1.00 for
// temperature. The reader finds values by position, so leaving a word out would shift those after
// it.
TEST_F(PuntVolTexto, TLineWrittenWordByWord) {
  TPuntVol p;
  p.coord = TPuntoCoord(2.5, 41.25);
  p.tiempo = TTempsUTC(2016, 11, 8, 22, 43, 17);
  p.Set_Altitudes(1367);
  p.velocidad = 10.5f;
  p.direccion_viento = 270;
  p.satelites = 7;
  p.rumbo = 123.25f;
  DString linea;
  p.Graba_Linea_TRK(linea, PROY_LATLON);
  // The literal is split after the degree byte because E is a hexadecimal digit and would be taken
  // as part of the escape. N is not one, so the latitude needs no split.
  EXPECT_STREQ(linea.c_str(),
               "T  A 41.2500000000\xBAN 2.5000000000\xBA"
               "E 08-NOV-16 22:43:17 s 1367.00 10.50 0.00 0.00 270 -1000.00 -1.00 7 -1 123.25");
}

// The first six words are required: T, the A, latitude, longitude, date and time. What follows is
// optional and in fixed order, and a line that ends early leaves the remaining fields at their
// defaults.
TEST_F(PuntVolTexto, TLineTable) {
  struct Caso {
    const char* legend;
    const char* linea;
    bool ok;
    int continua;
    float altura, velocidad, vario, rumbo;
    int satelites;
  } casos[] = {
      {"six words: position, date and time only", "T  A 41.25\xBAN 2.5\xBA" "E 08-NOV-16 22:43:17", true, 1, -1, 0,
       -1000, -1, -1},
      {"N starts a new piece", "T  A 41.25\xBAN 2.5\xBA" "E 08-NOV-16 22:43:17 N 100", true, 0, 100, 0, -1000, -1,
       -1},
      {"any other word continues", "T  A 41.25\xBAN 2.5\xBA" "E 08-NOV-16 22:43:17 x 100", true, 1, 100, 0, -1000,
       -1, -1},
      {"every value", "T  A 41.25\xBAN 2.5\xBA" "E 08-NOV-16 22:43:17 s 5 3 4 5 90 -1.5 280 9 -1 45.5", true, 1, 5,
       3, -1.5f, 45.5f, 9},
      {"ground speed below -1 raised to -1", "T  A 41.25\xBAN 2.5\xBA" "E 08-NOV-16 22:43:17 s 5 -7", true, 1, 5, -1,
       -1000, -1, -1},
      {"longitude off the globe refused", "T  A 41.25\xBAN 5000000000\xBA" "E 08-NOV-16 22:43:17", false, 1, -1, 0,
       -1000, -1, -1},
      {"latitude off the globe refused", "T  A 91\xBAN 2.5\xBA" "E 08-NOV-16 22:43:17", false, 1, -1, 0, -1000, -1,
       -1},
      {"letter in the year refused", "T  A 41.25\xBAN 2.5\xBA" "E 07-OCT-836O 22:43:17", false, 1, -1, 0, -1000, -1,
       -1},
      {"unknown month refused", "T  A 41.25\xBAN 2.5\xBA" "E 08-XYZ-16 22:43:17", false, 1, -1, 0, -1000, -1, -1},
      {"five words refused", "T  A 41.25\xBAN 2.5\xBA" "E 08-NOV-16", false, 1, -1, 0, -1000, -1, -1},
      {"empty line refused", "", false, 1, -1, 0, -1000, -1, -1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TPuntVol p;
    EXPECT_EQ(p.Lee_Linea_TRK(DString(c.linea), PROY_LATLON), c.ok);
    EXPECT_EQ(p.continua, c.continua);
    EXPECT_FLOAT_EQ(p.coord.altura, c.altura);
    EXPECT_FLOAT_EQ(p.velocidad, c.velocidad);
    EXPECT_FLOAT_EQ(p.vario, c.vario);
    EXPECT_FLOAT_EQ(p.rumbo, c.rumbo);
    EXPECT_EQ(p.satelites, c.satelites);
    // Accepted rows share one position and time, so these are checked here and not kept in the
    // table.
    if (c.ok) {
      EXPECT_NEAR(p.coord.y, 41.25, 1e-9);
      EXPECT_NEAR(p.coord.x, 2.5, 1e-9);
      EXPECT_EQ(p.tiempo, TTempsUTC(2016, 11, 8, 22, 43, 17));
    } else {
      // A refused line leaves the point as it was. With an unknown month the position was
      // readable, yet it is not stored either.
      EXPECT_DOUBLE_EQ(p.coord.x, 200.0);
      EXPECT_TRUE(p.tiempo.Es_NULL());
    }
  }
}

TEST_F(PuntVolTexto, TLineInASystemWithoutTextRefused) {
  TPuntVol p;
  EXPECT_FALSE(p.Lee_Linea_TRK(DString("T  A 41.25\xBAN 2.5\xBA" "E 08-NOV-16 22:43:17 s 100"), PROY_MERCATOR));
  EXPECT_DOUBLE_EQ(p.coord.x, 200.0);
  EXPECT_TRUE(p.tiempo.Es_NULL());
  // The line carries altitude 100, but a refusal leaves the default -1 in place.
  EXPECT_FLOAT_EQ(p.coord.altura, -1.0f);
}

TEST_F(PuntVolTexto, TLineRoundTripInUTMWithSegmentAndLinks) {
  TPuntVol a;
  a.coord = TPuntoCoord(2.17, 41.385);
  a.tiempo = TTempsUTC(2024, 10, 7, 9, 5, 7);
  a.continua = 0;
  a.Set_Altitudes(250.5f);
  a.velocidad_aire = 12.25f;
  a.velocidad_viento = 4.5f;
  a.direccion_viento = 180;
  a.vario = 1.5f;
  a.temperatura = 288.15f;
  a.satelites = 11;
  a.rumbo = 359.5f;
  a.tramo = new TDatosTramoTrack();
  // Line ends and the bar separate lines and fields in this format, so they must not reach the
  // file inside a name. Each is written as one blank, hence two blanks for the carriage return and
  // line feed.
  a.tramo->nombre = "first\r\nleg|x";
  a.tramo->ancho = 3;
  a.tramo->estilo = 1;
  a.tramo->valor = 2.5f;
  a.tramo->ficheros = new TContenedor(nullptr);
  a.tramo->ficheros->Anyade("leg.htm", "", 0);
  a.ficheros = new TContenedor(nullptr);
  a.ficheros->Anyade("photo.jpg", "Photo", 2);

  DString texto;
  a.Graba_Linea_TRK(texto, PROY_UTM);
  Vector<DString> lineas(4, 4);
  texto.Separa_En_Palabras("\r\n", lineas, -1, false);
  // One point gives up to four kinds of line, in this order: T for the point, t for its segment, A
  // for the segment's files and a for the point's own.
  ASSERT_EQ(lineas.Numero(), 4) << texto.c_str();
  EXPECT_STREQ(lineas[1].c_str(), "t 4294967295|first  leg x|3|1|2.50");
  EXPECT_STREQ(lineas[2].c_str(), "A leg.htm,0");
  EXPECT_STREQ(lineas[3].c_str(), "a photo.jpg,1,2,0,Photo");

  TPuntVol b;
  ASSERT_TRUE(b.Lee_Linea_TRK(lineas[0], PROY_UTM));
  ASSERT_TRUE(b.Lee_Linea_Tramo(lineas[1]));
  // Rounding to 0.1 m moves a coordinate by up to 0.05 m, about 4.5e-7 degrees of latitude and
  // 6e-7 of longitude at this latitude, so 1e-6 is enough.
  EXPECT_NEAR(b.coord.x, 2.17, 1e-6);  // UTM written with 0.1 m
  EXPECT_NEAR(b.coord.y, 41.385, 1e-6);
  EXPECT_EQ(b.tiempo, a.tiempo);
  EXPECT_EQ(b.continua, 0);
  EXPECT_FLOAT_EQ(b.altura_gps, 250.5f);
  EXPECT_FLOAT_EQ(b.velocidad_aire, 12.25f);
  EXPECT_FLOAT_EQ(b.velocidad_viento, 4.5f);
  EXPECT_EQ(b.direccion_viento, 180);
  EXPECT_FLOAT_EQ(b.vario, 1.5f);
  // Temperature is written with two decimals, so half of the last one is allowed.
  EXPECT_NEAR(b.temperatura, 288.15f, 0.005);
  EXPECT_EQ(b.satelites, 11);
  EXPECT_FLOAT_EQ(b.rumbo, 359.5f);
  ASSERT_NE(b.tramo, nullptr);
  EXPECT_EQ(b.tramo->color, 0xFFFFFFFFu);
  EXPECT_STREQ(b.tramo->nombre.c_str(), "first  leg x");
  EXPECT_EQ(b.tramo->ancho, 3);
  EXPECT_EQ(b.tramo->estilo, 1);
  EXPECT_FLOAT_EQ(b.tramo->valor, 2.5f);
}

TEST_F(PuntVolTexto, EmptySegmentAndMissingAltitude) {
  TPuntVol p;
  p.coord = TPuntoCoord(2.5, 41.25);
  p.Set_Altitudes(-5000);
  p.tramo = new TDatosTramoTrack();  // every attribute none: not written
  DString linea;
  p.Graba_Linea_TRK(linea, PROY_LATLON);
  // A negative result means not found. Further lines would follow a line break, so its absence
  // shows that only the T line was written.
  EXPECT_LT(linea.strstr("\r\n"), 0);
  // An altitude of -5000 counts as missing and is written as -9999, not as given.
  EXPECT_GE(linea.strstr(" s -9999 "), 0) << linea.c_str();
}

// Reading creates the segment data. Fields the line does not reach keep their none values, but an
// empty colour field reads as 0, not as the none colour 4294967295. That value is above the signed
// 32-bit range, so the colour must be read as unsigned.
TEST_F(PuntVolTexto, SegmentLineTable) {
  struct Caso {
    const char* legend;
    const char* linea;
    uint32_t color;
    const char* nombre;
    int ancho, estilo;
    float valor;
  } casos[] = {
      {"all fields", "t 255|Leg 1|2|1|3.5", 255, "Leg 1", 2, 1, 3.5f},
      {"colour only; the rest unchanged", "t 16711680", 16711680, "", -1, -1, -1},
      {"empty fields kept in place", "t ||4", 0, "", 4, -1, -1},
      {"unsigned colour", "t 4294967295|x", 0xFFFFFFFFu, "x", -1, -1, -1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TPuntVol p;
    EXPECT_TRUE(p.Lee_Linea_Tramo(DString(c.linea)));
    ASSERT_NE(p.tramo, nullptr);
    EXPECT_EQ(p.tramo->color, c.color);
    EXPECT_STREQ(p.tramo->nombre.c_str(), c.nombre);
    EXPECT_EQ(p.tramo->ancho, c.ancho);
    EXPECT_EQ(p.tramo->estilo, c.estilo);
    EXPECT_FLOAT_EQ(p.tramo->valor, c.valor);
  }
}

// Fields are latitude, longitude, break flag and altitude. Feet are converted, 1000 ft giving
// 304.8 m, and the flag is inverted: 1 sets continua to 0. In version 10 the third field is not
// taken as a break, so continua stays 1 despite the 1 there. The nan row matters because
// comparisons with NaN are false, so a check for values outside the range would let it through.
TEST_F(PuntVolTexto, OziExplorerPointLineTable) {
  struct Caso {
    const char* legend;
    const char* linea;
    bool pies;
    int version;
    bool ok;
    double lat, lon;
    float altura;
    int continua;
  } casos[] = {
      {"feet", "  41.385000,   2.170000,0, 1000.0,40245.5, 08-Mar-10, 12:00:00", true, 2, true, 41.385, 2.17, 304.8f,
       1},
      {"metres", "41.385,2.17,0,250", false, 2, true, 41.385, 2.17, 250, 1},
      {"break flag", "41.385,2.17,1,250", false, 2, true, 41.385, 2.17, 250, 0},
      {"-777 is no altitude", "-33.5,151.25,0,-777.0,40245.5", true, 2, true, -33.5, 151.25, -9999, 1},
      {"no altitude field", "41.385,2.17", true, 2, true, 41.385, 2.17, -9999, 1},
      {"empty altitude field", "41.385,2.17,0,", true, 2, true, 41.385, 2.17, -9999, 1},
      {"version 10 carries no altitude", "41.385,2.17,1,250", false, 10, true, 41.385, 2.17, -9999, 1},
      {"one field refused", "41.385", false, 2, false, 0, 200, -1, 1},
      {"latitude off the globe refused", "91,2.17,0,100", false, 2, false, 0, 200, -1, 1},
      {"not a number refused", "nan,2.17,0,100", false, 2, false, 0, 200, -1, 1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TPuntVol p;
    EXPECT_EQ(p.Lee_Linea_PLT(DString(c.linea), c.pies, 0, c.version), c.ok);
    // Refused rows hold a filler latitude of 0, so only longitude is compared for them; 200 shows
    // that the point was not touched.
    if (c.ok) {
      EXPECT_NEAR(p.coord.y, c.lat, 1e-9);
    }
    EXPECT_NEAR(p.coord.x, c.lon, 1e-9);
    EXPECT_FLOAT_EQ(p.coord.altura, c.altura);
    // An accepted line sets both altitudes alike. In this table -1 appears only in refused rows,
    // where the GPS altitude still has its own default of -9000.
    EXPECT_FLOAT_EQ(p.altura_gps, c.altura == -1 ? -9000 : c.altura);
    EXPECT_EQ(p.continua, c.continua);
  }
}

TEST_F(PuntVolTexto, OziExplorerPointShiftedFromTheFileDatum) {
  const int ed50 = Datum("European 1950");
  // The lookup gives an index into the datum table, which the fixture must have filled; a negative
  // one would mean that the name was not found.
  ASSERT_GE(ed50, 0);
  TPuntVol p;
  ASSERT_TRUE(p.Lee_Linea_PLT(DString("41.385,2.17,0,100"), false, ed50, 2));
  // ED50 -> WGS 84 near Barcelona moves the point about 100 m to the
  // south-west: more than 1e-4 degrees in each coordinate.
  EXPECT_GT(std::abs(p.coord.x - 2.17), 1e-4);
  EXPECT_GT(std::abs(p.coord.y - 41.385), 1e-4);
}

// Point lines GPSBabel wrote from known positions and elevations: positions
// to the 6 decimals of the file, altitudes to the 0.1 ft of the file
// (0.05 ft = 0.015 m), -777 where the point had no elevation.
TEST_F(PuntVolTexto, OziExplorerLinesWrittenByGPSBabel) {
  std::istringstream plt(kt_test::ReadFile(kt_test::DataPath("ozi/gpsbabel-track.plt")));
  std::istringstream csv(kt_test::ReadFile(kt_test::DataPath("ozi/gpsbabel-track.csv")));
  std::string linea, fila;
  for (int i = 0; i < 6; i++) std::getline(plt, linea);  // header
  int n = 0;
  // Both files advance together, one point line per csv row, so their order must match. The loop
  // ends with the shorter file.
  while (std::getline(plt, linea) && std::getline(csv, fila)) {
    // getline removes only the line feed, so the carriage return of a Windows line end is dropped
    // here.
    if (!linea.empty() && linea.back() == '\r') linea.pop_back();
    SCOPED_TRACE(linea);
    // atof stops at the comma, so latitude is read from the start of the row and longitude from
    // after the first comma. The elevation follows the last comma and is empty when the point had
    // none.
    double lat = std::atof(fila.c_str());
    double lon = std::atof(fila.c_str() + fila.find(',') + 1);
    const std::string ele = fila.substr(fila.rfind(',') + 1);
    TPuntVol p;
    ASSERT_TRUE(p.Lee_Linea_PLT(DString(linea.c_str()), true, 0, 2));
    EXPECT_NEAR(p.coord.y, lat, 5e-7);
    EXPECT_NEAR(p.coord.x, lon, 5e-7);
    if (ele.empty())
      EXPECT_FLOAT_EQ(p.coord.altura, -9999);
    else
      EXPECT_NEAR(p.coord.altura, std::atof(ele.c_str()), 0.016);
    EXPECT_EQ(p.continua, n == 0 ? 0 : 1);  // GPSBabel flags the first point as a break
    n++;
  }
  // Without this count the test would pass on an empty file, as the loop would check nothing.
  EXPECT_EQ(n, 5);
}

}  // namespace
