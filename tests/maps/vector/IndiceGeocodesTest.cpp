// The address index: place and street searches over sections the geocode
// writer made (and the Python one), next letters, house ranges, prefixes,
// block bounds, network positions, and broken sections.
#include <gtest/gtest.h>

#include <functional>

#include "EscritorGeocodes.hpp"
#include "RedMapaSupport.hpp"
#include "geodesy/GeoCode.hpp"
#include "maps/vector/IndiceGeocodes.hpp"

using namespace kt_red_test;

namespace {

// Builds one street entry. clave must hold at least four parts, since exactly four are copied; a
// prefix of 0xffff leaves the street without a street-type word.
kt_mpvf::Calle Calle(std::vector<int16_t> clave, const char* nombre, uint16_t prefijo,
                     std::vector<kt_mpvf::RangoCalle> rangos) {
  kt_mpvf::Calle c;
  for (int k = 0; k < 4; k++) c.clave[k] = clave[k];
  c.nombre = nombre;
  c.prefijo = prefijo;
  c.rangos = std::move(rangos);
  return c;
}

// Places 0 Spain, 1 Catalonia (level 4), 2 Girona, 3 Figueres, 4 Gironella,
// 5 Salt (level 8, parent 1). Girona's key is (0, 0, 1, 2); its streets are
// split over blocks 0 and 1, and block 1 starts with the same key.
kt_mpvf::Geocodes Indice() {
  kt_mpvf::Geocodes g;
  g.prefijos = {"Carrer", "Pla"};
  // The box spans 0.1 each way from (x, 41.9), which puts Girona's centre, with x = 2.8, at (2.85,
  // 41.95), the point a place search must answer.
  auto lugar = [](const char* n, int16_t nivel, int16_t padre, float x) {
    kt_mpvf::LugarGeocodes l;
    l.nombre = n;
    l.nivel = nivel;
    l.padre = padre;
    l.caja[0] = x, l.caja[1] = 41.9f, l.caja[2] = x + 0.1f, l.caja[3] = 42.0f;
    return l;
  };
  g.lugares = {lugar("Spain", 0, 0, 0),        lugar("Catalonia", 4, 0, 1),
               lugar("Girona", 8, 1, 2.8f),    lugar("Figueres", 8, 1, 2.9f),
               lugar("Gironella", 8, 1, 1.8f), lugar("Salt", 8, 1, 2.7f)};
  const std::vector<int16_t> girona = {0, 0, 1, 2}, figueres = {0, 0, 1, 3};
  // A range reads road number, network node, first house and last house, so the first half of
  // Major is road 502 at node 11 for houses 1 to 20. House 20 also opens the second range, which
  // the house-number test uses.
  g.bloques = {
      {Calle(girona, "Rambla de la Llibertat", 0xffff, {{501, 10, 1, 50}}),
       Calle(girona, "Major", 0, {{502, 11, 1, 20}, {503, 12, 20, 40}}),
       Calle(girona, "Nou", 0, {{504, 13, 1, 9}})},
      {Calle(girona, "Migdia", 0xffff, {{505, 14, 1, 9}}),
       Calle(figueres, "Major", 0, {{601, 20, 1, 9}})},
  };
  return g;
}

class IndiceGeocodesTest : public testing::Test {
 protected:
  void SetUp() override {
    red_fichero_.reset(new FicheroRed(kt_mpvf::Escribe_Seccion({Red()}), "red.bin"));
    ASSERT_TRUE(redes_.Lee(*red_fichero_));
  }
  static kt_mpvf::Red Red() {
    kt_mpvf::Red r;
    // The index takes street positions from this network, so the node numbers in the ranges, which
    // go up to 20, must exist in it.
    r.grafo = Grafo_Prueba(40, 77u);
    return r;
  }
  // Opens an index over the section followed by 14 extra bytes and passes the section's own size,
  // so a reader that runs past the section's end shows up in the file position.
  bool Abre(const std::string& seccion) {
    fichero_.reset(new FicheroRed(seccion + "trailing bytes", "indice.bin"));
    indice_.reset(new TIndiceGeocodes(&redes_.detallada()));
    return indice_->Lee_Geocodes(fichero_->f(), true, 0, static_cast<int64_t>(seccion.size()));
  }
  // Runs one query on the index opened last. Results and next letters are emptied first, so what a
  // test then finds comes from this search alone.
  bool Busca(const char* lugar, const char* calle, int numero = -1, int maximo = 10) {
    TGeoCode q;
    q.nombre = lugar;
    q.carretera = calle;
    q.numero = numero;
    resultados_.Vacia(true);
    letras_.Vacia();
    return indice_->Geocode_a_Coords(q, resultados_, maximo, letras_);
  }
  std::unique_ptr<FicheroRed> red_fichero_, fichero_;
  Redes redes_;
  std::unique_ptr<TIndiceGeocodes> indice_;
  VectorP<TGeoCode> resultados_{10, 10, true};
  DString letras_;
};

}  // namespace

TEST_F(IndiceGeocodesTest, PlacesByPartOfTheirName) {
  ASSERT_TRUE(Abre(kt_mpvf::Escribe_Geocodes(Indice())));
  EXPECT_EQ(fichero_->f().PosActual64(), fichero_->f().FileSize64() - 14)
      << "the file stands after the section";
  ASSERT_TRUE(Busca("giron", ""));
  ASSERT_EQ(resultados_.Numero(), 2);
  EXPECT_STREQ(resultados_[0].nombre.c_str(), "Girona");
  EXPECT_STREQ(resultados_[1].nombre.c_str(), "Gironella");
  EXPECT_NEAR(resultados_[0].punto.x, 2.85, 1e-6) << "the centre of the place's box";
  EXPECT_NEAR(resultados_[0].punto.y, 41.95, 1e-6);
  // The letters are those that can follow the typed text, in order: a from Girona and e from
  // Gironella.
  EXPECT_STREQ(letras_.c_str(), "ae");
  EXPECT_TRUE(Busca("A", "", -1, 2))
      << "Girona, Gironella and Salt (Catalonia is not searchable) over a maximum of 2";
  EXPECT_EQ(resultados_.Numero(), 0);
  // Case is ignored, and in Girona and Gironella nothing follows the a, so the l of Salt is the
  // one next letter.
  EXPECT_STREQ(letras_.c_str(), "l");
  EXPECT_FALSE(Busca("Madrid", ""));
}

TEST_F(IndiceGeocodesTest, StreetsOfAPlace) {
  ASSERT_TRUE(Abre(kt_mpvf::Escribe_Geocodes(Indice())));
  // A key equal to block 1's first key searches blocks 0 and 1.
  ASSERT_TRUE(Busca("Girona", "m"));
  // An m inside the name is enough to match: Rambla, Major and Migdia, where b, a and i follow it.
  // Major of Figueres also stands in block 1, but its key differs.
  ASSERT_EQ(resultados_.Numero(), 3);
  EXPECT_STREQ(resultados_[0].carretera.c_str(), "Rambla de la Llibertat");
  EXPECT_STREQ(resultados_[1].carretera.c_str(), "Carrer Major");
  EXPECT_STREQ(resultados_[2].carretera.c_str(), "Migdia");
  EXPECT_STREQ(letras_.c_str(), "abi");
  EXPECT_STREQ(resultados_[0].nombre.c_str(), "Girona") << "the rest of the query stays";
  // More matches than the maximum: true, no list, the letters.
  EXPECT_TRUE(Busca("Girona", "m", -1, 2));
  EXPECT_EQ(resultados_.Numero(), 0);
  EXPECT_STREQ(letras_.c_str(), "abi");
  // Typed with a street-type word its entry lacks: the second search.
  ASSERT_TRUE(Busca("Girona", "Carrer Nou"));
  ASSERT_EQ(resultados_.Numero(), 1);
  EXPECT_STREQ(resultados_[0].carretera.c_str(), "Carrer Nou");
  EXPECT_EQ(resultados_[0].numero1, 504);
  EXPECT_FALSE(Busca("Girona", "Pla Nou")) << "Nou has prefix 0, not 1";
  EXPECT_FALSE(Busca("Girona", "Carrer")) << "a prefix as long as the text is not removed";
  EXPECT_FALSE(Busca("Nowhere", "Major"));
  EXPECT_FALSE(Busca("Catalonia", "Major")) << "not a searchable place";
  // Major exists in both places; the key (0, 0, 1, 3) must lead to the Figueres entry, road 601,
  // and not to Girona's 502 or 503.
  ASSERT_TRUE(Busca("Figueres", "major"));
  ASSERT_EQ(resultados_.Numero(), 1);
  EXPECT_EQ(resultados_[0].numero1, 601);
}

TEST_F(IndiceGeocodesTest, HouseNumberRanges) {
  ASSERT_TRUE(Abre(kt_mpvf::Escribe_Geocodes(Indice())));
  // Major has the ranges 1 to 20 and 20 to 40. House 20 fits both and the second is expected; -1
  // and 0 give the first. Outside both, the range whose farther end is nearer wins: for 400 that
  // is max(399, 380) = 399 against max(380, 360) = 380, so road 503.
  struct Caso {
    int casa;
    int carretera, nodo;
  } casos[] = {
      {-1, 502, 11},  {0, 502, 11},  {5, 502, 11}, {20, 503, 12},
      {39, 503, 12},  {45, 503, 12},  // in no range: max(|45-1|, |45-20|) = 44 > max(25, 5) = 25
      {400, 503, 12},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.casa);
    ASSERT_TRUE(Busca("Girona", "Major", caso.casa));
    ASSERT_EQ(resultados_.Numero(), 1);
    EXPECT_EQ(resultados_[0].numero1, caso.carretera);
    const TPuntoCoord nodo = redes_.detallada().Punto_Nodo(caso.nodo);
    EXPECT_EQ(resultados_[0].punto.x, nodo.x) << "the network point's position";
    EXPECT_EQ(resultados_[0].punto.y, nodo.y);
  }
}

TEST_F(IndiceGeocodesTest, PythonSection) {
  // The file ends in 4 bytes that are not part of the section, so the size passed below is 4 less
  // and the reader must stop there.
  const std::string bytes = kt_test::ReadFile(kt_test::DataPath("mpvf/calles.bin"));
  fichero_.reset(new FicheroRed(bytes, "calles.bin"));
  indice_.reset(new TIndiceGeocodes(&redes_.detallada()));
  ASSERT_TRUE(
      indice_->Lee_Geocodes(fichero_->f(), true, 0, static_cast<int64_t>(bytes.size()) - 4));
  EXPECT_EQ(fichero_->f().PosActual64(), static_cast<int64_t>(bytes.size()) - 4);
  ASSERT_TRUE(Busca("Olot", "Avinguda Sant", 50));
  ASSERT_EQ(resultados_.Numero(), 1);
  EXPECT_STREQ(resultados_[0].carretera.c_str(), "Avinguda Sant Rafel");
  EXPECT_EQ(resultados_[0].numero1, 4002);
  EXPECT_EQ(resultados_[0].punto.x, redes_.detallada().Punto_Nodo(4).x);
  // The typed text ends at Sant and the entry goes on with a space before Rafel, so the space is
  // the next letter.
  EXPECT_STREQ(letras_.c_str(), " ");
  ASSERT_TRUE(Busca("olo", ""));
  EXPECT_NEAR(resultados_[0].punto.x, 2.5, 1e-6);
}

namespace {
void Pon16(std::string& s, size_t pos, int16_t v) { std::memcpy(&s[pos], &v, 2); }
// Offsets of a version-2 section (prefix texts "Carrer" and "Pla").
constexpr size_t kTamLugar = 12, kLugares = 29, kBloques = 37, kDatos = 41;
constexpr size_t kPrefijos = 45;
// The places start at 45 + 2 + 7 + 2 + 4 = 60: two bytes go before each prefix text, and the texts
// take 7 and 4 bytes with their ending zeros. Six places of 100 bytes then put the directory at
// 660, so a changed prefix or place count in Indice moves these offsets.
constexpr size_t kPlaces = kPrefijos + 2 + 7 + 2 + 4;
constexpr size_t kDirectorio = kPlaces + 6 * 100;
}  // namespace

// Broken sections are refused; broken blocks find nothing; nothing is read
// outside its buffer.
TEST_F(IndiceGeocodesTest, BrokenSections) {
  const std::string bien = kt_mpvf::Escribe_Geocodes(Indice());
  // Damage to the header or its counts must make Lee_Geocodes fail, whereas damage inside one
  // directory record or one place leaves the section readable and must show in the search. The
  // parent case writes 6 into Girona's record, one past the last place index 5.
  struct Caso {
    const char* leyenda;
    std::function<void(std::string&)> cambio;
    bool lee;        // Lee_Geocodes answers
    bool encuentra;  // the street search of "Girona" / "Major" then
  } casos[] = {
      {"sound", [](std::string&) {}, true, true},
      {"version 3", [](std::string& s) { Pon32(s, 0, 3); }, false, false},
      {"directory record of 35 bytes", [](std::string& s) { Pon32(s, 12, 35); }, false, false},
      {"place record of 99 bytes", [](std::string& s) { Pon32(s, 16, 99); }, false, false},
      {"key depth 3", [](std::string& s) { s[20] = 3; }, false, false},
      {"places past the section", [](std::string& s) { Pon32(s, kLugares, 100000); }, false, false},
      {"directory past the section", [](std::string& s) { Pon32(s, kBloques, 100000); }, false,
       false},
      {"data past the section", [](std::string& s) { Pon32(s, kDatos, 100000); }, false, false},
      {"negative counts", [](std::string& s) { Pon32(s, kLugares, 0xffffffffu); }, false, false},
      {"a block past the data", [](std::string& s) { Pon32(s, kDirectorio + 20, 100000); }, true,
       false},
      {"inflated beyond 1032:1", [](std::string& s) { Pon32(s, kDirectorio + 24, 1000000); }, true,
       false},
      {"a parent outside the places", [](std::string& s) { Pon16(s, kPlaces + 2 * 100 + 82, 6); },
       true, false},
  };
  (void)kTamLugar;
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.leyenda);
    std::string s = bien;
    caso.cambio(s);
    ASSERT_EQ(Abre(s), caso.lee);
    if (!caso.lee) continue;
    EXPECT_EQ(Busca("Girona", "Major"), caso.encuentra);
  }
  for (size_t n = 0; n < bien.size(); n += 7) {
    SCOPED_TRACE(n);
    EXPECT_FALSE(Abre(bien.substr(0, n)));
  }
}

// Street entries that do not fit their block end the block's search (the
// broken entry comes before "Major" in block 0; "Migdia" in block 1 stays).
TEST_F(IndiceGeocodesTest, BrokenStreetEntries) {
  struct Caso {
    const char* leyenda;
    std::function<void(kt_mpvf::Calle&)> cambio;
  } casos[] = {
      {"size 0", [](kt_mpvf::Calle& c) { c.tam_forzado = 0; }},
      {"shorter than its ranges", [](kt_mpvf::Calle& c) { c.tam_forzado = 20; }},
      {"past its block", [](kt_mpvf::Calle& c) { c.tam_forzado = 30000; }},
      {"a name not ended in its entry", [](kt_mpvf::Calle& c) { c.sin_nul = true; }},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.leyenda);
    // cambio alters the index, so each case starts from a new one. Entry 0 of block 0 is the
    // Rambla; an entry's size leads to the next one, so Major behind it cannot be reached once it
    // is broken.
    kt_mpvf::Geocodes g = Indice();
    caso.cambio(g.bloques[0][0]);
    ASSERT_TRUE(Abre(kt_mpvf::Escribe_Geocodes(g)));
    EXPECT_FALSE(Busca("Girona", "Major"));
    // Migdia is under the same key in block 1, so this shows that the search goes on to the next
    // block after giving up the first.
    EXPECT_TRUE(Busca("Girona", "Migdia"));
  }
}
