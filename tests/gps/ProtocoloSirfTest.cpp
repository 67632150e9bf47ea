// The SiRF binary driver: frames built here (and the frames of
// tools/sirf/make-references, read back by gpsdecode) and real receiver logs
// played into a pseudo-terminal.
#include "gps/ProtocoloSirf.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "DatumsTest.hpp"
#include "IdiomaMotor.hpp"
#include "NMEAPty.hpp"
#include "PuertosPty.hpp"
#include "base/Temps.hpp"
#include "services/Config.hpp"
#include "services/IdiomaGPS.hpp"
#include "gps/DatosGPSActual.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/EventoGPS.hpp"
#include "gps/PuertoCom.hpp"
#include "platform/Reloj.hpp"

namespace {

using kt_test::Emisor;

// The `n` low bytes of `v`, highest first: Be(501, 2) gives 0x01 0xF5. `n` must not exceed 4,
// since a shift of 32 bits or more is undefined. The result may contain zero bytes, so it has to
// stay a std::string with its own length.
std::string Be(uint32_t v, int n) {
  std::string s;
  for (int i = n - 1; i >= 0; --i) s += char((v >> (8 * i)) & 0xFF);
  return s;
}

// 0xA0 0xA2, length, payload, 15-bit sum, 0xB0 0xB3.
std::string Trama(const std::string& payload) {
  // The bytes are read as unsigned, so values from 0x80 up add to the sum and do not subtract from
  // it. Length and sum cover the payload alone, which therefore starts at offset 4 of the frame;
  // the tests that damage a byte count from there.
  uint32_t suma = 0;
  for (unsigned char c : payload) suma += c;
  return "\xA0\xA2" + Be(uint32_t(payload.size()), 2) + payload + Be(suma & 0x7FFF, 2) + "\xB0\xB3";
}

std::string Navegacion(int32_t x, int32_t y, int32_t z, uint8_t modo, int8_t hdop, int semana, uint32_t tow) {
  // The layout is fixed by position: identifier at 0, X, Y and Z at 1, 5 and 9, six zero bytes,
  // mode at 19, HDOP at 20, week at 22, time of week at 24 and 13 filler bytes. That makes 41
  // bytes, the length that the reader tests expect.
  std::string p = "\x02" + Be(uint32_t(x), 4) + Be(uint32_t(y), 4) + Be(uint32_t(z), 4) + std::string(6, '\0');
  p += char(modo);
  p += char(hdop);
  p += '\0';
  p += Be(uint32_t(semana), 2) + Be(tow, 4) + std::string(13, '\x01');
  return p;
}

// Channel i: satellite i + 1, azimuth byte 10 i, elevation byte 4 i + 20,
// state `estados[i]`.
std::string Seguimiento(int canales, const std::vector<int>& estados) {
  std::string p = "\x04" + std::string(6, '\0') + char(canales);
  // Twelve blocks are written whatever `canales` says, so `estados` needs twelve entries. A block
  // is 15 bytes and the head 8, in total 8 + 12 * 15 = 188. The one-character std::string turns
  // the first "+" into a concatenation; two chars would be added as integers.
  for (int i = 0; i < 12; ++i)
    p += char(i + 1) + std::string(1, char(10 * i)) + char(4 * i + 20) + Be(uint32_t(estados[size_t(i)]), 2) +
         std::string(10, '\x1E');
  return p;
}

// The earth-centred point (Swiss Alps) of the first gpsdecode reference row.
const std::string kNavSuiza = Navegacion(4360953, 579351, 4604558, 4, 10, 302, 52468428);

// Sets the device clock for the guard's life.
class Reloj {
 public:
  // Sets noon of the given day. The guard has to be a named variable: a temporary would be
  // destroyed at the end of its statement and take the correction away before the test used it.
  Reloj(int anyo, int mes, int dia) { TTempsUTC(anyo, mes, dia, 12, 0, 0).Set_Hora_PC(); }
  ~Reloj() { kt_platform::Anula_Correccion_Hora(); }
};

class Sirf : public kt_test::ConDatums {
 protected:
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }
  void SetUp() override {
    // This override replaces the one of the base class, so the base setup has to be called by
    // hand, here before the port is opened.
    kt_test::ConDatums::SetUp();
    DString motivo;
    TConfigPuerto registro(config_global);
    registro.puerto = 0;
    ASSERT_TRUE(puerto.Abre(4800, 0, 4800, motivo, registro));
  }
  int master() { return ptys[0].master; }

  // Declared before the port so that it is destroyed after it.
  kt_test::PuertosPty ptys{1};
  TPuertoCom puerto;
  TProtocolo_Sirf sirf;
  TVecDatosGPSActual datos;
};

// Counts the waiting notices, that is WM_POSTIEMPOREAL with the value 4. Other messages are
// accepted and ignored.
class SinkCuenta : public TEventoGPS {
 public:
  int Envia(unsigned mensaje, uintptr_t wParam, intptr_t) override {
    if (mensaje == WM_POSTIEMPOREAL && wParam == 4) ++esperas;
    return 1;
  }
  int Envia_Si_No_Pendiente(unsigned m, uintptr_t w, intptr_t l) override { return Envia(m, w, l); }
  int esperas = 0;
};

// --- the frame reader ---

TEST_F(Sirf, FrameReaderTable) {
  std::string corrupta = Trama(kNavSuiza);
  corrupta[4 + 10] ^= 0x01;  // a payload byte of the earth-centred X
  // The payload and its sum stay correct, so this frame passes the length and checksum tests and
  // fails at the closing bytes alone. In `corrupta` it is the other way round: the frame is well
  // formed but its sum no longer matches.
  std::string fin_malo = Trama(kNavSuiza);
  fin_malo[fin_malo.size() - 1] = '\xB4';
  const std::string nmea499 = std::string(499, 'G');
  // The rows fix the limits of the reader: 499 stray bytes before a frame are skipped and the
  // 500th gives up, and a length of 501 is refused. A first start byte that is not followed by the
  // second must not swallow the frame behind it: after 0xA0 0xA0 0xA2 the second 0xA0 still counts
  // as a start.
  const struct {
    const char* legend;
    std::string bytes;
    bool ok;
    int codigo;
    const char* texto;
  } casos[] = {
      {"a frame", Trama(kNavSuiza), true, 1, ""},
      {"499 bytes of NMEA text, then a frame", nmea499 + Trama(kNavSuiza), true, 1, ""},
      {"500 bytes of NMEA text", std::string(500, '$') + Trama(kNavSuiza), false, 0,
       "Error, received data is not SIRF protocol!"},
      {"a length of 501", "\xA0\xA2" + Be(501, 2) + std::string(505, 'x'), false, 1, "Error in packet size."},
      {"a flipped payload byte", corrupta, false, 1, "Error in packet checksum."},
      {"wrong end bytes", fin_malo, false, 1, "Error last bytes 2"},
      {"a start byte twice", "\xA0" + Trama(kNavSuiza), true, 1, ""},
      {"a start byte without the second one", "\xA0x" + Trama(kNavSuiza), true, 1, ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    // A row that fails early leaves the rest of its bytes unread, and they must not become the
    // beginning of the next row.
    puerto.Purga_Com(false);
    Emisor e(master(), c.bytes, 5, 4096, 1);
    TMensajeSirf trama;
    TErrorPr error;
    // Set beforehand because the rows also check the code. A damaged frame ends as retryable, like
    // this initial value, while 500 bytes of other data make the reader change it.
    error.Codigo = ERROR_PR_REINTENTABLE;
    EXPECT_EQ(c.ok, Lee_Trama_Sirf(puerto, trama, error));
    EXPECT_EQ(c.codigo, error.Codigo);
    EXPECT_STREQ(c.texto, error.Texto.c_str());
    if (c.ok) {
      EXPECT_EQ(41, trama.Longitud);
      EXPECT_EQ(2, trama.Identificador());
    }
  }
}

TEST_F(Sirf, SilenceIsATimeOutOfTheStartByte) {
  TMensajeSirf trama;
  TErrorPr error;
  const auto t0 = kt_test::Clock::now();
  EXPECT_FALSE(Lee_Trama_Sirf(puerto, trama, error));
  // The wait for a start byte is about 2 s; the bound is a little lower to allow for timer slack.
  EXPECT_GE(kt_test::ElapsedMs(t0), 1900);
  EXPECT_EQ(ERROR_PR_REINTENTABLE, error.Codigo);
  EXPECT_STREQ("Timeout error in start byte", error.Texto.c_str());
}

TEST_F(Sirf, AFrameWithABadSumIsSkippedAndTheNextOneGivesTheFix) {
  std::string corrupta = Trama(Navegacion(1, 2, 3, 4, 1, 302, 0));
  // Offset 4 skips the start bytes and the length. The flipped bit changes the sum by 64, so the
  // frame must be dropped. If it were accepted, its point near the earth's centre would be far
  // from the coordinates checked below.
  corrupta[4 + 3] ^= 0x40;
  Emisor e(master(), corrupta + Trama(kNavSuiza));
  TErrorPr error;
  ASSERT_TRUE(sirf.Pregunta_Datos_Actual(datos, puerto, nullptr, false, error, nullptr)) << error.Texto.c_str();
  EXPECT_NEAR(46.498287177, datos.Ultimo().Punto.y, 1e-6);
  EXPECT_NEAR(7.567411672, datos.Ultimo().Punto.x, 1e-6);
}

// --- messages ---

TEST_F(Sirf, NavigationMessageTable) {
  Reloj reloj(2005, 6, 9);
  // 1980-01-06 plus 1324 weeks is 2005-05-22; GPS was 13 s ahead of UTC.
  const double semana1324 = TTempsUTC(1980, 1, 6, 0, 0, 0).Segs1970() + 1324 * 604800.0;
  // Week 300 and week 1324 = 300 + 1024 must give the same instant, because the June 2005 clock
  // places the short number in the second era. A time of week of 12345 hundredths adds 123.45 s.
  // Validity follows the low bits of the mode: 0x84 keeps a 4 there and is a fix, 0x40 leaves 0
  // and is not.
  const struct {
    const char* legend;
    uint8_t modo;
    int8_t hdop;
    int semana;
    uint32_t tow;  // [1/100 s]
    bool valida;
    double segs1970;
  } casos[] = {
      {"week 300, time of week 0", 4, 10, 300, 0, true, semana1324 - 13},
      {"week 1324 as an extended week", 4, 10, 1324, 0, true, semana1324 - 13},
      {"time of week in hundredths", 4, 10, 300, 12345, true, semana1324 - 13 + 123.45},
      {"no position solution", 0, 10, 300, 0, false, semana1324 - 13},
      {"DGPS, four satellites", 0x84, 10, 300, 0, true, semana1324 - 13},
      {"DOP mask exceeded, no solution", 0x40, 10, 300, 0, false, semana1324 - 13},
      {"negative HDOP byte", 6, -2, 300, 0, true, semana1324 - 13},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    TMensajeSirf t;
    const std::string p = Navegacion(4360953, 579351, 4604558, c.modo, c.hdop, c.semana, c.tow);
    // The payload goes straight into the message, without start bytes, length or sum: this test
    // concerns the decoding and does not use the port.
    t.Longitud = uint16_t(p.size());
    t.Datos.memcpy(p.data(), int(p.size()));
    TDatosGPSActual d;
    ASSERT_TRUE(Lee_Navegacion_Sirf(t, d));
    EXPECT_EQ(c.valida, d.Posicion_Valida);
    // The byte is taken as signed and unscaled, so 10 becomes 10.0 and -2 stays -2.0.
    EXPECT_EQ(double(c.hdop), d.HDOP);
    EXPECT_NEAR(c.segs1970, d.Hora.Segs1970(), 0.01);
    EXPECT_NEAR(46.498287177, d.Punto.y, 1e-6);  // gpsdecode 3.22
    EXPECT_NEAR(1390.58, d.Punto.altura, 0.01);
  }
  // One byte short of the 41 of a navigation message, which is enough for the decoder to refuse
  // it.
  TMensajeSirf corto;
  corto.Longitud = 40;
  corto.Datos.memcpy(kNavSuiza.data(), 40);
  TDatosGPSActual d;
  EXPECT_FALSE(Lee_Navegacion_Sirf(corto, d));
}

TEST(SirfHora, WeekEraNearestToTheClockAndLeapSeconds) {
  // Week 2 with 259200 + 8252 s is the third day after the week began, at 02:17:32 GPS time. With
  // a 2019 clock it is week 2050, which began on 21 April, and 18 leap seconds give 24 April
  // 02:17:14. With a 2005 clock week 1026 is nearer, and 13 leap seconds give 8 September 1999
  // 02:17:19.
  const struct {
    const char* legend;
    TTempsUTC reloj;
    int semana;
    double tow;
    TTempsUTC esperado;
  } casos[] = {
      // GPS week 2048 began 2019-04-07; 18 leap seconds since 2017.
      {"after the April 2019 rollover", TTempsUTC(2019, 5, 1, 0, 0, 0), 2, 259200 + 8252,
       TTempsUTC(2019, 4, 24, 2, 17, 14)},
      {"the same week with the clock in 2005", TTempsUTC(2005, 5, 1, 0, 0, 0), 2, 259200 + 8252,
       TTempsUTC(1999, 9, 8, 2, 17, 19)},
      {"the last second of an era, clock in 2005", TTempsUTC(2005, 1, 1, 0, 0, 0), 1023, 604799,
       TTempsUTC(1999, 8, 21, 23, 59, 46)},
      {"before the first leap second", TTempsUTC(1981, 1, 1, 0, 0, 0), 0, 0, TTempsUTC(1980, 1, 6, 0, 0, 0)},
      {"a clock before 1980 keeps the first era", TTempsUTC(1975, 1, 1, 0, 0, 0), 10, 0,
       TTempsUTC(1980, 3, 16, 0, 0, 0)},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    TTempsUTC h;
    Hora_GPS_a_UTC(c.semana, c.tow, c.reloj, h);
    EXPECT_NEAR(c.esperado.Segs1970(), h.Segs1970(), 0.001);
  }
  EXPECT_EQ(0, Segundos_Intercalares_GPS(TTempsUTC(1981, 6, 30, 0, 0, 0).Segs1970()));
  EXPECT_EQ(13, Segundos_Intercalares_GPS(TTempsUTC(2005, 1, 1, 0, 0, 0).Segs1970()));
  // These two lines lie on either side of the leap second at the end of 2016. On the GPS scale,
  // midnight UTC of 1 January 2017 reads as 00:00:18, the instant used for the first value of 18.
  EXPECT_EQ(17, Segundos_Intercalares_GPS(TTempsUTC(2016, 12, 31, 23, 59, 0).Segs1970()));
  EXPECT_EQ(18, Segundos_Intercalares_GPS(TTempsUTC(2017, 1, 1, 0, 0, 18).Segs1970()));
  EXPECT_EQ(18, Segundos_Intercalares_GPS(TTempsUTC(2026, 1, 1, 0, 0, 0).Segs1970()));
}

TEST(SirfSatelites, TrackingMessageBecomesTheOwnSatelliteSentence) {
  std::vector<int> estados(12, 0x2F);
  // 191 is 0x00BF and marks the channels reported with "0.8"; 0x2F gives "0.2". Channel 6 carries
  // the same bytes swapped, 0xBF00, and must come out as "0.2", which shows that the state is read
  // as a whole big-endian number.
  estados[0] = 191;
  estados[5] = 191;
  estados[6] = 0xBF00;
  const std::string p = Seguimiento(9, estados);
  TMensajeSirf t;
  t.Longitud = uint16_t(p.size());
  t.Datos.memcpy(p.data(), int(p.size()));
  ASSERT_EQ(188, t.Longitud);
  TDatosGPSActual d;
  // Filled in beforehand so that the check below proves the decoder clears it.
  d.Sentencia_GSA = "$GPGSA,A,3";
  ASSERT_TRUE(Lee_Seguimiento_Sirf(t, d));
  EXPECT_TRUE(d.Sentencia_GSA.is_null());
  std::string esperado = "$QORSIRFGSV,9,12,";
  // The twelve channels are listed although the head gives 9 as the channel count. For i = 3 the
  // elevation byte 32 becomes 16 degrees and the azimuth byte 30 becomes 45.
  for (int i = 0; i < 12; ++i) {
    char canal[64];
    // elevation = byte / 2, azimuth = byte * 3 / 2 [degrees]
    std::snprintf(canal, sizeof canal, "%d,%d,%d,%s,1,", i + 1, (4 * i + 20) / 2, 10 * i * 3 / 2,
                  estados[size_t(i)] == 191 ? "0.8" : "0.2");
    esperado += canal;
  }
  EXPECT_EQ(esperado, d.Sentencias_GSV.c_str());
  t.Longitud = 184;
  EXPECT_FALSE(Lee_Seguimiento_Sirf(t, d));
}

// --- the protocol ---

TEST_F(Sirf, ConnectsOnTheFirstFrameAndRefusesOtherData) {
  SinkCuenta sink;
  DString identidad, a, b, c;
  int entero = 0;
  std::atomic<bool> cancela{false};
  {
    Emisor e(master(), Trama(kNavSuiza));
    TErrorPr error;
    EXPECT_TRUE(sirf.ConectaP(sink, puerto, identidad, &cancela, entero, 14, a, b, c, true, error));
    EXPECT_STREQ("Sirf", identidad.c_str());
  }
  {
    Emisor e(master(), std::string(600, ','));
    TErrorPr error;
    // Still "Sirf" from the call above; emptied so that the last check of this block shows that a
    // refusal gives no identity.
    identidad = "";
    EXPECT_FALSE(sirf.ConectaP(sink, puerto, identidad, &cancela, entero, 14, a, b, c, true, error));
    EXPECT_EQ(ERROR_PR_FINAL, error.Codigo);
    EXPECT_STREQ("Error, received data is not SIRF protocol!", error.Texto.c_str());
    EXPECT_TRUE(identidad.is_null());
  }
  puerto.Purga_Com(false);
  // Silence: one read (2 s), the waiting state posted, then the cancel.
  int32_t estado = 7;
  // The port keeps a pointer to a local variable, so it is set back to nullptr before the test
  // ends: `puerto` belongs to the fixture and lives longer. The initial 7 makes the 0 expected
  // later a value that was really written.
  puerto.Estado_Espera = &estado;
  // The flag is up before the call, yet one waiting notice is expected: cancellation is looked at
  // after the read has timed out and the notice has been posted. The same sink served the two
  // calls above, so the count of 1 also shows that they posted none.
  cancela = true;
  TErrorPr error;
  EXPECT_FALSE(sirf.ConectaP(sink, puerto, identidad, &cancela, entero, 14, a, b, c, true, error));
  EXPECT_EQ(ERROR_PR_FINAL, error.Codigo);
  EXPECT_STREQ(Idioma_Comm[8], error.Texto.c_str());
  EXPECT_EQ(0, estado);
  EXPECT_EQ(1, sink.esperas);
  puerto.Estado_Espera = nullptr;
}

TEST_F(Sirf, VersionAfterAFrameOrTheLastErrorAfterFourTries) {
  SinkCuenta sink;
  DString identidad, a, b, c;
  int entero = 0;
  sirf.Pregunta_Version(sink, identidad, puerto, entero, nullptr, true, a, b, c, 0);
  EXPECT_STREQ("Sirf", identidad.c_str());
  {
    // Each read gives up after 500 foreign bytes. Two reads use up 1000 of the 1200, and the third
    // skips the remaining 200 and finds the frame.
    Emisor e(master(), std::string(1200, 'x') + Trama(kNavSuiza));
    identidad = "";
    sirf.Pregunta_Version(sink, identidad, puerto, entero, nullptr, false, a, b, c, 0);
    EXPECT_STREQ("Sirf", identidad.c_str());  // the third read
  }
  // 2000 bytes are four reads of 500, so the four tries fail in the same way and the error of the
  // last one is thrown.
  Emisor e(master(), std::string(2000, 'x'));
  identidad = "";
  try {
    sirf.Pregunta_Version(sink, identidad, puerto, entero, nullptr, false, a, b, c, 0);
    ADD_FAILURE() << "no error";
  } catch (const TErrorPr& error) {
    EXPECT_EQ(ERROR_PR_FINAL, error.Codigo);
    EXPECT_STREQ("Error, received data is not SIRF protocol!", error.Texto.c_str());
  }
}

TEST_F(Sirf, FiftyFramesWithoutANavigationMessage) {
  std::string bytes;
  for (int i = 0; i < 50; ++i) bytes += Trama(std::string("\x09") + std::string(20, char(i)));
  // The fix is frame 51. The first call stops after its fifty frames without touching this one,
  // and the second call then returns it.
  bytes += Trama(kNavSuiza);
  Emisor e(master(), bytes);
  TErrorPr error;
  EXPECT_FALSE(sirf.Pregunta_Datos_Actual(datos, puerto, nullptr, false, error, nullptr));
  EXPECT_STREQ("Sirf error: No position messages received!", error.Texto.c_str());
  EXPECT_TRUE(sirf.Pregunta_Datos_Actual(datos, puerto, nullptr, false, error, nullptr));
}

TEST_F(Sirf, CapabilitiesAndRates) {
  EXPECT_STREQ("Sirf", sirf.Nombre_Largo().c_str());
  EXPECT_STREQ("Sirf", sirf.Nombre_Corto().c_str());
  EXPECT_EQ(-1, sirf.Baudios_Defecto(puerto, 14, puerto.Config));
  EXPECT_TRUE(sirf.Admite_Tiempo_Real(puerto));
  EXPECT_TRUE(sirf.Bajar_Balizas_Con_Track());
  EXPECT_FALSE(sirf.Admite_Bajar_Track(puerto));
  Vector<int> baudios(4, 4);
  int defecto = 0;
  DString nota;
  sirf.Lista_Baudios(baudios, defecto, nota);
  ASSERT_EQ(6, baudios.Numero());
  const int esperados[] = {4800, 9600, 19200, 38400, 57600, 115200};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(esperados[i], baudios[i]);
  EXPECT_EQ(4800, defecto);
}

// --- frames read back by gpsdecode, and real logs ---

// gpsdecode's latitude and longitude by earth-centred point.
using TPuntoECEF = std::tuple<long, long, long>;
// Maps each point to the latitude and longitude of its row. The heading is skipped, and a row
// without five numbers is left out, so a point may have no entry. If a point is repeated, the last
// row stays.
std::map<TPuntoECEF, std::pair<double, double>> Referencia(const std::string& nombre) {
  std::map<TPuntoECEF, std::pair<double, double>> r;
  std::istringstream in(kt_test::ReadFile(kt_test::DataPath("sirf/" + nombre + ".gpsdecode.csv")));
  std::string linea;
  std::getline(in, linea);
  while (std::getline(in, linea)) {
    double x, y, z, lat, lon;
    if (std::sscanf(linea.c_str(), "%lf,%lf,%lf,%lf,%lf", &x, &y, &z, &lat, &lon) == 5)
      r[{long(x), long(y), long(z)}] = {lat, lon};
  }
  return r;
}

// The earth-centred points of the navigation messages of a frame stream,
// in order.
std::vector<TPuntoECEF> Puntos_Navegacion(const std::string& b) {
  std::vector<TPuntoECEF> r;
  // Each byte passes through uint8_t before it is shifted, since a negative char would spread its
  // sign over the higher bits. The final cast to int32_t brings back the negative coordinates.
  auto be = [&b](size_t i) {
    return int32_t(uint32_t(uint8_t(b[i])) << 24 | uint32_t(uint8_t(b[i + 1])) << 16 |
                   uint32_t(uint8_t(b[i + 2])) << 8 | uint8_t(b[i + 3]));
  };
  for (size_t i = b.find("\xA0\xA2"); i != std::string::npos && i + 4 < b.size(); i = b.find("\xA0\xA2", i)) {
    const size_t n = size_t(uint8_t(b[i + 2])) << 8 | uint8_t(b[i + 3]);
    // 8 + n is the whole frame: start bytes, length, payload, sum and end bytes. A frame cut off
    // at the end of the stream is not counted.
    if (i + 8 + n > b.size()) break;
    // Offset 4 holds the identifier and X, Y and Z follow at 5, 9 and 13. Repeated points are
    // kept, because the replay test pairs them with the fixes by position.
    if (b[i + 4] == 2 && n >= 41) r.emplace_back(be(i + 5), be(i + 9), be(i + 13));
    // Jumps over the complete frame, so that a pair 0xA0 0xA2 inside a payload is not taken for a
    // new start.
    i += 8 + n;
  }
  return r;
}

// With `conecta`, the driver's detection (ConectaP) reads first: it takes
// one frame and hands it on to nobody, so a log whose first frame is a fix
// gives one fix fewer than gpsdecode (bu303-moving: 11 of 12).
TEST_F(Sirf, LogsReplayedGiveTheFixesGpsdecodeComputes) {
  // `fijos_validos` counts the fixes with a valid position, and `comparados` those of them whose
  // point also has a reference row. The second can be lower, as in 53 against 50.
  const struct {
    const char* nombre;
    int anyo;
    int fijos_validos;
    int comparados;
    bool conecta;
  } logs[] = {
      {"generado.sirf", 2025, 7, 7, false},
      {"bu303-moving.sirf", 2005, 12, 12, false},
      {"bu303-moving.sirf", 2005, 11, 11, true},
      {"bu303b-nofix.sirf", 2005, 0, 0, false},
      {"sirfstarv.sirf", 2019, 53, 50, false},
      {"sirf2.sirf", 2021, 615, 555, false},
  };
  for (const auto& l : logs) {
    SCOPED_TRACE(std::string(l.nombre) + (l.conecta ? " after detection" : ""));
    // The clock is set to the year of each log because the week number alone does not settle the
    // 1024-week era.
    Reloj reloj(l.anyo, 6, 1);
    const std::string bytes = kt_test::ReadFile(kt_test::DataPath(std::string("sirf/") + l.nombre));
    std::vector<TPuntoECEF> puntos = Puntos_Navegacion(bytes);
    const auto referencia = Referencia(l.nombre);
    puerto.Purga_Com(false);
    // 500 bytes that are not SiRF end the replay at once.
    Emisor e(master(), bytes + std::string(500, 'z'), 5, 4096, 1);
    if (l.conecta) {
      SinkCuenta sink;
      DString identidad, a, b, c;
      int entero = 0;
      std::atomic<bool> cancela{false};
      TErrorPr error;
      ASSERT_TRUE(sirf.ConectaP(sink, puerto, identidad, &cancela, entero, 14, a, b, c, true, error));
      // 0x29 is 41, the length of a navigation payload, and 2 is its identifier. The explicit size
      // 5 is needed because the text contains a zero byte, where a plain C string would end.
      ASSERT_EQ(0u, bytes.find(std::string("\xA0\xA2\x00\x29\x02", 5)));  // the first frame is a fix
      puntos.erase(puntos.begin());
    }
    int fijos = 0, validos = 0, comparados = 0;
    TErrorPr error;
    while (sirf.Pregunta_Datos_Actual(datos, puerto, nullptr, false, error, nullptr)) {
      const TDatosGPSActual& d = datos.Ultimo();
      // Fix number n belongs to navigation message number n, so the driver must not return more
      // fixes than the log holds; the check comes before the index is used.
      ASSERT_LT(size_t(fijos), puntos.size());
      const auto r = referencia.find(puntos[size_t(fijos)]);
      ++fijos;
      // Fixes without a valid position have already been counted in `fijos`. That total is
      // compared with the navigation messages, so a log without any position must still deliver
      // one entry for each message.
      if (!d.Posicion_Valida) continue;
      ++validos;
      if (std::string(l.nombre) == "sirfstarv.sirf") {
        DString fecha;
        d.Hora.A_Str_aaaa_mm_dd(fecha);
        EXPECT_STREQ("2019-04-24", fecha.c_str());
      }
      if (r == referencia.end()) continue;
      ++comparados;
      EXPECT_NEAR(r->second.first, d.Punto.y, 1e-6) << fijos;
      EXPECT_NEAR(r->second.second, d.Punto.x, 1e-6) << fijos;
    }
    // The replay has to end at the 500 added bytes. Any other text here would mean that the loop
    // stopped early, on a time-out or a missing position.
    EXPECT_STREQ("Error, received data is not SIRF protocol!", error.Texto.c_str());
    EXPECT_EQ(int(puntos.size()), fijos);
    EXPECT_EQ(l.fijos_validos, validos);
    EXPECT_EQ(l.comparados, comparados);
  }
}

TEST_F(Sirf, GeneratedTrackingMessagesReachTheNextFix) {
  Reloj reloj(2025, 1, 1);
  Emisor e(master(), kt_test::ReadFile(kt_test::DataPath("sirf/generado.sirf")), 5, 4096, 1);
  TErrorPr error;
  ASSERT_TRUE(sirf.Pregunta_Datos_Actual(datos, puerto, nullptr, false, error, nullptr));
  // No satellite data has arrived before the first fix. The tracking message that follows it is
  // kept and handed over with the second fix.
  EXPECT_TRUE(datos.Ultimo().Sentencias_GSV.is_null());
  ASSERT_TRUE(sirf.Pregunta_Datos_Actual(datos, puerto, nullptr, false, error, nullptr));
  // A result of 0 means that the text starts with this sentence: twelve channels in use, twelve
  // listed, and satellite 1 at elevation 5 and azimuth 0.
  EXPECT_EQ(0, datos.Ultimo().Sentencias_GSV.strstr("$QORSIRFGSV,12,12,1,5,0,0.8,1,2,"));
  EXPECT_NEAR(-37.785998851, datos.Ultimo().Punto.y, 1e-6);
  // Week 300 with the clock in 2025 is week 2348 (gpsdecode: 2025-01-08).
  DString fecha;
  datos.Ultimo().Hora.A_Str_aaaa_mm_dd(fecha);
  EXPECT_STREQ("2025-01-08", fecha.c_str());
}

}  // namespace
