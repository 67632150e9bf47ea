// Aircotec flight instruments over a pseudo-terminal: the three drivers
// against an instrument emulator (tests/gps/EmuladorTOP.hpp) for the binary
// waypoint and route messages and the text lines of the TNCOM and fast
// track downloads. The lines are built field by field from the instrument
// formats; a datum of the test table is given a TOP number.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "DatumsTest.hpp"
#include "EmuladorTOP.hpp"
#include "IdiomaMotor.hpp"
#include "NMEAPty.hpp"
#include "PuertosPty.hpp"
#include "base/Temps.hpp"
#include "data/routes/Ruta.hpp"
#include "data/tracks/VolGPS.hpp"
#include "data/waypoints/Balizas.hpp"
#include "services/Config.hpp"
#include "services/IdiomaGPS.hpp"
#include "geodesy/Datum.hpp"
#include "geodesy/ListaDatums.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/EventoGPS.hpp"
#include "gps/ProtocoloTOP.hpp"
#include "gps/PuertoCom.hpp"
#include "gps/TramasTOP.hpp"

namespace {

using kt_test::EmuladorTOP;

constexpr int kTop = 5;         // the TOP number the fixture gives WGS 84
constexpr int kOffset = -3600;  // UTC minus local [s]: the instrument keeps UTC+1

std::string Hex(int v, int digitos) {
  char t[16];
  std::snprintf(t, sizeof t, "%0*X", digitos, unsigned(v) & ((1u << (4 * digitos)) - 1));
  return t;
}

// TNCOM header (78 characters): serial 1234, version "21", instrument byte
// 0x2A, 2024-07-15 10:30 to 12:00, the datum number, site "ANDORRA",
// word 3000, values 5.0 and -3.0.
std::string Cabecera_TNCOM(int datum = kTop) {
  // The fields run without separators, so their widths fix the position of what follows; the part
  // up to the site name takes 43 characters. The dot closes the name: the download test expects
  // "ANDORRA" without it or the zeros behind it.
  std::string l = "TNHDR" + Hex(1234, 4) + "21" + "00" + "2A" + "240715" + "1030" + "1200" +
                  Hex(datum, 2) + "ANDORRA.0000";
  // Zeros up to position 54 put the word 3000 ("0BB8") at 54 to 57 and the two values at 66 to 69.
  // They are signed bytes in tenths: 0x32 = 50 gives 5.0 and 0xE2 = 226 - 256 = -30 gives -3.0.
  l += std::string(54 - l.size(), '0') + Hex(3000, 4) + std::string(8, '0') + "32" + "E2";
  l += std::string(78 - l.size(), '0');
  return l + "\n";
}

// TNCOM position packet: degrees, altitude [m], vertical speed [0.1 m/s,
// signed], indicated and ground speed codes, heading code.
std::string Posicion_TNCOM(double lat, double lon, int alt, int vario, int ias, int gs, int rumbo) {
  // The line has 31 characters before the line feed. Coordinates are in 1/6000 degree, 24-bit
  // two's complement: 42.5 degrees is 255000, "03E418". The vertical speed goes as a magnitude,
  // with its sign in the flag at the end of the line.
  std::string l = Hex(int(lat * 6000.0), 6) + Hex(int(lon * 6000.0), 6) + Hex(alt, 4) +
                  Hex(vario < 0 ? -vario : vario, 2) + Hex(ias, 2) + Hex(gs, 2) + "00" +
                  Hex(rumbo, 3) + "00";
  l += vario < 0 ? "00" : "20";  // bit 1 of character 29: climbing
  return l + "\n";
}

// A line of 15 characters: local time, then the wind speed in 0.5 km/h and its direction in units
// of 2 degrees. Codes 20 and 45 are read back as 10 km/h and 90 degrees.
std::string Hora_Viento(const char* hhmmss, int viento, int direccion) {
  return std::string(hhmmss) + Hex(viento, 2) + Hex(direccion, 2) + "00000\n";
}

// Closes a TNCOM download. The fast download has no such line: its header announces the number of
// points instead.
const std::string kFin = "@@END\n";

// Fast header: 33 characters ("@tn"), or 38 with the model's 4-character
// version ("@xc").
std::string Cabecera_Rapida(int puntos, int datum = kTop, bool xc = false) {
  // The longer "@xc" version moves the fields behind it one character to the right. The point
  // count is the last field before the zero padding, at 26 to 29 for "@tn" and 27 to 30 for "@xc".
  std::string l = xc ? "@xc1234" : "@tn123";
  l += Hex(1234, 4) + "00" + "240715" + "103000" + Hex(datum, 2) + Hex(puntos, 4);
  l += std::string((xc ? 38 : 33) - l.size(), '0');
  return l + "\n";
}

// Short fast packet, 23 characters, with coordinates in 1/6000 degree. It carries no time, so the
// reader has to derive it from the packets before it.
std::string Corto(double lat, double lon, int alt) {
  return "0000" + Hex(int(lat * 6000.0), 6) + Hex(int(lon * 6000.0), 6) + Hex(alt, 4) + "000\n";
}

// Long fast packet, 26 characters, with its own seconds from the header time and coordinates four
// times finer than the short one, in 1/24000 degree: 42.25 degrees is 1014000. Negative seconds
// wrap to 16 bits, so -1 is "FFFF".
std::string Largo(int segundos, double lat, double lon, int alt) {
  return "0000" + Hex(segundos, 4) + "00" + Hex(int(lat * 24000.0), 6) +
         Hex(int(lon * 24000.0), 6) + Hex(alt, 4) + "\n";
}

// Takes latitude before longitude, as the tests write them, while TPuntoCoord wants longitude
// first: x is the longitude and y the latitude.
TBaliza* Baliza(const char* nombre, double lat, double lon, float alt) {
  auto* b = new TBaliza;
  b->nom = nombre;
  b->pos = TPuntoCoord(lon, lat, alt);
  return b;
}

// The download tests feed the driver with messages made by the program's own composer, so an error
// made alike in composing and reading would cancel out there. WaypointUploadBytes guards against
// that by building its expected bytes by hand.
std::string Mensaje(const char* nombre, double lat, double lon, float alt) {
  TBaliza b;
  b.nom = nombre;
  b.pos = TPuntoCoord(lon, lat, alt);
  return Compone_Baliza_TOP(b, lon, lat);
}

// Records what the drivers post; cancels after `corte` progress posts.
class Sink : public TEventoGPS {
 public:
  // Returns 1 for any message, whether or not it is recorded.
  int Envia(unsigned mensaje, uintptr_t wParam, intptr_t) override {
    // The text travels through wParam as a DString that the receiver takes over, so it is deleted
    // here once copied.
    if (mensaje == WM_GPS_ESTADO_TIEMPO_REAL) {
      DString* t = Toma_Texto_Mensaje(wParam);
      textos.push_back(t->c_str());
      delete t;
    }
    if (mensaje == WM_GPS_TOTAL) total = int(wParam);
    // The counter goes up only on progress posts and the comparison is for equality, so the flag
    // is set once, at post number corte. With corte at -1 it never matches, since the count starts
    // at 1.
    if (mensaje == WM_GPS_PROGRESO && ++progresos == corte && cancela) *cancela = true;
    return 1;
  }
  // Handled like a plain post, so that nothing is skipped as pending and the progress count stays
  // exact.
  int Envia_Si_No_Pendiente(unsigned m, uintptr_t w, intptr_t l) override { return Envia(m, w, l); }
  std::vector<std::string> textos;
  // -1 means that no total was posted, which sets it apart from a total of 0.
  int total = -1;
  int progresos = 0;
  int corte = -1;
  // Borrowed: the flag must outlive the driver call. While null, reaching corte has no effect.
  std::atomic<bool>* cancela = nullptr;
};

// Common ground of the tests: one pseudo-terminal with the port open on it, the three drivers, a
// sink and a cancel flag. It changes two globals, the TOP number of the first datum and the local
// time offset, and restores them afterwards. Googletest builds a new fixture for each test, so the
// flag and the sink start fresh.
class TOP : public kt_test::ConDatums {
 protected:
  // The expected errors and notices are compared with Idioma_Comm and Idioma_GPS entries, so the
  // texts are loaded once before any test runs.
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }
  void SetUp() override {
    ConDatums::SetUp();
    // The old values are saved before they are overwritten, and after the base class has done its
    // own setup.
    top_antes_ = Lista_Datums()[0].num_top;
    Lista_Datums()[0].num_top = kTop;
    offset_antes_ = hora_local_global;
    hora_local_global = TDifTemps(kOffset);
    // The casts give the list one element type; without them a braced list of three different
    // pointer types does not compile.
    for (TProtocoloTOP* p :
         {static_cast<TProtocoloTOP*>(&tncom), static_cast<TProtocoloTOP*>(&rapido),
          static_cast<TProtocoloTOP*>(&xc)})
      p->Tiempo_Lectura = 250;  // [ms]: silences end reads sooner than 600 ms
    // Goes last: a failed assertion inside Abre only leaves Abre, but googletest then skips the
    // test body and still runs TearDown, by which time the values to restore have been saved.
    Abre();
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp, before the base class tears down.
    Lista_Datums()[0].num_top = top_antes_;
    hora_local_global = offset_antes_;
    ConDatums::TearDown();
  }
  void Abre() {
    DString motivo;
    TConfigPuerto registro(config_global);
    registro.puerto = 0;
    ASSERT_TRUE(puerto.Abre(9600, 0, 9600, motivo, registro));
  }
  // The end held by the emulator or the sender; the driver works on the other end through puerto.
  int master() { return ptys[0].master; }
  // The error thrown by f as "text|detail|code" ("" when none).
  static std::string Error(const std::function<void()>& f) {
    // Only TErrorPr is turned into text; another exception passes through and fails the test. An
    // error with empty fields gives "||0", so it can't be mistaken for no error.
    try {
      f();
    } catch (const TErrorPr& e) {
      return std::string(e.Texto.c_str()) + "|" + e.Detalle.c_str() + "|" +
             std::to_string(e.Codigo);
    }
    return "";
  }
  // Must keep the same layout as Error, since the tests compare the two strings whole.
  static std::string E(const char* texto, const std::string& detalle, int codigo) {
    return std::string(texto) + "|" + detalle + "|" + std::to_string(codigo);
  }

  // Declared before puerto, so it is destroyed after it: the port goes away while its
  // pseudo-terminal still exists.
  kt_test::PuertosPty ptys{1};
  kt_test::EscalaPausas pausas{0.05};
  TPuertoCom puerto;
  TProtocoloTOP tncom;
  TProtocoloTOP_Rapido rapido;
  TProtocoloAircotec_XC_MXP xc;
  Sink sink;
  std::atomic<bool> cancela{false};

 private:
  int top_antes_ = -1;
  TDifTemps offset_antes_;
};

// Seconds since midnight; the date is left out, so times on different days can compare equal.
double Segundos(const TTemps& t) { return t.hora * 3600.0 + t.minuto * 60.0 + t.segundos; }

// --- waypoints and routes up ---

TEST_F(TOP, WaypointUploadBytes) {
  EmuladorTOP emu(master());
  emu.Arranca();
  TBalizas balizas;
  balizas.Anyade(*Baliza("Sa\xE9n Petit Refugi", 42.5, 1.5, -50.0f), -1, false);
  balizas.Anyade(*Baliza("ALTO", -33.25, -70.125, 70000.0f), -1, false);
  tncom.Enviar_Balizas(sink, balizas, puerto, &cancela);
  const std::vector<std::string> m = emu.Recibidos("@@WP");
  ASSERT_EQ(2u, m.size());
  // The name without its character above 127, cut to 11; -50 m as 0.
  std::string esperado = "@@WP\xC1";
  // Lengths are given explicitly because these fields hold zero bytes, which would end a plain
  // literal. The altitude takes bytes 5 and 6, high byte first, and the name bytes 7 to 17.
  esperado += std::string("\0\0", 2) + "San Petit R" + "DE" + std::string("\4\0", 2);
  // 42.5 degrees is 255000 = 0x03E418 and goes out as 18 E4 03, low byte first, the opposite of
  // the altitude. 1.5 degrees is 9000 = 0x2328, sent as 28 23 00.
  const int lat = 42 * 6000 + 3000, lon = 1 * 6000 + 3000;
  esperado += {char(lat & 0xFF), char(lat >> 8 & 0xFF), char(lat >> 16)};
  esperado += {char(lon & 0xFF), char(lon >> 8 & 0xFF), char(lon >> 16)};
  unsigned char x = 0;
  // The check byte is the XOR of bytes 2 to 27: it leaves out the two "@" and ends with the last
  // longitude byte. With it and the line end the message has 31 bytes.
  for (size_t i = 2; i < 28; ++i) x ^= uint8_t(esperado[i]);
  esperado += char(x);
  esperado += "\r\n";
  EXPECT_EQ(esperado, m[0]);
  // 70000 m keeps its low 16 bits; negative coordinates read back.
  EXPECT_EQ(70000 & 0xFFFF, uint8_t(m[1][5]) << 8 | uint8_t(m[1][6]));
  // A short name is filled with blanks to 11 characters, and the blanks are still there when it is
  // read back.
  EXPECT_EQ("ALTO       ", m[1].substr(7, 11));
  TBaliza leida;
  Lee_Baliza_TOP(m[1], leida);
  EXPECT_NEAR(-33.25, leida.pos.y, 1e-9);
  EXPECT_NEAR(-70.125, leida.pos.x, 1e-9);
}

TEST_F(TOP, UploadRetriesUntilAnsweredAndChecksTheAnswer) {
  {
    // The block ends this emulator before the second half starts another one on a different
    // terminal.
    EmuladorTOP emu(master());
    emu.sin_respuesta = 5;  // F39 after the fifth unanswered try, once
    emu.Arranca();
    TBalizas balizas;
    balizas.Anyade(*Baliza("A", 1, 1, 0), -1, false);
    EXPECT_EQ("", Error([&] { tncom.Enviar_Balizas(sink, balizas, puerto, &cancela); }));
    // Five tries without an answer and the sixth answered; the notice after the fifth does not
    // stop the upload.
    EXPECT_EQ(6u, emu.Recibidos("@@WP").size());
    EXPECT_EQ(std::vector<std::string>{Idioma_Comm[39]}, sink.textos);
  }
  // A fresh terminal and port, so that nothing left over from the first half is taken for an
  // answer.
  kt_test::PuertosPty otro{1};
  TPuertoCom p;
  DString motivo;
  TConfigPuerto registro(config_global);
  ASSERT_TRUE(p.Abre(9600, 0, 9600, motivo, registro));
  EmuladorTOP emu(otro[0].master);
  emu.respuesta = "@@NO\r\n";
  emu.Arranca();
  TBalizas balizas;
  balizas.Anyade(*Baliza("A", 1, 1, 0), -1, false);
  EXPECT_EQ(E(Idioma_Comm[1], "Error en la recepci\xF3n 0x1B al enviar balizas. @@NO\r\n", 1),
            Error([&] { tncom.Enviar_Balizas(sink, balizas, p, &cancela); }));
  // An empty route is enough: the refusal already comes on the route header, with a text of its
  // own that differs from the waypoint one.
  TRuta ruta;
  EXPECT_EQ(E(Idioma_Comm[1], "Error en la recepci\xF3n de OK al enviar ruta. @@NO\r\n", 1),
            Error([&] { tncom.Enviar_Ruta(sink, ruta, p, &cancela); }));
}

TEST_F(TOP, UnansweredUploadCancelledFailsWithF8) {
  EmuladorTOP emu(master());
  // More than the tries the test lets through, so only the cancel flag can end the upload.
  emu.sin_respuesta = 100;
  emu.Arranca();
  TBalizas balizas;
  balizas.Anyade(*Baliza("A", 1, 1, 0), -1, false);
  // Set before the call, yet one message still goes out: the flag takes effect once the first try
  // stays unanswered.
  cancela = true;
  EXPECT_EQ(E(Idioma_Comm[8], "", 0),
            Error([&] { tncom.Enviar_Balizas(sink, balizas, puerto, &cancela); }));
  EXPECT_EQ(1u, emu.Recibidos("@@WP").size());
}

TEST_F(TOP, RouteUploadSendsItsHeaderThenItsWaypoints) {
  EmuladorTOP emu(master());
  emu.Arranca();
  TRuta ruta;
  // Run through the PWC driver, while the other upload tests use the TNCOM one; the same messages
  // are expected from both.
  for (int i = 0; i < 3; ++i)
    ruta.Anyade(*Baliza(("R" + std::to_string(i)).c_str(), 45, 6 + i, 1000), -1, false);
  rapido.Enviar_Ruta(sink, ruta, puerto, &cancela);
  const std::vector<std::string> r = emu.Recibidos();
  ASSERT_EQ(4u, r.size());
  EXPECT_EQ(Compone_Cabecera_Ruta_TOP(3), r[0]);
  // The count is a raw byte, not a digit, and the check byte again starts after "@@": 'R' ^ 'T' is
  // 6, and 6 ^ 3 gives 5.
  EXPECT_EQ(std::string("@@RT\3") + char('R' ^ 'T' ^ 3) + "\r\n", r[0]);
  EXPECT_EQ("R2         ", r[3].substr(7, 11));
}

// --- waypoints and routes down ---

TEST_F(TOP, WaypointDownloadTable) {
  // 31 bytes with its line feed, exactly the length of a waypoint message, so it is read as a
  // whole message before its beginning is found to be wrong.
  const std::string basura = std::string(30, 'Z') + "\n";  // no "@@WP": the end
  struct Caso {
    const char* leyenda;
    std::vector<std::string> envio;
    int corte;  // cancel after this many waypoints (-1: never)
    std::string error;
    std::vector<std::string> nombres;
  } casos[] = {
      {"names of 11 characters; a repeated one dropped; the end",
       {Mensaje("CASA", 42.5, 1.5, 1200), Mensaje("XOLA", 42.25, 1.25, 900),
        Mensaje("CASA", 42.5, 1.5, 1200), basura},
       -1,
       "",
       {"CASA       ", "XOLA       "}},
      {"a line feed byte inside the message (altitude 10 m) is data",
       {Mensaje("RIO", 40.0, -3.0, 10), basura},
       -1,
       "",
       {"RIO        "}},
      {"an X after the first character is refused, keeping what came",
       {Mensaje("CASA", 42.5, 1.5, 0), Mensaje("AXE", 42.5, 1.5, 0)},
       -1,
       "Wrong coordinates received.",
       {"CASA       "}},
      {"a latitude above 100 degrees",
       {Mensaje("LEJOS", 100.5, 1.5, 0)},
       -1,
       "Wrong coordinates received.",
       {}},
      {"cancelled after two keeps them",
       {Mensaje("A", 1, 1, 0), Mensaje("B", 2, 2, 0)},
       2,
       "",
       {"A          ", "B          "}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.leyenda);
    // A new terminal for each case: bytes left unread after an error can't reach the next one.
    kt_test::PuertosPty pty{1};
    TPuertoCom p;
    DString motivo;
    TConfigPuerto registro(config_global);
    ASSERT_TRUE(p.Abre(9600, 0, 9600, motivo, registro));
    EmuladorTOP emu(pty[0].master);
    emu.envio = c.envio;
    emu.Arranca();
    // Local to the case, because the last one sets it and the flag of the fixture would stay set.
    std::atomic<bool> cancelar{false};
    Sink s;
    s.corte = c.corte;
    s.cancela = &cancelar;
    TBalizas balizas;
    const std::string e = Error([&] { tncom.Bajar_Balizas(s, balizas, p, &cancelar); });
    // An empty expectation needs its own branch: find("") succeeds on any text and would hide an
    // error.
    if (c.error.empty()) {
      EXPECT_EQ("", e);
    } else {
      EXPECT_NE(std::string::npos, e.find(c.error)) << e;
    }
    // Checked after errors too, since waypoints received before a bad message must remain in the
    // list.
    std::vector<std::string> nombres;
    for (int i = 0; i < balizas.Numero(); ++i) nombres.push_back(balizas[i].nom.c_str());
    EXPECT_EQ(c.nombres, nombres);
  }
}

TEST_F(TOP, WaypointDownloadPositionsAndAcknowledgements) {
  EmuladorTOP emu(master());
  emu.envio = {Mensaje("RIO", 40.25, -3.5, 10), Mensaje("PICO", -12.5, 77.75, 6768),
               std::string(30, 'Z') + "\n"};
  emu.Arranca();
  TBalizas balizas;
  tncom.Bajar_Balizas(sink, balizas, puerto, &cancela);
  ASSERT_EQ(2, balizas.Numero());
  EXPECT_NEAR(40.25, balizas[0].pos.y, 1e-9);
  EXPECT_NEAR(-3.5, balizas[0].pos.x, 1e-9);
  EXPECT_FLOAT_EQ(10.0f, balizas[0].pos.altura);
  EXPECT_NEAR(-12.5, balizas[1].pos.y, 1e-9);
  EXPECT_FLOAT_EQ(6768.0f, balizas[1].pos.altura);
  // The last acknowledgement may still be on its way when the driver returns, so the test waits up
  // to 50 x 10 ms for it.
  for (int i = 0; i < 50 && emu.Recibidos("@@OK").size() < 2; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(2u, emu.Recibidos("@@OK").size());
}

TEST_F(TOP, WaypointDownloadCancelledBeforeAnyFailsWithF8) {
  // Without a single waypoint a cancelled download is an error, while one cancelled after two ends
  // normally and keeps them.
  cancela = true;
  TBalizas balizas;
  EXPECT_EQ(E(Idioma_Comm[8], "", 0),
            Error([&] { tncom.Bajar_Balizas(sink, balizas, puerto, &cancela); }));
}

TEST_F(TOP, RouteDownloadTable) {
  // The count travels as a byte, and 10 is the line feed: a driver reading up to the end of line
  // would cut this header short.
  std::vector<std::string> diez = {Compone_Cabecera_Ruta_TOP(10)};
  for (int i = 0; i < 10; ++i)
    diez.push_back(Mensaje(("W" + std::to_string(i)).c_str(), 1 + i, 1, 0));
  // Counts of 0 and 200 (-56 as a signed byte) are no error but leave no route; the malformed
  // headers do raise one.
  struct Caso {
    const char* leyenda;
    std::vector<std::string> envio;
    std::string error;
    int puntos;  // -1: no route
  } casos[] = {
      {"two waypoints",
       {Compone_Cabecera_Ruta_TOP(2), Mensaje("A", 1, 1, 0), Mensaje("B", 2, 2, 0)},
       "",
       2},
      {"a count of 10, the line feed byte", diez, "", 10},
      {"a count of 0", {Compone_Cabecera_Ruta_TOP(0)}, "", -1},
      {"a count of 200, negative as a signed byte", {Compone_Cabecera_Ruta_TOP(200)}, "", -1},
      {"a short header", {"@@R\n"}, E(Idioma_Comm[1], "Short route message @@R", 1), -1},
      {"not a route header", {"@@XX12\n"}, E(Idioma_Comm[1], "@@XX12", 1), -1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.leyenda);
    kt_test::PuertosPty pty{1};
    TPuertoCom p;
    DString motivo;
    TConfigPuerto registro(config_global);
    ASSERT_TRUE(p.Abre(9600, 0, 9600, motivo, registro));
    EmuladorTOP emu(pty[0].master);
    emu.envio = c.envio;
    emu.Arranca();
    VectorP<TRuta> rutas(1, 1, true);
    std::atomic<bool> cancelar{false};
    EXPECT_EQ(c.error, Error([&] { tncom.Bajar_Ruta(sink, rutas, p, &cancelar); }));
    if (c.puntos < 0) {
      EXPECT_EQ(0, rutas.Numero());
    } else {
      ASSERT_EQ(1, rutas.Numero());
      EXPECT_EQ(c.puntos, rutas[0].Numero_Balizas());
    }
    // The header is acknowledged, then every waypoint.
    if (c.error.empty()) {
      // One for the header plus one per waypoint: 3 for two waypoints, 11 for ten, and 1 for the
      // counts that give no route.
      const size_t acuses = size_t(1 + (c.puntos > 0 ? c.puntos : 0));
      for (int i = 0; i < 50 && emu.Recibidos("@@OK").size() < acuses; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      EXPECT_EQ(acuses, emu.Recibidos("@@OK").size());
    }
  }
}

// --- TNCOM track ---

struct CasoTrack {
  // Shared by the TNCOM and fast tables. puntos is checked even when an error is expected, as it
  // tells how many points survive it.
  const char* leyenda;
  std::vector<std::string> lineas;
  std::string error;
  int puntos;
};

TEST_F(TOP, TncomDownloadTable) {
  const std::string pos = Posicion_TNCOM(42.5, 1.5, 2100, 15, 80, 144, 45);
  // The header has to come first and only once, and the refused line is quoted in the error
  // without its line feed, hence the substr to 31 and 78 characters. Datum 0x7E appears in the
  // error in decimal, 126.
  const CasoTrack casos[] = {
      {"a position packet first",
       {pos},
       E(Idioma_Comm[1], "Paquete de posici\xF3n recibido el primero " + pos.substr(0, 31), 1),
       0},
      {"a time-and-wind packet first",
       {Hora_Viento("103000", 1, 1)},
       E(Idioma_Comm[1], "Paquete de hora & viento recibido el primero 103000010100000", 1),
       0},
      {"a header then the end: an empty track", {Cabecera_TNCOM(), kFin}, "", 0},
      {"two headers",
       {Cabecera_TNCOM(), Cabecera_TNCOM()},
       E(Idioma_Comm[1], " Header recibido no en primer lugar " + Cabecera_TNCOM().substr(0, 78),
         1),
       0},
      {"an unknown datum number",
       {Cabecera_TNCOM(0x7E)},
       E("Datum No reconocido por Kartovel", "126", 1),
       0},
      {"an empty line keeps the points",
       {Cabecera_TNCOM(), pos, "\n"},
       E(Idioma_Comm[24], "", 1),
       1},
      {"a line of another length",
       {Cabecera_TNCOM(), "1234567\n"},
       E((std::string(Idioma_Comm[59]) + "\r\n Data: 7").c_str(), "1234567", 1),
       0},
      {"points then the end", {Cabecera_TNCOM(), pos, pos, pos, kFin}, "", 3},
  };
  for (const CasoTrack& c : casos) {
    SCOPED_TRACE(c.leyenda);
    kt_test::PuertosPty pty{1};
    TPuertoCom p;
    DString motivo;
    TConfigPuerto registro(config_global);
    ASSERT_TRUE(p.Abre(9600, 0, 9600, motivo, registro));
    std::string bytes;
    for (const std::string& l : c.lineas) bytes += l;
    // A plain sender instead of the emulator: the lines are given beforehand and do not depend on
    // anything the driver sends.
    kt_test::Emisor emisor(pty[0].master, bytes);
    VectorP<TVolGPS> tracks(1, 1, true);
    // The track must already be in the list: the driver fills tracks[0], which also lets the
    // points be counted after an error.
    tracks.Inserta_En_VectorP(new TVolGPS(nullptr), -1);
    EXPECT_EQ(c.error,
              Error([&] { tncom.Bajar_Track(sink, tracks, p, &cancela, false, nullptr); }));
    EXPECT_EQ(c.puntos, tracks[0].Numero_Puntos());
  }
}

TEST_F(TOP, TncomHeaderPointsAndWind) {
  // 10:30:00 local is 09:30:00 UTC; the wind packet before any point moves
  // the running time to 10:30:05 local without touching a point; the second
  // one sets the wind of the last point and pulls back the points after it.
  const std::string lineas = Cabecera_TNCOM() + Hora_Viento("103005", 20, 45) +
                             Posicion_TNCOM(42.5, 1.5, 2100, 15, 80, 144, 45) +
                             Posicion_TNCOM(42.5, -1.5, 2090, -12, 40, 100, 0x0B4) +
                             Posicion_TNCOM(42.5, -1.5, 2080, 0, 40, 100, 0) +
                             Hora_Viento("103005", 20, 45) + kFin;
  kt_test::Emisor emisor(master(), lineas);
  VectorP<TVolGPS> tracks(1, 1, true);
  tracks.Inserta_En_VectorP(new TVolGPS(nullptr), -1);
  tncom.Bajar_Track(sink, tracks, puerto, &cancela, false, nullptr);
  TVolGPS& t = tracks[0];
  ASSERT_EQ(3, t.Numero_Puntos());
  // 10:30 to 12:00 is 5400 s, and a tenth more makes the posted total 5940.
  EXPECT_EQ(int(5400 * 1.1), sink.total);
  EXPECT_STREQ("ANDORRA", t.despegue.c_str());
  EXPECT_STREQ("Aircotec TOP Navigator TNCOM  Ver:21", t.descripcion_registrador.c_str());
  EXPECT_STREQ("1234", t.serie_registrador.c_str());
  EXPECT_STREQ("ATN", t.id_registrador.c_str());
  EXPECT_EQ(0x2A, t.flag_v);
  EXPECT_EQ(3000, t.altura_max_usuario);
  EXPECT_FLOAT_EQ(5.0f, t.vario_max_usuario);
  EXPECT_FLOAT_EQ(-3.0f, t.vario_min_usuario);
  EXPECT_EQ(1, t.tiene_dif_horaria);
  EXPECT_DOUBLE_EQ(kOffset, t.dif_horaria.segundos);
  const TPuntVol& a = t.puntos[0];
  EXPECT_EQ(2024, a.tiempo.anyo);
  EXPECT_EQ(15, a.tiempo.dia);
  // 10:30:05 local plus the offset of -3600 s. The first position takes the time of the wind
  // packet before it, and the following ones advance by 1 s.
  EXPECT_DOUBLE_EQ(9 * 3600 + 30 * 60 + 5, Segundos(a.tiempo));
  EXPECT_NEAR(42.5, a.coord.y, 1e-9);
  EXPECT_NEAR(1.5, a.coord.x, 1e-9);
  EXPECT_FLOAT_EQ(2100.0f, a.coord.altura);
  EXPECT_FLOAT_EQ(2100.0f, a.altura_baro);
  EXPECT_FLOAT_EQ(1.5f, a.vario);
  EXPECT_NEAR(40.0 / 3.6, a.velocidad_aire, 1e-5);  // 80 x 0.5 km/h
  // The speed code has two scales: 100 is read as 100 x 0.5 = 50 km/h, but 144 as 144 - 63 = 81,
  // not 72. Both scales give 63 km/h at code 126.
  EXPECT_NEAR(81.0 / 3.6, a.velocidad, 1e-5);       // 144 - 63 km/h
  EXPECT_FLOAT_EQ(90.0f, a.rumbo);
  EXPECT_FLOAT_EQ(0.0f, a.velocidad_viento);  // the first wind packet set none
  const TPuntVol& b = t.puntos[1];
  EXPECT_FLOAT_EQ(-1.2f, b.vario);
  EXPECT_NEAR(50.0 / 3.6, b.velocidad, 1e-5);  // 100 x 0.5 km/h
  // Heading codes are in units of 2 degrees: 0x0B4 = 180 gives 360, which is kept and not folded
  // to 0.
  EXPECT_FLOAT_EQ(360.0f, b.rumbo);
  EXPECT_DOUBLE_EQ(9 * 3600 + 30 * 60 + 5, Segundos(b.tiempo));  // pulled back from :06
  const TPuntVol& c = t.puntos[2];
  // Only the last point gets the wind of the second packet: 20 x 0.5 = 10 km/h from code 45 x 2 =
  // 90 degrees.
  EXPECT_NEAR(10.0 / 3.6, c.velocidad_viento, 1e-5);
  EXPECT_EQ(90, c.direccion_viento);
  EXPECT_DOUBLE_EQ(9 * 3600 + 30 * 60 + 5, Segundos(c.tiempo));  // pulled back from :07
  ASSERT_GE(t.layout.Numero(), 7);
}

// --- fast track ---

TEST_F(TOP, FastDownloadTable) {
  const std::string p = Corto(42.5, 1.5, 1500);
  // n copies of the same packet: this table checks only how many arrive, not their contents.
  auto puntos = [&](int n) {
    std::vector<std::string> v;
    for (int i = 0; i < n; ++i) v.push_back(p);
    return v;
  };
  // The list is taken by value, so the header goes into a copy.
  auto con_cabecera = [&](const std::string& cab, std::vector<std::string> v) {
    v.insert(v.begin(), cab);
    return v;
  };
  // The limit on missing points lies between ten and eleven: with 20 announced, 10 received pass,
  // while 9 raise an error but stay in the track. The unknown datum 0x33 is reported in decimal,
  // 51.
  const CasoTrack casos[] = {
      {"all 20 points", con_cabecera(Cabecera_Rapida(20), puntos(20)), "", 20},
      {"the last ten missing", con_cabecera(Cabecera_Rapida(20), puntos(10)), "", 10},
      {"eleven missing", con_cabecera(Cabecera_Rapida(20), puntos(9)),
       E(Idioma_Comm[1], " Se han dejado de recibir paquetes", 1), 9},
      {"a short line", con_cabecera(Cabecera_Rapida(2), {"0000123\n"}),
       E("Error en la longitud del paquete", "0000123", 1), 0},
      {"an unknown datum",
       {Cabecera_Rapida(2, 0x33)},
       E((std::string(Idioma_GPS[56]) + "51").c_str(), std::string(Idioma_GPS[56]) + "51", 1),
       0},
      {"a header of 34 characters",
       {"@tn" + std::string(31, '0') + "\n"},
       E((std::string(Idioma_Comm[59]) + "\r\n Len: 34\r\n Data: @tn" + std::string(31, '0'))
             .c_str(),
         "@tn" + std::string(31, '0'), 1),
       0},
      {"a header not beginning @tn or @xc",
       {"@ab" + std::string(30, '0') + "\n"},
       E("Error en el inicio del header", "@ab" + std::string(30, '0'), 1),
       0},
  };
  for (const CasoTrack& c : casos) {
    SCOPED_TRACE(c.leyenda);
    kt_test::PuertosPty pty{1};
    TPuertoCom pu;
    DString motivo;
    TConfigPuerto registro(config_global);
    ASSERT_TRUE(pu.Abre(9600, 0, 9600, motivo, registro));
    std::string bytes;
    for (const std::string& l : c.lineas) bytes += l;
    kt_test::Emisor emisor(pty[0].master, bytes);
    VectorP<TVolGPS> tracks(1, 1, true);
    tracks.Inserta_En_VectorP(new TVolGPS(nullptr), -1);
    EXPECT_EQ(c.error,
              Error([&] { rapido.Bajar_Track(sink, tracks, pu, &cancela, false, nullptr); }));
    EXPECT_EQ(c.puntos, tracks[0].Numero_Puntos());
  }
}

TEST_F(TOP, FastPacketsTimesAndPositions) {
  // "@tn": local time, 10:30:00 is 09:30:00 UTC. Short packets 10 s apart
  // from the header time; a long one at its seconds from it ("FFFF" = -1).
  const std::string lineas = Cabecera_Rapida(4) + Corto(42.5, 1.5, 1500) +
                             Corto(-42.5, -1.5, 1400) + Largo(-1, 42.25, -1.25, 1300) +
                             Largo(100, 42.25, -1.25, 1300);
  kt_test::Emisor emisor(master(), lineas);
  VectorP<TVolGPS> tracks(1, 1, true);
  tracks.Inserta_En_VectorP(new TVolGPS(nullptr), -1);
  rapido.Bajar_Track(sink, tracks, puerto, &cancela, false, nullptr);
  TVolGPS& t = tracks[0];
  ASSERT_EQ(4, t.Numero_Puntos());
  // Here the total is the point count of the header, whereas the TNCOM driver posts one based on
  // seconds.
  EXPECT_EQ(4, sink.total);
  const double base = 9 * 3600 + 30 * 60;
  EXPECT_DOUBLE_EQ(base, Segundos(t.puntos[0].tiempo));
  EXPECT_DOUBLE_EQ(base + 10, Segundos(t.puntos[1].tiempo));
  // As the third short packet this one would be at base + 20; a long packet goes by its own
  // seconds instead, read as a signed 16-bit number.
  EXPECT_DOUBLE_EQ(base - 1, Segundos(t.puntos[2].tiempo));
  EXPECT_DOUBLE_EQ(base + 100, Segundos(t.puntos[3].tiempo));
  EXPECT_NEAR(-42.5, t.puntos[1].coord.y, 1e-9);
  EXPECT_NEAR(-1.5, t.puntos[1].coord.x, 1e-9);
  EXPECT_NEAR(42.25, t.puntos[2].coord.y, 1e-9);
  EXPECT_NEAR(-1.25, t.puntos[2].coord.x, 1e-9);
  EXPECT_FLOAT_EQ(1300.0f, t.puntos[2].altura_baro);
  EXPECT_STREQ("Aircotec Top Navigator PWC  Ver:123", t.descripcion_registrador.c_str());
}

TEST_F(TOP, XcTrainerHeaderKeepsUtcAndAFourCharacterVersion) {
  // The same date and time as the "@tn" header, so the different result below comes from the
  // prefix and driver alone.
  kt_test::Emisor emisor(master(), Cabecera_Rapida(1, kTop, true) + Corto(42.5, 1.5, 1500));
  VectorP<TVolGPS> tracks(1, 1, true);
  tracks.Inserta_En_VectorP(new TVolGPS(nullptr), -1);
  xc.Bajar_Track(sink, tracks, puerto, &cancela, false, nullptr);
  TVolGPS& t = tracks[0];
  ASSERT_EQ(1, t.Numero_Puntos());
  EXPECT_DOUBLE_EQ(10 * 3600 + 30 * 60, Segundos(t.puntos[0].tiempo));  // "@xc": no offset added
  EXPECT_STREQ("Aircotec XC Trainer MXP  Ver:1234", t.descripcion_registrador.c_str());
  // The serial travels as hexadecimal "04D2" and is shown in decimal, while the equal-looking
  // version is copied as text.
  EXPECT_STREQ("1234", t.serie_registrador.c_str());
}

// --- what each driver answers ---

TEST_F(TOP, NoticesRatesAndUnsupportedOperations) {
  // The operation goes to Aviso_Operacion as a bare number. aviso is the expected return value,
  // and texto what the string must hold afterwards.
  struct Caso {
    const char* leyenda;
    TProtocoloTOP* p;
    int operacion;
    bool aviso;
    std::string texto;
  } casos[] = {
      {"TNCOM waypoints up", &tncom, 1, true, Idioma_Comm[38]},
      {"TNCOM waypoints down", &tncom, 5, true, Idioma_Comm[37]},
      {"TNCOM track", &tncom, 2, true, std::string(Idioma_Comm[34]) + Idioma_Comm[35]},
      {"TNCOM route", &tncom, 6, false, "antes"},
      {"PWC track", &rapido, 20, true, std::string(Idioma_Comm[34]) + Idioma_Comm[40]},
      {"PWC waypoints up", &rapido, 1, true, Idioma_Comm[38]},
      {"XC track leaves the text", &xc, 8, true, "antes"},
      {"XC waypoints down", &xc, 5, true, Idioma_Comm[37]},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.leyenda);
    // The preset text shows whether the driver wrote to it: a TNCOM route returns false and leaves
    // it, while an XC track returns true and leaves it as well.
    DString texto("antes");
    EXPECT_EQ(c.aviso, c.p->Aviso_Operacion(puerto, c.operacion, texto));
    EXPECT_EQ(c.texto, texto.c_str());
  }
  struct Baudios {
    TProtocoloTOP* p;
    std::vector<int> lista;
    int defecto;
  } baudios[] = {{&tncom, {9600, 57600}, 9600},
                 {&rapido, {19200, 57600, 115200}, 19200},
                 {&xc, {19200, 57600}, 19200}};
  TConfigPuerto registro(config_global);
  for (const Baudios& b : baudios) {
    SCOPED_TRACE(b.p->Nombre_Largo().c_str());
    Vector<int> v(4, 4);
    int defecto = 0;
    DString nota;
    b.p->Lista_Baudios(v, defecto, nota);
    std::vector<int> lista;
    for (int i = 0; i < v.Numero(); ++i) lista.push_back(v[i]);
    EXPECT_EQ(b.lista, lista);
    EXPECT_EQ(b.defecto, defecto);
    // The three drivers must agree here: -1, no rate of their own, for operation 20, and 9600 for
    // operation 5, even where their default in the list is 19200.
    EXPECT_EQ(-1, b.p->Baudios_Defecto(puerto, 20, registro));
    EXPECT_EQ(9600, b.p->Baudios_Defecto(puerto, 5, registro));
    EXPECT_STREQ("ATN", b.p->Nombre_Corto().c_str());
  }
  VectorP<TVolGPS> tracks(1, 1, true);
  // Operations without support must throw and not return quietly; switching off has the bare text
  // "NOP" instead of a language entry.
  EXPECT_EQ(E(Idioma_Comm[30], "", 0),
            Error([&] { xc.Envia_Vuelos(sink, tracks, puerto, &cancela); }));
  EXPECT_EQ(E("NOP", "", 0), Error([&] { xc.Apagar_GPS(puerto); }));
  EXPECT_FALSE(tncom.Admite_Tiempo_Real(puerto));
  EXPECT_TRUE(tncom.Admite_Bajar_Rutas(puerto));
}

}  // namespace
