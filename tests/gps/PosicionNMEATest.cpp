/*
 * Checks the conversions between NMEA text fields and positions or times, in both directions. Most
 * tests run a table of rows with a legend, so a failure names its row. The output starts with a
 * known value before each read, which shows whether text that doesn't read leaves it alone. The
 * writing tests start from degrees and compare the exact text and the hemisphere letter.
 */
#include "gps/nmea/PosicionNMEA.hpp"

#include <gtest/gtest.h>

#include <cstdio>

#include "base/DString.hpp"
#include "base/Temps.hpp"
#include "geodesy/PuntoCoord.hpp"

// The last two digits before the point are minutes: 4807.038 is 48 + 7.038 / 60 = 48.1173. Rows
// that don't read expect 7.0, the value g starts with.
TEST(LeeGradosNMEA, DegreesAndMinutes) {
  struct Caso {
    const char* legend;
    const char* texto;
    const char* hemisferio;
    bool leido;
    double grados;
  } casos[] = {
      {"latitude north", "4807.038", "N", true, 48.1173},
      {"longitude west", "12311.12", "W", true, -123.18533333333333},
      {"south", "4530.5", "S", true, -45.508333333333333},
      {"eight decimals of a minute", "3751.65412345", "N", true, 37.0 + 51.65412345 / 60},
      {"minutes only", "0030.000", "E", true, 0.5},
      {"no point", "4807", "N", false, 7.0},
      {"empty", "", "N", false, 7.0},
      {"lower-case hemisphere is not south", "4530.0", "s", true, 45.5},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    double g = 7.0;
    EXPECT_EQ(c.leido, Lee_Grados_NMEA(c.texto, c.hemisferio, g));
    EXPECT_NEAR(c.grados, g, 1e-12);
  }
}

// Latitude 91 and longitude 181 are refused, and so is an empty longitude. A refused read leaves
// the latitude of the last good one, and a good read leaves the altitude the point already had.
TEST(TextosAPosicionNMEA, RefusesPositionsOffTheGlobe) {
  TPuntoCoord p(1, 2, 33.0f);
  EXPECT_TRUE(Textos_a_Posicion_NMEA("4807.038", "N", "01131.000", "E", p, -1));
  EXPECT_NEAR(48.1173, p.y, 1e-12);
  EXPECT_EQ(33.0f, p.altura);
  EXPECT_FALSE(Textos_a_Posicion_NMEA("9107.038", "N", "01131.000", "E", p, -1));
  EXPECT_FALSE(Textos_a_Posicion_NMEA("4807.038", "N", "18131.000", "E", p, -1));
  EXPECT_FALSE(Textos_a_Posicion_NMEA("4807.038", "N", "", "E", p, -1));
  EXPECT_NEAR(48.1173, p.y, 1e-12);
}

// With three decimals 59.9996 minutes would print as 60.000, so 2 degrees 59.9996 must come out as
// 00300.000. Latitudes have two digits of degrees and longitudes three.
TEST(GradosATextoNMEA, MinutesCarryIntoDegrees) {
  struct Caso {
    const char* legend;
    double grados;
    bool latitud;
    const char* texto;
    const char* hemisferio;
  } casos[] = {
      {"minutes 59.9996 carry", 2 + 59.9996 / 60, false, "00300.000", "E"},
      {"latitude", 48.1173, true, "4807.038", "N"},
      {"south", -45.508333333333333, true, "4530.500", "S"},
      {"west", -123.18533333333333, false, "12311.120", "W"},
      {"zero", 0.0, true, "0000.000", "N"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    DString t, h;
    Grados_a_Texto_NMEA(c.grados, t, h, c.latitud);
    EXPECT_STREQ(c.texto, t.c_str());
    EXPECT_STREQ(c.hemisferio, h.c_str());
  }
  DString la, ns, lo, ew;
  // TPuntoCoord takes the longitude first while the texts come out latitude first: -70.0041667 is
  // 70 degrees and 0.25 minutes west, 07000.250.
  Posicion_a_Textos_NMEA(TPuntoCoord(-70.004166666666667, -33.008333333333333), la, ns, lo, ew, -1);
  EXPECT_STREQ("3300.500", la.c_str());
  EXPECT_STREQ("S", ns.c_str());
  EXPECT_STREQ("07000.250", lo.c_str());
  EXPECT_STREQ("W", ew.c_str());
}

// A missing or unreadable part keeps what the time already held: "05" read over 09:09:09 gives
// 05:09:09. A date counts only as a whole, so a bad month leaves the day and year alone too.
TEST(LeeHoraNMEA, ReadsOnlyTheCharactersThatExist) {
  TTempsUTC hoy;
  hoy.Set_Ahora();
  char pasado_manyana[8];
  // Taken from the host clock, so the row is two days ahead on whatever day the test runs.
  const TTempsUTC dentro_de_dos = hoy + TDifTemps(2 * 86400.0);
  std::snprintf(pasado_manyana, sizeof pasado_manyana, "%02d%02d%02d", dentro_de_dos.dia, dentro_de_dos.mes,
                dentro_de_dos.anyo % 100);
  struct Caso {
    const char* legend;
    const char* tiempo;
    const char* fecha;
    TTempsUTC esperado;
  } casos[] = {
      {"time and date", "123519.25", "230394", TTempsUTC(1994, 3, 23, 12, 35, 19)},
      {"years 80 to 99 are 1980 to 1999", "090909", "220899", TTempsUTC(1999, 8, 22, 9, 9, 9)},
      {"the first GPS year", "090909", "060180", TTempsUTC(1980, 1, 6, 9, 9, 9)},
      {"years below 80 are 2000 and after", "090909", "250910", TTempsUTC(2010, 9, 25, 9, 9, 9)},
      {"a date far ahead of the host clock is the receiver's", "090909", "010179", TTempsUTC(2079, 1, 1, 9, 9, 9)},
      {"the day after tomorrow is the receiver's", "090909", pasado_manyana,
       TTempsUTC(dentro_de_dos.anyo, dentro_de_dos.mes, dentro_de_dos.dia, 9, 9, 9)},
      {"no date", "010203", nullptr, TTempsUTC(2001, 1, 1, 1, 2, 3)},
      {"empty date", "010203", "", TTempsUTC(2001, 1, 1, 1, 2, 3)},
      {"hour only", "05", nullptr, TTempsUTC(2001, 1, 1, 5, 9, 9)},
      {"hour and minute", "0506", nullptr, TTempsUTC(2001, 1, 1, 5, 6, 9)},
      {"garbage keeps the time", "ab", nullptr, TTempsUTC(2001, 1, 1, 9, 9, 9)},
      // Dates that are not six digits of a day and a month keep the date.
      {"short date: day only", "090909", "2", TTempsUTC(2001, 1, 1, 9, 9, 9)},
      {"day and month", "090909", "3112", TTempsUTC(2001, 1, 1, 9, 9, 9)},
      {"a sign in the year", "090909", "2208-1", TTempsUTC(2001, 1, 1, 9, 9, 9)},
      {"a long year", "090909", "010299999999999", TTempsUTC(2001, 1, 1, 9, 9, 9)},
      {"month 13", "090909", "011324", TTempsUTC(2001, 1, 1, 9, 9, 9)},
      {"day 0", "090909", "000124", TTempsUTC(2001, 1, 1, 9, 9, 9)},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TTempsUTC t(2001, 1, 1, 9, 9, 9);
    Lee_Hora_NMEA(t, c.tiempo, c.fecha);
    TTempsUTC e = c.esperado;
    // The expected time was built with whole seconds, so the .25 of the text is added here for
    // this row alone.
    if (std::string(c.legend) == "time and date") e.segundos = 19.25f;
    EXPECT_EQ(e, t);
  }
  // Even with no digits to read, a time that was never set must not stay null.
  TTempsUTC ahora;
  Lee_Hora_NMEA(ahora, "", nullptr);
  EXPECT_FALSE(ahora.Es_NULL());
}
