// The elevation model: BIL grids written by GDAL (cells checked against
// gdallocationinfo, interpolation against the bilinear values of the
// generating script, tests/data/dem/make-grids.py), hand-made headers and
// their errors, interpolation over no-data cells, cross-sections, the
// index record and the display image of a cone against a golden picture.
#include "maps/raster/Dem.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "AjusteConfig.hpp"
#include "DatumsTest.hpp"
#include "IdiomaMotor.hpp"
#include "ImagenPrueba.hpp"
#include "LienzoMapa.hpp"
#include "NombreFichero.hpp"
#include "TestSupport.hpp"
#include "base/FicheroQOR.hpp"
#include "data/elements/PlugInsMapas.hpp"
#include "base/ValCampo.hpp"
#include "services/Config.hpp"
#include "services/IdiomaGPS.hpp"
#include "graphics/bitmaps/DibIGformat.hpp"
#include "graphics/bitmaps/VisorGrandesBitmaps.hpp"
#include "maps/raster/Mapa.hpp"
#include "platform/ImageFile.hpp"
#include "platform/Paths.hpp"

namespace {

using kt_test::Nombre;

const char kPrj[] = "Projection GEOGRAPHIC\nDatum WGS84\nZunits METERS\nUnits DD\n";

class Dem : public kt_test::ConDatums {
protected:
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }
  // Reads a model of tests/data/dem.
  bool Lee_Datos(Tdem& d, const char* fichero, DString& error) {
    return d.Lee2(Nombre(kt_test::DataPath(std::string("dem/") + fichero)), error, true, nullptr);
  }
  // A model "m" in the temporary folder: header, projection, cells.
  TStringNomFitx Escribe(const std::string& hdr, const std::string& bil, const char* prj = kPrj) {
    kt_test::WriteFile(dir.file("m.hdr"), hdr);
    kt_test::WriteFile(dir.file("m.bil"), bil);
    if (prj) kt_test::WriteFile(dir.file("m.prj"), prj);
    return Nombre(dir.file("m.hdr"));
  }
  kt_test::TempDir dir;
};

// gdallocationinfo's value of one pixel.
std::string Gdal(const std::string& fichero, int c, int r) {
  const std::string orden = "gdallocationinfo -valonly '" + fichero + "' " + std::to_string(c) + " " + std::to_string(r);
  FILE* p = popen(orden.c_str(), "r");
  if (!p) return "?";
  char buf[64] = {};
  const size_t n = std::fread(buf, 1, sizeof buf - 1, p);
  pclose(p);
  std::string s(buf, n);
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

std::string Int16(int a, int b) {
  std::string s;
  for (int v : {a, b}) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
  }
  return s;
}

TEST_F(Dem, CellsEqualGdalAndHeightsEqualTheBilinearValues) {
  Tdem d(nullptr, nullptr);
  DString error;
  ASSERT_TRUE(Lee_Datos(d, "grid.hdr", error)) << error.c_str();
  EXPECT_EQ(d.columnas, 7);
  EXPECT_EQ(d.filas, 5);
  EXPECT_EQ(d.tam_celda, 2);
  EXPECT_EQ(d.little_endian, 1);
  EXPECT_EQ(d.datum, 0);
  const std::string bil = kt_test::DataPath("dem/grid.bil");
  const int pixeles[][2] = {{0, 0}, {6, 0}, {3, 2}, {5, 1}, {0, 4}, {6, 4}, {2, 3}};
  for (const auto& p : pixeles) {
    SCOPED_TRACE(testing::Message() << "pixel " << p[0] << ", " << p[1]);
    const std::string esperado = Gdal(bil, p[0], p[1]);
    ASSERT_NE(esperado, "");
    EXPECT_EQ(d.Altura_Celda(p[0], p[1], 1), std::stod(esperado));
  }
  std::ifstream f(kt_test::DataPath("dem/bilineal.txt"));
  double lon, lat, h;
  int n = 0;
  while (f >> lon >> lat >> h) {
    SCOPED_TRACE(testing::Message() << lon << " " << lat);
    // [m]; the script's doubles against ours: rounding only.
    EXPECT_NEAR(d.Altura_Coord(TPuntoCoord(lon, lat), -7.0), h, 1e-6);
    n++;
  }
  EXPECT_EQ(n, 5);
  // Off the grid: the default.
  EXPECT_EQ(d.Altura_Coord(TPuntoCoord(3.0, 41.97), -7.0), -7.0);
  // Cells and projected points.
  const vector2D c = d.Coord_Celda(2, 3);
  EXPECT_NEAR(c.x, 2.025, 1e-12);
  EXPECT_NEAR(c.y, 41.965, 1e-12);
  const vector2D cr = d.Celda_Coord(c);
  EXPECT_NEAR(cr.x, 2.0, 1e-9);
  EXPECT_NEAR(cr.y, 3.0, 1e-9);
  // Extent and mean cell size: the extent spans 4 x 0.01 degree north-south
  // (about 4448 m) and 6 x 0.01 degree east-west at 41.96 N (about 4967 m
  // on a sphere of 6378 km), divided by rows and columns; 1 % for the
  // spherical estimate.
  EXPECT_NEAR(d.extension.p1.Get_x(), 2.005, 1e-9);
  EXPECT_NEAR(d.extension.p2.Get_y(), 41.995, 1e-9);
  EXPECT_NEAR(d.tam_medio_celda, 0.5 * (4448.0 / 5 + 4967.0 / 7), 8.0);
}

TEST_F(Dem, OwnElevationFilesServeTheSameCells) {
  Tdem bil(nullptr, nullptr);
  DString error;
  ASSERT_TRUE(Lee_Datos(bil, "grid.hdr", error)) << error.c_str();
  // modelo.vdem: the cells of grid.bil in the own tiled raster format
  // (written by tools/gen_rmap_fixtures.py through make-grids.py), a world
  // file beside it that is not read; envdem.hdr: a BIL header whose cells
  // live in envdem.vdem.
  for (const char* fichero : {"modelo.vdem", "envdem.hdr"}) {
    SCOPED_TRACE(fichero);
    Tdem d(nullptr, nullptr);
    ASSERT_TRUE(Lee_Datos(d, fichero, error)) << error.c_str();
    EXPECT_EQ(d.dx, 0.01);
    EXPECT_EQ(d.Tamanyo_Grid(), 0);
    for (int r = 0; r < 5; r++) {
      for (int c = 0; c < 7; c++) {
        SCOPED_TRACE(testing::Message() << c << ", " << r);
        EXPECT_EQ(d.Altura_Celda(c, r, 1), bil.Altura_Celda(c, r, 1));
      }
    }
    EXPECT_NEAR(d.Altura_Coord(TPuntoCoord(2.032, 41.973), -7.0), bil.Altura_Coord(TPuntoCoord(2.032, 41.973), -7.0),
                1e-9);
    EXPECT_TRUE(d.Tiene_Altura(TPuntoCoord(2.03, 41.97), false, true));
  }
  // Header only: the reader is let go, no cells.
  Tdem cabecera(nullptr, nullptr);
  ASSERT_TRUE(cabecera.Lee2(Nombre(kt_test::DataPath("dem/modelo.vdem")), error, false, nullptr));
  EXPECT_EQ(cabecera.filas, 5);
  EXPECT_EQ(cabecera.Altura_Celda(1, 1, 1), 0.0);
  // An extra-data text without "|", or starting with it: refused silently.
  for (const char* fichero : {"sinbarra.vdem", "barra-primero.vdem"}) {
    SCOPED_TRACE(fichero);
    Tdem d(nullptr, nullptr);
    error = "";
    EXPECT_FALSE(Lee_Datos(d, fichero, error));
    EXPECT_STREQ(error.c_str(), "");
  }
  // The display image of a file small enough for the image reader to read
  // whole is made from the model's cells and coloured as the in-memory
  // grid's.
  Tdem visto(nullptr, nullptr), memoria(nullptr, nullptr);
  ASSERT_TRUE(visto.Lee(Nombre(kt_test::DataPath("dem/modelo.vdem")), error, nullptr)) << error.c_str();
  ASSERT_TRUE(memoria.Lee(Nombre(kt_test::DataPath("dem/grid.hdr")), error, nullptr)) << error.c_str();
  ASSERT_NE(visto.Mapa(), nullptr);
  ASSERT_NE(visto.Mapa()->imagen, nullptr);
  ASSERT_NE(memoria.Mapa()->imagen, nullptr);
  const TDibIG& a = *visto.Mapa()->imagen;
  const TDibIG& b = *memoria.Mapa()->imagen;
  ASSERT_EQ(a.Width(), 7);
  ASSERT_EQ(a.AHeight(), 5);
  EXPECT_EQ(a.Bits_Per_Pixel(), 16);
  EXPECT_EQ(a.Height(), b.Height());
  for (int y = 0; y < 5; y++) {
    for (int x = 0; x < 7; x++) {
      SCOPED_TRACE(testing::Message() << x << ", " << y);
      EXPECT_EQ(a.GetPixel(x, y).color, b.GetPixel(x, y).color);
    }
  }
}

// A plug-in list that declares ".pdem" files elevation models and hands a
// 3 x 2 grid in a block of `bytes` bytes.
class PlugInDem : public TConsultaPlugInsMapas {
public:
  explicit PlugInDem(int64_t bytes_) : bytes(bytes_) { Set_Consulta_PlugIns_Mapas(this); }
  ~PlugInDem() override { Set_Consulta_PlugIns_Mapas(nullptr); }
  bool EsFicheroTrack(const TStringNomFitx&) override { return false; }
  bool EsFicheroDEM(const TStringNomFitx& n) override { return n.es_extension("pdem"); }
  bool Lee_DEM(const TStringNomFitx&, DString& cabecera, DString& proyeccion, char** grid, int64_t& bytes_grid,
               DString&, bool con_grid, TMonitorProc*) override {
    cabecera = "BYTEORDER I\nNROWS 2\nNCOLS 3\nNBITS 16\nULXMAP 2\nULYMAP 42\nXDIM 0.5\nYDIM 0.5\n";
    proyeccion = kPrj;
    bytes_grid = 0;
    if (con_grid && grid) {
      *grid = new char[static_cast<size_t>(bytes)];
      for (int64_t i = 0; i < bytes; i++) (*grid)[i] = static_cast<char>(i % 2 ? 0 : 10 + i);
      bytes_grid = bytes;
    }
    return true;
  }
  int64_t bytes;
};

TEST_F(Dem, PlugInModelsNeedAWholeGridBlock) {
  const TStringNomFitx fichero = Nombre(dir.file("m.pdem"));
  {
    PlugInDem plugin(12);
    Tdem d(nullptr, nullptr);
    DString error;
    ASSERT_TRUE(d.Lee2(fichero, error, true, nullptr)) << error.c_str();
    EXPECT_EQ(d.Altura_Celda(0, 0, 1), 10.0);
    EXPECT_EQ(d.Altura_Celda(2, 1, 1), 20.0);
    EXPECT_TRUE(d.Tiene_Flag(ELEM_SIN_FICHERO));
    ASSERT_NE(d.Mapa(), nullptr);  // the display image is built at once
    EXPECT_NE(d.Mapa()->imagen, nullptr);
    // Header only: no block asked for.
    Tdem h(nullptr, nullptr);
    ASSERT_TRUE(h.Lee2(fichero, error, false, nullptr)) << error.c_str();
    EXPECT_EQ(h.columnas, 3);
    EXPECT_EQ(h.Altura_Celda(0, 0, 1), 0.0);
  }
  {
    // One byte short: refused, the block released (the leak checker would
    // report it otherwise).
    PlugInDem plugin(11);
    Tdem d(nullptr, nullptr);
    DString error;
    EXPECT_FALSE(d.Lee2(fichero, error, true, nullptr));
    EXPECT_STREQ(error.c_str(), Idioma_Relieves[65]);
    EXPECT_EQ(d.Altura_Celda(0, 0, 1), 0.0);
  }
  // Without a plug-in list the extension is unknown.
  Tdem d(nullptr, nullptr);
  DString error;
  EXPECT_FALSE(d.Lee2(fichero, error, true, nullptr));
  EXPECT_EQ(std::string(error.c_str()), std::string(Idioma_Mapas[24]) + " " + fichero.c_str());
}

TEST_F(Dem, HandMadeHeadersAndTheirErrors) {
  struct Caso {
    const char* legend;
    std::string hdr;
    std::string bil;
    std::string error;  // empty: read
  } casos[] = {
      {"a lone NROWS", "NROWS\nNCOLS 1\n", "", "Error 1 in DEM HDR"},
      {"an empty line before the end", "NROWS 1\n\nNCOLS 1\n", "", "Error 1 in DEM HDR"},
      {"ENVI", "ENVI\nsamples = 1\n", "", "Kartovel cannot read ENVI dem files"},
      {"byte order X", "BYTEORDER X\n", "", "Error in BYTEORDER DEM HDR"},
      {"no NCOLS", "NROWS 1\nNBITS 16\n", "", "Wrong HDR format, no NROWS or NCOLS defined."},
      {"zero cell width", "NROWS 1\nNCOLS 1\nNBITS 16\nXDIM 0\n", Int16(1, 2).substr(0, 2), "Error in dx or dy value"},
      {"a grid that cannot be held", "NROWS 70000\nNCOLS 70000\nNBITS 16\nXDIM 1\nYDIM 1\n", Int16(1, 2),
       "Out of menory creating the DEM memory buffer"},
      {"a row that cannot be held", "NROWS 1\nNCOLS 2000000000\nNBITS 32\n", Int16(1, 2),
       "Out of menory creating the DEM memory buffer"},
      {"no cell size", "NROWS 1\nNCOLS 1\n", Int16(1, 2), "Out of menory creating the DEM memory buffer"},
      {"a PIXELTYPE line changes nothing", "BYTEORDER I\nNROWS 1\nNCOLS 2\nNBITS 16\nPIXELTYPE SIGNEDINT\n",
       Int16(7, -8), ""},
      {"CR LF lines, tabs", "BYTEORDER\tI\r\nNROWS  1\r\nNCOLS\t 2\r\nNBITS 16\r\n", Int16(7, -8), ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    Tdem d(nullptr, nullptr);
    DString error;
    const bool leido = d.Lee2(Escribe(c.hdr, c.bil), error, true, nullptr);
    EXPECT_EQ(leido, c.error.empty());
    if (!c.error.empty()) {
      EXPECT_EQ(std::string(error.c_str()), c.error);
    } else {
      EXPECT_EQ(d.Altura_Celda(0, 0, 1), 7.0);
      EXPECT_EQ(d.Altura_Celda(1, 0, 1), -8.0);
    }
  }
}

TEST_F(Dem, ByteOrderOffsetsWorldFileAndMissingFiles) {
  DString error;
  for (const auto& c : {std::make_pair("orden-m.hdr", 258.0), std::make_pair("orden-i.hdr", 513.0)}) {
    SCOPED_TRACE(c.first);
    Tdem d(nullptr, nullptr);
    ASSERT_TRUE(Lee_Datos(d, c.first, error)) << error.c_str();
    EXPECT_EQ(d.Altura_Celda(0, 0, 1), c.second);
  }
  {
    Tdem d(nullptr, nullptr);
    EXPECT_FALSE(Lee_Datos(d, "corto.hdr", error));
    EXPECT_STREQ(error.c_str(), Idioma_Relieves[65]);
    EXPECT_EQ(d.Altura_Celda(0, 0, 1), 0.0);  // no grid kept
    EXPECT_EQ(d.filas, 2);                     // the header stays
  }
  {
    // W020N90 without an offset file: one column to the left, clamped.
    Tdem d(nullptr, nullptr);
    ASSERT_TRUE(Lee_Datos(d, "W020N90.hdr", error)) << error.c_str();
    EXPECT_EQ(d.offset_columna, -1);
    EXPECT_EQ(d.Altura_Celda(0, 0, 1), 111.0);
    EXPECT_EQ(d.Altura_Celda(1, 0, 1), 111.0);
  }
  {
    // An offset file moves the cells the other way.
    const TStringNomFitx m = Escribe("BYTEORDER I\nNROWS 1\nNCOLS 2\nNBITS 16\n", Int16(111, 222));
    kt_test::WriteFile(dir.file("m.ext"), "offset_grid_x = 1\noffset_grid_y=\n\noffset_grid_x=-5\n");
    Tdem d(nullptr, nullptr);
    ASSERT_TRUE(d.Lee2(m, error, true, nullptr)) << error.c_str();
    EXPECT_EQ(d.offset_columna, 1);
    EXPECT_EQ(d.Altura_Celda(0, 0, 1), 222.0);
  }
  {
    // The world file replaces the header's cell size and first cell.
    Tdem d(nullptr, nullptr);
    ASSERT_TRUE(Lee_Datos(d, "blw.hdr", error)) << error.c_str();
    EXPECT_EQ(d.dx, 0.5);
    EXPECT_EQ(d.dy, 0.5);
    const vector2D c = d.Coord_Celda(1, 1);
    EXPECT_EQ(c.x, 3.5);
    EXPECT_EQ(c.y, 39.5);
    EXPECT_EQ(d.Altura_Proyectada(vector2D(3.5, 40.0), -1.0, 1), 20.0);
  }
  {
    // Missing header, missing projection (default.prj is the fallback),
    // an extension no reader takes.
    Tdem d(nullptr, nullptr);
    EXPECT_FALSE(d.Lee2(Nombre(dir.file("nada.hdr")), error, true, nullptr));
    DString esperado;
    esperado.Dsprintf(Idioma_GPS[50], dir.file("nada.hdr").c_str());
    EXPECT_STREQ(error.c_str(), esperado.c_str());
    std::remove(dir.file("m.prj").c_str());
    const TStringNomFitx m = Escribe("NROWS 1\nNCOLS 1\nNBITS 16\n", Int16(1, 2).substr(0, 2), nullptr);
    EXPECT_FALSE(d.Lee2(m, error, true, nullptr));
    esperado.Dsprintf(Idioma_GPS[50], dir.file("m.PRJ").c_str());
    EXPECT_STREQ(error.c_str(), esperado.c_str());
    kt_test::WriteFile(dir.file("default.prj"), kPrj);
    EXPECT_TRUE(d.Lee2(m, error, true, nullptr)) << error.c_str();
    EXPECT_FALSE(d.Lee2(Nombre(dir.file("m.xyz")), error, true, nullptr));
    EXPECT_EQ(std::string(error.c_str()), std::string(Idioma_Mapas[24]) + " " + Nombre(dir.file("m.xyz")).c_str());
    // A BIL data file missing, a DEM one beside it instead.
    std::remove(dir.file("m.bil").c_str());
    EXPECT_FALSE(d.Lee2(m, error, true, nullptr));
    kt_test::WriteFile(dir.file("m.dem"), Int16(0x0203, 0).substr(0, 2));
    ASSERT_TRUE(d.Lee2(m, error, true, nullptr)) << error.c_str();
    EXPECT_EQ(d.Altura_Celda(0, 0, 1), 0x0302);  // big-endian without BYTEORDER
  }
}

TEST_F(Dem, InterpolationOverNoDataCells) {
  // 3 x 2 cells of 1 degree; first cell at (0, 1), rows downwards.
  const std::string hdr = "BYTEORDER I\nNROWS 2\nNCOLS 3\nNBITS 16\nULXMAP 0\nULYMAP 1\nXDIM 1\nYDIM 1\nNODATA -9999\n";
  auto celdas = [](int a, int b, int c, int d, int e, int f) { return Int16(a, b) + Int16(c, d) + Int16(e, f); };
  const struct {
    const char* legend;
    std::string bil;  // row 0: a b c, row 1: d e f
    double x, y;
    double esperado;
  } casos[] = {
      {"all four present", celdas(100, 200, 0, 300, 400, 0), 0.25, 0.5, 0.5 * (125 + 325)},
      {"all four missing", celdas(-9999, -9999, 0, -9999, -9999, 0), 0.5, 0.5, -123.0},
      {"one valid in the upper pair", celdas(-9999, 200, 0, 300, 400, 0), 0.25, 0.5, 0.5 * (200 + 325)},
      {"the lower pair missing", celdas(100, 200, 0, -9999, -9999, 0), 0.25, 0.5, 125.0},
      {"below no-data counts as missing", celdas(100, 200, 0, -20000 + 3, 400, 0), 0.0, 0.0, 400.0},
      {"a cell width beyond the grid", celdas(100, 200, 5, 300, 400, 6), 2.9, 1.0, 5.0},
      {"further out", celdas(100, 200, 5, 300, 400, 6), 3.5, 1.0, -123.0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    Tdem d(nullptr, nullptr);
    DString error;
    ASSERT_TRUE(d.Lee2(Escribe(hdr, c.bil), error, true, nullptr)) << error.c_str();
    EXPECT_DOUBLE_EQ(d.Altura_Proyectada(vector2D(c.x, c.y), -123.0, 1), c.esperado);
  }
}

TEST_F(Dem, HeightChecksPointListsAndCrossSections) {
  Tdem d(nullptr, nullptr);
  DString error;
  ASSERT_TRUE(Lee_Datos(d, "grid.hdr", error)) << error.c_str();
  const struct {
    const char* legend;
    double lon, lat;
    bool margen, dato, esperado;
  } casos[] = {
      {"inside", 2.03, 41.97, false, true, true},
      {"the no-data cell", 2.058, 41.982, false, false, true},
      {"the no-data cell, data required", 2.058, 41.982, false, true, false},
      {"half a cell outside", 2.0, 41.97, false, false, false},
      {"half a cell outside, with margin", 2.0, 41.97, true, false, true},
      {"two cells outside, with margin", 1.98, 41.97, true, false, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    EXPECT_EQ(d.Tiene_Altura(TPuntoCoord(c.lon, c.lat), c.margen, c.dato), c.esperado);
  }

  VectorP<TPuntoCoord> puntos(4, 4, true);
  puntos.Inserta_En_VectorP(new TPuntoCoord(2.025, 41.965), -1);
  puntos.Inserta_En_VectorP(new TPuntoCoord(9.0, 9.0), -1);
  d.Alturas_Puntos(puntos);
  EXPECT_EQ(puntos[0].altura, static_cast<float>(d.Altura_Celda(2, 3, 1)));
  EXPECT_EQ(puntos[1].altura, -1.0f);

  VectorP<TPuntoCoord> corte(10, 10, true);
  const vector2D a = d.Coord_Celda(0, 2), b = d.Coord_Celda(4, 2);
  EXPECT_TRUE(d.Calcula_Corte(vector3D(a, 0), vector3D(a.x + 1e-8, a.y, 0), corte, false, 0.0, false));
  EXPECT_EQ(corte.Numero(), 0);  // shorter than 1e-7
  EXPECT_TRUE(d.Calcula_Corte(vector3D(a, 0), vector3D(a.x + 0.001, a.y, 0), corte, false, 0.0, false));
  EXPECT_EQ(corte.Numero(), 2);  // a short one: 2 samples
  corte.Borra_Todo(true);
  // Along row 2 from column 0 to 4: one sample per cell, the end not sampled.
  ASSERT_TRUE(d.Calcula_Corte(vector3D(a, 0), vector3D(b, 0), corte, false, 0.0, false));
  ASSERT_EQ(corte.Numero(), 4);
  for (int i = 0; i < 4; i++) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(corte[i].altura, d.Altura_Celda(i, 2, 1), 1e-3);
    EXPECT_NEAR(corte[i].x, d.Coord_Celda(i, 2).x, 1e-9);
  }
  // Kept above the line from 5000 m to 1000 m: 5000, 4000, 3000, 2000.
  corte.Borra_Todo(true);
  ASSERT_TRUE(d.Calcula_Corte(vector3D(a, 5000), vector3D(b, 1000), corte, true, 0.0, true));
  ASSERT_EQ(corte.Numero(), 4);
  EXPECT_EQ(corte[1].altura, 4000.0f);
  EXPECT_NEAR(corte[1].x, 2.015, 1e-9);  // as coordinates
  // A minimum step of two cells halves the samples.
  corte.Borra_Todo(true);
  ASSERT_TRUE(d.Calcula_Corte(TPuntoCoord(a.x, a.y), TPuntoCoord(b.x, b.y), corte, 0.02, false));
  EXPECT_EQ(corte.Numero(), 2);
}

TEST_F(Dem, FieldValuesAndTheIndexRecord) {
  Tdem d(nullptr, nullptr);
  DString error;
  ASSERT_TRUE(Lee_Datos(d, "grid.hdr", error)) << error.c_str();
  TValCampo v;
  ASSERT_TRUE(d.Retorna_Val_Campo_Global(813, v, true, false));
  EXPECT_STREQ(v.texto.c_str(), "7 x 5");
  ASSERT_TRUE(d.Retorna_Val_Campo_Global(1603, v, true, false));
  EXPECT_EQ(v.numero, 5.0);
  ASSERT_TRUE(d.Retorna_Val_Campo_Global(1604, v, true, false));
  EXPECT_STREQ(v.texto.c_str(), "7");
  ASSERT_TRUE(d.Retorna_Val_Campo_Global(816, v, true, false));
  EXPECT_STREQ(v.texto.c_str(), "WGS 84");
  ASSERT_TRUE(d.Retorna_Val_Campo_Global(807, v, true, false));
  EXPECT_STREQ(v.texto.c_str(), "0.00 Mb");
  EXPECT_FALSE(d.Retorna_Val_Campo_Global(801, v, true, false));

  const TStringNomFitx indice = Nombre(dir.file("indice.bin"));
  {
    TFicheroQOR f;
    ASSERT_TRUE(f.Abre(indice, FQ_WRITE | FQ_BINARY));
    ASSERT_TRUE(d.Graba_Indice(f));
  }
  Tdem leido(nullptr, nullptr);
  {
    TFicheroQOR f;
    ASSERT_TRUE(f.Abre(indice, FQ_READ | FQ_BINARY));
    ASSERT_TRUE(leido.Lee_Indice(f));
  }
  EXPECT_EQ(leido.filas, 5);
  EXPECT_EQ(leido.columnas, 7);
  EXPECT_EQ(leido.datum, d.datum);
  EXPECT_EQ(leido.Tamanyo_Grid(), 0);  // no cells read: no cell size
  EXPECT_NEAR(leido.Celdas_Por_Metro(), d.Celdas_Por_Metro(), 1e-12);
  EXPECT_TRUE(leido.proyeccion.Misma_Proyeccion(d.proyeccion));
  EXPECT_NEAR(leido.extension.p2.Get_x(), d.extension.p2.Get_x(), 1e-12);
  EXPECT_TRUE(leido.Tiene_Altura(TPuntoCoord(2.03, 41.97), false, false));
  // A datum the table does not hold, a truncated record.
  std::string bytes = kt_test::ReadFile(dir.file("indice.bin"));
  const size_t pos = bytes.find("WGS 84");
  ASSERT_NE(pos, std::string::npos);
  bytes.replace(pos, 6, "XGS 84");
  kt_test::WriteFile(dir.file("otro.bin"), bytes);
  kt_test::WriteFile(dir.file("corto.bin"), bytes.substr(0, 30));
  for (const char* malo : {"otro.bin", "corto.bin"}) {
    SCOPED_TRACE(malo);
    TFicheroQOR f;
    ASSERT_TRUE(f.Abre(Nombre(dir.file(malo)), FQ_READ | FQ_BINARY));
    Tdem x(nullptr, nullptr);
    EXPECT_FALSE(x.Lee_Indice(f));
  }
}

TEST_F(Dem, DisplayImageOfAConeMatchesTheGoldenPicture) {
  kt_test::AjusteConfig<TboolConfig, bool> sombreado(config_global.Sombreado_Todo_DEM, true);
  kt_test::AjusteConfig<TboolConfig, bool> curvas(config_global.Pintar_Curvas_Nivel_DEM, true);
  kt_test::AjusteConfig<TfloatConfig, double> salto(config_global.Salto_Color_Todo_DEM, 500.0);
  Tdem d(nullptr, nullptr);
  DString error;
  ASSERT_TRUE(d.Lee(Nombre(kt_test::DataPath("dem/cono.hdr")), error, nullptr)) << error.c_str();
  TMapa* m = d.Mapa();
  ASSERT_NE(m, nullptr);
  ASSERT_NE(m->imagen, nullptr);
  const TDibIG& img = *m->imagen;
  ASSERT_EQ(img.Width(), 120);
  ASSERT_EQ(img.AHeight(), 90);
  EXPECT_EQ(m->ancho, 120);
  EXPECT_EQ(m->alto, 90);
  // The map is calibrated on the grid: a pixel shows its cell.
  TPuntoCoord c;
  ASSERT_TRUE(m->Pixel_a_Coords(vector2D(60, 45), c));
  EXPECT_NEAR(c.x, 5.06, 1e-6);
  EXPECT_NEAR(c.y, 44.955, 1e-6);

  kt_test::EscribePNG("dem_cono.png", 120, 90, [&](int x, int y) { return img.GetPixel(x, y).color; });
  const std::string dorada = kt_test::DataPath("dem/cono-dorada.png");
  if (std::getenv("KARTOVEL_REGENERA_DORADAS")) {
    kt_test::EscribePNG(dorada, 120, 90, [&](int x, int y) { return img.GetPixel(x, y).color; });
  }
  const std::string bytes = kt_test::ReadFile(dorada);
  kt_platform::ImagenDecodificada gold;
  std::string err;
  ASSERT_TRUE(kt_platform::DecodificaImagen(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), gold, err))
      << err;
  ASSERT_EQ(gold.ancho, 120);
  ASSERT_EQ(gold.alto, 90);
  int distintos = 0;
  for (int y = 0; y < 90; y++) {
    for (int x = 0; x < 120; x++) {
      const uint8_t* p = &gold.pixeles[static_cast<size_t>((y * 120 + x) * gold.bits / 8)];
      distintos += TColorIG(p[2], p[1], p[0]).Col16bits() != img.GetPixel(x, y).Col16bits();
    }
  }
  EXPECT_EQ(distintos, 0) << "see dem_cono.png";

  // Not forced, an existing display map stays; a model over the size
  // limit gets no image.
  TDibIGformat* antes = m->imagen;
  d.Crea_Colores_Hipsometricos(false, nullptr);
  EXPECT_EQ(m->imagen, antes);
  kt_test::AjusteConfig<TintConfig, int> limite(config_global.DEM_Max_Size_Filtering, 1000);
  Tdem grande(nullptr, nullptr);
  ASSERT_TRUE(grande.Lee(Nombre(kt_test::DataPath("dem/cono.hdr")), error, nullptr)) << error.c_str();
  EXPECT_EQ(grande.Mapa(), nullptr);
}

// The model drawn into a map view: a cone of 100 x 60 cells of 0.0002
// degree around Barcelona in a view of 10 m per pixel.
TEST_F(Dem, PintaDrawsTheDisplayMapWhenTheSettingsAllow) {
  std::string bil;
  for (int r = 0; r < 60; r++) {
    for (int c = 0; c < 100; c++) {
      const int v = static_cast<int>(3000 - 40 * std::hypot(c - 50, r - 30));
      bil += static_cast<char>(v & 0xFF);
      bil += static_cast<char>((v >> 8) & 0xFF);
    }
  }
  const TStringNomFitx m = Escribe(
      "BYTEORDER I\nNROWS 60\nNCOLS 100\nNBITS 16\nULXMAP 2.16\nULYMAP 41.391\nXDIM 0.0002\nYDIM 0.0002\n", bil);
  Tdem d(nullptr, nullptr);
  DString error;
  ASSERT_TRUE(d.Lee2(m, error, true, nullptr)) << error.c_str();
  const struct {
    const char* legend;
    bool pintar, como_mapas;
    bool pintado;
  } casos[] = {{"drawn", true, false, true}, {"grid drawing off", false, false, false},
               {"models drawn as maps", true, true, false}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    kt_test::AjusteConfig<TboolConfig, bool> pintar(config_global.Pintar_Grid_Todo__DEM, c.pintar);
    kt_test::AjusteConfig<TboolConfig, bool> mapas(config_global.Dems_as_Maps, c.como_mapas);
    kt_test::LienzoMapa lienzo(240, 180, 0.1);
    lienzo.Pinta([&](IDC_Kartovel& dc) { d.Pinta(dc, nullptr); });
    if (c.pintado) lienzo.GuardaPNG("dem_pinta.png");
    // The centre of the view (2.17 E, 41.385 N) lies on the cone's slope.
    EXPECT_EQ(!lienzo.Blanco(120, 90), c.pintado);
    EXPECT_EQ(lienzo.Pintados() > 240 * 180 / 4, c.pintado);
  }
}

}  // namespace
