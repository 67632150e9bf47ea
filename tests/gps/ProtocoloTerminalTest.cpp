// The terminal protocol's readers and real-time NMEA read, run through the
// NMEA receiver's protocol over a pseudo-terminal that plays the receiver.
#include "gps/ProtocoloTerminal.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "IdiomaMotor.hpp"
#include "NMEAPty.hpp"
#include "PuertosPty.hpp"
#include "base/MonitorProc.hpp"
#include "services/Config.hpp"
#include "services/IdiomaGPS.hpp"
#include "gps/DatosGPSActual.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/EventoGPS.hpp"
#include "gps/ProtocoloNMEA.hpp"
#include "gps/PuertoCom.hpp"
#include "platform/Window.hpp"

namespace {

using kt_test::Emisor;
using kt_test::Sentencia;

// Repeats `s` n times.
std::string Veces(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

// Each position sentence holds a latitude of its own, so Punto.y tells which one was read. NMEA
// writes degrees and minutes together: 4807.038 is 48 + 7.038/60 = 48.1173, while the RMC gives
// 40.0 and the GLL 41.0.
const std::string kGGA = Sentencia("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
const std::string kRMCTerminal = Sentencia("GPRMC,123520,A,4000.000,N,00300.000,W,022.4,084.4,230394,003.1,W");
const std::string kGLL = Sentencia("GPGLL,4100.000,N,00200.000,E,123521,A");
const std::string kVTGTerminal = Sentencia("GPVTG,054.7,T,034.4,M,005.5,N,010.2,K");
const std::string kGSVTerminal = Sentencia("GPGSV,1,1,02,01,78,221,47,03,09,042,00");
const std::string kGSA = Sentencia("GPGSA,A,3,01,,,,13,20,22,,,,28,,3.1,2.1,2.0");

class Terminal : public ::testing::Test {
 protected:
  // The expected cancel and read errors are taken from Idioma_Comm, so the language texts must be
  // loaded before any test compares them.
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
  // Runs one real-time read on the fixture's port. The result goes to the last element of datos,
  // which Dato() reads, so a later read in the same test is checked through the same call.
  bool Lee(TErrorPr& error) {
    return nmea.Pregunta_Datos_Actual(datos, puerto, &monitor, false, error, nullptr);
  }
  TDatosGPSActual& Dato() { return datos.Ultimo(); }

  // Declared before puerto, so the pseudo-terminal exists before the port object and is destroyed
  // after it.
  kt_test::PuertosPty ptys{1};
  TPuertoCom puerto;
  TProtocoloNMEA nmea;
  TVecDatosGPSActual datos;
  TMonitorProc monitor;
};

TEST_F(Terminal, ReadsTheFixesOfAReceiverLog) {
  // The five reads expect the same place. South latitudes are negative: 45 degrees 27.458 minutes
  // south gives -45.45763.
  Emisor e(master(), kt_test::Datos_Log("garmin48.log"));
  TErrorPr error;
  int fijos = 0;
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(Lee(error)) << error.Texto.c_str();
    EXPECT_EQ(ESTADO_GPS_DATOS, Dato().Estado);
    EXPECT_STREQ("NMEA", Dato().Protocolo.c_str());
    EXPECT_NEAR(-(45 + 27.458 / 60), Dato().Punto.y, 1e-9);
    EXPECT_NEAR(167 + 9.165 / 60, Dato().Punto.x, 1e-9);
    ++fijos;
  }
  EXPECT_EQ(5, fijos);
}

// Six GSV+GSA pairs make 12 sentences with the GSVs at the odd places. The 11th is thus a GSV and
// the 12th a GSA, so the first GSV after the count of 11 is the 13th sentence, the one added at
// the end.
TEST_F(Terminal, OnlySatelliteSentencesGiveAStatusWithoutPosition) {
  // 11 sentences without position are counted; the next GSV reports the
  // satellites with Estado 1 and no valid position.
  Emisor e(master(), Veces(kGSVTerminal + kGSA, 6) + kGSVTerminal);
  TErrorPr error;
  ASSERT_TRUE(Lee(error));
  EXPECT_EQ(ESTADO_GPS_DATOS, Dato().Estado);
  EXPECT_FALSE(Dato().Posicion_Valida);
  // Only the start of each sentence is searched for, so the check does not depend on the checksum
  // or on what else the text holds.
  EXPECT_NE(nullptr, std::strstr(Dato().Sentencias_GSV.c_str(), "$GPGSV,1,1,02"));
  EXPECT_NE(nullptr, std::strstr(Dato().Sentencia_GSA.c_str(), "$GPGSA,A,3"));
}

TEST_F(Terminal, FiftySentencesWithoutPositionFail) {
  // The GGA is the 51st sentence. A limit above 50 would let the first read reach it and succeed.
  Emisor e(master(), Veces(kVTGTerminal, 50) + kGGA);
  TErrorPr error;
  EXPECT_FALSE(Lee(error));
  EXPECT_STREQ("No se reciben mensajes NMEA de posicion", error.Texto.c_str());
  EXPECT_EQ(ERROR_PR_REINTENTABLE, error.Codigo);
  EXPECT_EQ(ESTADO_GPS_SIN_DATOS, Dato().Estado);
  // The failed read saw no GGA, so GLL sentences remain allowed as a source of positions;
  // GllGivesPositionsUntilAGgaComes shows a GGA clearing this flag.
  EXPECT_TRUE(nmea.Permite_GLL);
  // The GGA after them is still there for the next read.
  ASSERT_TRUE(Lee(error));
  EXPECT_NEAR(48.1173, Dato().Punto.y, 1e-9);
}

TEST_F(Terminal, ACancelEndsTheReadWithTheCancelText) {
  Emisor e(master(), Veces(kVTGTerminal, 3));
  // Cancelled before the read starts, so the sentences already on their way must not turn the
  // result into a position error.
  monitor.Cancelar();
  TErrorPr error;
  EXPECT_FALSE(Lee(error));
  EXPECT_STREQ(Idioma_Comm[8], error.Texto.c_str());
}

TEST_F(Terminal, ThePositionSentenceSettingIgnoresTheOthers) {
  // With the setting at "RMC" the read has to pass over two valid GGA fixes. West is negative, so
  // 00300.000,W is expected as -3.0.
  kt_test::AjusteTexto rmc(config_global.Comanda_NMEA_MovingMap, "RMC");
  Emisor e(master(), kGGA + kGGA + kRMCTerminal);
  TErrorPr error;
  ASSERT_TRUE(Lee(error));
  EXPECT_NEAR(40.0, Dato().Punto.y, 1e-9);  // the RMC's, not the GGA's 48.1173
  EXPECT_NEAR(-3.0, Dato().Punto.x, 1e-9);
}

TEST_F(Terminal, GllGivesPositionsUntilAGgaComes) {
  // Four sentences give three fixes: the first GLL counts because no GGA has come yet, the second
  // one comes after the GGA and is passed over.
  Emisor e(master(), kGLL + kGGA + kGLL + kRMCTerminal);
  TErrorPr error;
  ASSERT_TRUE(Lee(error));
  EXPECT_NEAR(41.0, Dato().Punto.y, 1e-9);  // GLL
  ASSERT_TRUE(Lee(error));
  EXPECT_NEAR(48.1173, Dato().Punto.y, 1e-9);  // GGA
  EXPECT_FALSE(nmea.Permite_GLL);
  ASSERT_TRUE(Lee(error));
  EXPECT_NEAR(40.0, Dato().Punto.y, 1e-9);  // the GLL was skipped, the RMC read
}

TEST_F(Terminal, ADepthBecomesTheAltitudeOfTheFollowingFixes) {
  // The expected depth comes from the feet field, 40.5, of which the whole part counts: 40 *
  // 0.3048 = 12.192 m, not the 12.3 of the metres field. It replaces the GGA's own altitude of
  // 545.4 and also fills the altitude of the RMC, which carries none.
  Emisor e(master(), Sentencia("SDDBT,40.5,f,12.3,M,6.7,F") + kGGA + kRMCTerminal);
  TErrorPr error;
  ASSERT_TRUE(Lee(error));
  EXPECT_NEAR(40 * 0.3048, Dato().Punto.altura, 1e-4);
  EXPECT_NEAR(40 * 0.3048, Dato().Profundidad, 1e-9);
  EXPECT_NEAR(40 * 0.3048, nmea.Profundidad, 1e-9);
  ASSERT_TRUE(Lee(error));
  EXPECT_NEAR(40 * 0.3048, Dato().Punto.altura, 1e-4);
}

TEST_F(Terminal, ChecksumFailuresCountTowardThePositionError) {
  // A receiver without checksums (hp58534a) with the check on: no fix,
  // but the error after 50 sentences instead of reading forever.
  const std::string log = kt_test::Datos_Log("hp58534a.log");
  {
    // The log is repeated so that the read meets enough sentences to reach the limit before the
    // bytes run out.
    Emisor e(master(), Veces(log, 5));
    TErrorPr error;
    EXPECT_FALSE(Lee(error));
    EXPECT_STREQ("No se reciben mensajes NMEA de posicion", error.Texto.c_str());
  }
  // Drops what the first half left unread in the port, so the second half starts on the bytes of
  // its own Emisor.
  puerto.Purga_Com(false);
  puerto.Vacia_Recepcion();
  {
    // The same log gives a fix once the check is off, which shows that the missing checksums, and
    // not the sentences, made the first half fail.
    kt_test::AjusteBool sin_checksum(config_global.Use_Checksum_NMEA, false);
    Emisor e(master(), Veces(log, 2));
    TErrorPr error;
    ASSERT_TRUE(Lee(error)) << error.Texto.c_str();
    EXPECT_NEAR(-(33 + 49.0337 / 60), Dato().Punto.y, 1e-9);
    EXPECT_NEAR(18 + 43.9282 / 60, Dato().Punto.x, 1e-9);
  }
}

TEST_F(Terminal, SilenceIsARetryableError) {
  // The factor 1 keeps the pauses at full length, which the elapsed time below relies on; the
  // tracking client's tests use 0.01 instead.
  kt_test::EscalaPausas escala(1);
  TErrorPr error;
  const auto t0 = kt_test::Clock::now();
  EXPECT_FALSE(Lee(error));
  // The bound is 100 ms under the timeout to leave room for coarse timing.
  EXPECT_GE(kt_test::ElapsedMs(t0), 1900);  // "Comm_NNEA_Timeout", 2000 ms
  EXPECT_STREQ(" Error receiving NMEA, no message received! ", error.Texto.c_str());
  EXPECT_EQ(ERROR_PR_REINTENTABLE, error.Codigo);
}

TEST_F(Terminal, ManyBytesWithoutLineEndAreAnotherProtocol) {
  // Bytes do arrive here, unlike in SilenceIsARetryableError, but none ends a line. The error is
  // therefore the final one, not the retryable one.
  Emisor e(master(), std::string(300, 'U'));
  TErrorPr error;
  EXPECT_FALSE(Lee(error));
  EXPECT_STREQ("Error: Receiving no-nmea bytes. Perhaps the GPS is using an other protocol.", error.Texto.c_str());
  EXPECT_EQ(ERROR_PR_FINAL, error.Codigo);
}

TEST_F(Terminal, ConnectWaitTable) {
  struct {
    const char* legend;
    std::string bytes;
    bool resultado;
    int codigo;  // of the error; -1 = untouched
    const char* buffer_empieza;
  } casos[] = {
      {"a sentence after garbage: the buffer starts at the $", "xx" + kGGA, true, -1, "$GPGGA"},
      {"150 bytes without $: code 0, yet true", std::string(150, 'A'), true, 0, "AAAA"},
  };
  for (auto& caso : casos) {
    SCOPED_TRACE(caso.legend);
    // Without this the sentence left by the first case could stand in front of the 'A' bytes that
    // the second expects at the start.
    puerto.Purga_Com(false);
    Emisor e(master(), caso.bytes, 0, 4096, 0);
    DString identidad, t2, t3, t4;
    int entero = 0;
    std::atomic<bool> cancela{false};
    TErrorPr error;
    // 77 is a marker: if ConectaP writes no code it is still there afterwards, which the -1 in the
    // table stands for. The second case must overwrite it with 0.
    error.Codigo = 77;
    TEventoGPSWin sink(nullptr);
    EXPECT_EQ(caso.resultado, nmea.ConectaP(sink, puerto, identidad, &cancela, entero, 14, t2, t3, t4, true, error));
    EXPECT_EQ(caso.codigo < 0 ? 77 : caso.codigo, error.Codigo);
    // Compares only the expected prefix, since the number of bytes received by then may vary. In
    // the first case the leading "xx" must be gone.
    EXPECT_EQ(0, std::strncmp(caso.buffer_empieza, puerto.buffer_recepcion.c_str(), std::strlen(caso.buffer_empieza)));
  }
}

// Posts what it is given to a window and, at the third 5202, has the
// device talk.
class SinkEspera : public TEventoGPS {
 public:
  SinkEspera(kt_test::PuertosPty& ptys, const std::string& bytes) : ptys_(ptys), bytes_(bytes) {}
  int Envia(unsigned mensaje, uintptr_t wParam, intptr_t lParam) override {
    // The increment is last in the condition, so only messages with the right number and
    // parameters are counted. The comparison with 3 makes the device write once, from inside
    // ConectaP's own wait, and those bytes are what ends it.
    if (mensaje == WM_POSTIEMPOREAL && wParam == 4 && lParam == 0 && ++avisos == 3) ptys_.Escribe(0, bytes_);
    return 1;
  }
  int Envia_Si_No_Pendiente(unsigned m, uintptr_t w, intptr_t l) override { return Envia(m, w, l); }
  int avisos = 0;

 private:
  kt_test::PuertosPty& ptys_;
  std::string bytes_;
};

TEST_F(Terminal, WaitingTellsTheRealTimeThread) {
  // Silence while connecting: after 1200, 1500 and 1800 ms of empty reads
  // the waiting state goes to 0 and 5202 (4, 0) is posted each time.
  SinkEspera sink(ptys, kGGA);
  int32_t estado = 2;
  // The port keeps the address of a local variable. It starts at 2 so that the change to 0 can be
  // seen, and the pointer is cleared at the end because puerto outlives the local.
  puerto.Estado_Espera = &estado;
  DString identidad, t2, t3, t4;
  int entero = 0;
  std::atomic<bool> cancela{false};
  TErrorPr error;
  EXPECT_TRUE(nmea.ConectaP(sink, puerto, identidad, &cancela, entero, 14, t2, t3, t4, true, error));
  EXPECT_EQ(0, estado);
  EXPECT_EQ(3, sink.avisos);
  EXPECT_EQ(0, std::strncmp("$GPGGA", puerto.buffer_recepcion.c_str(), 6));
  puerto.Estado_Espera = nullptr;
}

TEST_F(Terminal, AReadFailureWhileWaitingGivesTheReadText) {
  puerto.Cierra_Puerto();  // the read throws the channel's error
  TEventoGPSWin sink(nullptr);
  DString identidad, t2, t3, t4;
  int entero = 0;
  std::atomic<bool> cancela{false};
  TErrorPr error;
  // The exception thrown by the read stays inside ConectaP, which returns false and hands the text
  // and code over in error.
  EXPECT_FALSE(nmea.ConectaP(sink, puerto, identidad, &cancela, entero, 14, t2, t3, t4, true, error));
  EXPECT_STREQ(Idioma_Comm[64], error.Texto.c_str());
  EXPECT_EQ(ERROR_PR_FINAL, error.Codigo);
}

TEST_F(Terminal, ALeadingLineFeedDoesNotJamTheReader) {
  // The line feed makes an empty first line. A reader that did not move past it would never reach
  // the GGA, and the second read checks that the one after it comes through too.
  Emisor e(master(), "\n" + kGGA + kRMCTerminal, 0, 4096, 0);
  TErrorPr error;
  ASSERT_TRUE(Lee(error)) << error.Texto.c_str();
  EXPECT_NEAR(48.1173, Dato().Punto.y, 1e-9);
  ASSERT_TRUE(Lee(error)) << error.Texto.c_str();
  EXPECT_NEAR(40.0, Dato().Punto.y, 1e-9);
}

TEST_F(Terminal, SendingOperationsDoNotWait) {
  TEventoGPSWin sink(nullptr);
  DString identidad, t2, t3, t4;
  int entero = 0;
  std::atomic<bool> cancela{false};
  TErrorPr error;
  // Nothing is sent to the port here. An operation that waited for data, as 14 does, would give
  // its first waiting notice only after 1200 ms, far beyond the 200 ms allowed.
  for (int op : {1, 3, 6, 15}) {
    const auto t0 = kt_test::Clock::now();
    EXPECT_TRUE(nmea.ConectaP(sink, puerto, identidad, &cancela, entero, op, t2, t3, t4, true, error));
    EXPECT_LT(kt_test::ElapsedMs(t0), 200);
  }
}

TEST_F(Terminal, ACancelledWaitFailsWithTheCancelText) {
  TEventoGPSWin sink(nullptr);
  DString identidad, t2, t3, t4;
  int entero = 0;
  // Set from the start, with a silent device: only the flag can end this wait.
  std::atomic<bool> cancela{true};
  TErrorPr error;
  EXPECT_FALSE(nmea.ConectaP(sink, puerto, identidad, &cancela, entero, 14, t2, t3, t4, true, error));
  EXPECT_STREQ(Idioma_Comm[8], error.Texto.c_str());
  EXPECT_EQ(ERROR_PR_FINAL, error.Codigo);
}

TEST_F(Terminal, PieceReaderTable) {
  struct {
    const char* legend;
    std::string pendiente;  // already in the port's buffer
    std::string llegan;     // sent by the device
    std::string trozo;
    int posicion;
    std::string queda;
    int lineas;
  } casos[] = {
      {"a line already pending", "AB\nCD", "", "AB", 2, "CD", 0},
      {"the rest of a line comes", "AB", "CD\nEF", "ABCD", 4, "EF", 1},
      {"a piece without end character is kept whole", "", "XYZ", "XYZ", 3, "", 0},
  };
  for (auto& caso : casos) {
    SCOPED_TRACE(caso.legend);
    // The text and num_recibidos describe the same pending bytes and have to be set together; the
    // check of what remains reads back exactly that many.
    puerto.buffer_recepcion = caso.pendiente.c_str();
    puerto.num_recibidos = int(caso.pendiente.size());
    // Lineas keeps growing from case to case, so the table compares the difference. A line
    // completed by new bytes adds 1, while one already pending adds 0.
    const int lineas = nmea.Lineas;
    Emisor e(master(), caso.llegan, 0, 4096, 0);
    DString trozo;
    // In the second case "AB" is pending and "CD\nEF" arrives: the piece is "ABCD", the end
    // character is found at position 4 and dropped, and "EF" stays for the next call. With no end
    // character the position is the length of the piece, 3 for "XYZ".
    EXPECT_EQ(caso.posicion, nmea.Lee_Trozo(puerto, trozo, false, 4, 0));
    EXPECT_EQ(caso.trozo, trozo.c_str());
    EXPECT_EQ(caso.queda, std::string(puerto.buffer_recepcion.c_str(), size_t(puerto.num_recibidos)));
    EXPECT_EQ(caso.lineas, nmea.Lineas - lineas);
  }
}

TEST_F(Terminal, APieceReaderThatGetsNothingFailsWhenAsked) {
  DString trozo;
  try {
    // Unlike ConectaP, this reader lets its error out as an exception. The third argument decides:
    // true throws when nothing comes, false returns 0 as in the last check.
    nmea.Lee_Trozo(puerto, trozo, true, 2, 0);
    FAIL() << "no error";
  } catch (const TErrorPr& e) {
    EXPECT_EQ(ERROR_PR_REINTENTABLE, e.Codigo);
    EXPECT_STREQ(Idioma_Comm[1], e.Texto.c_str());
    EXPECT_STREQ(" Se han dejado de recibir paquetes", e.Detalle.c_str());
  }
  EXPECT_EQ(0, nmea.Lee_Trozo(puerto, trozo, false, 1, 0));
}

TEST_F(Terminal, TheSentenceReaderRetriesAPieceWithoutDollar) {
  Emisor e(master(), "noise\r\n" + kGGA, 0, 4096, 0);
  DString texto;
  // The first piece, "noise", has no $, so the reader has to take another one before it can return
  // a sentence.
  nmea.Lee_Sentencia(puerto, texto, true, true, 4);
  EXPECT_EQ(0, std::strncmp("$GPGGA,123519", texto.c_str(), 13));
}

}  // namespace
