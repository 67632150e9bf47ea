// Reliefs and the relief set, over small BIL grids written here: the finest
// model first, hidden reliefs, the hipermap reliefs behind "Dems_as_Maps",
// the reading rules by extension, the shown name and the popup.
#include "maps/raster/Relieve.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "AjusteConfig.hpp"
#include "DatumsTest.hpp"
#include "IdiomaMotor.hpp"
#include "LienzoMapa.hpp"
#include "NombreFichero.hpp"
#include "TestSupport.hpp"
#include "services/Config.hpp"
#include "services/IdiomaGPS.hpp"
#include "services/VectorComandas.hpp"
#include "base/ErrorQOR.hpp"
#include "data/elements/Campos.hpp"
#include "base/ValCampo.hpp"
#include "maps/raster/CjtoCharts.hpp"
#include "platform/Paths.hpp"

namespace {

using kt_test::Nombre;

// A 3 x 3 grid of one height over 2.0-2.0+3 x paso E, 42.0 N downwards.
std::string Cabecera(double paso) {
  char buf[512];
  // ULXMAP and ULYMAP give the centre of the upper-left cell, not its corner, hence the half step:
  // with paso 0.000467 the centre is 2.0002335 E, 41.9997665 N and the grid's edges fall on 2.0
  // and 42.0. The row sizes follow from 3 cells of 16 bits, 6 bytes.
  std::snprintf(buf, sizeof buf,
                "BYTEORDER I\nLAYOUT BIL\nNROWS 3\nNCOLS 3\nNBANDS 1\nNBITS 16\nBANDROWBYTES 6\n"
                "TOTALROWBYTES 6\nULXMAP %.9f\nULYMAP %.9f\nXDIM %.9f\nYDIM %.9f\nNODATA -9999\n",
                2.0 + paso / 2, 42.0 - paso / 2, paso, paso);
  return buf;
}

std::string Celdas(int altura) {
  std::string s;
  for (int i = 0; i < 9; ++i) {
    s += static_cast<char>(altura & 0xFF);
    s += static_cast<char>((altura >> 8) & 0xFF);
  }
  return s;
}

// Each test gets an empty relief set and a directory of its own. Grid writes a model to disk, Lee
// turns it into a relief, and the test hands that to the set. The engine's texts are read once for
// the suite because the tests compare error messages with them.
class Relieves : public kt_test::ConDatums {
protected:
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }
  // A grid "nombre.hdr" of cells `paso` degrees wide, all `altura` m.
  TStringNomFitx Grid(const std::string& nombre, double paso, int altura) {
    // The header, the cells and the projection share one base name and differ by extension; the
    // caller gets the header's path, which is the one to open.
    kt_test::WriteFile(dir.file(nombre + ".hdr"), Cabecera(paso));
    kt_test::WriteFile(dir.file(nombre + ".bil"), Celdas(altura));
    kt_test::WriteFile(dir.file(nombre + ".prj"), "Projection GEOGRAPHIC\nDatum WGS84\nZunits METERS\nUnits DD\n");
    return Nombre(dir.file(nombre + ".hdr"));
  }
  // Returns a new relief for the caller to pass on to the set. It checks with EXPECT because
  // ASSERT cannot be used in a function that returns a value, so a relief whose reading failed is
  // returned too, with the failure already recorded.
  TRelieve* Lee(const TStringNomFitx& f) {
    auto* r = new TRelieve(&set);
    DString error;
    EXPECT_TRUE(r->Lee(f, error, nullptr)) << error.c_str();
    return r;
  }
  // Members are destroyed in reverse order, so declaring the directory first makes the set and its
  // reliefs go before it does.
  kt_test::TempDir dir;
  TRelieves set{nullptr};
};

// Mean cell sizes of about 30 m and 90 m at 42 N, both covering
// (2.0005 E, 41.9995 N).
constexpr double kFino = 0.000467, kGrueso = 3 * kFino;
// In the fine grid this is the second column and second row (0.0005 / 0.000467 = 1.07), in the
// coarse one the first cell. The two models hold different heights, 100 and 200, so the height
// returned tells which of them answered.
const TPuntoCoord kDentro(2.0005, 41.9995);

TEST_F(Relieves, FinestFirstWhateverTheOrderAdded) {
  const TStringNomFitx fino = Grid("fino", kFino, 100), grueso = Grid("grueso", kGrueso, 200);
  for (bool fino_primero : {true, false}) {
    SCOPED_TRACE(fino_primero);
    // Both passes use the same set, so it is emptied first; otherwise the second pass would find
    // four reliefs instead of two.
    set.Vacia();
    set.Anyade_Relieve(Lee(fino_primero ? fino : grueso), -1);
    set.Anyade_Relieve(Lee(fino_primero ? grueso : fino), -1);
    ASSERT_EQ(set.Numero_Relieves(), 2);
    EXPECT_NEAR(set.Obten_Relieve(0)->Tam_Celda(), 30.0, 1.0);
    EXPECT_NEAR(set.Obten_Relieve(1)->Tam_Celda(), 90.0, 3.0);
    EXPECT_EQ(set.Obten_Relieve(0)->nombre, fino);
    EXPECT_EQ(set.Busca_Relieve_En(kDentro, false), 0);
    EXPECT_DOUBLE_EQ(set.Altura_Suelo(kDentro, -1.0), 100.0);
  }
  // Index 2 is one past the end: this accessor answers null, while Obten_Relieve throws for the
  // same index.
  EXPECT_FALSE(set.Obten_Relieve_Si_Existe(2));
  EXPECT_THROW(set.Obten_Relieve(2), TErrorQOR);
  EXPECT_EQ(set.Busca_Relieve_Nombre(grueso), set.Obten_Relieve(1));
  // Removing the first relief closes the gap, so the coarse one moves from index 1 to index 0.
  // Indices kept from before a removal no longer hold.
  set.Elimina_Relieve(0);
  EXPECT_EQ(set.Numero_Relieves(), 1);
  EXPECT_EQ(set.Obten_Relieve(0)->nombre, grueso);
}

TEST_F(Relieves, AHiddenReliefIsSkippedByTheSearchButCountsForTheGround) {
  set.Anyade_Relieve(Lee(Grid("fino", kFino, 100)), -1);
  set.Anyade_Relieve(Lee(Grid("grueso", kGrueso, 200)), -1);
  set.Obten_Relieve(0)->Quita_Flag(ELEM_VISIBLE);
  // The second argument tells whether hidden reliefs count: with false the search passes over the
  // hidden fine model and gives the coarse one, with true it gives index 0 again.
  EXPECT_EQ(set.Busca_Relieve_En(kDentro, false), 1);
  EXPECT_EQ(set.Busca_Relieve_En(kDentro, true), 0);
  EXPECT_DOUBLE_EQ(set.Altura_Suelo(kDentro, -1.0), 100.0);
  // Beyond both models by far: nobody answers.
  EXPECT_EQ(set.Busca_Relieve_En(TPuntoCoord(5.0, 45.0), true), -1);
  // The second argument is the answer when no model covers the point, and it comes back unchanged.
  EXPECT_DOUBLE_EQ(set.Altura_Suelo(TPuntoCoord(5.0, 45.0), -7.0), -7.0);
}

TEST_F(Relieves, ASingleReliefAnswersOutsideItsExtentByItsModelsRule) {
  set.Anyade_Relieve(Lee(Grid("fino", kFino, 100)), -1);
  // Half a cell beyond the east edge: the edge cell; far beyond: the default.
  EXPECT_DOUBLE_EQ(set.Altura_Suelo(TPuntoCoord(2.0 + 3.5 * kFino, 42.0 - 1.5 * kFino), -5.0), 100.0);
  EXPECT_DOUBLE_EQ(set.Altura_Suelo(TPuntoCoord(3.0, 42.0), -5.0), -5.0);
  EXPECT_EQ(set.Busca_Relieve_En(TPuntoCoord(3.0, 42.0), true), -1);
}

TEST_F(Relieves, HipermapReliefsFollowTheOwnOnesOnlyWithDemsAsMaps) {
  set.Anyade_Relieve(Lee(Grid("propio", kGrueso, 200)), -1);
  TCjtoCharts charts(nullptr);
  // The charts reach the reliefs through this pointer; the set stays a member of the fixture and
  // outlives the local charts.
  charts.relieves = &set;
  auto* hipermapa = new TMapa(&charts);
  hipermapa->capas = new TCapasHipermapa;
  // The layer's parent is the hipermap and it is put among that map's layers. It is not passed to
  // Anyade_Relieve, so the set can list it only by way of the maps.
  auto* capa = new TRelieve(hipermapa);
  DString error;
  ASSERT_TRUE(capa->Lee(Grid("capa", kFino, 100), error, nullptr)) << error.c_str();
  hipermapa->capas->mapas.Inserta_En_VectorP(capa, -1);
  unsigned char falta = 0;
  kt_test::AjusteConfig<TboolConfig, bool> con(config_global.Dems_as_Maps, true);
  ASSERT_TRUE(charts.Anyade_Mapa(hipermapa, 0, error, falta, nullptr));
  ASSERT_EQ(set.Numero_Relieves(), 2);
  EXPECT_EQ(set.Obten_Relieve(0), &set.Propio(0)) << "the own relief first, even when coarser";
  EXPECT_EQ(set.Obten_Relieve(1), capa);
  // The layer has the finer cells and covers the point as well, yet the own relief answers: the
  // finest-first order does not mix own reliefs with layers.
  EXPECT_EQ(set.Busca_Relieve_En(kDentro, false), 0);
  ASSERT_EQ(charts.mostrados.Numero(), 2);
  EXPECT_EQ(&charts.mostrados[1], &set.Propio(0)) << "own reliefs are drawn after the maps";
  {
    // The inner setting lasts for this block. The layer is left out of the count, the search by
    // name and the ground height, but not removed: after the block the set finds it again.
    kt_test::AjusteConfig<TboolConfig, bool> sin(config_global.Dems_as_Maps, false);
    EXPECT_EQ(set.Numero_Relieves(), 1);
    EXPECT_EQ(set.Busca_Relieve_Nombre(capa->nombre), nullptr);
    EXPECT_DOUBLE_EQ(set.Altura_Suelo(kDentro, -1.0), 200.0);
  }
  EXPECT_EQ(set.Busca_Relieve_Nombre(capa->nombre), capa);
  // The map set forgets the layer before the hipermap goes.
  charts.Vacia();
  EXPECT_EQ(set.Numero_Relieves(), 1);
}

// A cone relief drawn by the map set as a map of its own (Dems_as_Maps)
// under the painter tests' view. Writes relieve-mapa.png.
TEST_F(Relieves, TheMapSetDrawsAReliefAsAMap) {
  const int n = 60;
  char cabecera[512];
  // The first cell's centre lies 29.5 cells of 0.001 degrees west and north of the middle, so the
  // 60 cells run from 2.14 to 2.20 E, centred on 2.17 E, 41.385 N.
  std::snprintf(cabecera, sizeof cabecera,
                "BYTEORDER I\nNROWS %d\nNCOLS %d\nNBITS 16\nULXMAP %.6f\nULYMAP %.6f\nXDIM 0.001\nYDIM 0.001\n"
                "NODATA -9999\n",
                n, n, 2.17 - 0.0295, 41.385 + 0.0295);
  std::string celdas;
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) {
      // The summit of 1500 m is at cell (30, 30) and the height falls 50 m for each whole cell of
      // distance. At the corner (0, 0) the distance 42.4 is cut to 42, giving 1500 - 2100 = -600,
      // which the maximum raises to 0.
      const int h = std::max(0, 1500 - 50 * static_cast<int>(std::hypot(r - n / 2, c - n / 2)));
      celdas += std::string{static_cast<char>(h & 0xFF), static_cast<char>(h >> 8)};
    }
  kt_test::WriteFile(dir.file("cono.hdr"), cabecera);
  kt_test::WriteFile(dir.file("cono.bil"), celdas);
  kt_test::WriteFile(dir.file("cono.prj"), "Projection GEOGRAPHIC\nDatum WGS84\n");
  kt_test::AjusteConfig<TboolConfig, bool> dems(config_global.Dems_as_Maps, true);
  kt_test::AjusteConfig<TboolConfig, bool> grid(config_global.Pintar_Grid_Todo__DEM, true);
  TCjtoCharts charts(nullptr);
  charts.relieves = &set;
  set.Anyade_Relieve(Lee(Nombre(dir.file("cono.hdr"))), -1);
  // Maps are drawn only while one is open: the view keeps a blank one.
  DString error;
  unsigned char falta = 0;
  ASSERT_TRUE(charts.Anyade_Mapa(new TMapa(&charts), 0, error, falta, nullptr));
  // The blank map and the relief, which counts as a map while Dems_as_Maps is on.
  ASSERT_EQ(charts.mostrados.Numero(), 2);
  // 40 m per pixel: the whole cone (about 5 x 6.7 km) with white around.
  kt_test::LienzoMapa lienzo(240, 180, 0.025);
  lienzo.Pinta([&](IDC_Kartovel& dc) { charts.Pinta(dc, false, false, nullptr); });
  lienzo.GuardaPNG("relieve-mapa.png");
  // At 40 m per pixel the model takes about 125 x 167 pixels, some 20,800, so the bound of 18,000
  // leaves room for rounding at the edges.
  EXPECT_GT(lienzo.Pintados(), 120 * 150);
  EXPECT_TRUE(lienzo.Blanco(2, 2) && lienzo.Blanco(237, 177)) << "nothing beyond the model";
  EXPECT_NE(lienzo.At(120, 90), lienzo.At(5, 5)) << "the summit and the foot differ";
}

TEST_F(Relieves, ReadingByExtension) {
  kt_test::WriteFile(dir.file("m.tif"), "II*\0");
  struct Caso {
    const char* fichero;
    bool modelo;       // a model is attached afterwards
    const char* error;  // expected error text; null: untouched
  } casos[] = {
      {"m.3dr", false, nullptr},
      {"m.tif", true, "24"},
      {"m.xyz", false, "24"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.fichero);
    TRelieve r(nullptr);
    // The text put in beforehand shows whether Lee wrote an error: for the .3dr name it must still
    // be there after the failure.
    DString error("previo");
    const TStringNomFitx f = Nombre(dir.file(c.fichero));
    EXPECT_FALSE(r.Lee(f, error, nullptr));
    EXPECT_EQ(r.Modelo() != nullptr, c.modelo);
    EXPECT_EQ(r.Esta_Vacio(), !c.modelo);
    if (!c.error) {
      EXPECT_STREQ(error.c_str(), "previo");
    } else {
      // The expected message is the engine's own text followed by the path. The string in the
      // case's error field is only tested for null; its content is not read.
      DString esperado(Idioma_Mapas[24]);
      esperado << " " << f;
      EXPECT_STREQ(error.c_str(), esperado.c_str());
    }
  }
}

TEST_F(Relieves, NameFieldsAndPopup) {
  TRelieve r(nullptr);
  DString texto;
  TValCampo v;
  EXPECT_FALSE(r.Retorna_Val_Campo_Global(816, v, true, false));
  EXPECT_STREQ(v.texto.c_str(), "Internal Error");
  // A name inside an archive has its parts separated by bars; the shown name is what follows the
  // last one.
  r.nombre = "c:\\dems\\pack.zip|zona|n42e002.hdr";
  r.Nom__Elemento(texto);
  EXPECT_STREQ(texto.c_str(), "n42e002.hdr");
  TCampos campos;
  r.Obten_Campos_Props(campos);
  EXPECT_EQ(campos.Numero(), 1);

  const TStringNomFitx f = Grid("fino", kFino, 100);
  DString error;
  ASSERT_TRUE(r.Lee(f, error, nullptr)) << error.c_str();
  EXPECT_EQ(r.nombre, f);
  EXPECT_FALSE(r.Tiene_Flag(ELEM_SIN_FICHERO));
  TCampos todos;
  r.Obten_Campos_Props(todos);
  std::vector<int> codigos;
  for (int i = 0; i < todos.Numero(); ++i) codigos.push_back(todos[i].codigo);
  // The vectors are compared whole, so the order of the fields matters as well as their presence.
  // Without a model the same call gave a single field.
  EXPECT_EQ(codigos, (std::vector<int>{1601, 1602, 812, 816, 1603, 1604, 807}));
  EXPECT_TRUE(r.Retorna_Val_Campo_Global(1603, v, true, false));
  EXPECT_STREQ(r.Nombre_Fichero().c_str(), f.c_str());

  // The third case has Dems_as_Maps on and still expects no submenu: with the other two flags set,
  // 123 takes the place of 652 and the list ends at the separator position.
  struct Caso {
    bool sin_guardar, extra, dems_as_maps;
    std::vector<int> ids;  // -1: the submenu
  } casos[] = {
      {false, false, true, {653, 650, 10, 652, 10, -1}},
      {false, false, false, {653, 650, 10, 652, 10}},
      {true, true, true, {653, 650, 10, 123, 10}},
  };
  for (const Caso& c : casos) {
    kt_test::AjusteConfig<TboolConfig, bool> dems(config_global.Dems_as_Maps, c.dems_as_maps);
    TVectorComandas menu;
    r.SetMenuPopup(menu, c.sin_guardar, c.extra, 0);
    std::vector<int> ids;
    for (int i = 0; i < menu.Numero(); ++i) ids.push_back(menu[i].id);
    EXPECT_EQ(ids, c.ids);
    if (!ids.empty() && ids.back() == -1) {
      ASSERT_NE(menu[menu.Numero() - 1].sublista, nullptr);
      EXPECT_EQ(menu[menu.Numero() - 1].sublista->Numero(), 2);
    }
  }
  TVectorComandas menu_set;
  // The relief above was not added to the set, so this popup and the field read below it are those
  // of an empty set.
  set.SetMenuPopup(menu_set, false, false, 0);
  ASSERT_EQ(menu_set.Numero(), 4);
  EXPECT_EQ(menu_set[0].id, 601);
  EXPECT_EQ(menu_set[3].id, 151);
  EXPECT_TRUE(set.Retorna_Val_Campo_Global(2001, v, true, false));
  EXPECT_EQ(v.numero, 0);
}

}  // namespace
