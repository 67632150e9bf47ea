// Track loggers on the MLR protocol against the emulated receiver: their
// transfer rates, barometric altitudes, user name, erase command and the
// Muzzy Logger's track list.
#include "gps/mlr/LoggersMLR.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "DatumsTest.hpp"
#include "EmuladorMLR.hpp"
#include "IdiomaMotor.hpp"
#include "PaquetesMLR.hpp"
#include "PlazoCancela.hpp"
#include "PuertosPty.hpp"
#include "data/tracks/VolGPS.hpp"
#include "services/Config.hpp"
#include "services/IdiomaGPS.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/EventoGPS.hpp"
#include "gps/Protocolo.hpp"
#include "gps/PuertoCom.hpp"
#include "gps/TracksDisp.hpp"

namespace {

using kt_test::Comando_MLR;
using kt_test::EmuladorMLR;

// Runs the MLR logger protocols against an emulated receiver behind a pseudo-terminal and checks
// both the commands it hears and the data the protocols return. Apart from the capability table, a
// test opens the port at 4800, starts an EmuladorMLR on the master side, calls the protocol and
// then searches the recorded commands. The fixture's cancel flag goes to the operations, and
// PlazoCancela uses it to end one that hangs. This sink ignores the messages, but it takes and
// deletes the text carried by WM_GPS_ESTADO.
class SinkNulo : public TEventoGPS {
 public:
  int Envia(unsigned mensaje, uintptr_t wParam, intptr_t) override {
    if (mensaje == WM_GPS_ESTADO) delete Toma_Texto_Mensaje(wParam);
    return 1;
  }
  int Envia_Si_No_Pendiente(unsigned m, uintptr_t w, intptr_t l) override { return Envia(m, w, l); }
};

class LoggersMLR : public kt_test::ConDatums {
 protected:
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }
  void Abre(int baudios_config) {
    DString motivo;
    TConfigPuerto registro(config_global);
    registro.puerto = 0;
    ASSERT_TRUE(puerto.Abre(4800, 0, baudios_config, motivo, registro));
  }
  // Text and rate must both match, so a command received after a rate change does not count as
  // heard at 4800.
  bool Oido(EmuladorMLR& emu, const std::string& orden, int baudios) {
    for (const auto& c : emu.Comandos())
      if (c.first == orden && c.second == baudios) return true;
    return false;
  }

  kt_test::PuertosPty ptys{1};
  kt_test::EscalaPausas escala{0.2};
  TPuertoCom puerto;
  SinkNulo sink;
  std::atomic<bool> cancela{false};
};

// The last four digits of a command are the hexadecimal sum of the characters before them:
// $PMLR,24,02,0102, adds up to 039A. The codes 0101 and 0110 hold the same digits, so both end in
// 0399. The Renschler row is configured at 57600 but expects 0101, the code that the 38400
// download below also uses, because that logger's rate is limited to 38400.
TEST_F(LoggersMLR, TrackDownloadRatesTable) {
  struct {
    const char* caso;
    std::unique_ptr<TProtocoloMLR> p;
    int baudios_config;
    const char* conmutacion;
    int puntos_dispositivo;  // asked by the loggers; -1 not asked
    int total;
  } casos[] = {
      {"Log_It at 9600", std::make_unique<TProtocolo_Log_It>(), 9600, "$PMLR,24,02,0102,039A", -1, 32000},
      {"GPS Tracklogger at 115200", std::make_unique<TProtocolo_Tracklogger>(), 115200, "$PMLR,24,02,0103,039B", 777,
       777},
      {"Renschler SOL at 57600", std::make_unique<TProtocolo_Renschler>(), 57600, "$PMLR,24,02,0101,0399", -1,
       50000},
      {"Log_It at 4800", std::make_unique<TProtocolo_Log_It>(), 4800, "$PMLR,24,02,0110,0399", -1, 32000},
  };
  for (auto& c : casos) {
    SCOPED_TRACE(c.caso);
    Abre(c.baudios_config);
    kt_test::PlazoCancela plazo(cancela);
    EmuladorMLR emu(ptys[0].master);
    emu.puntos_track = c.puntos_dispositivo;
    // A single point between the start and end packets; its altitude 0x0001F4 is 500 tenths of a
    // metre, the 50.0 expected below.
    emu.paquetes_track = kt_test::Inicio_MLR('T') +
                         kt_test::Datos_MLR('T', {kt_test::Punto_MLR(0, 1412330400, 46.5, 7.5, 0x0001F4, 0x91)}) +
                         kt_test::Fin_MLR('T');
    VectorP<TVolGPS> tracks(1, 1, true);
    tracks.Inserta_En_VectorP(new TVolGPS(nullptr), -1);
    // Keeps the announced total and passes the message on, so that SinkNulo still frees the status
    // texts.
    class Total : public SinkNulo {
     public:
      int Envia(unsigned m, uintptr_t w, intptr_t l) override {
        if (m == WM_GPS_TOTAL) total = int(w);
        return SinkNulo::Envia(m, w, l);
      }
      int total = -1;
    } total;
    c.p->Bajar_Track(total, tracks, puerto, &cancela, false, nullptr);
    EXPECT_TRUE(Oido(emu, c.conmutacion, 4800));
    EXPECT_EQ(c.total, total.total);
    // Only a logger with a count in its row may be asked for it. The cut at 16 keeps the 12
    // characters of the command and its four checksum digits, because Oido compares whole strings.
    EXPECT_EQ(c.puntos_dispositivo >= 0, Oido(emu, Comando_MLR("$PMLR,58,00,").substr(0, 16), 4800));
    ASSERT_EQ(1, tracks[0].Numero_Puntos());
    const TPuntVol& p = tracks[0].puntos[0];
    // The point carries one altitude and the protocol decides which field takes it; the other
    // field reads -9000.
    const bool baro = c.p->Barometrico;
    EXPECT_FLOAT_EQ(baro ? 50.0f : -9000.0f, p.altura_baro);
    EXPECT_FLOAT_EQ(baro ? -9000.0f : 50.0f, p.altura_gps);
    EXPECT_EQ(9, p.satelites);
    EXPECT_EQ(4800, puerto.baudios);
    EXPECT_EQ("$PMLR,06,00,02A9", emu.Ultimo_Comando("$PMLR,06,00,02A9", 5000));
    puerto.Cierra_Puerto();
  }
}

// The name field is nine characters wide: twelve letters are cut to ABCDEFGHI, and AB is padded
// with seven spaces. In the third name the comma, asterisk, carriage return, line feed and dollar
// sign each become a space, so A, B and X keep their places.
TEST_F(LoggersMLR, UserNameAndErase) {
  Abre(57600);
  TProtocolo_Log_It log;
  struct {
    const char* nombre;
    const char* linea;
  } casos[] = {
      {"ABCDEFGHIJKL", "$PMLR,IDGPS,01,ABCDEFGHI,-------,*00"},
      {"AB", "$PMLR,IDGPS,01,AB       ,-------,*00"},
      {"A,B*\r\n$X", "$PMLR,IDGPS,01,A B    X ,-------,*00"},
  };
  EmuladorMLR emu(ptys[0].master);
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    log.Set_Nombre_Usuario(c.nombre, puerto);
  }
  log.Borra_Track(puerto);
  // The driver's last write may still be in the pseudo-terminal.
  emu.Ultimo_Comando("$PMLR,99,00,02B5", 5000);
  std::vector<std::string> oidas;
  for (const auto& o : emu.Comandos())
    if (o.first != "$PMLR,06,00,02A9") oidas.push_back(o.first);
  ASSERT_EQ(4u, oidas.size());
  // Nothing of the name can end the field or the line.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(casos[i].linea, oidas[size_t(i)]);
  EXPECT_EQ("$PMLR,99,00,02B5", oidas[3]);
}

TEST_F(LoggersMLR, MuzzyTrackListTable) {
  struct {
    const char* caso;
    int num_tracks;
    std::vector<std::string> nombres;
  } casos[] = {
      {"one track: whole log", 1, {}},
      {"three tracks", 3, {"2024-10-07 10:15:30", "?????", "1999-12-31 23:59:59"}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    Abre(57600);
    kt_test::PlazoCancela plazo(cancela);
    EmuladorMLR emu(ptys[0].master);
    emu.num_tracks = c.num_tracks;
    emu.info_tracks[1] = Comando_MLR("$PMLR,TRACKINFO,0001,120,241007101530,");
    emu.info_tracks[3] = Comando_MLR("$PMLR,TRACKINFO,0003,80,991231235959,");
    TProtocolo_MuzzyLogger muzzy;
    TVectorTracksDisp lista;
    muzzy.Lista_Tracks_Disp(puerto, lista, &cancela);
    ASSERT_EQ(int(c.nombres.size()), lista.Numero());
    for (int i = 0; i < lista.Numero(); ++i) {
      EXPECT_EQ(c.nombres[size_t(i)], lista[i].Nombre.c_str());
      EXPECT_EQ(i + 1, lista[i].Numero);
    }
    puerto.Cierra_Puerto();
  }
  // A logger that says nothing fails the listing.
  kt_test::PlazoCancela plazo(cancela);
  Abre(57600);
  EmuladorMLR emu(ptys[0].master);
  TProtocolo_MuzzyLogger muzzy;
  TVectorTracksDisp lista;
  try {
    muzzy.Lista_Tracks_Disp(puerto, lista, &cancela);
    ADD_FAILURE() << "listed without an answer";
  } catch (const TErrorPr& e) {
    EXPECT_EQ(ERROR_PR_REINTENTABLE, e.Codigo);
  }
}

// A device that counts a million tracks: the listing asks track after
// track (each one exchange over the port) until the operation is
// cancelled, then ends with the entries made so far.
TEST_F(LoggersMLR, MuzzyTrackListingEndsWhenCancelled) {
  Abre(57600);
  EmuladorMLR emu(ptys[0].master);
  emu.num_tracks = 1000000;
  for (int i = 1; i <= 3; ++i)
    emu.info_tracks[i] = Comando_MLR("$PMLR,TRACKINFO,000" + std::to_string(i) + ",120,241007101530,");
  TProtocolo_MuzzyLogger muzzy;
  TVectorTracksDisp lista;
  // The listing runs on its own thread so that the test can watch the emulator and cancel midway.
  // The future's destructor would wait for that thread, which is why the timeout below leaves
  // through _Exit.
  auto listado = std::async(std::launch::async, [&] { muzzy.Lista_Tracks_Disp(puerto, lista, &cancela); });
  const std::string tercero = Comando_MLR("$PMLR,58,02,0003,").substr(0, 21);
  EXPECT_EQ(tercero, emu.Ultimo_Comando(tercero, 60000));
  Pon_Cancelado(&cancela, true);
  if (listado.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
    // The listing would go on for days: the process cannot wait for it.
    std::fprintf(stderr, "the cancelled listing of a million tracks went on\n");
    std::_Exit(1);
  }
  listado.get();
  // The cancel is set once the third request has been heard, so three entries are due; up to two
  // more may be added before the listing sees the flag.
  EXPECT_GE(lista.Numero(), 3);
  EXPECT_LE(lista.Numero(), 5);
  EXPECT_STREQ("2024-10-07 10:15:30", lista[0].Nombre.c_str());
}

// Indice_Elegido is a position counted from zero, while the commands carry the track number:
// position 1 is the entry called second, number 2. It goes out as 0002 in the 58,02 command and as
// a plain 2 in 58,03. The device then sends start and end packets without data, so the track must
// stay empty.
TEST_F(LoggersMLR, ChosenTrackIsAskedByNumber) {
  kt_test::PlazoCancela plazo(cancela);
  Abre(38400);
  TProtocolo_MuzzyLogger muzzy;
  EmuladorMLR emu(ptys[0].master);
  emu.info_tracks[2] = Comando_MLR("$PMLR,TRACKINFO,0002,345,241007101530,");
  emu.paquetes_track = kt_test::Inicio_MLR('T') + kt_test::Fin_MLR('T');
  VectorP<TVolGPS> tracks(1, 1, true);
  tracks.Inserta_En_VectorP(new TVolGPS(nullptr), -1);
  TVectorTracksDisp lista;
  lista.Inserta_En_VectorP(new TTracksDisp("first", 1), -1);
  lista.Inserta_En_VectorP(new TTracksDisp("second", 2), -1);
  lista.Indice_Elegido = 1;
  muzzy.Bajar_Track(sink, tracks, puerto, &cancela, false, &lista);
  EXPECT_TRUE(Oido(emu, "$PMLR,58,02,0002,03D6", 4800) || Oido(emu, Comando_MLR("$PMLR,58,02,0002,").substr(0, 21), 4800));
  EXPECT_TRUE(Oido(emu, Comando_MLR("$PMLR,58,03,2,").substr(0, 18), 4800));
  EXPECT_TRUE(Oido(emu, "$PMLR,24,02,0101,0399", 4800));
  EXPECT_EQ(0, tracks[0].Numero_Puntos());
}

TEST(CapacidadesLoggersMLR, Table) {
  TProtocolo_Log_It log;
  TProtocolo_Tracklogger tl;
  TProtocolo_Renschler sol;
  TPuertoCom puerto;
  EXPECT_STREQ("MLR", sol.Nombre_Corto().c_str());
  EXPECT_STREQ("GPS Tracklogger", tl.Nombre_Largo().c_str());
  for (TProtocoloMLR* p : {static_cast<TProtocoloMLR*>(&log), static_cast<TProtocoloMLR*>(&sol)}) {
    EXPECT_TRUE(p->Admite_Preguntar_Version(puerto));
    EXPECT_TRUE(p->Admite_Bajar_Track(puerto));
    EXPECT_FALSE(p->Admite_Tiempo_Real(puerto));
    EXPECT_FALSE(p->Admite_Bajar_Waypoints(puerto));
    EXPECT_FALSE(p->Admite_Enviar_Rutas(puerto));
    EXPECT_TRUE(p->Bajar_Balizas_Con_Track());
    // Both start true, so the call has to clear them.
    bool a = true, b = true;
    p->Caracteristicas_Nmea(a, b);
    EXPECT_FALSE(a || b);
  }
  EXPECT_TRUE(log.Admite_Nombre_Usuario(puerto));
  EXPECT_FALSE(sol.Admite_Nombre_Usuario(puerto));
  Vector<int> rates(8, 8);
  int defecto = 0;
  DString nota;
  tl.Lista_Baudios(rates, defecto, nota);
  EXPECT_EQ(5, rates.Numero());
  EXPECT_EQ(57600, defecto);
  // Of these three, only the Tracklogger keeps 115200; Log_It comes down to 57600 and Renschler to
  // 38400.
  EXPECT_EQ(115200, tl.Valida_Baudios(115200));
  EXPECT_EQ(57600, log.Valida_Baudios(115200));
  EXPECT_EQ(38400, sol.Valida_Baudios(57600));
  DString texto;
  EXPECT_FALSE(sol.Aviso_Operacion(puerto, 5, texto));
}

}  // namespace
