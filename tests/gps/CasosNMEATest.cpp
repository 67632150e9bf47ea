// The NMEA receiver's table of cases: real logs and short reproducers read
// over a pseudo-terminal through the real-time read, each record written
// as "yyyy-mm-ddThh:mm:ss valid|invalid".
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "IdiomaMotor.hpp"
#include "NMEAPty.hpp"
#include "PuertosPty.hpp"
#include "base/MonitorProc.hpp"
#include "services/Config.hpp"
#include "gps/DatosGPSActual.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/ProtocoloNMEA.hpp"
#include "gps/PuertoCom.hpp"

namespace {

using kt_test::Sentencia;

// Seconds are cut to whole numbers, not rounded, so 36.9 prints as 36. Posicion_Valida alone picks
// the last word.
std::string Registro(const TDatosGPSActual& d) {
  char r[48];
  std::snprintf(r, sizeof r, "%04d-%02d-%02dT%02d:%02d:%02d %s", d.Hora.anyo, d.Hora.mes,
                d.Hora.dia, d.Hora.hora, d.Hora.minuto, int(d.Hora.segundos),
                d.Posicion_Valida ? "valid" : "invalid");
  return r;
}

// "yyyy-mm-ddT" of today's UTC date.
std::string Hoy() {
  TTempsUTC t;
  t.Set_Ahora();
  char r[16];
  std::snprintf(r, sizeof r, "%04d-%02d-%02dT", t.anyo, t.mes, t.dia);
  return r;
}

class CasosNMEA : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }

  // Every record the receiver's bytes give, until the line goes silent.
  std::vector<std::string> Registros(const std::string& bytes) {
    // The pair is reached from both ends: the port opens as number 0 and reads, while the sender
    // writes to ptys[0].master. It is declared first so that it exists before Abre and is
    // destroyed last.
    kt_test::PuertosPty ptys{1};
    TPuertoCom puerto;
    DString motivo;
    TConfigPuerto registro(config_global);
    registro.puerto = 0;
    EXPECT_TRUE(puerto.Abre(4800, 0, 4800, motivo, registro)) << motivo.c_str();
    kt_test::Emisor emisor(ptys[0].master, bytes);
    // One reader and one batch serve the whole case. A GGA has a time but no date, so the day
    // expected for it depends on what an earlier RMC left behind.
    TProtocoloNMEA nmea;
    TVecDatosGPSActual datos;
    TMonitorProc monitor;
    std::vector<std::string> r;
    TErrorPr error;
    // The first false return ends the list, and the error is not looked at. A read that fails
    // early therefore shows up as a list that is too short.
    while (nmea.Pregunta_Datos_Actual(datos, puerto, &monitor, false, error, nullptr))
      r.push_back(Registro(datos.Ultimo()));
    return r;
  }

  // Silence ends a case after 300 ms instead of 2 s.
  kt_test::AjusteEntero silencio{config_global.Comm_NNEA_Timeout, 300};
};

// The first sentence stops at its checksum with no line end and the second begins at once. The GSA
// gives no record of its own: with one RMC before and one after, three records are expected, for
// seconds 18, 19 and 20.
const std::string kGlued =
    "$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1*39"
    "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n";

}  // namespace

TEST_F(CasosNMEA, Reproducers) {
  // Needed by the GLL case, whose bytes hold a time but no date: its record is expected on the
  // host's current UTC day.
  const std::string hoy = Hoy();
  // The first two cases pull against each other. A GGA going from 23:59:59 to 00:00:00 has to move
  // from the 25th to the 26th before any RMC says so, while a step back of 13 seconds, from
  // 19:41:24 to 19:41:11, must not be taken for midnight.
  struct Caso {
    const char* legend;
    // May hold NUL bytes. The binary cases pass explicit lengths (10, 3 and 6) to std::string,
    // because a plain literal would end at its first NUL.
    std::string bytes;
    std::vector<std::string> esperado;
  } casos[] = {
      {"GGA ahead of the new day's RMC is dated the new day",
       Sentencia("GPRMC,235959,A,4807.038,N,01131.000,E,0.0,0.0,250910,,") +
           Sentencia("GPGGA,235959,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,") +
           Sentencia("GPGGA,000000,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,") +
           Sentencia("GPRMC,000000,A,4807.038,N,01131.000,E,0.0,0.0,260910,,"),
       {"2010-09-25T23:59:59 valid", "2010-09-25T23:59:59 valid", "2010-09-26T00:00:00 valid",
        "2010-09-26T00:00:00 valid"}},
      {"time going back a few seconds keeps the day",
       Sentencia("GPRMC,194124,A,4807.038,N,01131.000,E,0.0,0.0,250910,,") +
           Sentencia("GPGGA,194111,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"),
       {"2010-09-25T19:41:24 valid", "2010-09-25T19:41:11 valid"}},
      {"two sentences glued on one line are both read",
       Sentencia("GPRMC,123518,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W") + kGlued +
           Sentencia("GPRMC,123520,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W"),
       {"1994-03-23T12:35:18 valid", "1994-03-23T12:35:19 valid", "1994-03-23T12:35:20 valid"}},
      {"a GGA cut short by a GLL: the GLL is read",
       "$GPGGA,030130" + Sentencia("GPGLL,4807.038,N,01131.000,E,030131,A"),
       {hoy + "03:01:31 valid"}},
      {"two-digit years 80 to 99 are the last century",
       Sentencia("GPRMC,120000,V,,,,,,,220899,,") +
           Sentencia("GPRMC,120000,A,4807.038,N,01131.000,E,,,060180,,"),
       {"1999-08-22T12:00:00 invalid", "1980-01-06T12:00:00 valid"}},
      {"a date ahead of the host clock is the receiver's",
       Sentencia("GPRMC,120000,A,4807.038,N,01131.000,E,,,010179,,"),
       {"2079-01-01T12:00:00 valid"}},
      // gpsdecode gives no fix for these either.
      {"a date field that is no date gives no fix",
       Sentencia("GPRMC,120000,A,4807.038,N,01131.000,E,,,250910,,") +
           Sentencia("GPRMC,120001,A,4807.038,N,01131.000,E,,,2208-1,,") +
           Sentencia("GPRMC,120002,A,4807.038,N,01131.000,E,,,25091,,") +
           Sentencia("GPRMC,120003,A,4807.038,N,01131.000,E,,,2509100,,") +
           Sentencia("GPRMC,120004,A,4807.038,N,01131.000,E,,,321310,,") +
           Sentencia("GPRMC,120005,A,4807.038,N,01131.000,E,,,250910,,"),
       {"2010-09-25T12:00:00 valid", "2010-09-25T12:00:05 valid"}},
      {"binary bytes with a NUL before an RMC: the RMC is read",
       std::string("\xb5\x62\x05\x01\x02\x00\x06\x01\x0f\x38", 10) +
           Sentencia("GPRMC,120000,A,4807.038,N,01131.000,E,,,250910,,") + std::string("\x01\x00\x02", 3) +
           Sentencia("GPRMC,120001,A,4807.038,N,01131.000,E,,,250910,,"),
       {"2010-09-25T12:00:00 valid", "2010-09-25T12:00:01 valid"}},
      {"a NUL and no \"$\" on a line: no sentence, the next line is read",
       std::string("\xb5\x62\x05\x00\r\n", 6) + Sentencia("GPRMC,120002,A,4807.038,N,01131.000,E,,,250910,,"),
       {"2010-09-25T12:00:02 valid"}},
      {"an empty date field keeps the date before",
       Sentencia("GPRMC,120000,A,4807.038,N,01131.000,E,,,250910,,") +
           Sentencia("GPRMC,120001,A,4807.038,N,01131.000,E,,,,,"),
       {"2010-09-25T12:00:00 valid", "2010-09-25T12:00:01 valid"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    // The whole lists are compared, so an extra, missing or misplaced record fails as well as a
    // wrong one.
    EXPECT_EQ(c.esperado, Registros(c.bytes));
  }
}

// Simulator fixes: GGA quality 8 gives a valid position while the RMC of
// the same epoch says "V", so the records alternate valid and invalid.
TEST_F(CasosNMEA, RealLogs) {
  struct Caso {
    const char* log;
    int validos;
    int invalidos;
  } casos[] = {
      {"GPSmap-76S.log", 12, 12},
      {"garmin-geko201.log", 18, 18},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.log);
    int validos = 0, invalidos = 0;
    std::string anterior;
    for (const std::string& r : Registros(kt_test::Datos_Log(c.log))) {
      // The leading space matters: "invalid" also contains "valid", but not " valid".
      const bool valido = r.find(" valid") != std::string::npos;
      (valido ? validos : invalidos)++;
      // The text from the space on is " valid" or " invalid". The totals below could match without
      // alternation, so neighbours are compared here; the first record passes because anterior is
      // still empty.
      EXPECT_NE(anterior, r.substr(r.find(' '))) << "no alternation at " << r;
      anterior = r.substr(r.find(' '));
    }
    EXPECT_EQ(c.validos, validos);
    EXPECT_EQ(c.invalidos, invalidos);
  }
}

// A u-blox port mixing UBX frames with NMEA: every fix gpsdecode reports
// (tests/data/nmea/mezcla-ubx.json) is read, with the first sentence's fix,
// which gpsdecode only opens its first cycle with.
TEST_F(CasosNMEA, BinaryFramesBetweenTheSentences) {
  std::vector<std::string> esperado = {"2024-05-06T08:18:36 valid"};
  const std::string json = kt_test::ReadFile(kt_test::DataPath("nmea/mezcla-ubx.json"));
  // The key with its quotes and colon is 8 characters long, and the next 19 are the time up to
  // whole seconds, which drops any fraction and zone letter.
  for (size_t i = json.find("\"time\":\""); i != std::string::npos; i = json.find("\"time\":\"", i + 1))
    esperado.push_back(json.substr(i + 8, 19) + " valid");
  // One fix set above plus two from the JSON. A reference file with another number of times stops
  // here, before the log is read.
  ASSERT_EQ(3u, esperado.size());
  EXPECT_EQ(esperado, Registros(kt_test::ReadFile(kt_test::DataPath("nmea/mezcla-ubx.log"))));
}
