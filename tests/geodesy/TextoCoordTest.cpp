// Angle texts, the sexagesimal formatter, typed-in angles and UTM texts.
// Expected texts are worked by hand from the definitions of the formats
// (1 degree = 60 minutes = 3600 seconds; 1 degree = 10/9 grads).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "base/DString.hpp"
#include "services/Config.hpp"
#include "geodesy/PuntoUTM.hpp"
#include "geodesy/TextoCoord.hpp"

// Checks how angles, zones and UTM metres become text and how typed text becomes values again.
// Most tests walk a table of cases, with a trace naming the failing row. Output variables often
// start with a stale or opposite value, so a function that forgets to write its result is caught.
// Refused angle text must leave the caller's value alone, whereas a refused UTM northing is still
// stored. The last test changes the shared config_global and puts the old settings back.
TEST(Formatea_Sexagesimal, RoundsAndCarries) {
  struct Case {
    const char* legend;
    double v;
    int decimals;
    const char* expected;
    bool carry;
  } cases[] = {
      {"plain", 23.1, 3, "23.100", false},
      {"rounds up the last digit", 23.0996, 3, "23.100", false},
      {"rounds into the next unit", 12.9996, 3, "13.000", false},
      {"wraps at the base with carry", 59.9996, 3, "00.000", true},
      {"seconds, one decimal", 6.0, 1, "06.0", false},
      {"seconds wrap", 59.96, 1, "00.0", true},
      {"zero", 0.0, 3, "00.000", false},
      {"not a number", NAN, 3, "", false},
      {"huge", 1e308, 1, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.legend);
    DString out;
    // Starting from the opposite of the expected flag proves that the function sets it in both
    // directions, also for NaN and huge values, which give empty text and no carry.
    bool carry = !c.carry;
    // The base is 60. With three decimals 59.9996 rounds to 60.000, which is written as 00.000
    // with the carry set, and the caller must then add one to the next larger unit. 12.9996
    // becomes 13.000 and needs no carry.
    Formatea_Sexagesimal(out, c.v, c.decimals, 60, carry);
    EXPECT_STREQ(out.c_str(), c.expected);
    EXPECT_EQ(carry, c.carry);
  }
}

TEST(Formatea_Angulo, EveryFormat) {
  struct Case {
    const char* legend;
    bool lat;
    // The angle is given as a magnitude and the letter supplies the sign: 33.5 with S prints as
    // -33.5000000 in the signed decimal format.
    double m;
    char letter;
    // Formats 0 to 4 are degrees, degrees and minutes, degrees with minutes and seconds, grads,
    // and signed decimal. Grad longitudes count from the Paris meridian, so 1 degree E gives (1 -
    // 2.3372292) * 10/9 = -1.4858102, printed as W.
    int format;
    // Rounding may run through two units: 40.99999 degrees is 40 degrees 59 minutes 59.964
    // seconds, the seconds round to 60.0, the minutes then reach 60, and the text becomes 41
    // degrees 00'00.0".
    const char* expected;
  } cases[] = {
      {"degrees", true, 41.385, 'N', 0, "41.3850000\xBAN"},
      {"deg min", true, 41.385, 'N', 1, "41\xBA" "23.100'N"},
      {"deg min south", true, 33.5, 'S', 1, "33\xBA" "30.000'S"},
      {"deg min west, three digits", false, 70.25, 'W', 1, "070\xBA" "15.000'W"},
      {"minutes carry into degrees", true, 10.9999999, 'N', 1, "11\xBA" "00.000'N"},
      {"deg min sec", true, 41.385, 'N', 2, "41\xBA" "23'06.0\"N"},
      {"deg min sec west", false, 2.17, 'W', 2, "002\xBA" "10'12.0\"W"},
      {"seconds carry through minutes into degrees", true, 40.99999, 'S', 2, "41\xBA" "00'00.0\"S"},
      {"seconds carry into minutes", false, 3.0 + 30.0 / 60 - 0.01 / 3600, 'E', 2, "003\xBA" "30'00.0\"E"},
      {"grads latitude", true, 45.0, 'N', 3, "50.0000000gr N"},
      {"grads at Paris", false, 2.337229166666667, 'E', 3, "0.0000000gr E"},
      {"grads west of Paris", false, 1.0, 'E', 3, "1.4858102gr W"},
      {"grads west longitude", false, 1.0, 'W', 3, "3.7080324gr W"},
      {"signed decimal south", true, 33.5, 'S', 4, "-33.5000000"},
      {"signed decimal east", false, 2.17, 'E', 4, "2.1700000"},
      {"unknown format", true, 41.0, 'N', 7, ""},
      {"deg min of NaN", true, NAN, 'N', 1, ""},
      {"deg min sec of infinity", false, INFINITY, 'E', 2, ""},
      {"deg min sec of 1e308", false, 1e308, 'E', 2, ""},
      {"degrees of 1e308", true, 1e308, 'N', 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.legend);
    // The old text must be replaced even when the angle or format is refused, which leaves an
    // empty string.
    DString out("old");
    Formatea_Angulo(c.lat, out, c.m, c.letter, c.format);
    EXPECT_STREQ(out.c_str(), c.expected);
  }
}

TEST(Lee_LatLon_Str, ReadsDegreesMinutesSeconds) {
  // The quadrant letter may stand before or after the numbers and in either case. Blanks separate
  // units as well as signs do: 41 30 15 is 41 + 30/60 + 15/3600 = 41.5041667.
  struct Case {
    const char* legend;
    const char* text;
    double expected;
    bool lat;
  } cases[] = {
      {"signs", "41\xBA" "30'15\"N", 41.50416666666667, true},
      {"blank-separated minutes are not dropped", "N 41 30", 41.5, true},
      {"blank-separated seconds", "41 30 15 n", 41.50416666666667, true},
      {"decimal degrees", "41.5S", -41.5, true},
      {"minus and S cancel", "-41.5 S", 41.5, true},
      {"ring degree sign", "2.17\xB0 W", -2.17, false},
      {"decimal minutes", "E 002\xBA" "10.2'", 2.17, false},
      {"blanks around", "  w 70 15  ", -70.25, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.legend);
    // Both outputs start wrong, so the reader must derive the latitude flag from the letter: N or
    // S sets it, E or W clears it.
    bool lat = !c.lat;
    double v = 999;
    DString error;
    ASSERT_TRUE(Lee_LatLon_Str(c.text, lat, v, error));
    EXPECT_NEAR(v, c.expected, 1e-12);
    EXPECT_EQ(lat, c.lat);
  }
  double v = 7;
  bool lat = false;
  DString error;
  // Without a letter nothing tells latitude from longitude, so the text is refused and the value
  // stays at 7.
  EXPECT_FALSE(Lee_LatLon_Str("41.5", lat, v, error));
  EXPECT_STREQ(error.c_str(), "NO quadrant leter found: (N,S,E,W)");
  EXPECT_EQ(v, 7);
  EXPECT_FALSE(Lee_LatLon_Str("", lat, v, error));
  EXPECT_FALSE(Lee_LatLon_Str(nullptr, lat, v, error));
}

TEST(Lee_LatLon_Str, RefusesWordsAndValuesThatAreNoAngle) {
  struct Case {
    const char* legend;
    const char* text;
    // Word errors quote the offending word in upper case after the quadrant letter is taken out,
    // so "nan N" reports AN. Range errors quote the whole text as typed.
    const char* error;
  } cases[] = {
      {"exponent hidden behind a letter", "6ee9", "Out of range: 6ee9"},
      {"a word that is no number", "LAT 41.5 N", "Not a degree, minute or second: LAT"},
      {"number and garbage in one word", "41.5x N", "Not a degree, minute or second: 41.5X"},
      {"not a number", "nan N", "Not a degree, minute or second: AN"},
      {"infinity", "N inf", "Not a degree, minute or second: INF"},
      {"huge", "1e308 1e308 W", "Out of range: 1e308 1e308 W"},
      {"latitude beyond 90", "91 N", "Out of range: 91 N"},
      {"four numbers", "N 41 30 15 2", "Not a degree, minute or second: 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.legend);
    bool lat = false;
    double v = 7;
    DString error;
    EXPECT_FALSE(Lee_LatLon_Str(c.text, lat, v, error));
    EXPECT_STREQ(c.error, error.c_str());
    EXPECT_EQ(v, 7);
  }
  // A second quadrant letter is a letter, not a number 0.
  bool lat = false;
  double v = 7;
  DString error;
  ASSERT_TRUE(Lee_LatLon_Str("NN 41.5", lat, v, error));
  EXPECT_EQ(v, 41.5);
  EXPECT_TRUE(lat);
}

// Eastings and northings as whole metres (the default precision): values
// beyond an int are printed from the double, NaN and infinity give nothing.
TEST(TPuntoUTM, MetresTexts) {
  // Half a metre rounds up, 431234.5 to 431235. The 3e9 rows exceed the largest 32-bit int,
  // 2147483647, in both directions.
  struct Caso {
    double v;
    const char* expected;
  } casos[] = {{431234.4, "431234"}, {431234.5, "431235"}, {3e9, "3000000000"},
               {-3e9, "-3000000000"}, {NAN, ""}, {-INFINITY, ""}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.v);
    TPuntoUTM u;
    u.x = c.v;
    DString out("old");
    u.X_a_String(out);
    EXPECT_STREQ(c.expected, out.c_str());
  }
  TPuntoUTM u;
  u.y = 1e308;
  DString out;
  u.Y_a_String(out);
  EXPECT_EQ(309, out.strlen());
  // The double nearest to 1e308 is not an exact power of ten, so only the leading 16 of its 309
  // digits are compared.
  EXPECT_EQ(0, std::strncmp(out.c_str(), "1000000000000000", 16));
}

TEST(TZona, TextForms) {
  DString out("x");
  // A zone with number 0 writes an empty text and clears what the string held.
  TZona().A_Str(out);
  EXPECT_STREQ(out.c_str(), "");
  TZona(5, 'S').A_Str(out);
  EXPECT_STREQ(out.c_str(), "05S");
  // The leading zero matters: 05S yields letter S, but 5S yields the number 5 with letter T, the
  // same letter that xx ends with. A_Str writes two digits, so its texts read back whole.
  struct Case {
    const char* text;
    int numero;
    char letra;
  } cases[] = {{"05S", 5, 'S'}, {"5S", 5, 'T'}, {"31t", 31, 'T'}, {"xx", 0, 'T'}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TZona z;
    z.Lee_Str(c.text);
    EXPECT_EQ(z.numero, c.numero);
    EXPECT_EQ(z.letra, c.letra);
  }
  TZona z(30, 'U');
  // A text that is too short, or null, leaves number and letter as they were.
  z.Lee_Str("3");
  z.Lee_Str(nullptr);
  EXPECT_EQ(z.numero, 30);
  EXPECT_EQ(z.letra, 'U');
}

TEST(TPuntoUTM, LeeStrVerificado) {
  // The letter decides which northing limit applies. 9990000 is valid in band M, being 10 km south
  // of the equator, while 9900000 in band X is too far north. A digit in the letter's place is
  // reported as a zone error.
  struct Case {
    const char* legend;
    const char* x;
    const char* y;
    const char* zone;
    bool ok;
    const char* error;
  } cases[] = {
      {"north", "431234", "4581234", "31T", true, ""},
      {"south far from the equator", "300000", "6000000", "19H", true, ""},
      {"south next to the equator", "500000", "9990000", "31M", true, ""},
      {"south near the pole limit", "500000", "113300", "19C", true, ""},
      {"south beyond the limit", "500000", "100000", "19C", false, "Error in the Y Coordinate(100000.0)"},
      {"north beyond the limit", "500000", "9900000", "31X", false, "Error in the Y Coordinate(9900000.0)"},
      {"digit as letter", "431234", "4581234", "123", false,
       "Error in the UTM zome. It must be a value between 1 and 60"},
      {"zone 0", "431234", "4581234", "00T", false, "Error in the UTM zome. It must be a value between 1 and 60"},
      {"zone 61", "431234", "4581234", "61T", false, "Error in the UTM zome. It must be a value between 1 and 60"},
      {"easting", "40000", "4581234", "31T", false,
       "Error in the X Coordinate: In UTM, the x value must be between 100 000 and 900 000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.legend);
    TPuntoUTM u;
    DString error;
    // Since a refused northing is still stored, callers must go by the returned flag and not by
    // the contents of the point.
    EXPECT_EQ(u.Lee_Str_Verificado(c.x, c.y, c.zone, error), c.ok);
    EXPECT_STREQ(error.c_str(), c.error);
    EXPECT_EQ(u.y, Datof(c.y));  // stored as read, also on failure
  }
  TPuntoUTM u;
  // Here the last argument names a hemisphere, not a band: n stores the northern letter T and S
  // stores the southern letter G, although band S itself lies north of the equator.
  EXPECT_TRUE(u.Lee_Str("431234.5", "4581234", 31, 'n'));
  EXPECT_EQ(u.x, 431234.5);
  EXPECT_EQ(u.zona.numero, 31);
  EXPECT_EQ(u.zona.letra, 'T');
  u.Lee_Str("1", "2", 19, 'S');
  EXPECT_EQ(u.zona.letra, 'G');
}

// Values inside the limits come back unchanged, decimals included. The same 9990000 m passes in
// southern M but is cut to the limit in northern X, and the southern lower limit is 10 000 000
// minus the northern one.
TEST(Limita_Norte_UTM, ClampsInTheOwnHemisphere) {
  EXPECT_EQ(Limita_Norte_UTM(TZona(31, 'T'), 4581234.25), 4581234.25);
  EXPECT_EQ(Limita_Norte_UTM(TZona(31, 'M'), 9990000.125), 9990000.125);
  EXPECT_EQ(Limita_Norte_UTM(TZona(31, 'X'), 9990000), kLimiteNorteUTM);
  EXPECT_EQ(Limita_Norte_UTM(TZona(31, 'C'), 100000), 10000000 - kLimiteNorteUTM);
}

TEST(TextoCoordConfig, FormatsFromTheSettings) {
  // The settings are global to the program, so they are saved first. The checks use EXPECT, which
  // continues after a failure and lets the restoring lines run.
  int antes = config_global.Modo_Grados_Min_Seg;
  config_global.Modo_Grados_Min_Seg = FORMATO_DECIMAL;
  DString out;
  // Format -1 takes the angle format from the settings.
  Formatea_Angulo(true, out, 33.5, 'S', -1);
  EXPECT_STREQ(out.c_str(), "-33.5000000");
  config_global.Modo_Grados_Min_Seg = antes;

  TPuntoUTM u;
  u.x = 431234.5;
  u.y = 4581233.49;
  int precision = config_global.Precision_Display;
  // Precision is the number of decimals: with 0, 4581233.49 rounds down to 4581233, and with 2,
  // 431234.5 prints as 431234.50.
  config_global.Precision_Display = 0;
  u.X_a_String(out);
  EXPECT_STREQ(out.c_str(), "431235");
  u.Y_a_String(out);
  EXPECT_STREQ(out.c_str(), "4581233");
  config_global.Precision_Display = 2;
  u.X_a_String(out);
  EXPECT_STREQ(out.c_str(), "431234.50");
  config_global.Precision_Display = precision;
}
