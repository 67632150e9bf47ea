// The satellite sky view: reading satellite sentences (checked against
// gpsdecode's SKY reports for a real receiver log) and the painted view.
#include "gps/MapaSatelites.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "DatumsTest.hpp"
#include "IdiomaMotor.hpp"
#include "LienzoMapa.hpp"
#include "TestSupport.hpp"
#include "base/StringNomFitx.hpp"
#include "services/IdiomaGPS.hpp"
#include "platform/Paths.hpp"

namespace {

// Feeds satellite sentences to TMapaSatelites and checks the satellites, fix and PDOP it reads,
// then paints the view on a LienzoMapa and checks its pixels or compares it with a stored picture.
// Gsv builds one GPGSV sentence with 00 as its checksum whatever the content, so these readings do
// not depend on a correct one. The view looks for its background picture under the program folder,
// which is global state: SetUp saves it, Programa_En changes it before painting, and TearDown puts
// it back.
std::string Gsv(int total, int numero, int sats, const std::string& resto) {
  return "$GPGSV," + std::to_string(total) + "," + std::to_string(numero) + "," + std::to_string(sats) + "," +
         resto + "*00\r\n";
}

class MapaSatelites : public kt_test::ConDatums {
 protected:
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }
  void SetUp() override {
    kt_test::ConDatums::SetUp();
    exe_ = TStringNomFitx::Ret_Path_Exe();
  }
  void TearDown() override {
    // Set_Path_Exe is given the path of a program, not of a folder, so a dummy file name is added
    // to the saved folder.
    TStringNomFitx::Set_Path_Exe((exe_ + "\\x").c_str());
    kt_test::ConDatums::TearDown();
  }
  // The program folder: the source resources (with the background picture)
  // or an empty temporary folder.
  void Programa_En(const std::string& carpeta) {
    TStringNomFitx::Set_Path_Exe((kt_platform::FromSystemPath(carpeta) + "\\prog").c_str());
  }
  DString exe_;
};

TEST_F(MapaSatelites, ReadsSentences) {
  struct Caso {
    const char* nombre;
    std::string texto;
    bool fix_in;
    // numero:senyal:usado per satellite
    std::vector<std::string> esperado;
    bool fix, fix_3d;
    double pdop;
  };
  const std::string gsa3 = "$GPGSA,A,3,07,12,,,,,,,,,,,2.5,1.3,2.1*00\r\n";
  const Caso casos[] = {
      {"signal doubled and limited", Gsv(1, 1, 2, "07,40,090,55,12,10,180,20"), false,
       {"7:100:0", "12:40:0"}, false, false, 0.0},
      {"last sentence of a group with two satellites adds two",
       Gsv(2, 1, 6, "01,10,010,10,02,20,020,11,03,30,030,12,04,40,040,13") +
           Gsv(2, 2, 6, "05,50,050,14,06,60,060,15"),
       true, {"1:20:0", "2:22:0", "3:24:0", "4:26:0", "5:28:0", "6:30:0"}, true, false, 0.0},
      {"GSA marks used satellites, sets the fix and PDOP",
       Gsv(1, 1, 3, "07,40,090,30,12,10,180,20,21,05,300,00") + gsa3, false,
       {"7:60:1", "12:40:1", "21:0:0"}, true, true, 2.5},
      {"GSA mode 1 clears the fix passed", Gsv(1, 1, 1, "07,40,090,30") +
                                                "$GPGSA,A,1,,,,,,,,,,,,,9.9,9.9,9.9*00\r\n",
       true, {"7:60:0"}, false, false, 9.9},
      {"a short GSA is not read", Gsv(1, 1, 1, "07,40,090,30") + "$GPGSA,A,3,07,,,1.0*00\r\n", true,
       {"7:60:0"}, true, false, 0.0},
      {"own sentence only", Gsv(1, 1, 1, "07,40,090,30") + gsa3 +
                                "$QORSIRFGSV,x,3,05,45,120,77,1,00,10,10,10,1,31,0,0,0,0\r\n",
       true, {"5:77:1", "31:0:0"}, true, false, 0.0},
      {"own sentence too short reads nothing", "$QORSIRFGSV,x,2,05,45,120,77,1\r\n", false, {}, false, false,
       0.0},
      {"garbage", "$GPGSV,,,\r\n$GPGSA\r\nxyz", true, {}, true, false, 0.0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    TMapaSatelites m;
    m.Lee_Satelites(c.texto.c_str(), c.fix_in, true);
    std::vector<std::string> visto;
    for (int i = 0; i < m.satelites.Numero(); ++i) {
      const auto& s = m.satelites[i];
      std::ostringstream o;
      o << s.numero << ":" << s.senyal << ":" << s.usado;
      visto.push_back(o.str());
    }
    EXPECT_EQ(c.esperado, visto);
    EXPECT_EQ(c.fix, m.fix);
    EXPECT_EQ(c.fix_3d, m.fix_3d);
    EXPECT_DOUBLE_EQ(c.pdop, m.pdop);
    EXPECT_TRUE(m.recibiendo);
  }
  // The own sentence keeps the PDOP of an earlier reading.
  TMapaSatelites m;
  // The first reading leaves PDOP 2.5 and a fix. The second holds just the own sentence, so the
  // PDOP stays while fix and reception follow the arguments, both false.
  m.Lee_Satelites(gsa3.c_str(), false, true);
  m.Lee_Satelites("$QORSIRFGSV,x,1,05,45,120,77,1\r\n", false, false);
  EXPECT_DOUBLE_EQ(2.5, m.pdop);
  EXPECT_FALSE(m.fix);
  EXPECT_FALSE(m.recibiendo);
}

// Elevation (0-90), azimuth (0-360) and SNR (0-99) outside their range, or
// not numbers, are read as an empty field (0), in both sentences; the view
// then paints them like any satellite.
TEST_F(MapaSatelites, ValuesOutsideTheirRangeReadAsEmpty) {
  // A bad field is cleared alone: with elevation 1e308, the azimuth 45 and the signal 30, doubled
  // to 60, are kept. The limits themselves are valid, so 90, 360 and 99 pass, the last one doubled
  // and held at 100.
  const struct {
    const char* nombre;
    std::string texto;
    double elevacion, azimut, senyal;
  } casos[] = {
      {"GSV in range", Gsv(1, 1, 1, "07,90,360,99"), 90, 360, 100},
      {"GSV huge elevation", Gsv(1, 1, 1, "07,1e308,45,30"), 0, 45, 60},
      {"GSV negative values", Gsv(1, 1, 1, "07,-5,-1,-1e308"), 0, 0, 0},
      {"GSV beyond the range", Gsv(1, 1, 1, "07,91,361,1e308"), 0, 0, 0},
      {"GSV not numbers", Gsv(1, 1, 1, "07,nan,inf,nan"), 0, 0, 0},
      {"own sentence in range", "$QORSIRFGSV,x,1,05,45,120,77,1", 45, 120, 77},
      {"own sentence out of range", "$QORSIRFGSV,x,1,05,1e308,-1e308,1e308,1", 0, 0, 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    TMapaSatelites m;
    m.Lee_Satelites(c.texto.c_str(), true, true);
    ASSERT_EQ(1, m.satelites.Numero());
    EXPECT_DOUBLE_EQ(c.elevacion, m.satelites[0].elevacion);
    EXPECT_DOUBLE_EQ(c.azimut, m.satelites[0].azimut);
    EXPECT_DOUBLE_EQ(c.senyal, m.satelites[0].senyal);
    kt_test::LienzoMapa l(120, 160, 1.0);
    l.Pinta([&](IDC& dc) { m.Pinta(dc, TRectIG(0, 0, 120, 160), false); });
  }
}

// Each GSA/GSV group of a real receiver log against gpsdecode's SKY
// report for it.
TEST_F(MapaSatelites, AgreesWithGpsdecode) {
  std::vector<std::string> grupos;
  {
    std::istringstream log(kt_test::ReadFile(kt_test::DataPath("nmea/nokia-ld-4w.log")));
    std::string linea, gsa, gsv;
    while (std::getline(log, linea)) {
      if (linea.rfind("$GPGSA", 0) == 0) gsa = linea + "\n";
      if (linea.rfind("$GPGSV", 0) != 0) continue;
      gsv += linea + "\n";
      // Empty fields are kept so that positions hold: c[1] is the number of sentences in the group
      // and c[2] the number of this one.
      const std::vector<std::string> c = [&] {
        std::vector<std::string> v(1);
        for (char ch : linea) {
          if (ch == ',')
            v.emplace_back();
          else
            v.back().push_back(ch);
        }
        return v;
      }();
      // The group closes at its last sentence, for example 3 of 3. The GSA text is not cleared and
      // serves until a new one replaces it.
      if (c[1] == c[2]) {
        grupos.push_back(gsv + gsa);
        gsv.clear();
      }
    }
  }
  std::istringstream sky(kt_test::ReadFile(kt_test::DataPath("nmea/nokia-ld-4w.sky.json")));
  std::string linea;
  size_t g = 0;
  const std::regex re_pdop("\"pdop\":([0-9.]+)");
  const std::regex re_sat(
      "\\{\"PRN\":([0-9]+),\"el\":([0-9.-]+),\"az\":([0-9.-]+),\"ss\":([0-9.-]+),\"used\":(true|false)");
  // One report per line; g ends as the number of reports, which the checks after the loop compare
  // with 4 and with the groups built, so no group goes unchecked.
  for (; std::getline(sky, linea); ++g) {
    SCOPED_TRACE("group " + std::to_string(g));
    ASSERT_LT(g, grupos.size());
    TMapaSatelites m;
    m.Lee_Satelites(grupos[g].c_str(), false, true);
    std::smatch p;
    ASSERT_TRUE(std::regex_search(linea, p, re_pdop));
    EXPECT_DOUBLE_EQ(std::stod(p[1]), m.pdop);
    EXPECT_TRUE(m.fix);
    EXPECT_TRUE(m.fix_3d);
    int i = 0;
    for (auto it = std::sregex_iterator(linea.begin(), linea.end(), re_sat); it != std::sregex_iterator();
         ++it, ++i) {
      ASSERT_LT(i, m.satelites.Numero());
      const auto& s = m.satelites[i];
      const auto& x = *it;
      EXPECT_EQ(std::stoi(x[1]), s.numero);
      EXPECT_DOUBLE_EQ(std::stod(x[2]), s.elevacion);
      EXPECT_DOUBLE_EQ(std::stod(x[3]), s.azimut);
      EXPECT_DOUBLE_EQ(std::min(100.0, 2 * std::stod(x[4])), s.senyal);
      EXPECT_EQ(x[5] == "true", s.usado) << s.numero;
    }
    // A pattern that matched nothing would skip the comparisons above, so the number of matches is
    // checked too.
    EXPECT_EQ(11, i);
    EXPECT_EQ(i, m.satelites.Numero());
  }
  EXPECT_EQ(4u, g);
  EXPECT_EQ(grupos.size(), g);
}

// 14 satellites: 12 cells, all 14 on the sky plot.
std::string Catorce() {
  std::string t;
  // A sentence holds up to four satellites, so 14 are split into 4, 4, 4 and 2. Satellite i + 1
  // gets elevation 5 + 6i, azimuth 25i and SNR 8 + 3i: number 5 (i = 4) has 29, 100 and 20.
  // Elevation and azimuth stay in range, reaching 83 and 325. The fourteenth has SNR 0 although
  // the GPGSA below marks it as used.
  const int n = 14;
  for (int k = 0; k < 4; ++k) {
    std::string resto;
    for (int j = 0; j < 4 && 4 * k + j < n; ++j) {
      const int i = 4 * k + j;
      char b[64];
      std::snprintf(b, sizeof b, "%s%02d,%02d,%03d,%02d", j ? "," : "", i + 1, 5 + 6 * i, 25 * i, i == 13 ? 0 : 8 + 3 * i);
      resto += b;
    }
    t += Gsv(4, k + 1, n, resto);
  }
  return t + "$GPGSA,A,3,01,02,03,05,08,13,14,,,,,,1.8,1.0,1.5*00\r\n";
}

TEST_F(MapaSatelites, PaintsGoldenViews) {
  // The stored pictures include the background, so the program folder must be the real resources;
  // fallo_carga below shows whether loading failed.
  Programa_En(kt_test::ResourcePath("."));
  struct Caso {
    int w, h;
    const char* dorada;
  } casos[] = {{240, 320, "gps/cielo-240x320.png"}, {320, 240, "gps/cielo-320x240.png"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.dorada);
    TMapaSatelites m;
    m.Lee_Satelites(Catorce().c_str(), false, true);
    ASSERT_EQ(14, m.satelites.Numero());
    kt_test::LienzoMapa l(c.w, c.h, 1.0);
    l.Pinta([&](IDC& dc) { m.Pinta(dc, TRectIG(0, 0, c.w, c.h), false); });
    EXPECT_FALSE(m.fallo_carga);
    EXPECT_GT(m.Width(), 0);
    l.ComparaConDorada(c.dorada);
  }
}

// The three areas lie inside the rectangle given, wherever it starts: the
// same picture, moved, and nothing drawn outside it.
TEST_F(MapaSatelites, PaintsInsideAMovedRectangle) {
  Programa_En(kt_test::ResourcePath("."));
  TMapaSatelites m;
  m.Lee_Satelites(Catorce().c_str(), false, true);
  kt_test::LienzoMapa en_origen(240, 160, 1.0), movido(300, 200, 1.0);
  en_origen.Pinta([&](IDC& dc) { m.Pinta(dc, TRectIG(0, 0, 240, 160), false); });
  movido.Pinta([&](IDC& dc) { m.Pinta(dc, TRectIG(40, 30, 280, 190), false); });
  int distintos = 0, fuera = 0;
  const uint16_t fondo = movido.At(0, 0);
  for (int y = 0; y < 200; y++)
    for (int x = 0; x < 300; x++) {
      // The rectangle is 240 by 160 moved by (40, 30), with its right and bottom edges excluded;
      // pixel (40, 30) is compared with (0, 0) of the other canvas.
      if (x >= 40 && x < 280 && y >= 30 && y < 190)
        distintos += movido.At(x, y) != en_origen.At(x - 40, y - 30);
      else
        fuera += movido.At(x, y) != fondo;
    }
  EXPECT_EQ(distintos, 0);
  EXPECT_EQ(fuera, 0);
}

TEST_F(MapaSatelites, PlotsPositionsAndCells) {
  std::filesystem::path vacia = std::filesystem::temp_directory_path() / "kt-mapasat-vacia";
  std::filesystem::create_directories(vacia);
  Programa_En(vacia.string());
  const TColorIG azul(0, 0, 160);
  {
    SCOPED_TRACE("elevation 90 at the centre, 0 at azimuth 90 on the right end");
    TMapaSatelites m;
    // The text has no GPGSA, so both satellites count as unused and their labels are blue.
    m.Lee_Satelites(Gsv(1, 1, 2, "07,90,000,30,22,00,090,30").c_str(), true, true);
    // Sky plot of a 240x320 portrait view: (0,0)-(240,160); shrunk by 5:
    // centre (120, 80), R = 150/2 - 7 = 68.
    kt_test::LienzoMapa l(240, 320, 1.0);
    l.Pinta([&](IDC& dc) { m.Pinta_Cielo_Satelites(dc, TRectIG(0, 0, 240, 160)); });
    l.GuardaPNG("cielo-posiciones.png");
    // Counts the blue pixels in a 9 by 9 square, 81 in all, around a label's centre.
    auto fondo_azul = [&](int x0, int y0) {
      int n = 0;
      for (int y = y0 - 4; y <= y0 + 4; ++y)
        for (int x = x0 - 4; x <= x0 + 4; ++x) n += l.Es(x, y, azul.color);
      return n;
    };
    // Labels are centred 3 pixels right and down of their point.
    EXPECT_GT(fondo_azul(123, 83), 20);
    EXPECT_GT(fondo_azul(120 + 68 + 3, 83), 20);
    // The mirrored position, x = 55, must hold no label, which shows that azimuth 90 points right
    // and not left.
    EXPECT_EQ(0, fondo_azul(120 - 68 + 3, 83));
  }
  {
    SCOPED_TRACE("a missing picture is looked for once");
    TMapaSatelites m;
    // The counter is static and shared between views, so the test compares it with its value
    // before painting; two paintings may add just one reading.
    const int antes = TMapaSatelites::Lecturas_Fondo();
    kt_test::LienzoMapa l(100, 100, 1.0);
    l.Pinta([&](IDC& dc) { m.Pinta_Cielo_Satelites(dc, TRectIG(0, 0, 100, 100)); });
    l.Pinta([&](IDC& dc) { m.Pinta_Cielo_Satelites(dc, TRectIG(0, 0, 100, 100)); });
    EXPECT_EQ(antes + 1, TMapaSatelites::Lecturas_Fondo());
    EXPECT_TRUE(m.fallo_carga);
    EXPECT_TRUE(l.Blanco(50 + 10, 50 + 10));  // inside the plot: white, no picture
  }
  {
    SCOPED_TRACE("14 satellites: twelve cells with bars");
    TMapaSatelites m;
    m.Lee_Satelites(Catorce().c_str(), false, true);
    kt_test::LienzoMapa l(240, 130, 1.0);
    l.Pinta([&](IDC& dc) { m.Pinta_Barras_Intensidad(dc, TRectIG(0, 0, 240, 130)); });
    l.GuardaPNG("barras-14.png");
    // Cell width 40, row height 65: shrunk cell i spans x 40c+2..40c+38,
    // y 65r+2..65r+51; the bar (used: green, else blue) rises from y 65r+51.
    const TColorIG verde(0, 200, 0), lila(199, 158, 243);
    for (int i = 0; i < 12; ++i) {
      SCOPED_TRACE(i);
      // There are six cells per row: i = 7 is column 1 of row 1, sampled at x 60, y 114. That is
      // two pixels above the foot of the bar, low enough for the weakest signal, 16 for satellite
      // 1, to reach. The second sample, near the top of the cell, must show the ground above the
      // bar.
      const int x = 40 * (i % 6) + 20, y = 65 * (i / 6) + 49;
      const bool usado = m.satelites[i].usado;
      EXPECT_TRUE(l.Es(x, y, (usado ? verde : azul).color));
      EXPECT_TRUE(l.Es(x, 65 * (i / 6) + 4, lila.color));
    }
  }
  std::filesystem::remove_all(vacia);
}

TEST_F(MapaSatelites, ValuesLine) {
  struct Caso {
    const char* texto;
    bool fix, recibiendo;
    int linea;
    const char* dimension;
    double pdop;
  } casos[] = {
      {"", true, false, 60, "", 0.0},
      {"", false, true, 61, "", 0.0},
      {"$GPGSA,A,3,07,,,,,,,,,,,,2.5,1.3,2.1*00", false, true, 62, " 3D", 2.5},
      {"$GPGSA,A,2,07,,,,,,,,,,,,4,1.3,2.1*00", false, true, 62, " 2D", 4.0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.linea);
    TMapaSatelites m;
    m.Lee_Satelites(c.texto, c.fix, c.recibiendo);
    DString esperado;
    esperado << Idioma_MovingMap[c.linea] << c.dimension << "\r\nPDOP=" << c.pdop;
    EXPECT_STREQ(esperado.c_str(), m.Texto_Valores().c_str());
  }
}

}  // namespace
