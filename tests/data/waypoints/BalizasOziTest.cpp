// OziExplorer waypoint files: files written by GPSBabel, and the line
// fields one by one.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "BalizasPrueba.hpp"
#include "data/elements/Contenedor.hpp"
#include "platform/Text.hpp"
#include "services/IdiomaGPS.hpp"
#include "platform/Paths.hpp"

namespace {

// Checks how OziExplorer waypoint text becomes a TBalizas, from whole files down to single lines.
// The GPSBabel samples are read from disk through Lee_Fichero, and the comparison test sets them
// against the rows that Lee_Csv takes from a CSV of the same base name. The other tests build
// their text in place and pass it to Lee_Texto of the base fixture, or straight to
// TBaliza::Lee_OZI when only one line matters. The base fixture loads the datums and language
// texts first and fixes the waypoint settings, so error texts and defaults do not depend on the
// order of the tests.
class BalizasOzi : public kt_test::ConBalizas {
protected:
  // Reads a file of tests/data/ozi.
  bool Lee_Fichero(TBalizas& b, const char* nombre, DString& error) {
    const TStringNomFitx n(kt_platform::FromSystemPath(kt_test::DataPath(std::string("ozi/") + nombre)).c_str());
    return b.Lee(n, error, nullptr);
  }
};

// con_altura tells a missing altitude from a real 0: altura is also 0 when the column is absent or
// empty, so test the flag before using the number.
struct FilaCsv {
  double lat, lon;
  bool con_altura;
  double altura;
};

// Latitude, longitude and altitude columns of GPSBabel's unicsv output.
std::vector<FilaCsv> Lee_Csv(const char* nombre) {
  std::istringstream in(kt_test::ReadFile(kt_test::DataPath(std::string("ozi/") + nombre)));
  std::string linea;
  std::getline(in, linea);
  // The header decides whether the fifth column is an altitude. In a file without that column the
  // same place can hold another field, which must not be taken for a height.
  const bool hay_altura = linea.find(",Altitude") != std::string::npos;
  std::vector<FilaCsv> filas;
  while (std::getline(in, linea)) {
    // getline leaves the CR of a CR LF line end, so a blank line can arrive as "\r". Such a line
    // has no second or third column to read below.
    if (linea.empty() || linea == "\r") continue;
    std::vector<std::string> c;
    std::string campo;
    bool comillas = false;
    for (char ch : linea) {
      // Quotes are dropped and only switch the comma rule: 1,41.5,2.5,"a,b" gives four fields, the
      // last one a,b. Without this a comma in a name would shift the altitude column.
      if (ch == '"') comillas = !comillas;
      else if (ch == ',' && !comillas) {
        c.push_back(campo);
        campo.clear();
      } else if (ch != '\r') {
        campo += ch;
      }
    }
    // No comma follows the last field, so it is still in campo when the loop ends.
    c.push_back(campo);
    // The size is tested before c[4] is touched, since a row may end before the altitude column.
    const bool con_altura = hay_altura && c.size() > 4 && !c[4].empty();
    filas.push_back({std::atof(c[1].c_str()), std::atof(c[2].c_str()), con_altura, con_altura ? std::atof(c[4].c_str()) : 0});
  }
  return filas;
}

TEST_F(BalizasOzi, FilesWrittenByGpsbabel) {
  for (const char* base : {"blue_hills_gpsbabel", "wpts_gpsbabel", "noalt_gpsbabel"}) {
    SCOPED_TRACE(base);
    TBalizas b;
    DString error;
    ASSERT_TRUE(Lee_Fichero(b, (std::string(base) + ".wpt").c_str(), error)) << error.c_str();
    const std::vector<FilaCsv> filas = Lee_Csv((std::string(base) + ".csv").c_str());
    // This has to stop the test when it fails: the loop below uses the index of b for filas too.
    ASSERT_EQ(b.Numero(), static_cast<int>(filas.size()));
    for (int i = 0; i < b.Numero(); ++i) {
      SCOPED_TRACE(i);
      // pos.y is the latitude and pos.x the longitude, the reverse of the column order in the CSV.
      EXPECT_NEAR(b[i].pos.y, filas[i].lat, 1e-6);
      EXPECT_NEAR(b[i].pos.x, filas[i].lon, 1e-6);
      if (filas[i].con_altura) {
        // Whole feet in the file, a tenth of a metre in the CSV: 0.15 m + 0.05 m.
        EXPECT_NEAR(b[i].pos.altura, filas[i].altura, 0.21);
      } else {
        EXPECT_FLOAT_EQ(b[i].pos.altura, WPT_SIN_ALTURA);  // -777 is "not valid"
      }
    }
    EXPECT_TRUE(b.Leido_De_Ozi());
    EXPECT_FALSE(b.Modificado());
  }
}

TEST_F(BalizasOzi, TextsOfGpsbabelFile) {
  TBalizas b;
  DString error;
  ASSERT_TRUE(Lee_Fichero(b, "wpts_gpsbabel.wpt", error)) << error.c_str();
  ASSERT_EQ(b.Numero(), 3);
  // Texts stay in the 8-bit code page 1252 in memory: \xED is i with acute, \xFC u with diaeresis
  // and, further down, \x80 the euro sign.
  EXPECT_STREQ(b[0].nom.c_str(), "R\xEDo Ebro");
  EXPECT_STREQ(b[0].descripcion.c_str(), "Orilla & puente <norte>");
  EXPECT_STREQ(b[1].nom.c_str(), "Z\xFCrich HB");
  EXPECT_STREQ(b[2].nom.c_str(), "??");
  EXPECT_STREQ(b[2].descripcion.c_str(), "Tokyo \x80 100");
  EXPECT_EQ(b[0].flags_presentacion, WPT_VER_NOMBRE);  // display format 1
  EXPECT_EQ(b[0].fuente, nullptr);                     // size 6, style 0
  EXPECT_FALSE(b[0].texto_transp);
  // 65535 is 0x00FFFF: blue 0, green 255, red 255, which is yellow.
  EXPECT_EQ(b[0].color_fondo, 65535u);
}

TEST_F(BalizasOzi, OziListIsNotSavedAsOwnFormat) {
  TBalizas b;
  DString error;
  ASSERT_TRUE(Lee_Fichero(b, "noalt_gpsbabel.wpt", error)) << error.c_str();
  kt_test::TempDir dir;
  // The target name ends in .wpt, which a list built in memory may be saved to. It is the origin
  // of this list that makes the call fail.
  EXPECT_FALSE(b.GravateComo(kt_platform::FromSystemPath(dir.file("x.wpt")).c_str(), error, nullptr));
  EXPECT_STREQ(error.c_str(), Texto_No_Guarda_Ozi);
}

// OziExplorer files are 8-bit: a byte 0x81 in a name or description is the
// character U+0081, whatever bytes follow it, never a character kept from
// a UTF-8 document (platform/Text.hpp).
TEST_F(BalizasOzi, Byte0x81IsACharacterOfItsOwn) {
  // Taken as UTF-8, C4 8C would be the one letter U+010C. Read byte by byte in code page 1252 they
  // are A with diaeresis and the OE ligature, hence C3 84 C5 92 in the expected text, after C2 81
  // for U+0081.
  const struct {
    const char* legend;
    const char* texto;
    const char* utf8;
  } casos[] = {
      {"before the bytes of C caron's UTF-8", "\x81\xC4\x8C", "\xC2\x81\xC3\x84\xC5\x92"},
      {"before the bytes of a Cyrillic letter", "a\x81\xD0\x9C", "a\xC2\x81\xC3\x90\xC5\x93"},
      {"plain CP1252", "Caf\xE9 \xFF", "Caf\xC3\xA9 \xC3\xBF"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    TBaliza w;
    DString linea, error;
    // The same text goes into the second field, the name, and the eleventh, the description, so
    // both paths are tested by one line.
    linea << "1," << c.texto << ",41.5,2.5,,0,1,3,0,65535," << c.texto << ",0,0,0,-777,6,0,17";
    ASSERT_TRUE(w.Lee_OZI(linea, 0, error)) << error.c_str();
    EXPECT_EQ(c.utf8, kt_platform::Cp1252ToUtf8(w.nom.c_str()));
    EXPECT_EQ(c.utf8, kt_platform::Cp1252ToUtf8(w.descripcion.c_str()));
  }
}

TEST_F(BalizasOzi, LineFields) {
  // Counting from 1, field 8 is the display format, 12 the pointer direction, 15 the altitude in
  // feet, 16 the font size and 17 the style. So 1000 feet give 1000 * 0.3048 = 304.8 m, and size 8
  // with style 1 gives height 16 and weight 700. Directions 0, 1, 2 and 3 become text positions 2,
  // 1, 3 and 4. An empty altitude is 0, while -777 becomes -9999; another negative number is a
  // real height.
  struct Caso {
    const char* legend;
    const char* linea;
    bool ok;
    float altura;
    int flags;
    int pos_texto;
    int alto_fuente;  // -1 (odd, never twice a size): no own font
    int peso;
  } casos[] = {
      {"four fields", "1,Name,41.5,2.5", true, -9999.0f, WPT_VER_DEFECTO, 0, -1, 0},
      {"three fields", "1,Name,41.5", false, 0, 0, 0, -1, 0},
      {"feet", "1,N,1,2,,0,1,5,0,0,d,2,0,100,1000,6,0", true, 304.8f, WPT_VER_ICONO, 3, -1, 0},
      {"not valid altitude", "1,N,1,2,,0,1,,0,0,d,,0,0,-777", true, -9999.0f, WPT_VER_NOMBRE, 2, -1, 0},
      {"empty altitude", "1,N,1,2,,0,1,4,0,0,d,1,0,0,,6,0", true, 0.0f, WPT_VER_NOMBRE | WPT_VER_ICONO, 1, -1, 0},
      {"other negative", "1,N,1,2,,0,1,6,0,0,d,3,0,0,-100", true, -30.48f,
       WPT_VER_DESCRIPCION | WPT_VER_ICONO, 4, -1, 0},
      {"bold font", "1,N,1,2,,0,1,3,0,0,d,9,0,0,0,8,1", true, 0.0f, WPT_VER_NOMBRE, 0, 16, 700},
      {"plain font", "1,N,1,2,,0,1,3,0,0,d,0,0,0,0,10,0", true, 0.0f, WPT_VER_NOMBRE, 2, 20, 0},
      // Twice these sizes is no int: the height is held at the largest
      // even one of its sign (the drawing caps it again), never wrapped.
      {"huge font", "1,N,1,2,,0,1,3,0,0,d,0,0,0,0,1073741825,0", true, 0.0f, WPT_VER_NOMBRE, 2, INT_MAX - 1, 0},
      {"huge negative font", "1,N,1,2,,0,1,3,0,0,d,0,0,0,0,-1073741825,0", true, 0.0f, WPT_VER_NOMBRE, 2,
       INT_MIN, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TBaliza w;
    // A line that ends before the direction field must leave this value alone, as the four-field
    // row expects.
    w.pos_texto = 0;
    DString linea(c.linea), error;
    ASSERT_EQ(w.Lee_OZI(linea, 0, error), c.ok);
    if (!c.ok) {
      EXPECT_STREQ(error.c_str(), "Error in OziExplorer waypoint format");
      continue;
    }
    EXPECT_NEAR(w.pos.altura, c.altura, 1e-3);
    EXPECT_EQ(w.flags_presentacion, c.flags);
    EXPECT_EQ(w.pos_texto, c.pos_texto);
    if (c.alto_fuente == -1) {
      EXPECT_EQ(w.fuente, nullptr);
    } else {
      ASSERT_NE(w.fuente, nullptr);
      EXPECT_EQ(w.fuente->alto, c.alto_fuente);
      EXPECT_EQ(w.fuente->peso, c.peso);
    }
  }
}

// Colours are 0x00BBGGRR in decimal; a field no colour word holds leaves
// the colour the waypoint had.
TEST_F(BalizasOzi, ColourFields) {
  // The limits are 0 and 4294967295: -1, 4294967296 and 1e300 fall outside and change nothing. The
  // last row holds two different cases: nan keeps the old colour, but x, which has no number in
  // it, reads as 0.
  const struct {
    const char* legend;
    const char* linea;
    uint32_t color;
    uint32_t fondo;
  } casos[] = {
      {"both read", "1,N,1,2,,0,1,3,255,65535", 255u, 65535u},
      {"negative", "1,N,1,2,,0,1,3,-1,-16777216", 0x123456u, 0x654321u},
      {"beyond 32 bits", "1,N,1,2,,0,1,3,1e300,4294967296", 0x123456u, 0x654321u},
      {"largest word", "1,N,1,2,,0,1,3,4294967295,0", 4294967295u, 0u},
      {"not a number", "1,N,1,2,,0,1,3,nan,x", 0x123456u, 0u},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    TBaliza w;
    // Both start values differ from each other and from 0, so a kept colour cannot be confused
    // with one set to 0 or with the other field.
    w.color = 0x123456u;
    w.color_fondo = 0x654321u;
    DString linea(c.linea), error;
    ASSERT_TRUE(w.Lee_OZI(linea, 0, error));
    EXPECT_EQ(w.color, c.color);
    EXPECT_EQ(w.color_fondo, c.fondo);
  }
}

TEST_F(BalizasOzi, FileHeaderErrors) {
  struct Caso {
    const char* legend;
    std::string texto;
    bool ok;
    std::string error;
    int numero;
  } casos[] = {
      {"version 1.0 with CR", "OziExplorer Waypoint File Version 1.0\r\nWGS 84\r\nR2\r\nR3\r\n1,A,1,2\r\n", true, "", 1},
      {"unknown version", "OziExplorer Waypoint File Version 2.0\r\nWGS 84\r\n", false,
       "Unknown OziExplorer waypoint format", 0},
      {"unknown datum", "OziExplorer Waypoint File Version 1.1\r\nMars 2000\r\n", false,
       std::string(Idioma_GPS[56]) + "Mars 2000", 0},
      {"bad line stops", "OziExplorer Waypoint File Version 1.1\r\nWGS 84\r\nR2\r\nR3\r\n1,A,1,2\r\nbad\r\n2,B,3,4\r\n",
       false, "Error in OziExplorer waypoint format", 1},
      {"comment cuts description", "OziExplorer Waypoint File Version 1.1\r\nWGS 84\r\nR2\r\nR3\r\n1,A,1,2,,0,1,3,0,0,x;y\r\n",
       true, "", 1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TBalizas b;
    DString error;
    // Lee_Texto calls the same Lee_WPT that reads the own format, so these rows also check that
    // the first line alone selects the OziExplorer reader.
    EXPECT_EQ(Lee_Texto(b, c.texto, error), c.ok);
    if (!c.ok) {
      EXPECT_EQ(std::string(error.c_str()), c.error);
    }
    // A bad line ends the reading but keeps what came before it: A stays, and B after the bad line
    // is not added, so the count is 1.
    EXPECT_EQ(b.Numero(), c.numero);
    // Holds for the failed rows too, even when the version or the datum is refused.
    EXPECT_TRUE(b.Leido_De_Ozi());
  }
  TBalizas b;
  DString error;
  // Index 4 is the row with the semicolon; a row inserted before it would move it.
  ASSERT_TRUE(Lee_Texto(b, casos[4].texto, error));
  EXPECT_STREQ(b[0].descripcion.c_str(), "x");
}

// Converted from another datum to the working datum.
TEST_F(BalizasOzi, PositionsShiftedFromTheFileDatum) {
  const std::string texto =
      "OziExplorer Waypoint File Version 1.1\r\nEuropean 1950\r\nR2\r\nR3\r\n1,A,41.5,2.5\r\n";
  TBalizas b;
  DString error;
  ASSERT_TRUE(Lee_Texto(b, texto, error)) << error.c_str();
  ASSERT_EQ(b.Numero(), 1);
  // ED50 to WGS 84 near Barcelona moves about 100 m: 0.0005 to 0.002 degrees.
  const double d = std::abs(b[0].pos.x - 2.5) + std::abs(b[0].pos.y - 41.5);
  // d adds the shifts of both axes. It would be 0 if the datum line were ignored, so the lower
  // limit is what proves the conversion.
  EXPECT_GT(d, 0.0005);
  EXPECT_LT(d, 0.003);
}

}  // namespace
