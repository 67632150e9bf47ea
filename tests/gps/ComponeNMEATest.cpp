/*
 * Checks the NMEA sentence composers and readers against each other and against reference files
 * made with GPSBabel. A record is composed into a TMensajeNMEA, turned into text, then parsed by a
 * new message and handed to the matching reader, and the result is compared within the precision
 * the text can carry. GGA and GGAM go through Compone and the fixes of kFijos, while track points
 * go through Lee_TRK. Further tables feed hand-written lines to the track readers, to pin what a
 * missing or cut field leaves in the point and which error a malformed line throws.
 */
#include "gps/nmea/ComponeNMEA.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "DatumsTest.hpp"
#include "LineasPrueba.hpp"
#include "TestSupport.hpp"
#include "data/tracks/PuntVol.hpp"
#include "services/Config.hpp"
#include "services/ConfigPuertos.hpp"
#include "gps/DatosGPSActual.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/nmea/DispositivoNMEA.hpp"
#include "gps/nmea/FixNMEA.hpp"
#include "gps/nmea/MensajeNMEA.hpp"

namespace {

// In metres per second, the unit of Velocidad: 10 knots are about 5.148 m/s.
const double kNudo = 1853.32 / 3600.0;  // the system's knot [m/s]

using kt_test::Lineas_Sin_CR;

// Empty fields between commas are kept, so column numbers stay true, but nothing is added after a
// final comma. Quotes have no special meaning.
std::vector<std::string> Columnas(const std::string& l) {
  std::vector<std::string> c;
  std::stringstream s(l);
  std::string x;
  while (std::getline(s, x, ',')) c.push_back(x);
  return c;
}

// Fixes across the hemispheres, with minutes that carry.
struct TFijoCompuesto {
  // The signs cover both hemispheres on each axis. The last row is 2 degrees 59.9996 minutes east:
  // at three decimals of a minute that rounds to 60.000, which has to carry into 3 degrees.
  double lon, lat;
  float altura;
  int h, m, s;
} const kFijos[] = {
    {2.1700, 41.3850, 12.5f, 10, 0, 5},
    {-70.0041666, -33.0083333, 640.0f, 10, 0, 7},
    {167.1527500, -45.4576333, -3.2f, 23, 59, 59},
    {-123.1853333, 49.2741667, 0.0f, 0, 0, 0},
    {2.99999333, 0.99999333, 100.0f, 12, 30, 30},
};

// The date is the same for all fixes, as a GGA carries the time of day only. Posicion_Valida
// starts false in a new record and has to be set.
TDatosGPSActual Fijo(const TFijoCompuesto& f) {
  TDatosGPSActual d;
  d.Punto = TPuntoCoord(f.lon, f.lat, f.altura);
  d.Hora = TTempsUTC(2024, 5, 6, f.h, f.m, f.s);
  d.Posicion_Valida = true;
  return d;
}

// The name given to the message selects the form: Compone_GGA is called alike for "GGA" and for
// "GGAM", which adds speed, course and name.
std::string Compone(const TDatosGPSActual& d, const char* nombre) {
  TMensajeNMEA m(nombre);
  Compone_GGA(m, d);
  DString t;
  m.Compone_Mensaje_NMEA(t);
  return t.c_str();
}

}  // namespace

// GGA lines we compose, read back by GPSBabel (tests/data/nmea/compuesto.*):
// the same positions within 0.001 minute, the same times. With
// KT_NMEA_COMPUESTO set the lines are written there for the script.
TEST(NMEACompuesto, GgaReadBackByGpsBabel) {
  std::string lineas;
  for (const TFijoCompuesto& f : kFijos) lineas += Compone(Fijo(f), "GGA");
  // In this mode the test writes the lines and returns without comparing anything.
  if (const char* destino = std::getenv("KT_NMEA_COMPUESTO")) {
    kt_test::WriteFile(destino, lineas);
    return;
  }
  // The CSV was made from the stored lines. If the composed text differs from them, the
  // comparisons below would judge another input, so the test stops here.
  ASSERT_EQ(kt_test::ReadFile(kt_test::DataPath("nmea/compuesto.nmea")), lineas)
      << "the composer changed: run tools/nmea/make-references";
  const std::vector<std::string> csv = Lineas_Sin_CR(kt_test::ReadFile(kt_test::DataPath("nmea/compuesto.unicsv")));
  // The extra row is the CSV header, which is also why fix i is found in row i + 1.
  ASSERT_EQ(std::size(kFijos) + 1, csv.size());
  for (size_t i = 0; i < std::size(kFijos); ++i) {
    SCOPED_TRACE(i);
    const std::vector<std::string> c = Columnas(csv[i + 1]);
    ASSERT_GE(c.size(), 6u);
    // A thousandth of a minute is about 0.0000167 degrees, or some 1.9 m of latitude.
    const double minuto = 1.0 / 60;  // [degrees]
    EXPECT_NEAR(kFijos[i].lat, std::stod(c[1]), 0.001 * minuto);
    EXPECT_NEAR(kFijos[i].lon, std::stod(c[2]), 0.001 * minuto);
    EXPECT_NEAR(kFijos[i].altura, std::stod(c[3]), 0.05);
    char hora[16];
    std::snprintf(hora, sizeof hora, "%02d:%02d:%02d", kFijos[i].h, kFijos[i].m, kFijos[i].s);
    EXPECT_EQ(hora, c.back());
  }
}

TEST(ComponeGGA, GgaReadsBackIntoTheSameFix) {
  TConfigPuerto puerto(config_global);
  puerto.datum = -1;
  puerto.marca = false;
  for (const TFijoCompuesto& f : kFijos) {
    const std::string linea = Compone(Fijo(f), "GGA");
    SCOPED_TRACE(linea);
    TMensajeNMEA m;
    TErrorPr e;
    ASSERT_TRUE(m.Lee_Mensaje_NMEA(linea.c_str(), e));
    // Checked apart from the return value, since Lee_Mensaje_NMEA also returns true for lines that
    // carry no checksum, as in the tables further down.
    EXPECT_TRUE(m.Checksum_Correcto);
    TDatosGPSActual d;
    ASSERT_TRUE(Lee_GGA(m, d, puerto));
    EXPECT_NEAR(f.lat, d.Punto.y, 0.001 / 60);
    EXPECT_NEAR(f.lon, d.Punto.x, 0.001 / 60);
    // A zero altitude is "none" to the reader.
    EXPECT_NEAR(f.altura == 0 ? -9999.0f : f.altura, d.Punto.altura, 0.05);
    EXPECT_EQ(f.s, d.Hora.segundos);
  }
}

TEST(ComponeGGA, GgamCarriesKnotsAndASafeName) {
  TDatosGPSActual d = Fijo(kFijos[0]);
  d.Velocidad = 10 * kNudo;
  d.Rumbo = M_PI;
  // Written as it is, this name would close the sentence and begin a second one. The comma, CR, LF
  // and "$" are each expected to become a space, hence the four leading spaces below, and the two
  // later commas do too.
  d.Nombre = ",\r\n$PMGNCMD,DELETE,TRACK";
  const std::string linea = Compone(d, "GGAM");
  // One sentence: one "$", one line end, at the end.
  EXPECT_EQ(0u, linea.find('$'));
  EXPECT_EQ(std::string::npos, linea.find('$', 1));
  EXPECT_EQ(linea.size() - 2, linea.find("\r\n"));
  TConfigPuerto puerto(config_global);
  puerto.datum = -1;
  TMensajeNMEA m;
  TErrorPr e;
  ASSERT_TRUE(m.Lee_Mensaje_NMEA(linea.c_str(), e));
  TDatosGPSActual r;
  ASSERT_TRUE(Lee_GGAM(m, r, puerto));
  EXPECT_NEAR(d.Velocidad, r.Velocidad, 0.01 * kNudo);
  EXPECT_NEAR(M_PI, r.Rumbo, 1e-9);
  EXPECT_STREQ("    PMGNCMD DELETE TRACK", r.Nombre.c_str());

  // Here -1 means no value. It is written as it stands, and the empty name leaves nothing between
  // the last comma and the "*".
  d.Velocidad = -1;
  d.Rumbo = -1;
  d.Nombre = "";
  const std::string sin = Compone(d, "GGAM");
  EXPECT_NE(std::string::npos, sin.find(",-1,-1,*")) << sin;
}

namespace {

class MagellanTRK : public kt_test::ConDatums {};

// A point starts with preset values, and fields missing from the line keep them. A line that does
// not parse is reported without stopping, but a TErrorPr thrown by the reader leaves this
// function.
TPuntVol Lee_TRK(const std::string& linea) {
  TMensajeNMEA m;
  TErrorPr e;
  EXPECT_TRUE(m.Lee_Mensaje_NMEA(linea.c_str(), e)) << linea;
  TPuntVol p;
  Lee_TRK_Magellan(m, p);
  return p;
}

}  // namespace

// PMGNTRK lines GPSBabel writes read into the points GPSBabel reads from
// them (tests/data/nmea/trk.magellan*).
TEST_F(MagellanTRK, GpsBabelTrackPoints) {
  const std::vector<std::string> trk = Lineas_Sin_CR(kt_test::ReadFile(kt_test::DataPath("nmea/trk.magellan")));
  const std::vector<std::string> csv = Lineas_Sin_CR(kt_test::ReadFile(kt_test::DataPath("nmea/trk.magellan.unicsv")));
  // With an empty file and a CSV of just a header the next check would hold and the loop would
  // test nothing.
  ASSERT_FALSE(trk.empty());
  ASSERT_EQ(trk.size() + 1, csv.size());
  for (size_t i = 0; i < trk.size(); ++i) {
    SCOPED_TRACE(trk[i]);
    const TPuntVol p = Lee_TRK(trk[i]);
    const std::vector<std::string> c = Columnas(csv[i + 1]);
    EXPECT_NEAR(std::stod(c[1]), p.coord.y, 1e-6);
    EXPECT_NEAR(std::stod(c[2]), p.coord.x, 1e-6);
    EXPECT_NEAR(std::stod(c[3]), p.coord.altura, 1e-3);
    char fecha[32];
    std::snprintf(fecha, sizeof fecha, "%04d/%02d/%02d", p.tiempo.anyo, p.tiempo.mes, p.tiempo.dia);
    EXPECT_EQ(c[4], fecha);
    int h = 0, m = 0;
    double s = 0;
    // The time is split into numbers so that the seconds can be compared within a millisecond,
    // however many decimals the CSV writes.
    std::sscanf(c[5].c_str(), "%d:%d:%lf", &h, &m, &s);
    EXPECT_EQ(h, p.tiempo.hora);
    EXPECT_EQ(m, p.tiempo.minuto);
    EXPECT_NEAR(s, p.tiempo.segundos, 1e-3);

    // Composed again and read back: the same point within 0.001 minute.
    TMensajeNMEA c2("TRK", "PMGN");
    Compone_TRK_Magellan(c2, p);
    DString linea;
    c2.Compone_Mensaje_NMEA(linea);
    const TPuntVol q = Lee_TRK(linea.c_str());
    EXPECT_NEAR(p.coord.y, q.coord.y, 0.001 / 60);
    EXPECT_NEAR(p.coord.x, q.coord.x, 0.001 / 60);
    EXPECT_EQ(p.tiempo.dia, q.tiempo.dia);
    EXPECT_EQ(p.tiempo.anyo, q.tiempo.anyo);
  }
}

TEST_F(MagellanTRK, DateOfTheYearsBelowTenAndMissingParts) {
  TPuntVol p;
  p.coord = TPuntoCoord(4.07, 51.9);
  p.Set_Altitudes(6.0f);
  p.tiempo = TTempsUTC(2005, 7, 3, 8, 9, 10);
  TMensajeNMEA m("TRK", "PMGN");
  Compone_TRK_Magellan(m, p);
  DString linea;
  m.Compone_Mensaje_NMEA(linea);
  // The date is day, month and two-digit year, so 3 July 2005 must keep its zeros as 030705;
  // without them the digits would shift.
  EXPECT_NE(nullptr, std::strstr(linea.c_str(), ",6,M,080910.00,A,,030705*")) << linea.c_str();
  EXPECT_EQ(2005, Lee_TRK(linea.c_str()).tiempo.anyo);

  // Time and date are kept or replaced separately. With an empty time and the date 020525, the
  // point gets 2 May 2025 but stays at the preset 23:11:23. The four digits "1551" are too short
  // for a time, 100 feet give 30.48 m, and "0.5" counts as no altitude, -9999.
  struct Caso {
    const char* legend;
    const char* linea;
    float altura;
    TTempsUTC tiempo;
  } casos[] = {
      {"no time, no date: the preset", "$PMGNTRK,5154.123,N,00404.157,E,00006,M,1551,A", 6.0f,
       TTempsUTC(1962, 3, 23, 23, 11, 23)},
      {"feet", "$PMGNTRK,5154.123,N,00404.157,E,100,F,155115.00,A,,", 30.48f, TTempsUTC(1962, 3, 23, 15, 51, 15)},
      {"altitude without whole part", "$PMGNTRK,5154.123,N,00404.157,E,0.5,M,,A,,020525", -9999.0f,
       TTempsUTC(2025, 5, 2, 23, 11, 23)},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    const TPuntVol q = Lee_TRK(c.linea);
    EXPECT_NEAR(c.altura, q.coord.altura, 1e-3);
    EXPECT_NEAR(c.altura, q.altura_gps, 1e-3);
    EXPECT_EQ(c.tiempo, q.tiempo);
  }
}

TEST(DispositivoNMEA, ErrorTexts) {
  struct Caso {
    const char* legend;
    const char* linea;
    bool mlr;
    const char* error;
  } casos[] = {
      {"TRK short", "$PMGNTRK,5154.123,N,00404.157,E,6", false, "NMEA-Mag: Error en el mensaje NMEA PMGNTRK"},
      {"TRK position", "$PMGNTRK,5154123,N,00404.157,E,6,M", false, "NMEA-Mag: Position syntax Error"},
      {"MLR short", "$WPWPL,4807.038,N,01131.000", true, "NMEA-MLR: Error en el mensaje NMEA WPWPL"},
      {"MLR position", "$WPWPL,4807.038,N,,E,0001234A", true, "NMEA-MLR:Position syntax Error"},
      {"MLR record short", "$WPWPL,4807.038,N,01131.000,E,0001234A", true,
       "NMEA-MLR:Error en el mensaje WPL: ultima palabra corta"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TMensajeNMEA m;
    TErrorPr e;
    ASSERT_TRUE(m.Lee_Mensaje_NMEA(c.linea, e));
    TPuntVol p;
    int numero = 0;
    try {
      if (c.mlr)
        Lee_WPL_Track_MLR(m, p, numero);
      else
        Lee_TRK_Magellan(m, p);
      // Reached only when the reader returns normally, which would mean that the malformed line
      // was accepted.
      ADD_FAILURE() << "no error";
    } catch (const TErrorPr& x) {
      EXPECT_STREQ(c.error, x.Texto.c_str());
      EXPECT_EQ(1, x.Codigo);
      // The detail is the sentence without its "$", hence the step of one character.
      EXPECT_STREQ(c.linea + 1, x.Detalle.c_str());
    }
  }
}

namespace {

// Fields set one by one (the calendar constructor reads year 0 as 2000).
TTempsUTC Partes(int anyo, int mes, int dia, int hora, int minuto, int segundo) {
  TTempsUTC t;
  t.anyo = anyo;
  t.mes = mes;
  t.dia = dia;
  t.hora = hora;
  t.minuto = minuto;
  t.segundos = static_cast<float>(segundo);
  return t;
}

}  // namespace

TEST(DispositivoNMEA, MlrTrackPointReadsOnlyCharactersThatExist) {
  struct Caso {
    const char* legend;
    // The words are the point number, A or V for a valid or void fix, the altitude, hhmmss and
    // ddmmyy. The record may stop early: "WP0044 A 1" still gives altitude 1, and a date cut to
    // "31" sets the day and leaves month and year at 0.
    const char* registro;
    int numero;
    bool valido;
    float altura;
    TTempsUTC tiempo;
  } casos[] = {
      {"whole record", "WP0042 A 001234 101112 060524", 42, true, 1234.0f, TTempsUTC(2024, 5, 6, 10, 11, 12)},
      {"void point", "WP0043 V 000050 101113 060524", 43, false, 50.0f, TTempsUTC(2024, 5, 6, 10, 11, 13)},
      {"ten characters: no time, no date", "WP0044 A 1", 44, true, 1.0f, TTempsUTC()},
      {"time, date cut after the day", "WP0045 A 000010 090807 31", 45, true, 10.0f, Partes(0, 0, 31, 9, 8, 7)},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TMensajeNMEA m;
    TErrorPr e;
    const std::string linea = std::string("$WPWPL,4807.038,N,01131.000,E,") + c.registro;
    ASSERT_TRUE(m.Lee_Mensaje_NMEA(linea.c_str(), e));
    TPuntVol p;
    int numero = 0;
    Lee_WPL_Track_MLR(m, p, numero);
    EXPECT_EQ(c.numero, numero);
    EXPECT_EQ(c.valido, (p.flags_fix & FIX_POSICION) != 0);
    EXPECT_EQ(c.altura, p.coord.altura);
    // 4807.038 is 48 degrees and 7.038 minutes, and 7.038 / 60 = 0.1173.
    EXPECT_NEAR(48.1173, p.coord.y, 1e-12);
    EXPECT_EQ(c.tiempo.anyo, p.tiempo.anyo);
    EXPECT_EQ(c.tiempo.mes, p.tiempo.mes);
    EXPECT_EQ(c.tiempo.dia, p.tiempo.dia);
    EXPECT_EQ(c.tiempo.hora, p.tiempo.hora);
    EXPECT_EQ(c.tiempo.minuto, p.tiempo.minuto);
    EXPECT_EQ(c.tiempo.segundos, p.tiempo.segundos);
  }
}

TEST(ComponeComandoMLR, PositionAndFlag) {
  for (bool marca : {true, false}) {
    TMensajeNMEA m("CMD", "PMLR");
    Compone_Comando_MLR(m, TPuntoCoord(-3.5, 40.25), marca);
    DString t;
    m.Compone_Mensaje_NMEA(t);
    // The 41 characters run up to and including the "*", which leaves the checksum digits out of
    // the comparison. The sign of a coordinate becomes its letter: -3.5 is written as 00330.000,W.
    EXPECT_EQ(0, std::strncmp(t.c_str(), marca ? "$PMLRCMD,4015.000,N,00330.000,W,EEEEEEFC*"
                                                : "$PMLRCMD,4015.000,N,00330.000,W,EEEEEEFA*",
                              41))
        << t.c_str();
  }
}

TEST(ComponeQORSIRFGSV, TwelveChannels) {
  TCanalSatelite canal[kCanalesSIRFGSV];
  canal[0] = {5, 45, 270, 191};
  canal[1] = {12, 10, 30, 63};
  DString t;
  Compone_QORSIRFGSV(t, 12, canal);
  // A signal of 191 is written as 0.8, while 63 and the 0 of an unused channel both give 0.2.
  // Unused channels are still written, and the text ends in a comma with no checksum.
  std::string esperado = "$QORSIRFGSV,12,12,5,45,270,0.8,1,12,10,30,0.2,1,";
  for (int i = 2; i < kCanalesSIRFGSV; ++i) esperado += "0,0,0,0.2,1,";
  EXPECT_EQ(esperado, t.c_str());
}
