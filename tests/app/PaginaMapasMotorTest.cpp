// The map manager page over the engine's own view and document, through the
// program's view adapter: the open map's row, its unloading, the order
// command handed to the view, and rows that outlive a rebuild of the map
// index (ctest runs those once more where freed addresses are reused).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include "../maps/raster/MapaPrueba.hpp"
#include "DatumsTest.hpp"
#include "movingmap/FlotaPrueba.hpp"
#include "ProgramaPaginasMenu.hpp"
#include "app/pages/PagesMenu.hpp"
#include "app/uiengine/PDAUIEngineElementBox.hpp"
#include "app/uiengine/PDAUIEngineResource.hpp"
#include "document/DatosKartovelQuivet.hpp"
#include "document/VisorKartovelQuivet.hpp"
#include "maps/raster/CjtoCharts.hpp"
#include "maps/raster/IndiceMapas.hpp"
#include "maps/raster/Mapa.hpp"
#include "platform/Window.hpp"

namespace {

using kt_menu_test::ProgramaMenu;

class MapasMotor : public kt_test::ConDatums {
 protected:
  void SetUp() override {
    ConDatums::SetUp();
    visor.datos = &doc;
    doc.visor = &visor;
    visor.Init(&ventana);
    auto* m = new TMapa(&doc.charts);
    kt_test::ColocacionMapa c;
    c.en_plano = vector2D(430000, 4582000);
    kt_test::Calibra_Mapa(*m, 1000, 1000, c, "C:\\maps\\valley.imp");
    DString error;
    unsigned char falta = 0;
    ASSERT_TRUE(doc.charts.Anyade_Mapa(m, 0, error, falta, nullptr)) << error.c_str();
  }
  void TearDown() override {
    doc.visor = nullptr;
    ConDatums::TearDown();
  }

  kt_platform::VentanaHeadless ventana{240, 320};
  TDatos_Kartovel_Quivet doc{nullptr};
  TVisor_KartovelQuivet visor;
};

TEST_F(MapasMotor, ManagerShowsUnloadsAndOrdersTheViewsMaps) {
  ProgramaMenu p;
  p.app.SetView(nullptr);
  p.app.engineInterface.visor = &visor;
  ASSERT_TRUE(p.app.View());
  TPageMenuMapManager page(&p.app);
  p.Apila(page);
  ASSERT_EQ(page.boxElements->children.Numero(), 1);
  auto* fila = dynamic_cast<TPDAUIEngineElementBox*>(&page.boxElements->children[0]);
  ASSERT_TRUE(fila);
  ASSERT_TRUE(fila->userData);
  EXPECT_EQ(static_cast<TPageMenuMapManager::TFilaMapa*>(fila->userData)->nombre, doc.charts.abiertos[0].nombre)
      << "the row names its map";
  EXPECT_FALSE(fila->FindElementById("lblElementTitle")->label.IsEmpty());
  // An open map carries the loaded flag: its button unloads.
  EXPECT_EQ(fila->FindElementById("btnLoadUnload")->image,
            page.resourceCache.Find("pageMenuMapManagerUnloadButton.png"));
  // Moving the only map up leaves it where it is.
  ProgramaMenu::Comando(page, fila->FindElementById("btnMoveUp"), "moveUpMap");
  ASSERT_EQ(page.boxElements->children.Numero(), 1);
  EXPECT_EQ(doc.charts.abiertos.Numero(), 1);
  fila = dynamic_cast<TPDAUIEngineElementBox*>(&page.boxElements->children[0]);
  ProgramaMenu::Comando(page, fila->FindElementById("btnLoadUnload"), "loadUnloadMap");
  EXPECT_EQ(doc.charts.abiertos.Numero(), 0);
  EXPECT_EQ(page.boxElements->children.Numero(), 0) << "the list is filled again";
  p.Desapila(page);
  p.app.engineInterface.visor = nullptr;
}

// A map of the index that is not open: its row loads it, the list then
// holds it once, as the open map, and unloading it brings the index's row
// back.
class MapasIndice : public kt_test::ConDatums {
 protected:
  void SetUp() override {
    ConDatums::SetUp();
    visor.datos = &doc;
    doc.visor = &visor;
    visor.Init(&ventana);
    // A copy: nothing the program writes reaches the test data.
    for (const char* f : {"latlon.map", "latlon.bmp"})
      kt_test::WriteFile(dir.file(f),
                         kt_test::ReadFile(kt_test::DataPath(std::string("ozimap/") + f)));
    doc.Anyade_Chart_Lista_Marcos(
        TStringNomFitx(kt_platform::FromSystemPath(dir.file("latlon.map")).c_str()));
  }
  void TearDown() override {
    doc.visor = nullptr;
    ConDatums::TearDown();
  }

  kt_test::TempDir dir;
  kt_platform::VentanaHeadless ventana{240, 320};
  TDatos_Kartovel_Quivet doc{nullptr};
  TVisor_KartovelQuivet visor;
};

TEST_F(MapasIndice, ManagerLoadsAndUnloadsAnIndexedMap) {
  ASSERT_EQ(doc.indice_mapas->mapas.Numero(), 1);
  EXPECT_EQ(doc.indice_mapas->mapas[0].nombre,
            TStringNomFitx(kt_platform::FromSystemPath(dir.file("latlon.map")).c_str()));
  ProgramaMenu p;
  p.app.SetView(nullptr);
  p.app.engineInterface.visor = &visor;
  TPageMenuMapManager page(&p.app);
  p.Apila(page);
  TDibIG* cargar = page.resourceCache.Find("pageMenuMapManagerLoadButton.png");
  ASSERT_TRUE(cargar);
  auto boton = [&] {
    auto* fila = dynamic_cast<TPDAUIEngineElementBox*>(&page.boxElements->children[0]);
    return fila ? fila->FindElementById("btnLoadUnload") : nullptr;
  };
  ASSERT_EQ(page.boxElements->children.Numero(), 1);
  EXPECT_EQ(boton()->image, cargar);
  EXPECT_EQ(doc.charts.abiertos.Numero(), 0);
  ProgramaMenu::Comando(page, boton(), "loadUnloadMap");
  ASSERT_EQ(doc.charts.abiertos.Numero(), 1) << "the map opened";
  ASSERT_EQ(page.boxElements->children.Numero(), 1) << "once, as the open map";
  EXPECT_EQ(boton()->image, page.resourceCache.Find("pageMenuMapManagerUnloadButton.png"));
  auto nombre_fila = [&] {
    return static_cast<TPageMenuMapManager::TFilaMapa*>(page.boxElements->children[0].userData)->nombre;
  };
  EXPECT_EQ(nombre_fila(), doc.charts.abiertos[0].nombre);
  // Unloading it leaves the set's empty entry, which is no open map: the
  // index's map comes back, to be loaded.
  ProgramaMenu::Comando(page, boton(), "loadUnloadMap");
  EXPECT_TRUE(doc.charts.Vacio());
  ASSERT_EQ(page.boxElements->children.Numero(), 1);
  EXPECT_EQ(nombre_fila(), doc.indice_mapas->mapas[0].nombre);
  EXPECT_EQ(boton()->image, cargar);
  p.Desapila(page);
  p.app.engineInterface.visor = nullptr;
}

// Rows taken before the index is rebuilt (the "Reading maps" task goes on
// while the page is open): the rebuild frees every entry the rows were
// taken from, and a tap must act on the map its row names, found again,
// or on nothing when that file is gone.
class MapasReconstruidos : public kt_test::FlotaPrueba {
 protected:
  void SetUp() override {
    FlotaPrueba::SetUp();
    visor.datos = doc_.get();
    doc_->visor = &visor;
    visor.Init(&ventana);
    std::filesystem::create_directories(carpeta);
    // Five copies of one OziExplorer map: one image, five files.
    kt_test::WriteFile(carpeta + "/latlon.bmp", kt_test::ReadFile(kt_test::DataPath("ozimap/latlon.bmp")));
    const std::string map = kt_test::ReadFile(kt_test::DataPath("ozimap/latlon.map"));
    for (int i = 0; i < 5; ++i) kt_test::WriteFile(Fichero(i), map);
    carpetas.Inserta_En_VectorP(new DString(kt_platform::FromSystemPath(carpeta).c_str()), -1);
    doc_->indice_mapas->carpetas_prueba = &carpetas;
    Reconstruye();
  }
  void TearDown() override {
    doc_->indice_mapas->carpetas_prueba = nullptr;
    doc_->visor = nullptr;
    FlotaPrueba::TearDown();
  }
  std::string Fichero(int i) const { return carpeta + "/m" + std::to_string(i) + ".map"; }
  TStringNomFitx Nombre(int i) const { return TStringNomFitx(kt_platform::FromSystemPath(Fichero(i)).c_str()); }
  // As the slow-task runner does, on a thread of its own.
  void Reconstruye() {
    TIndiceMapas* ix = doc_->indice_mapas;
    std::thread([ix] { ix->Crea_Indice(nullptr, true); }).join();
  }
  static const TPageMenuMapManager::TFilaMapa& Fila(TPageMenuMapManager& page, int i) {
    return *static_cast<TPageMenuMapManager::TFilaMapa*>(page.boxElements->children[i].userData);
  }
  // The row that names the file, -1 for none.
  int Fila_De(TPageMenuMapManager& page, const TStringNomFitx& nombre) {
    for (int i = 0; i < page.boxElements->children.Numero(); ++i)
      if (Fila(page, i).nombre == nombre) return i;
    return -1;
  }
  // The test's maps open (closing the last map leaves an empty entry).
  int Abiertos() const {
    int n = 0;
    for (int i = 0; i < 5; ++i) n += doc_->charts.Busca_Mapa_Nombre(Nombre(i)) != nullptr;
    return n;
  }
  TPDAUIEngineElement* Boton(TPageMenuMapManager& page, int i) {
    auto* fila = dynamic_cast<TPDAUIEngineElementBox*>(&page.boxElements->children[i]);
    return fila ? fila->FindElementById("btnLoadUnload") : nullptr;
  }

  const std::string carpeta = dir_.file("mapas");
  VectorP<DString> carpetas{1, 1, true};
  kt_platform::VentanaHeadless ventana{240, 320};
  TVisor_KartovelQuivet visor;
};

TEST_F(MapasReconstruidos, ARowTappedAfterARebuildActsOnTheMapItNames) {
  ProgramaMenu p;
  p.app.SetView(nullptr);
  p.app.engineInterface.visor = &visor;
  TPageMenuMapManager page(&p.app);
  p.Apila(page);
  ASSERT_EQ(page.boxElements->children.Numero(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Fila(page, i).nombre, Nombre(i));

  // m0's file goes: the rebuild drops its entry and frees the others.
  std::filesystem::remove(Fichero(0));
  Reconstruye();
  ProgramaMenu::Comando(page, Boton(page, 0), "loadUnloadMap");
  EXPECT_EQ(Abiertos(), 0) << "m0's row opens no other map";
  ASSERT_EQ(page.boxElements->children.Numero(), 4) << "filled again without m0";
  EXPECT_EQ(Fila_De(page, Nombre(0)), -1);

  // A rebuild between the rows' taking and each tap.
  const struct {
    const char* caso;
    int mapa;
    bool cargado;
  } taps[] = {{"an index row loads its own map", 3, true},
              {"an open row unloads its own map", 3, false},
              {"another index row", 1, true}};
  for (const auto& t : taps) {
    SCOPED_TRACE(t.caso);
    const int fila = Fila_De(page, Nombre(t.mapa));
    ASSERT_GE(fila, 0);
    Reconstruye();
    ProgramaMenu::Comando(page, Boton(page, fila), "loadUnloadMap");
    ASSERT_EQ(doc_->charts.Busca_Mapa_Nombre(Nombre(t.mapa)) != nullptr, t.cargado);
    EXPECT_EQ(Abiertos(), t.cargado ? 1 : 0) << "that map and no other";
    const int nueva = Fila_De(page, Nombre(t.mapa));
    ASSERT_GE(nueva, 0);
    EXPECT_EQ(Fila(page, nueva).cargado, t.cargado);
  }

  // The context menu selects the entry found again, under the index lock:
  // the next rebuild drops that selection.
  const int fila = Fila_De(page, Nombre(4));
  ASSERT_GE(fila, 0);
  Reconstruye();
  ProgramaMenu::Comando(page, &page.boxElements->children[fila], "showContextMenu");
  TElementoGPS* elegido = visor.Get_Objeto_Seleccionado();
  ASSERT_NE(elegido, nullptr);
  EXPECT_EQ(elegido->nombre, Nombre(4));
  Reconstruye();
  EXPECT_EQ(visor.Get_Objeto_Seleccionado(), nullptr);
  p.Desapila(page);
  p.app.engineInterface.visor = nullptr;
}

}  // namespace
