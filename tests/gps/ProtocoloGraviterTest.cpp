// The Digifly driver: records, flights and memory images written by the
// test encoder (tests/support/CodificadorDigifly.hpp), decoded from memory
// and downloaded from an emulated instrument on a pseudo-terminal; a real
// IGC flight (tests/data/igc/20241007TZN.igc) encoded as the instrument
// records it comes back point for point.
#include "gps/ProtocoloGraviter.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "CodificadorDigifly.hpp"
#include "DatumsTest.hpp"
#include "EmuladorDigifly.hpp"
#include "IdiomaMotor.hpp"
#include "PuertosPty.hpp"
#include "SinkRegistro.hpp"
#include "base/StringNomFitx.hpp"
#include "data/tracks/VolGPS.hpp"
#include "data/waypoints/Balizas.hpp"
#include "services/Config.hpp"
#include "services/IdiomaGPS.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/PuertoCom.hpp"
#include "gps/TracksDisp.hpp"
#include "platform/Paths.hpp"

namespace {

using kt_test::Abs;
using kt_test::AbsRad;
using kt_test::Delta;
using kt_test::DeltaRad;
using kt_test::RegistroDigifly;

// Expected positions use the same rounded constant as the driver. With the full 180/pi, 0.8 rad
// would come out about 4e-7 degrees away, and CircularMemoryWithThreeFlights compares within 1e-9.
const double kGrad = 57.295779;  // the driver's degrees per radian

// Turns the driver's error reporting into a value that a table row can hold: the text of a thrown
// TErrorPr, or "" when the call returns normally. Any other exception type passes through and
// fails the test. The callable usually captures by reference, so whatever it filled in before
// throwing can still be checked afterwards.
template <class F>
std::string Texto_Error_De(F&& f) {
  try {
    f();
  } catch (const TErrorPr& e) {
    return e.Texto.c_str();
  }
  return "";
}

// Seconds of a point from the header's date at midnight.
double Segundos(const TPuntVol& p, const TTempsUTC& dia) { return p.tiempo.Segs1970() - dia.Segs1970(); }

// Holds one driver and one message sink for the whole test. The driver writes its memory dump
// beside the program, so the program path, which is global, points into a temporary folder for the
// duration of a test and is put back at the end.
class Graviter : public kt_test::ConDatums {
 protected:
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }
  void SetUp() override {
    kt_test::ConDatums::SetUp();
    // Saved before the next line overwrites it; TearDown has no other source for the former path.
    exe_ = TStringNomFitx::Ret_Path_Exe();
    // The last component is a dummy program name: CircularMemoryWithThreeFlights finds the dump
    // directly in the temporary folder, not under "prog".
    TStringNomFitx::Set_Path_Exe((kt_platform::FromSystemPath(carpeta_.path()) + "\\prog").c_str());
  }
  void TearDown() override {
    // Set_Path_Exe expects a path that ends in a file name, so a throwaway "x" is appended to the
    // folder saved in SetUp.
    TStringNomFitx::Set_Path_Exe((exe_ + "\\x").c_str());
    kt_test::ConDatums::TearDown();
  }

  // A flight decoded from memory into `track`.
  void Decodifica(const std::string& vuelo, TVolGPS& track) {
    // The raw pointer carries no length, so this budget is the one limit the decoder is given. It
    // has to match the string's size, or a flight announcing more records than it holds would be
    // read past its end.
    int presupuesto = int(vuelo.size());
    std::atomic<bool> cancela{false};
    g.Lee_Vuelo(sink, track, nullptr, &cancela, presupuesto,
                reinterpret_cast<const uint8_t*>(vuelo.data()));
  }

  kt_test::TempDir carpeta_;
  DString exe_;
  TProtocoloGraviter g;
  kt_test::SinkRegistro sink;
};

// Over a pseudo-terminal at 38400 baud.
class GraviterPty : public Graviter {
 protected:
  // The base set-up goes first because the port's configuration is built from config_global. The
  // speed is 38400, the one rate that Lista_Baudios offers.
  void SetUp() override {
    Graviter::SetUp();
    DString motivo;
    TConfigPuerto registro(config_global);
    registro.puerto = 0;
    ASSERT_TRUE(puerto.Abre(38400, 0, 38400, motivo, registro));
  }
  int master() { return ptys[0].master; }
  // Identifies the instrument (wait flag clear).
  std::string Identifica(DString& identidad, DString& t2, DString& t3, bool espera = false) {
    // Callers use this for its effect on g as much as for the returned text: the driver remembers
    // the model, and later calls to Lista_Tracks_Disp and Bajar_Track depend on it. With espera
    // clear a short reply is reported as an error; with espera set the driver asks again. The
    // integer and the fourth text are dropped.
    int entero = 0;
    std::atomic<bool> cancela{false};
    DString t4;
    return Texto_Error_De([&] { g.Pregunta_Version(sink, identidad, puerto, entero, &cancela, espera, t2, t3, t4, 2); });
  }

  // Declared before puerto, so it is built first and destroyed last: the pseudo-terminal outlives
  // the port object that has it open.
  kt_test::PuertosPty ptys{1};
  TPuertoCom puerto;
};

// --- records ---

TEST_F(Graviter, RecordSizesFollowTheFlags) {
  // Checks a record's length twice, once on the encoder's side by its bit count and once on the
  // driver's side by what it decodes next. Records are padded to whole bytes: 24 bits take 3
  // bytes, 25 take 4 and 145 take 19.
  RegistroDigifly deltas;  // flag bytes 0 and 0
  RegistroDigifly absolutos;
  absolutos.altitud = Abs(1234);
  absolutos.vario = Abs(-25);
  absolutos.velocidad_aire = Abs(40);
  absolutos.rumbo = Abs(63);
  absolutos.tiempo = Abs(23000);
  absolutos.posicion = true;
  absolutos.velocidad = Abs(36);
  absolutos.latitud = AbsRad(0.5f);
  absolutos.longitud = AbsRad(-0.1f);
  const struct {
    const char* legend;
    RegistroDigifly registro;
    int tipo;
    int bits;
  } casos[] = {
      {"kind 1, every value a delta", deltas, 1, 24},
      {"kind 3 without position, every value a delta", deltas, 3, 25},
      {"kind 3 with a position, every value absolute", absolutos, 3, 145},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    int bits = 0;
    const std::string r = kt_test::Registro_Digifly(c.registro, c.tipo, &bits);
    EXPECT_EQ(c.bits, bits);
    EXPECT_EQ(size_t((c.bits + 7) / 8), r.size());
    // A marker record right behind it decodes only when the driver took
    // exactly that many bytes for the first one.
    RegistroDigifly marca;
    // The marker's values are absolute, so they don't depend on what the first record left behind.
    // 777 differs from the 1234 of the absolute record, so a stale altitude can't pass for the
    // marker's.
    marca.altitud = Abs(777);
    marca.tiempo = Abs(30000);
    kt_test::CabeceraDigifly cab;
    // The kind belongs to the flight's header, not to a record, so the marker is encoded in the
    // same kind as the record under test.
    cab.tipo = c.tipo;
    TVolGPS track(nullptr);
    Decodifica(kt_test::Vuelo_Digifly(cab, {c.registro, marca}), track);
    ASSERT_EQ(2, track.Numero_Puntos());
    EXPECT_EQ(777.0f, track.puntos[1].coord.altura);
    EXPECT_EQ(777.0f, track.puntos[1].altura_baro);
  }
}

TEST_F(Graviter, RecordValuesTable) {
  kt_test::CabeceraDigifly cab;  // 2024-10-07 06:26
  const TTempsUTC dia(2024, 10, 7, 0, 0, 0);
  RegistroDigifly a;
  a.altitud = Abs(1500);
  a.vario = Abs(-12);
  a.velocidad_aire = Abs(36);
  a.rumbo = Abs(45);
  // Times count seconds from midnight: 21600 + 1560 + 50 = 23210, the value expected in the table
  // below.
  a.tiempo = Abs(6 * 3600 + 26 * 60 + 50);
  a.posicion = true;
  a.velocidad = Abs(72);
  a.latitud = AbsRad(0.8f);
  a.longitud = AbsRad(0.1f);
  // Each delta applies to the previous record's value: altitude 1500 - 5 = 1495 and time 23210 + 4
  // = 23214. Angle deltas count 1e-7 rad, so 100 moves the latitude by 1e-5 rad, about 5.7e-4
  // degrees and well above the 1e-5 tolerance used below.
  RegistroDigifly b;  // deltas on top of a
  b.altitud = Delta(-5);
  b.vario = Delta(7);
  b.velocidad_aire = Delta(3);
  b.rumbo = Delta(-2);
  b.tiempo = Delta(4);
  b.posicion = true;
  b.velocidad = Delta(-3);
  b.latitud = DeltaRad(100);
  b.longitud = DeltaRad(-50);
  // One record that yields two points. Its time delta of 6 gives 23213 and 23216, and its latitude
  // delta of 120 gives steps of 60 and 120. Altitude is not split: both points get 1495, not
  // 1497.5 for the first.
  RegistroDigifly doble = b;
  doble.dos_puntos = true;
  doble.tiempo = Delta(6);
  doble.latitud = DeltaRad(120);
  // Its time, 100 seconds after midnight, lies before the header's 06:26 and is still expected on
  // the header's date. With no position of its own, it takes the first one that arrives later in
  // the flight.
  RegistroDigifly sin_pos;  // altitude only
  sin_pos.altitud = Abs(900);
  sin_pos.tiempo = Abs(100);

  // What a decoded point should hold: seconds from midnight of the header's date, altitude, and
  // degrees. posicion is false for a point whose place was filled in from a later record, even
  // though its coordinates are valid numbers.
  struct Punto {
    double segundos, altitud, lat, lon;
    bool posicion;
  };
  const struct {
    const char* legend;
    std::vector<RegistroDigifly> registros;
    std::vector<Punto> puntos;
  } casos[] = {
      {"absolute values", {a}, {{23210, 1500, 0.8 * kGrad, 0.1 * kGrad, true}}},
      {"deltas add to them",
       {a, b},
       {{23210, 1500, 0.8 * kGrad, 0.1 * kGrad, true},
        {23214, 1495, (0.8f + 100e-7f) * kGrad, (0.1f - 50e-7f) * kGrad, true}}},
      {"two points: the first halfway in time and place",
       {a, doble},
       {{23210, 1500, 0.8 * kGrad, 0.1 * kGrad, true},
        {23213, 1495, (0.8f + 60e-7f) * kGrad, (0.1f - 25e-7f) * kGrad, true},
        {23216, 1495, (0.8f + 120e-7f) * kGrad, (0.1f - 50e-7f) * kGrad, true}}},
      {"leading points take the first position and keep their altitudes",
       {sin_pos, sin_pos, a},
       {{100, 900, 0.8 * kGrad, 0.1 * kGrad, false},
        {100, 900, 0.8 * kGrad, 0.1 * kGrad, false},
        {23210, 1500, 0.8 * kGrad, 0.1 * kGrad, true}}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    TVolGPS track(nullptr);
    Decodifica(kt_test::Vuelo_Digifly(cab, c.registros), track);
    ASSERT_EQ(int(c.puntos.size()), track.Numero_Puntos());
    for (size_t i = 0; i < c.puntos.size(); ++i) {
      SCOPED_TRACE(i);
      const TPuntVol& p = track.puntos[int(i)];
      EXPECT_DOUBLE_EQ(c.puntos[i].segundos, Segundos(p, dia));
      EXPECT_EQ(float(c.puntos[i].altitud), p.coord.altura);
      EXPECT_EQ(float(c.puntos[i].altitud), p.altura_baro);
      EXPECT_NEAR(c.puntos[i].lat, p.coord.y, 1e-5);  // [degrees]: a float ulp
      EXPECT_NEAR(c.puntos[i].lon, p.coord.x, 1e-5);
      EXPECT_EQ(c.puntos[i].posicion, bool(p.flags_fix & FIX_POSICION));
      // With the position bit masked out, the remaining flags must be exactly these three, for
      // points with a borrowed position too.
      EXPECT_EQ(uint32_t(FIX_CALIDAD_2 | FIX_CALIDAD_3 | FIX_CALIDAD_4), p.flags_fix & ~uint32_t(FIX_POSICION));
    }
  }
  // Units of the other values: 0.1 m/s, km/h, as recorded.
  TVolGPS track(nullptr);
  // Speeds are recorded in km/h and stored in m/s: 36 gives 10 and 72 gives 20. Deltas add up in
  // recorded units before the conversion, so the second point has vario -12 + 7 = -5, stored as
  // -0.5, airspeed 39 / 3.6 and ground speed 69 / 3.6.
  Decodifica(kt_test::Vuelo_Digifly(cab, {a, b}), track);
  ASSERT_EQ(2, track.Numero_Puntos());
  EXPECT_FLOAT_EQ(-1.2f, track.puntos[0].vario);
  EXPECT_FLOAT_EQ(10.0f, track.puntos[0].velocidad_aire);
  EXPECT_FLOAT_EQ(20.0f, track.puntos[0].velocidad);
  EXPECT_FLOAT_EQ(45.0f, track.puntos[0].rumbo);
  EXPECT_FLOAT_EQ(-0.5f, track.puntos[1].vario);
  EXPECT_FLOAT_EQ(39 / 3.6f, track.puntos[1].velocidad_aire);
  EXPECT_FLOAT_EQ(69 / 3.6f, track.puntos[1].velocidad);
  EXPECT_FLOAT_EQ(43.0f, track.puntos[1].rumbo);
  // The extension layout of the I record.
  EXPECT_STREQ("I043639VAR4042IAS4345HDM4648GSP\r\n", track.registro_i.c_str());
  EXPECT_EQ(4, track.layout.Numero());
}

// Covers both ways a time can pass midnight. 86401 runs on beyond the 86400 seconds of a day and
// becomes 00:00:01 on the 8th; the later 7200 counts from midnight again. The date must advance
// once, not a second time when the count drops from 86406 to 7200.
TEST_F(Graviter, AFlightPastMidnightTakesTheNextDay) {
  kt_test::CabeceraDigifly cab;
  cab.hora = 23;
  cab.minuto = 58;
  cab.tipo = 1;
  std::vector<RegistroDigifly> r(4);
  r[0].tiempo = Abs(23 * 3600 + 59 * 60 + 58);
  r[1].tiempo = Abs(24 * 3600 + 1);  // 00:00:01
  r[2].tiempo = Delta(5);
  r[3].tiempo = Abs(2 * 3600);       // 02:00:00
  TVolGPS track(nullptr);
  Decodifica(kt_test::Vuelo_Digifly(cab, r), track);
  ASSERT_EQ(4, track.Numero_Puntos());
  const TTempsUTC esperados[] = {TTempsUTC(2024, 10, 7, 23, 59, 58), TTempsUTC(2024, 10, 8, 0, 0, 1),
                                 TTempsUTC(2024, 10, 8, 0, 0, 6), TTempsUTC(2024, 10, 8, 2, 0, 0)};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(esperados[i], track.puntos[i].tiempo) << i;
}

TEST_F(Graviter, KindTwoGivesNoPointsAndAShortFlightEndsCleanly) {
  kt_test::CabeceraDigifly cab;
  cab.tipo = 2;
  RegistroDigifly r;
  r.altitud = Abs(100);
  TVolGPS track(nullptr);
  Decodifica(kt_test::Vuelo_Digifly(cab, {r, r}), track);
  EXPECT_EQ(0, track.Numero_Puntos());
  // More records announced than the flight holds: the budget ends it.
  cab.tipo = 1;
  // The header announces 40 records while two follow. Running out of records is not an error and
  // keeps the points already decoded, whereas the header cut to 9 bytes further down throws.
  std::string vuelo = kt_test::Vuelo_Digifly(cab, {r, r}, 40);
  TVolGPS corto(nullptr);
  Decodifica(vuelo, corto);
  EXPECT_EQ(2, corto.Numero_Puntos());
  // A header cut short.
  TVolGPS nada(nullptr);
  EXPECT_EQ("Error Graviter 1", Texto_Error_De([&] { Decodifica(vuelo.substr(0, 9), nada); }));
}

// --- memory images ---

TEST_F(Graviter, MemoryWalkTable) {
  kt_test::CabeceraDigifly cab;
  cab.tipo = 1;
  RegistroDigifly r;
  r.altitud = Abs(321);
  const std::string vuelo = kt_test::Vuelo_Digifly(cab, {r, r, r});
  const int L = 400;
  const struct {
    const char* legend;
    uint32_t inicio;
    std::string imagen;
    int tracks;
    const char* error;
  } casos[] = {
      {"a chain starting at 0xFFFFFF", 1700, kt_test::Imagen_Digifly(1700, L, {}), 0, ""},
      {"one flight at the image's start", 1700, kt_test::Imagen_Digifly(1700, L, {vuelo}), 1, ""},
      {"start pointer 1699", 1699, kt_test::Imagen_Digifly(1700, L, {vuelo}), 0, "Error Graviter 18 1699,"},
      {"start pointer past the image", 1700 + L + 1, kt_test::Imagen_Digifly(1700, L, {vuelo}), 0,
       "Error Graviter 18 2101,"},
      {"a link past the image", 1700, std::string("\x00\x30\x00", 3) + std::string(L - 3, '\0'), 0, "Error Graviter 15"},
      {"a link back to the flight itself", 1700, std::string("\x00\x06\xA4", 3) + std::string(L - 3, '\0'), 0,
       "Error Graviter 15"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    ASSERT_EQ(size_t(L), c.imagen.size());
    // Larger than the image on purpose: 810 bytes for 400, zero-filled after the copy. Lee_Memoria
    // is told L alone, so it can't check the extra room; keep this size in step with what the
    // driver expects.
    std::vector<uint8_t> buffer(2 * size_t(L) + 10);
    std::copy(c.imagen.begin(), c.imagen.end(), buffer.begin());
    VectorP<TVolGPS> tracks(4, 4, true);
    std::atomic<bool> cancela{false};
    const std::string e =
        Texto_Error_De([&] { g.Lee_Memoria(sink, tracks, &cancela, true, c.inicio, buffer.data(), L); });
    // Compared as a prefix, because the driver appends details such as the offending address to
    // some messages.
    EXPECT_EQ(0u, e.find(c.error)) << e;
    if (*c.error) continue;
    ASSERT_EQ(c.tracks, tracks.Numero());
    for (int i = 0; i < tracks.Numero(); ++i) EXPECT_EQ(3, tracks[i].Numero_Puntos());
  }
}

// --- the instrument ---

TEST_F(GraviterPty, IdentityTable) {
  // One character short of a full reply, which has 42: as the hand-written row below shows, 26 for
  // the model, 5 for the version, a blank, 8 for the serial number with its trailing blank, then
  // CR LF.
  const std::string corta = kt_test::Identidad_Digifly("DIGIFLY AIR").substr(0, 41);
  std::string letra = kt_test::Identidad_Digifly("DIGIFLY AIR");
  // Index 31 is the blank between version and serial number, so a letter there means the fields
  // are out of place.
  letra[31] = 'X';
  const struct {
    const char* legend;
    std::vector<std::string> respuestas;
    bool espera;
    const char* error;
    const char* identidad;
    int tipo;
  } casos[] = {
      {"a 41-character reply", {corta}, false, "Error Graviter 4", "", 0},
      {"a 41-character reply asked again", {corta, kt_test::Identidad_Digifly("DIGIFLY RUNNER XC")}, true, "",
       "DIGIFLY RUNNER XC", GRAVITER_RUNNER},
      {"a letter in column 31", {letra}, false, "Error Graviter 10", "", 0},
      {"DIGIFLY FLYER", {kt_test::Identidad_Digifly("DIGIFLY FLYER")}, false, "", "DIGIFLY FLYER", GRAVITER_FLYER},
      {"another model", {kt_test::Identidad_Digifly("DIGIFLY AIR")}, false, "", "DIGIFLY AIR", GRAVITER_OTRO},
      {"a 26-character model", {std::string(26, 'M') + "V1.23 SN00417 \r\n"}, false, "",
       "MMMMMMMMMMMMMMMMMMMMMMMMMM", GRAVITER_OTRO},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    // A new emulator for each row, gone before the next one starts, so replies left over from one
    // row are not served to another. Its replies are given in order, which lets the second row
    // answer badly first and properly after.
    kt_test::EmuladorDigifly emu(master(), c.respuestas);
    DString identidad, t2, t3;
    EXPECT_EQ(c.error, Identifica(identidad, t2, t3, c.espera));
    if (*c.error) continue;
    // Characters 0 to 24 (25 when that is not a blank), padding included.
    std::string esperada = c.identidad;
    // "DIGIFLY AIR" has 11 characters and gains 14 blanks; the 26-character model is already
    // longer and stays as it is.
    if (esperada.size() < 25) esperada.resize(25, ' ');
    EXPECT_EQ(esperada, identidad.c_str());
    EXPECT_EQ(esperada, g.Modelo().c_str());
    EXPECT_EQ(c.tipo, g.Tipo_Modelo());
    EXPECT_STREQ("V1.23", t2.c_str());
    EXPECT_STREQ("SN00417 ", t3.c_str());
  }
}

// The blocks share one driver and their order matters: the first needs a driver that has not
// identified an instrument yet, and each later one replaces the remembered model. The emulator
// counts the two download commands, z for the last flight and y for the whole memory, so the test
// sees which one the model led to.
TEST_F(GraviterPty, ModelsDecideTheChoicesAndTheDownload) {
  kt_test::CabeceraDigifly cab;
  cab.tipo = 1;
  RegistroDigifly r;
  r.altitud = Abs(444);
  r.tiempo = Abs(3600);
  const std::string vuelo = kt_test::Vuelo_Digifly(cab, {r, r});
  {
    SCOPED_TRACE("before any identity: two choices");
    TVectorTracksDisp lista;
    g.Lista_Tracks_Disp(puerto, lista, nullptr);
    ASSERT_EQ(2, lista.Numero());
    EXPECT_STREQ(Idioma_Comm[22], lista[0].Nombre.c_str());
    EXPECT_EQ(1, lista[0].Numero);
    EXPECT_STREQ(Idioma_Comm[23], lista[1].Nombre.c_str());
    EXPECT_EQ(0, lista[1].Numero);
    // The comparisons above would also hold if both language entries were empty, so their having
    // text is checked separately.
    EXPECT_STRNE("", Idioma_Comm[22]);
    EXPECT_STRNE("", Idioma_Comm[23]);
  }
  {
    SCOPED_TRACE("DIGIFLY FLYER lists and downloads nothing");
    // The emulator does have a flight to give, so the zero points below come from the driver not
    // asking for it.
    kt_test::EmuladorDigifly emu(master(), {kt_test::Identidad_Digifly("DIGIFLY FLYER")}, vuelo);
    DString identidad, t2, t3;
    ASSERT_EQ("", Identifica(identidad, t2, t3));
    TVectorTracksDisp lista;
    g.Lista_Tracks_Disp(puerto, lista, nullptr);
    EXPECT_EQ(0, lista.Numero());
    VectorP<TVolGPS> tracks(2, 2, true);
    // The download is given one empty track to start from. The first flight goes into it, and
    // further flights are added behind it when the flag is set.
    tracks.Inserta_En_VectorP(new TVolGPS(nullptr), -1);
    std::atomic<bool> cancela{false};
    g.Bajar_Track(sink, tracks, puerto, &cancela, false, &lista);
    EXPECT_EQ(0, tracks[0].Numero_Puntos());
    EXPECT_EQ(0, emu.Pedidos_z() + emu.Pedidos_y());
  }
  {
    SCOPED_TRACE("DIGIFLY RUNNER lists nothing and takes the last flight");
    kt_test::EmuladorDigifly emu(master(), {kt_test::Identidad_Digifly("DIGIFLY RUNNER")}, vuelo);
    DString identidad, t2, t3;
    ASSERT_EQ("", Identifica(identidad, t2, t3));
    TVectorTracksDisp lista;
    g.Lista_Tracks_Disp(puerto, lista, nullptr);
    EXPECT_EQ(0, lista.Numero());
    VectorP<TVolGPS> tracks(2, 2, true);
    tracks.Inserta_En_VectorP(new TVolGPS(nullptr), -1);
    std::atomic<bool> cancela{false};
    g.Bajar_Track(sink, tracks, puerto, &cancela, false, &lista);
    EXPECT_EQ(1, emu.Pedidos_z());
    ASSERT_EQ(2, tracks[0].Numero_Puntos());
    EXPECT_EQ(444.0f, tracks[0].puntos[1].coord.altura);
    EXPECT_EQ(TTempsUTC(2024, 10, 7, 1, 0, 0), tracks[0].puntos[1].tiempo);
  }
  {
    SCOPED_TRACE("another model: the choice of the whole memory");
    // Both replies are available, the last flight and the whole memory, so the counts of y and z
    // show that choice 0 selects the memory.
    kt_test::EmuladorDigifly emu(master(), {kt_test::Identidad_Digifly("DIGIFLY AIR")}, vuelo,
                                 kt_test::Memoria_Digifly(1700, kt_test::Imagen_Digifly(1700, 600, {vuelo})));
    DString identidad, t2, t3;
    ASSERT_EQ("", Identifica(identidad, t2, t3));
    TVectorTracksDisp lista;
    g.Lista_Tracks_Disp(puerto, lista, nullptr);
    ASSERT_EQ(2, lista.Numero());
    lista.Indice_Elegido = 0;
    VectorP<TVolGPS> tracks(2, 2, true);
    tracks.Inserta_En_VectorP(new TVolGPS(nullptr), -1);
    std::atomic<bool> cancela{false};
    g.Bajar_Track(sink, tracks, puerto, &cancela, true, &lista);
    EXPECT_EQ(1, emu.Pedidos_y());
    EXPECT_EQ(0, emu.Pedidos_z());
    ASSERT_EQ(1, tracks.Numero());
    EXPECT_EQ(2, tracks[0].Numero_Puntos());
  }
}

TEST_F(GraviterPty, CircularMemoryWithThreeFlights) {
  std::vector<std::string> vuelos;
  for (int v = 0; v < 3; ++v) {
    kt_test::CabeceraDigifly cab;
    cab.hora = 10 + v;
    std::vector<RegistroDigifly> r(30 + 10 * v);
    for (size_t i = 0; i < r.size(); ++i) {
      // The first record sets every value and the rest are small deltas, so a record lost or
      // misread where the image wraps would shift the points after it. The flights hold 30, 40 and
      // 50 points and begin at 1000, 2000 and 3000 m, which tells them apart.
      r[i].altitud = i == 0 ? Abs(1000 * (v + 1)) : Delta(1);
      r[i].tiempo = i == 0 ? Abs((10 + v) * 3600) : Delta(2);
      r[i].posicion = true;
      r[i].latitud = i == 0 ? AbsRad(0.8f) : DeltaRad(10);
      r[i].longitud = i == 0 ? AbsRad(0.1f) : DeltaRad(-10);
    }
    vuelos.push_back(kt_test::Vuelo_Digifly(cab, r));
  }
  const int L = 1200;
  // The image covers addresses 1700 to 2900, so starting at 2600 leaves 300 bytes before the wrap
  // to its beginning.
  const uint32_t P = 1700 + 900;  // the second flight wraps past the image's end
  const std::string imagen = kt_test::Imagen_Digifly(P, L, vuelos);
  const std::string memoria = kt_test::Memoria_Digifly(P, imagen);
  // With the flag set each flight gets its own track; with it clear all 120 points land in the
  // single track given.
  for (bool marca : {true, false}) {
    SCOPED_TRACE(marca ? "the facade's flag set" : "the flag clear");
    kt_test::EmuladorDigifly emu(master(), {kt_test::Identidad_Digifly("DIGIFLY AIR")}, "", memoria);
    DString identidad, t2, t3;
    ASSERT_EQ("", Identifica(identidad, t2, t3));
    TVectorTracksDisp lista;
    g.Lista_Tracks_Disp(puerto, lista, nullptr);
    lista.Indice_Elegido = 0;
    VectorP<TVolGPS> tracks(4, 4, true);
    tracks.Inserta_En_VectorP(new TVolGPS(nullptr), -1);
    std::atomic<bool> cancela{false};
    g.Bajar_Track(sink, tracks, puerto, &cancela, marca, &lista);
    ASSERT_EQ(marca ? 3 : 1, tracks.Numero());
    if (marca) {
      for (int v = 0; v < 3; ++v) {
        ASSERT_EQ(30 + 10 * v, tracks[v].Numero_Puntos()) << v;
        EXPECT_EQ(float(1000 * (v + 1)), tracks[v].puntos[0].coord.altura);
        EXPECT_EQ(TTempsUTC(2024, 10, 7, 10 + v, 0, 0), tracks[v].puntos[0].tiempo);
        const TPuntVol& ultimo = tracks[v].puntos[29 + 10 * v];
        // The instrument keeps the latitude as a single: the deltas add up
        // in single precision.
        float lat = 0.8f;
        // Rounds to single precision at every step, as the driver must. Near 0.8 a float moves in
        // steps of about 6e-8, so each 1e-6 becomes 17 steps, some 1.3e-8 too much. After 29
        // deltas that makes about 2e-5 degrees, far beyond the 1e-9 allowed, so adding all the
        // deltas at once would not match.
        for (int i = 0; i < 29 + 10 * v; ++i) lat = float(lat + 10 * 1e-7);
        EXPECT_NEAR(lat * kGrad, ultimo.coord.y, 1e-9);
      }
      // Tracks 1 and 2 are those the driver adds itself, and it must give them different colours.
      // Track 0 came from the test and is left out.
      EXPECT_NE(tracks[1].color, tracks[2].color);
    } else {
      EXPECT_EQ(30 + 40 + 50, tracks[0].Numero_Puntos());
    }
    // The dump holds the command, the pointer, the image and its trailer.
    const std::string dump = kt_test::ReadFile(carpeta_.file("graviter.dat"));
    // The loop downloads twice into the same folder, so an equal size also shows that the second
    // dump replaced the first instead of being appended to it.
    EXPECT_EQ(memoria.size(), dump.size());
    EXPECT_TRUE(memoria == dump);
    const auto estados = sink.Estados();
    for (const char* paso : {"pas1", "pas2", "pas3", "pas4", "pas5", "pas6"})
      EXPECT_NE(estados.end(), std::find(estados.begin(), estados.end(), paso)) << paso;
  }
}

// Each row breaks the exchange at a later or earlier stage: the echo of the command, the
// three-byte pointer, its range, the checksum and the closing asterisk. An error has to leave the
// caller's track empty, even when the complete image has arrived, so nothing may be decoded before
// the checks pass.
TEST_F(GraviterPty, MemoryDownloadErrorTable) {
  kt_test::CabeceraDigifly cab;
  RegistroDigifly r;
  r.altitud = Abs(5);
  const std::string imagen = kt_test::Imagen_Digifly(1700, 300, {kt_test::Vuelo_Digifly(cab, {r})});
  std::string sin_asterisco = kt_test::Memoria_Digifly(1700, imagen);
  // The asterisk is the fourth character from the end; the rest of the reply stays intact.
  sin_asterisco[sin_asterisco.size() - 4] = '#';
  const struct {
    const char* legend;
    std::string respuesta;
    const char* error;
  } casos[] = {
      {"no trailing \"*\"", sin_asterisco, "Error Graviter 17  n="},
      {"a bad checksum", kt_test::Memoria_Digifly(1700, imagen, 0x21), "Error Graviter 14 (checksum  "},
      {"no echo", "", "Error Graviter 5"},
      {"another echo", "x", "Error Graviter 6"},
      {"a pointer cut short", std::string("y\x00\x06", 3), "Error Graviter 7"},
      {"pointer 1699", kt_test::Memoria_Digifly(1699, imagen), "Error Graviter 18 1699,"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    kt_test::EmuladorDigifly emu(master(), {kt_test::Identidad_Digifly("DIGIFLY AIR")}, "", c.respuesta);
    DString identidad, t2, t3;
    ASSERT_EQ("", Identifica(identidad, t2, t3));
    TVectorTracksDisp lista;
    lista.Indice_Elegido = 0;
    VectorP<TVolGPS> tracks(2, 2, true);
    tracks.Inserta_En_VectorP(new TVolGPS(nullptr), -1);
    std::atomic<bool> cancela{false};
    const std::string e = Texto_Error_De([&] { g.Bajar_Track(sink, tracks, puerto, &cancela, true, &lista); });
    EXPECT_EQ(0u, e.find(c.error)) << e;
    EXPECT_EQ(0, tracks[0].Numero_Puntos());
  }
}

TEST_F(GraviterPty, ADumpThatCannotBeWrittenDoesNotStopTheDownload) {
  kt_test::CabeceraDigifly cab;
  RegistroDigifly r;
  r.altitud = Abs(5);
  const std::string imagen = kt_test::Imagen_Digifly(1700, 300, {kt_test::Vuelo_Digifly(cab, {r})});
  // Replaces the path set by SetUp with one in a folder that doesn't exist, so the dump can't be
  // created. TearDown still restores the original, since it uses the copy in exe_.
  TStringNomFitx::Set_Path_Exe((kt_platform::FromSystemPath(carpeta_.path()) + "\\missing\\prog").c_str());
  kt_test::EmuladorDigifly emu(master(), {kt_test::Identidad_Digifly("DIGIFLY AIR")}, "",
                               kt_test::Memoria_Digifly(1700, imagen));
  DString identidad, t2, t3;
  ASSERT_EQ("", Identifica(identidad, t2, t3));
  TVectorTracksDisp lista;
  // The list has no entries here; the chosen index alone is enough to select the whole memory.
  lista.Indice_Elegido = 0;
  VectorP<TVolGPS> tracks(2, 2, true);
  tracks.Inserta_En_VectorP(new TVolGPS(nullptr), -1);
  std::atomic<bool> cancela{false};
  EXPECT_EQ("", Texto_Error_De([&] { g.Bajar_Track(sink, tracks, puerto, &cancela, true, &lista); }));
  EXPECT_EQ(1, tracks[0].Numero_Puntos());
}

// Encodes a logged flight, downloads it and compares it with the source. Every record carries
// absolute values, so rounding stays within a single point and doesn't build up along the flight
// as it does with deltas.
TEST_F(GraviterPty, ARealFlightComesBackPointForPoint) {
  TVolGPS igc(nullptr);
  DString error;
  ASSERT_TRUE(igc.Lee_IGC_Fichero(TStringNomFitx(kt_platform::FromSystemPath(kt_test::DataPath("igc/20241007TZN.igc")).c_str()),
                                  error, nullptr, false))
      << error.c_str();
  const int n = igc.Numero_Puntos();
  ASSERT_GT(n, 100);
  kt_test::CabeceraDigifly cab;
  // The header takes its date from the first point, because records hold nothing but seconds of
  // the day.
  const TTempsUTC& t0 = igc.puntos[0].tiempo;
  cab.dia = t0.dia;
  cab.mes = t0.mes;
  cab.anyo = t0.anyo;
  cab.hora = t0.hora;
  cab.minuto = t0.minuto;
  std::vector<RegistroDigifly> registros;
  for (int i = 0; i < n; ++i) {
    const TPuntVol& p = igc.puntos[i];
    RegistroDigifly r;
    // The instrument keeps whole metres, which is why the comparison at the end rounds both
    // altitudes.
    r.altitud = Abs(int(std::lround(p.coord.altura)));
    r.tiempo = Abs(p.tiempo.hora * 3600 + p.tiempo.minuto * 60 + int(p.tiempo.segundos));
    r.posicion = true;
    r.latitud = AbsRad(float(p.coord.y / kGrad));
    r.longitud = AbsRad(float(p.coord.x / kGrad));
    registros.push_back(r);
  }
  kt_test::EmuladorDigifly emu(master(), {kt_test::Identidad_Digifly("DIGIFLY RUNNER")},
                               kt_test::Vuelo_Digifly(cab, registros));
  DString identidad, t2, t3;
  ASSERT_EQ("", Identifica(identidad, t2, t3));
  VectorP<TVolGPS> tracks(2, 2, true);
  tracks.Inserta_En_VectorP(new TVolGPS(nullptr), -1);
  std::atomic<bool> cancela{false};
  // No list is passed: for this model the driver fetches the last flight without a choice.
  g.Bajar_Track(sink, tracks, puerto, &cancela, false, nullptr);
  const TVolGPS& t = tracks[0];
  // Fatal on a mismatch, because the loop below indexes both tracks up to n.
  ASSERT_EQ(n, t.puntos.Numero());
  for (int i = 0; i < n; ++i) {
    SCOPED_TRACE(i);
    // A single-precision radian holds about 1e-7 rad: 6e-6 degrees.
    EXPECT_NEAR(igc.puntos[i].coord.y, t.puntos[i].coord.y, 1e-5);
    EXPECT_NEAR(igc.puntos[i].coord.x, t.puntos[i].coord.x, 1e-5);
    EXPECT_EQ(std::lround(igc.puntos[i].coord.altura), std::lround(t.puntos[i].coord.altura));
    EXPECT_EQ(igc.puntos[i].tiempo, t.puntos[i].tiempo);
  }
  EXPECT_EQ(n, sink.Primero(WM_GPS_TOTAL));
}

// Runs without an emulator, so none of these calls may depend on a reply. Unsupported operations
// must throw "NOP" instead of returning quietly, which would look like a transfer that worked.
TEST_F(GraviterPty, CapabilitiesAndRefusedOperations) {
  EXPECT_TRUE(g.Admite_Preguntar_Version(puerto));
  EXPECT_TRUE(g.Admite_Bajar_Track(puerto));
  EXPECT_TRUE(g.Admite_Comando_Instrumento(puerto));
  EXPECT_TRUE(g.Requiere_Activar_Puerto());
  EXPECT_FALSE(g.Admite_Nombre_Usuario(puerto));  // the driver stores no user name
  EXPECT_FALSE(g.Admite_Tiempo_Real(puerto));
  EXPECT_FALSE(g.Admite_Enviar_Waypoints(puerto));
  EXPECT_FALSE(g.Admite_Bajar_Waypoints(puerto));
  EXPECT_FALSE(g.Admite_Apagar(puerto));
  EXPECT_EQ(38400, g.Baudios_Defecto(puerto, 2, puerto.Config));
  Vector<int> baudios(2, 2);
  // Starts at 0 so that the 38400 checked below can only have been written by Lista_Baudios.
  int defecto = 0;
  DString nota;
  g.Lista_Baudios(baudios, defecto, nota);
  ASSERT_EQ(1, baudios.Numero());
  EXPECT_EQ(38400, baudios[0]);
  EXPECT_EQ(38400, defecto);
  EXPECT_EQ(32000, g.Num_Puntos_Track());
  EXPECT_STREQ("Digifly", g.Nombre_Largo().c_str());
  EXPECT_STREQ("DGR", g.Nombre_Corto().c_str());
  std::atomic<bool> cancela{false};
  TBalizas balizas;
  EXPECT_EQ("NOP", Texto_Error_De([&] { g.Bajar_Balizas(sink, balizas, puerto, &cancela); }));
  EXPECT_EQ("NOP", Texto_Error_De([&] { g.Enviar_Balizas(sink, balizas, puerto, &cancela); }));
  EXPECT_EQ("NOP", Texto_Error_De([&] { g.Apagar_GPS(puerto); }));
}

}  // namespace
