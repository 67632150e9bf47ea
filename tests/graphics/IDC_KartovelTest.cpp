// The map view context on a 240 x 320 view over UTM zone 31: centring,
// zoom rules, scale limits, rotate and tilt drags, the horizon row, fitting,
// pixel pinning, pans with the hold after a user move, scroll positions and
// the overview window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "DatumsTest.hpp"
#include "IDCTestSupport.hpp"
#include "base/Temps.hpp"
#include "geodesy/Proyeccion.hpp"
#include "geodesy/ProyeccionUTM.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "geodesy/RectCoord.hpp"
#include "graphics/context/IDC_Kartovel.hpp"
#include "platform/Reloj.hpp"

namespace kp = kt_platform;

namespace {

const TPuntoCoord kBarcelona(2.17, 41.385);

// Records what the gestures hand to the view's hooks.
class Vista : public IDC_Kartovel {
 public:
  Vista() {
    rect_fijo = TRectIG(0, 0, 240, 320);
    matriz_base.m[1][1] = -1.0;  // north up
    TProyeccion utm;
    utm.SetProyeccion(new TProyeccionUTM(31, true));
    Set_Proyeccion(utm);
  }
  void Arrastrando_Rect_Zoom(TRectIG&, bool grande) override { grandes.push_back(grande); }
  void Fin_Zoom_Ventana(bool zoom) override { fines_zoom.push_back(zoom); }
  void Fin_Desplazamiento(bool repaint) override {
    fines_desplazamiento.push_back(repaint);
    IDC_Kartovel::Fin_Desplazamiento(repaint);
  }
  void Pon_Scroll_Vertical(double p, double s) override { vertical = vector2D(p, s); }
  void Pon_Scroll_Horizontal(double p, double s) override { horizontal = vector2D(p, s); }

  vector2D Pixel(const TPuntoCoord& c) const {
    vector2D q;
    EXPECT_TRUE(cvar(c, q));
    return q;
  }

  std::vector<bool> grandes, fines_zoom, fines_desplazamiento;
  vector2D vertical{-5, -5}, horizontal{-5, -5};
};

// The device clock, set by the test and given back at the end.
class Reloj {
 public:
  explicit Reloj(int segundo) { Pon(segundo); }
  ~Reloj() { kp::Anula_Correccion_Hora(); }
  static void Pon(int segundo) { kp::Fija_Hora_UTC(kp::FechaHora{2026, 5, 1, 10, 0, segundo, 0}); }
};

// The set clock keeps running: a hold read back is the expected second
// plus the time the test took since the clock was set.
void ExpectHora(const TTempsUTC& t, int segundo) {
  const double d = (t - TTempsUTC(2026, 5, 1, 10, 0, segundo)).segundos;
  EXPECT_GE(d, 0.0);
  EXPECT_LT(d, 1.0);
}

class IDC_KartovelTest : public kt_test::ConDatums {};

TEST_F(IDC_KartovelTest, CentresAPositionAtAScale) {
  Vista v;
  v.Centra_En(kBarcelona, 0.05);
  const vector2D p = v.Pixel(kBarcelona);
  EXPECT_NEAR(p.x, 120.0, 1e-6);
  EXPECT_NEAR(p.y, 160.0, 1e-6);
  EXPECT_DOUBLE_EQ(v.escala, 0.05);
  EXPECT_DOUBLE_EQ(v.Escala(), 0.05);
  // 200 pixels up is 4 km north.
  TPuntoCoord norte;
  ASSERT_TRUE(v.cvar_inv(TPointIG(120, -40), norte));
  EXPECT_NEAR(kBarcelona.Distancia(norte, DIST_ESFERA), 4000.0, 10.0);
  EXPECT_GT(norte.y, kBarcelona.y);

  TPuntoCoord centro;
  double escala = 0;
  ASSERT_TRUE(v.Obten_Centro(centro, escala));
  EXPECT_NEAR(centro.x, kBarcelona.x, 1e-6);
  EXPECT_NEAR(centro.y, kBarcelona.y, 1e-6);
  EXPECT_DOUBLE_EQ(escala, 0.05);

  v.Proyeccion_NULL();
  TPuntoCoord sin(1, 1);
  EXPECT_FALSE(v.Obten_Centro(sin, escala));
  EXPECT_DOUBLE_EQ(escala, 0.0);
  EXPECT_DOUBLE_EQ(sin.x, 1.0);
}

TEST_F(IDC_KartovelTest, ScaleStaysWithinItsLimits) {
  Vista v;
  for (int i = 0; i < 40; i++) v.Zoom_Escala(10.0, nullptr);
  EXPECT_DOUBLE_EQ(v.escala, kEscalaMaxima);
  EXPECT_DOUBLE_EQ(v.Escala(), kEscalaMaxima);
  for (int i = 0; i < 40; i++) v.Zoom_Escala(0.1, nullptr);
  EXPECT_DOUBLE_EQ(v.escala, kEscalaMinima);
  v.limita_escala = false;
  v.Zoom_Escala(0.1, nullptr);
  EXPECT_NEAR(v.escala, 1e-6, 1e-18);
  for (int i = 0; i < 10; i++) v.Zoom_Escala(10.0, nullptr);
  EXPECT_NEAR(v.escala, 1e4, 1e-6);
}

TEST_F(IDC_KartovelTest, StepZoomsAboutTheCentreOrAPoint) {
  struct Caso {
    const char* legend;
    bool dentro;
    bool con_punto;
    TPointIG punto;
    double factor;
  };
  const Caso casos[] = {
      {"in at the centre", true, true, TPointIG(120, 160), 1.25},
      {"out at the centre", false, true, TPointIG(120, 160), 0.8},
      {"in without a point", true, false, TPointIG(), 1.25},
      {"out without a point", false, false, TPointIG(), 0.8},
      {"in at a corner point", true, true, TPointIG(40, 60), 1.25},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    Vista v;
    v.Centra_En(kBarcelona, 0.1);
    const TPointIG fijo = c.con_punto ? c.punto : TPointIG(120, 160);
    TPuntoCoord bajo;
    ASSERT_TRUE(v.cvar_inv(fijo, bajo));
    if (c.dentro) {
      v.ZoomDins(c.con_punto ? &c.punto : nullptr);
    } else {
      v.ZoomFora(c.con_punto ? &c.punto : nullptr);
    }
    EXPECT_NEAR(v.escala, 0.1 * c.factor, 1e-12);
    const vector2D p = v.Pixel(bajo);
    // The point under the zoom keeps its place (whole pixels of the rectangle).
    EXPECT_NEAR(p.x, fijo.x, 1.0);
    EXPECT_NEAR(p.y, fijo.y, 1.0);
  }
}

TEST_F(IDC_KartovelTest, ZoomWindowDragsBelowTwentyPixelsAreRejected) {
  struct Caso {
    const char* legend;
    TPointIG hasta;
    bool grande;
    bool zoom;
  };
  const Caso casos[] = {
      {"19 x 40", TPointIG(119, 140), false, false},
      {"20 x 20", TPointIG(120, 120), true, true},
      {"60 x 80, dragged up and left", TPointIG(40, 20), true, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    Vista v;
    v.Centra_En(kBarcelona, 0.1);
    v.modo_raton = MODO_ZOOM_VENTANA;
    v.MouseDown(TPointIG(100, 100));
    EXPECT_TRUE(v.MouseMove(c.hasta, true));
    ASSERT_EQ(v.grandes.size(), 1u);
    EXPECT_EQ(v.grandes[0], c.grande);
    EXPECT_EQ(v.MouseUp(c.hasta), c.zoom);
    ASSERT_EQ(v.fines_zoom.size(), 1u);
    EXPECT_EQ(v.fines_zoom[0], c.zoom);
    EXPECT_EQ(v.escala > 0.1 + 1e-9, c.zoom);
  }
}

TEST_F(IDC_KartovelTest, ZoomRectangleGrowsToTheViewAspect) {
  Vista v;
  v.Centra_En(kBarcelona, 0.1);
  TRectIG r(100, 100, 160, 120);  // 60 x 20: grows to 60 x 80
  ASSERT_TRUE(v.Zoom_Rectangulo(r, true, false, nullptr, true));
  EXPECT_EQ(r.Width(), 60);
  EXPECT_EQ(r.Height(), 80);
  EXPECT_NEAR(v.escala, 0.1 * 240.0 / 60.0, 1e-12);
}

TEST_F(IDC_KartovelTest, RotateDragTurnsTheHeading) {
  Vista v;
  v.Centra_En(kBarcelona, 0.1);
  v.modo_raton = MODO_GIRAR;
  v.MouseDown(TPointIG(10, 10));
  EXPECT_TRUE(v.MouseMove(TPointIG(110, 10), true));
  EXPECT_NEAR(v.rumbo, 1.0, 1e-12);
  EXPECT_NEAR(v.Rumbo(), 1.0, 1e-12);
  EXPECT_NEAR(v.rotacion, 1.0, 1e-12);
  EXPECT_FALSE(v.MouseMove(TPointIG(150, 10), false));
  EXPECT_NEAR(v.rumbo, 1.0, 1e-12);
}

TEST_F(IDC_KartovelTest, TiltDragStaysWithinItsRangeAndNeedsPerspective) {
  Vista v;
  v.Centra_En(kBarcelona, 0.1);
  v.modo_raton = MODO_INCLINAR;
  v.MouseDown(TPointIG(10, 10));
  v.MouseMove(TPointIG(10, -300), true);
  EXPECT_DOUBLE_EQ(v.inclinacion, kInclinacionMaxima) << "no change without perspective";
  v.perspectiva = true;
  v.MouseMove(TPointIG(10, -700), true);  // -400 pixels: -0.4 rad
  EXPECT_NEAR(v.inclinacion, 0.47, 1e-12);
  v.MouseMove(TPointIG(10, -2000), true);
  EXPECT_DOUBLE_EQ(v.inclinacion, 0.0);
  v.MouseMove(TPointIG(10, 3000), true);
  EXPECT_DOUBLE_EQ(v.inclinacion, kInclinacionMaxima);
}

TEST_F(IDC_KartovelTest, HorizonRowFollowsTheTilt) {
  struct Caso {
    const char* legend;
    double tilt;
    int fila;
  };
  const Caso casos[] = {
      {"flat", 0.0, 0}, {"half a radian", 0.5, 0}, {"0.6 rad", 0.6, 8}, {"the most", 0.87, 32}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    Vista v;
    v.perspectiva = true;
    v.inclinacion = c.tilt;
    ASSERT_TRUE(v.Calcula_Matriz_Vista());
    EXPECT_EQ(v.GetYHorizonte(), c.fila);
  }
}

TEST_F(IDC_KartovelTest, PerspectiveScaleGrowsDownTheScreen) {
  Vista v;
  v.Centra_En(kBarcelona, 0.1);
  v.perspectiva = true;
  v.Ajusta_Punto_A_Pixel(kBarcelona, TPointIG(120, 160), nullptr);
  ASSERT_TRUE(v.Calcula_Matriz_Vista());
  EXPECT_GT(v.EscalaPuntY(320), v.EscalaPuntY(0)) << "nearer rows show more pixels per metre";
  EXPECT_NEAR(v.EscalaPuntY(0), v.escala_persp_base, 1e-12);
  // A point in front of the viewer converts, even far north; one far
  // south, behind the viewer, does not.
  vector2D q;
  EXPECT_TRUE(v.cvar_matrix(vector2D(431000, 4581000), q));
  vector2D plano_norte;
  v.Proyeccion()->Coords_a_Proyeccion2D(TPuntoCoord(2.17, 60.0), plano_norte, -1);
  EXPECT_TRUE(v.cvar_matrix(plano_norte, q));
  EXPECT_LT(q.y, 0.0) << "beyond the top of the screen";
  TPuntoCoord lejos(2.17, 35.0);
  vector2D plano;
  v.Proyeccion()->Coords_a_Proyeccion2D(lejos, plano, -1);
  EXPECT_FALSE(v.cvar_matrix(plano, q));
}

// The pixel box that holds r's outline, sampled 64 times an edge.
struct Caja {
  double x1 = HUGE_VAL, y1 = HUGE_VAL, x2 = -HUGE_VAL, y2 = -HUGE_VAL;
};

Caja Caja_En_Pantalla(const Vista& v, const TRectCoord& r) {
  const TPuntoCoord a = r.p1.A_PuntoCoord(), b = r.p2.A_PuntoCoord();
  Caja k;
  for (int i = 0; i <= 64; i++) {
    const double t = i / 64.0;
    const TPuntoCoord borde[4] = {TPuntoCoord(a.x + t * (b.x - a.x), a.y), TPuntoCoord(a.x + t * (b.x - a.x), b.y),
                                  TPuntoCoord(a.x, a.y + t * (b.y - a.y)), TPuntoCoord(b.x, a.y + t * (b.y - a.y))};
    for (const TPuntoCoord& c : borde) {
      const vector2D q = v.Pixel(c);
      k.x1 = std::min(k.x1, q.x);
      k.x2 = std::max(k.x2, q.x);
      k.y1 = std::min(k.y1, q.y);
      k.y2 = std::max(k.y2, q.y);
    }
  }
  return k;
}

TEST_F(IDC_KartovelTest, FittingARectangle) {
  // Eastings of the corners in UTM zone 31 N (cs2cs EPSG:4326 EPSG:32631):
  // (41.37 N, 2.15 E) 428914.6202 m, the westmost; (41.40 N, 2.19 E)
  // 432290.9743 m, the eastmost. The box of that width holds the rectangle
  // on the plane and sets the scale over 240 pixels (to 1e-5).
  const TRectCoord r(TPuntoCoord(2.15, 41.37), TPuntoCoord(2.19, 41.40));
  Vista justo, margen;
  justo.Zoom_A_Rect(r, false);
  margen.Zoom_A_Rect(r, true);
  EXPECT_NEAR(margen.escala, 0.9 * justo.escala, 1e-12);
  const double escala = 240.0 / (432290.9743 - 428914.6202);
  EXPECT_NEAR(justo.escala, escala, 1e-5 * escala);
  const Caja k = Caja_En_Pantalla(justo, r);
  EXPECT_NEAR((k.x1 + k.x2) / 2, 120.0, 0.01) << "centred";
  EXPECT_NEAR((k.y1 + k.y2) / 2, 160.0, 0.01) << "centred";

  Vista diminuto;
  const double antes = diminuto.escala;
  TPuntoCoord b = kBarcelona;
  b.Efectua_Offset(vector3D(0.5, 0.5, 0));
  diminuto.Zoom_A_Rect(TRectCoord(kBarcelona, b), true);
  EXPECT_DOUBLE_EQ(diminuto.escala, antes) << "under 1 m a side changes nothing";
}

// A map fitted to the view shows whole: the pixel box of its outline lies
// inside the 240 x 320 view, centred, and fills the view's width or its
// height (90 % of it with margin), near the equator, at 41 N and at 60 N,
// on the planes the view takes from lat/long maps (counted in metres along
// the equator: 1 / cos(latitude) of them a ground metre east-west), UTM
// maps (12 E lies 3 degrees off zone 33's central meridian, where the
// rectangle turns on the plane) and Mercator planes.
TEST_F(IDC_KartovelTest, AFittedMapShowsWholeAtAnyLatitudeOnEveryPlane) {
  enum class Plano { latlon, utm, mercator };
  const struct {
    const char* legend;
    Plano plano;
  } planos[] = {{"lat/long", Plano::latlon}, {"UTM 33 N", Plano::utm}, {"Mercator", Plano::mercator}};
  const struct {
    const char* legend;
    double sur, ancho, alto;  // [degrees]
  } mapas[] = {
      {"near the equator, wide", 0.1, 0.03, 0.017},
      {"near the equator, tall", 0.1, 0.01, 0.03},
      {"41 N, wide", 41.0, 0.03, 0.017},
      {"41 N, tall", 41.0, 0.01, 0.03},
      {"60 N, wide", 60.0, 0.03, 0.017},
      {"60 N, tall", 60.0, 0.01, 0.03},
      {"41 to 44 N, 3 degrees wide", 41.0, 3.0, 3.0},
      {"57 to 62 N, 2 degrees wide", 57.0, 2.0, 5.0},
  };
  for (const auto& p : planos) {
    for (const auto& m : mapas) {
      for (bool margen : {false, true}) {
        SCOPED_TRACE(std::string(p.legend) + ", " + m.legend + (margen ? ", margin" : ""));
        Vista v;
        TProyeccion proyeccion;
        if (p.plano == Plano::utm)
          proyeccion.SetProyeccion(new TProyeccionUTM(33, true));
        else
          proyeccion.SetTipo(p.plano == Plano::latlon ? PROY_LATLON : PROY_MERCATOR);
        v.Set_Proyeccion(proyeccion);
        const TRectCoord r(TPuntoCoord(12.0, m.sur), TPuntoCoord(12.0 + m.ancho, m.sur + m.alto));
        v.Zoom_A_Rect(r, margen);
        const Caja k = Caja_En_Pantalla(v, r);
        const double ancho = k.x2 - k.x1, alto = k.y2 - k.y1;
        EXPECT_NEAR(std::max(ancho / 240.0, alto / 320.0), margen ? 0.9 : 1.0, 1e-4)
            << ancho << " x " << alto << " pixels";
        EXPECT_GE(k.x1, -0.01);
        EXPECT_LE(k.x2, 240.01);
        EXPECT_GE(k.y1, -0.01);
        EXPECT_LE(k.y2, 320.01);
        EXPECT_NEAR((k.x1 + k.x2) / 2, 120.0, 0.01) << "centred";
        EXPECT_NEAR((k.y1 + k.y2) / 2, 160.0, 0.01) << "centred";
      }
    }
  }
}

// The drawing area changes after a fit: the same rectangle is fitted
// again into the new area, unless the view moved since.
TEST_F(IDC_KartovelTest, RefittingTheLastRectangle) {
  const TRectCoord r(TPuntoCoord(2.15, 41.37), TPuntoCoord(2.19, 41.40));
  Vista v, esperada;
  EXPECT_FALSE(v.Reajusta()) << "nothing fitted yet";
  v.Zoom_A_Rect(r, true);
  v.usa_rect_fijo = esperada.usa_rect_fijo = true;
  v.rect_fijo = esperada.rect_fijo = TRectIG(0, 0, 240, 242);
  ASSERT_TRUE(v.Reajusta());
  esperada.Zoom_A_Rect(r, true);
  EXPECT_DOUBLE_EQ(v.escala, esperada.escala);
  const Caja k = Caja_En_Pantalla(v, r);
  EXPECT_NEAR(std::max((k.x2 - k.x1) / 240, (k.y2 - k.y1) / 242), 0.9, 1e-4) << "fitted to the new area";

  v.Zoom_Escala(2.0, nullptr);
  EXPECT_FALSE(v.Reajusta()) << "zoomed since";
  v.Zoom_A_Rect(r, false);
  v.Centra_En(kBarcelona, v.escala);
  EXPECT_FALSE(v.Reajusta()) << "moved since";
}

TEST_F(IDC_KartovelTest, PinsAPositionToAPixel) {
  struct Caso {
    const char* legend;
    bool perspectiva;
    double tilt;
  };
  const Caso casos[] = {{"flat", false, 0.0}, {"tilted", true, 0.6}, {"most tilted", true, 0.87}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    Vista v;
    v.Centra_En(kBarcelona, 0.05);
    v.perspectiva = c.perspectiva;
    v.inclinacion = c.tilt;
    v.Ajusta_Punto_A_Pixel(kBarcelona, TPointIG(30, 250), nullptr);
    const vector2D p = v.Pixel(kBarcelona);
    EXPECT_NEAR(p.x, 30.0, 0.01);
    EXPECT_NEAR(p.y, 250.0, 0.01);
  }
}

TEST_F(IDC_KartovelTest, PanMovesTheViewAndHoldsItTenSeconds) {
  Reloj reloj(0);
  Vista v;
  v.Centra_En(kBarcelona, 0.1);
  EXPECT_FALSE(v.movido_usuario);
  v.modo_raton = MODO_DESPLAZAR;
  v.MouseDown(TPointIG(100, 100));
  EXPECT_TRUE(v.MouseMove(TPointIG(110, 105), true));
  vector2D p = v.Pixel(kBarcelona);
  EXPECT_NEAR(p.x, 130.0, 1e-6);
  EXPECT_NEAR(p.y, 165.0, 1e-6);
  EXPECT_TRUE(v.moviendo);
  EXPECT_TRUE(v.movido_usuario);
  ExpectHora(v.quieta_hasta, 10);

  Reloj::Pon(5);
  EXPECT_TRUE(v.MouseMove(TPointIG(120, 105), true));
  ExpectHora(v.quieta_hasta, 15);  // ten seconds after the last move
  Reloj::Pon(7);
  EXPECT_TRUE(v.MouseUp(TPointIG(125, 100)));
  p = v.Pixel(kBarcelona);
  EXPECT_NEAR(p.x, 145.0, 1e-6);
  EXPECT_NEAR(p.y, 160.0, 1e-6);
  EXPECT_FALSE(v.moviendo);
  EXPECT_EQ(v.fines_desplazamiento, std::vector<bool>{true});
  ExpectHora(v.quieta_hasta, 17);
  EXPECT_FALSE(v.Pulsado());
}

TEST_F(IDC_KartovelTest, TapWithoutMovingEndsThePanWithoutRepaintAndAnswersNoPan) {
  Vista v;
  v.Centra_En(kBarcelona, 0.1);
  v.modo_raton = MODO_DESPLAZAR;
  v.MouseDown(TPointIG(50, 50));
  EXPECT_FALSE(v.MouseUp(TPointIG(50, 50)));
  EXPECT_EQ(v.fines_desplazamiento, std::vector<bool>{false});
  // Without a press a release does nothing.
  EXPECT_FALSE(v.MouseUp(TPointIG(60, 60)));
}

TEST_F(IDC_KartovelTest, DragOffsetIsRecordedWhenAsked) {
  Vista v;
  v.Centra_En(kBarcelona, 0.1);
  v.sigue_arrastre = true;
  v.repintar_pendiente = false;
  v.modo_raton = MODO_DESPLAZAR;
  v.MouseDown(TPointIG(10, 10));
  v.MouseMove(TPointIG(17, 4), true);
  EXPECT_EQ(v.arrastre_x, 7);
  EXPECT_EQ(v.arrastre_y, -6);
  EXPECT_FALSE(v.repintar_pendiente);
  v.MouseUp(TPointIG(17, 4));
  EXPECT_EQ(v.arrastre_x, 0);
  EXPECT_TRUE(v.repintar_pendiente);
}

TEST_F(IDC_KartovelTest, CursorKeysPan) {
  Reloj reloj(30);
  Vista v;
  v.Centra_En(kBarcelona, 0.1);
  v.Desplaza_Cursor(TPointIG(-20, 0));
  const vector2D p = v.Pixel(kBarcelona);
  EXPECT_NEAR(p.x, 100.0, 1e-6);
  EXPECT_NEAR(p.y, 160.0, 1e-6);
  EXPECT_TRUE(v.movido_usuario);
  ExpectHora(v.quieta_hasta, 40);
}

TEST_F(IDC_KartovelTest, ScrollPositionsOfTheWholeArea) {
  Vista v;
  v.Centra_En(kBarcelona, 0.1);
  // The whole area: 4.8 km x 6.4 km about Barcelona, twice the view.
  v.rect_total_coord = TRectCoord();
  TPuntoCoord so, ne;
  ASSERT_TRUE(v.cvar_inv(TPointIG(-120, 480), so));
  ASSERT_TRUE(v.cvar_inv(TPointIG(360, -160), ne));
  v.rect_total_coord = TRectCoord(so, ne);
  v.Actualiza_Scrolls();
  EXPECT_NEAR(v.zona_total.Width(), 480, 3);
  EXPECT_NEAR(v.vertical.y, 0.5, 0.01);   // visible fraction
  EXPECT_NEAR(v.horizontal.y, 0.5, 0.01);
  EXPECT_NEAR(v.vertical.x, 0.5, 0.02);   // in the middle
  EXPECT_NEAR(v.horizontal.x, 0.5, 0.02);

  // Fitting inside the view: both positions 0.
  v.Zoom_Escala(0.25, nullptr);
  EXPECT_DOUBLE_EQ(v.vertical.x, 0.0);
  EXPECT_DOUBLE_EQ(v.horizontal.x, 0.0);

  v.Borra_Scrolls(3);
  EXPECT_DOUBLE_EQ(v.vertical.y, -1.0);
  EXPECT_DOUBLE_EQ(v.horizontal.y, -1.0);
  EXPECT_DOUBLE_EQ(v.vertical.x, 0.0);
}

TEST_F(IDC_KartovelTest, OverviewWindow) {
  Vista v;
  v.Calcula_Rect_Vista();
  v.zona_total = TRectIG(-240, -320, 480, 640);  // three views wide and high
  TRectIG area, vista(1, 2, 3, 4);
  v.Pinta_Miniatura(TRectIG(0, 0, 90, 60), area, vista);
  // 90 x 60 box, 720 x 960 area: the area's height sets the scale 1/16.
  EXPECT_EQ(area, TRectIG(0, 0, 45, 60));
  EXPECT_EQ(vista, TRectIG(15, 20, 30, 40));

  // Picking the top-left third moves the view there.
  v.Mueve_Desde_Miniatura(area, TRectIG(0, 0, 15, 20));
  EXPECT_EQ(v.zona_total.left, 0);
  EXPECT_EQ(v.zona_total.top, 0);
  EXPECT_TRUE(v.movido_usuario);

  v.zona_total = TRectIG(5, 5, 5, 300);  // no width
  vista = TRectIG(1, 2, 3, 4);
  v.Pinta_Miniatura(TRectIG(0, 0, 90, 60), area, vista);
  EXPECT_EQ(area, TRectIG(0, 0, 90, 60));
  EXPECT_EQ(vista, TRectIG(1, 2, 3, 4));
}

}  // namespace

namespace {

TEST_F(IDC_KartovelTest, ZoomRubberBandIsDrawnOneOrTwoPixelsWide) {
  struct Caso {
    const char* legend;
    TPointIG hasta;
    int ancho;  // rows of the top edge inked
  };
  const Caso casos[] = {{"under 20 pixels", TPointIG(30, 25), 1}, {"20 pixels and more", TPointIG(40, 40), 2}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    kt_test::Lienzo16 l(60, 60);
    Vista v;
    v.BeginPaint(&l.dc);
    v.modo_raton = MODO_ZOOM_VENTANA;
    v.MouseDown(TPointIG(10, 10));
    v.MouseMove(c.hasta, true);
    v.Pinta_Rect_Zoom(TColorIG(0, 0, 0));
    v.EndPaint();
    int filas = 0;
    for (int y = 8; y < 14; y++) filas += l.At(15, y) != 0xF8FCF8;
    EXPECT_EQ(filas, c.ancho);
    EXPECT_EQ(l.At(15, 20), 0xF8FCF8u) << "an outline only";
  }
}

TEST_F(IDC_KartovelTest, SelectionRectangleFollowsThePointer) {
  struct Seleccion : Vista {
    void Fin_Seleccion(TRectIG& r, const TPointIG& p) override {
      final = r;
      soltado = p;
    }
    TRectIG final;
    TPointIG soltado;
  } v;
  v.modo_raton = MODO_SELECCION;
  v.MouseDown(TPointIG(50, 60));
  EXPECT_EQ(v.rect_seleccion, TRectIG(50, 60, 50, 60));
  EXPECT_TRUE(v.MouseMove(TPointIG(20, 90), true));
  EXPECT_EQ(v.rect_seleccion, TRectIG(20, 60, 50, 90));
  EXPECT_TRUE(v.MouseUp(TPointIG(25, 95)));
  EXPECT_EQ(v.final, TRectIG(25, 60, 50, 95));
  EXPECT_EQ(v.soltado, TPointIG(25, 95));
  v.modo_raton = MODO_NADA;
  EXPECT_FALSE(v.MouseMove(TPointIG(1, 1), true));
  EXPECT_FALSE(v.MouseUp(TPointIG(1, 1)));
}

}  // namespace

namespace {

TEST_F(IDC_KartovelTest, AnEmptyViewStillBuildsAFiniteTransform) {
  // A window not yet sized: the perspective must not divide by its zero
  // half height.
  Vista v;
  v.rect_fijo = TRectIG();
  v.perspectiva = true;
  EXPECT_TRUE(v.Calcula_Matriz_Vista());
  for (int i = 0; i < 3; i++) {
    for (int j = 0; j < 3; j++) EXPECT_TRUE(std::isfinite(v.matriz.m[i][j])) << i << "," << j;
  }
  EXPECT_TRUE(std::isfinite(v.escala_persp_pendiente));
}

}  // namespace
