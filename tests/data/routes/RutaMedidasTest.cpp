// Route measures: distances between points (clamps, leg polylines, guidance
// lengths), path points, heights, the area and the heading helpers.
// Expected distances come from the sphere of 6 371 000 m (metres per degree
// along a meridian, or the haversine formula), not from the code's own
// distance function.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "RutaPrueba.hpp"
#include "base/ValCampo.hpp"
#include "data/routes/RutaOnRoad.hpp"
#include "geodesy/PuntoUTM.hpp"

namespace {

using kt_test::Haversine;
using kt_test::kMetrosGrado;
constexpr double kPi = std::numbers::pi;
// [m] tolerance of distances: the law of cosines over about 1 km.
constexpr double kTolM = 0.01;
// Length of one 0.01 degree meridian leg [m].
using kt_test::kTramo;

class RutaMedidas : public kt_test::ConRutas {};

TEST_F(RutaMedidas, OnePointRouteHasNoLegs) {
  TRuta r;
  Punto(r, "only", 1, 1, 500);
  EXPECT_EQ(r.Longitud(), 0);
  EXPECT_EQ(r.Distancia_Entre(0, 0), 0);
  EXPECT_EQ(r.Rumbo_Tramo(0), 0);
  EXPECT_EQ(r.Desnivel_Acumulado(), 0);
  EXPECT_EQ(r.Numero_Puntos(), 1);
  // The route's length is 0, so 100 m lies past its end and gives the last path index, which here
  // is 0.
  EXPECT_EQ(r.Indice_A_Distancia(100), 0);
  EXPECT_EQ(r.Altura_Maxima(), 500);
}

TEST_F(RutaMedidas, DistanceBetweenPointsClampsItsEnds) {
  TRuta r;
  Meridiano(r, 4);
  const struct {
    const char* legend;
    int i, j;
    double legs;
  } casos[] = {
      {"backwards", 3, 1, 0},     {"same point", 2, 2, 0},   {"before and past the ends", -5, 99, 3},
      {"first leg", 0, 1, 1},     {"middle", 1, 3, 2},       {"to the end", 2, 3, 1},
  };
  // Ends outside the route are pulled in to its first and last points, so -5 and 99 measure from
  // point 0 to point 3, three legs. A start that comes after the end gives 0, not a negative
  // length.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    EXPECT_NEAR(r.Distancia_Entre(c.i, c.j), c.legs * kTramo, kTolM);
  }
  EXPECT_NEAR(r.Longitud(), 3 * kTramo, kTolM);
  // Distancia_Hasta measures from the start, here legs 0 and 1. Distancia_Desde measures to the
  // end, here legs 1 and 2.
  EXPECT_NEAR(r.Distancia_Hasta(2), 2 * kTramo, kTolM);
  EXPECT_NEAR(r.Distancia_Desde(1), 2 * kTramo, kTolM);
}

TEST_F(RutaMedidas, ALongerLegPolylineLengthensTheLegAShorterOneDoesNot) {
  TRuta r;
  Meridiano(r, 3);
  // Leg 0 detours 0.005 degree east; leg 1's polyline stops half way.
  r.Pon_Polilinea_Tramo(Polilinea({{0, 0}, {0.005, 0.005}, {0, 0.01}}), 0);
  r.Pon_Polilinea_Tramo(Polilinea({{0, 0.01}, {0, 0.015}}), 1);
  // The detour is about 2 x 786 = 1572 m against 1112 m straight, so it becomes the leg's length.
  // Leg 1's polyline is about 556 m, shorter than the straight leg, and changes nothing.
  const double rodeo = Haversine(0, 0, 0.005, 0.005) + Haversine(0.005, 0.005, 0, 0.01);
  EXPECT_NEAR(r.Distancia_Entre(0, 1), rodeo, kTolM);
  EXPECT_NEAR(r.Distancia_Entre(1, 2), kTramo, kTolM);
  EXPECT_NEAR(r.Longitud(), rodeo + kTramo, kTolM);
}

TEST_F(RutaMedidas, GuidanceRecordsGiveTheLegLengths) {
  TRuta r;
  Meridiano(r, 3);
  r.puntos_onroad = new TVectorOnRoad;
  // Record 0 belongs to leg 0, and its 5000 m take the place of the straight 1112 m.
  Anyade_Punto_OnRoad(*r.puntos_onroad, 10, 1, 5000, 10);  // leg 0 by road
  // No record for leg 1: its straight length counts.
  EXPECT_NEAR(r.Distancia_Entre(0, 1), 5000, 1e-3);
  EXPECT_NEAR(r.Longitud(), 5000 + kTramo, kTolM);
  // A leg polyline longer than the record still wins.
  r.Pon_Polilinea_Tramo(Polilinea({{0, 0}, {0.05, 0.005}, {0, 0.01}}), 0);
  // Both halves of this polyline are about 5587 m, so its 11175 m outdo the record's 5000 m.
  EXPECT_NEAR(r.Distancia_Entre(0, 1), Haversine(0, 0, 0.05, 0.005) + Haversine(0.05, 0.005, 0, 0.01), kTolM);
}

class CaminoRuta : public kt_test::ConRutas {
protected:
  // P0 (0, 0), P1 (0, 0.01), P2 (0, 0.02); leg 0 carries a 4-point road:
  // path indices 0 P0, 1..4 the road, 5 P1, 6 P2.
  void SetUp() override {
    ConRutas::SetUp();
    Meridiano(r, 3);
    TPolilineaCoords* t = Polilinea({{0, 0}, {0.002, 0.004}, {0.002, 0.006}, {0, 0.01}});
    // The heights 100 to 103 differ from vertex to vertex, so a value read back tells which vertex
    // it came from.
    for (int k = 0; k < 4; ++k) t->puntos[k].altura = 100.0f + k;
    r.Pon_Polilinea_Tramo(t, 0);
    s01 = Haversine(0, 0, 0.002, 0.004);
    s12 = Haversine(0.002, 0.004, 0.002, 0.006);
    s23 = Haversine(0.002, 0.006, 0, 0.01);
  }
  TRuta r;
  double s01 = 0, s12 = 0, s23 = 0;
};

TEST_F(CaminoRuta, PathIndicesWalkRoutePointsAndLegPolylines) {
  // Three route points plus four road vertices make seven. The road's end vertices count as well,
  // although they share their places with P0 and P1.
  EXPECT_EQ(r.Numero_Puntos(), 7);
  const struct {
    int indice;
    bool existe;
    int punto, offset;
  } casos[] = {{0, true, 0, 0}, {1, true, 0, 1}, {4, true, 0, 4}, {5, true, 1, 0},
               {6, true, 2, 0}, {7, false, 0, 0}, {-1, false, 0, 0}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.indice);
    int punto = 0, offset = 0;
    ASSERT_EQ(r.Punto_De_Indice(c.indice, punto, offset), c.existe);
    if (!c.existe) continue;
    EXPECT_EQ(punto, c.punto);
    EXPECT_EQ(offset, c.offset);
  }
  EXPECT_TRUE(r.Existe_Punto(99));
  EXPECT_STREQ(r.Nombre_Punto(1), "P1");
  EXPECT_STREQ(r.Nombre_Punto(3), "");
}

TEST_F(CaminoRuta, DistancesAtPathPoints) {
  const double camino = s01 + s12 + s23;
  const struct {
    int indice;
    double esperado;
  } por_indice[] = {{0, 0}, {1, 0}, {2, s01}, {4, camino}, {5, camino}, {6, camino + kTramo}};
  // Indices 0 and 1 both lie at 0 m, and 4 and 5 both at the end of the road, about 1217 m,
  // because the road begins on P0 and ends on P1.
  for (const auto& c : por_indice) {
    SCOPED_TRACE(c.indice);
    EXPECT_NEAR(r.Distancia_En_Indice(c.indice), c.esperado, 0.05);
  }
  EXPECT_NEAR(r.Distancia_En_Punto(0, 3), s01 + s12, 0.05);
  EXPECT_NEAR(r.Distancia_En_Punto(1, 0), camino, 0.05);
  EXPECT_NEAR(r.Distancia_En_Punto(2, 0), camino + kTramo, 0.05);
}

TEST_F(CaminoRuta, PathIndexAtADistance) {
  const double camino = s01 + s12 + s23;
  const struct {
    const char* legend;
    double d;
    int indice;
  } casos[] = {
      {"start", 0, 0},
      {"before the start", -10, 0},
      {"on the first road segment", s01 / 2, 2},
      {"on the second road segment", s01 + 1, 3},
      {"on the straight leg", camino + 10, 5},
      {"past the end", camino + kTramo + 100, 6},
  };
  // On a road the index is the far end of the segment that holds the distance: s01 + 1 lies
  // between indices 2 and 3 and gives 3, though 2 is nearer. On the leg without a road it is the
  // point where the leg starts, 5 and not 6. Distances off either end give the first or the last
  // index.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    EXPECT_EQ(r.Indice_A_Distancia(c.d), c.indice);
  }
  EXPECT_EQ(r.Indice_A_Distancia(r.Longitud()), 6) << "exactly the length";
}

TEST_F(CaminoRuta, PointValuesAlongTheRoad) {
  TValCampo v;
  // Offset 0 is the route point itself, so offset 2 is the second road vertex, with height 100 + 1
  // = 101. Offset 9 below lies past the four vertices and yields no value.
  ASSERT_TRUE(r.Valor_Campo_Punto(6, 0, 2, v, true, false));
  EXPECT_EQ(v.numero, 101);
  EXPECT_FALSE(r.Valor_Campo_Punto(1305, 0, 2, v, true, false)) << "only the altitude lies along a road";
  EXPECT_FALSE(r.Valor_Campo_Punto(6, 0, 9, v, true, false));
  ASSERT_TRUE(r.Valor_Campo_Punto(1305, 1, 0, v, true, false));
  EXPECT_STREQ(v.texto.c_str(), "P1");
}

TEST_F(RutaMedidas, HeightsAndClimb) {
  TRuta r;
  const float alturas[] = {100, 300, 200, 400};
  for (int i = 0; i < 4; ++i) Punto(r, "p", 0, i * 0.01, alturas[i]);
  EXPECT_EQ(r.Altura_Maxima(), 400);
  EXPECT_EQ(r.Altura_Minima(), 100);
  // The climb adds up rises and ignores drops: 200 from 100 to 300, nothing down to 200, then 200
  // more up to 400.
  EXPECT_EQ(r.Desnivel_Acumulado(), 400);
  double lo = 0, hi = 0;
  ASSERT_TRUE(r.Rango_Campo(6, lo, hi, false, 0, 0));
  EXPECT_EQ(lo, 100);
  EXPECT_EQ(hi, 400);
  EXPECT_FALSE(r.Rango_Campo(7, lo, hi, false, 0, 0));
}

TEST_F(RutaMedidas, UnknownAltitudesTakePartButNotInTheRange) {
  TRuta r;
  for (int i = 0; i < 3; ++i) Punto(r, "p", 0, i * 0.01, WPT_SIN_ALTURA);
  EXPECT_EQ(r.Altura_Minima(), -9999);
  double lo = 1, hi = 1;
  EXPECT_FALSE(r.Rango_Campo(6, lo, hi, false, 0, 0));
  r.Punto(1).pos.altura = 80;
  r.Punto(2).pos.altura = 50;
  // Point 0 still has no altitude and is passed over, so the range comes from 80 and 50.
  ASSERT_TRUE(r.Rango_Campo(6, lo, hi, false, 0, 0));
  EXPECT_EQ(lo, 50);
  EXPECT_EQ(hi, 80);
  TRuta vacia;
  EXPECT_FALSE(vacia.Rango_Campo(6, lo, hi, false, 0, 0));
}

TEST_F(RutaMedidas, AreaOfAGridSquare) {
  // A 1000 m square laid out on the UTM grid of zone 31 north: its grid
  // area is 1e6 m^2, times the scale factor squared (0.9996^2).
  const double este[] = {500000, 501000, 501000, 500000};
  const double norte[] = {4649776, 4649776, 4650776, 4650776};
  for (bool invertida : {false, true}) {
    SCOPED_TRACE(invertida ? "clockwise" : "counter-clockwise");
    TRuta r;
    for (int k = 0; k < 4; ++k) {
      // The corners are listed counter-clockwise. Reading them from 3 down to 0 reverses the turn,
      // and the area must stay positive and equal both ways.
      const int i = invertida ? 3 - k : k;
      TPuntoUTM u;
      u.x = este[i];
      u.y = norte[i];
      u.zona = TZona(31, 'T');
      TPuntoCoord p;
      // This assignment converts the grid position to geographic coordinates, which the route
      // points take as p.x and p.y.
      p = u;
      Punto(r, "c", p.x, p.y);
    }
    EXPECT_NEAR(r.Area(), 1e6 * 0.99920016, 1.0);
  }
}

TEST_F(RutaMedidas, LegBearings) {
  TRuta r;
  Punto(r, "a", 0, 0);
  Punto(r, "b", 0.01, 0);  // east along the equator
  Punto(r, "c", 0.01, -0.01);
  // Index i names the leg that arrives at point i, with the bearing in radians clockwise from
  // north. Index 0 has no arriving leg and 3 is past the end; both give 0, the same value as due
  // north.
  EXPECT_NEAR(r.Rumbo_Tramo(1), kPi / 2, 1e-6);
  EXPECT_NEAR(r.Rumbo_Tramo(2), kPi, 1e-6);
  EXPECT_EQ(r.Rumbo_Tramo(0), 0);
  EXPECT_EQ(r.Rumbo_Tramo(3), 0);
}

TEST(Rumbos, ConversionsAndNormalisation) {
  EXPECT_DOUBLE_EQ(AnguloMat_a_Rumbo(0), kPi / 2);
  EXPECT_DOUBLE_EQ(Rumbo_a_AnguloMat(kPi / 2), 0);
  EXPECT_DOUBLE_EQ(AnguloMat_a_Rumbo(-kPi), 1.5 * kPi) << "not normalised";
  const struct {
    double a, b, esperado;
  } diferencias[] = {{kPi, 0, kPi},           {-kPi, 0, -kPi},          {3 * kPi, 0, kPi},
                     {0.1, 2 * kPi, 0.1},     {2 * kPi - 0.1, 0, -0.1}, {-3.5 * kPi, 0, 0.5 * kPi}};
  // The difference is shifted by whole turns into -pi to pi, and both limits stay as they are. For
  // example, -3.5 pi gains 2 pi twice and becomes 0.5 pi.
  for (const auto& c : diferencias) {
    SCOPED_TRACE(testing::Message() << c.a << " - " << c.b);
    EXPECT_NEAR(Diferencia_Rumbos(c.a, c.b), c.esperado, 1e-12);
  }
  const struct {
    double a, esperado;
  } normales[] = {{2 * kPi, 2 * kPi}, {-0.5, 2 * kPi - 0.5}, {7, 7 - 2 * kPi}, {0, 0}, {-4 * kPi, 0}};
  // The result lies between 0 and 2 pi, and exactly 2 pi is kept, not turned into 0. The angle 7
  // loses one turn and becomes about 0.717.
  for (const auto& c : normales) {
    SCOPED_TRACE(c.a);
    EXPECT_NEAR(Normaliza_AnguloRad(c.a), c.esperado, 1e-12);
  }
  EXPECT_TRUE(std::isnan(Diferencia_Rumbos(NAN, 0))) << "no endless loop";
  // Taking 2 pi from infinity leaves infinity, so repeated subtraction would never reach the
  // range; the value has to come back unchanged.
  EXPECT_TRUE(std::isinf(Normaliza_AnguloRad(INFINITY)));
}

}  // namespace
