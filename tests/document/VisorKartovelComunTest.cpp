// The common view over a document with one map of 2 m per pixel in an
// 800 x 480 context: scale steps, default zooms, the keyboard cross-hair
// near an edge, fitting a single waypoint, repaint advice, the pen
// coordinate with a selection, and the blank map made for data without maps.
#include <gtest/gtest.h>

#include <cmath>

#include "../maps/raster/MapaPrueba.hpp"
#include "DatumsTest.hpp"
#include "IdiomaMotor.hpp"
#include "LienzoMapa.hpp"
#include "base/DString.hpp"
#include "base/MonitorProc.hpp"
#include "data/routes/Ruta.hpp"
#include "data/waypoints/Baliza.hpp"
#include "data/waypoints/Balizas.hpp"
#include "document/DatosKartovelQuivet.hpp"
#include "document/VisorKartovelComun.hpp"
#include "geodesy/RectCoord.hpp"
#include "graphics/context/IDC_Kartovel.hpp"
#include "maps/raster/CjtoCharts.hpp"
#include "maps/raster/Mapa.hpp"
#include "movingmap/CursorFlechas.hpp"

namespace {

// An 800 x 480 view context that counts its zoom steps.
class ContextoContado : public IDC_Kartovel {
 public:
  // With usa_rect_fijo set, the context works on this fixed rectangle, so the middle of the view
  // is pixel (400, 240), which later tests rely on.
  ContextoContado() {
    usa_rect_fijo = true;
    rect_fijo = TRectIG(0, 0, 800, 480);
  }
  // Counts first and then lets the base class do the real zoom, so pasos tells how many calls one
  // view command needed.
  void Zoom_Escala(double f, const TTipoInvalidate* t) override {
    ++pasos;
    IDC_Kartovel::Zoom_Escala(f, t);
  }
  int pasos = 0;
};

class VisorComun : public kt_test::ConDatums {
 protected:
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }
  void SetUp() override {
    ConDatums::SetUp();
    visor.datos = &doc;
    doc.visor = &visor;
  }

  // Opens a map of 2 m per pixel over Barcelona and centres the view on it
  // at one view pixel per map pixel.
  TMapa* Abre_Mapa() {
    // The map is handed to the document's chart set by Anyade_Mapa; the test keeps a plain pointer
    // and does not delete it.
    auto* m = new TMapa(&doc.charts);
    kt_test::ColocacionMapa c;
    c.s = 2.0;
    c.en_plano = vector2D(430000, 4582000);
    kt_test::Calibra_Mapa(*m, 2000, 1000, c);
    DString error;
    unsigned char falta = 0;
    EXPECT_TRUE(doc.charts.Anyade_Mapa(m, 0, error, falta, nullptr));
    // Computed once the map is in the set, so that the context has the primary map's projection
    // when Centra_En places a coordinate.
    visor.Calcula_Matrices();
    TPuntoCoord centro;
    EXPECT_TRUE(m->Pixel_a_Coords(vector2D(1000, 500), centro));
    dc.Centra_En(centro, doc.charts.Escala_Primario());
    // Centring may zoom through the counting override, so the count restarts here and a test sees
    // the steps of its own command.
    dc.pasos = 0;
    return m;
  }

  // Declared before the view, which is built on a reference to it; destruction runs in reverse, so
  // the view goes first and the context last.
  ContextoContado dc;
  TDatos_Kartovel_Quivet doc{nullptr};
  TVisor_Kartovel_Comun visor{dc};
};

// Without a map both scale getters answer 0.0 and the centre fails. With it, one view pixel per
// map pixel gives a ratio of 1.0 and 2.0 m per pixel.
TEST_F(VisorComun, AViewWithoutProjectionOrMapsIsEmpty) {
  EXPECT_TRUE(visor.EstaVacio());
  EXPECT_EQ(visor.GetEscalaPorcent(), 0.0);
  EXPECT_EQ(doc.GetEscalaMPix(), 0.0);
  TPuntoCoord c;
  EXPECT_FALSE(visor.GetCoordCentral(c));
  Abre_Mapa();
  EXPECT_FALSE(visor.EstaVacio());
  EXPECT_NEAR(visor.GetEscalaPorcent(), 1.0, 1e-9);
  EXPECT_NEAR(doc.GetEscalaMPix(), 2.0, 0.01);
}

TEST_F(VisorComun, ScaleRatioTakesOneStepOrTwoNeverThree) {
  struct Caso {
    const char* legend;
    double ratio;
    int pasos;
  } casos[] = {
      {"the first step lands on the target", 3.0, 1},
      {"the scale limit leaves it 1.2 off: one more step", 0.0, 2},
  };
  Abre_Mapa();
  const double primario = doc.charts.Escala_Primario();
  // The ratio multiplies the primary map's scale. At about 0.5 pixels per metre this is near
  // 12000, which asks for 6000 pixels per metre; the context stops at 5000, and 6000 / 5000 is the
  // 1.2 left over.
  casos[1].ratio = 6000.0 / primario;  // beyond the 5000 pixels per metre limit
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.legend);
    dc.pasos = 0;
    visor.SetEscalaPorc(k.ratio);
    EXPECT_EQ(dc.pasos, k.pasos);
  }
  EXPECT_DOUBLE_EQ(dc.escala, kEscalaMaxima);
}

// A factor of -1.0 going in, or 0.0 going out, takes the default. Zooming in divides the scale by
// the factor, 1 / 0.8 = 1.25 and 1 / 0.5 = 2.0; zooming out with 0.8 multiplies by it.
TEST_F(VisorComun, DefaultZoomsInAndOut) {
  Abre_Mapa();
  struct Caso {
    const char* legend;
    bool dentro;
    double factor, cambio;
  } casos[] = {
      {"in with -1.0: 0.8 of the width", true, -1.0, 1.25},
      {"out with 0.0: 1.25 times the width", false, 0.0, 0.8},
      {"out with 0.8 equals the default", false, 0.8, 0.8},
      {"in with 0.5", true, 0.5, 2.0},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.legend);
    // Each row starts where the one before ended, so the change is measured from the scale found
    // here and not from the opening one.
    const double antes = dc.escala;
    if (k.dentro)
      visor.ZoomDins(nullptr, true, k.factor);
    else
      visor.ZoomFora(nullptr, true, k.factor);
    EXPECT_NEAR(dc.escala / antes, k.cambio, 1e-9);
    EXPECT_TRUE(dc.movido_usuario) << "the view holds still after the user's zoom";
  }
}

TEST_F(VisorComun, TheCrossHairNearAnEdgePansTheView) {
  visor.Click_Command_Vistas_Cursor_Teclas();
  EXPECT_FALSE(visor.cursor->activo) << "an empty view shows no cross-hair";
  Abre_Mapa();
  visor.Click_Command_Vistas_Cursor_Teclas();
  ASSERT_TRUE(visor.cursor->activo);
  EXPECT_EQ(visor.cursor->x, 400);
  EXPECT_EQ(visor.cursor->y, 240);
  // One key step is 5 pixels: 12 - 5 = 7 is close enough to the left edge for the view to pan 10
  // pixels, and the cross-hair goes with the ground to 17.
  visor.cursor->x = 12;
  // The plane point under pixel (7, 240) must be read before the key acts, since the pan changes
  // the inverse matrix.
  const vector2D antes = dc.inversa * vector2D(7, 240);
  EXPECT_FALSE(visor.CursorFlechas_KeyDown(VK_FLECHA_IZQ)) << "keys act when released";
  EXPECT_TRUE(visor.CursorFlechas_KeyUp(VK_FLECHA_IZQ));
  EXPECT_EQ(visor.cursor->x, 17) << "moved to 7, then 10 back by the pan";
  const vector2D despues = dc.inversa * vector2D(17, 240);
  EXPECT_NEAR(despues.x, antes.x, 1e-6) << "the map moved 10 pixels right";
  EXPECT_NEAR(despues.y, antes.y, 1e-6);
  // Code 65 is not an arrow key, so it is refused and the cross-hair stays where it was.
  EXPECT_FALSE(visor.CursorFlechas_KeyUp(65));
  EXPECT_EQ(visor.cursor->x, 17);
  visor.Click_Command_Vistas_Cursor_Teclas();
  EXPECT_FALSE(visor.cursor->activo);
  EXPECT_FALSE(visor.CursorFlechas_KeyUp(VK_FLECHA_IZQ)) << "inactive";
}

TEST_F(VisorComun, ASingleWaypointIsFittedWithHundredMetreMargins) {
  TMapa* m = Abre_Mapa();
  TBaliza b;
  b.radio = 0;  // a point extent
  ASSERT_TRUE(m->Pixel_a_Coords(vector2D(300, 200), b.pos));
  // Height decides the fit: 480 x 0.9 / 203.39 is about 2.124 pixels per metre, while the width
  // alone would allow 800 x 0.9 / 154.02, about 4.67.
  ASSERT_TRUE(visor.Zoom_To_it(&b, -1.0, 0.0));
  // 100 m on every side of (41.382933 N, 2.169988 E), as degrees on a
  // 6 300 km sphere: on the UTM 31 N plane its outline takes a box 154.02 m
  // wide and 203.39 m tall (cs2cs EPSG:4326 EPSG:32631, 16 points an edge;
  // the grid's convergence turns it), fitted into 480 pixels at 90 %.
  EXPECT_NEAR(dc.escala, 480.0 * 0.9 / 203.38946, 1e-5);
  TPuntoCoord centro;
  ASSERT_TRUE(visor.GetCoordCentral(centro));
  EXPECT_LT(centro.Distancia(b.pos, DIST_UTM), 1.0);
  // A positive second argument is taken as metres per pixel instead of a request to fit: 1 / 0.25
  // = 4.
  ASSERT_TRUE(visor.Zoom_To_it(&b, 0.25, 0.0)) << "a scale: 4 pixels per metre";
  EXPECT_NEAR(dc.escala, 4.0, 1e-9);
  TBalizas vacia(nullptr, BALIZAS_NORMAL);
  EXPECT_FALSE(visor.Zoom_To_it(&vacia, -1.0, 0.0)) << "no extent";
}

TEST_F(VisorComun, RepaintAdvice) {
  // The rows fit twice the painting time plus a margin: 2 x 0.3 + 0.2 = 0.8 for a short painting,
  // 2 x 1.5 + 1 = 4 for a long one.
  struct Caso {
    double pintado, consejo;
  } casos[] = {{0.3, 0.8}, {1.5, 4.0}, {0.0, 0.2}, {1.0, 3.0}};
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.pintado);
    visor.duracion_pintado = k.pintado;
    EXPECT_NEAR(visor.Tiempo_Repintados_Recomendado().segundos, k.consejo, 1e-12);
  }
  visor.Fin_Pintado(0.3);
  EXPECT_FALSE(visor.Puedo_Repintar_Ahora()) << "just painted";
  // Moving the last repaint back stands for waiting, so the test needs no sleep; one second is
  // more than the 0.8 s listed for a painting of 0.3 s.
  visor.ultimo_repintado -= TDifTemps(1.0);
  EXPECT_TRUE(visor.Puedo_Repintar_Ahora());
}

TEST_F(VisorComun, PenCoordinateWithASelection) {
  TMapa* m = Abre_Mapa();
  visor.ultimo_click = TPointIG(100, 50);
  TPuntoCoord pluma;
  ASSERT_TRUE(dc.cvar_inv(visor.ultimo_click, pluma));
  TRuta ruta(nullptr);
  TBaliza baliza;
  ASSERT_TRUE(m->Pixel_a_Coords(vector2D(10, 10), baliza.pos));
  struct Caso {
    const char* legend;
    TElementoGPS* seleccion;
    TPuntoCoord esperado;
    TElementoGPS* elemento;
  } casos[] = {
      {"nothing selected", nullptr, pluma, nullptr},
      {"a route: the pen's coordinate", &ruta, pluma, nullptr},
      {"a waypoint: its own position", &baliza, baliza.pos, &baliza},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.legend);
    visor.seleccionado = k.seleccion;
    TPuntoCoord c;
    // Both outputs start with values no row expects, the route and 5, so a row passes only if
    // GetClickCoord writes them.
    TElementoGPS* e = &ruta;
    int indice = 5;
    ASSERT_TRUE(visor.GetClickCoord(c, &e, &indice));
    EXPECT_LT(c.Distancia(k.esperado, DIST_UTM), 0.01);
    EXPECT_EQ(e, k.elemento);
    EXPECT_EQ(indice, -1);
  }
  EXPECT_TRUE(visor.Seleccionado_Baliza());
  EXPECT_FALSE(visor.Seleccionado_Ruta());
}

TEST_F(VisorComun, DataWithoutMapsGetABlankMapThatARealMapReplaces) {
  TBalizas* user = doc.BalizasUserN();
  auto* b = new TBaliza;
  b->pos = TPuntoCoord(2.17, 41.385);
  user->Anyade(*b, -1, false);
  TRectCoord extension;
  ASSERT_TRUE(doc.Incre_Extremos(extension, false));
  // With no map open, the changed data make the view create a blank one, which gives the context
  // the projection that cvar needs below.
  visor.Modificado_Objetos(extension, false, user);
  ASSERT_EQ(doc.charts.Numero_Abiertos(), 1);
  EXPECT_TRUE(doc.charts.Mapa_Primario()->Esta_Vacio());
  ASSERT_NE(dc.Proyeccion(), nullptr);
  EXPECT_FALSE(visor.EstaVacio());
  TPointIG p;
  ASSERT_TRUE(dc.cvar(b->pos, p));
  // A lone waypoint is the centre of its own extent, so it lands in the middle of the view, give
  // or take 2 pixels.
  EXPECT_NEAR(p.x, 400, 2);
  EXPECT_NEAR(p.y, 240, 2);
  EXPECT_TRUE(doc.DatosVacio() == false) << "the waypoint is data";

  Abre_Mapa();
  ASSERT_EQ(doc.charts.Numero_Abiertos(), 1) << "the real map replaced the blank one";
  EXPECT_FALSE(doc.charts.Mapa_Primario()->Esta_Vacio());
}

TEST_F(VisorComun, ScreenRectangleAndShowAll) {
  TRectCoord r;
  EXPECT_FALSE(visor.Obten_Rect_Pantalla(r, 1.0)) << "no map open";
  TMapa* m = Abre_Mapa();  // 2 m per view pixel: 1600 x 960 m
  ASSERT_TRUE(visor.Obten_Rect_Pantalla(r, 1.0));
  // Ground sizes: the UTM grid is not the ground to within a few per cent.
  EXPECT_NEAR(r.Ancho(), 1600.0, 1600.0 * 0.03);
  EXPECT_NEAR(r.Alto(), 960.0, 960.0 * 0.04);
  TRectCoord central;
  // The value 0.9 cuts a tenth off each side, which leaves 1 - 2 x 0.1 = 0.8 of each dimension,
  // about 1280 x 768 m.
  ASSERT_TRUE(visor.Obten_Rect_Pantalla(central, 0.9));
  EXPECT_NEAR(central.Ancho() / r.Ancho(), 0.8, 0.01) << "the central 80 %";
  EXPECT_NEAR(central.Alto() / r.Alto(), 0.8, 0.01);
  // Show all: the 4000 x 2000 m map fitted at 90 %.
  dc.rumbo = 0.4;
  // Width decides the scale: 800 / 4000 x 0.9 = 0.18 pixels per metre, against 480 / 2000 x 0.9 =
  // 0.216 for the height. The heading set above must also go back to zero.
  visor.VerTodo();
  EXPECT_EQ(dc.rumbo, 0.0);
  EXPECT_NEAR(dc.escala, 800.0 / 4000.0 * 0.9, 0.002);
  TPuntoCoord centro, esperado;
  ASSERT_TRUE(visor.GetCoordCentral(centro));
  ASSERT_TRUE(m->Pixel_a_Coords(vector2D(1000, 500), esperado));
  EXPECT_LT(centro.Distancia(esperado, DIST_UTM), 10.0);
  EXPECT_TRUE(dc.rect_total_coord.rellenado);
}

TEST_F(VisorComun, TheBlankMapIsRemadeOverChangedData) {
  TBalizas* user = doc.BalizasUserN();
  auto* a = new TBaliza;
  a->pos = TPuntoCoord(2.17, 41.385);
  user->Anyade(*a, -1, false);
  TRectCoord r;
  ASSERT_TRUE(doc.Incre_Extremos(r, false));
  visor.Modificado_Objetos(r, true, user);
  ASSERT_EQ(doc.charts.Numero_Abiertos(), 1);
  auto* b = new TBaliza;
  b->pos = TPuntoCoord(2.37, 41.385);  // about 17 km east
  // The second waypoint must lie outside the first blank map, or finding it inside the later one
  // would prove nothing.
  EXPECT_FALSE(doc.charts.Mapa_Primario()->Contiene_Punto(b->pos, 0)) << "the first blank map is around a";
  user->Anyade(*b, -1, false);
  r.Vacia();
  ASSERT_TRUE(doc.Incre_Extremos(r, false));
  visor.Modificado_Objetos(r, true, user);
  ASSERT_EQ(doc.charts.Numero_Abiertos(), 1);
  // The map is told by what it covers: the first one is freed, and its
  // address may well hold the new one.
  TMapa* blanco = doc.charts.Mapa_Primario();
  EXPECT_TRUE(blanco->Esta_Vacio());
  EXPECT_TRUE(blanco->Contiene_Punto(a->pos, 0) && blanco->Contiene_Punto(b->pos, 0))
      << "made anew over the new extent";
  // Both waypoints at the height of the centre, either side of it.
  TPointIG pa, pb;
  ASSERT_TRUE(dc.cvar(a->pos, pa));
  ASSERT_TRUE(dc.cvar(b->pos, pb));
  EXPECT_NEAR(pa.y, 240, 2);
  EXPECT_NEAR(pb.y, 240, 2);
  // The new extent is centred between 2.17 and 2.37 E, so the two pixels average to the middle
  // column.
  EXPECT_NEAR((pa.x + pb.x) / 2.0, 400, 2);
}

TEST_F(VisorComun, ChangingTheViewsProjectionKeepsTheVisibleArea) {
  Abre_Mapa();
  TRectCoord antes;
  ASSERT_TRUE(visor.Obten_Rect_Pantalla(antes, 1.0));
  TPuntoCoord centro_antes;
  ASSERT_TRUE(visor.GetCoordCentral(centro_antes));
  TProyeccion utm30;
  // Zone 30 covers 6 W to 0, so the view, at about 2.17 E, lies outside it and must still keep its
  // centre.
  utm30.SetProyeccion(new TProyeccionUTM(30, true));
  visor.Cambia_Proyeccion_Vista(utm30);
  ASSERT_NE(dc.Proyeccion(), nullptr);
  EXPECT_TRUE(dc.Proyeccion()->Misma_Proyeccion(utm30));
  // The real map stays open beside the new blank one, which takes over as primary.
  ASSERT_EQ(doc.charts.Numero_Abiertos(), 2);
  EXPECT_TRUE(doc.charts.Mapa_Primario()->Esta_Vacio()) << "a blank map in the new projection";
  EXPECT_TRUE(doc.charts.Mapa_Primario()->proyeccion.Misma_Proyeccion(utm30));
  TPuntoCoord centro;
  ASSERT_TRUE(visor.GetCoordCentral(centro));
  EXPECT_LT(centro.Distancia(centro_antes, DIST_ESFERA), 20.0);
}

TEST_F(VisorComun, TheMatricesShowATurnedPrimaryMapUpright) {
  auto* m = new TMapa(&doc.charts);
  kt_test::ColocacionMapa c;
  c.s = 2.0;
  c.giro = 0.3;  // the picture's rows run 0.3 rad north of east
  c.en_plano = vector2D(430000, 4582000);
  kt_test::Calibra_Mapa(*m, 2000, 1000, c);
  DString error;
  unsigned char falta = 0;
  ASSERT_TRUE(doc.charts.Anyade_Mapa(m, 0, error, falta, nullptr));
  visor.Calcula_Matrices();
  TPuntoCoord centro;
  ASSERT_TRUE(m->Pixel_a_Coords(vector2D(1000, 500), centro));
  dc.Centra_En(centro, doc.charts.Escala_Primario());
  // The offset of -0.3 cancels the picture's turn of 0.3, which is why the map stands upright in
  // the view.
  EXPECT_NEAR(dc.rotacion_offset, -0.3, 1e-6);
  EXPECT_TRUE(dc.Proyeccion()->Misma_Proyeccion(m->proyeccion));
  EXPECT_EQ(m->Angulo_en_Vista(dc), 0.0) << "its top edge runs along the view's rows";
  vector2D esquinas[4];
  ASSERT_TRUE(m->Esquinas_en_Vista(dc, esquinas, 0.0));
  // Corners 0 and 1 are the ends of the top edge and corner 3 lies below corner 0, so these
  // differences are the picture's 2000 x 1000 pixels.
  EXPECT_NEAR(esquinas[1].x - esquinas[0].x, 2000.0, 0.5) << "one view pixel per map pixel";
  EXPECT_NEAR(esquinas[3].y - esquinas[0].y, 1000.0, 0.5) << "rows down the view";
}

// A view that lets the test call its progress painter.
class VisorConMonitor : public TVisor_Kartovel_Comun {
 public:
  using TVisor_Kartovel_Comun::Pinta_Monitor;
  using TVisor_Kartovel_Comun::TVisor_Kartovel_Comun;
};

class MonitorMitad : public TMonitorProc {
 public:
  double Porcentaje() override { return 50.0; }
};

TEST_F(VisorComun, ProgressBarUnderItsLabel) {
  kt_test::LienzoMapa l(200, 80, 1.0);
  VisorConMonitor v(l.dc);
  MonitorMitad monitor;
  // The bar's box starts at x = 5 and is 100 wide, with the label in the rows from 50 and the
  // bar's outline at 60. At 50 per cent the bar ends near 5 + 50 = 55, hence black at 54 and not
  // at 60.
  l.Pinta([&](IDC_Kartovel& d) { v.Pinta_Monitor(d, "Recalc... ", monitor, 5, 50, 100); });
  l.GuardaPNG("view_monitor.png");
  EXPECT_TRUE(l.Es(5, 60, 0x0000FF)) << "light red outline";
  EXPECT_TRUE(l.Es(104, 62, 0x0000FF) || l.Es(105, 62, 0x0000FF)) << "its right edge";
  EXPECT_TRUE(l.Es(10, 63, 0x000000)) << "the bar";
  EXPECT_TRUE(l.Es(54, 63, 0x000000));
  EXPECT_FALSE(l.Es(60, 63, 0x000000)) << "half way only";
  // Counting black pixels in the label's rows, instead of comparing shapes, keeps the check from
  // depending on the exact letters drawn.
  int texto = 0;
  for (int y = 50; y < 60; ++y)
    for (int x = 5; x < 100; ++x) texto += l.Es(x, y, 0x000000);
  EXPECT_GT(texto, 20) << "the label above";
}

}  // namespace
