// The navigation step along straight-leg and road routes: starting, the
// three rules for reaching a point, the crossing line, the resynchronising
// rule and the routed search window.
#include <gtest/gtest.h>

#include <cmath>

#include "RutaPrueba.hpp"
#include "base/segmento2D.hpp"
#include "geodesy/Proyeccion.hpp"

namespace {

using kt_test::kMetrosGrado;
using kt_test::kTramo;

// Degrees of latitude of m metres.
double Grados(double m) { return m / kMetrosGrado; }

class Navegacion : public kt_test::ConRutas {
protected:
  void SetUp() override {
    ConRutas::SetUp();
    tm.Set_Transversal_Mercator(0.0);
  }
  // One step from the state (p, d) at (lon, lat).
  bool Paso(TRuta& r, double lon, double lat, TProyeccion* proy = nullptr) {
    return r.Calcula_Navegacion_Ruta(p, d, TPuntoCoord(lon, lat), en_linea, cercano, proy);
  }
  double p = -1.0, d = -1.0;
  bool en_linea = true;
  TPuntoCoord cercano;
  TProyeccion tm;
};

TEST_F(Navegacion, AStraightRouteStartsInsideTheFirstRadius) {
  TRuta r;
  Meridiano(r, 3);
  EXPECT_FALSE(Paso(r, 0, Grados(500)));
  EXPECT_EQ(p, -1.0);
  EXPECT_EQ(d, -1.0);
  EXPECT_FALSE(en_linea);
  // At 300 m the route starts and the same step measures leg 0.
  EXPECT_TRUE(Paso(r, 0, Grados(300)));
  EXPECT_NEAR(p, 300 / kTramo + 0.0001, 1e-6);
  EXPECT_NEAR(d, 300, 0.01);
  // The point's own radius counts when it has one.
  TRuta pequenya;
  Meridiano(pequenya, 3);
  pequenya.Punto(0).radio = 100;
  p = d = -1;
  EXPECT_FALSE(Paso(pequenya, 0, Grados(300)));
  EXPECT_EQ(p, -1.0);
}

TEST_F(Navegacion, RuleZeroReachesAPointInsideItsRadius) {
  config_global.Algoritmo_Rutas = 0;
  TRuta r;
  Meridiano(r, 3);
  p = 0.5;
  d = 500;
  EXPECT_TRUE(Paso(r, 0, 0.01 - Grados(350)));
  EXPECT_DOUBLE_EQ(p, 1.001);
  EXPECT_EQ(d, 500) << "no leg fraction is computed";
}

TEST_F(Navegacion, RuleOneWaitsForTheCrossingLine) {
  TRuta r;
  Meridiano(r, 3);
  p = 0.5;
  d = 500;
  // 350 m before point 1: inside the radius, same side as point 0.
  EXPECT_FALSE(Paso(r, 0, 0.01 - Grados(350)));
  EXPECT_NEAR(p, (kTramo - 350) / kTramo + 0.0001, 1e-6);
  EXPECT_NEAR(d, kTramo - 350, 0.01);
  // 100 m past it: crossed.
  EXPECT_TRUE(Paso(r, 0, 0.01 + Grados(100)));
  EXPECT_NEAR(p, 1.0001, 1e-9);
  EXPECT_NEAR(d, kTramo, 0.01);
  // Within 20 m, still before the line, counts as reached too.
  p = 0.5;
  EXPECT_TRUE(Paso(r, Grados(15), 0.01 - Grados(1)));
  EXPECT_NEAR(p, 1.0001, 1e-9);
}

TEST_F(Navegacion, RuleTwoJumpsToTheLegOfANearbyPoint) {
  config_global.Algoritmo_Rutas = 2;
  TRuta r;
  Meridiano(r, 7);
  p = 2.4;
  d = 2.4 * kTramo;
  // 30 m before point 5 (under 0.1 x the default 400 m).
  EXPECT_FALSE(Paso(r, 0, 0.05 - Grados(30)));
  EXPECT_NEAR(p, 4 + (kTramo - 30) / kTramo + 0.0001, 1e-6);
  EXPECT_NEAR(d, 4 * kTramo + kTramo - 30, 0.05);
  // At 50 m it does not jump.
  p = 2.4;
  Paso(r, 0, 0.05 - Grados(50));
  EXPECT_EQ(std::floor(p), 2);
  // Rule 1 never jumps.
  config_global.Algoritmo_Rutas = 1;
  p = 2.4;
  Paso(r, 0, 0.05 - Grados(30));
  EXPECT_EQ(std::floor(p), 2);
}

TEST_F(Navegacion, TheLastPointEndsTheRoute) {
  TRuta r;
  Meridiano(r, 3);
  p = 2.0001;
  d = 2 * kTramo;
  EXPECT_FALSE(Paso(r, 0, 0.02));
  EXPECT_EQ(p, 2.0001);
  EXPECT_EQ(d, 2 * kTramo);
  TRuta vacia;
  EXPECT_FALSE(Paso(vacia, 0, 0));
}

TEST_F(Navegacion, CrossingLines) {
  const struct {
    const char* legend;
    double lon2, lat2;  // point 2; points 0 (0, 0) and 1 (0, 0.01)
    int punto;
    double dx, dy;      // expected direction (any length, either sense)
  } casos[] = {
      {"straight on: perpendicular of the incoming leg", 0, 0.02, 1, 1, 0},
      {"right turn: bisector", 0.01, 0.01, 1, -1, 1},
      {"left turn: bisector", -0.01, 0.01, 1, 1, 1},
      {"first point: perpendicular of its leg", 0, 0.02, 0, 1, 0},
      {"last point: perpendicular of its leg", 0.01, 0.01, 2, 0, 1},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    TRuta r;
    Punto(r, "a", 0, 0);
    Punto(r, "b", 0, 0.01);
    Punto(r, "c", c.lon2, c.lat2);
    segmento2D linea;
    ASSERT_TRUE(r.Bisectriz_Punto(c.punto, linea));
    const vector2D dir = linea.Punt2() - linea.Punt1();
    const double cruz = dir.x * c.dy - dir.y * c.dx;
    EXPECT_NEAR(cruz / dir.norma() / std::hypot(c.dx, c.dy), 0, 2e-3) << dir.x << " " << dir.y;
  }
  TRuta uno;
  Punto(uno, "a", 0, 0);
  segmento2D linea;
  EXPECT_FALSE(uno.Bisectriz_Punto(0, linea));
}

TEST_F(Navegacion, AfterATurnEitherWayTheCrossingLineSeparatesTheLegs) {
  // A 90 degree turn at point 1: walking on along leg 1 must count
  // as having passed point 1, whichever way the route turns.
  for (double sentido : {1.0, -1.0}) {
    SCOPED_TRACE(sentido);
    TRuta r;
    Punto(r, "a", 0, 0);
    Punto(r, "b", 0, 0.01);
    Punto(r, "c", sentido * 0.01, 0.01);
    p = 0.5;
    d = 0;
    EXPECT_TRUE(Paso(r, sentido * Grados(100), 0.01));
    EXPECT_NEAR(p, 1.0001, 1e-9);
  }
}

class NavegacionCarretera : public Navegacion {
protected:
  // Six points north along meridian 0; each leg's road bends 0.003 degree
  // (334 m) east half way.
  void SetUp() override {
    Navegacion::SetUp();
    Meridiano(r, 6);
    for (int i = 0; i < 5; ++i)
      r.Pon_Polilinea_Tramo(Polilinea({{0, i * 0.01}, {0.003, i * 0.01 + 0.005}, {0, (i + 1) * 0.01}}), i);
  }
  TRuta r;
};

TEST_F(NavegacionCarretera, TheNearestRoadWithinTheWindowWins) {
  const double bajada = kt_test::Haversine(0, 0.03, 0.003, 0.035);
  p = 1.5;
  d = 0;
  EXPECT_TRUE(Paso(r, 0.003, 0.035, &tm));
  EXPECT_TRUE(en_linea);
  EXPECT_DOUBLE_EQ(p, 3.5);
  EXPECT_NEAR(d, r.Distancia_Entre(0, 3) + bajada, 1.0);
  EXPECT_NEAR(cercano.x, 0.003, 1e-6);
  EXPECT_NEAR(cercano.y, 0.035, 1e-6);
  // The same place again: no leg change.
  EXPECT_FALSE(Paso(r, 0.003, 0.035, &tm));
  EXPECT_DOUBLE_EQ(p, 3.5);
}

TEST_F(NavegacionCarretera, RoadsOutOfReachWidenTheWindow) {
  // From leg 0, legs 0 and 1 lie farther than 1000 m: the search reaches
  // leg 3.
  p = 0.5;
  EXPECT_TRUE(Paso(r, 0.003, 0.035, &tm));
  EXPECT_DOUBLE_EQ(p, 3.5);
  // Legs 0, 1 and 2 are all within reach of a place near leg 1's road:
  // leg 4 is never looked at.
  p = 0.5;
  Paso(r, 0.003, 0.015 + Grados(5), &tm);
  EXPECT_DOUBLE_EQ(p, 1.5);
}

TEST_F(NavegacionCarretera, AStartedRouteIsFoundFromItsFirstLeg) {
  EXPECT_FALSE(Paso(r, 0.003, 0.005, &tm)) << "leg 0 is the leg the search started from";
  EXPECT_TRUE(en_linea);
  EXPECT_DOUBLE_EQ(p, 0.5);
}

TEST_F(NavegacionCarretera, WithoutProjectionNothingIsFound) {
  p = 1.5;
  d = 123;
  EXPECT_FALSE(Paso(r, 0.003, 0.035, nullptr));
  EXPECT_FALSE(en_linea);
  EXPECT_EQ(p, 1.5);
  EXPECT_EQ(d, 123);
  p = -1;
  EXPECT_FALSE(Paso(r, 0.003, 0.035, nullptr)) << "a route not started yet does not change leg";
  EXPECT_EQ(p, -1);
}

TEST_F(Navegacion, StraightRouteWithARoadOnTheCurrentLeg) {
  TRuta r;
  Meridiano(r, 3);
  r.Pon_Polilinea_Tramo(Polilinea({{0, 0.01}, {0.003, 0.015}, {0, 0.02}}), 1);
  p = 1.2;
  d = 0;
  EXPECT_FALSE(Paso(r, 0.003, 0.015, &tm));
  EXPECT_TRUE(en_linea);
  EXPECT_DOUBLE_EQ(p, 1.5);
  EXPECT_NEAR(d, kTramo + kt_test::Haversine(0, 0.01, 0.003, 0.015), 1.0);
}

}  // namespace
