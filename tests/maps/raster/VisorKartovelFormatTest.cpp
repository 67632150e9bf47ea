// The own tiled raster reader over the files of tests/data/rmap (written by
// tools/gen_rmap_fixtures.py): header errors, versions, row order, absent
// levels, level choice, every tile type and the bad ones, tile depths
// against their source, JPEG tiles against ImageMagick's decoding, zone
// reads against a level made by ImageMagick, output depth, cell counting,
// the cell cache's eviction and pins, pixel access by subsampling factor,
// the pin guard's messages, matrices, filters and enciphered files.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "AjusteConfig.hpp"
#include "NombreFichero.hpp"
#include "IdiomaMotor.hpp"
#include "TestSupport.hpp"
#include "base/DString.hpp"
#include "base/MonitorProc.hpp"
#include "base/Registra.hpp"
#include "base/TMatriz3.hpp"
#include "services/IdiomaGPS.hpp"
#include "base/ValCampo.hpp"
#include "services/Config.hpp"
#include "services/MensajesMotor.hpp"
#include "graphics/bitmaps/DibIGformat.hpp"
#include "graphics/bitmaps/FabricaVisores.hpp"
#include "graphics/bitmaps/FiltroDib.hpp"
#include "graphics/bitmaps/ParamsSubTDib.hpp"
#include "maps/raster/CacheCeldas.hpp"
#include "maps/raster/CeldaRaster.hpp"
#include "maps/raster/CjtoCharts.hpp"
#include "maps/raster/FiltroDibDem.hpp"
#include "maps/raster/VisorKartovelFormat.hpp"
#include "platform/Paths.hpp"

namespace {

using kt_test::Nombre;

std::string Rmap(const std::string& nombre) { return kt_test::DataPath("rmap/" + nombre); }

// Level colours of colores.rmap and hueco.rmap: red, green, blue, as colour
// words (red in the lowest byte).
const uint32_t kRojo = 0x0000FF, kVerde = 0x00FF00, kAzul = 0xFF0000;
// A colour as a 16-bit bitmap gives it back.
uint32_t En16(uint32_t c) { return c & 0xF8FCF8; }

// A viewer over a test file with a cache of its own.
struct Visor {
  explicit Visor(const std::string& nombre) {
    v.cache = &cache;
    DString error;
    ok = v.Abre(Nombre(Rmap(nombre)), error, nullptr);
    EXPECT_TRUE(ok) << nombre << ": " << error.c_str();
  }
  ~Visor() { v.Cierra(); }
  // Reads the zone into a fresh output bitmap.
  bool Zona(const TRectIG& origen, const TRectIG& destino, TDibIG& salida, TParamsSubTDib* p = nullptr) {
    TParamsSubTDib local;
    TParamsSubTDib& params = p ? *p : local;
    params.dib = &salida;
    return v.Genera_SubTdib(origen, destino, params);
  }
  TCacheCeldas cache;
  TVisorKartovelFormat v;
  bool ok = false;
};

void LeeBMP(const std::string& nombre, TDibIG& dib) {
  DString error;
  EXPECT_TRUE(dib.ReadFile_BMP(Nombre(Rmap(nombre)), error, nullptr)) << error.c_str();
}

uint32_t Rgb(const TColorIG& c) { return c.color & 0xFFFFFF; }

// The log of bad tiles goes to a file of the test's own (a log lives in the
// program folder, which this points at a temporary folder meanwhile).
class LogPropio {
public:
  LogPropio() : exe_(TStringNomFitx::Ret_Path_Exe()), antes_(Log_Global()) {
    TStringNomFitx::Set_Path_Exe((kt_platform::FromSystemPath(dir_.path()) + "\\prog").c_str());
    log_ = std::make_unique<TRegistra>(TStringNomFitx("rmap_log.txt"));
    Set_Log_Global(log_.get());
  }
  ~LogPropio() {
    Set_Log_Global(antes_);
    log_.reset();
    TStringNomFitx::Set_Path_Exe((exe_ + "\\prog").c_str());
  }
  int Lineas(const char* texto) {
    const std::string t = kt_test::ReadFile(dir_.file("rmap_log.txt"));
    int n = 0;
    for (size_t p = t.find(texto); p != std::string::npos; p = t.find(texto, p + 1)) ++n;
    return n;
  }

private:
  kt_test::TempDir dir_;
  DString exe_;
  TRegistra* antes_;
  std::unique_ptr<TRegistra> log_;
};

class VisorKartovelFormatTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }
};

TEST_F(VisorKartovelFormatTest, HeaderErrors) {
  struct Caso {
    const char* legend;
    std::string fichero;
    std::string error;
  } casos[] = {
      {"missing file", Rmap("no_such.rmap"), "File Not Found: "},
      {"magic", Rmap("magia.rmap"), "Wrong File Header KartovelRasterImagX"},
      {"version 3", Rmap("v3.rmap"), "Old mmap version! 3"},
      {"version 9", Rmap("v9.rmap"), Idioma_GPS[49]},
      {"level count beyond the file", Rmap("niveles_enormes.rmap"), "Wrong level table in the file header"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TVisorKartovelFormat v;
    DString error;
    EXPECT_FALSE(v.Abre(Nombre(c.fichero), error, nullptr));
    EXPECT_EQ(std::string(error.c_str()).rfind(c.error, 0), 0u) << error.c_str();
    // The viewer is usable again.
    EXPECT_TRUE(v.Abre(Nombre(Rmap("v8.rmap")), error, nullptr)) << error.c_str();
  }
  TVisorKartovelFormat v;
  DString error;
  ASSERT_TRUE(v.Abre(Nombre(Rmap("v8.rmap")), error, nullptr));
  EXPECT_FALSE(v.Abre(Nombre(Rmap("v8.rmap")), error, nullptr));
  EXPECT_STREQ(error.c_str(), "File already opened!");
}

TEST_F(VisorKartovelFormatTest, VersionsAndExtraData) {
  for (int version = 4; version <= 8; ++version) {
    SCOPED_TRACE(version);
    Visor x("v" + std::to_string(version) + ".rmap");
    EXPECT_EQ(x.v.version, version);
    EXPECT_EQ(x.v.Width(), 8);
    EXPECT_EQ(x.v.Height(), 8);
    EXPECT_EQ(x.v.Bits_Per_Pixel(), 24);
    ASSERT_TRUE(x.v.Lee_Cabecera_Capa(*x.v.Capa_Para(0)));
    EXPECT_EQ(Rgb(x.v.Capa_Para(0)->GetPixel(3, 3)), kVerde);
    DString texto, error;
    ASSERT_TRUE(x.v.Lee_Datos_Extra(texto, error)) << error.c_str();
    EXPECT_EQ(std::string(texto.c_str()).rfind("Kartovel MAP File\r\n", 0), 0u);
  }
  struct Caso {
    const char* fichero;
    const char* error;
  } casos[] = {{"colores.rmap", "This image has no exta data section"},
               {"extra_malo.rmap", "Error in the extra data section"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.fichero);
    Visor x(c.fichero);
    DString texto, error;
    EXPECT_FALSE(x.v.Lee_Datos_Extra(texto, error));
    EXPECT_STREQ(error.c_str(), c.error);
  }
}

// A version-4 vdem file with a positive height is read top-down; the same
// as version 5 bottom-up.
TEST_F(VisorKartovelFormatTest, ElevationRowOrder) {
  Visor v4("dem4.vdem"), v5("dem5.vdem");
  EXPECT_TRUE(v4.v.top_down);
  EXPECT_EQ(v4.v.Height(), -8);
  EXPECT_FALSE(v5.v.top_down);
  EXPECT_EQ(v5.v.Height(), 8);
  EXPECT_FALSE(v4.v.Cabe_Entero()) << "vdem files are never read whole";
  Visor r("v8.rmap");
  EXPECT_TRUE(r.v.Cabe_Entero());
  TBlockerCelda g4, g5;
  TCapaRaster* k4 = v4.v.Capa_Para(0);
  ASSERT_TRUE(v4.v.Lee_Cabecera_Capa(*k4));
  EXPECT_EQ(k4->alto, -8);
  TCeldaRaster_BASE* c4 = v4.cache.Busca_o_Crea(k4, 0, 0, nullptr, g4);
  ASSERT_NE(c4, nullptr);
  EXPECT_LT(c4->dib->Height(), 0);
  TCapaRaster* k5 = v5.v.Capa_Para(0);
  ASSERT_TRUE(v5.v.Lee_Cabecera_Capa(*k5));
  TCeldaRaster_BASE* c5 = v5.cache.Busca_o_Crea(k5, 0, 0, nullptr, g5);
  ASSERT_NE(c5, nullptr);
  EXPECT_GT(c5->dib->Height(), 0);
}


TEST_F(VisorKartovelFormatTest, LevelChoiceAndAbsentLevels) {
  struct Caso {
    const char* legend;
    const char* fichero;
    TRectIG origen;
    int ancho_destino;
    uint32_t color;
  } casos[] = {
      {"ratio 1", "colores.rmap", {0, 0, 256, 256}, 256, kRojo},
      {"ratio 1.6: level 0", "colores.rmap", {0, 0, 160, 160}, 100, kRojo},
      {"ratio 1.7: level 1", "colores.rmap", {0, 0, 170, 170}, 100, kVerde},
      {"ratio 4: level 2", "colores.rmap", {0, 0, 256, 256}, 64, kAzul},
      {"ratio 40: the last level", "colores.rmap", {0, 0, 256, 256}, 6, kAzul},
      {"right edge = width reads as width - 1: ratio 128 / 76", "colores.rmap", {128, 0, 256, 76}, 76, kRojo},
      {"the same span one pixel left: ratio 129 / 76", "colores.rmap", {127, 0, 255, 76}, 76, kVerde},
      {"absent level 1: served by the former level 2", "hueco.rmap", {0, 0, 256, 256}, 128, kAzul},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    Visor x(c.fichero);
    TDibIG salida;
    ASSERT_TRUE(x.Zona(c.origen, TRectIG(0, 0, c.ancho_destino, c.ancho_destino), salida));
    EXPECT_EQ(Rgb(salida.GetPixel(0, 0)), c.color);
  }
  Visor hueco("hueco.rmap");
  ASSERT_EQ(hueco.v.Numero_Capas(), 2);
  EXPECT_EQ(hueco.v.Capa_Para(1)->factor, 4.0);
  EXPECT_EQ(hueco.v.Capa_Para(1)->indice, 2.0);
  EXPECT_EQ(TVisorKartovelFormat::Nivel_Ratio(1.6), 0);
  EXPECT_EQ(TVisorKartovelFormat::Nivel_Ratio(1.7), 1);
  EXPECT_EQ(TVisorKartovelFormat::Nivel_Ratio(0.1), 0);
}

// Tiles of teselas.rmap, one per 16 x 16 cell.
TEST_F(VisorKartovelFormatTest, TileTypesAndBadTiles) {
  LogPropio log;
  Visor x("teselas.rmap");
  TCapaRaster* capa = x.v.Capa_Para(0);
  ASSERT_TRUE(x.v.Lee_Cabecera_Capa(*capa));
  struct Caso {
    const char* legend;
    int columna;
    bool cargada;
  } casos[] = {
      {"plain", 0, true},
      {"payload = |h| x w x 300", 1, true},
      {"payload one byte more", 2, false},
      {"corrupt stream", 3, false},
      {"tile taller than the cell", 4, false},
      {"rearranged type 4", 5, false},
      {"JPEG", 6, true},
      {"unknown type", 7, false},
      {"embedded ECW without a decoder", 8, false},
      {"negative width", 9, false},
      {"plain again: the viewer is still usable", 0, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TCeldaRaster celda(&x.v, capa, c.columna, 0);
    EXPECT_EQ(x.v.Lee_Celda(celda), c.cargada);
    EXPECT_EQ(celda.cargada, c.cargada);
    EXPECT_EQ(celda.dib->GetBits() != nullptr, c.cargada);
  }
  // Each log line at most 10 times per run.
  for (int i = 0; i < 12; ++i) {
    TCeldaRaster celda(&x.v, capa, 7, 0);
    x.v.Lee_Celda(celda);
  }
  EXPECT_EQ(log.Lineas("ErrorCreandoBMP en RMAP: tipo incorrecto"), 10);
  // Through a zone: the bad cells show the default bitmap.
  TDibIG salida;
  ASSERT_TRUE(x.Zona(TRectIG(0, 0, 160, 16), TRectIG(0, 0, 160, 16), salida));
  EXPECT_EQ(Rgb(salida.GetPixel(40, 8)), En16(0x999999));
}

// Every depth reads back as the BMP of the same pixels.
TEST_F(VisorKartovelFormatTest, TileDepthsEqualTheirSource) {
  for (int bits : {1, 4, 8, 16, 24, 32}) {
    SCOPED_TRACE(bits);
    const std::string n = "bits" + std::to_string(bits);
    Visor x(n + ".rmap");
    TDibIG fuente;
    LeeBMP(n + ".bmp", fuente);
    TCapaRaster* capa = x.v.Capa_Para(0);
    ASSERT_TRUE(x.v.Lee_Cabecera_Capa(*capa));
    ASSERT_EQ(capa->columnas, 2);
    for (int c = 0; c < 2; ++c) {
      TBlockerCelda g;
      TCeldaRaster_BASE* celda = x.cache.Busca_o_Crea(capa, 0, c, nullptr, g);
      ASSERT_NE(celda, nullptr);
      ASSERT_EQ(celda->dib->Bits_Per_Pixel(), bits);
      ASSERT_EQ(celda->dib->Width(), c == 0 ? 32 : 8);
      for (int y = 0; y < 30; ++y)
        for (int xx = 0; xx < celda->dib->Width(); ++xx) {
          const int fy = 29 - y, fx = c * 32 + xx;  // the BMP is bottom-up
          ASSERT_EQ(celda->dib->GetPixel(xx, y).color, fuente.GetPixel(fx, fy).color) << xx << "," << y;
          if (bits <= 8) {
            ASSERT_EQ(celda->dib->GetPixelIndex(xx, y), fuente.GetPixelIndex(fx, fy));
          }
        }
    }
  }
}

TEST_F(VisorKartovelFormatTest, JpegTileEqualsImageMagicksDecoding) {
  Visor x("jpeg.rmap");
  TDibIG fuente;
  LeeBMP("jpeg_tile.bmp", fuente);
  TCapaRaster* capa = x.v.Capa_Para(0);
  ASSERT_TRUE(x.v.Lee_Cabecera_Capa(*capa));
  TBlockerCelda g;
  TCeldaRaster_BASE* celda = x.cache.Busca_o_Crea(capa, 0, 0, nullptr, g);
  ASSERT_NE(celda, nullptr);
  const TDibIG& d = *celda->dib;
  ASSERT_EQ(d.Width(), 64);
  for (int y = 0; y < 64; ++y)
    for (int xx = 0; xx < 64; ++xx) {
      // Both in image rows: the cell follows its bitmap's row order.
      const TColorIG a = d.GetPixel(xx, d.Height() < 0 ? y : 63 - y), b = fuente.GetPixel(xx, 63 - y);
      ASSERT_LE(std::abs(a.Red() - b.Red()), 1) << xx << "," << y;
      ASSERT_LE(std::abs(a.Green() - b.Green()), 1) << xx << "," << y;
      ASSERT_LE(std::abs(a.Blue() - b.Blue()), 1) << xx << "," << y;
    }
}

// A zone at one pixel per pixel of level 1 equals the same crop of the
// level ImageMagick made with -sample 50%.
TEST_F(VisorKartovelFormatTest, ZoneEqualsTheCropOfItsLevel) {
  Visor x("piramide.rmap");
  TDibIG n1;
  LeeBMP("piramide_n1.bmp", n1);
  TDibIG salida;
  ASSERT_TRUE(x.Zona(TRectIG(32, 32, 32 + 2 * 96 - 1, 32 + 2 * 64 - 1), TRectIG(0, 0, 96, 64), salida));
  ASSERT_EQ(salida.Bits_Per_Pixel(), 32);
  ASSERT_EQ(salida.Width(), 96);
  ASSERT_EQ(salida.Height(), -64);
  for (int y = 0; y < 64; ++y)
    for (int xx = 0; xx < 96; ++xx)
      ASSERT_EQ(Rgb(salida.GetPixel(xx, y)), Rgb(n1.GetPixel(16 + xx, 95 - (16 + y)))) << xx << "," << y;
}

TEST_F(VisorKartovelFormatTest, OutputBitmapDepth) {
  struct Caso {
    int bits, salida;
  } casos[] = {{1, 1}, {4, 4}, {8, 8}, {16, 16}, {24, 16}, {32, 32}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.bits);
    Visor x("bits" + std::to_string(c.bits) + ".rmap");
    TDibIG salida;
    ASSERT_TRUE(x.Zona(TRectIG(0, 0, 40, 30), TRectIG(0, 0, 40, 30), salida));
    EXPECT_EQ(salida.Bits_Per_Pixel(), c.salida);
  }
}

// 128-pixel cells: a right edge of 1140 counts column 9, 1139 does not; a
// zone outside the level draws nothing.
TEST_F(VisorKartovelFormatTest, CellsOfAZone) {
  for (int derecha : {1139, 1140}) {
    SCOPED_TRACE(derecha);
    Visor x("ancho.rmap");
    TCapaRaster* capa = x.v.Capa_Para(0);
    ASSERT_TRUE(x.v.Lee_Cabecera_Capa(*capa));
    TMonitorProc monitor;
    TParamsSubTDib p;
    TDibIG salida;
    p.dib = &salida;
    p.monitor = &monitor;
    TZonaCapa zona;
    zona.right = derecha;
    zona.bottom = 127;
    ASSERT_TRUE(capa->Pinta_Zona(zona, TRectIG(0, 0, derecha, 127), p));
    EXPECT_EQ(monitor.total, derecha == 1140 ? 10 : 9);
    EXPECT_EQ(x.cache.Numero(), 9) << "column 9 is counted, never drawn";
  }
  Visor x("ancho.rmap");
  TDibIG salida;
  TParamsSubTDib p;
  EXPECT_FALSE(x.Zona(TRectIG(2000, 0, 2100, 100), TRectIG(0, 0, 100, 100), salida, &p));
  EXPECT_EQ(p.modo_resultado, 0);
  EXPECT_FALSE(x.Zona(TRectIG(0, 0, 100, 100), TRectIG(0, 0, 0, 100), salida)) << "destination narrower than 1";
}

// The default setting (3 MB): one cell goes per load once (total - average)
// reaches 2 MB, and always past 200 cells; a pinned cell stays.
TEST_F(VisorKartovelFormatTest, CacheEviction) {
  struct Caso {
    const char* fichero;
    int columnas, filas;
    int quedan;
  } casos[] = {{"cache_grande.rmap", 8, 5, 33}, {"cache_muchas.rmap", 16, 16, 201}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.fichero);
    Visor x(c.fichero);
    TCapaRaster* capa = x.v.Capa_Para(0);
    ASSERT_TRUE(x.v.Lee_Cabecera_Capa(*capa));
    TBlockerCelda fija;
    TCeldaRaster_BASE* primera = x.cache.Busca_o_Crea(capa, 0, 0, nullptr, fija);
    ASSERT_NE(primera, nullptr);
    for (int r = 0; r < c.filas; ++r)
      for (int col = 0; col < c.columnas; ++col) {
        TBlockerCelda g;
        ASSERT_NE(x.cache.Busca_o_Crea(capa, r, col, nullptr, g), nullptr);
      }
    EXPECT_EQ(x.cache.Numero(), c.quedan);
    TBlockerCelda g;
    EXPECT_EQ(x.cache.Busca(capa, 0, 0, g), primera) << "the pinned cell stays";
    TBlockerCelda g2;
    EXPECT_EQ(x.cache.Busca(capa, 0, 1, g2), nullptr) << "the least recently used one went";
  }
}

TEST_F(VisorKartovelFormatTest, PixelIndexBySubsamplingFactor) {
  // Levels of indices 10, 20 and 30.
  Visor x("indices.rmap");
  struct Caso {
    int px, py, factor;
    unsigned indice;
  } casos[] = {{200, 10, 1, 10}, {200, 10, 3, 20}, {250, 250, 3, 20}, {250, 250, 4, 30}, {250, 250, 7, 30},
               {250, 250, 64, 30}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.factor);
    EXPECT_EQ(x.v.GetPixelIndex(c.px, c.py, c.factor), c.indice);
  }
  EXPECT_EQ(x.v.GetPixelIndex(300, 10, 1), 0u) << "outside the level";
}

struct Mensajes {
  Mensajes() { SetCallbackMensajesMotor(&Mensajes::Recoge, this); }
  ~Mensajes() { SetCallbackMensajesMotor(nullptr, nullptr); }
  static void Recoge(void* yo, int codigo, const char*, int tipo) {
    static_cast<Mensajes*>(yo)->codigos.push_back(codigo * 10 + tipo);
  }
  std::vector<int> codigos;
};

TEST_F(VisorKartovelFormatTest, PinGuardMisuse) {
  Mensajes m;
  TVisorKartovelFormat v;
  TCeldaRaster a(&v, nullptr, 0, 0), b(&v, nullptr, 1, 0);
  {
    TBlockerCelda g(&a);
    EXPECT_EQ(a.blocked_use, 1);
    g.Block(&b);
    EXPECT_EQ(m.codigos, std::vector<int>({12111}));
    EXPECT_EQ(b.blocked_use, 0);
    a.blocked_use = 0;  // released elsewhere already
  }
  EXPECT_EQ(m.codigos, std::vector<int>({12111, 12101}));
  EXPECT_EQ(a.blocked_use, 0);
  TBlockerCelda g(&b);
  g.Libera();
  g.Libera();
  EXPECT_EQ(b.blocked_use, 0);
  EXPECT_EQ(m.codigos.size(), 2u) << "a guard that holds nothing releases nothing";
}

// With a transformation matrix, cells that cannot be shown leave their area
// untouched instead of showing the default bitmap.
TEST_F(VisorKartovelFormatTest, MatrixNeverShowsTheDefaultBitmap) {
  for (bool con_matriz : {false, true}) {
    SCOPED_TRACE(con_matriz);
    Visor x("teselas.rmap");
    TMatriz3 m;
    TParamsSubTDib p;
    if (con_matriz) p.matriz = &m;
    TDibIG salida;
    ASSERT_TRUE(x.Zona(TRectIG(0, 0, 48, 16), TRectIG(0, 0, 48, 16), salida, &p));
    EXPECT_EQ(Rgb(salida.GetPixel(5, 5)), En16(kVerde));
    EXPECT_EQ(Rgb(salida.GetPixel(40, 5)) != 0, !con_matriz);
  }
}

// Inverts red and blue; counts its runs, and wants the neighbouring cells
// when `vecinos` is set.
class FiltroPrueba : public TFiltroDib {
public:
  explicit FiltroPrueba(bool quiere_vecinos = false) : vecinos(quiere_vecinos) {}
  bool Quiere_Vecinos() const override { return vecinos; }
  bool Aplica(const TDibIG& origen, TDibIG& destino, const TDibIG* const*) override {
    ++aplicado;
    if (!destino.Asigna(origen)) return false;
    destino.Invierte_Rojo_Azul();
    return true;
  }
  int Test_Salida(const TDibIG&) const override { return 1; }
  bool vecinos;
  int aplicado = 0;
};

TEST_F(VisorKartovelFormatTest, FilteredCells) {
  Visor x("colores.rmap");
  TDibIG salida;
  ASSERT_TRUE(x.Zona(TRectIG(0, 0, 32, 32), TRectIG(0, 0, 32, 32), salida));
  EXPECT_EQ(Rgb(salida.GetPixel(1, 1)), kRojo);
  // A cell loaded before the viewer got its filter is filtered on first use.
  FiltroPrueba f;
  x.v.Aplica_Filtro(&f);
  ASSERT_TRUE(x.Zona(TRectIG(0, 0, 32, 32), TRectIG(0, 0, 32, 32), salida));
  EXPECT_EQ(Rgb(salida.GetPixel(1, 1)), kAzul);
  EXPECT_EQ(f.aplicado, 1);
  ASSERT_TRUE(x.Zona(TRectIG(0, 0, 32, 32), TRectIG(0, 0, 32, 32), salida));
  EXPECT_EQ(f.aplicado, 1) << "kept while the filter is unchanged";
  x.v.Actualiza_Filtro();
  ASSERT_TRUE(x.Zona(TRectIG(0, 0, 32, 32), TRectIG(0, 0, 32, 32), salida));
  EXPECT_EQ(f.aplicado, 2);
}

// A cell coloured with its neighbours is coloured again on its next read
// while a neighbour inside the level could not be had (its tile may be
// readable later); a side beyond the level's edge has no neighbour to wait
// for. teselas.rmap is one row of cells; 0, 1 and 6 are readable, 2, 5 and
// 7 are not.
TEST_F(VisorKartovelFormatTest, CellsColouredAgainWhileANeighbourInsideTheLevelIsMissing) {
  const struct Caso {
    const char* legend;
    int columna;
    int aplicado;  // after three reads
  } casos[] = {
      {"first cell: no row above or below, no column to the left; 1 read", 0, 1},
      {"column 2 cannot be read", 1, 3},
      {"neither column 5 nor 7 can be read", 6, 3},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    Visor x("teselas.rmap");
    FiltroPrueba f(true);
    x.v.Aplica_Filtro(&f);
    TCapaRaster* capa = x.v.Capa_Para(0);
    ASSERT_TRUE(x.v.Lee_Cabecera_Capa(*capa));
    for (int i = 0; i < 3; ++i) EXPECT_NE(Rgb(capa->GetPixel(16 * c.columna, 0)), 0u);
    EXPECT_EQ(f.aplicado, c.aplicado);
    x.v.Aplica_Filtro(nullptr);
  }
}

// An elevation model in 4 x 4 cells drawn with contour lines: each cell is
// coloured with its neighbours, so the lines run across the cells' seams
// as they do over the whole grid at once; a new contour step reaches the
// cells already coloured once the viewer's filter is refreshed.
TEST_F(VisorKartovelFormatTest, ElevationCellsAreColouredWithTheirNeighbours) {
  kt_test::AjusteConfig<TboolConfig, bool> sombreado(config_global.Sombreado_Todo_DEM, false);
  kt_test::AjusteConfig<TboolConfig, bool> curvas(config_global.Pintar_Curvas_Nivel_DEM, true);
  kt_test::AjusteConfig<TfloatConfig, double> salto(config_global.Salto_Color_Todo_DEM, 100.0);
  Visor x("../dem/modelo.vdem");
  ASSERT_TRUE(x.ok);
  const TRectIG todo(0, 0, 7, 5);
  TDibIG alturas;
  ASSERT_TRUE(x.Zona(todo, todo, alturas));
  ASSERT_EQ(alturas.Bits_Per_Pixel(), 16);
  ASSERT_EQ(alturas.Width(), 7);
  ASSERT_EQ(alturas.AHeight(), 5);
  TFiltroDibDem filtro(true, 500, -9999);
  ASSERT_TRUE(filtro.Quiere_Vecinos());
  // What the view shows against the grid coloured whole, away from the
  // grid's border and from the corners of the area each cell tests for
  // contours (the filter never tests the corners of that area, and the
  // two upper cells' areas run over rows 1 to 3, beside the seam at
  // columns 3 and 4).
  const auto distintos = [&](const TDibIG& vista, int& en_costura) {
    TDibIG entero;
    EXPECT_TRUE(filtro.Aplica(alturas, entero, nullptr));
    int n = 0;
    en_costura = 0;
    for (int y = 1; y < 4; ++y)
      for (int c = 1; c < 6; ++c) {
        if ((c == 3 || c == 4) && (y == 1 || y == 3)) continue;
        const uint16_t esperado = reinterpret_cast<const uint16_t*>(entero.Fila(y))[c];
        n += vista.GetPixel(c, y).Col16bits() != esperado;
        en_costura += (c == 3 || c == 4 || y == 3) && esperado == 0;
      }
    return n;
  };
  x.v.Aplica_Filtro(&filtro);
  TDibIG vista;
  ASSERT_TRUE(x.Zona(todo, todo, vista));
  int costura = 0;
  EXPECT_EQ(distintos(vista, costura), 0);
  EXPECT_GT(costura, 0) << "contour lines on the seams";

  // A new contour step: the coloured cells stay until the filter is
  // refreshed, then show the new lines. Every cell here lies on the grid's
  // border, without a neighbour on some side: that is no missing neighbour
  // that a later read could bring, so a read again keeps the cell's colours.
  config_global.Salto_Color_Todo_DEM = 250.0;
  TDibIG antes;
  ASSERT_TRUE(x.Zona(todo, todo, antes));
  for (int y = 0; y < 5; ++y)
    for (int c = 0; c < 7; ++c) EXPECT_EQ(antes.GetPixel(c, y).color, vista.GetPixel(c, y).color);
  x.v.Actualiza_Filtro();
  TDibIG despues;
  ASSERT_TRUE(x.Zona(todo, todo, despues));
  EXPECT_EQ(distintos(despues, costura), 0);
  EXPECT_GT(costura, 0);
  x.v.Aplica_Filtro(nullptr);
}

TEST_F(VisorKartovelFormatTest, EncipheredFileShowsNoTiles) {
  Visor x("cifrado.rmap");
  EXPECT_TRUE(x.v.Esta_Protegido());
  TDibIG salida;
  ASSERT_TRUE(x.Zona(TRectIG(0, 0, 8, 8), TRectIG(0, 0, 8, 8), salida));
  EXPECT_EQ(x.cache.Numero(), 0);
  Visor claro("v8.rmap");
  EXPECT_FALSE(claro.v.Esta_Protegido());
}

TEST_F(VisorKartovelFormatTest, DirectSingleCellRead) {
  Visor x("colores.rmap");
  x.v.usa_cache = false;
  TDibIG salida;
  TParamsSubTDib p;
  EXPECT_FALSE(x.v.Genera_SubTdib(TRectIG(70, 70, 100, 100), TRectIG(0, 0, 30, 30), p)) << "no output bitmap";
  p.dib = &salida;
  ASSERT_TRUE(x.v.Genera_SubTdib(TRectIG(70, 70, 100, 100), TRectIG(0, 0, 30, 30), p));
  EXPECT_EQ(salida.Width(), 64);
  EXPECT_EQ(Rgb(salida.GetPixel(0, 0)), kRojo);
  ASSERT_TRUE(x.v.Genera_SubTdib(TRectIG(0, 0, 256, 256), TRectIG(0, 0, 64, 64), p));
  EXPECT_EQ(Rgb(salida.GetPixel(0, 0)), kAzul);
  EXPECT_EQ(x.cache.Numero(), 0) << "the direct read keeps no cell";
}

}  // namespace

namespace {

// An ECW viewer that records the name it is opened with and paints a 16 x 16
// blue image.
class VisorECWFalso : public TVisorGrandesBitmaps {
public:
  explicit VisorECWFalso(std::string& nombre) : nombre_(nombre) {}
  bool Abre(const TStringNomFitx& n, DString&, TMonitorProc*) override {
    nombre_ = n.c_str();
    ancho = alto = 16;
    return true;
  }
  bool Genera_SubTdib(const TRectIG&, const TRectIG&, TParamsSubTDib& p) override {
    if (!p.dib->Crea(16, -16, 24)) return false;
    p.dib->SetAllPixels(TColorIG(0, 0, 255));
    return true;
  }
  int Bits_Per_Pixel() const override { return 24; }

private:
  std::string& nombre_;
};

class FabricaECW : public TFabricaVisores {
public:
  FabricaECW() : antes_(Fabrica_Visores()) { Set_Fabrica_Visores(this); }
  ~FabricaECW() override { Set_Fabrica_Visores(antes_); }
  TVisorGrandesBitmaps* Crea_Visor_ECW() override { return new VisorECWFalso(nombre); }
  TVisorGrandesBitmaps* Crea_Visor_Kartovel_Format() override { return nullptr; }
  TVisorGrandesBitmaps* Crea_Visor_PlugIn() override { return nullptr; }
  TVisorGrandesBitmaps* Crea_Visor_Cache(TVisorGrandesBitmaps* i, const TParamsCacheVisor&) override { return i; }
  void Tamanyo_Tesela(TVisorGrandesBitmaps&, int& w, int& h) override { w = h = 0; }
  bool Parametros_Cache_PlugIn(TVisorGrandesBitmaps&, TParamsCacheVisor&) override { return false; }
  bool EsFicheroRaster(const TStringNomFitx&, bool) override { return false; }
  std::string nombre;

private:
  TFabricaVisores* antes_;
};

void Pon32(std::string& s, int32_t v) { s.append(reinterpret_cast<const char*>(&v), 4); }
void Pon64(std::string& s, int64_t v) { s.append(reinterpret_cast<const char*>(&v), 8); }

// Tiles past 4 GiB (a sparse file): a green compressed tile at 5 GiB and an
// embedded ECW tile at 6 GiB + 3. Positions keep all their 64 bits, the one
// named to the ECW viewer too.
TEST_F(VisorKartovelFormatTest, TilesPastFourGigabytes) {
  const int64_t pos_verde = 5LL << 30, pos_ecw = (6LL << 30) + 3;
  std::string d("KartovelRasterImage");
  Pon32(d, 8), Pon32(d, 0), Pon32(d, 0);
  Pon32(d, 32), Pon32(d, -16), Pon32(d, 24), Pon32(d, 0), Pon32(d, 16), Pon32(d, 16);
  Pon64(d, 0), Pon32(d, 0), Pon32(d, 1), Pon64(d, static_cast<int64_t>(d.size()) + 8);
  Pon32(d, 32), Pon32(d, -16), Pon32(d, 2), Pon32(d, 1), Pon64(d, pos_verde), Pon64(d, pos_ecw);
  std::string filas;
  for (int i = 0; i < 16 * 16; ++i) filas += std::string("\x00\xff\x00", 3);
  uLongf n = compressBound(filas.size());
  std::string z(n, '\0');
  ASSERT_EQ(Z_OK, compress(reinterpret_cast<Bytef*>(z.data()), &n, reinterpret_cast<const Bytef*>(filas.data()),
                           filas.size()));
  z.resize(n);
  std::string verde;
  Pon32(verde, 2), Pon32(verde, 16), Pon32(verde, -16), Pon32(verde, static_cast<int32_t>(z.size()));
  verde += z;
  std::string ecw;
  Pon32(ecw, 8);
  ecw += "embedded";
  kt_test::TempDir dir;
  const std::string ruta = dir.file("lejos.rmap");
  {
    std::ofstream f(ruta, std::ios::binary);
    f.write(d.data(), static_cast<std::streamsize>(d.size()));
    f.seekp(pos_verde);
    f.write(verde.data(), static_cast<std::streamsize>(verde.size()));
    f.seekp(pos_ecw);
    f.write(ecw.data(), static_cast<std::streamsize>(ecw.size()));
    ASSERT_TRUE(f.good());
  }
  FabricaECW fabrica;
  TCacheCeldas cache;
  TVisorKartovelFormat v;
  v.cache = &cache;
  DString error;
  ASSERT_TRUE(v.Abre(Nombre(ruta), error, nullptr)) << error.c_str();
  TDibIG salida;
  TParamsSubTDib p;
  p.dib = &salida;
  ASSERT_TRUE(v.Genera_SubTdib(TRectIG(0, 0, 31, 15), TRectIG(0, 0, 31, 15), p));
  EXPECT_EQ(Rgb(salida.GetPixel(3, 3)), En16(kVerde));
  EXPECT_EQ(Rgb(salida.GetPixel(25, 3)), En16(kAzul));
  EXPECT_EQ(fabrica.nombre, "rmap:" + std::to_string(pos_ecw + 4) + ">" + Nombre(ruta).c_str());
  v.Cierra();
}

}  // namespace

namespace {

// The image reader takes RMAP and VDEM files through the raster maps'
// viewer: read whole when they fit, else left behind the caching wrapper
// (a vdem file always goes through the wrapper, which reads a small one
// whole).
TEST_F(VisorKartovelFormatTest, ImageReaderReadsOwnRasterFiles) {
  struct Caso {
    const char* fichero;
    bool dinamico;
    int w, h;
  } casos[] = {{"bits8.rmap", false, 40, -30}, {"ancho.rmap", true, 1280, -128}, {"dem5.vdem", false, 8, 8}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.fichero);
    TDibIGformat dib;
    DString error;
    ASSERT_TRUE(dib.Lee(Nombre(Rmap(c.fichero)), error, nullptr)) << error.c_str();
    EXPECT_EQ(dib.EsDinamico(), c.dinamico);
    EXPECT_EQ(dib.Width(), c.w);
    EXPECT_EQ(dib.Height(), c.h);
  }
  TDibIGformat dib;
  DString error;
  ASSERT_TRUE(dib.Lee(Nombre(Rmap("ancho.rmap")), error, nullptr));
  // Column 5 of ancho.rmap is grey 100.
  EXPECT_EQ(Rgb(dib.Visor()->GetPixel(5 * 128 + 3, 7)), Rgb(TColorIG(100, 100, 100)));
  // A small vdem file goes through the caching wrapper and is read whole:
  // its cells are all loaded, none left to a background load.
  TDibIGformat dem;
  ASSERT_TRUE(dem.Lee(Nombre(Rmap("dem5.vdem")), error, nullptr));
  EXPECT_EQ(Rgb(dem.GetPixel(3, 3)), En16(kVerde));
  TDibIGformat entera;
  ASSERT_TRUE(entera.Lee(Nombre(Rmap("bits8.rmap")), error, nullptr));
  TDibIG fuente;
  LeeBMP("bits8.bmp", fuente);
  for (int y = 0; y < 30; ++y)
    for (int xx = 0; xx < 40; ++xx) ASSERT_EQ(entera.GetPixelIndex(xx, y), fuente.GetPixelIndex(xx, 29 - y)) << xx << "," << y;
}

}  // namespace

namespace {

// The map set reports the memory of the own-format tiles (823) and of the
// raster cell cache (824); closing the viewer gives its tiles back.
TEST_F(VisorKartovelFormatTest, MemoryReportOfTheMapSet) {
  TVisorKartovelFormat v;  // on the engine's single-threaded cache
  DString error;
  ASSERT_TRUE(v.Abre(Nombre(Rmap("cache_grande.rmap")), error, nullptr));
  TCapaRaster* capa = v.Capa_Para(0);
  ASSERT_TRUE(v.Lee_Cabecera_Capa(*capa));
  for (int c = 0; c < 8; ++c)
    for (int r = 0; r < 2; ++r) {
      TBlockerCelda g;
      ASSERT_NE(Cache_Celdas_Global().Busca_o_Crea(capa, r, c, nullptr, g), nullptr);
    }
  TCjtoCharts set(nullptr);
  TValCampo valor;
  ASSERT_TRUE(set.Retorna_Val_Campo_Global(CAMPO_CHARTS_RASTER, valor, true, true));
  EXPECT_STREQ(valor.texto.c_str(), "1.0 MB") << "16 cells of 64 KiB";
  ASSERT_TRUE(set.Retorna_Val_Campo_Global(CAMPO_CHARTS_CELDAS, valor, true, true));
  EXPECT_STREQ(valor.texto.c_str(), "0.0 MB");
  v.Cierra();
  ASSERT_TRUE(set.Retorna_Val_Campo_Global(CAMPO_CHARTS_RASTER, valor, true, true));
  EXPECT_STREQ(valor.texto.c_str(), "0.0 MB");
}

}  // namespace
