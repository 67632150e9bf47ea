// Ground altitude for the moving map from the models the document's map
// index lists: a model the scan keeps as a header has its cells read on
// first use and answers the grid's bilinear heights; the finest model
// answers; off every model, the "none" value.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "FlotaPrueba.hpp"
#include "document/DatosKartovel.hpp"
#include "maps/raster/IndiceMapas.hpp"
#include "maps/raster/Relieve.hpp"
#include "data/routes/PolilineaCoords.hpp"
#include "movingmap/ModelosTerreno.hpp"

namespace fs = std::filesystem;

namespace {

class ModelosTerreno : public kt_test::FlotaPrueba {
protected:
  void SetUp() override {
    FlotaPrueba::SetUp();
    Vacia_Modelos_Terreno();
    fs::create_directories(dir_.file("modelos"));
    carpetas.Inserta_En_VectorP(new DString(kt_platform::FromSystemPath(dir_.file("modelos")).c_str()), -1);
  }
  void TearDown() override {
    Vacia_Modelos_Terreno();
    FlotaPrueba::TearDown();
  }
  // Copies files of tests/data/dem into the scanned folder and builds the
  // document's index over it.
  void Indexa(std::initializer_list<const char*> ficheros) {
    for (const char* f : ficheros) {
      fs::copy_file(kt_test::DataPath(std::string("dem/") + f), dir_.file(std::string("modelos/") + f),
                    fs::copy_options::overwrite_existing);
    }
    doc_->indice_mapas->carpetas_prueba = &carpetas;
    doc_->indice_mapas->Crea_Indice(nullptr, true);
  }
  VectorP<DString> carpetas{4, 4, true};
};

}  // namespace

TEST_F(ModelosTerreno, HeaderOnlyModelsAnswerTheirCells) {
  // modelo.vdem holds the cells of grid.asc; bilineal.txt the bilinear
  // heights the grid gives at five points (both from make-grids.py).
  Indexa({"modelo.vdem"});
  ASSERT_EQ(1, doc_->indice_mapas->dems.Numero());
  ASSERT_FALSE(doc_->indice_mapas->dems[0].Con_Celdas()) << "the scan keeps headers only";
  std::ifstream f(kt_test::DataPath("dem/bilineal.txt"));
  std::string linea;
  int n = 0;
  while (std::getline(f, linea)) {
    std::istringstream in(linea);
    double lon, lat, h;
    in >> lon >> lat >> h;
    SCOPED_TRACE(linea);
    EXPECT_NEAR(h, Altura_Suelo_Modelos(doc_.get(), TPuntoCoord(lon, lat), -9999.0), 1e-3);
    n++;
  }
  EXPECT_EQ(5, n);
  // The index model itself stays a header.
  EXPECT_FALSE(doc_->indice_mapas->dems[0].Con_Celdas());
  struct {
    const char* legend;
    TDatos_Kartovel* doc;
    double lon, lat;
  } sin_dato[] = {
      {"off the grid", doc_.get(), 2.5, 41.97},
      {"no document", nullptr, 2.03, 41.97},
  };
  for (const auto& c : sin_dato) {
    SCOPED_TRACE(c.legend);
    EXPECT_EQ(-9999.0, Altura_Suelo_Modelos(c.doc, TPuntoCoord(c.lon, c.lat), -9999.0));
  }
}

TEST_F(ModelosTerreno, TheFinestModelWithDataAnswers) {
  // grueso: 500 m everywhere in 0.05 degree cells over modelo's area and
  // beyond, added whole after the scan kept modelo (0.01 degree cells) as
  // a header: the finer answers where both have data, the coarse one
  // around it.
  Indexa({"modelo.vdem"});
  doc_->Anyade_Chart_Lista_Marcos(
      TStringNomFitx(kt_platform::FromSystemPath(kt_test::DataPath("dem/grueso.hdr")).c_str()));
  ASSERT_EQ(2, doc_->indice_mapas->dems.Numero());
  struct {
    double lon, lat, altura;
  } casos[] = {
      {2.0150, 41.9650, 810.0},  // a point of bilineal.txt
      {2.1500, 41.9000, 500.0},  // off modelo
      {1.9300, 42.0700, 500.0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(testing::Message() << c.lon << ", " << c.lat);
    EXPECT_NEAR(c.altura, Altura_Suelo_Modelos(doc_.get(), TPuntoCoord(c.lon, c.lat), -9999.0), 1e-3);
  }
}

// An open relief answers where it covers the position, before the index's
// models; off the reliefs the index answers, and a cut runs across both.
TEST_F(ModelosTerreno, TheDocumentsReliefsAnswerBeforeTheIndex) {
  // modelo (index, 0.01 degree cells) lies inside the relief grueso (500 m);
  // plano (index, 1000 m) lies south of both.
  Indexa({"modelo.vdem"});
  doc_->Anyade_Chart_Lista_Marcos(
      TStringNomFitx(kt_platform::FromSystemPath(kt_test::DataPath("dem/plano.hdr")).c_str()));
  ASSERT_NE(doc_->AbrirRelieve(
                TStringNomFitx(kt_platform::FromSystemPath(kt_test::DataPath("dem/grueso.hdr")).c_str()), false),
            nullptr);
  struct {
    double lon, lat, altura;
  } casos[] = {
      {2.0150, 41.9650, 500.0},    // the relief, not the finer index model
      {2.0000, 41.0000, 1000.0},   // the index off the relief
      {2.5000, 41.0000, -9999.0},  // neither
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(testing::Message() << c.lon << ", " << c.lat);
    EXPECT_NEAR(c.altura, Altura_Suelo_Modelos(doc_.get(), TPuntoCoord(c.lon, c.lat), -9999.0), 1e-3);
  }
  // North from plano's middle into grueso: 1000 m, then a gap without
  // data between them (41.20 to 41.80) where the samples stop.
  TPolilineaCoords corte(nullptr);
  Corte_Terreno_Modelos(doc_.get(), TPuntoCoord(2.0, 41.0), TPuntoCoord(2.0, 42.0), corte, 240.0);
  ASSERT_GT(corte.Numero_Puntos(), 10);
  for (int i = 0; i < corte.Numero_Puntos(); ++i) EXPECT_NEAR(corte.puntos[i].altura, 1000.0, 1e-3) << i;
  EXPECT_LT(corte.puntos[corte.Numero_Puntos() - 1].y, 41.21);
  // Inside grueso southwards past its edge: 500 m, stopping within the
  // relief's one-cell margin (0.05 degrees) of its edge at 41.80.
  TPolilineaCoords dentro(nullptr);
  Corte_Terreno_Modelos(doc_.get(), TPuntoCoord(2.0, 42.05), TPuntoCoord(2.0, 41.5), dentro, 240.0);
  ASSERT_GT(dentro.Numero_Puntos(), 10);
  for (int i = 0; i < dentro.Numero_Puntos(); ++i) EXPECT_NEAR(dentro.puntos[i].altura, 500.0, 1e-3) << i;
  EXPECT_GT(dentro.puntos[dentro.Numero_Puntos() - 1].y, 41.75);
  EXPECT_LT(dentro.puntos[dentro.Numero_Puntos() - 1].y, 41.80);
}
