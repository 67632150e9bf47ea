// The map manager page over the engine's own view and document, through the
// program's view adapter: the open map's row, its unloading, and the order
// command handed to the view.
#include <gtest/gtest.h>

#include <string>

#include "../maps/raster/MapaPrueba.hpp"
#include "DatumsTest.hpp"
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
  EXPECT_EQ(fila->userData, &doc.charts.abiertos[0]);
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
  EXPECT_EQ(page.boxElements->children[0].userData, &doc.charts.abiertos[0]);
  // Unloading it leaves the set's empty entry, which is no open map: the
  // index's map comes back, to be loaded.
  ProgramaMenu::Comando(page, boton(), "loadUnloadMap");
  EXPECT_TRUE(doc.charts.Vacio());
  ASSERT_EQ(page.boxElements->children.Numero(), 1);
  EXPECT_EQ(page.boxElements->children[0].userData, &doc.indice_mapas->mapas[0]);
  EXPECT_EQ(boton()->image, cargar);
  p.Desapila(page);
  p.app.engineInterface.visor = nullptr;
}

}  // namespace
