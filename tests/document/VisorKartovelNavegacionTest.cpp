// Navigation from the view with one mobile in the fleet (no map with a road
// network at hand): straight navigation off road, an address switching to
// on road and leaving a history waypoint, the off-road/on-road command and
// the routing options.
#include <gtest/gtest.h>

#include "IdiomaMotor.hpp"
#include "DialogosGuion.hpp"
#include "base/Mensaje.hpp"
#include "data/routes/Ruta.hpp"
#include "data/waypoints/Balizas.hpp"
#include "services/DialogosMotor.hpp"
#include "base/DString.hpp"
#include "data/waypoints/Baliza.hpp"
#include "services/Config.hpp"
#include "document/VisorKartovelQuivet.hpp"
#include "geodesy/GeoCode.hpp"
#include "movingmap/FlotaPrueba.hpp"
#include "movingmap/DatosMovilMovingMap.hpp"
#include "geodesy/RectCoord.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "platform/Window.hpp"

namespace {

// The waypoint dialog and the route start choice answer as scripted.
class DialogosNavegacion : public TDialogosMotor {
 public:
  DialogosNavegacion() { Set_Dialogos_Motor(this); }
  ~DialogosNavegacion() override { Set_Dialogos_Motor(nullptr); }
  void Ejecuta_Dlg_Satelites(void*, void**) override {}
  int Ejecuta_Dlg_Modo_Log(TVolGPS*, DString&) override { return 0; }
  // Records before answering, so a refused dialog counts too. The answer is fixed by the test, and
  // the waypoint itself is left unchanged.
  bool Ejec_Dialog_Baliza(TBaliza& b, int n) override {
    vistos.push_back(b.nom.c_str());
    nuevos.push_back(n);
    return acepta;
  }
  // The start point of the route; the default -1 stands for no choice and must lead to no
  // navigation.
  int Pregunta_Baliza_Ruta(TRuta&, const char*) override { return inicio; }
  // Null by default, which stands for a question closed without a pick; the counter shows that the
  // question was asked even then.
  TRuta* Pregunta_Ruta() override {
    ++preguntas_ruta;
    return ruta;
  }
  int Ejecuta_Dlg_MessageBox(const char* texto, const char*, unsigned) override {
    mensajes.push_back(texto);
    return kIDOK;
  }
  bool acepta = true;
  int inicio = -1;
  TRuta* ruta = nullptr;
  int preguntas_ruta = 0;
  std::vector<std::string> vistos, mensajes;
  std::vector<int> nuevos;
};

// One selected mobile at 2.17, 41.38 and a waypoint `destino` that belongs to no document list. No
// dialog object is registered here: tests that need answers create their own.
class VisorNavegacion : public kt_test::FlotaPrueba {
 protected:
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }
  void SetUp() override {
    FlotaPrueba::SetUp();
    // The tests change these three routing settings in the global configuration, so they are saved
    // here and restored in TearDown.
    modo_ = config_global.OffRoadOnRoadMode;
    parametros_ = config_global.Params_Shortest_Route;
    algoritmo_ = config_global.Algorithm_Shortest_Route;
    visor.datos = doc_.get();
    doc_->visor = &visor;
    visor.Init(&ventana);
    Flota().AnyadePuntos(0, Fix(2.17, 41.38));
    Flota().Cambia_Seleccionado(0);
    // A fatal failure in SetUp keeps the test body from running, so the tests can use the selected
    // mobile without checking it again.
    ASSERT_NE(Flota().MovilSeleccionado(), nullptr);
    destino.pos = TPuntoCoord(2.18, 41.39);
    destino.nom = "Plaza";
  }
  void TearDown() override {
    // Navigation ends while the view and `destino` still exist.
    Flota().Cancela_Navegacion();
    // The document comes from the base fixture and the view is a member of this class, so the link
    // is cut before the view is destroyed.
    doc_->visor = nullptr;
    config_global.OffRoadOnRoadMode = modo_;
    config_global.Params_Shortest_Route = parametros_;
    config_global.Algorithm_Shortest_Route = algoritmo_;
    FlotaPrueba::TearDown();
  }

  kt_platform::VentanaHeadless ventana{240, 320};
  TVisor_KartovelQuivet visor;
  TBaliza destino;
  int modo_ = 0, parametros_ = 0, algoritmo_ = 0;
};

TEST_F(VisorNavegacion, OffRoadTheMobileGoesStraightWithoutARoute) {
  config_global.OffRoadOnRoadMode = 0;
  // With mode 0 no route may be made: the mobile keeps a target waypoint, while its navigated
  // route stays null and the document's route list stays empty.
  visor.Moving_Map_Goto_Waypoint(&destino);
  TDatosMovilMovingMap* m = Flota().MovilSeleccionado();
  EXPECT_TRUE(m->Navegacion_Activada());
  EXPECT_EQ(m->ruta_navegada, nullptr);
  EXPECT_EQ(doc_->rutas.rutas.Numero(), 0);
  // Compared exactly, not within a tolerance: the target must carry the waypoint's coordinate
  // unchanged.
  EXPECT_EQ(m->baliza_objetivo->pos.x, destino.pos.x);
}

TEST_F(VisorNavegacion, AnAddressSwitchesToOnRoadAndLeavesAHistoryWaypointEvenWhenRoutingFails) {
  config_global.OffRoadOnRoadMode = 0;
  TGeoCode direccion;
  direccion.punto = TPuntoCoord(2.175, 41.385);
  visor.Moving_Map_Goto_Geocode(direccion);
  // The mode was 0 just before, so the change to 1 comes from the address command itself.
  EXPECT_EQ(int(config_global.OffRoadOnRoadMode), 1);
  TBaliza* historico = Flota().GetUltimaBalizaHistorics();
  // Checked before use, since the history waypoint is read through this pointer on the next line.
  ASSERT_NE(historico, nullptr);
  EXPECT_NEAR(historico->pos.x, 2.175, 1e-9);
  TDatosMovilMovingMap* m = Flota().MovilSeleccionado();
  EXPECT_TRUE(m->Navegacion_Activada());
  EXPECT_EQ(m->ruta_navegada, nullptr);  // no road network: straight
  EXPECT_EQ(doc_->rutas.rutas.Numero(), 0);
}

// Two presses take the mode from 0 to 1 and back without starting navigation. The third comes
// while a waypoint is being navigated to, and navigation must still be active afterwards.
TEST_F(VisorNavegacion, TheRoadSwitchOnlyFlipsTheSettingWhileNotNavigating) {
  config_global.OffRoadOnRoadMode = 0;
  visor.Click_Command_MovingMap_OffRoad_OnRoad();
  EXPECT_EQ(int(config_global.OffRoadOnRoadMode), 1);
  EXPECT_FALSE(Flota().MovilSeleccionado()->Navegacion_Activada());
  visor.Click_Command_MovingMap_OffRoad_OnRoad();
  EXPECT_EQ(int(config_global.OffRoadOnRoadMode), 0);
  // Navigating straight, switched on road: the waypoint is navigated again.
  visor.Moving_Map_Goto_Waypoint(&destino);
  visor.Click_Command_MovingMap_OffRoad_OnRoad();
  EXPECT_TRUE(Flota().MovilSeleccionado()->Navegacion_Activada());
}

// The cases run in order on the same settings, each starting from the result of the one before.
// 2503 toggles bit 1 (15 to 14 and back), 2505 adds 16 (15 to 31) and 2507 adds 64 (31 to 95).
// 2501 and 2502 set the algorithm to 0 and 1 without touching the bits, and 2508 changes neither
// value.
TEST_F(VisorNavegacion, RoutingOptionsSetTheAlgorithmAndToggleTheirBits) {
  config_global.Params_Shortest_Route = 15;
  const struct {
    int id, algoritmo, parametros;
  } casos[] = {{2503, 1, 14}, {2503, 1, 15}, {2505, 1, 31}, {2507, 1, 95}, {2501, 0, 95}, {2502, 1, 95}, {2508, 1, 95}};
  config_global.Algorithm_Shortest_Route = 1;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.id);
    visor.Click_Command_MovingMap_Routing_Options_x(c.id);
    EXPECT_EQ(int(config_global.Algorithm_Shortest_Route), c.algoritmo);
    EXPECT_EQ(int(config_global.Params_Shortest_Route), c.parametros);
  }
}

TEST_F(VisorNavegacion, HomeAndThePopupWaypointAreNavigatedTo) {
  config_global.OffRoadOnRoadMode = 0;
  // No home has been set yet, so the command must leave the mobile without navigation.
  visor.Click_Command_MovingMap_Goto_Home();
  EXPECT_FALSE(Flota().MovilSeleccionado()->Navegacion_Activada());
  DString casa("Home");
  Flota().SetHomePosition(TPuntoCoord(2.16, 41.37), casa);
  visor.Click_Command_MovingMap_Goto_Home();
  TDatosMovilMovingMap* m = Flota().MovilSeleccionado();
  // A null target would make the next line read through a null pointer, so the test stops here in
  // that case.
  ASSERT_NE(m->baliza_objetivo, nullptr);
  EXPECT_NEAR(m->baliza_objetivo->pos.x, 2.16, 1e-9);
  // A waypoint the document does not hold is not navigated to.
  Flota().Cancela_Navegacion();
  visor.Click_Command_Popup_Waypoints_Goto(&destino);
  EXPECT_FALSE(m->Navegacion_Activada());
}

TEST_F(VisorNavegacion, ARouteIsNavigatedFromTheChosenPointAndNotWithoutAChoice) {
  DialogosNavegacion dialogos;
  auto* ruta = new TRuta(&doc_->rutas);
  for (int i = 0; i < 3; ++i) {
    auto* b = new TBaliza(ruta);
    // The points lie at 2.17, 2.18 and 2.19, the first at the mobile's own position.
    b->pos = TPuntoCoord(2.17 + 0.01 * i, 41.38);
    ruta->Anyade(*b, -1, false);
  }
  doc_->Anyade_Objeto(ruta);
  // `inicio` is still -1, so the start question gets no choice and the route is not navigated.
  visor.Click_Command_Popup_Rutas_Activar(ruta);
  EXPECT_FALSE(Flota().MovilSeleccionado()->Navegacion_Activada());
  dialogos.inicio = 1;
  visor.ActivaNavegacionRuta0();
  EXPECT_EQ(Flota().MovilSeleccionado()->ruta_navegada, ruta);
  // The popup's delete on the route removes its selected point.
  Flota().Cancela_Navegacion();
  // The command is given the route and not a waypoint, so the selected index tells it which point
  // to remove: the last of 0 to 2.
  visor.punto_seleccionado = 2;
  visor.Click_Command_Popup_Waypoints_Eliminar(ruta);
  EXPECT_EQ(ruta->Numero_Balizas(), 2);
}

// Command 228 with two routes open: the user picks one through the route
// question; no pick, no navigation.
TEST_F(VisorNavegacion, WithTwoRoutesTheRouteQuestionPicksTheOneNavigated) {
  DialogosNavegacion dialogos;
  TRuta* rutas[2];
  for (TRuta*& r : rutas) {
    r = new TRuta(&doc_->rutas);
    for (int i = 0; i < 2; ++i) {
      auto* b = new TBaliza(r);
      // Both routes have the same coordinates, so only comparing pointers can tell which one was
      // picked.
      b->pos = TPuntoCoord(2.17 + 0.01 * i, 41.38);
      r->Anyade(*b, -1, false);
    }
    doc_->Anyade_Objeto(r);
  }
  // A valid start point from the beginning, so in the first try only the missing route can prevent
  // navigation.
  dialogos.inicio = 0;
  visor.Click_Command_MovingMap_Navega_Ruta();
  EXPECT_EQ(dialogos.preguntas_ruta, 1);
  EXPECT_FALSE(Flota().MovilSeleccionado()->Navegacion_Activada());
  dialogos.ruta = rutas[1];
  visor.Click_Command_MovingMap_Navega_Ruta();
  // The question is asked again on the second command: the first empty answer is not remembered.
  EXPECT_EQ(dialogos.preguntas_ruta, 2);
  EXPECT_EQ(Flota().MovilSeleccionado()->ruta_navegada, rutas[1]);
}

// Command 280: the mobile becomes the fleet's and the view's selection,
// which a full paint keeps; the view centres on it unless the document's
// no-follow flag is set.
TEST_F(VisorNavegacion, SelectingAMobileKeepsItSelectedAndCentresTheViewOnIt) {
  struct Caso {
    const char* leyenda;
    bool no_seguir;
    bool centrada;
  };
  for (const Caso& c : {Caso{"followed", false, true}, Caso{"no-follow flag set", true, false}}) {
    SCOPED_TRACE(c.leyenda);
    // Selects mobile 0 again, so that in both passes the command has a selection to change.
    Flota().Cambia_Seleccionado(0);
    // The fleet is kept between the passes, so the second mobile is added only in the first one.
    if (Flota().Numero_Moviles() < 2) {
      ASSERT_TRUE(Flota().AnyadePuntos(1, Fix(2.30, 41.50)));
    }
    ASSERT_EQ(Flota().Numero_Moviles(), 2);
    TRectCoord r;
    // The rectangle covers both mobiles and has its middle at 2.25, 41.35, away from mobile 1 at
    // 2.30, 41.50. In the no-follow case the view must not end up centred on that mobile.
    r.Incre_Punto(TPuntoCoord(2.0, 41.0), 0.0, false);
    r.Incre_Punto(TPuntoCoord(2.5, 41.7), 0.0, false);
    visor.Modificado_Objetos(r, true, nullptr);
    ASSERT_FALSE(visor.EstaVacio());
    doc_->no_seguir = c.no_seguir;
    TDatosMovilMovingMap& otro = Flota()[1];
    visor.Click_Command_Popup_MovingMap_SelectMobile(&otro);
    EXPECT_EQ(Flota().MovilSeleccionado(), &otro);
    EXPECT_EQ(visor.Get_Objeto_Seleccionado(), &otro);
    TPuntoCoord centro;
    ASSERT_TRUE(visor.GetCoordCentral(centro));
    // Within two pixels (a pixel: 1 / scale plane metres, at least a metre on
    // the ground).
    const double pixel = 1.0 / visor.dc_propio.Escala();
    // Comparing with `c.centrada` checks both directions: near the mobile when followed, and not
    // near it when the flag is set.
    EXPECT_EQ(centro.Distancia(TPuntoCoord(2.30, 41.50), DIST_ESFERA) < 2.0 * pixel, c.centrada) << "[m] centred";
    TDibIG imagen;
    // Painting goes into a bitmap, so the complete drawing path runs without a screen.
    visor.dc_propio.BeginPaintDib(TRectIG(0, 0, 240, 320), nullptr);
    visor.Pinta();
    visor.dc_propio.EndPaintDib(imagen);
    EXPECT_EQ(visor.Get_Objeto_Seleccionado(), &otro) << "a full paint keeps the selected mobile";
    // Its Home waypoint is the document's too; a waypoint of no file is not.
    otro.Crea_Wpt_Home();
    EXPECT_TRUE(doc_->Verifica_Objeto(otro.baliza_home));
    TBaliza suelta(nullptr);
    EXPECT_FALSE(doc_->Verifica_Objeto(&suelta));
  }
  // The last pass left the flag on.
  doc_->no_seguir = false;
}

TEST_F(VisorNavegacion, TheWaypointDialogKeepsANewWaypointOnlyOnOk) {
  DialogosNavegacion dialogos;
  TBalizas* user = doc_->BalizasUserN();
  // The dialog is refused first, so the empty list that follows proves that the new waypoint was
  // not kept.
  dialogos.acepta = false;
  visor.Click_Command_MovingMap_Crear_Marca_Pos_GPS_Dlg();
  EXPECT_EQ(user->Numero(), 0);
  dialogos.acepta = true;
  visor.Click_Command_MovingMap_Crear_Marca_Pos_GPS_Dlg();
  ASSERT_EQ(user->Numero(), 1);
  EXPECT_NEAR((*user)[0].pos.x, 2.17, 1e-6);
  // Both calls passed 1, the refused one included.
  EXPECT_EQ(dialogos.nuevos, (std::vector<int>{1, 1}));
  EXPECT_TRUE(user->Tiene_Flag(ELEM_MODIFICADO));
}

TEST_F(VisorNavegacion, HomeTakesTheMobilePositionOrItsDestination) {
  DialogosNavegacion dialogos;
  // Run before any navigation, so there is no destination to copy and no home may appear.
  visor.Click_Command_MovingMap_Set_Home_at_Destination();
  EXPECT_EQ(Flota().GetHome(), nullptr);  // no destination yet
  visor.Click_Command_MovingMap_Create_Wpt_Home();
  ASSERT_NE(Flota().GetHome(), nullptr);
  EXPECT_NEAR(Flota().GetHome()->pos.x, 2.17, 1e-6);
  // Only the creation reported something; the attempt without a destination stayed silent.
  ASSERT_EQ(dialogos.mensajes.size(), 1u);
  EXPECT_NE(dialogos.mensajes[0].find("\r\nHome"), std::string::npos) << dialogos.mensajes[0];
  config_global.OffRoadOnRoadMode = 0;
  visor.Moving_Map_Goto_Waypoint(&destino);
  visor.Click_Command_MovingMap_Set_Home_at_Destination();
  // The target's 2.18 and not the mobile's 2.17, so the earlier home was replaced by the
  // destination.
  EXPECT_NEAR(Flota().GetHome()->pos.x, 2.18, 1e-6);
  EXPECT_NE(dialogos.mensajes.back().find("Plaza"), std::string::npos);
}

}  // namespace
