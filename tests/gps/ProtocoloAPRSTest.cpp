// APRS monitor lines of a TNC: the line parser against decode_aprs (Dire
// Wolf), the position decoders, and the protocol over a pseudo-terminal.
#include "gps/ProtocoloAPRS.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "DatumsTest.hpp"
#include "IdiomaMotor.hpp"
#include "LineasPrueba.hpp"
#include "NMEAPty.hpp"
#include "PuertosPty.hpp"
#include "base/MonitorProc.hpp"
#include "services/Config.hpp"
#include "services/IdiomaGPS.hpp"
#include "gps/DatosGPSActual.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/EventoGPS.hpp"
#include "gps/PuertoCom.hpp"

namespace {

using kt_test::Emisor;

using kt_test::Lineas;

// decode_aprs's position of each line of monitor.txt; NaN for none.
std::vector<std::pair<double, double>> Referencia() {
  // Keeps one entry for each data row, so entry i belongs to line i of monitor.txt.
  std::vector<std::pair<double, double>> r;
  const auto lineas = Lineas(kt_test::ReadFile(kt_test::DataPath("aprs/monitor.decode_aprs.csv")));
  // Row 0 is the heading of the table.
  for (size_t i = 1; i < lineas.size(); ++i) {
    int n;
    double lat, lon;
    // A row without both coordinates converts fewer than three values. It still gets an entry, or
    // the later ones would shift to the wrong line.
    if (std::sscanf(lineas[i].c_str(), "%d,%lf,%lf", &n, &lat, &lon) == 3)
      r.emplace_back(lat, lon);
    else
      r.emplace_back(NAN, NAN);
  }
  return r;
}

// Starts from the global configuration and fixes the port and the datum at 0, so positions are
// read without the shift that the ED50 test looks for.
TConfigPuerto Registro() {
  TConfigPuerto r(config_global);
  r.puerto = 0;
  r.datum = 0;
  return r;
}

// Loads the program's language texts once for the whole suite, because the protocol test compares
// error messages with entries of Idioma_Comm.
class APRS : public kt_test::ConDatums {
 protected:
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }
};

// 0.0001 minute [degrees]: decode_aprs prints four decimals of minutes.
constexpr double kTolerancia = 0.0001 / 60;

// Three lists run in parallel here: the lines, decode_aprs's positions and the table below. A line
// added to monitor.txt needs its row in the other two, at the same place.
TEST_F(APRS, MonitorLinesGiveThePositionsDecodeAprsPrints) {
  const auto lineas = Lineas(kt_test::ReadFile(kt_test::DataPath("aprs/monitor.txt")));
  const auto referencia = Referencia();
  const struct {
    const char* legend;
    bool leida;
    bool valida;
    const char* nombre;
  } casos[] = {
      {"position without time stamp", true, true, "N0CALL"},
      {"position with time stamp @092345z", true, true, "N0CALL"},
      {"live object LEADER, credited to its sender", true, true, "N0CALL"},
      {"killed object", true, true, "N0CALL"},
      {"Mic-E S32U6T", true, true, "N0CALL"},
      {"Mic-E with the longitude offset", true, true, "KE7ABC"},
      {"lower-case n and e", true, true, "N0CALL"},
      {"south and east, alternate symbol table", true, true, "VK2XYZ-9"},
      {"raw NMEA", true, true, "N0CALL"},
      {"the zero position", true, false, "N0CALL"},
      {"X as the latitude letter", false, false, nullptr},
      {"X as the longitude letter", false, false, nullptr},
      {"an object shorter than 20 characters", false, false, nullptr},
      {"no colon", false, false, nullptr},
      {"no greater-than sign", false, false, nullptr},
  };
  // Both sizes are checked before the loop, which indexes the three lists with the same i.
  ASSERT_EQ(std::size(casos), lineas.size());
  ASSERT_EQ(lineas.size(), referencia.size());
  for (size_t i = 0; i < lineas.size(); ++i) {
    const auto& c = casos[i];
    SCOPED_TRACE(c.legend);
    TDatosGPSActual d;
    TErrorPr error;
    // The line goes in with its CR and LF, and Sentencia_Posicion below must come back without
    // them.
    EXPECT_EQ(c.leida, Lee_Linea_APRS((lineas[i] + "\r\n").c_str(), d, Registro(), error));
    // A line that is not a report is refused without an error text, which lets the protocol skip
    // it quietly.
    EXPECT_TRUE(error.Texto.is_null());
    if (!c.leida) continue;
    EXPECT_EQ(c.valida, d.Posicion_Valida);
    EXPECT_STREQ(c.nombre, d.Nombre.c_str());
    // The information field from its 20th character.
    const std::string campo = lineas[i].substr(lineas[i].find(':') + 1);
    // Shorter fields expect an empty text; the size test also keeps substr from being called past
    // the end, where it throws.
    EXPECT_EQ(campo.size() > 19 ? campo.substr(19) : "", d.Texto_GGAM.c_str());
    EXPECT_STREQ(lineas[i].c_str(), d.Sentencia_Posicion.c_str());
    // A NaN in the reference fails this comparison, so each line that reads must also have a
    // position from decode_aprs, the zero position included.
    EXPECT_NEAR(referencia[i].first, d.Punto.y, kTolerancia);
    EXPECT_NEAR(referencia[i].second, d.Punto.x, kTolerancia);
  }
}

TEST_F(APRS, TheFirstReportHasThePositionOfTheExample) {
  TDatosGPSActual d;
  TErrorPr error;
  TTempsUTC antes;
  antes.Set_Ahora();
  // 4903.50N is 49 + 3.50 / 60 = 49.058333 and 07201.75W is -(72 + 1.75 / 60) = -72.029167.
  ASSERT_TRUE(Lee_Linea_APRS("N0CALL>APRS,WIDE1-1:@092345z4903.50N/07201.75W-Test", d, Registro(), error));
  EXPECT_NEAR(49.058333, d.Punto.y, 1e-6);
  EXPECT_NEAR(-72.029167, d.Punto.x, 1e-6);
  EXPECT_EQ(0.0f, d.Punto.altura);
  // The time stamp moves the position seven characters on, so the 20th character falls inside the
  // longitude. Without the stamp, in the next line read, it is the symbol code after the W.
  EXPECT_STREQ("201.75W-Test", d.Texto_GGAM.c_str());  // the 20th character on
  ASSERT_TRUE(Lee_Linea_APRS("N0CALL>APRS,WIDE1-1:!4903.50N/07201.75W-Test", d, Registro(), error));
  EXPECT_STREQ("-Test", d.Texto_GGAM.c_str());
  // The time of reception, not the stamp.
  EXPECT_GE(d.Hora.Segs1970(), antes.Segs1970() - 1);
}

// An NMEA sentence inside the line is the case where a refusal does come with an error text,
// unlike the refused lines of monitor.txt.
TEST_F(APRS, RawNmeaThatDoesNotReadFillsTheError) {
  TDatosGPSActual d;
  TErrorPr error;
  EXPECT_FALSE(Lee_Linea_APRS("N0CALL>APRS:$GPGGA,123519*4", d, Registro(), error));
  EXPECT_FALSE(error.Texto.is_null());
}

// The same text is read with two port datums and must give two different points, which shows that
// the datum of the port is applied.
TEST_F(APRS, UncompressedPositionsMoveFromThePortDatum) {
  TConfigPuerto ed50 = Registro();
  ed50.datum = Lista_Datums().Obten_Datum_Str("European 1950");
  // Index 0 is the datum of Registro(), so a name resolved to 0 would compare the reading with
  // itself.
  ASSERT_GT(ed50.datum, 0);
  TDatosGPSActual en_wgs, en_ed50;
  ASSERT_TRUE(Lee_Posicion_APRS("!4903.50N/07201.75W-", en_wgs, Registro()));
  ASSERT_TRUE(Lee_Posicion_APRS("!4903.50N/07201.75W-", en_ed50, ed50));
  EXPECT_GT(std::fabs(en_wgs.Punto.x - en_ed50.Punto.x) + std::fabs(en_wgs.Punto.y - en_ed50.Punto.y), 1e-5);
  TDatosGPSActual d;
  EXPECT_FALSE(Lee_Posicion_APRS("!4903.50N/07201.75", d, Registro()));  // 18 characters
  EXPECT_FALSE(Lee_Posicion_APRS("!4903.50N-07201.75W-", d, Registro()));  // no symbol table
  EXPECT_FALSE(Lee_Posicion_APRS("!9903.50N/07201.75W-", d, Registro()));  // off the globe
  EXPECT_FALSE(Lee_Posicion_APRS("!4x03.50N/07201.75W-", d, Registro()));
}

// Each coordinate is four base-91 digits, the character code less 33. 5L!! is 20, 43, 0, 0, which
// makes 15427503; divided by 380926 that is 40.5, and 90 - 40.5 = 49.5. NN!! gives exactly 90 from
// the pole, so the last row is latitude 0.
TEST_F(APRS, CompressedPositions) {
  // APRS Protocol Reference 1.0.1, chapter 9: "/5L!!<*e7>7P[" is
  // 49 30' N, 72 45' W.
  const struct {
    const char* legend;
    const char* campo;
    bool leida;
    double lat, lon;
  } casos[] = {
      {"the reference's example", "/5L!!<*e7>7P[}", true, 49.5, -72.75},
      {"a 14th character other than }", "/5L!!<*e7>7P[[", false, 0, 0},
      {"13 characters", "/5L!!<*e7>7P[", false, 0, 0},
      {"the zero position: stored, not a report", "/NN!!NN!!>7P[}", false, 0.0, 0.0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    TDatosGPSActual d;
    EXPECT_EQ(c.leida, Lee_Posicion_Comprimida_APRS(c.campo, d));
    // The coordinates are compared only for rows that read; the numbers of the other rows are not
    // used.
    if (c.leida) {
      EXPECT_NEAR(c.lat, d.Punto.y, 1e-4);
      EXPECT_NEAR(c.lon, d.Punto.x, 1e-4);
    }
  }
  TDatosGPSActual d;
  TErrorPr error;
  // The line parser must recognise the compressed form by itself, here right after the colon.
  EXPECT_TRUE(Lee_Linea_APRS("N0CALL>APRS:/5L!!<*e7>7P[}", d, Registro(), error));
  EXPECT_TRUE(d.Posicion_Valida);
}

// The latitude and the flags are in the destination, the longitude in the field with 28 added to
// each value. In S32U6T the digits are 332564, so 33 degrees 25.64 minutes, U is north and T west.
// In the field, ( is 40 - 28 = 12 degrees, _ is 67, less 60 is 7 minutes, and f is 74 hundredths.
// Z as the fifth character reads as 0 and adds 100 degrees: l is 80 + 100 = 180, less 80 is 100.
TEST_F(APRS, MicETable) {
  const struct {
    const char* legend;
    const char* campo;
    const char* ruta;
    bool leida;
    double lat, lon;
  } casos[] = {
      {"north, west, no offset", "`(_f", "S32U6T,WIDE", true, 33 + 25.64 / 60, -(12 + 7.74 / 60)},
      {"south, east (no flags)", "`(_f", "S32E6D", true, -(33 + 24.63 / 60), 12 + 7.74 / 60},
      {"degrees 180-189 minus 80", "`l_f", "S32UZT", true, 33 + 25.04 / 60, -(100 + 7.74 / 60)},
      {"degrees 190-199 minus 190", "`\x76_f", "S32UZT", true, 33 + 25.04 / 60, -(0 + 7.74 / 60)},
      {"a destination of 5 characters", "`(_f", "S32U6,WIDE", false, 0, 0},
      {"an information field of 3 characters", "`(_", "S32U6T", false, 0, 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    TDatosGPSActual d;
    EXPECT_EQ(c.leida, Lee_Mic_E(c.campo, c.ruta, d));
    if (!c.leida) continue;
    EXPECT_TRUE(d.Posicion_Valida);
    EXPECT_NEAR(c.lat, d.Punto.y, 1e-9);
    EXPECT_NEAR(c.lon, d.Punto.x, 1e-9);
  }
}

// --- the protocol ---

class APRSPty : public APRS {
 protected:
  void SetUp() override {
    APRS::SetUp();
    DString motivo;
    ASSERT_TRUE(puerto.Abre(4800, 0, 4800, motivo, Registro()));
  }
  // Declared before the port, so the pseudo-terminal exists when SetUp opens the port and is
  // destroyed after it.
  kt_test::PuertosPty ptys{1};
  TPuertoCom puerto;
  TProtocolo_APRS aprs;
  TVecDatosGPSActual datos;
  TMonitorProc monitor;
};

// All the lines of monitor.txt are sent in one stream. Ten of them are reports, and each call must
// give back exactly the next one, whatever pieces the bytes arrive in.
TEST_F(APRSPty, OneFixPerReportNamedAfterTheStation) {
  const auto lineas = Lineas(kt_test::ReadFile(kt_test::DataPath("aprs/monitor.txt")));
  std::string bytes;
  for (const auto& l : lineas) bytes += l + "\r\n";
  // The connection needs somewhere to send its events; this one accepts them all and keeps
  // nothing.
  class Sink : public TEventoGPS {
    int Envia(unsigned, uintptr_t, intptr_t) override { return 1; }
    int Envia_Si_No_Pendiente(unsigned, uintptr_t, intptr_t) override { return 1; }
  } sink;
  DString id, a, b, c;
  int entero = 0;
  TErrorPr error;
  ASSERT_TRUE(aprs.ConectaP(sink, puerto, id, nullptr, entero, 14, a, b, c, true, error));
  EXPECT_EQ(300, puerto.intervalo_lectura);
  Emisor e(ptys[0].master, bytes, 20, 64, 5);
  // The senders of the lines marked as read in the table above, in the same order. The zero
  // position is among them: it comes out as a report although its position is not valid.
  const char* nombres[] = {"N0CALL", "N0CALL", "N0CALL", "N0CALL", "N0CALL", "KE7ABC", "N0CALL", "VK2XYZ-9", "N0CALL", "N0CALL"};
  for (const char* nombre : nombres) {
    SCOPED_TRACE(nombre);
    ASSERT_TRUE(aprs.Pregunta_Datos_Actual(datos, puerto, &monitor, false, error, nullptr)) << error.Texto.c_str();
    EXPECT_STREQ(nombre, datos.Ultimo().Nombre.c_str());
    // The line as received (with its CR).
    EXPECT_EQ(0, aprs.Ultimos_Mensajes_Rx().strstr(datos.Ultimo().Sentencia_Posicion.c_str()));
  }
  // The rest are not reports: skipped until the cancel.
  monitor.stop = true;
  // The end by cancel must be told as a retryable error with the cancel text, and the refused
  // lines must stay available as erroneous messages.
  EXPECT_FALSE(aprs.Pregunta_Datos_Actual(datos, puerto, &monitor, false, error, nullptr));
  EXPECT_EQ(ERROR_PR_REINTENTABLE, error.Codigo);
  EXPECT_STREQ(Idioma_Comm[8], error.Texto.c_str());
  EXPECT_FALSE(aprs.Ultimos_Mensajes_Rx_Erroneos().is_null());
}

TEST_F(APRSPty, CapabilitiesAndRates) {
  EXPECT_STREQ("APRS", aprs.Nombre_Largo().c_str());
  EXPECT_STREQ("XXX", aprs.Nombre_Corto().c_str());
  EXPECT_EQ(500, aprs.Tiempo_Lectura);
  EXPECT_EQ(0, aprs.Caracter_Inicio);
  EXPECT_TRUE(aprs.Admite_Tiempo_Real(puerto));
  EXPECT_FALSE(aprs.Admite_Preguntar_Version(puerto));
  Vector<int> baudios(4, 4);
  int defecto = 0;
  DString nota;
  aprs.Lista_Baudios(baudios, defecto, nota);
  // The count is asserted first because the loop below indexes four rates.
  ASSERT_EQ(4, baudios.Numero());
  const int esperados[] = {1200, 2400, 4800, 9600};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(esperados[i], baudios[i]);
  EXPECT_EQ(4800, defecto);
}

}  // namespace
