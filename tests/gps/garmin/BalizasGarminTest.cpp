// Waypoint records D100 to D155: the layouts Garmin publishes for its
// serial protocol (document 001-00063-00).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DatumsTest.hpp"
#include "RegistrosPrueba.hpp"
#include "data/elements/GarminIcon.hpp"
#include "data/waypoints/Baliza.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/garmin/EstructuraGarmin.hpp"
#include "platform/Text.hpp"

namespace {

using namespace kt_test;

// A D108/D109 record: semicircles of 45 N 10 E, the given altitude and
// depth, the strings "WP1" and "first".
Bytes Varios(int32_t tipo, float alt, float dpth) {
  // The type fixes where the strings begin: 48 for D108, 52 for D109, and 62 for any other value,
  // which the callers use for D110. All bytes not set below stay zero.
  const size_t strings = tipo == 108 ? 48 : tipo == 109 ? 52 : 62;
  Bytes b(strings, 0);
  b[4] = 8;  // symbol 8
  // Both angles are little-endian counts of 180 / 2^31 degrees: 45 / 180 * 2^31 is 0x20000000, and
  // 10 / 180 * 2^31 cut to a whole number is 0x071C71C7.
  const uint8_t posn[8] = {0x00, 0x00, 0x00, 0x20, 0xC7, 0x71, 0x1C, 0x07};
  std::memcpy(&b[24], posn, 8);
  PonF(b, 32, alt);
  PonF(b, 36, dpth);
  for (char c : std::string("WP1")) b.push_back(uint8_t(c));
  b.push_back(0);
  for (char c : std::string("first")) b.push_back(uint8_t(c));
  b.push_back(0);
  return b;
}

class BalizasGarmin : public kt_test::ConDatums {};

// The 58 bytes are 6 of name, 8 of position, 4 of zeros and 40 of comment. Fixed fields are
// upper-cased, cut at the dot and padded with blanks. The comment gets the same cut as the file
// name, so "Mt. Blanc" leaves only "MT".
TEST_F(BalizasGarmin, D100IsSentWithFixedWidthFields) {
  TBaliza b;
  b.nom = "sendero.wpt";
  b.descripcion = "Mt. Blanc";
  b.pos.y = 45;
  b.pos.x = 10;
  TEstructuraGarmin r;
  r.tipo = 100;
  Baliza_a_Garmin(r, b);
  ASSERT_EQ(58, r.longitud);
  EXPECT_EQ("SENDER", Texto(r, 0, 6));
  EXPECT_EQ(Bytes({0x00, 0x00, 0x00, 0x20, 0xC7, 0x71, 0x1C, 0x07}), Bytes(r.Datos() + 6, r.Datos() + 14));
  EXPECT_EQ(Bytes(4, 0), Bytes(r.Datos() + 14, r.Datos() + 18));
  EXPECT_EQ("MT" + std::string(38, ' '), Texto(r, 18, 40));

  const TBaliza nueva;
  TBaliza leida;
  leida.pos.altura = nueva.pos.altura;
  Garmin_a_Baliza(r, leida);
  EXPECT_STREQ("SENDER", leida.nom.c_str());
  EXPECT_STREQ("MT", leida.descripcion.c_str());
  EXPECT_NEAR(45.0, leida.pos.y, 1e-7);
  EXPECT_NEAR(10.0, leida.pos.x, 1e-7);
  EXPECT_EQ(nueva.pos.altura, leida.pos.altura);  // D100 carries no altitude
}

// Names read from GPX in scripts CP1252 lacks hold kept characters
// (platform/Text.hpp): the device gets '?' for each, and the fixed fields
// count each as one character.
TEST_F(BalizasGarmin, KeptCharactersAreSentAsQuestionMarks) {
  // The expected texts of the D100 rows are written at full field width, 6 and 40 characters,
  // because there the padding is compared too. The D108 row holds the bare strings.
  const struct {
    const char* legend;
    int32_t tipo;
    const char* nombre;  // UTF-8, as a GPX holds it
    const char* comentario;
    std::string nombre_enviado, comentario_enviado;
  } casos[] = {
      {"D100 Greek", 100, "\xCE\xA9mega land", "\xE5\x8C\x97 \xCE\xA9", "?MEGA ", "? ?" + std::string(37, ' ')},
      {"D100 Cyrillic", 100, "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0", "", "??????", std::string(40, ' ')},
      {"D108 strings", 108, "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0", "\xF0\x9F\x98\x80 ok", "??????", "? ok"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    TBaliza b;
    b.nom = kt_platform::Utf8ToCp1252Keeping(c.nombre).c_str();
    b.descripcion = kt_platform::Utf8ToCp1252Keeping(c.comentario).c_str();
    TEstructuraGarmin r;
    r.tipo = c.tipo;
    Baliza_a_Garmin(r, b);
    if (c.tipo == 100) {
      EXPECT_EQ(c.nombre_enviado, Texto(r, 0, 6));
      EXPECT_EQ(c.comentario_enviado, Texto(r, 18, 40));
      continue;
    }
    // The strings of a D108 start after its 48 fixed bytes. The text is built with an explicit
    // length because it contains NULs.
    const std::string cadenas(reinterpret_cast<const char*>(r.Datos()) + 48, size_t(r.longitud - 48));
    // Only the part up to and including the second NUL is compared, that is the name and the
    // comment. The record goes on after them with bytes this test does not look at.
    EXPECT_EQ(c.nombre_enviado + '\0' + c.comentario_enviado + '\0', cadenas.substr(0, cadenas.find('\0', cadenas.find('\0') + 1) + 1));
  }
}

// One record to read and the altitude it must give; -9999 stands for no altitude.
struct FilaAltura {
  const char* legend;
  int32_t tipo;
  float alt, dpth;
  float esperada;
};

// In D109 and D110 a valid depth wins over the altitude and is stored with its sign changed:
// altitude 30 with depth 3 reads as -3. The value 1e25 marks either field as absent, and D108
// takes no notice of the depth at all.
TEST_F(BalizasGarmin, AltitudeAndDepthRules) {
  const FilaAltura filas[] = {
      {"D108 altitude", 108, 812.0f, 0.0f, 812.0f},
      {"D108 alt 1e25 is none", 108, 1e25f, 0.0f, -9999.0f},
      {"D108 ignores the depth", 108, 10.0f, 12.5f, 10.0f},
      {"D109 depth 12.5 is altitude -12.5", 109, 1e25f, 12.5f, -12.5f},
      {"D109 depth 1e25 is no depth", 109, 30.0f, 1e25f, 30.0f},
      {"D110 depth", 110, 30.0f, 3.0f, -3.0f},
  };
  for (const auto& f : filas) {
    SCOPED_TRACE(f.legend);
    TBaliza b;
    // Starts from the "no altitude" value, so the 1e25 row passes whether the reader skips the
    // field or writes -9999 itself.
    b.pos.altura = -9999.0f;
    Garmin_a_Baliza(Registro(f.tipo, Varios(f.tipo, f.alt, f.dpth)), b);
    EXPECT_FLOAT_EQ(f.esperada, b.pos.altura);
    EXPECT_STREQ("WP1", b.nom.c_str());
    EXPECT_STREQ("first", b.descripcion.c_str());
    EXPECT_STREQ(Nombre_Icono_Garmin(8).c_str(), b.icono.c_str());
    EXPECT_NEAR(45.0, b.pos.y, 1e-7);
  }
}

// The length check covers only the fixed part. Past it, a string ends at its NUL or at the end of
// the data, whichever comes first, and a string with no bytes left is read as empty.
TEST_F(BalizasGarmin, CutRecordsAreRefusedAndALastStringWithoutNulEndsAtTheData) {
  TBaliza b;
  Bytes d108 = Varios(108, 5.0f, 0.0f);
  EXPECT_EQ("Registro Garmin D108 corto: 47 bytes, minimo 48",
            Error_De([&] { Garmin_a_Baliza(Registro(108, Bytes(d108.begin(), d108.begin() + 47)), b); }));
  d108.pop_back();  // "first" without its NUL
  Garmin_a_Baliza(Registro(108, d108), b);
  EXPECT_STREQ("first", b.descripcion.c_str());
  // 48 fixed bytes plus two letters: the name is cut in the middle and the comment is missing
  // altogether.
  Bytes solo_nombre(d108.begin(), d108.begin() + 50);  // "WP" and nothing more
  TBaliza c;
  // The old text proves that a missing comment clears the field instead of leaving what was there.
  c.descripcion = "old";
  Garmin_a_Baliza(Registro(108, solo_nombre), c);
  EXPECT_STREQ("WP", c.nom.c_str());
  EXPECT_TRUE(c.descripcion.IsEmpty());
  EXPECT_EQ("Registro Garmin D155 corto: 126 bytes, minimo 127",
            Error_De([&] { Garmin_a_Baliza(Registro(155, Bytes(126, 0)), b); }));
  // 200 zero bytes are given so that the type is what gets refused. Reader and writer have
  // different messages for it, as the next check shows.
  EXPECT_EQ("Formato de Balizas desconocido: D105", Error_De([&] { Garmin_a_Baliza(Registro(105, Bytes(200, 0)), b); }));
  TEstructuraGarmin r;
  r.tipo = 105;
  EXPECT_EQ("Estructura Garmin desconocida D105", Error_De([&] { Baliza_a_Garmin(r, b); }));
}

TEST_F(BalizasGarmin, WrittenHeaderOfTheVariableRecords) {
  TBaliza b;
  b.nom = "Casa";
  b.descripcion = "Mi casa";
  b.pos.y = 45;
  b.pos.x = 10;
  b.pos.altura = 650.0f;
  b.icono = Nombre_Icono_Garmin(8);
  const struct {
    int32_t tipo;
    Bytes cabecera;
    int strings;
  } filas[] = {
      {108, {0, 255, 0, 0x60, 8, 0}, 48},
      {109, {1, 0, 0x1F, 0x70, 8, 0}, 52},
      {110, {1, 0, 0x1F, 0x80, 8, 0}, 62},
  };
  for (const auto& f : filas) {
    SCOPED_TRACE(f.tipo);
    TEstructuraGarmin r;
    r.tipo = f.tipo;
    Baliza_a_Garmin(r, b);
    // The variable part is 15 bytes: "Casa" and its NUL, "Mi casa" and its NUL, and two more zero
    // bytes. A D108 is therefore 48 + 15 = 63 bytes long.
    EXPECT_EQ(f.strings + 4 + 1 + 7 + 1 + 2, r.longitud);
    EXPECT_EQ(f.cabecera, Bytes(r.Datos(), r.Datos() + 6));
    // Bytes 6 to 23 are four zeros followed by fourteen 0xFF, the same in the three types.
    Bytes subclase(18, 0xFF);
    std::fill(subclase.begin(), subclase.begin() + 4, 0);
    EXPECT_EQ(subclase, Bytes(r.Datos() + 6, r.Datos() + 24));
    EXPECT_FLOAT_EQ(650.0f, LeeF(r, 32));
    // The depth at offset 36 is written as zero, not as 1e25. Reading a D109 or D110 back must
    // therefore take depth 0 as no depth, or the altitude would be lost.
    EXPECT_EQ(Bytes(8, 0), Bytes(r.Datos() + 36, r.Datos() + 44));
    EXPECT_EQ("    ", Texto(r, 44, 4));
    // In a D108 the strings already begin at byte 48, so these four bytes exist only in the two
    // longer layouts.
    if (f.tipo != 108) {
      EXPECT_EQ(Bytes(4, 0xFF), Bytes(r.Datos() + 48, r.Datos() + 52));
    }
    EXPECT_EQ(std::string("Casa\0Mi casa\0\0\0", 15), Texto(r, f.strings, 15));
  }
  // 160 characters in two strings do not fit the variable part. The writer throws instead of
  // cutting them, unlike the fixed-width fields.
  b.nom = std::string(100, 'n').c_str();
  b.descripcion = std::string(60, 'd').c_str();
  TEstructuraGarmin r;
  r.tipo = 108;
  EXPECT_EQ("Error 2 in Str_a_GarminVarios", Error_De([&] { Baliza_a_Garmin(r, b); }));
}

TEST_F(BalizasGarmin, WriteThenReadEveryType) {
  TBaliza b;
  b.nom = "cumbre.wpt";
  b.descripcion = "Pico alto";
  b.pos.y = -33.25;
  b.pos.x = 151.5;
  b.pos.altura = 1234.0f;
  b.icono = Nombre_Icono_Garmin(16);
  for (int32_t tipo : {100, 103, 104, 107, 108, 109, 110, 150, 151, 152, 154, 155}) {
    SCOPED_TRACE(tipo);
    TEstructuraGarmin r;
    r.tipo = tipo;
    Baliza_a_Garmin(r, b);
    int fijo, variable;
    Tamanyo_Estructura_Garmin(tipo, fijo, variable);
    // The exact length can be checked only for types without strings of variable length; for the
    // others the table gives a fixed and a variable size.
    if (variable == 0) {
      EXPECT_EQ(fijo, r.longitud);
    }
    TBaliza c;
    // Altitude and icon start with values the writer never sent, so a type that lacks the field
    // must leave them as they are.
    c.pos.altura = -9999.0f;
    c.icono = "none";
    Garmin_a_Baliza(r, c);
    // D108 to D110 keep case and extension, since their strings are free text. The fixed-width
    // types turn "cumbre.wpt" into "CUMBRE".
    const bool varios = tipo >= 108 && tipo <= 110;
    EXPECT_STREQ(varios ? "cumbre.wpt" : "CUMBRE", c.nom.c_str());
    EXPECT_STREQ(varios ? "Pico alto" : "PICO ALTO", c.descripcion.c_str());
    EXPECT_NEAR(-33.25, c.pos.y, 1e-7);
    EXPECT_NEAR(151.5, c.pos.x, 1e-7);
    const bool con_altura = varios || tipo >= 150;
    EXPECT_FLOAT_EQ(con_altura ? 1234.0f : -9999.0f, c.pos.altura);
    const bool con_simbolo = tipo != 100 && tipo != 150 && tipo != 151 && tipo != 152;
    // D103 has its own, smaller numbering of symbols. The expected name is found by going to that
    // number and back, and may differ from the name that was sent.
    if (tipo == 103) {
      EXPECT_STREQ(Nombre_Icono_Por_Numero_Propio(Numero_Propio_Icono_Garmin(b.icono.c_str())), c.icono.c_str());
    } else {
      EXPECT_STREQ(con_simbolo ? b.icono.c_str() : "none", c.icono.c_str());
    }
  }
}

}  // namespace
