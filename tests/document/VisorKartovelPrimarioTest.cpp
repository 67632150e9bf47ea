// The primary map of the common view over a map index holding maps of 1, 2
// and 5 m per pixel on one square kilometre of Barcelona (UTM 31 N): the
// keep-the-primary rule, the finer and coarser map commands, a candidate
// whose file is gone, the rebinding with and without a kept area, the drawing
// order of the shown maps, and the view kept in place when a calibration
// moves.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "../maps/raster/AjusteConfig.hpp"
#include "../maps/raster/MapaPrueba.hpp"
#include "DatumsTest.hpp"
#include "DialogosGuion.hpp"
#include "IdiomaMotor.hpp"
#include "MegasMapasPrueba.hpp"
#include "TestSupport.hpp"
#include "base/DString.hpp"
#include "services/Config.hpp"
#include "services/DialogosMotor.hpp"
#include "document/DatosKartovelQuivet.hpp"
#include "document/VisorKartovelComun.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "geodesy/RectCoord.hpp"
#include "graphics/context/IDC_Kartovel.hpp"
#include "maps/raster/CjtoCharts.hpp"
#include "maps/raster/IndiceMapas.hpp"
#include "maps/raster/Mapa.hpp"
#include "maps/raster/Relieve.hpp"
#include "platform/Paths.hpp"

namespace {

const vector2D kEsquina(430000, 4582000);  // top-left of every test map [m, UTM 31 N]

class DocumentoMudo : public TDatos_Kartovel_Quivet {
 public:
  DocumentoMudo() : TDatos_Kartovel_Quivet(nullptr) {}
  int MessageBoxGPS(const char* texto, const char*, unsigned) override {
    mensajes.push_back(texto ? texto : "");
    return 7;
  }
  std::vector<std::string> mensajes;
};

class Contexto : public IDC_Kartovel {
 public:
  Contexto() {
    usa_rect_fijo = true;
    rect_fijo = TRectIG(0, 0, 800, 480);
  }
};

class Visor : public TVisor_Kartovel_Comun {
 public:
  explicit Visor(IDC_Kartovel& d) : TVisor_Kartovel_Comun(d) {}
  using TVisor_Kartovel_Comun::Calcula_Vistas_Chart_Primario;
};

class VisorPrimario : public kt_test::ConDatums {
 protected:
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }
  void SetUp() override {
    ConDatums::SetUp();
    visor.datos = &doc;
    doc.visor = nullptr;
    modo_ruta_ = config_global.OffRoadOnRoadMode;
    for (const double s : {1.0, 2.0, 5.0}) doc.indice_mapas->Anyade_Chart_Lista_Marcos(Escribe_Mapa(s));
    ASSERT_EQ(doc.indice_mapas->mapas.Numero(), 3);
  }
  void TearDown() override {
    config_global.OffRoadOnRoadMode = modo_ruta_;
    ConDatums::TearDown();
  }

  // A map of `s` metres per pixel over the square kilometre, its picture
  // and calibration text written in the temporary folder; its file name.
  TStringNomFitx Escribe_Mapa(double s, double lado = 1000.0) {
    const std::string base = "m" + std::to_string(static_cast<int>(s * 10));
    const int n = static_cast<int>(lado / s);
    const std::string bmp = kt_test::Crea_Bmp_Prueba(dir, (base + ".bmp").c_str(), n, n, false);
    TMapa m(nullptr);
    kt_test::ColocacionMapa c;
    c.s = s;
    c.en_plano = kEsquina;
    const TStringNomFitx imp = Interno(base + ".imp");
    kt_test::Calibra_Mapa(m, n, n, c, imp.c_str());
    m.nombre_imagen = Interno(base + ".bmp");
    DString error;
    EXPECT_TRUE(m.Guarda_IMP(imp, error)) << error.c_str();
    return imp;
  }
  TStringNomFitx Interno(const std::string& f) const {
    return TStringNomFitx(kt_platform::FromSystemPath(dir.file(f)).c_str());
  }
  // The coordinate of a plane point of the test area.
  static TPuntoCoord Punto(double este, double norte) {
    TPuntoCoord c;
    EXPECT_TRUE(kt_test::Utm31().Proyeccion_a_Coords2D(vector2D(este, norte), c, -1));
    return c;
  }
  TPuntoCoord Centro() const { return Punto(kEsquina.x + 500, kEsquina.y - 500); }
  TMapa* Abre(double s) { return visor.Abrir_Chart(Interno("m" + std::to_string(static_cast<int>(s * 10)) + ".imp").c_str(), 2, true, nullptr); }
  // Metres per pixel of the primary map.
  double Primario() const {
    TMapa* m = doc.charts.Mapa_Primario();
    return m ? 1.0 / m->Escala() : 0.0;
  }
  std::vector<std::string> Mostrados() const {
    std::vector<std::string> r;
    for (int i = 0; i < doc.charts.mostrados.Numero(); ++i)
      r.push_back(doc.charts.mostrados[i].nombre.nom_fitx_ext());
    return r;
  }

  kt_test::TempDir dir;
  kt_test::MegasMapas megas{64};
  Contexto dc;
  DocumentoMudo doc;
  Visor visor{dc};
  int modo_ruta_ = 0;
};

TEST_F(VisorPrimario, TheBestMapBeingThePrimaryAnswersFalseAndOpensNothing) {
  ASSERT_NE(Abre(1.0), nullptr);
  TStringNomFitx nombre;
  EXPECT_FALSE(visor.Cambio_de_Plano(Centro(), 2, false, &nombre, 1));
  EXPECT_EQ(doc.charts.Numero_Abiertos(), 1);
  EXPECT_TRUE(nombre.IsEmpty());
}

TEST_F(VisorPrimario, AMoreDetailedPrimaryOfAMatchingKindThatHoldsThePointStays) {
  // Half a metre per pixel on the north-west quarter, opened outside the index.
  const TStringNomFitx fino = Escribe_Mapa(0.5, 500.0);
  ASSERT_NE(visor.Abrir_Chart(fino.c_str(), 2, true, nullptr), nullptr);
  // Every map reads as "not loaded" (kind bit 2) and raster (bit 8); the
  // setting asks bit 1 or bit 2.
  const TPuntoCoord dentro = Punto(kEsquina.x + 100, kEsquina.y - 100);
  const struct {
    const char* legend;
    int modo;
    TPuntoCoord punto;
    int ruta;           // OffRoadOnRoadMode
    uint32_t tipo;      // the primary's kind flags
    bool se_queda;
  } casos[] = {
      {"best, inside", 1, dentro, 0, 2 | 8, true},
      {"closest, inside", 2, dentro, 0, 2 | 8, true},
      {"finer: nothing finer", 3, dentro, 0, 2 | 8, true},
      {"bit 1 asked: every kind retried", 1, dentro, 1, 2 | 8, true},
      {"primary of another kind", 1, dentro, 0, 8, false},
      {"outside the primary", 1, Punto(kEsquina.x + 900, kEsquina.y - 900), 0, 2 | 8, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    for (int i = doc.charts.Numero_Abiertos() - 1; i >= 0; --i)
      if (doc.charts.abiertos[i].nombre != fino) doc.charts.Cierra_Mapa(&doc.charts.abiertos[i]);
    visor.Set_Mapa_Primario(&doc.charts.abiertos[0]);
    ASSERT_EQ(doc.charts.Mapa_Primario()->nombre, fino);
    config_global.OffRoadOnRoadMode = c.ruta;
    doc.charts.Mapa_Primario()->flags_tipo = c.tipo;
    EXPECT_EQ(visor.Cambio_de_Plano(c.punto, 2, false, nullptr, c.modo), !c.se_queda);
    EXPECT_EQ(doc.charts.Mapa_Primario()->nombre == fino, c.se_queda);
  }
}

TEST_F(VisorPrimario, MoreDetailedGoesToTheFinestMapAndLessDetailedClosesAllThenOpensTheNextCoarser) {
  ASSERT_NE(Abre(5.0), nullptr);
  visor.CentraCoord(Centro());
  visor.Click_Command_Mapas_Buscar_Mas_Detallado();
  EXPECT_NEAR(Primario(), 1.0, 1e-5);
  EXPECT_EQ(doc.charts.Numero_Abiertos(), 2);

  visor.Click_Command_Mapas_Buscar_Menos_Detallado();
  EXPECT_NEAR(Primario(), 2.0, 1e-5);
  EXPECT_EQ(doc.charts.Numero_Abiertos(), 1);
  visor.Click_Command_Mapas_Buscar_Menos_Detallado();
  EXPECT_NEAR(Primario(), 5.0, 1e-5);
  // Nothing coarser: the map stays.
  visor.Click_Command_Mapas_Buscar_Menos_Detallado();
  EXPECT_NEAR(Primario(), 5.0, 1e-5);
  EXPECT_EQ(doc.charts.Numero_Abiertos(), 1);
}

TEST_F(VisorPrimario, ACandidateWhoseFileIsGoneLeavesTheIndexInMemoryOnly) {
  const std::string indice = dir.file("indexmap.dat");
  doc.indice_mapas->nombre_indice = Interno("indexmap.dat");
  std::filesystem::remove(dir.file("m10.imp"));
  EXPECT_FALSE(visor.Cambio_de_Plano(Centro(), 2, false, nullptr, 1));
  ASSERT_EQ(doc.indice_mapas->mapas.Numero(), 2);
  for (int i = 0; i < 2; ++i) EXPECT_NE(doc.indice_mapas->mapas[i].nombre, Interno("m10.imp"));
  EXPECT_TRUE(doc.mensajes.empty());
  EXPECT_FALSE(std::filesystem::exists(indice));
  // The next best one is offered now.
  EXPECT_TRUE(visor.Cambio_de_Plano(Centro(), 2, false, nullptr, 1));
  EXPECT_NEAR(Primario(), 2.0, 1e-5);
}

TEST_F(VisorPrimario, KeepingWithScaleZeroOnlyRebindsAndAKeptScaleShowsTheArea) {
  ASSERT_NE(Abre(2.0), nullptr);
  const TRectCoord area(Punto(kEsquina.x + 200, kEsquina.y - 400), Punto(kEsquina.x + 400, kEsquina.y - 200));
  const struct {
    const char* legend;
    bool mantener;
    double escala;  // [pixels per metre]
    double esperada;
  } casos[] = {
      {"scale 0", true, 0.0, 1.0},
      {"kept", true, 0.25, 0.25},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    dc.Zoom_Factor(0.3, nullptr, true);
    visor.Calcula_Vistas_Chart_Primario(c.mantener, area, c.escala);
    EXPECT_NEAR(dc.escala, c.esperada, 1e-5);
    EXPECT_NE(dc.Proyeccion(), nullptr);
  }
  // The kept area's centre is the window's.
  TPuntoCoord centro, medio;
  ASSERT_TRUE(visor.GetCoordCentral(centro));
  ASSERT_TRUE(area.Centro(medio));
  EXPECT_LT(centro.Distancia(medio, DIST_UTM), 4.0);
  // Not kept: everything is shown (the 1000 m map fills the window's height).
  visor.Calcula_Vistas_Chart_Primario(false, area, 0.25);
  TRectCoord visible;
  ASSERT_TRUE(visor.Obten_Rect_Pantalla(visible, 1.0));
  EXPECT_GT(visible.Alto(), 1000.0);
  EXPECT_LT(visible.Alto(), 1300.0);
}

TEST_F(VisorPrimario, TheShownOrderChangesOnlyForOpenMaps) {
  ASSERT_NE(Abre(5.0), nullptr);
  TMapa* m2 = Abre(2.0);
  ASSERT_NE(m2, nullptr);
  ASSERT_EQ(Mostrados(), (std::vector<std::string>{"m20.imp", "m50.imp"}));
  visor.Click_Command_Popup_Mapas_Enviar_Atras(m2);
  EXPECT_EQ(Mostrados(), (std::vector<std::string>{"m50.imp", "m20.imp"}));
  visor.Click_Command_Popup_Mapas_Enviar_Delante(m2);
  EXPECT_EQ(Mostrados(), (std::vector<std::string>{"m20.imp", "m50.imp"}));
  visor.Click_Command_Mapas_Alternar_Mapa();
  EXPECT_EQ(Mostrados(), (std::vector<std::string>{"m50.imp", "m20.imp"}));
  // An index entry is no open map: nothing moves.
  visor.Click_Command_Popup_Mapas_Enviar_Delante(&doc.indice_mapas->mapas[0]);
  visor.Click_Command_Popup_Mapas_Enviar_Atras(&doc.indice_mapas->mapas[0]);
  EXPECT_EQ(Mostrados(), (std::vector<std::string>{"m50.imp", "m20.imp"}));
  // An open relief is moved like the map it is shown as.
  kt_test::AjusteConfig<TboolConfig, bool> dems(config_global.Dems_as_Maps, true);
  kt_test::WriteFile(dir.file("r.hdr"), "BYTEORDER I\nNROWS 2\nNCOLS 2\nNBITS 16\nULXMAP 2.0005\nULYMAP 41.9995\n"
                                        "XDIM 0.001\nYDIM 0.001\nNODATA -9999\n");
  kt_test::WriteFile(dir.file("r.bil"), std::string(8, '\x10'));
  kt_test::WriteFile(dir.file("r.prj"), "Projection GEOGRAPHIC\nDatum WGS84\n");
  TRelieve* relieve = doc.AbrirRelieve(Interno("r.hdr"), false);
  ASSERT_NE(relieve, nullptr);
  ASSERT_EQ(Mostrados(), (std::vector<std::string>{"m50.imp", "m20.imp", "r.hdr"}));
  visor.Click_Command_Popup_Mapas_Enviar_Delante(relieve);
  EXPECT_EQ(Mostrados(), (std::vector<std::string>{"r.hdr", "m50.imp", "m20.imp"}));
  visor.Click_Command_Popup_Mapas_Enviar_Atras(relieve);
  EXPECT_EQ(Mostrados(), (std::vector<std::string>{"m50.imp", "m20.imp", "r.hdr"}));
  // Set as primary keeps the visible area.
  TPuntoCoord antes, despues;
  ASSERT_TRUE(visor.GetCoordCentral(antes));
  visor.Click_Command_Popup_Mapas_SetPrimario(&doc.charts.abiertos[0]);
  EXPECT_NEAR(Primario(), 5.0, 1e-5);
  ASSERT_TRUE(visor.GetCoordCentral(despues));
  EXPECT_LT(antes.Distancia(despues, DIST_UTM), 10.0);
}

TEST_F(VisorPrimario, AMovedCalibrationKeepsTheCentrePixelAndGivesCornerToCentreOverThePlaneDistance) {
  const struct {
    const char* legend;
    double zoom;     // pixels per metre before
    double esperada; // pixels per metre after
  } casos[] = {
      {"half a pixel per metre", 0.5, 0.5},
      {"under a metre from corner to centre", 1000.0, 1.0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    visor.Cerrar_Todos_Mapas();
    TMapa* m = Abre(2.0);
    ASSERT_NE(m, nullptr);
    m->TeGuarde();
    dc.limita_escala = false;
    dc.Centra_En(Centro(), c.zoom);
    const TPointIG centro = dc.GetClientRect().Centro();
    TPuntoCoord bajo_centro;
    ASSERT_TRUE(dc.cvar_inv(centro, bajo_centro));
    vector2D pixel;
    ASSERT_TRUE(m->Coords_a_Pixel(TPuntoCoordE(bajo_centro), pixel));
    // The calibration moves 100 m east.
    kt_test::ColocacionMapa movida;
    movida.s = 2.0;
    movida.en_plano = vector2D(kEsquina.x + 100, kEsquina.y);
    for (int i = 0; i < m->puntos.Numero(); ++i) {
      TPuntoCoord movido;
      const vector2D& px = m->puntos[i].pixel;
      ASSERT_TRUE(kt_test::Utm31().Proyeccion_a_Coords2D(movida.Plano(px.x, px.y), movido, -1));
      m->puntos[i].coord = TPuntoCoordE(movido);
    }
    visor.Reposiciona_Mapa(m);
    EXPECT_NEAR(dc.Escala(), c.esperada, c.esperada * 1e-3);
    TPuntoCoord ahora;
    ASSERT_TRUE(m->Pixel_a_Coords(pixel, ahora));
    TPointIG donde;
    ASSERT_TRUE(dc.cvar(ahora, donde));
    EXPECT_NEAR(donde.x, centro.x, 1);
    EXPECT_NEAR(donde.y, centro.y, 1);
    EXPECT_TRUE(m->Tiene_Flag(ELEM_MODIFICADO));
  }
}

// An offset moves the map under the view, which keeps the image pixel at
// its centre and the image's size on the screen. On a latitude/longitude
// map the view's plane holds metres along the equator: a scale taken from
// ground metres on the diagonal would grow the image (by about 10 % at
// 45.5 N in this window). The offset is in the map's projection units
// (degrees on the latitude/longitude map).
TEST_F(VisorPrimario, AnOffsetKeepsTheImageSizeOnTheScreen) {
  const struct {
    const char* legend;
    const char* mapa;  // of tests/data/ozimap, opened or made primary
    double zoom;       // [pixels per plane unit]
    vector2D offset;   // [projection units]
  } casos[] = {
      {"UTM zone 31 N", "utm", 0.5, {150.5, -75.25}},
      {"latitude/longitude at 45.5 N", "latlon", 0.05, {0.5, -0.25}},
      {"latitude/longitude, a detailed view", "latlon", 2.0, {-0.25, 0.5}},
  };
  for (const char* mapa : {"utm", "latlon"})
    for (const char* ext : {".map", ".bmp"})
      std::filesystem::copy_file(kt_test::DataPath(std::string("ozimap/") + mapa + ext),
                                 dir.file(std::string(mapa) + ext));
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    TMapa* m = visor.Abrir_Chart(Interno(std::string(c.mapa) + ".map").c_str(), 2, true, nullptr);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m, doc.charts.Mapa_Primario());
    TPuntoCoord medio;
    ASSERT_TRUE(m->Pixel_a_Coords(vector2D(50, 40), medio));
    dc.Centra_En(medio, c.zoom);
    // Where an image pixel falls on the screen.
    const auto en_pantalla = [&](const vector2D& pixel) {
      TPuntoCoord p;
      vector2D q(-1e9, -1e9);
      EXPECT_TRUE(m->Pixel_a_Coords(pixel, p));
      EXPECT_TRUE(dc.cvar(p, q));
      return q;
    };
    const vector2D a = en_pantalla(vector2D(10, 10)), b = en_pantalla(vector2D(90, 70));
    const TPointIG centro = dc.GetClientRect().Centro();
    TPuntoCoord bajo_centro;
    ASSERT_TRUE(dc.cvar_inv(centro, bajo_centro));
    vector2D pixel;
    ASSERT_TRUE(m->Coords_a_Pixel(TPuntoCoordE(bajo_centro), pixel));

    m->offset = c.offset;
    visor.Reposiciona_Mapa(m);

    EXPECT_NEAR(dc.Escala(), c.zoom, c.zoom * 1e-6);
    const vector2D a2 = en_pantalla(vector2D(10, 10)), b2 = en_pantalla(vector2D(90, 70));
    EXPECT_NEAR(std::hypot(b2.x - a2.x, b2.y - a2.y), std::hypot(b.x - a.x, b.y - a.y), 0.01);
    const vector2D sigue = en_pantalla(pixel);
    EXPECT_NEAR(sigue.x, centro.x, 0.5);
    EXPECT_NEAR(sigue.y, centro.y, 0.5);
    // The map moved: the image pixel lies elsewhere now.
    TPuntoCoord ahora;
    ASSERT_TRUE(m->Pixel_a_Coords(pixel, ahora));
    EXPECT_GT(ahora.Distancia(bajo_centro, DIST_UTM), 0.1);
  }
}

TEST_F(VisorPrimario, AnUnfittableCalibrationLeavesTheViewAlone) {
  TMapa* m = Abre(2.0);
  ASSERT_NE(m, nullptr);
  const double escala = dc.Escala();
  m->TeGuarde();
  m->puntos.Vacia();
  visor.Reposiciona_Mapa(m);
  EXPECT_EQ(dc.Escala(), escala);
  EXPECT_FALSE(m->Tiene_Flag(ELEM_MODIFICADO));
}

TEST_F(VisorPrimario, TheMapChooserOpensTheChosenMapAndACancelNothing) {
  kt_test::SelectorArchivosGuion selector({"", Interno("m20.imp").c_str()});
  visor.Click_Command_Mapas_Abrir();
  EXPECT_EQ(doc.charts.Numero_Abiertos(), 0);
  visor.Click_Command_Mapas_Abrir();
  EXPECT_NEAR(Primario(), 2.0, 1e-5);
  ASSERT_EQ(selector.peticiones.size(), 2u);
  EXPECT_EQ(selector.peticiones[0].tipo, ARCHIVO_MAPAS);
  EXPECT_EQ(selector.peticiones[0].titulo, "Open map");
}

// The available-maps list answers `eleccion` ("" cancels) and keeps the point.
class ListaMapas : public TDialogosMotor {
 public:
  ListaMapas() { Set_Dialogos_Motor(this); }
  ~ListaMapas() override { Set_Dialogos_Motor(nullptr); }
  void Ejecuta_Dlg_Satelites(void*, void**) override {}
  int Ejecuta_Dlg_Modo_Log(TVolGPS*, DString&) override { return 0; }
  bool Execute_Mapas_Disponibles(void*, TPuntoCoord& punto, TStringNomFitx& fichero) override {
    puntos.push_back(punto);
    if (eleccion.IsEmpty()) return false;
    fichero = eleccion;
    return true;
  }
  TStringNomFitx eleccion;
  std::vector<TPuntoCoord> puntos;
};

TEST_F(VisorPrimario, TheAvailableMapsListOpensTheChosenMapAtTheCentreOrThePopupPoint) {
  ASSERT_NE(Abre(5.0), nullptr);
  visor.CentraCoord(Centro());
  ListaMapas lista;
  visor.Click_Command_Mapas_ListaMejorPant();
  EXPECT_NEAR(Primario(), 5.0, 1e-5);
  ASSERT_EQ(lista.puntos.size(), 1u);
  EXPECT_LT(lista.puntos[0].Distancia(Centro(), DIST_UTM), 10.0);
  lista.eleccion = Interno("m10.imp");
  visor.punto_popup = TPointIG(0, 0);
  visor.Click_Command_Popup_Mapas_Lista_Disponible();
  EXPECT_NEAR(Primario(), 1.0, 1e-5);
  ASSERT_EQ(lista.puntos.size(), 2u);
  EXPECT_GT(lista.puntos[1].Distancia(Centro(), DIST_UTM), 100.0);
}

}  // namespace
