// Tiles of fast vector maps: blocks of every version, plain and compressed,
// decoded to what the tile writer was given; the Python version-9 tile;
// broken blocks; the queries on a tile; the 9-tile cache.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>

#include "DatumsTest.hpp"
#include "EscritorMapa.hpp"
#include "EscritorTesela.hpp"
#include "TestSupport.hpp"
#include "base/FicheroQORdatos.hpp"
#include "maps/vector/CapaPolilineas.hpp"
#include "maps/vector/DibVect.hpp"
#include "maps/vector/MapaVectorialFast.hpp"

namespace {

// Builds the tile the decoding tests share: five features with 3, 4, 2, 1 and 1 points, 11 in
// total, and one label. Other tests count on these numbers: the memory check, and the byte offsets
// of the broken-block test, which assume 11 points, five features and a last label whose text
// takes 9 bytes with its ending zero.
kt_mpvf::Tesela Tesela_Prueba() {
  kt_mpvf::Tesela t;
  t.min_x = 1000.0;
  t.min_y = 2000.0;
  t.max_x = 1400.0;
  t.max_y = 2300.0;
  auto rasgo = [](int capa, int id, int tipo, int banderas, const char* nombre,
                  std::vector<std::pair<double, double>> puntos) {
    kt_mpvf::Rasgo r;
    r.capa = capa;
    r.id = id;
    r.tipo = tipo;
    r.banderas = banderas;
    r.nombre = nombre;
    r.puntos = std::move(puntos);
    return r;
  };
  t.rasgos = {
      rasgo(42, 1234, 0, 0, "Main Street", {{1000.0, 2000.0}, {1100.0, 2100.0}, {1400.0, 2100.0}}),
      rasgo(7, -5, 3, 0, "Park",
            {{1200.0, 2200.0}, {1300.0, 2200.0}, {1300.0, 2300.0}, {1200.0, 2200.0}}),
      rasgo(42, 99, 0, 4, "Main Street", {{1150.0, 2050.0}, {1160.0, 2060.0}}),
      rasgo(9, 7, 0, 0, "", {{1333.0, 2111.0}}),
      rasgo(9, 8, 0, 0, "Hotel", {{1350.0, 2150.0}}),
  };
  kt_mpvf::Etiqueta e;
  e.x = 1010.5f;
  e.y = 2020.25f;
  e.texto = "Old Town";
  e.capa = 42;
  t.etiquetas = {e};
  return t;
}

// Decodes a block held in memory and returns the reader's answer. Storage is 0 for a plain block
// and 1 for a compressed one. Version 0 goes with blocks that carry their version in the first two
// bytes; 9 goes with blocks written with the writer's third argument true and with the Python
// tile.
bool Decodifica(const std::string& bloque, TDibVect& d, TCapasPolilineas* capas, int almacenamiento,
                int version) {
  // The memory file is given a writable pointer, which a const string does not offer. Declared
  // before f, the copy is destroyed after it.
  std::string copia = bloque;
  TFicheroQORdatos f(FQ_READ | FQ_BINARY, copia.data(), static_cast<int>(copia.size()));
  return d.Lee_Bloque_Vectorial(f, almacenamiento, capas, version);
}

}  // namespace

TEST(DibVect, EveryBlockVersionDecodesToTheWritersFeatures) {
  TCapasPolilineas capas(nullptr);
  for (int codigo : {42, 7, 9}) {
    auto* c = new TCapaPolilineas(&capas);
    c->categoria = codigo;
    capas.capas.Inserta_En_VectorP(c, -1);
  }
  const kt_mpvf::Tesela t = Tesela_Prueba();
  // Version 3 is left out because the decoder refuses it, as the test of broken blocks checks.
  // Older versions carry less: layer, identifier and name are expected from 4 on, the label's
  // layer from 7 on, and RASGO_RESALTE is checked from 8 on.
  for (int version : {1, 2, 4, 5, 6, 7, 8, 9}) {
    for (bool comprimida : {false, true}) {
      SCOPED_TRACE(std::to_string(version) + (comprimida ? " compressed" : " plain"));
      TDibVect d(0, 0, 0);
      ASSERT_TRUE(Decodifica(kt_mpvf::Escribe_Tesela(t, version, false, comprimida), d, &capas,
                             comprimida ? 1 : 0, 0));
      EXPECT_DOUBLE_EQ(d.min_x, 1000.0);
      EXPECT_DOUBLE_EQ(d.max_y, 2300.0);
      EXPECT_FLOAT_EQ(d.tolerancia, 400.0f * 0.00025f);
      ASSERT_EQ(d.rasgos.size(), t.rasgos.size());
      // One 12-bit step of the extent in version 9; float rounding otherwise.
      const double paso = version == 9 ? 400.0 / 4091.0 : 0.0001;
      // Index of the feature's first point in the shared point array, kept as a running sum of the
      // counts: 0, 3, 7, 9 and 10.
      int primero = 0;
      for (size_t i = 0; i < t.rasgos.size(); i++) {
        SCOPED_TRACE(i);
        const kt_mpvf::Rasgo& w = t.rasgos[i];
        const TRasgoFast& r = d.rasgos[i];
        EXPECT_EQ(r.Num_Puntos(), static_cast<int>(w.puntos.size()));
        EXPECT_EQ(r.primer_punto, primero);
        EXPECT_EQ(r.Tipo(), w.tipo);
        EXPECT_EQ(r.Capa(), version >= 4 ? w.capa : 0);
        EXPECT_EQ(r.id, version >= 4 ? w.id : 0);
        // Compared with what Busca_Capa answers for the same code, so the test holds whatever
        // order the list keeps its layers in.
        EXPECT_EQ(r.capa, version >= 4 ? Busca_Capa(capas, w.capa) : Busca_Capa(capas, 0));
        const char* nombre = d.Nombre_Rasgo(static_cast<int>(i));
        // EXPECT_STREQ tells a null pointer from an empty string, and Nombre_Rasgo can answer null
        // for a feature without a name, so null is replaced first.
        EXPECT_STREQ(nombre ? nombre : "", version >= 4 ? w.nombre.c_str() : "");
        if (version >= 8) {
          EXPECT_EQ((r.palabra & RASGO_RESALTE) != 0, (w.banderas & 4) != 0);
        }
        for (size_t k = 0; k < w.puntos.size(); k++) {
          // Coordinates are interleaved, x at 2 * index and y right after it: the first point of
          // feature 2 has index 7 and so stands at places 14 and 15.
          EXPECT_NEAR(d.puntos[2 * (primero + k)], w.puntos[k].first, paso);
          EXPECT_NEAR(d.puntos[2 * (primero + k) + 1], w.puntos[k].second, paso);
        }
        primero += static_cast<int>(w.puntos.size());
      }
      EXPECT_NEAR(d.rasgos[0].max_x, 1400.0, paso);
      EXPECT_NEAR(d.rasgos[0].min_y, 2000.0, paso);
      ASSERT_EQ(d.etiquetas.size(), 1u);
      EXPECT_EQ(d.etiquetas[0].x, 1010.5f);
      EXPECT_EQ(d.etiquetas[0].y, 2020.25f);
      EXPECT_STREQ(d.etiquetas[0].texto.c_str(), "Old Town");
      EXPECT_EQ(d.etiquetas[0].capa, version >= 7 ? Busca_Capa(capas, 42) : Busca_Capa(capas, 0));
      // Eight times 35 for the five features, 11 for the points and 15 more makes 488, to which
      // the name bytes are added. Adding a feature or a point to the test tile changes this sum.
      EXPECT_EQ(d.Memoria(), static_cast<int>(d.nombres.size()) + 8 * (7 * 5 + 11 + 15));
    }
  }
}

TEST(DibVect, PythonVersion9Tile) {
  const std::string bloque = kt_test::ReadFile(kt_test::DataPath("mpvf/tesela_v9.bin"));
  TDibVect d(0, 0, 0);
  ASSERT_TRUE(Decodifica(bloque, d, nullptr, 0, 9));
  ASSERT_EQ(d.puntos.size(), 8u);
  EXPECT_EQ(d.puntos[0], 100.0f) << "12-bit 2 is the extent's minimum";
  EXPECT_EQ(d.puntos[1], 200.0f);
  EXPECT_EQ(d.puntos[2], 300.0f) << "12-bit 4093 is its maximum";
  EXPECT_EQ(d.puntos[3], 400.0f);
  // The extent is 200 units wide over 4093 - 2 = 4091 steps, so a 12-bit 2047 lies 2045 steps in:
  // 100 + 2045 * 200 / 4091 is about 199.976. In the same way 4000 gives 200 + 3998 * 200 / 4091,
  // about 395.453.
  EXPECT_FLOAT_EQ(d.puntos[4], static_cast<float>(100.0 + 2045 * 200.0 / 4091.0));
  EXPECT_FLOAT_EQ(d.puntos[7], static_cast<float>(200.0 + 3998 * 200.0 / 4091.0));
  ASSERT_EQ(d.rasgos.size(), 3u);
  EXPECT_EQ(d.rasgos[0].Capa(), 5);
  EXPECT_EQ(d.rasgos[0].id, 11);
  EXPECT_EQ(d.Nombre_Rasgo(0), nullptr);
  EXPECT_EQ(d.rasgos[1].nombre, 0) << "name step 2 at the first named feature takes offset 0";
  EXPECT_STREQ(d.Nombre_Rasgo(1), "Alpha");
  EXPECT_EQ(d.rasgos[1].id, -3);
  EXPECT_EQ(d.rasgos[1].primer_punto, 2);
  EXPECT_EQ(d.rasgos[2].nombre, 7);
  EXPECT_STREQ(d.Nombre_Rasgo(2), "Beta");
  EXPECT_EQ(d.rasgos[2].Tipo(), 3);
  EXPECT_NE(d.rasgos[2].palabra & RASGO_RESALTE, 0u);
  EXPECT_EQ(d.rasgos[2].id, 0x123);
  ASSERT_EQ(d.etiquetas.size(), 1u);
  EXPECT_STREQ(d.etiquetas[0].texto.c_str(), "Label");
  EXPECT_EQ(d.Busca_Rasgo(0x123, 0), 2);
  // Identifier 11 belongs to feature 0, so a search that starts at index 1 misses it.
  EXPECT_EQ(d.Busca_Rasgo(11, 1), -1);
}

namespace {
void Pon32(std::string& s, size_t pos, int32_t v) { std::memcpy(&s[pos], &v, 4); }
}  // namespace

// Blocks that do not hold what they claim leave the cell without a tile.
TEST(DibVect, BrokenBlocksAreRefused) {
  const kt_mpvf::Tesela t = Tesela_Prueba();
  // With 11 points and five records of 33 bytes, the offsets that follow come to p = 34, f = 38 +
  // 88 = 126, registros = 130 and n = 130 + 165 = 295.
  const std::string v4 = kt_mpvf::Escribe_Tesela(t, 4);
  // Offsets of a version-4 block: version 0, extent 2, P 34, points 38, F 38 + 8P.
  const size_t p = 34, f = 38 + 8 * 11, registros = f + 4, n = registros + 5 * 33;
  struct Caso {
    const char* leyenda;
    std::string bloque;
    int almacenamiento;
  } casos[] = {
      {"version 3",
       [&] {
         std::string s = v4;
         s[0] = 3;
         return s;
       }(),
       0},
      {"version 10",
       [&] {
         std::string s = v4;
         s[0] = 10;
         return s;
       }(),
       0},
      {"version 0",
       [&] {
         std::string s = v4;
         s[0] = 0;
         return s;
       }(),
       0},
      {"version -1",
       [&] {
         std::string s = v4;
         // Both bytes of the version are set, since 0xff in the first alone would read as 255 and
         // not as -1.
         s[0] = s[1] = '\xff';
         return s;
       }(),
       0},
      {"points past the block",
       [&] {
         std::string s = v4;
         Pon32(s, p, 1000);
         return s;
       }(),
       0},
      {"negative point count",
       [&] {
         std::string s = v4;
         Pon32(s, p, -1);
         return s;
       }(),
       0},
      {"features past the block",
       [&] {
         std::string s = v4;
         Pon32(s, f, 1000000);
         return s;
       }(),
       0},
      {"first index + count past P",
       [&] {
         std::string s = v4;
         // The last feature has one point, whose right first index is 10. The index 11 is not
         // above P = 11, but 11 + 1 = 12 is, so the sum has to be checked.
         Pon32(s, registros + 33 * 4, 11);
         return s;
       }(),
       0},
      {"negative first index",
       [&] {
         std::string s = v4;
         Pon32(s, registros, -1);
         return s;
       }(),
       0},
      {"name offset past N",
       [&] {
         std::string s = v4;
         Pon32(s, registros + 20, 5000);
         return s;
       }(),
       0},
      {"name bytes past the block",
       [&] {
         std::string s = v4;
         Pon32(s, n, 100000);
         return s;
       }(),
       0},
      {"labels past the block",
       [&] {
         std::string s = v4;
         Pon32(s, s.size() - 4 - 2 - 9 - 8, 1000);
         return s;
       }(),
       0},
      {"storage 2", v4, 2},
      {"inflated beyond 1032:1",
       [&] {
         std::string s = kt_mpvf::Escribe_Tesela(t, 4, false, true);
         // Bytes 4 to 7 state the inflated size and the stream begins at 8. Deflate cannot expand
         // beyond about 1032 to 1, so a claim of 1033 times the stream's bytes must be refused.
         Pon32(s, 4, 1033 * static_cast<int32_t>(s.size() - 8));
         return s;
       }(),
       1},
      {"bad zlib stream",
       [&] {
         std::string s = kt_mpvf::Escribe_Tesela(t, 4, false, true);
         // The change starts at byte 12, past the two-byte zlib header at 8, so the damage lies in
         // the stream's body. XOR with a nonzero value makes sure that the bytes really change.
         for (size_t i = 12; i < 20; i++) s[i] = static_cast<char>(s[i] ^ 0x33);
         return s;
       }(),
       1},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.leyenda);
    TDibVect d(0, 0, 0);
    EXPECT_FALSE(Decodifica(caso.bloque, d, nullptr, caso.almacenamiento, 0));
  }
  for (int version : {4, 9}) {
    const std::string s = kt_mpvf::Escribe_Tesela(t, version, version == 9);
    for (size_t corte = 0; corte < s.size(); corte++) {
      SCOPED_TRACE(corte);
      TDibVect d(0, 0, 0);
      EXPECT_FALSE(Decodifica(s.substr(0, corte), d, nullptr, 0, version == 9 ? 9 : 0));
    }
  }
}

TEST(DibVect, NearestLineAndBorders) {
  TDibVect d(0, 0, 0);
  ASSERT_TRUE(Decodifica(kt_mpvf::Escribe_Tesela(Tesela_Prueba(), 8), d, nullptr, 0, 0));
  double posicion = 0;
  EXPECT_EQ(d.Rasgo_Mas_Cercano(1100.0, 2100.0, posicion), 0);
  EXPECT_EQ(posicion, 1.0) << "on a vertex";
  EXPECT_EQ(d.Rasgo_Mas_Cercano(1250.0, 2105.0, posicion), 0);
  EXPECT_EQ(posicion, -1.0) << "inside a segment";
  EXPECT_EQ(d.Rasgo_Mas_Cercano(1151.0, 2051.0, posicion), 2);
  EXPECT_EQ(d.Rasgo_Mas_Cercano(1250.0, 2240.0, posicion), -1)
      << "areas and negative identifiers are never chosen";
  EXPECT_EQ(d.Rasgo_Mas_Cercano(3000.0, 5000.0, posicion), -1);
  // Feature 0 begins in the corner of least x and least y and ends on the side of greatest x. The
  // three bits stand for those three sides; y = 2300 is not reached.
  EXPECT_EQ(d.Codigo_Borde(0), 8 | 1 | 4);
  EXPECT_EQ(d.Codigo_Borde(2), 0);
  EXPECT_EQ(d.Codigo_Borde(3), 0) << "one point";
}

namespace {

// A map of version 13 over a 4 x 3 grid of tiles: tile k is a one-feature
// tile whose feature has identifier k; tile 11 is present but empty.
class CacheTeselas : public kt_test::ConDatums {
 protected:
  void SetUp() override {
    ConDatums::SetUp();
    kt_mpvf::Mapa m;
    m.version = 13;
    TProyeccion p;
    DString linea, error;
    ASSERT_TRUE(p.Lee_IMP("1", error));
    p.Guarda_IMP(linea);
    m.proyeccion = linea.c_str();
    m.x0 = 0, m.y0 = 0, m.x1 = 4, m.y1 = 3;
    m.almacenamiento = 1;
    TCapasPolilineas vacio(nullptr);
    TFicheroQORdatos out(FQ_WRITE | FQ_BINARY, 100);
    vacio.Graba(out);
    int n = 0;
    // Closing the file hands over its buffer and sets n to the length. The length is needed
    // because the bytes may contain zeros, and the buffer must be freed here with delete[].
    char* b = static_cast<char*>(out.Cierra_Retornando_Ptr(n));
    m.capas.assign(b, n);
    delete[] b;
    kt_mpvf::Nivel nivel;
    nivel.columnas = 4;
    nivel.filas = 3;
    // Tiles go row by row, k = row * 4 + column: tile 6 is row 1, column 2, and the empty tile 11
    // is row 2, column 3.
    for (int k = 0; k < 12; k++) {
      kt_mpvf::Tesela t;
      kt_mpvf::Rasgo r;
      r.id = k;
      r.puntos = {{0.1, 0.1}, {0.5, 0.5}};
      t.rasgos = {r};
      nivel.teselas.push_back(kt_mpvf::Escribe_Tesela(t, 9, true, true, k == 11));
    }
    m.niveles = {nivel};
    ruta_ = dir_.file("teselas.mpvf");
    kt_test::WriteFile(ruta_, kt_mpvf::Escribe_Mapa(m));
    mapa_.reset(new TMapaVectorialFast(nullptr));
    ASSERT_TRUE(mapa_->Lee_Mapa(TStringNomFitx(ruta_.c_str()), error, nullptr, nullptr, false))
        << error.c_str();
  }
  void TearDown() override {
    // The map goes before the base class undoes its set-up. Its tiles leave the shared cache with
    // it, so the next test starts without them.
    mapa_.reset();
    ConDatums::TearDown();
  }
  kt_test::TempDir dir_;
  std::string ruta_;
  std::unique_ptr<TMapaVectorialFast> mapa_;
};

}  // namespace

TEST_F(CacheTeselas, NineTilesLeastRecentlyUsedOut) {
  TCacheCeldasMPVF& cache = Cache_Celdas_MPVF();
  TCapaVectorialFast& nivel = mapa_->niveles[0];
  const int cargas = cache.Cargas();
  std::shared_ptr<TDibVect> primera = cache.Obten_Celda_MPVF(nivel, 0, 0);
  ASSERT_NE(primera, nullptr);
  EXPECT_EQ(primera->rasgos[0].id, 0);
  for (int k = 1; k < 9; k++) ASSERT_NE(cache.Obten_Celda_MPVF(nivel, k / 4, k % 4), nullptr) << k;
  EXPECT_EQ(cache.Numero(), 9);
  ASSERT_NE(cache.Obten_Celda_MPVF(nivel, 0, 0), nullptr);  // touches tile 0
  auto decima = cache.Obten_Celda_MPVF(nivel, 2, 1);        // the tenth: tile 1 is the oldest
  ASSERT_NE(decima, nullptr);
  EXPECT_EQ(decima->rasgos[0].id, 9);
  EXPECT_EQ(cache.Numero(), 9);
  // Tiles 0 to 8 and tile 9 make ten loads; the second request for tile 0 was answered from the
  // cache.
  EXPECT_EQ(cache.Cargas(), cargas + 10);
  ASSERT_NE(cache.Obten_Celda_MPVF(nivel, 0, 0), nullptr);
  EXPECT_EQ(cache.Cargas(), cargas + 10) << "tile 0 stayed";
  ASSERT_NE(cache.Obten_Celda_MPVF(nivel, 0, 1), nullptr);
  EXPECT_EQ(cache.Cargas(), cargas + 11) << "tile 1 was evicted";

  auto vacia = cache.Obten_Celda_MPVF(nivel, 2, 3);
  ASSERT_NE(vacia, nullptr) << "a presence byte 0 caches an empty tile";
  EXPECT_TRUE(vacia->vacia);
  EXPECT_TRUE(vacia->rasgos.empty());
  EXPECT_EQ(cache.Obten_Celda_MPVF(nivel, 3, 0), nullptr) << "outside the grid";
  EXPECT_EQ(cache.Obten_Celda_MPVF(nivel, 0, -1), nullptr);

  // A tile held by a caller outlives its eviction and its level.
  EXPECT_EQ(primera->rasgos[0].id, 0);
  mapa_.reset();
  EXPECT_EQ(cache.Numero(), 0) << "deleting the levels drops their tiles";
  EXPECT_EQ(primera->rasgos.size(), 1u);
}

// A map kept by an object with static storage, made before the cache's
// first use, is destroyed after the cache at exit: its levels still drop
// their tiles there (the cache is never destroyed). A fresh process, in
// which the cache is first used here.
TEST_F(CacheTeselas, MapHeldUntilExitDropsItsTilesAfterEveryOtherStatic) {
  // The threadsafe style starts the test program again for the child instead of forking in the
  // middle of a process where other tests have used the cache.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        static std::unique_ptr<TMapaVectorialFast> guardado;
        guardado = std::move(mapa_);
        const bool cargada = Cache_Celdas_MPVF().Obten_Celda_MPVF(guardado->niveles[0], 0, 0) != nullptr;
        std::filesystem::remove_all(dir_.path());  // exit skips the fixture's end
        std::exit(cargada ? 0 : 3);
      },
      ::testing::ExitedWithCode(0), "");
}
