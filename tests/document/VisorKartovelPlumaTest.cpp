// The pen and the keys on a headless 240 x 320 handheld view with a map of
// one metre per pixel open, shown at one pixel per metre (UTM 31 N): drags,
// the order of the element search by state, both passes of the nearest
// track point, taps by state, selection, the mouse modes, arrow-key panning
// and the heading asked in degrees.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "../maps/raster/MapaPrueba.hpp"
#include "DatumsTest.hpp"
#include "VectorialDirecciones.hpp"
#include "IdiomaMotor.hpp"
#include "TestSupport.hpp"
#include "base/DString.hpp"
#include "base/Registra.hpp"
#include "data/routes/Ruta.hpp"
#include "data/tracks/VolGPS.hpp"
#include "data/waypoints/Balizas.hpp"
#include "document/DatosKartovelQuivet.hpp"
#include "services/DialogosMotor.hpp"
#include "services/IdiomaGPS.hpp"
#include "document/VisorKartovelQuivet.hpp"
#include "maps/raster/CjtoCharts.hpp"
#include "maps/raster/IndiceMapas.hpp"
#include "services/Config.hpp"
#include "maps/raster/Mapa.hpp"
#include "platform/Paths.hpp"
#include "platform/Window.hpp"

namespace {

// The input dialog answers `respuesta` (null: cancel) and keeps what it was shown.
class DialogoEntrada : public TDialogosMotor {
 public:
  // Constructing the object installs it as the global dialog provider and destroying it sets that
  // pointer back to null, not to an earlier provider. One instance at a time, alive for as long as
  // the commands under test may ask for a dialog.
  DialogoEntrada() { Set_Dialogos_Motor(this); }
  ~DialogoEntrada() override { Set_Dialogos_Motor(nullptr); }
  void Ejecuta_Dlg_Satelites(void*, void**) override {}
  int Ejecuta_Dlg_Modo_Log(TVolGPS*, DString&) override { return 0; }
  // `texto` works both ways: it arrives with the text first shown and leaves with the answer. The
  // shown texts are copied before the cancel check, so a cancelled dialog can still be inspected.
  bool Execute_Dialog_Input(const char* pregunta_, const char* titulo_, DString& texto) override {
    pregunta = pregunta_;
    titulo = titulo_;
    inicial = texto.c_str();
    if (!respuesta) return false;
    texto = respuesta;
    return true;
  }
  const char* respuesta = nullptr;
  std::string pregunta, titulo, inicial;
};

// Joins a document, a view and a headless window, then offers helpers that place elements by
// window pixel. The helpers convert through the view's current matrices, so an element must be
// placed after any change of centre or scale that the test relies on.
class VisorPluma : public kt_test::ConDatums {
 protected:
  // The language tables are loaded once for the suite; the heading test compares the dialog's
  // texts with entries of them.
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }
  // The view and the document point at each other before Init runs. The map is 1000 x 1000 pixels
  // and the view is centred on its pixel (500, 500), so at one pixel per metre the whole 240 x 320
  // window lies inside the map.
  void SetUp() override {
    ConDatums::SetUp();
    visor.datos = &doc;
    doc.visor = &visor;
    visor.Init(&ventana);
    auto* m = new TMapa(&doc.charts);
    kt_test::ColocacionMapa c;
    c.en_plano = vector2D(430000, 4582000);
    kt_test::Calibra_Mapa(*m, 1000, 1000, c);
    DString error;
    unsigned char falta = 0;
    ASSERT_TRUE(doc.charts.Anyade_Mapa(m, 0, error, falta, nullptr));
    visor.Calcula_Matrices();
    TPuntoCoord centro;
    ASSERT_TRUE(m->Pixel_a_Coords(vector2D(500, 500), centro));
    visor.dc.Centra_En(centro, 1.0);
    // Messages posted during the set-up are dropped here, so that later counts see only what the
    // test itself causes.
    Vacia_Cola();
  }
  // Members are destroyed in reverse order, the view before the document, so the document's
  // pointer to the view is cleared first and cannot dangle.
  void TearDown() override {
    doc.visor = nullptr;
    ConDatums::TearDown();
  }

  TPuntoCoord En(int x, int y) {
    TPuntoCoord c;
    EXPECT_TRUE(visor.dc.cvar_inv(TPointIG(x, y), c));
    return c;
  }
  TPointIG Pixel(const TPuntoCoord& c) {
    TPointIG p;
    EXPECT_TRUE(visor.dc.cvar(c, p));
    return p;
  }
  // The returned pointer is the stored element itself, which lets tests compare it with what a
  // search or a drag answers. The list is made visible as well, and the index -1 appends.
  TBaliza* Waypoint(int x, int y) {
    TBalizas* user = doc.BalizasUserN();
    user->Pon_Flag(ELEM_VISIBLE);
    auto* b = new TBaliza(user);
    b->pos = En(x, y);
    user->Anyade(*b, -1, false);
    return b;
  }
  TRuta* Ruta(std::initializer_list<TPointIG> puntos) {
    auto* r = new TRuta(nullptr);
    r->Pon_Flag(ELEM_VISIBLE);
    for (const TPointIG& p : puntos) {
      auto* b = new TBaliza(r);
      b->pos = En(p.x, p.y);
      r->Anyade(*b, -1, false);
    }
    doc.Anyade_Objeto(r);
    return r;
  }
  // A shown track whose points the painter left at these pixels.
  TVolGPS* Track(std::initializer_list<TPointIG> pixeles, int relleno = 0) {
    // All the points share one coordinate, because these tests depend on the stored screen
    // positions alone. Repainting the view could replace those positions, so the searches are
    // called directly.
    auto* t = new TVolGPS(nullptr);
    t->Pon_Flag(ELEM_VISIBLE);
    auto pon = [&](int x, int y) {
      auto* p = new TPuntVol;
      p->coord = En(120, 160);
      const int i = t->Anyade_Punto(p, -1, false);
      t->Pon_Posicion_Pantalla(i, TPointIG(x, y));
    };
    for (const TPointIG& p : pixeles) pon(p.x, p.y);
    // Filler points raise the point count while staying about ten thousand pixels to the left, too
    // far away to be the nearest.
    for (int i = 0; i < relleno; ++i) pon(-10000, 0);
    doc.vuelos.vuelos.Inserta_En_VectorP(t, -1);
    return t;
  }
  void Toca(int x, int y) {
    visor.MouseDown(x, y, 1);
    visor.MouseUp(x, y, 1);
  }
  // Empties the whole queue but counts only messages 6114 with both parameters zero; the others
  // are removed without being reported.
  int Vacia_Cola() {
    int n = 0;
    kt_platform::MensajeVentana m;
    while (ventana.PeekMessage(m, true)) n += m.mensaje == 6114 && m.wParam == 0 && m.lParam == 0;
    return n;
  }

  // The order of these three matters: the view keeps pointers to the window and the document, so
  // it is built last and destroyed first.
  kt_platform::VentanaHeadless ventana{240, 320};
  TDatos_Kartovel_Quivet doc{nullptr};
  TVisor_KartovelQuivet visor;
};

TEST_F(VisorPluma, ADragShorterThanElevenPixelsBothWaysLeavesTheWaypoint) {
  // The limit applies to each axis by itself, not to the length of the drag: (10, 10) is about 14
  // pixels long and still leaves the waypoint, while (11, 0) moves it.
  const struct {
    int dx, dy;
    bool mueve;
  } casos[] = {{10, 10, false}, {-10, 0, false}, {11, 0, true}, {0, -11, true}, {11, 11, true}};
  for (const auto& c : casos) {
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
    doc.balizas.Vacia();
    TBaliza* w = Waypoint(100, 100);
    visor.SetEstado(ESTADO_EDITANDO);
    visor.MouseDown(100, 100, 1);
    ASSERT_EQ(visor.arrastrado, w);
    // Integer division puts this step at 5 pixels at most, below the limit on both axes, so the
    // move is decided by where the pen goes up.
    visor.MouseMove(100 + c.dx / 2, 100 + c.dy / 2, 1);
    visor.MouseUp(100 + c.dx, 100 + c.dy, 1);
    // The drag state is cleared whether or not the waypoint moved.
    EXPECT_EQ(visor.arrastrado, nullptr);
    EXPECT_EQ(visor.indice_arrastre, -1);
    const TPointIG p = Pixel(w->pos);
    // One pixel of tolerance covers the rounding from pixel to coordinate and back.
    EXPECT_NEAR(p.x, c.mueve ? 100 + c.dx : 100, 1);
    EXPECT_NEAR(p.y, c.mueve ? 100 + c.dy : 100, 1);
  }
  // Without the pen-down flag a pen-up does nothing.
  doc.balizas.Vacia();
  TBaliza* w = Waypoint(100, 100);
  // Pen-down takes hold of the waypoint even with flag 0; it is pen-up that needs the flag, so the
  // drag stays pending below.
  visor.MouseDown(100, 100, 0);
  ASSERT_EQ(visor.arrastrado, w);
  visor.MouseUp(150, 150, 0);
  EXPECT_EQ(visor.arrastrado, w);
  EXPECT_NEAR(Pixel(w->pos).x, 100, 1);
}

// Nothing else under the pen: the map there, asked at the view's metres
// per pixel.
TEST_F(VisorPluma, TheMapUnderThePenIsAskedAtTheViewsMetresPerPixel) {
  struct VectorialNivel : VectorialDirecciones {
    // Says yes to any point, so the search ends at this map, and records the level it was asked
    // with.
    bool Contiene_Punto(const TPuntoCoord&, int n) override {
      niveles.push_back(n);
      return true;
    }
    std::vector<int> niveles;
  };
  TMapa& mapa = doc.charts.abiertos[0];
  auto* vectorial = new VectorialNivel;
  mapa.vectorial = vectorial;
  for (double mpix : {1.0, 4.0, 25.0}) {
    SCOPED_TRACE(mpix);
    // The scale is passed in pixels per metre, the inverse of metres per pixel: 25 becomes 0.04.
    // At that scale the pen at (20, 300) is some 2500 m west and 3500 m south of the centre, well
    // off the 1000 m raster, so the answer comes from the vector double.
    visor.dc.Centra_En(En(120, 160), 1.0 / mpix);
    ASSERT_NEAR(visor.dc.EscalaMpix(), mpix, 1e-6);
    vectorial->niveles.clear();
    int indice = 0;
    EXPECT_EQ(visor.Busca_Objeto_en(TPointIG(20, 300), indice), &mapa);
    // Comparing with a one-element vector also checks that each search asks the map exactly once.
    EXPECT_EQ(vectorial->niveles, std::vector<int>{static_cast<int>(mpix)});
  }
}

TEST_F(VisorPluma, InStateFourteenTheRouteComesBeforeANearerWaypoint) {
  // Distances here add both axes: 4 + 4 = 8 for the route point and 1 + 1 = 2 for the waypoint.
  TRuta* ruta = Ruta({TPointIG(124, 164), TPointIG(200, 250)});  // 8 pixels from the tap
  TBaliza* w = Waypoint(121, 161);                                 // 2 pixels
  const struct {
    EEstadoVisor2D estado;
    TElementoGPS* esperado;
    int indice;
  } casos[] = {
      {ESTADO_BUSCA_OBJETO, ruta, 0},
      // The waypoint search comes first: route points count as waypoints
      // there, routes first.
      {ESTADO_NORMAL, &ruta->Punto(0), -7},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.estado);
    visor.estado = c.estado;
    // The odd starting values reveal who writes what: -7 survives when the waypoint search
    // answers, and 99 must be replaced in both cases.
    visor.punto_apuntado = -7;
    int indice = 99;
    EXPECT_EQ(visor.Busca_Objeto_en(TPointIG(120, 160), indice), c.esperado);
    EXPECT_EQ(indice, c.indice);
    EXPECT_EQ(visor.punto_apuntado, c.indice);
  }
  // The state is still the normal one from the last row. With the route hidden its points stop
  // counting as waypoints, and the lone waypoint is found.
  ruta->Quita_Flag(ELEM_VISIBLE);
  int indice = 0;
  EXPECT_EQ(visor.Busca_Objeto_en(TPointIG(120, 160), indice), w);
  // Nothing else under the pen: the map there.
  EXPECT_EQ(visor.Busca_Objeto_en(TPointIG(20, 300), indice), &doc.charts.abiertos[0]);
  EXPECT_EQ(indice, -1);
}

TEST_F(VisorPluma, TheSecondTrackPassMeasuresToTheSegmentsOfTracksUnderTenThousandPoints) {
  // The pen at (103, 109) is 3 + 9 = 12 from either point, but only 3 from the vertical segment
  // between them. The second pass therefore lowers the distance to 3 and answers 1, the segment's
  // end point.
  TVolGPS* corto = Track({TPointIG(100, 100), TPointIG(100, 118)});
  double d = 0;
  int t = 9, i = 9;
  visor.Localiza_Punto_Track_Proximo(TPointIG(103, 109), d, t, i);
  EXPECT_NEAR(d, 3.0, 1e-9);
  EXPECT_EQ(t, 0);
  EXPECT_EQ(i, 1);
  int indice = 0;
  EXPECT_EQ(visor.Busca_Objeto_en(TPointIG(103, 109), indice), corto);
  EXPECT_EQ(indice, 1);

  doc.vuelos.Vacia();
  // 2 + 9998 makes exactly 10000 points, the first count that skips the segment pass. The distance
  // stays at 12, and of the two equally near points the first one, 0, is kept.
  Track({TPointIG(100, 100), TPointIG(100, 118)}, 9998);
  visor.Localiza_Punto_Track_Proximo(TPointIG(103, 109), d, t, i);
  EXPECT_NEAR(d, 12.0, 1e-9);
  EXPECT_EQ(i, 0);
  // At 12 pixels the track is no longer picked. The result can be dereferenced because the open
  // map is there to answer.
  EXPECT_NE(visor.Busca_Objeto_en(TPointIG(103, 109), indice)->tipo, TIPO_VUELO);

  // With no visible track the search reports -1 as distance and as track index.
  doc.vuelos.vuelos[0].Quita_Flag(ELEM_VISIBLE);
  visor.Localiza_Punto_Track_Proximo(TPointIG(103, 109), d, t, i);
  EXPECT_EQ(d, -1.0);
  EXPECT_EQ(t, -1);
}

// A track with empty slots (points inserted past its end): both passes go
// over the points it holds.
TEST_F(VisorPluma, TheTrackSearchPassesOverEmptySlots) {
  auto* v = new TVolGPS(nullptr);
  v->Pon_Flag(ELEM_VISIBLE);
  // Index 3 on a track holding one point leaves slots 1 and 2 empty.
  for (const auto& [indice, x, y] : {std::tuple{0, 100, 100}, std::tuple{3, 100, 118}}) {
    auto* p = new TPuntVol;
    p->coord = En(120, 160);
    ASSERT_EQ(v->Anyade_Punto(p, indice, false), indice);
    v->Pon_Posicion_Pantalla(indice, TPointIG(x, y));
  }
  ASSERT_FALSE(v->puntos.Existe(1));
  doc.vuelos.vuelos.Inserta_En_VectorP(v, -1);
  double d = 0;
  int t = 9, i = 9;
  visor.Localiza_Punto_Track_Proximo(TPointIG(103, 109), d, t, i);
  // Joining points 0 and 3 would have given 3 instead of 12.
  EXPECT_NEAR(d, 12.0, 1e-9) << "no segment joins two points across the empty slots";
  EXPECT_EQ(t, 0);
  EXPECT_EQ(i, 0);
}

TEST_F(VisorPluma, TapsMakeWaypointsInStateOneAndInsertRoutePointsInStateFour) {
  kt_test::TempDir programa;  // this test's own log beside its own program path
  // The last part of the path stands for the program, so the log lands in the temporary folder.
  // This has to come before the log's file name is built.
  TStringNomFitx::Set_Path_Exe((kt_platform::FromSystemPath(programa.path()) + "\\pathmira").c_str());
  auto log = std::make_unique<TRegistra>(TStringNomFitx("pluma_log.txt"));
  TRegistra* const antes = Log_Global();
  Set_Log_Global(log.get());

  visor.SetEstado(ESTADO_CREANDO_WPTS);
  // The second tap falls on the waypoint just made and must still create another one, with a
  // different name.
  Toca(60, 60);
  Toca(60, 60);
  TBalizas* user = doc.BalizasUserN();
  ASSERT_EQ(user->Numero(), 2);
  for (int k = 0; k < 2; ++k) {
    // rfind with position 0 tests for a prefix, since it can match only at the start.
    EXPECT_EQ(std::string((*user)[k].nom.c_str()).rfind("waypoint", 0), 0u) << (*user)[k].nom.c_str();
    EXPECT_NEAR(Pixel((*user)[k].pos).x, 60, 1);
    EXPECT_EQ((*user)[k].pos.altura, -1.0);
  }
  EXPECT_NE((*user)[0].nom, (*user)[1].nom);

  // State 4 without a route: nothing.
  visor.SetEstado(ESTADO_EDITANDO_RUTA);
  Toca(80, 80);
  // The queue was last emptied in SetUp, so zero also covers the taps that made the two waypoints.
  EXPECT_EQ(Vacia_Cola(), 0);
  EXPECT_EQ(user->Numero(), 2);
  TRuta* ruta = Ruta({TPointIG(20, 20), TPointIG(200, 20)});
  visor.seleccionado = ruta;
  // The new point goes in after the selected one and becomes the selection itself: selected 0,
  // inserted at 1, selected 1.
  visor.punto_seleccionado = 0;
  Toca(110, 200);
  EXPECT_EQ(ruta->Numero_Balizas(), 3);
  EXPECT_EQ(visor.punto_seleccionado, 1);
  EXPECT_NEAR(Pixel(ruta->Punto(1).pos).y, 200, 1);
  EXPECT_EQ(Vacia_Cola(), 1);
  // Pen-down on a point of the edited route drags that point.
  visor.MouseDown(200, 20, 1);
  EXPECT_EQ(visor.arrastrado, &ruta->Punto(2));
  EXPECT_EQ(visor.indice_arrastre, -1);
  EXPECT_EQ(visor.punto_seleccionado, 2);
  visor.MouseUp(200, 60, 1);
  EXPECT_NEAR(Pixel(ruta->Punto(2).pos).y, 60, 1);

  // The global pointer is restored before the log is destroyed, so it never points at a dead
  // object; the file is read only after that.
  Set_Log_Global(antes);
  log.reset();
  std::ifstream f(programa.file("pluma_log.txt"));
  std::stringstream texto;
  texto << f.rdbuf();
  EXPECT_NE(texto.str().find("edit4"), std::string::npos);
}

TEST_F(VisorPluma, ChoosingAPositionTakesThePenDownCoordinate) {
  TGeoCode elegida;
  EXPECT_FALSE(visor.GetSelectedPos(elegida));
  visor.SetEstado(ESTADO_ELIGE_POSICION);
  visor.MouseDown(70, 90, 1);
  // Checked before pen-up, which shows that pen-down alone settles the position.
  ASSERT_TRUE(visor.GetSelectedPos(elegida));
  EXPECT_NEAR(Pixel(elegida.punto).x, 70, 1);
  EXPECT_NEAR(Pixel(elegida.punto).y, 90, 1);
  EXPECT_TRUE(visor.pluma_abajo);
  visor.MouseUp(70, 90, 1);
  EXPECT_FALSE(visor.pluma_abajo);
}

TEST_F(VisorPluma, WithoutAMapATapOnlyGoesToTheContext) {
  doc.charts.Vacia();
  visor.SetEstado(ESTADO_CREANDO_WPTS);
  Toca(60, 60);
  EXPECT_TRUE(doc.BalizasUserN()->Numero() == 0);
}

TEST_F(VisorPluma, FocusOnTheSelectedElementAnswersFalseAndKeepsThePenPoint) {
  TBaliza* w = Waypoint(50, 50);
  // True means that the focus changed. The repeat one pixel further on finds the same waypoint,
  // answers false and leaves the stored click at x = 51.
  EXPECT_TRUE(visor.SetFocus_Objeto_Coords(TPointIG(51, 50)));
  EXPECT_EQ(visor.Get_Objeto_Seleccionado(), w);
  EXPECT_EQ(visor.Get_Objeto_Senyalado(), w);
  EXPECT_EQ(visor.ultimo_click.x, 51);
  EXPECT_FALSE(visor.SetFocus_Objeto_Coords(TPointIG(52, 50)));
  EXPECT_EQ(visor.ultimo_click.x, 51);
  // While a route is edited the selection stays.
  visor.estado = ESTADO_EDITANDO_RUTA;
  TRuta* ruta = Ruta({TPointIG(180, 250)});
  visor.seleccionado = ruta;
  // The waypoint becomes the pointed element and the call answers true, yet the selection remains
  // the route being edited.
  EXPECT_TRUE(visor.SetFocus_Objeto_Coords(TPointIG(50, 50)));
  EXPECT_EQ(visor.Get_Objeto_Seleccionado(), ruta);
  EXPECT_EQ(visor.Get_Objeto_Senyalado(), w);
}

TEST_F(VisorPluma, ArrowKeysPanFiftyPixelsAndTheModesSetTheContext) {
  // Keys 37 to 40 shift the origin left, up, right and down; 41, just past the range, and 13 must
  // leave it alone.
  const struct {
    int tecla;
    double dx, dy;
  } casos[] = {{37, -50, 0}, {38, 0, -50}, {39, 50, 0}, {40, 0, 50}, {41, 0, 0}, {13, 0, 0}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.tecla);
    const vector2D antes = visor.dc_propio.origen;
    // Reset for each row, otherwise an earlier pan would leave the flag set for the keys that do
    // nothing.
    visor.dc_propio.movido_usuario = false;
    visor.PanningKey(c.tecla);
    EXPECT_EQ(visor.dc_propio.origen.x - antes.x, c.dx);
    EXPECT_EQ(visor.dc_propio.origen.y - antes.y, c.dy);
    EXPECT_EQ(visor.dc_propio.movido_usuario, c.dx != 0 || c.dy != 0);
  }
  visor.IniZoomWindow();
  EXPECT_EQ(visor.dc_propio.modo_raton, MODO_ZOOM_VENTANA);
  visor.IniPanning();
  EXPECT_EQ(visor.dc_propio.modo_raton, MODO_DESPLAZAR);
  // Emptied so that the first message read below is the one posted by the rotation command.
  Vacia_Cola();
  visor.Click_Command_Vistas_Giro2D_Mouse();
  EXPECT_EQ(visor.dc_propio.modo_raton, MODO_GIRAR);
  kt_platform::MensajeVentana m;
  ASSERT_TRUE(ventana.PeekMessage(m, true));
  EXPECT_EQ(m.mensaje, WM_ACTU_CHECKS_GLOBAL);
}

TEST_F(VisorPluma, TheHeadingDialogShowsDegreesAndTakesThemBack) {
  DialogoEntrada dialogo;
  visor.dc_propio.rumbo = M_PI / 2;
  dialogo.respuesta = "45";
  visor.Click_Command_Vistas_Girar();
  EXPECT_EQ(dialogo.pregunta, Idioma_Mapas[39]);
  EXPECT_EQ(dialogo.titulo, Idioma_GPS[1]);
  // The text is parsed as a number, so the test does not depend on how many decimals are shown.
  // The heading is kept in radians: pi/2 is shown as 90, and the answer 45 is stored as pi/4.
  EXPECT_NEAR(std::atof(dialogo.inicial.c_str()), 90.0, 1e-6);
  EXPECT_NEAR(visor.dc_propio.rumbo, M_PI / 4, 1e-12);
  // A cancelled dialog is still offered the current 45 degrees, and the heading keeps its value.
  dialogo.respuesta = nullptr;
  visor.Click_Command_Vistas_Girar();
  EXPECT_NEAR(std::atof(dialogo.inicial.c_str()), 45.0, 1e-6);
  EXPECT_NEAR(visor.dc_propio.rumbo, M_PI / 4, 1e-12);
}

TEST_F(VisorPluma, AnIndexFrameIsFoundByItsEdgeOrCornerInsideTheFramesFolder) {
  // A frame 100 x 80 pixels with its top-left corner at pixel (60, 100).
  auto* marco = new TChartIndex;
  kt_test::ColocacionMapa c;
  vector2D plano;
  // The corner is converted to UTM metres for the calibration. At one pixel per metre the frame
  // then covers x from 60 to 160 and y from 100 to 180 on the screen.
  ASSERT_TRUE(kt_test::Utm31().Coords_a_Proyeccion2D(En(60, 100), plano, -1));
  c.en_plano = plano;
  kt_test::Calibra_Mapa(*marco, 100, 80, c, "C:\\frames\\m.imp");
  doc.indice_mapas->mapas.Inserta_En_VectorP(marco, -1);
  // The configuration is global to the test program, so the folder is copied here and put back at
  // the end.
  const DString carpeta_antes = config_global.Dir_Mapas_Marcos.Copia();
  const struct {
    const char* legend;
    const char* carpeta;
    TPointIG tap;
    // Expected values are approximate: a tap 2 pixels below the edge passes as 0, and the corner
    // case, 10 + 5 = 15 pixels by the sum of both axes, passes as 16.
    double distancia;  // -1: none
  } casos[] = {
      {"on the top edge", "", TPointIG(110, 102), 0.0},
      {"near the top edge", "", TPointIG(110, 95), 5.0},
      {"near a corner, outside", "", TPointIG(50, 95), 16.0},
      {"frames folder holds it", "C:\\FRAMES", TPointIG(110, 101), 0.0},
      {"another folder", "C:\\other", TPointIG(110, 101), -1.0},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.legend);
    // An empty folder lets any frame through. Otherwise the frame's file must lie under the
    // folder, compared without regard to case: C:\FRAMES holds C:\frames\m.imp.
    config_global.Dir_Mapas_Marcos = k.carpeta;
    double d = 0;
    int i = 9;
    EXPECT_EQ(doc.Localiza_Extremo_Chart_Proximo(k.tap, d, i, visor.dc_propio), k.distancia >= 0);
    EXPECT_NEAR(d, k.distancia, 2.01);  // the corners round to whole pixels
    EXPECT_EQ(i, k.distancia >= 0 ? 0 : -1);
  }
  // The search under the pen answers the frame on its edge, before the map.
  config_global.Dir_Mapas_Marcos = "";
  int indice = 0;
  EXPECT_EQ(visor.Busca_Objeto_en(TPointIG(110, 101), indice), marco);
  // Frames that are not drawn cannot be picked either, so the same tap now reaches the map
  // beneath.
  config_global.Pintar_RecuadrosMapas = false;
  EXPECT_EQ(visor.Busca_Objeto_en(TPointIG(110, 101), indice), &doc.charts.abiertos[0]);
  config_global.Pintar_RecuadrosMapas = true;
  config_global.Dir_Mapas_Marcos = carpeta_antes.c_str();
}

}  // namespace
