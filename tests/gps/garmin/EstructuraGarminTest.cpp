// Garmin data records: encodings, track points and headers, route headers,
// date, position, fix and satellite records. Byte layouts from Garmin's
// published serial protocol document (001-00063-00).
#include "gps/garmin/EstructuraGarmin.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "DatumsTest.hpp"
#include "RegistrosPrueba.hpp"
#include "base/StringNomFitx.hpp"
#include "base/Temps.hpp"
#include "data/tracks/PuntVol.hpp"
#include "data/tracks/VolGPS.hpp"
#include "gps/DatosGPSActual.hpp"
#include "gps/ErrorPr.hpp"
#include "graphics/context/ColorIG.hpp"

namespace {

using namespace kt_test;

constexpr double kPi = 3.14159265358979323846;

class RegistrosGarmin : public kt_test::ConDatums {};

// --- encodings ---

TEST_F(RegistrosGarmin, SemicirclesBothWays) {
  // 0x40000000 is half of 2^31 and gives 90 degrees; 0x80000000 is read as signed, -2^31, and
  // gives -180. Both limits must be accepted.
  const Bytes polo{0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x80};
  TPuntoCoord p;
  EXPECT_TRUE(Semicirculos_a_Coord(polo.data(), p));
  EXPECT_DOUBLE_EQ(90.0, p.y);
  EXPECT_DOUBLE_EQ(-180.0, p.x);

  TPuntoCoord q;
  q.y = 45;
  q.x = 10;
  uint8_t b[8];
  Coord_a_Semicirculos(q, b);
  EXPECT_EQ((Bytes{0x00, 0x00, 0x00, 0x20, 0xC7, 0x71, 0x1C, 0x07}), Bytes(b, b + 8));
  q.x = -10;  // truncated toward zero
  Coord_a_Semicirculos(q, b);
  // -10 degrees is -119304647.1 semicircles and is stored as -119304647, 0xF8E38E39. Rounding down
  // would end in 0x38 instead.
  EXPECT_EQ((Bytes{0x39, 0x8E, 0xE3, 0xF8}), Bytes(b + 4, b + 8));

  // Latitude 0x7FFFFFFF semicircles is about 180 degrees: off the globe.
  const Bytes fuera{0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0};
  EXPECT_FALSE(Semicirculos_a_Coord(fuera.data(), p));
}

TEST_F(RegistrosGarmin, SemicirclesCarryTheDatumShift) {
  // A point received in WGS 84 read into the European datum 1950 moves by
  // about a hundred metres; writing it back gives the received semicircles.
  const int ed50 = Datum("European 1950");
  // A negative index means the datum was not found in the list, and nothing below would make
  // sense.
  ASSERT_GE(ed50, 0);
  TListaDatums::Pon_Indice_Configurado(ed50);
  TPuntoCoord q;
  q.y = 40.0;
  q.x = -3.0;
  uint8_t b[8];
  Coord_a_Semicirculos(q, b);
  TPuntoCoord p;
  EXPECT_TRUE(Semicirculos_a_Coord(b, p));
  EXPECT_NEAR(40.0, p.y, 1e-6);
  EXPECT_NEAR(-3.0, p.x, 1e-6);
  // The configured datum is global. Index 0 makes the next read leave out the European shift, and
  // also leaves the setting in place for later tests.
  TListaDatums::Pon_Indice_Configurado(0);
  TPuntoCoord wgs;
  Semicirculos_a_Coord(b, wgs);
  // The round trip alone would also pass if no shift were applied in either direction. This check
  // shows that the bytes really hold a moved point: 0.0005 degrees is about 55 m of latitude.
  EXPECT_GT(std::fabs(wgs.y - 40.0) + std::fabs(wgs.x + 3.0), 0.0005);
}

TEST(CamposGarmin, FixedWidthAndVariableStrings) {
  uint8_t b[64];
  Copia_Campo_Fijo(b, "sendero.wpt", 6);
  EXPECT_EQ("SENDER", std::string(reinterpret_cast<char*>(b), 6));
  Copia_Campo_Fijo(b, "Mt. Blanc", 40);
  EXPECT_EQ("MT" + std::string(38, ' '), std::string(reinterpret_cast<char*>(b), 40));
  // Blanks are trimmed on both sides and reading stops at the NUL, so the letters behind it are
  // ignored. The next check has no NUL inside the field, and there the width of 4 ends the text.
  const char campo[8] = {' ', 'A', 'B', ' ', 0, 'Z', 'Z', 'Z'};
  EXPECT_STREQ("AB", Lee_Campo_Fijo(reinterpret_cast<const uint8_t*>(campo), 8).c_str());
  EXPECT_STREQ("ABCD", Lee_Campo_Fijo(reinterpret_cast<const uint8_t*>("ABCDEFG"), 4).c_str());

  // The result of 8 counts two letters and a NUL for each text, plus two more zero bytes.
  EXPECT_EQ(8, Str_a_GarminVarios(b, 10, "AB", "CD"));
  EXPECT_EQ(Bytes({'A', 'B', 0, 'C', 'D', 0, 0, 0}), Bytes(b, b + 8));
  // With the same limit of 10, five letters are already too many: four fit and five throw.
  EXPECT_EQ("Error 2 in Str_a_GarminVarios", Error_De([&] { Str_a_GarminVarios(b, 10, "ABC", "DE"); }));
}

// Indexes 5 and 6 give the same colour, and writing it yields 5, the lower one. Index 16 reads as
// black, which is written as 0. A colour outside the palette is written as 255.
TEST(CamposGarmin, ColourIndexesBothWays) {
  EXPECT_EQ(TColoresIG::F_DarkCyan(), Color_Garmin_a_Color(6));
  EXPECT_EQ(TColoresIG::F_DarkCyan(), Color_Garmin_a_Color(5));
  EXPECT_EQ(5, Color_a_Color_Garmin(TColoresIG::F_DarkCyan()));
  EXPECT_EQ(TColoresIG::F_Black(), Color_Garmin_a_Color(16));
  EXPECT_EQ(0, Color_a_Color_Garmin(TColoresIG::F_Black()));
  EXPECT_EQ(15, Color_a_Color_Garmin(TColoresIG::F_White()));
  EXPECT_EQ(255, Color_a_Color_Garmin(TColorIG(0x123456)));
  for (int i = 0; i <= 15; ++i) {
    SCOPED_TRACE(i);
    // Index 6 is the only one of the sixteen that does not come back as itself.
    EXPECT_EQ(i == 6 ? 5 : i, Color_a_Color_Garmin(Color_Garmin_a_Color(i)));
  }
}

// Gives the fixed size and the room for strings separately. An unknown type throws, so a caller
// never goes on with sizes of another type.
TEST(CamposGarmin, SizeTable) {
  int fijo = 0, variable = 0;
  Tamanyo_Estructura_Garmin(108, fijo, variable);
  EXPECT_EQ(48, fijo);
  EXPECT_EQ(165, variable);
  Tamanyo_Estructura_Garmin(1006, fijo, variable);
  EXPECT_EQ(22, fijo);
  EXPECT_EQ("Estructura Garmin desconocida D999", Error_De([&] { Tamanyo_Estructura_Garmin(999, fijo, variable); }));
}

TEST(CamposGarmin, TimeFromTheGarminEpoch) {
  TTempsUTC t;
  Tiempo_Garmin_a_Temps(0, t);
  EXPECT_EQ(1989, t.anyo);
  EXPECT_EQ(12, t.mes);
  EXPECT_EQ(31, t.dia);
  EXPECT_EQ(0, t.hora);
  // One day plus 3661 seconds is 1990-01-01 01:01:01, and converting back must give the same
  // count.
  Tiempo_Garmin_a_Temps(86400 + 3661, t);
  EXPECT_EQ(1990, t.anyo);
  EXPECT_EQ(1, t.hora);
  EXPECT_EQ(86400u + 3661u, Temps_a_Tiempo_Garmin(t));
}

// --- track points ---

Bytes Punto_Base(size_t n, float alt = 0) {
  // Builds the part the track point types have in common: position, time and, when there is room
  // for it, altitude. A D300 is only 13 bytes long and has its segment flag at byte 12, where the
  // others hold the altitude, so the altitude is written only from 16 bytes up.
  Bytes b(n, 0);
  Pon32(b, 0, 0x20000000);      // 45 N
  Pon32(b, 4, 0x071C71C7);      // 10 E
  Pon32(b, 8, 86400);           // 1990-01-01 00:00:00
  if (n >= 16) PonF(b, 12, alt);
  return b;
}

// One record and the point it must give. A continua of 0 starts a new segment and 1 goes on with
// the current one, the opposite sense of the new_trk byte in the record.
struct FilaPunto {
  const char* legend;
  int32_t tipo;
  Bytes datos;
  float altura;       // point and GPS altitude [m]
  uint8_t continua;
  bool altura_valida;
};

// An altitude of 1e25 gives -9999 everywhere, but only D303 also clears the altitude flag; D300
// and D301 leave it set. In D301 a valid depth replaces the altitude with its sign changed. The
// segment byte is at a different offset in each type: 12, 20, 24, 17 and 22.
TEST_F(RegistrosGarmin, TrackPointTable) {
  // Both helpers take the record by value and return the changed copy, so each row starts from a
  // fresh base record.
  auto con = [](Bytes b, size_t at, uint8_t v) { b[at] = v; return b; };
  auto conF = [](Bytes b, size_t at, float f) { PonF(b, at, f); return b; };
  const FilaPunto filas[] = {
      {"D300 has no altitude", 300, Punto_Base(13), -9999.0f, 1, true},
      {"D300 new_trk starts a segment", 300, con(Punto_Base(13), 12, 1), -9999.0f, 0, true},
      {"D301 new_trk 1 starts a segment", 301, con(Punto_Base(21, 812.5f), 20, 1), 812.5f, 0, true},
      {"D301 altitude 1e25 is none", 301, Punto_Base(21, 1e25f), -9999.0f, 1, true},
      {"D301 depth 12.5 is altitude -12.5", 301, conF(Punto_Base(21, 3.0f), 16, 12.5f), -12.5f, 1, true},
      {"D301 depth 1e25 is no depth", 301, conF(Punto_Base(21, 3.0f), 16, 1e25f), 3.0f, 1, true},
      {"D302 new_trk at 24", 302, con(Punto_Base(25, 5.0f), 24, 1), 5.0f, 0, true},
      {"D303 altitude out of range", 303, Punto_Base(20, 1e25f), -9999.0f, 1, false},
      {"D303 byte 17 starts a segment", 303, con(Punto_Base(20, 7.0f), 17, 1), 7.0f, 0, true},
      {"D304 byte 22 = 1 starts a segment", 304, con(Punto_Base(24, 9.0f), 22, 1), 9.0f, 0, true},
  };
  for (const auto& f : filas) {
    SCOPED_TRACE(f.legend);
    TPuntVol p;
    Garmin_a_Punto_Track(Registro(f.tipo, f.datos), p);
    EXPECT_NEAR(45.0, p.coord.y, 1e-7);
    EXPECT_NEAR(10.0, p.coord.x, 1e-7);
    EXPECT_EQ(1990, p.tiempo.anyo);
    EXPECT_EQ(1, p.tiempo.dia);
    EXPECT_FLOAT_EQ(f.altura, p.coord.altura);
    // The same altitude goes to the point and to its separate GPS altitude.
    EXPECT_FLOAT_EQ(f.altura, p.altura_gps);
    EXPECT_EQ(f.continua, p.continua);
    EXPECT_EQ(f.altura_valida, (p.flags_fix & FIX_ALTURA) != 0);
    EXPECT_TRUE(p.flags_fix & FIX_POSICION);
  }
}

TEST_F(RegistrosGarmin, TrackPointExtrasAndInvalidPositions) {
  Bytes d302 = Punto_Base(25, 5.0f);
  PonF(d302, 20, 21.5f);
  TPuntVol p;
  Garmin_a_Punto_Track(Registro(302, d302), p);
  // The record holds degrees Celsius and the point kelvin: 21.5 + 273.15 = 294.65.
  EXPECT_NEAR(294.65, p.temperatura, 1e-4);

  Bytes d304 = Punto_Base(24, 9.0f);
  PonF(d304, 16, 1234.5f);
  Garmin_a_Punto_Track(Registro(304, d304), p);
  EXPECT_FLOAT_EQ(1234.5f, p.distancia);
  // A negative distance of whatever size is stored as -1.
  PonF(d304, 16, -3.0f);
  Garmin_a_Punto_Track(Registro(304, d304), p);
  EXPECT_FLOAT_EQ(-1.0f, p.distancia);

  Bytes fuera = Punto_Base(13);
  // This latitude is off the globe. The reader does not throw: it marks the point 'V' and leaves
  // the position flag clear, so callers have to look at those.
  Pon32(fuera, 0, 0x7FFFFFFF);
  TPuntVol q;
  Garmin_a_Punto_Track(Registro(300, fuera), q);
  EXPECT_EQ('V', q.validez);
  EXPECT_FALSE(q.flags_fix & FIX_POSICION);

  EXPECT_EQ("Error: estructura D3XX desconocida D305", Error_De([&] { Garmin_a_Punto_Track(Registro(305, fuera), q); }));
  TEstructuraGarmin r;
  r.tipo = 305;
  EXPECT_EQ("Error: estructura D3XX desconocida", Error_De([&] { Punto_Track_a_Garmin(r, q); }));
}

// The fields that survive depend on the type, so each group below is checked only where the record
// has room for it.
TEST_F(RegistrosGarmin, TrackPointWriteThenRead) {
  for (int32_t tipo : {300, 301, 302, 303, 304}) {
    SCOPED_TRACE(tipo);
    TPuntVol p;
    p.coord.y = -33.5;
    p.coord.x = 151.25;
    p.Set_Altitudes(123.0f);
    p.tiempo.SetSegs1970(1600000000);
    // A segment start is the value worth sending: a reader that ignored the flag would be noticed.
    p.continua = 0;
    p.temperatura = 290.0f;
    p.distancia = 77.0f;
    TEstructuraGarmin r;
    r.tipo = tipo;
    Punto_Track_a_Garmin(r, p);
    int fijo, variable;
    Tamanyo_Estructura_Garmin(tipo, fijo, variable);
    EXPECT_EQ(fijo, r.longitud);
    TPuntVol q;
    Garmin_a_Punto_Track(r, q);
    EXPECT_NEAR(p.coord.y, q.coord.y, 1e-7);
    EXPECT_NEAR(p.coord.x, q.coord.x, 1e-7);
    EXPECT_EQ(0, q.continua);
    // Only D300 and D304 are written with the time of the point. In the other three, bytes 8 to 11
    // go as zero.
    if (tipo == 300 || tipo == 304) {
      EXPECT_DOUBLE_EQ(1600000000.0, q.tiempo.Segs1970());
    } else {
      EXPECT_EQ(0u, Lee32(r, 8));  // the receiver stamps these itself
    }
    if (tipo != 300) {
      EXPECT_FLOAT_EQ(123.0f, q.coord.altura);
    }
    if (tipo == 301 || tipo == 302) {
      EXPECT_FLOAT_EQ(1e25f, LeeF(r, 16));  // depth: not valid
    }
    if (tipo == 302) {
      EXPECT_NEAR(290.0, q.temperatura, 1e-4);
    }
    if (tipo == 304) {
      EXPECT_FLOAT_EQ(77.0f, q.distancia);
      EXPECT_EQ(0xFF, r.Datos()[21]);
    }
  }
  // A negative altitude goes as 0; a point without temperature as "not valid".
  TPuntVol bajo;
  bajo.coord.y = 1;
  bajo.coord.x = 1;
  bajo.Set_Altitudes(-20.0f);
  TEstructuraGarmin r;
  r.tipo = 302;
  Punto_Track_a_Garmin(r, bajo);
  EXPECT_FLOAT_EQ(0.0f, LeeF(r, 12));
  EXPECT_FLOAT_EQ(1e25f, LeeF(r, 20));
  EXPECT_EQ(0, r.Datos()[24]);
}

// --- track headers ---

TEST_F(RegistrosGarmin, TrackHeaders) {
  TColoresIG::Lee_Predeterminados("0000FF,00FF00,FF0000");
  TVolGPS t(nullptr);
  // Asking for the next default colour can move the selection. It is set to 1 both before the
  // question and before the read, so that both start from the same place and must give the same
  // colour.
  TColoresIG::num_predeterminado_select = 1;
  const TColorIG siguiente = TColoresIG::Siguiente_Color_Predeterminado_NoW();
  TColoresIG::num_predeterminado_select = 1;
  // Byte 1 is the colour index. 255 stands for no particular colour and makes the reader take the
  // next default one; the name follows from byte 2.
  Bytes d310{0, 255, 'A', 'C', 'T', 'I', 'V', 'E', ' ', 'L', 'O', 'G', 0};
  Garmin_a_Cabecera_Track(Registro(310, d310), t);
  EXPECT_STREQ("ACTIVE LOG", t.log_dispositivo.c_str());
  EXPECT_EQ(siguiente.Word(), t.color);
  d310[1] = 6;
  // D312 goes through the same layout as D310, here with index 6 in place of 255.
  Garmin_a_Cabecera_Track(Registro(312, d310), t);
  EXPECT_EQ(TColoresIG::F_DarkCyan().Word(), t.color);

  // A last string without its NUL ends at the record's end.
  const Bytes sin_nul{1, 2, 'T', 'R', 'K'};
  Garmin_a_Cabecera_Track(Registro(310, sin_nul), t);
  EXPECT_STREQ("TRK", t.log_dispositivo.c_str());
  EXPECT_EQ(TColoresIG::F_DarkGreen().Word(), t.color);

  // A D311 holds nothing but a two-byte number. Name and colour from the record read before must
  // not remain, so the name is emptied and the colour becomes black.
  Garmin_a_Cabecera_Track(Registro(311, Bytes{3, 0}), t);
  EXPECT_TRUE(t.log_dispositivo.IsEmpty());
  EXPECT_EQ(TColoresIG::F_Black().Word(), t.color);

  EXPECT_EQ("Error, Unknown D31X structure 313", Error_De([&] { Garmin_a_Cabecera_Track(Registro(313, d310), t); }));
}

TEST_F(RegistrosGarmin, TrackHeadersWriteThenRead) {
  TVolGPS t(nullptr);
  // Folder and extension are dropped and the case is kept, which leaves the 13 characters of
  // "Sendero largo" and a total of 2 + 13 + 1 = 16 bytes.
  t.nombre = TStringNomFitx("\\tracks\\Sendero largo.trk");
  t.color = TColoresIG::F_DarkCyan().Word();
  for (int32_t tipo : {310, 312}) {
    TEstructuraGarmin r;
    r.tipo = tipo;
    Track_a_Cabecera_Garmin(r, t);
    EXPECT_EQ(2 + 13 + 1, r.longitud);
    EXPECT_EQ(1, r.Datos()[0]);
    EXPECT_EQ(5, r.Datos()[1]);
    TVolGPS u(nullptr);
    Garmin_a_Cabecera_Track(r, u);
    EXPECT_STREQ("Sendero largo", u.log_dispositivo.c_str());
    EXPECT_EQ(t.color, u.color);
  }
  // A name of 60 characters is cut to 50, without an error.
  t.nombre = TStringNomFitx((std::string(60, 'n') + ".trk").c_str());
  TEstructuraGarmin r;
  r.tipo = 310;
  Track_a_Cabecera_Garmin(r, t);
  EXPECT_EQ(2 + 50 + 1, r.longitud);
  // 258 is 0x0102 and goes low byte first, as 2 and 1. The name and the colour are not sent in
  // this type.
  t.indice_dispositivo = 258;
  r.tipo = 311;
  Track_a_Cabecera_Garmin(r, t);
  EXPECT_EQ(2, r.longitud);
  EXPECT_EQ(Bytes({2, 1}), Bytes(r.Datos(), r.Datos() + 2));
}

// --- route headers and links ---

TEST(RutasGarmin, HeadersBothWays) {
  TEstructuraGarmin r;
  r.tipo = 201;
  // A D201 is the route number in one byte and 20 characters of name, upper-cased, without folder
  // or extension and padded with blanks.
  Ruta_a_Cabecera_Garmin(r, TStringNomFitx("\\rutas\\vuelta.rte"), 7);
  EXPECT_EQ(21, r.longitud);
  EXPECT_EQ(7, r.Datos()[0]);
  EXPECT_EQ("VUELTA" + std::string(14, ' '), std::string(reinterpret_cast<const char*>(r.Datos() + 1), 20));
  DString nombre;
  int32_t numero = -1;
  Garmin_a_Cabecera_Ruta(r, nombre, numero);
  EXPECT_STREQ("VUELTA", nombre.c_str());
  EXPECT_EQ(7, numero);

  r.tipo = 202;
  Ruta_a_Cabecera_Garmin(r, TStringNomFitx((std::string(40, 'r') + ".rte").c_str()), 7);
  // A D202 is the name, cut to 29 characters and with its case kept, then its NUL and one more
  // zero byte.
  EXPECT_EQ(29 + 1 + 1, r.longitud);
  numero = -1;
  Garmin_a_Cabecera_Ruta(r, nombre, numero);
  EXPECT_EQ(std::string(29, 'r'), nombre.c_str());
  // D202 carries no number, so the reader leaves the caller's variable alone; the -1 set before
  // the call shows it.
  EXPECT_EQ(-1, numero);

  const Bytes sin_nul{'R', 'U', 'T', 'A'};
  Garmin_a_Cabecera_Ruta(Registro(202, sin_nul), nombre, numero);
  EXPECT_STREQ("RUTA", nombre.c_str());

  EXPECT_EQ("Error: estructura D20X desconocida", Error_De([&] { Garmin_a_Cabecera_Ruta(Registro(203, sin_nul), nombre, numero); }));
  r.tipo = 203;
  EXPECT_EQ("Error: estructura D2XX desconocida", Error_De([&] { Ruta_a_Cabecera_Garmin(r, TStringNomFitx("a"), 1); }));
}

// The link record is constant: the writer takes nothing but the record to fill. Bytes 8 to 19, 21
// and 22 are 0xFF, byte 0 is 3 and the other bytes are zero.
TEST(RutasGarmin, LinkRecord) {
  TEstructuraGarmin r;
  Rellena_D210(r);
  ASSERT_EQ(50, r.longitud);
  Bytes esperado(50, 0);
  esperado[0] = 3;
  for (int i = 8; i < 20; ++i) esperado[size_t(i)] = 0xFF;
  esperado[21] = esperado[22] = 0xFF;
  EXPECT_EQ(esperado, Bytes(r.Datos(), r.Datos() + 50));
}

// --- date, position, fix, satellites ---

TEST(FechaGarmin, D600BothWays) {
  // Month and day come first, then the year as 0x07E3 = 2019 and the hour in two bytes, both low
  // byte first, then minute and second.
  const Bytes d600{12, 15, 0xE3, 0x07, 20, 0, 46, 57};
  TTempsUTC t;
  D600_a_Fecha(Registro(600, d600), t);
  EXPECT_EQ(2019, t.anyo);
  EXPECT_EQ(12, t.mes);
  EXPECT_EQ(15, t.dia);
  EXPECT_EQ(20, t.hora);
  EXPECT_EQ(46, t.minuto);
  EXPECT_FLOAT_EQ(57.0f, t.segundos);
  // The record has whole seconds only. 57.9 must go as 57: rounding up would give 58, and at 59.9
  // an invalid 60.
  t.segundos = 57.9f;
  TEstructuraGarmin r;
  r.tipo = 600;
  Fecha_a_D600(r, t);
  EXPECT_EQ(d600, Bytes(r.Datos(), r.Datos() + r.longitud));
  EXPECT_EQ("Error: estructura D6XX desconocida", Error_De([&] { D600_a_Fecha(Registro(602, d600), t); }));
}

// Builds a 64-byte fix record with the given fix type and east and north speeds in m/s. The
// vertical speed at offset 50 stays zero.
Bytes D800(uint16_t fix, float este, float norte) {
  Bytes b(64, 0);
  PonF(b, 0, 219.9679f);          // alt above the ellipsoid [m]
  PonF(b, 4, 17.6f);              // epe
  b[16] = uint8_t(fix);
  PonD(b, 18, 247635.0);          // time of week [s]
  PonD(b, 26, 0.5);               // latitude [rad]
  PonD(b, 34, -1.0);              // longitude [rad]
  PonF(b, 42, este);
  PonF(b, 46, norte);
  PonF(b, 54, 26.4434f);          // msl_hght [m]
  b[58] = 18;                     // leap seconds
  Pon32(b, 60, 10325);            // days to the week's start
  return b;
}

struct FilaD800 {
  const char* legend;
  uint16_t fix;
  float este, norte;
  bool valida;
  double velocidad, rumbo;
};

// Fix types 2 to 4 give a valid position, 0 and 1 do not, yet speed and heading are filled in all
// the same. The heading runs clockwise from north between 0 and 2 pi: -1 east and 1 north would be
// -pi / 4 by plain arctangent and must come out as 7 pi / 4.
TEST_F(RegistrosGarmin, FixRecordTable) {
  const FilaD800 filas[] = {
      {"fix 1 is no position", 1, 0, 5, false, 5, 0},
      {"fix 0 is no position", 0, 0, 5, false, 5, 0},
      {"north", 3, 0, 5, true, 5, 0},
      {"east", 3, 5, 0, true, 5, kPi / 2},
      {"south-west", 2, -3, -4, true, 5, kPi + std::atan2(3.0, 4.0)},
      {"north-west", 4, -1, 1, true, std::sqrt(2.0), 7 * kPi / 4},
  };
  for (const auto& f : filas) {
    SCOPED_TRACE(f.legend);
    TDatosGPSActual d;
    Garmin_a_Datos_Actual(Registro(800, D800(f.fix, f.este, f.norte)), d);
    EXPECT_EQ(f.valida, d.Posicion_Valida);
    EXPECT_NEAR(f.velocidad, d.Velocidad, 1e-6);
    EXPECT_NEAR(f.rumbo, d.Rumbo, 1e-6);
    EXPECT_NEAR(0.5 * 57.29577951308232, d.Punto.y, 1e-9);
    EXPECT_NEAR(-57.29577951308232, d.Punto.x, 1e-9);
    // The altitude is the sum of two fields, the height above the ellipsoid and msl_hght: 219.9679
    // + 26.4434 = 246.4113 m.
    EXPECT_NEAR(219.9679 + 26.4434, d.Punto.altura, 1e-3);
    // The error estimate of the record, in its own units, is what ends up in HDOP.
    EXPECT_DOUBLE_EQ(17.6f, d.HDOP);
    EXPECT_TRUE(d.Usar_Ultimo);
    // 10325 days + 247635 s - 18 s after 1989-12-31: 2018-04-10 20:46:57.
    EXPECT_EQ(2018, d.Hora.anyo);
    EXPECT_EQ(4, d.Hora.mes);
    EXPECT_EQ(10, d.Hora.dia);
    EXPECT_EQ(20, d.Hora.hora);
    EXPECT_EQ(46, d.Hora.minuto);
    EXPECT_FLOAT_EQ(57.0f, d.Hora.segundos);
  }
  TDatosGPSActual d;
  EXPECT_EQ("Error: Unknown D8XX structure.", Error_De([&] { Garmin_a_Datos_Actual(Registro(801, D800(3, 0, 0)), d); }));
  Bytes fraccion = D800(3, 0, 0);
  // A quarter of a second in the time of week must reach the time: 57 + 0.25.
  PonD(fraccion, 18, 247635.25);
  Garmin_a_Datos_Actual(Registro(800, fraccion), d);
  EXPECT_FLOAT_EQ(57.25f, d.Hora.segundos);
}

// Latitude comes first, and both values are doubles in radians, not semicircles: 0.25 is about
// 14.32 degrees and 0.75 about 42.97.
TEST_F(RegistrosGarmin, PositionRecord) {
  Bytes d700(16, 0);
  PonD(d700, 0, 0.25);
  PonD(d700, 8, 0.75);
  TPuntoCoord p;
  D700_a_Coord(Registro(700, d700), p);
  EXPECT_NEAR(0.25 * 57.29577951308232, p.y, 1e-12);
  EXPECT_NEAR(0.75 * 57.29577951308232, p.x, 1e-12);
}

// Twelve entries of 7 bytes: satellite number, signal in two bytes, elevation, azimuth in two
// bytes and status. The signal 0x06A4 is 1700, which the sentence shows as 1700 * 1000 / 65536 =
// 25.9. Azimuths above 255 prove that the high byte is used.
Bytes Satelites() {
  Bytes b(84, 0);
  for (int i = 0; i < 12; ++i) {
    uint8_t* e = &b[size_t(i * 7)];
    e[0] = uint8_t(i + 1);
    e[1] = 0xA4;  // snr 1700
    e[2] = 0x06;
    e[3] = uint8_t(10 + i);
    e[4] = uint8_t(i);  // azimuth 256 + i
    e[5] = 1;
    e[6] = 0;
  }
  return b;
}

// Each satellite gives five numbers: its number, elevation, azimuth, signal and whether it is
// used. An entry that is no satellite keeps its place with number 0, so there are twelve groups
// whatever arrives. A signal of 0xFF00 is negative as a signed value and is shown as 0.0.
TEST(SatelitesGarmin, OwnSentenceFromTheSatelliteRecord) {
  Bytes b = Satelites();
  b[1] = 0x00;  // the first satellite: snr 0xFF00
  b[2] = 0xFF;
  b[7] = 255;   // the second: svid 255 is no satellite
  TDatosGPSActual d;
  // A GSA sentence left from before would not match the new satellites, so the reader has to clear
  // it.
  d.Sentencia_GSA = "$GPGSA,old";
  Garmin_a_Datos_Actual(Registro(kTipoSatelitesGarmin, b), d);
  EXPECT_TRUE(d.Sentencia_GSA.IsEmpty());
  EXPECT_EQ(-1, d.Num_Satelites);  // no status has bit 2
  const std::string gsv = d.Sentencias_GSV.c_str();
  EXPECT_EQ(0u, gsv.find("$QORSIRFGSV,0,12,1,10.0,256.0,0.0,0,0,11.0,257.0,25.9,0,3,12.0,258.0,25.9,0,")) << gsv;

  // Bit 2 of the status alone decides: 4 and 5 count as used, 3 does not, which makes two
  // satellites.
  b[6 + 7 * 3] = 4;   // used
  b[6 + 7 * 4] = 5;   // used (bit 0 too)
  b[6 + 7 * 5] = 3;   // not used
  Garmin_a_Datos_Actual(Registro(kTipoSatelitesGarmin, b), d);
  EXPECT_EQ(2, d.Num_Satelites);
  EXPECT_NE(std::string::npos, std::string(d.Sentencias_GSV.c_str()).find(",4,13.0,259.0,25.9,1,5,14.0,260.0,25.9,1,6,"));
}

// Each record is one byte below its minimum and must be refused by name. For the types with
// strings the minimum covers only what comes before or must be present: 2 bytes for D310 and 1 for
// D202.
TEST(SatelitesGarmin, ShortRecordsAreRefused) {
  const Bytes corto(83, 0);
  TDatosGPSActual d;
  EXPECT_EQ("Registro Garmin D800114 corto: 83 bytes, minimo 84",
            Error_De([&] { Garmin_a_Datos_Actual(Registro(kTipoSatelitesGarmin, corto), d); }));
  const Bytes d800(63, 0);
  EXPECT_EQ("Registro Garmin D800 corto: 63 bytes, minimo 64",
            Error_De([&] { Garmin_a_Datos_Actual(Registro(800, d800), d); }));
  TTempsUTC t;
  EXPECT_EQ("Registro Garmin D600 corto: 7 bytes, minimo 8", Error_De([&] { D600_a_Fecha(Registro(600, Bytes(7, 0)), t); }));
  TPuntVol p;
  EXPECT_EQ("Registro Garmin D304 corto: 23 bytes, minimo 24",
            Error_De([&] { Garmin_a_Punto_Track(Registro(304, Bytes(23, 0)), p); }));
  TVolGPS t2(nullptr);
  EXPECT_EQ("Registro Garmin D310 corto: 1 bytes, minimo 2",
            Error_De([&] { Garmin_a_Cabecera_Track(Registro(310, Bytes(1, 0)), t2); }));
  DString nombre;
  int32_t n = 0;
  EXPECT_EQ("Registro Garmin D201 corto: 20 bytes, minimo 21",
            Error_De([&] { Garmin_a_Cabecera_Ruta(Registro(201, Bytes(20, 0)), nombre, n); }));
  EXPECT_EQ("Registro Garmin D202 corto: 0 bytes, minimo 1",
            Error_De([&] { Garmin_a_Cabecera_Ruta(Registro(202, Bytes()), nombre, n); }));
}

}  // namespace
