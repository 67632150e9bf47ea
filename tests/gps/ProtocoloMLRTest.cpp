// MLR receivers against an emulated receiver on a pseudo-terminal: the
// command checksums, the packet reader and record decoders, the packet
// downloads with their rate changes, the NMEA-mode transfers.
#include "gps/mlr/ProtocoloMLR.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "DatumsTest.hpp"
#include "EmuladorMLR.hpp"
#include "IdiomaMotor.hpp"
#include "NMEAPty.hpp"
#include "PaquetesMLR.hpp"
#include "PlazoCancela.hpp"
#include "PuertosPty.hpp"
#include "TestSupport.hpp"
#include "base/Temps.hpp"
#include "data/routes/Ruta.hpp"
#include "data/tracks/VolGPS.hpp"
#include "data/waypoints/Balizas.hpp"
#include "services/Config.hpp"
#include "services/IdiomaGPS.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/EventoGPS.hpp"
#include "gps/PuertoCom.hpp"
#include "gps/TracksDisp.hpp"
#include "gps/mlr/PaqueteMLR.hpp"
#include "gps/nmea/BalizaNMEA.hpp"
#include "gps/nmea/MensajeNMEA.hpp"

namespace {

using kt_test::Comando_MLR;
using kt_test::Datos_MLR;
using kt_test::EmuladorMLR;
using kt_test::Fin_MLR;
using kt_test::Inicio_MLR;
using kt_test::Punto_MLR;

// Counted without leap seconds: adding the 315964800 seconds between 1970-01-01 and 1980-01-06
// gives 1728295200, the Unix time the track checks expect.
constexpr uint32_t kT0 = 1412330400;  // 2024-10-07 10:00:00 UTC, seconds after 1980-01-06

// Records what a driver reports while it works. total keeps the last announced total and pasos
// adds up the progress messages. The fixture holds one sink per test, so pasos also runs on across
// the rows or blocks inside a single test.
class SinkMLR : public TEventoGPS {
 public:
  int Envia(unsigned mensaje, uintptr_t wParam, intptr_t) override {
    if (mensaje == WM_GPS_TOTAL) total = int(wParam);
    if (mensaje == WM_GPS_PROGRESO) ++pasos;
    // The state message carries its text as a pointer in wParam. The receiver of the message takes
    // it over and must delete it, or each state report would leak a string.
    if (mensaje == WM_GPS_ESTADO) delete Toma_Texto_Mensaje(wParam);
    return 1;
  }
  int Envia_Si_No_Pendiente(unsigned m, uintptr_t w, intptr_t l) override { return Envia(m, w, l); }
  int total = -1;
  int pasos = 0;
};

// Builds the identity answer field by field. Pregunta_Version is expected to join the model and
// the last two fields with single spaces, and to return 12345 and PILOT separately, so changing a
// field here changes the strings expected in IdentityAndPointCount.
std::string Identidad(const char* modelo) {
  return Comando_MLR(std::string("$PMLR,IDGPS,01,") + modelo + ",PILOT,12345,VL1  21/01/02,  VOL LIBRE,");
}

// A track of n points 10 s apart going north, altitude 100.0 m + i.
std::string Paquetes_Track(int n, const std::string& antes = "") {
  // The points are split over two data packets, numbered 1 and 2, so a download has to carry on
  // across a packet boundary. With n = 6, points 0 to 2 go in the first and 3 to 5 in the second.
  std::vector<std::string> a, b;
  for (int i = 0; i < n; ++i) {
    // Altitude is given in tenths of a metre: point 2 gets 1000 + 20 = 1020, which must be read as
    // 102.0 m.
    const std::string r = Punto_MLR(i, kT0 + 10 * i, 40.0 + 0.001 * i, -3.5, uint32_t(1000 + 10 * i), 0x70);
    (i < n / 2 ? a : b).push_back(r);
  }
  // Whatever is in antes lands before the start packet. It stands for line noise that the reader
  // has to skip to find the first header.
  return antes + Inicio_MLR('T') + Datos_MLR('T', a, 1) + Datos_MLR('T', b, 2) + Fin_MLR('T');
}

// Each test gets a fresh fixture, while the language texts are loaded once for the whole suite,
// because many checks compare error messages with entries of Idioma_Comm.
class MLR : public kt_test::ConDatums {
 protected:
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }
  // The line starts at 4800, the rate of NMEA mode, and baudios_config is the rate configured for
  // the transfer. A failed ASSERT in here leaves this helper but not the calling test, which then
  // goes on with a closed port.
  void Abre(int baudios_config) {
    DString motivo;
    TConfigPuerto registro(config_global);
    registro.puerto = 0;
    ASSERT_TRUE(puerto.Abre(4800, 0, baudios_config, motivo, registro));
  }
  // The receiver back in NMEA mode at 4800, the port too.
  void Comprueba_NMEA(EmuladorMLR& emu) {
    // The driver's last write may still be in the pseudo-terminal.
    emu.Ultimo_Comando("$PMLR,06,00,02A9", 5000);
    // Each entry pairs a command, without its CR LF, with the rate at which it was heard. Checking
    // the last pair proves that the NMEA command went out after everything else and at 4800.
    const auto c = emu.Comandos();
    ASSERT_FALSE(c.empty());
    EXPECT_EQ("$PMLR,06,00,02A9", c.back().first);
    EXPECT_EQ(4800, c.back().second);
    EXPECT_TRUE(emu.Modo_NMEA());
    EXPECT_EQ(4800, puerto.baudios);
  }
  // Both text and rate must match, so a command sent at the wrong speed does not count. The order
  // is passed without CR LF, the way the emulator lists it.
  bool Oido(EmuladorMLR& emu, const std::string& orden, int baudios) {
    for (const auto& c : emu.Comandos())
      if (c.first == orden && c.second == baudios) return true;
    return false;
  }

  // Declared before puerto on purpose: members are destroyed in reverse order, so the port goes
  // away while its pseudo-terminal still exists.
  kt_test::PuertosPty ptys{1};
  kt_test::EscalaPausas escala{0.2};
  TPuertoCom puerto;
  SinkMLR sink;
  std::atomic<bool> cancela{false};
};

class RegistrosMLR : public kt_test::ConDatums {};

TEST(ChecksumMLR, StoredCommandsCarryTheirSum) {
  // The checksum is the plain sum of all the bytes, including the dollar sign and the last comma,
  // as four hex digits. For the first row, "$PMLR," adds up to 395, "06," to 146 and "00," to 140,
  // in total 681 = 0x02A9.
  struct {
    const char* cuerpo;
    const char* esperado;
  } casos[] = {{"$PMLR,06,00,", "$PMLR,06,00,02A9\r\n"}, {"$PMLR,26,01,01,", "$PMLR,26,01,01,0339\r\n"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.cuerpo);
    DString d(c.cuerpo);
    Anyade_Checksum_MLR(d);
    EXPECT_STREQ(c.esperado, d.c_str());
  }
  EXPECT_STREQ(kComandoNMEA_MLR, "$PMLR,06,00,02A9\r\n");
  EXPECT_STREQ(kComandoIdentidad_MLR, "$PMLR,26,01,01,0339\r\n");
  for (char tipo : {'T', 'W'}) {
    for (int b : {4800, 19200, 38400, 57600, 115200}) {
      const char* c = Comando_Paquetes_MLR(tipo, b);
      // A null pointer means that the receiver has no command for that data type at that rate, as
      // with 'W' at 57600 below.
      if (!c) continue;
      SCOPED_TRACE(c);
      const std::string s(c);
      // Cuts the last six characters, four checksum digits plus CR LF, but keeps the comma before
      // them because it is part of the sum. Recomputing must then give back the stored command
      // exactly.
      DString d(s.substr(0, s.size() - 6).c_str());
      Anyade_Checksum_MLR(d);
      EXPECT_STREQ(c, d.c_str());
    }
  }
  EXPECT_STREQ("$PMLR,24,02,0110,0399\r\n", Comando_Paquetes_MLR('T', 4800));
  EXPECT_EQ(nullptr, Comando_Paquetes_MLR('W', 57600));
}

TEST_F(RegistrosMLR, TrackRecordTable) {
  // Altitude is a signed 24-bit count of tenths of a metre: 0xFFFFF6 is -10, so -1.0 m, and
  // 0x0001F4 is 500, so 50.0 m. In byte17 the high half is the satellite count, and a low half of
  // 1 opens a new segment: 0x81 gives 8 satellites and continua 0.
  struct {
    const char* caso;
    uint32_t altitud;
    uint8_t byte17;
    double metros;
    int satelites;
    int continua;
  } casos[] = {
      {"negative altitude", 0xFFFFF6, 0x70, -1.0, 7, 1},
      {"positive altitude", 0x0001F4, 0x70, 50.0, 7, 1},
      {"new segment, 8 satellites", 0x000000, 0x81, 0.0, 8, 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    TPuntVol p;
    Lee_Punto_Track_MLR(Punto_MLR(3, kT0, 40.5, -3.25, c.altitud, c.byte17), p, false);
    EXPECT_FLOAT_EQ(float(c.metros), p.coord.altura);
    EXPECT_FLOAT_EQ(float(c.metros), p.altura_gps);
    // The altitude that the record does not supply must stay below -999, the mark for "no value",
    // so that it can't be taken for a real height of 0 m.
    EXPECT_LT(p.altura_baro, -999.0f);
    EXPECT_EQ(c.satelites, p.satelites);
    EXPECT_EQ(c.continua, p.continua);
    // Datum 0 is the current datum here; one unit is 8.4e-8 degree.
    EXPECT_NEAR(40.5, p.coord.y, 1e-7);
    EXPECT_NEAR(-3.25, p.coord.x, 1e-7);
    EXPECT_DOUBLE_EQ(1728295200.0, p.tiempo.Segs1970());
  }
  // The last argument chooses where the altitude is stored: true fills altura_baro and leaves
  // altura_gps without a value, the reverse of the rows above.
  TPuntVol baro;
  Lee_Punto_Track_MLR(Punto_MLR(0, kT0, 0, 0, 0x0001F4, 0), baro, true);
  EXPECT_FLOAT_EQ(50.0f, baro.altura_baro);
  EXPECT_LT(baro.altura_gps, -999.0f);
  // Bit 19 marks a negative value even below bit 23.
  EXPECT_DOUBLE_EQ(double(int32_t(0xFF080000u)) / 10.0, Altitud_MLR(0x08, 0x00, 0x00));
}

TEST_F(RegistrosMLR, WaypointRecordTable) {
  // The byte 0x19 acts as a blank in names: it is dropped at both ends and becomes a space inside.
  // A zero byte ends the name, and six characters fill the field with no terminator. The literals
  // are split after \x19 because a hex escape would otherwise swallow the A and B that follow, and
  // the explicit length 6 keeps the embedded zero.
  struct {
    std::string nombre;
    const char* esperado;
  } casos[] = {{"CASA\x19\x19", "CASA"}, {"\x19" "AB\x19" "CD", "AB CD"}, {std::string("XY\0ZZZ", 6), "XY"},
               {"ABCDEF", "ABCDEF"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.esperado);
    TBaliza b;
    Lee_Baliza_MLR(kt_test::Baliza_MLR(c.nombre, 41.25, 2.125, 0x000064), b);
    EXPECT_STREQ(c.esperado, b.nom.c_str());
    EXPECT_NEAR(41.25, b.pos.y, 1e-7);
    EXPECT_NEAR(2.125, b.pos.x, 1e-7);
    EXPECT_FLOAT_EQ(10.0f, b.pos.altura);
  }
}

TEST_F(MLR, PacketReaderTable) {
  const std::string punto = Punto_MLR(0, kT0, 40, -3, 100, 0x70);
  // Byte positions count from 0, so byte 3 is the 0x05 of the fifth row. The "DEBAT" and "FX"
  // literals stand apart from \x01 because D, E, B, A and F are hex digits and would be read as
  // part of the escape. The explicit lengths keep the zero bytes.
  struct {
    const char* caso;
    std::string bytes;
    bool resincroniza;
    const char* error;  // null: read
    int tipo;
  } casos[] = {
      {"start realigned", "\x01\x02" + Inicio_MLR('T'), true, nullptr, MLR_INICIO},
      {"misaligned without realigning", "\x01\x02" + Inicio_MLR('T'), false, "Error MLR-1", 0},
      {"data", Datos_MLR('T', {punto, punto}), false, nullptr, MLR_DATOS},
      {"end", Fin_MLR('W'), false, nullptr, MLR_FIN},
      {"byte 3 not 1 or 2", std::string("\x8B\x01T\x05\x00\x01", 6), false, "Error MLR-4", 0},
      {"data count with byte 4", std::string("\x8B\x01T\x02\x01\x01", 6), false, "Error MLR-5", 0},
      {"start word wrong", std::string("\x8B\x01T\x01" "DEBAT", 9), false, "Communication error with the GPS", 0},
      {"end word wrong", std::string("\x8B\x01T\x01" "FX", 6), false, "Communication error with the GPS", 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    Abre(4800);
    // The zeros after the packet keep the reader supplied, so a malformed row is rejected for its
    // content and not because the bytes ran out.
    ptys.Escribe(0, c.bytes + std::string(40, '\0'));
    kt_test::PlazoCancela plazo(cancela);
    TFuenteCanalMLR fuente(puerto);
    TPaqueteMLR p;
    try {
      p.Lee(fuente, &cancela, c.resincroniza);
      // Reached when Lee did not throw, so a row that expects an error fails here. Rows that throw
      // are judged in the catch, which also requires the error to be one that may be retried.
      EXPECT_EQ(nullptr, c.error);
      EXPECT_EQ(c.tipo, p.Tipo_Msg);
      if (c.tipo == MLR_DATOS) {
        ASSERT_EQ(2, p.Datos.Numero());
        // Comparing the second record shows that the reader cuts the data at the right record
        // length. A wrong length would leave the first record plausible but shift this one.
        EXPECT_EQ(punto, p.Datos[1].Bytes);
      }
    } catch (const TErrorPr& e) {
      ASSERT_NE(nullptr, c.error) << e.Texto.c_str() << " " << e.Detalle.c_str();
      EXPECT_STREQ(c.error, e.Texto.c_str());
      EXPECT_EQ(ERROR_PR_REINTENTABLE, e.Codigo);
    }
    // Closed in each pass because Abre opens the same port again for the next row.
    puerto.Cierra_Puerto();
  }
}

TEST_F(MLR, ShortDataPacketAndCancel) {
  kt_test::PlazoCancela plazo(cancela);
  Abre(4800);
  // The first 20 bytes hold a valid header but not the whole record, so the failure comes while
  // reading the data and has its own number, MLR-10.
  ptys.Escribe(0, Datos_MLR('T', {Punto_MLR(0, kT0, 40, -3, 100, 0)}).substr(0, 20));
  TFuenteCanalMLR fuente(puerto);
  TPaqueteMLR p;
  try {
    p.Lee(fuente, &cancela, false);
    ADD_FAILURE() << "read a short packet";
  } catch (const TErrorPr& e) {
    EXPECT_STREQ("Error MLR-10", e.Texto.c_str());
  }
  // With the flag set and nothing left to read, the search for a header must give up. Cancelling
  // yields ERROR_PR_FINAL, unlike the retryable packet errors, so that a caller does not start the
  // transfer again.
  cancela = true;
  try {
    p.Lee(fuente, &cancela, true);
    ADD_FAILURE() << "read without a device";
  } catch (const TErrorPr& e) {
    EXPECT_STREQ(Idioma_Comm[8], e.Texto.c_str());
    EXPECT_EQ(ERROR_PR_FINAL, e.Codigo);
  }
}

TEST_F(MLR, PacketTrackDownloadTable) {
  // Stray bytes are skipped before the first header alone: the first row recovers from them, while
  // one stray byte before a later packet gives MLR-1. The last row shows that a data packet ahead
  // of the start packet is tolerated and that an empty track is no error.
  struct {
    const char* caso;
    int baudios_config;
    std::string paquetes;
    const char* cabecera;
    const char* error;
    int puntos;
  } casos[] = {
      {"9600 becomes 38400, first header realigned", 9600, Paquetes_Track(6, "\x05\x06"), "", nullptr, 6},
      {"19200 kept", 19200, Paquetes_Track(4), "", nullptr, 4},
      {"later header misaligned", 38400,
       Inicio_MLR('T') + "\x01" + Datos_MLR('T', {Punto_MLR(0, kT0, 40, -3, 0, 0)}) + Fin_MLR('T'), "",
       "Error MLR-1", 0},
      {"recorder of the 13 s fault", 38400, Paquetes_Track(4), "MLR  SP24XC 2.70  VL1  21/01/02   VOL LIBRE",
       nullptr, 4},
      {"a data packet first", 38400, Datos_MLR('T', {}) + Inicio_MLR('T') + Datos_MLR('T', {}) + Fin_MLR('T'), "",
       nullptr, 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    Abre(c.baudios_config);
    kt_test::PlazoCancela plazo(cancela);
    TProtocoloMLR mlr;
    // The rate really used can differ from the configured one: 9600 becomes 38400 and 19200 stays.
    // The expected download command is derived from this value further down.
    const int rate = mlr.Valida_Baudios(c.baudios_config);
    EmuladorMLR emu(ptys[0].master);
    emu.paquetes_track = c.paquetes;
    VectorP<TVolGPS> tracks(1, 1, true);
    auto* track = new TVolGPS(nullptr);
    track->descripcion_registrador = c.cabecera;
    // The raw pointer stays in use after the insertion, since the checks below read the downloaded
    // points through it while the vector is alive.
    tracks.Inserta_En_VectorP(track, -1);
    try {
      mlr.Bajar_Track(sink, tracks, puerto, &cancela, false, nullptr);
      EXPECT_EQ(nullptr, c.error);
    } catch (const TErrorPr& e) {
      ASSERT_NE(nullptr, c.error) << e.Texto.c_str() << " " << e.Detalle.c_str();
      EXPECT_STREQ(c.error, e.Texto.c_str());
    }
    std::string esperado = Comando_Paquetes_MLR('T', rate);
    // The command that asks for the packets must be heard at 4800, before the port changes speed,
    // because the receiver is still in NMEA mode then. The last two characters, CR LF, are cut to
    // match the emulator's list.
    EXPECT_TRUE(Oido(emu, esperado.substr(0, esperado.size() - 2), 4800)) << esperado;
    EXPECT_EQ(8000, sink.total);
    if (!c.error) {
      const int n = c.puntos;
      ASSERT_EQ(n, track->Numero_Puntos());
      // With the "SP24XC 2.70" header the driver takes 13 seconds off each time, so point 0 is
      // expected at 1728295187 instead of 1728295200.
      const double atras = std::string(c.cabecera).empty() ? 0 : 13;
      for (int i = 0; i < n; ++i) {
        EXPECT_DOUBLE_EQ(1728295200.0 + 10 * i - atras, track->puntos[i].tiempo.Segs1970());
        EXPECT_FLOAT_EQ(100.0f + i, track->puntos[i].altura_gps);
        EXPECT_NEAR(40.0 + 0.001 * i, track->puntos[i].coord.y, 1e-7);
      }
    }
    // Checked for the failing row as well: an error in the middle of a download must still bring
    // both receiver and port back to 4800 in NMEA mode.
    Comprueba_NMEA(emu);
    puerto.Cierra_Puerto();
  }
}

TEST_F(MLR, WaypointsInPacketModeNeedTheSP24XC) {
  kt_test::PlazoCancela plazo(cancela);
  Abre(19200);
  TProtocoloMLR mlr;
  EXPECT_FALSE(mlr.Admite_Bajar_Waypoints(puerto));
  // Support depends on the device name stored in the port, so it has to be known before asking.
  // With an empty name the answer is no.
  puerto.Nombre_Dispositivo = "SP24XC 2.70 VL1";
  EXPECT_TRUE(mlr.Admite_Bajar_Waypoints(puerto));
  EmuladorMLR emu(ptys[0].master);
  // The stray byte in front shows that waypoint downloads realign on the first header just as
  // tracks do. Altitudes are in tenths of a metre, so 29000 must come out as 2900.0 m.
  emu.paquetes_balizas = "\x01" + Inicio_MLR('W') +
                         Datos_MLR('W', {kt_test::Baliza_MLR("CASA\x19\x19", 41.5, 2.25, 50),
                                         kt_test::Baliza_MLR("PICO", 42.0, 1.5, 29000)}) +
                         Fin_MLR('W');
  TBalizas balizas;
  mlr.Bajar_Balizas(sink, balizas, puerto, &cancela);
  EXPECT_TRUE(Oido(emu, "$PMLR,24,02,0300,039A", 4800));
  ASSERT_EQ(2, balizas.Numero());
  EXPECT_STREQ("CASA", balizas[0].nom.c_str());
  EXPECT_STREQ("PICO", balizas[1].nom.c_str());
  EXPECT_FLOAT_EQ(2900.0f, balizas[1].pos.altura);
  // One progress step for each waypoint received.
  EXPECT_EQ(2, sink.pasos);
  Comprueba_NMEA(emu);
}

// "$GPWPL" of a waypoint as the receiver sends it.
std::string WPL(const char* nombre, double lat, double lon) {
  TBaliza b;
  b.nom = nombre;
  // TPuntoCoord takes longitude first, the opposite order to this function's own parameters.
  b.pos = TPuntoCoord(lon, lat, 0);
  b.descripcion = "----------";  // the receiver pads its comment
  TMensajeNMEA m("WPL");
  Compone_WPL_MLR(m, b);
  DString linea;
  m.Compone_Mensaje_NMEA(linea);
  return linea.c_str();
}

std::string Punto_TR(int n, const char* estado = "A") {
  char campo[64];
  // A track point travels as a waypoint sentence whose name field starts with TR and the point
  // number. Point 3 gives "TR0003 A 000650 101503 071024"; the seconds are n modulo 60 so that
  // they keep to two digits.
  std::snprintf(campo, sizeof campo, "TR%04d %s 000650 1015%02d 071024", n, estado, n % 60);
  return kt_test::Sentencia(std::string("GPWPL,4024.000,N,00342.000,W,") + campo);
}

TEST_F(MLR, NmeaModeDownloads) {
  kt_test::PlazoCancela plazo(cancela);
  Abre(4800);
  TProtocolo_MLR_Nmea nmea;
  {
    SCOPED_TRACE("waypoints until a name comes again");
    EmuladorMLR emu(ptys[0].master);
    TBalizas balizas;
    // The stream has no end mark, so the second UNO is what tells the driver that the list has
    // begun again. It must stop there with three waypoints and not add UNO twice.
    kt_test::Emisor e(ptys[0].master, WPL("UNO", 40, -3) + WPL("DOS", 40.1, -3) + WPL("TRES", 40.2, -3) +
                                          WPL("UNO", 40, -3) + WPL("DOS", 40.1, -3));
    nmea.Bajar_Balizas(sink, balizas, puerto, &cancela);
    ASSERT_EQ(3, balizas.Numero());
    EXPECT_STREQ("TRES", balizas[2].nom.c_str());
  }
  {
    SCOPED_TRACE("track points, starting over ends it");
    // Drops what the previous block left unread, here the DOS of the second round, which would
    // otherwise be taken as the start of this stream.
    puerto.Vacia_Recepcion();
    VectorP<TVolGPS> tracks(1, 1, true);
    tracks.Inserta_En_VectorP(new TVolGPS(nullptr), -1);
    // The receiver may be caught in mid-cycle. The waypoint and TR0003 come before the first
    // TR0000 and must be ignored; points 0 to 3 are stored, and the second TR0000 ends the track
    // with 4 points.
    std::string flujo = WPL("CASA", 40, -3) + Punto_TR(3);
    for (int i = 0; i < 4; ++i) flujo += Punto_TR(i);
    flujo += Punto_TR(0);
    EmuladorMLR emu(ptys[0].master);
    emu.flujo_nmea = flujo;
    nmea.Bajar_Track(sink, tracks, puerto, &cancela, false, nullptr);
    EXPECT_EQ(4, tracks[0].Numero_Puntos());
  }
  {
    SCOPED_TRACE("points out of order");
    puerto.Vacia_Recepcion();
    VectorP<TVolGPS> tracks(1, 1, true);
    tracks.Inserta_En_VectorP(new TVolGPS(nullptr), -1);
    EmuladorMLR emu(ptys[0].master);
    // Number 2 is missing. The jump from 1 to 3 must raise a retryable error, and the two points
    // already read stay in the track.
    emu.flujo_nmea = Punto_TR(0) + Punto_TR(1) + Punto_TR(3);
    try {
      nmea.Bajar_Track(sink, tracks, puerto, &cancela, false, nullptr);
      ADD_FAILURE() << "out of order accepted";
    } catch (const TErrorPr& e) {
      EXPECT_STREQ("Error en el n\xFAmero de punto del track", e.Texto.c_str());
      EXPECT_EQ(ERROR_PR_REINTENTABLE, e.Codigo);
    }
    EXPECT_EQ(2, tracks[0].Numero_Puntos());
  }
}

// Returns the sentences that begin with id, in order and without their CR LF. If the last one has
// no CR LF, fin is npos: the rest of the text is taken and the next search ends the loop.
std::vector<std::string> Sentencias(const std::string& texto, const char* id) {
  std::vector<std::string> r;
  size_t i = 0;
  while ((i = texto.find(id, i)) != std::string::npos) {
    const size_t fin = texto.find("\r\n", i);
    r.push_back(texto.substr(i, fin - i));
    i = fin;
  }
  return r;
}

TEST_F(MLR, RouteUploadAndDownload) {
  kt_test::PlazoCancela plazo(cancela);
  Abre(4800);
  TProtocoloMLR mlr;
  TRuta ruta;
  const char* nombres[] = {"R1", "R2", "R3", "R4", "R5", "R6"};
  // Six points are one more than the five names a route sentence holds, which forces a second
  // $GPRTE. That makes 6 + 2 = 8 sentences, the total and the number of steps expected below.
  for (int i = 0; i < 6; ++i) {
    ruta.Anyade_Punto_Nombre(TPuntoCoord(-3.0, 40.0 + 0.01 * i, 0), nombres[i]);
    ruta.Punto(i).descripcion = "ROUTE POINT";
  }
  mlr.Enviar_Ruta(sink, ruta, puerto, &cancela);
  const std::string enviado = ptys.Lee(0, 300);
  const auto wpl = Sentencias(enviado, "$GPWPL");
  const auto rte = Sentencias(enviado, "$GPRTE");
  EXPECT_EQ(6u, wpl.size());
  ASSERT_EQ(2u, rte.size());
  EXPECT_EQ(0u, enviado.find("$GPWPL"));
  // Every waypoint has to go out before the first route sentence, since the route refers to its
  // points by name alone.
  EXPECT_LT(enviado.rfind("$GPWPL"), enviado.find("$GPRTE"));
  EXPECT_EQ(8, sink.total);
  EXPECT_EQ(8, sink.pasos);

  // What went up comes back down: the route of 6 points as one route.
  {
    VectorP<TRuta> rutas(2, 2, true);
    // The receiver fills the route sentence to its five names.
    const std::string wpls = enviado.substr(0, enviado.find("$GPRTE"));
    // The second route sentence is written by hand with its four unused names empty, which must
    // not become points. The first waypoint then comes again, as it does when the receiver
    // restarts its cycle.
    kt_test::Emisor e(ptys[0].master,
                      wpls + rte[0] + "\r\n" + kt_test::Sentencia("GPRTE,2,2,C,01,R6,,,,") + wpls.substr(0, wpls.find("\r\n") + 2),
                      50);
    mlr.Bajar_Ruta(sink, rutas, puerto, &cancela);
    ASSERT_EQ(1, rutas.Numero());
    ASSERT_EQ(6, rutas[0].Numero_Balizas());
    for (int i = 0; i < 6; ++i) EXPECT_STREQ(nombres[i], rutas[0].Punto(i).nom.c_str());
  }
  {
    SCOPED_TRACE("a continuation first");
    puerto.Vacia_Recepcion();
    VectorP<TRuta> rutas(2, 2, true);
    // Only sentence 2 of 2 is sent. A route can't be built without its first part, so this must be
    // a retryable error and not a route with the single point R6.
    kt_test::Emisor emisor(ptys[0].master, enviado.substr(0, enviado.find("$GPRTE")) + kt_test::Sentencia("GPRTE,2,2,C,01,R6,,,,"), 50);
    try {
      mlr.Bajar_Ruta(sink, rutas, puerto, &cancela);
      ADD_FAILURE() << "continuation accepted";
    } catch (const TErrorPr& e) {
      EXPECT_EQ(ERROR_PR_REINTENTABLE, e.Codigo);
    }
  }
}

TEST_F(MLR, UploadIsCheckedAgainstTheDevice) {
  Abre(38400);
  TProtocoloMLR mlr;
  TBalizas balizas;
  auto* b = new TBaliza;
  b->nom = "CASA";
  b->pos = TPuntoCoord(2.25, 41.5, 0);
  balizas.Anyade(*b, -1, false);
  // After sending, the driver downloads the waypoints in packet mode and compares them with what
  // it sent. A difference of 0.001 degree of latitude, about 111 m, must be reported as an error.
  struct {
    const char* caso;
    double lat;
    bool falla;
  } casos[] = {{"same place", 41.5, false}, {"moved 111 m", 41.501, true}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    kt_test::PlazoCancela plazo(cancela);
    EmuladorMLR emu(ptys[0].master);
    emu.paquetes_balizas =
        Inicio_MLR('W') + Datos_MLR('W', {kt_test::Baliza_MLR("CASA", c.lat, 2.25, 0)}) + Fin_MLR('W');
    try {
      mlr.Enviar_Balizas(sink, balizas, puerto, &cancela);
      EXPECT_FALSE(c.falla);
    } catch (const TErrorPr& e) {
      EXPECT_TRUE(c.falla);
      EXPECT_EQ(0, std::string(e.Texto.c_str()).find(Idioma_Comm[33])) << e.Texto.c_str();
    }
    bool oido = false;
    // Latitude 41.5 is written as 4130.000, degrees and minutes, and the name is padded with
    // blanks to six characters. The rfind with position 0 tests for a prefix, so the rest of the
    // sentence is left open.
    for (const auto& o : emu.Comandos()) oido |= o.first.rfind("$GPWPL,4130.000,N,00215.000,E,CASA  ", 0) == 0;
    EXPECT_TRUE(oido);
    Comprueba_NMEA(emu);
  }
}

TEST_F(MLR, IdentityAndPointCount) {
  kt_test::PlazoCancela plazo(cancela);
  Abre(4800);
  TProtocoloMLR mlr;
  EmuladorMLR emu(ptys[0].master);
  // An ordinary position sentence arrives before the answer, and the driver must pass over it
  // instead of taking it for the identity.
  emu.ruido_previo = kt_test::Sentencia("GPGGA,101500,4024.000,N,00342.000,W,1,05,1.0,650,M,0,M,,");
  emu.identidad = Identidad("SP24XC 2.70");
  DString identidad, t2, t3, t4;
  int entero = 0;
  mlr.Pregunta_Version(sink, identidad, puerto, entero, &cancela, true, t2, t3, t4, 2);
  EXPECT_STREQ("SP24XC 2.70 VL1  21/01/02   VOL LIBRE", identidad.c_str());
  EXPECT_STREQ("12345", t2.c_str());
  EXPECT_STREQ("PILOT", t3.c_str());
  EXPECT_TRUE(Oido(emu, "$PMLR,26,01,01,0339", 4800));
  Comprueba_NMEA(emu);

  // Without Es_Logger the count is a fixed 8000 even with an open port. A logger without a port
  // gives 32000, and with a port the receiver itself is asked, which is why 1234 comes back last.
  EXPECT_EQ(8000, mlr.Num_Puntos_Track(&puerto, -1));
  mlr.Es_Logger = true;
  EXPECT_EQ(32000, mlr.Num_Puntos_Track(nullptr, -1));
  emu.puntos_track = 1234;
  EXPECT_EQ(1234, mlr.Num_Puntos_Track(&puerto, -1));
}

TEST(CapacidadesMLR, Table) {
  TProtocolo_MLR_Nmea nmea;
  TProtocoloMLR mlr;
  TPuertoCom puerto;
  EXPECT_STREQ("MLR nmea mode", nmea.Nombre_Largo().c_str());
  EXPECT_STREQ("MLR", mlr.Nombre_Largo().c_str());
  EXPECT_STREQ("MLR", nmea.Nombre_Corto().c_str());
  EXPECT_FALSE(nmea.Admite_Enviar_Tracks(puerto));
  EXPECT_FALSE(mlr.Admite_Enviar_Tracks(puerto));
  EXPECT_FALSE(nmea.Admite_Bajar_Rutas(puerto));
  EXPECT_TRUE(mlr.Admite_Bajar_Rutas(puerto));
  EXPECT_TRUE(mlr.Bajar_Balizas_Con_Track());
  EXPECT_FALSE(nmea.Bajar_Balizas_Con_Track());
  // Packet mode keeps 19200 and turns every other rate tried here into 38400, whether slower or
  // faster.
  for (int b : {4800, 9600, 19200, 38400, 57600}) EXPECT_EQ(b == 19200 ? 19200 : 38400, mlr.Valida_Baudios(b));
  DString texto;
  EXPECT_TRUE(mlr.Aviso_Operacion(puerto, 16, texto));
  EXPECT_STREQ(Idioma_Comm[44], texto.c_str());
  EXPECT_TRUE(mlr.Aviso_Operacion(puerto, 7, texto));
  EXPECT_STREQ(Idioma_Comm[36], texto.c_str());
  EXPECT_FALSE(mlr.Aviso_Operacion2(puerto, 7, texto));
}

}  // namespace

namespace {

// The emulated receiver hears and answers only at its own rate, so a
// driver that does not move the port never gets an answer.
TEST_F(MLR, EmulatorSpeaksOnlyAtItsRate) {
  DString motivo;
  TConfigPuerto registro(config_global);
  registro.puerto = 0;
  // Opened directly and not through Abre, which would start at 4800, the rate at which the
  // emulator listens.
  ASSERT_TRUE(puerto.Abre(9600, 0, 9600, motivo, registro));
  EmuladorMLR emu(ptys[0].master);
  emu.identidad = Identidad("SP24XC 2.70");
  DString respuesta;
  puerto.Envia_Bytes(kComandoIdentidad_MLR, -1);
  EXPECT_EQ(0, puerto.Recibe_Bytes(400, respuesta, 100, true));
  // Shows that the silence comes from the wrong rate: the bytes did reach the emulator and were
  // counted as lost.
  EXPECT_GT(emu.Perdidos(), 0);
  ASSERT_TRUE(puerto.Reabre_Puerto(4800, true));
  puerto.Envia_Bytes(kComandoIdentidad_MLR, -1);
  EXPECT_GT(puerto.Recibe_Bytes(600, respuesta, int(emu.identidad.size()), true), 0);
  EXPECT_EQ(0, std::string(respuesta.c_str()).find("$PMLR,IDGPS,"));
}

TEST_F(MLR, AnswerErrorsTable) {
  // The first row has a valid form but the wrong word; the second has the right word but too few
  // fields. Both are retryable, since a garbled answer may come right on another attempt.
  struct {
    const char* caso;
    std::string respuesta;
    const char* error;
  } casos[] = {
      {"not the identity", Comando_MLR("$PMLR,IDXX,01,SP24,"), "Error MLR-16"},
      {"identity too short", "$PMLR,IDGPS,01\r\n", "Error MLR-18 > 3"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    Abre(4800);
    TProtocoloMLR mlr;
    EmuladorMLR emu(ptys[0].master);
    emu.identidad = c.respuesta;
    kt_test::PlazoCancela plazo(cancela);
    DString identidad, t2, t3, t4;
    int entero = 0;
    try {
      mlr.Pregunta_Version(sink, identidad, puerto, entero, &cancela, false, t2, t3, t4, 2);
      ADD_FAILURE() << "accepted";
    } catch (const TErrorPr& e) {
      EXPECT_STREQ(c.error, e.Texto.c_str());
      EXPECT_EQ(ERROR_PR_REINTENTABLE, e.Codigo);
    }
    puerto.Cierra_Puerto();
  }
  // The point count of a logger.
  struct {
    const char* caso;
    int indice;
    std::string respuesta;
    const char* error;
  } cuentas[] = {
      {"whole log, wrong word", -1, Comando_MLR("$PMLR,NUMTRACKS,3,"), "Error MLR-76"},
      {"whole log, short", -1, "$PMLR,NUMTRACKPOINTS\r\n", "Error MLR-78 > 2"},
      {"one track, short", 2, Comando_MLR("$PMLR,TRACKINFO,0002,"), "Error MLR-79"},
  };
  for (const auto& c : cuentas) {
    SCOPED_TRACE(c.caso);
    Abre(4800);
    TProtocoloMLR mlr;
    // Without this the count would be the fixed 8000 and no question would be sent, so none of
    // these errors could appear.
    mlr.Es_Logger = true;
    EmuladorMLR emu(ptys[0].master);
    // The same answer is set for both questions. The index decides which one the driver asks: -1
    // for the whole log, 2 for the data of that single track.
    emu.info_tracks[2] = c.respuesta;
    emu.respuesta_puntos = c.respuesta;
    try {
      mlr.Num_Puntos_Track(&puerto, c.indice);
      ADD_FAILURE() << "accepted";
    } catch (const TErrorPr& error) {
      EXPECT_STREQ(c.error, error.Texto.c_str());
    }
    puerto.Cierra_Puerto();
  }
}

TEST_F(MLR, NmeaStreamsOfTheWrongKind) {
  kt_test::PlazoCancela plazo(cancela);
  Abre(4800);
  {
    SCOPED_TRACE("no track points");
    TProtocolo_MLR_Nmea nmea;
    VectorP<TVolGPS> tracks(1, 1, true);
    tracks.Inserta_En_VectorP(new TVolGPS(nullptr), -1);
    std::string flujo;
    // The names W0 to W10 are all different and none has the form of a track point, so the driver
    // has to conclude that the receiver is sending the wrong kind of data.
    for (int i = 0; i < 11; ++i) flujo += WPL(("W" + std::to_string(i)).c_str(), 40, -3);
    EmuladorMLR emu(ptys[0].master);
    emu.flujo_nmea = flujo;
    try {
      nmea.Bajar_Track(sink, tracks, puerto, &cancela, false, nullptr);
      ADD_FAILURE() << "accepted";
    } catch (const TErrorPr& e) {
      EXPECT_STREQ("No TR points received.", e.Texto.c_str());
    }
  }
  {
    SCOPED_TRACE("track points in a route download");
    puerto.Vacia_Recepcion();
    TProtocoloMLR mlr;
    VectorP<TRuta> rutas(2, 2, true);
    // The opposite mix-up: track points arrive where waypoints and routes are expected, and the
    // message tells the user which mode to set on the receiver.
    kt_test::Emisor e(ptys[0].master, Punto_TR(0) + Punto_TR(1), 50);
    try {
      mlr.Bajar_Ruta(sink, rutas, puerto, &cancela);
      ADD_FAILURE() << "accepted";
    } catch (const TErrorPr& error) {
      EXPECT_STREQ("Data not received. Put GPS in mode modo 'WPT+RUTAS'", error.Texto.c_str());
    }
  }
}

TEST_F(MLR, MapLinesGoAsCommands) {
  Abre(4800);
  TProtocolo_MLR_Nmea nmea;
  const std::vector<std::vector<TPuntoCoord>> lineas = {
      {TPuntoCoord(-3.0, 40.0, 0), TPuntoCoord(-3.1, 40.1, 0), TPuntoCoord(-3.2, 40.2, 0)},
      {TPuntoCoord(2.0, 41.0, 0), TPuntoCoord(2.1, 41.1, 0)}};
  nmea.Envia_Lineas_MLR(sink, puerto, lineas, &cancela);
  const auto wpl = Sentencias(ptys.Lee(0, 300), "$GPWPL");
  ASSERT_EQ(5u, wpl.size());
  EXPECT_EQ(333, sink.total);
  EXPECT_EQ(5, sink.pasos);
  for (size_t i = 0; i < wpl.size(); ++i) {
    SCOPED_TRACE(wpl[i]);
    // The lines have 3 and 2 points, so sentences 0 and 3 start a line and carry EEEEEEFC. The
    // others carry EEEEEEFA and continue it; without the difference the two lines would be joined
    // into one.
    const bool primero = i == 0 || i == 3;
    EXPECT_NE(std::string::npos, wpl[i].find(primero ? "EEEEEEFC" : "EEEEEEFA"));
  }
}

}  // namespace
