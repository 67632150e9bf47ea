// The device operation thread end to end: the operation codes over
// pseudo-terminals carrying a receiver's bytes, the messages each one posts
// to the dialog (one end message each), the track choice, the clock, and
// the port and rate scan.
#include "gps/ThreadComm.hpp"

#include <gtest/gtest.h>
#include <termios.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CodificadorDigifly.hpp"
#include "DatumsTest.hpp"
#include "DialogosMotorGuion.hpp"
#include "EmuladorDigifly.hpp"
#include "EmuladorGarmin.hpp"
#include "EmuladorMagellan.hpp"
#include "data/waypoints/Balizas.hpp"
#include "NMEAPty.hpp"
#include "ProtocolosPrueba.hpp"
#include "PuertosPty.hpp"
#include "SinkDialogo.hpp"
#include "base/StringNomFitx.hpp"
#include "data/tracks/VolGPS.hpp"
#include "services/Config.hpp"
#include "gps/ProtocoloGraviter.hpp"
#include "platform/Paths.hpp"
#include "services/ConfigPuertos.hpp"
#include "services/IdiomaGPS.hpp"
#include "gps/EventoGPS.hpp"
#include "gps/ListaProtocolos.hpp"
#include "gps/PuertoCom.hpp"
#include "platform/Reloj.hpp"

namespace {

using kt_test::Sentencia;
using kt_test::SinkDialogo;

// Every test here follows one path: bytes written to the master end of a pseudo-terminal reach the
// operation thread through its port, and what the thread posts is recorded by a SinkDialogo that
// the test inspects once the thread has ended. Most tests describe the port through Registro
// first; the port scan does without it and returns its result through the data pointer.
class ThreadComm : public kt_test::ConProtocolos<kt_test::ConDatums> {
 protected:
  // The clock test leaves a time correction that outlives the thread object, so it is undone here
  // before the base class tears down its own state.
  void TearDown() override {
    kt_platform::Anula_Correccion_Hora();
    kt_test::ConProtocolos<kt_test::ConDatums>::TearDown();
  }
  // `puerto` counts from zero while the texts count from one: index 6 is reported as COM7. The
  // entry is allocated here and handed to the global port list; nothing in the fixture deletes it.
  void Registro(int puerto, int protocolo, int baudios = -1) {
    auto* r = new TConfigPuerto(config_global);
    r->puerto = puerto;
    r->protocolo = protocolo;
    r->nombre_protocolo = "";
    r->baudios = baudios;
    config_global.Puertos.Anyade(r, 0);
  }
  // Runs the thread to its end; false when it did not end within `ms`.
  static bool Ejecuta(TThreadComm& t, int ms = 20000) {
    // A thread that cannot start gives the same false as one that runs too long. Estado() is
    // polled every 10 ms until it is 0. Running out of time only ends the wait and does not cancel
    // the operation.
    if (!t.Start()) return false;
    const auto t0 = std::chrono::steady_clock::now();
    while (t.Estado() != 0) {
      if (std::chrono::steady_clock::now() - t0 > std::chrono::milliseconds(ms)) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }
  // The single end message: its wParam and text.
  static void Fin(SinkDialogo& sink, int w, const char* texto) {
    // A failed ASSERT leaves only this helper, not the test that called it, so checks after a call
    // to Fin still run. The count of one also guarantees that Primero returns a non-null pointer
    // below.
    ASSERT_EQ(1, sink.Cuenta(WM_GPS_FIN_OPERACION));
    ASSERT_EQ(0, sink.Cuenta(WM_GPS_ERROR_CONEXION));
    // The pointer refers to an element inside the sink's vector, which another message could
    // reallocate. It is usable because Fin is called after Ejecuta has seen the thread end.
    const auto* m = sink.Primero(WM_GPS_FIN_OPERACION);
    EXPECT_EQ(uintptr_t(w), m->w) << m->texto;
    EXPECT_EQ(std::string(texto), m->texto);
  }
};

// The two kinds of input differ in their status fields: kRMCSinFix carries V (no valid position)
// and kRMCFix carries A, while kGGAFix has quality 1. kGSA has mode 1, which means no position,
// and kGSV lists two satellites in view.
const std::string kGSV = Sentencia("GPGSV,1,1,02,01,78,221,47,03,09,042,00");
const std::string kGSA = Sentencia("GPGSA,A,1,,,,,,,,,,,,,,,");
const std::string kRMCSinFix = Sentencia("GPRMC,123520,V,,,,,,,230394,,");
const std::string kRMCFix = Sentencia("GPRMC,123520,A,4000.000,N,00300.000,W,022.4,084.4,230394,003.1,W");
const std::string kGGAFix = Sentencia("GPGGA,123520,4000.000,N,00300.000,W,1,08,0.9,545.4,M,46.9,M,,");

std::string Repite(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

// Each rejected variant is derived from one accepted 40-byte sentence, to probe the limits of the
// NMEA check: length, number of high bytes, and the presence of a dollar sign, a comma and a line
// end.
TEST(ThreadCommNMEA, LooksLikeNMEA) {
  const std::string base = "$GPGGA,123520,4000.000,N,00300.000,W,1\r\n";  // 40 bytes
  ASSERT_EQ(40u, base.size());
  struct Caso {
    const char* nombre;
    std::string texto;
    bool nmea;
  };
  // Overwriting starts at index 7, just after "$GPGGA,". Ten bytes cover indexes 7 to 16 and
  // eleven cover 7 to 17, so the dollar sign, several commas and the line end survive and the high
  // bytes are what decides. The extra "x" makes the second text 41 bytes long.
  std::string altos10 = base, altos11 = base + "x";
  for (int i = 0; i < 10; ++i) altos10[size_t(7 + i)] = char(0xB0);
  for (int i = 0; i < 11; ++i) altos11[size_t(7 + i)] = char(0xB0);
  std::string sin_dolar = base, sin_coma = base, sin_fin = base;
  sin_dolar[0] = '#';
  for (char& c : sin_coma)
    if (c == ',') c = ';';
  // Indexes 38 and 39 hold the carriage return and line feed, so replacing them removes the line
  // end while the length stays at 40.
  sin_fin[38] = sin_fin[39] = 'x';
  const Caso casos[] = {
      {"40 bytes", base, true},
      {"39 bytes", base.substr(1), false},
      {"10 high bytes", altos10, true},
      {"11 high bytes", altos11, false},
      {"no $", sin_dolar, false},
      {"no comma", sin_coma, false},
      {"no line end", sin_fin, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    EXPECT_EQ(c.nmea, TThreadComm::Parece_NMEA(c.texto.data(), int(c.texto.size())));
  }
  // A null buffer must give false even when the length given with it is positive.
  EXPECT_FALSE(TThreadComm::Parece_NMEA(nullptr, 100));
}

TEST(ThreadCommNMEA, RecognisesWhatTheScanReceives) {
  // SiRF frames: 0xA0 0xA2 start, high bytes among the payload.
  std::string sirf = std::string("\xA0\xA2\x00\x09\x84\x85", 6) + std::string(14, 'x');
  // The six binary bytes are built with an explicit length because they contain a zero, which
  // would otherwise end the string after 0xA2. Six plus fourteen fillers make 20, the shortest
  // input recognised here; the table also tries 19.
  ASSERT_EQ(20u, sirf.size());
  std::string sin_a2 = sirf, pocos_altos = sirf;
  // Swapping 0xA2 for 0x86 keeps four high bytes, so only the start marker is missing. In the
  // other variant index 5 loses 0x85, which leaves A0, A2 and 84: three high bytes behind an
  // intact marker.
  sin_a2[1] = char(0x86);
  pocos_altos[5] = 'x';
  struct Caso {
    const char* nombre;
    std::string bytes;
    bool hallado;
    const char* protocolo;
  };
  const Caso casos[] = {
      {"SiRF frames, 20 bytes", sirf, true, "Sirf"},
      {"SiRF frames, 19 bytes", sirf.substr(0, 19), false, "NMEA"},
      {"no 0xA2", sin_a2, false, "NMEA"},
      {"three high bytes", pocos_altos, false, "NMEA"},
      {"NMEA text", Repite(kRMCFix, 2), true, "NMEA"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    DString protocolo;
    // The return value is the verdict, not the name: a rejected buffer still comes back with
    // "NMEA" as its protocol.
    EXPECT_EQ(c.hallado, TThreadComm::Reconoce_Receptor(c.bytes.data(), int(c.bytes.size()), protocolo));
    EXPECT_STREQ(c.protocolo, protocolo.c_str());
  }
  // With no bytes at all the name stays empty, unlike the rejected but non-empty buffers above.
  DString nada;
  EXPECT_FALSE(TThreadComm::Reconoce_Receptor("", 0, nada));
  EXPECT_STREQ("", nada.c_str());
}

TEST_F(ThreadComm, SetClockOnlyWithAFix) {
  struct Caso {
    const char* nombre;
    std::string datos;
    int w;
    int linea;
  };
  // The second sentence is dated 230325 (23 March 2025) instead of the 1994 date of the shared
  // constants, and the clock check below looks for that date. `linea` is the index in Idioma_Comm
  // of the expected closing text.
  const Caso casos[] = {
      {"no fix", Repite(kRMCSinFix + kGSV, 200), 0, 49},
      {"fix", Repite(Sentencia("GPRMC,123520,A,4000.000,N,00300.000,W,022.4,084.4,230325,003.1,W"), 300), 1,
       48},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    // Each case starts without a correction, so a date set by an earlier case cannot be taken for
    // the result of this one.
    kt_platform::Anula_Correccion_Hora();
    kt_test::PuertosPty ptys(1);
    kt_test::Emisor emisor(ptys[0].master, c.datos, 30, 128, 20);
    Registro(0, PROTOCOLO_NMEA);
    SinkDialogo sink;
    TThreadComm t(sink, COMM_PONER_EN_HORA, nullptr, 0);
    ASSERT_TRUE(Ejecuta(t));
    EXPECT_EQ(1, sink.Cuenta(WM_GPS_CONECTADO));
    Fin(sink, c.w, Idioma_Comm[c.linea]);
    // The device clock (never the host's) took the fix's date.
    const auto ahora = kt_platform::Hora_UTC_Actual();
    // The equality tests both directions: with a valid position all four fields must match, and
    // without one they must not. Time 123520 is 12:35:20, but only the hour is compared, so the
    // seconds spent in the run do not matter.
    EXPECT_EQ(c.w == 1, ahora.anyo == 2025 && ahora.mes == 3 && ahora.dia == 23 && ahora.hora == 12)
        << ahora.anyo << "-" << ahora.mes << "-" << ahora.dia << " " << ahora.hora;
    EXPECT_FALSE(t.Puerto().Abierto());
  }
}

// Real-time mode has two ways to end: a cancel gives wParam 0 with text 8, and a valid position
// gives wParam 1 with an empty text.
TEST_F(ThreadComm, RealTimeWaitsForAFixOrACancel) {
  {
    SCOPED_TRACE("cancelled before a fix");
    kt_test::PuertosPty ptys(1);
    kt_test::Emisor emisor(ptys[0].master, Repite(kRMCSinFix + kGSV + kGSA, 400), 30, 128, 20);
    Registro(0, PROTOCOLO_NMEA);
    SinkDialogo sink;
    TThreadComm t(sink, COMM_TIEMPO_REAL, nullptr, 0);
    // The callback runs on the operation thread while the sink holds its mutex, so it may set the
    // cancel flag but must not call Cuenta or Primero, which would lock the same mutex again.
    // Waiting for the satellite message ensures that one has been recorded before the cancel.
    sink.al_recibir = [&](const SinkDialogo::Mensaje& m) {
      if (m.numero == WM_GPS_SATELITES) Pon_Cancelado(t.Cancela(), true);
    };
    ASSERT_TRUE(Ejecuta(t));
    Fin(sink, 0, Idioma_Comm[8]);
    const auto* estado = sink.Primero(WM_GPS_ESTADO_TIEMPO_REAL);
    ASSERT_NE(nullptr, estado);
    EXPECT_EQ(std::string(Idioma_Comm[50]), estado->texto);
    const auto* sats = sink.Primero(WM_GPS_SATELITES);
    ASSERT_NE(nullptr, sats);
    EXPECT_NE(std::string::npos, sats->texto.find("$GPGSV,1,1,02")) << sats->texto;
    EXPECT_NE(std::string::npos, sats->texto.find("$GPGSA")) << sats->texto;
  }
  {
    SCOPED_TRACE("a fix ends it");
    kt_test::PuertosPty ptys(1);
    kt_test::Emisor emisor(ptys[0].master, Repite(kGGAFix + kRMCFix, 200), 30, 128, 20);
    Registro(0, PROTOCOLO_NMEA);
    SinkDialogo sink;
    TThreadComm t(sink, COMM_TIEMPO_REAL, nullptr, 0);
    ASSERT_TRUE(Ejecuta(t));
    Fin(sink, 1, "");
  }
}

TEST_F(ThreadComm, UnknownCodeConnectionFailureAndMovingMapTest) {
  {
    SCOPED_TRACE("code outside the table");
    kt_test::PuertosPty ptys(1);
    kt_test::Emisor emisor(ptys[0].master, Repite(kGGAFix + kRMCFix, 200), 30, 128, 20);
    Registro(0, PROTOCOLO_NMEA);
    struct Dialogos : kt_test::DialogosMotorGuion {
      // Records text and title joined by a bar and answers OK at once, so the operation can go on
      // without a user.
      int Ejecuta_Dlg_MessageBox(const char* texto, const char* titulo, unsigned) override {
        vistos.push_back(std::string(texto) + "|" + titulo);
        return kIDOK;
      }
      std::vector<std::string> vistos;
    } dialogos;
    SinkDialogo sink;
    TThreadComm t(sink, 99, nullptr, 0);
    ASSERT_TRUE(Ejecuta(t));
    EXPECT_EQ(std::vector<std::string>{"mensaje no tratado|Run"}, dialogos.vistos);
    // An unhandled code shows its message box and still ends with wParam 1 and no text.
    Fin(sink, 1, "");
  }
  {
    // A receiver's log paced as it sent it, read from mid-sentence on: the
    // version comes from the sentences read, not from the bytes alone.
    SCOPED_TRACE("moving-map test: the version read, no end message, the port stays open");
    kt_test::PuertosPty ptys(1);
    kt_test::Emisor emisor(ptys[0].master, kt_test::Datos_Log("garmin-geko201.log").substr(17), 30, 64, 40);
    Registro(0, PROTOCOLO_NMEA);
    SinkDialogo sink;
    TThreadComm t(sink, COMM_TEST_MOVINGMAP, nullptr, 0);
    // The 5 second bound is much tighter than the 20 seconds Ejecuta allows, so a version read
    // that drags on fails here even though the thread does end.
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_TRUE(Ejecuta(t));
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
    ASSERT_EQ(1, sink.Cuenta(WM_GPS_CONECTADO));
    EXPECT_EQ("NMEA", sink.Primero(WM_GPS_CONECTADO)->texto);
    // Fin cannot be used for this operation: success is seen in the connection message and in the
    // port being left open.
    EXPECT_EQ(0, sink.Cuenta(WM_GPS_FIN_OPERACION));
    EXPECT_EQ(0, sink.Cuenta(WM_GPS_ERROR_CONEXION));
    EXPECT_TRUE(t.Puerto().Abierto());
  }
  {
    SCOPED_TRACE("moving-map test on a silent port: the reader's error");
    kt_test::PuertosPty ptys(1);
    // No sender is attached to this pseudo-terminal, so the reader can only run into its timeout,
    // lowered here to 200.
    kt_test::AjusteEntero plazo{config_global.Comm_NNEA_Timeout, 200};
    Registro(0, PROTOCOLO_NMEA);
    SinkDialogo sink;
    TThreadComm t(sink, COMM_TEST_MOVINGMAP, nullptr, 0);
    ASSERT_TRUE(Ejecuta(t));
    EXPECT_EQ(0, sink.Cuenta(WM_GPS_CONECTADO));
    ASSERT_EQ(1, sink.Cuenta(WM_GPS_ERROR_CONEXION));
    EXPECT_EQ(" Error receiving NMEA, no message received! ", sink.Primero(WM_GPS_ERROR_CONEXION)->texto);
    EXPECT_FALSE(t.Puerto().Abierto());
  }
  {
    SCOPED_TRACE("a port that cannot open");
    kt_test::PuertosPty ptys(1);
    // Only one pseudo-terminal exists, so index 6 has nothing behind it. The failure arrives as a
    // connection error in place of the end message, and the null data pointer is acceptable
    // because no download begins.
    Registro(6, PROTOCOLO_NMEA);
    SinkDialogo sink;
    TThreadComm t(sink, COMM_BAJAR_BALIZAS, nullptr, 0);
    ASSERT_TRUE(Ejecuta(t));
    EXPECT_EQ(1, sink.Cuenta(WM_GPS_ERROR_CONEXION));
    EXPECT_EQ(0, sink.Cuenta(WM_GPS_FIN_OPERACION));
    EXPECT_NE(std::string::npos, sink.Primero(WM_GPS_ERROR_CONEXION)->texto.find("COM7"));
  }
}

// A receiver that talks only once the port is set to `baudios`: the master
// reads the rate the slave set.
class EmisorABaudios {
 public:
  // The thread starts in the constructor body, after all members are initialised, including `fin_`
  // and `bytes_`, which it uses at once.
  EmisorABaudios(int master, std::string bytes, speed_t baudios) : master_(master), bytes_(std::move(bytes)) {
    hilo_ = std::thread([this, baudios] {
      size_t i = 0;
      while (!fin_) {
        termios t{};
        if (tcgetattr(master_, &t) == 0 && cfgetospeed(&t) == baudios) {
          // Sends at most 64 bytes per turn and starts over at the end. With 150 bytes the turns
          // are 64, 64 and 22, after which the index returns to 0.
          const size_t n = std::min<size_t>(64, bytes_.size() - i);
          if (write(master_, bytes_.data() + i, n) > 0) i = (i + n) % bytes_.size();
        } else {
          // At any other rate nothing is written and the queued data is discarded, so the scan has
          // no text to recognise there.
          tcflush(master_, TCIOFLUSH);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    });
  }
  ~EmisorABaudios() {
    // The flag has to be set before the join, otherwise the loop would never end. The thread sees
    // it after its current 20 ms sleep at the latest.
    fin_ = true;
    hilo_.join();
  }

 private:
  int master_;
  std::string bytes_;
  std::atomic<bool> fin_{false};
  std::thread hilo_;
};

// The scan reports through the TDeteccionGPS passed as data. Its end message has wParam 1 whether
// or not a receiver was found, so callers must look at `encontrado`.
TEST_F(ThreadComm, PortAndRateScan) {
  {
    SCOPED_TRACE("NMEA at 9600 on COM3");
    kt_test::PuertosPty ptys(3);
    // Only the third terminal talks, and only at 9600, so both the port and the rate have to be
    // searched. The result holds the zero-based index 2, while the progress text says COM3.
    EmisorABaudios receptor(ptys[2].master, Repite(kGGAFix + kRMCFix, 4), B9600);
    SinkDialogo sink;
    TDeteccionGPS d;
    TThreadComm t(sink, COMM_AUTODETECTA, &d, 0);
    ASSERT_TRUE(Ejecuta(t, 60000));
    EXPECT_TRUE(d.encontrado);
    EXPECT_EQ(2, d.puerto);
    EXPECT_EQ(9600, d.baudios);
    EXPECT_STREQ("NMEA", d.protocolo.c_str());
    EXPECT_EQ(0, sink.Cuenta(WM_GPS_CONECTADO));
    Fin(sink, 1, "");
    // The progress text may be anywhere in the sequence, so every message is searched; those that
    // carry no text hold an empty string.
    bool com3 = false;
    for (const auto& m : sink.mensajes) com3 |= m.texto.find("COM3  9600") != std::string::npos;
    EXPECT_TRUE(com3);
  }
  {
    SCOPED_TRACE("SiRF binary frames");
    kt_test::PuertosPty ptys(1);
    kt_test::Emisor emisor(ptys[0].master, kt_test::ReadFile(kt_test::DataPath("sirf/bu303-moving.sirf")), 30,
                           64, 20);
    SinkDialogo sink;
    TDeteccionGPS d;
    TThreadComm t(sink, COMM_AUTODETECTA, &d, 0);
    ASSERT_TRUE(Ejecuta(t, 60000));
    EXPECT_TRUE(d.encontrado);
    EXPECT_EQ(0, d.puerto);
    EXPECT_EQ(4800, d.baudios);
    EXPECT_STREQ("Sirf", d.protocolo.c_str());
  }
  {
    SCOPED_TRACE("nothing found");
    kt_test::PuertosPty ptys(0);
    SinkDialogo sink;
    TDeteccionGPS d;
    // Preset to true so that the check below proves the thread clears it, not merely that it was
    // never set.
    d.encontrado = true;
    TThreadComm t(sink, COMM_AUTODETECTA, &d, 0);
    ASSERT_TRUE(Ejecuta(t, 60000));
    EXPECT_FALSE(d.encontrado);
    EXPECT_STREQ(Idioma_Comm[62], d.mensaje.c_str());
    Fin(sink, 1, "");
  }
}

// The instrument's track list reaches the download as the user's choice:
// the whole memory (first entry), the last flight (second), a refusal, or
// no question at all when the model lists nothing.
TEST_F(ThreadComm, TrackChoiceReachesTheDownload) {
  kt_test::TempDir carpeta;
  // The program path is shared static state. It is pointed into a temporary folder for this test
  // and the earlier value is kept for the end.
  const DString exe = TStringNomFitx::Ret_Path_Exe();
  TStringNomFitx::Set_Path_Exe((kt_platform::FromSystemPath(carpeta.path()) + "\\prog").c_str());
  int graviter = -1;
  // The protocol is located by its class because its position in the list is not a constant. If it
  // were absent the index would stay -1, and the assertion stops the test before that reaches the
  // port entry.
  for (int i = 0; i < LProtocolos.Numero(); ++i)
    if (dynamic_cast<TProtocoloGraviter*>(&LProtocolos[i])) graviter = i;
  ASSERT_GE(graviter, 0);
  kt_test::CabeceraDigifly cab;
  cab.tipo = 1;
  kt_test::RegistroDigifly r;
  r.altitud = kt_test::Abs(444);
  r.tiempo = kt_test::Abs(3600);
  // The flight has two records, which is where the two points expected of the downloaded track
  // come from.
  const std::string vuelo = kt_test::Vuelo_Digifly(cab, {r, r});
  struct Caso {
    const char* nombre;
    const char* modelo;
    int respuesta;     // -1: no question expected
    int pedidos_y, pedidos_z;
    int w;
  };
  // Answer 0 must lead to one `y` request and answer 1 to one `z` request. A refusal sends neither
  // and ends with wParam 0. The model that lists nothing goes straight to `z` without a question.
  const Caso casos[] = {
      {"whole memory", "DIGIFLY AIR", 0, 1, 0, 1},
      {"last flight", "DIGIFLY AIR", 1, 0, 1, 1},
      {"refused", "DIGIFLY AIR", kTrackRechazado, 0, 0, 0},
      {"nothing listed", "DIGIFLY RUNNER", -1, 0, 1, 1},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    kt_test::PuertosPty ptys(1);
    // The same flight is supplied on its own and inside the memory image, so both download routes
    // can be held to the same point count.
    kt_test::EmuladorDigifly emu(ptys[0].master, {kt_test::Identidad_Digifly(c.modelo)}, vuelo,
                                 kt_test::Memoria_Digifly(1700, kt_test::Imagen_Digifly(1700, 600, {vuelo})));
    Registro(0, graviter, 38400);
    SinkDialogo sink;
    int preguntas = 0, numero_lista = 0;
    // Called on the operation thread; the sink stores the returned value in the integer whose
    // address came with the message. The counters are read only after the thread has ended.
    sink.elige = [&](TVectorTracksDisp& lista) {
      ++preguntas;
      numero_lista = lista.Numero();
      return c.respuesta;
    };
    VectorP<TVolGPS> tracks(2, 2, true);
    TThreadComm t(sink, COMM_BAJAR_TRACK, &tracks, 0);
    ASSERT_TRUE(Ejecuta(t, 60000));
    EXPECT_EQ(c.respuesta == -1 ? 0 : 1, preguntas);
    if (preguntas) {
      // The list must offer exactly the whole memory and the last flight.
      EXPECT_EQ(2, numero_lista);
    }
    const auto* estado = sink.Primero(WM_GPS_ESTADO);
    bool linea68 = false;
    for (const auto& m : sink.mensajes) linea68 |= m.numero == WM_GPS_ESTADO && m.texto == Idioma_Comm[68];
    EXPECT_TRUE(linea68) << (estado ? estado->texto : "");
    ASSERT_EQ(1, sink.Cuenta(WM_GPS_FIN_OPERACION));
    const auto* fin = sink.Primero(WM_GPS_FIN_OPERACION);
    EXPECT_EQ(uintptr_t(c.w), fin->w) << fin->texto;
    if (c.w == 0) {
      // A refusal closes with the same text, 8, as a cancelled real-time operation.
      EXPECT_EQ(std::string(Idioma_Comm[8]), fin->texto);
    }
    EXPECT_EQ(c.pedidos_y, emu.Pedidos_y());
    EXPECT_EQ(c.pedidos_z, emu.Pedidos_z());
    if (c.w == 1) {
      ASSERT_GE(tracks.Numero(), 1);
      EXPECT_EQ(2, tracks[0].Numero_Puntos());
    }
  }
  // Restores the shared path. A dummy file name is appended, just as "prog" was for the temporary
  // folder.
  TStringNomFitx::Set_Path_Exe((exe + "\\x").c_str());
}

// A Garmin handheld: connection, the track download without a list to
// choose from (index -1, no question) and the waypoint download, each
// ending in one end message.
TEST_F(ThreadComm, GarminDownloads) {
  kt_test::EscalaPausas pausas{0.1};
  struct Caso {
    const char* nombre;
    int codigo;
  };
  const Caso casos[] = {{"tracks", COMM_BAJAR_TRACK}, {"waypoints", COMM_BAJAR_BALIZAS}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    kt_test::PuertosPty ptys(1);
    kt_test::EmuladorGarmin emu{ptys[0].master};
    // A header record comes before its points. Only point 0 is marked as new, so the three points,
    // 60 seconds apart, form one track, and tracks[0] must hold all three.
    emu.tracks.push_back(kt_test::D310("MORNING"));
    for (int i = 0; i < 3; ++i) {
      kt_test::TrkPtG p;
      p.lat = 46.0 + 0.001 * i;
      p.lon = 8.0 + 0.002 * i;
      p.segs1970 = 1700000000u + 60u * uint32_t(i);
      p.alt = 400.0f;
      p.nuevo = i == 0;
      emu.tracks.push_back(kt_test::D301(p));
    }
    kt_test::WptG w1{"CASA", 46.5, 8.5}, w2{"CIMA", 46.6, 8.6};
    emu.balizas.push_back(kt_test::D108(w1));
    emu.balizas.push_back(kt_test::D108(w2));
    emu.Arranca();
    Registro(0, PROTOCOLO_GARMIN, 9600);
    SinkDialogo sink;
    int preguntas = 0;
    // The comma expression counts the question and then answers 0, so an unexpected question gets
    // a reply and shows up in the counter.
    sink.elige = [&](TVectorTracksDisp&) { return ++preguntas, 0; };
    VectorP<TVolGPS> tracks(2, 2, true);
    TBalizas balizas;
    // The thread takes an untyped pointer, so the object has to match the operation code: a track
    // vector for the track download and a TBalizas for the waypoints.
    void* datos = c.codigo == COMM_BAJAR_TRACK ? static_cast<void*>(&tracks) : static_cast<void*>(&balizas);
    TThreadComm t(sink, c.codigo, datos, 0);
    ASSERT_TRUE(Ejecuta(t, 60000));
    EXPECT_EQ(1, sink.Cuenta(WM_GPS_CONECTADO));
    Fin(sink, 1, "");
    // Checked twice: the callback was not run, and no message asking for a choice was posted.
    EXPECT_EQ(0, preguntas);
    EXPECT_EQ(0, sink.Cuenta(WM_GPS_ELIGE_TRACK));
    if (c.codigo == COMM_BAJAR_TRACK) {
      ASSERT_GE(tracks.Numero(), 1);
      EXPECT_EQ(3, tracks[0].Numero_Puntos());
    } else {
      EXPECT_EQ(2, balizas.Numero());
    }
  }
}

// A Magellan receiver: identified, then its waypoints downloaded.
TEST_F(ThreadComm, MagellanWaypoints) {
  kt_test::PuertosPty ptys(1);
  kt_test::EmuladorMagellan emu(ptys[0].master);
  // The expected connection text, "3.21 MERIDIAN", is the third and fourth fields of this sentence
  // joined by a space; the 17 is left out.
  emu.versiones = {Sentencia("PMGNVER,17,3.21,MERIDIAN")};
  emu.balizas = {Sentencia("PMGNWPL,4842.093,N,12247.682,W,0000100,M,CASA,home,a"),
                 Sentencia("PMGNWPL,4843.000,N,12248.000,W,0000200,M,CIMA,top,a")};
  emu.Arranca();
  Registro(0, PROTOCOLO_MAGELLAN, 4800);
  SinkDialogo sink;
  TBalizas balizas;
  TThreadComm t(sink, COMM_BAJAR_BALIZAS, &balizas, 0);
  ASSERT_TRUE(Ejecuta(t, 60000));
  ASSERT_EQ(1, sink.Cuenta(WM_GPS_CONECTADO));
  EXPECT_EQ("3.21 MERIDIAN", sink.Primero(WM_GPS_CONECTADO)->texto);
  Fin(sink, 1, "");
  // Only the number of waypoints is compared, one for each PMGNWPL sentence; their names and
  // coordinates are not checked here.
  EXPECT_EQ(2, balizas.Numero());
}

}  // namespace
