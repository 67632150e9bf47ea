// The map-coordinate context: positions through a real UTM projection and
// back, failures, projection lifetime, scale, visibility and rectangles.
#include <gtest/gtest.h>

#include <algorithm>

#include "DatumsTest.hpp"
#include "IDCTestSupport.hpp"
#include "geodesy/Proyeccion.hpp"
#include "geodesy/ProyeccionUTM.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "geodesy/PuntoGrados.hpp"
#include "geodesy/RectCoord.hpp"
#include "graphics/context/IDCcoord.hpp"

namespace {

// A map context of a 240 x 320 drawing area with a settable scale.
class Coord : public IDCcoord {
 public:
  // The scale is a plain field with no link to the matrix, so a test can change one without the
  // other. Changing escala does not move any converted point.
  double Escala() const override { return escala; }
  void Obten_Tamany_View(int& w, int& h) const override {
    w = 240;
    h = 320;
  }
  double escala = 1.0;
};

// The concrete projection is created with new and handed over as a raw pointer. Nothing in these
// tests deletes it afterwards.
TProyeccion UTM(int zona) {
  TProyeccion p;
  p.SetProyeccion(new TProyeccionUTM(zona, true));
  return p;
}

// 0.01 pixel per metre, north up, (431000 E, 4581000 N) at pixel (120, 160).
TMatriz3 VistaBarcelona() {
  // Northings grow upwards while pixel rows grow downwards, so y changes sign before the scale and
  // the final shift.
  TMatriz3 voltea;
  voltea.m[1][1] = -1.0;
  // The product acts from right to left: the plane origin is subtracted, y is flipped, metres
  // become pixels and the result moves to the centre. For example (431100, 4581000) becomes (100,
  // 0), then (1, 0), then pixel (121, 160).
  return TMatriz3Desp(vector2D(120, 160)) * TMatrizEscala(0.01) * voltea *
         TMatriz3Desp(vector2D(-431000, -4581000));
}

class IDCcoordUTM : public kt_test::ConDatums {
 protected:
  void SetUp() override {
    // The base set-up runs first, before a projection is built and used.
    ConDatums::SetUp();
    TProyeccion utm = UTM(31);
    dc.Set_Proyeccion(utm);
    dc.matriz = VistaBarcelona();
    // Assigning matriz does not touch the inverse, so it has to be computed here before a test
    // calls cvar_inv.
    ASSERT_TRUE(dc.Calcula_Inversa());
  }
  Coord dc;
};

// Expected plane point from PROJ 9.1.1:
//   echo "2.17 41.385" | cs2cs -f %.4f +proj=longlat +datum=WGS84 +to +proj=utm +zone=31 +datum=WGS84
//   430603.1798  4581829.4687
TEST_F(IDCcoordUTM, PositionToPixelAndBackThroughUTM) {
  const TPuntoCoord barcelona(2.17, 41.385, 12.0f);
  vector2D q;
  ASSERT_TRUE(dc.cvar(barcelona, q));
  // 1 cm of the plane is 1e-4 pixel here.
  EXPECT_NEAR(q.x, 120 + (430603.1798 - 431000) * 0.01, 1e-4);
  // The point lies 829.47 m north of the centre, so it is 8.29 pixels higher up: 160 - 8.29 =
  // 151.71.
  EXPECT_NEAR(q.y, 160 - (4581829.4687 - 4581000) * 0.01, 1e-4);
  TPointIG p;
  ASSERT_TRUE(dc.cvar(barcelona, p));
  // The exact position is about (116.03, 151.71). Row 151 and not 152 shows that this overload
  // drops the fraction and does not round to the nearest pixel.
  EXPECT_EQ(p, TPointIG(116, 151));

  TPuntoCoord vuelta;
  // Goes back from the unrounded q. Starting from the whole pixel p would lose up to 100 m, far
  // more than the tolerance of 1e-9 degree.
  ASSERT_TRUE(dc.cvar_inv(q, vuelta));
  EXPECT_NEAR(vuelta.x, 2.17, 1e-9);
  EXPECT_NEAR(vuelta.y, 41.385, 1e-9);

  TPuntoGrados g;
  barcelona.A_Grados(g, 0);
  TPointIG pg;
  ASSERT_TRUE(dc.cvar(g, pg));
  EXPECT_EQ(pg, p);

  vector3D h;
  ASSERT_TRUE(dc.cvarw(barcelona, h));
  EXPECT_NEAR(h.x, q.x, 1e-9);
  // Without perspective the third component is 1, which is why h.x can be compared with q.x
  // without a division.
  EXPECT_DOUBLE_EQ(h.z, 1.0);
}

TEST_F(IDCcoordUTM, PointsWithoutPositionFail) {
  TPuntoCoord vacio;  // longitude 200
  // Starts away from the failure value, so that the -10000 checked below must have been written by
  // the failing call.
  vector2D q(1, 1);
  EXPECT_FALSE(dc.cvar(vacio, q));
  EXPECT_DOUBLE_EQ(q.x, -10000.0);
  EXPECT_DOUBLE_EQ(q.y, -10000.0);
  TPointIG p(7, 7);
  EXPECT_FALSE(dc.cvar(vacio, p));
  EXPECT_EQ(p, TPointIG(7, 7)) << "a failed conversion leaves the pixel";
  vector3D h;
  EXPECT_FALSE(dc.cvarw(vacio, h));
  EXPECT_DOUBLE_EQ(h.x, -10000.0);
  EXPECT_DOUBLE_EQ(h.z, 1.0);

  // Projected input takes x and y as plane coordinates.
  dc.entrada_proyectada = true;
  // No projection is applied to this input, so the centre of the plane view goes straight through
  // the matrix to (120, 160). The inverse below likewise stops at plane metres.
  EXPECT_TRUE(dc.cvar(TPuntoCoord(431000, 4581000), q));
  EXPECT_NEAR(q.x, 120.0, 1e-9);
  EXPECT_NEAR(q.y, 160.0, 1e-9);
  TPuntoCoord c;
  EXPECT_TRUE(dc.cvar_inv(TPointIG(120, 160), c));
  EXPECT_NEAR(c.x, 431000.0, 1e-6);
}

TEST_F(IDCcoordUTM, PixelsFarOffTheGlobeAreNotPositions) {
  // 1e9 pixels is 1e11 m away: the inverse gives no plausible position.
  TPuntoCoord c(1, 1);
  EXPECT_FALSE(dc.cvar_inv(vector2D(1e9, 1e9), c));
}

TEST(IDCcoord, WithoutProjectionForwardFailsAndInverseGivesThePlanePoint) {
  Coord dc;
  EXPECT_EQ(dc.Proyeccion(), nullptr);
  vector2D q;
  EXPECT_FALSE(dc.cvar(TPuntoCoord(2, 41), q));
  TPointIG p;
  EXPECT_FALSE(dc.cvar2(vector2D(3, 4), p));
  // Unlike the pixel form of cvar, which leaves its output alone when it fails, cvar2 writes
  // -10000 to both coordinates. Callers must test the result before using the pixel.
  EXPECT_EQ(p, TPointIG(-10000, -10000));
  dc.matriz = TMatriz3Desp(vector2D(10, 20));
  dc.Calcula_Inversa();
  TPuntoCoord c(5, 6, 77.0f);
  // The inverse needs no projection to succeed: pixel (13, 24) minus the shift of (10, 20) is
  // plane point (3, 4), which is returned unconverted.
  EXPECT_TRUE(dc.cvar_inv(TPointIG(13, 24), c));
  EXPECT_DOUBLE_EQ(c.x, 3.0);
  EXPECT_DOUBLE_EQ(c.y, 4.0);
  EXPECT_FLOAT_EQ(c.altura, 77.0f) << "only x and y are filled";
}

TEST_F(IDCcoordUTM, PlanePointsToPixels) {
  TPointIG p;
  // The input is already in plane metres and goes through the matrix alone. A projection must
  // still be set, as the failing call in the test above shows.
  EXPECT_TRUE(dc.cvar2(vector2D(431000, 4581000), p));
  EXPECT_EQ(p, TPointIG(120, 160));
}

TEST(IDCcoord, ProjectionsAreKeptUntilTenNewerOnesRetire) {
  Coord dc;
  TProyeccion utm31 = UTM(31);
  dc.Set_Proyeccion(utm31);
  TProyeccion* primera = dc.Proyeccion();
  ASSERT_NE(primera, nullptr);
  TProyeccion igual = UTM(31);
  dc.Set_Proyeccion(igual);
  // Pointer equality matters here: setting an equal projection again neither replaces the object
  // nor retires it, so pointers already handed out stay good.
  EXPECT_EQ(dc.Proyeccion(), primera) << "the same projection keeps the same object";
  EXPECT_EQ(dc.Numero_Proyecciones_Retiradas(), 0);
  // Eleven changes retire zone 31 and then zones 1 to 10, which makes eleven objects, but ten are
  // kept. The oldest has gone by then, so primera must not be used after this loop.
  for (int zona = 1; zona <= 11; zona++) {
    TProyeccion p = UTM(zona);
    dc.Set_Proyeccion(p);
  }
  EXPECT_EQ(dc.Numero_Proyecciones_Retiradas(), 10);
  EXPECT_TRUE(dc.Proyeccion()->Misma_Proyeccion(UTM(11)));
  dc.Proyeccion_NULL();
  EXPECT_EQ(dc.Proyeccion(), nullptr);
  EXPECT_EQ(dc.Numero_Proyecciones_Retiradas(), 10);
  // An empty projection counts as none.
  TProyeccion vacia;
  dc.Set_Proyeccion(vacia);
  EXPECT_EQ(dc.Proyeccion(), nullptr);
}

TEST(IDCcoord, MetresPerPixel) {
  struct Caso {
    const char* legend;
    double escala, esperado;
  };
  // The result is 1 / escala as long as the scale is at least 1e-5. Below that it is 0, which also
  // keeps a zero scale from being a divisor, so callers must be ready for 0.
  const Caso casos[] = {
      {"four pixels a metre", 4.0, 0.25},
      {"at the limit", 1e-5, 1e5},
      {"below the limit", 0.9e-5, 0.0},
      {"zero", 0.0, 0.0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    Coord dc;
    dc.escala = c.escala;
    EXPECT_DOUBLE_EQ(dc.EscalaMpix(), c.esperado);
  }
}

// Without perspective the row is ignored and the plain scale of 3.0 is returned. With it the scale
// is base plus slope times row: 0.5 + 0.01 * 100 = 1.5.
TEST_F(IDCcoordUTM, ScaleAlongThePerspectiveRows) {
  dc.escala = 3.0;
  EXPECT_DOUBLE_EQ(dc.EscalaPuntY(100), 3.0);
  EXPECT_DOUBLE_EQ(dc.EscalaPunt(TPuntoCoord(2.17, 41.385)), 3.0);
  dc.perspectiva = true;
  dc.escala_persp_base = 0.5;
  dc.escala_persp_pendiente = 0.01;
  EXPECT_DOUBLE_EQ(dc.EscalaPuntY(100), 1.5);
  vector2D q;
  ASSERT_TRUE(dc.cvar(TPuntoCoord(2.17, 41.385), q));
  // The point is converted to its row first, about 151.7, giving a scale near 2.02. A point that
  // cannot be converted has no row and yields -1.
  EXPECT_NEAR(dc.EscalaPunt(TPuntoCoord(2.17, 41.385)), 0.5 + q.y * 0.01, 1e-12);
  EXPECT_DOUBLE_EQ(dc.EscalaPunt(TPuntoCoord()), -1.0);
}

TEST(IDCcoord, RectangleVisibleByItsCorners) {
  // Plane points as given, ten pixels per unit: x = 24 is the right edge.
  struct Caso {
    const char* legend;
    double x1, y1, x2, y2;
    bool visible;
  };
  // A rectangle is rejected when its corners all lie beyond the same side. The edges themselves
  // count as outside: 24 * 10 = 240 is off a view 240 wide, and so is 0 on the left. In the last
  // case no corner is inside, yet no single side excludes them all, so it is visible.
  const Caso casos[] = {
      {"all corners on the right edge", 24.0, 1.0, 24.0, 30.0, false},
      {"one side a pixel inside", 23.9, 1.0, 24.0, 30.0, true},
      {"all left of the left edge", -5.0, 1.0, 0.0, 30.0, false},
      {"all above the top", 1.0, -9.0, 20.0, 0.0, false},
      {"all below the bottom", 1.0, 32.0, 20.0, 40.0, false},
      {"spanning the whole area", -100.0, -100.0, 100.0, 100.0, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    Coord dc;
    // Lets the table use plane units directly, since this context has no projection and would
    // otherwise fail to convert the corners.
    dc.entrada_proyectada = true;
    dc.matriz = TMatrizEscala(10.0);
    dc.Calcula_Inversa();
    TRectCoord r(TPuntoCoord(c.x1, c.y1), TPuntoCoord(c.x2, c.y2));
    EXPECT_EQ(dc.Rect_Visible(r), c.visible);
    dc.perspectiva = true;  // with perspective any converted corner counts
    EXPECT_TRUE(dc.Rect_Visible(r));
  }
  Coord dc;
  EXPECT_FALSE(dc.Rect_Visible(TRectCoord()));
}

TEST_F(IDCcoordUTM, RectanglesBothWays) {
  // The first corner is the north-west one and the second the south-east one. North is at the top
  // of the view, so they map to left-top and right-bottom in that order.
  TRectCoord r(TPuntoCoord(2.16, 41.39), TPuntoCoord(2.18, 41.38));
  TRectIG px;
  ASSERT_TRUE(dc.cvar(r, px));
  EXPECT_LT(px.left, px.right);
  EXPECT_LT(px.top, px.bottom);
  TPointIG a, b;
  dc.cvar(TPuntoCoord(2.16, 41.39), a);
  dc.cvar(TPuntoCoord(2.18, 41.38), b);
  EXPECT_EQ(px, TRectIG(a, b));
  // The inverse below reads px again, so the test relies on this failed conversion leaving the
  // rectangle as it was.
  EXPECT_FALSE(dc.cvar(TRectCoord(), px));

  TRectCoord vuelta;
  ASSERT_TRUE(dc.cvar_inv(px, vuelta));
  EXPECT_TRUE(vuelta.rellenado);
  TPuntoCoord centro;
  ASSERT_TRUE(vuelta.Centro(centro));
  // Whole pixels are 100 m here: about 1.2e-3 degree of longitude.
  EXPECT_NEAR(centro.x, 2.17, 2e-3);
  EXPECT_NEAR(centro.y, 41.385, 2e-3);

  TRectCoordf vista;
  dc.GetRectProyView(vista);
  // The extent of the four corners of the 240 x 320 view (the UTM grid is
  // not aligned with the meridians, so each corner may set an edge).
  double x1 = 1e9, y1 = 1e9, x2 = -1e9, y2 = -1e9;
  for (const TPointIG& e : {TPointIG(0, 0), TPointIG(240, 0), TPointIG(0, 320), TPointIG(240, 320)}) {
    TPuntoCoord c;
    ASSERT_TRUE(dc.cvar_inv(e, c));
    x1 = std::min(x1, c.x), y1 = std::min(y1, c.y), x2 = std::max(x2, c.x), y2 = std::max(y2, c.y);
  }
  // Single-precision extent: 1e-5 degree.
  EXPECT_NEAR(vista.x1, x1, 1e-5);
  EXPECT_NEAR(vista.y1, y1, 1e-5);
  EXPECT_NEAR(vista.x2, x2, 1e-5);
  EXPECT_NEAR(vista.y2, y2, 1e-5);
}

TEST_F(IDCcoordUTM, DistanceLabelIsDrawn) {
  kt_test::Lienzo16 l(240, 320);
  dc.BeginPaint(&l.dc);
  dc.SetPen(TColorIG(0, 0, 0), 1, 0);
  dc.CotaDistancia(TPuntoCoord(2.15, 41.36), TPuntoCoord(2.19, 41.40), 6, 3, true, 10);
  // The painting is closed before the pixels are saved and counted.
  dc.EndPaint();
  kt_test::GuardaPNG565("idccoord_cota.png", l.Pixeles());
  int tinta = 0;
  // White held in 5, 6 and 5 bits reads back as 0xF8FCF8, since 31 * 8 = 0xF8 and 63 * 4 = 0xFC.
  // Pixels with another value count as ink. The bound of 100 asks for a visible drawing, not for
  // an exact shape.
  for (int y = 0; y < 320; y++)
    for (int x = 0; x < 240; x++) tinta += l.At(x, y) != 0xF8FCF8;
  EXPECT_GT(tinta, 100);
}

}  // namespace
