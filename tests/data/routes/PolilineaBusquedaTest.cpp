// Position searches and point editing of the polyline element.
#include <gtest/gtest.h>

#include <cmath>

#include "DatumsTest.hpp"
#include "geodesy/Proyeccion.hpp"
#include "data/routes/PolilineaCoords.hpp"

namespace {

// Builds short polylines near the equator and checks the nearest-point and nearest-segment
// searches, the bearing at each end, and the insertion, deletion, moving and joining of points.
// The fixture holds two projections, one working in metres and one in degrees, that the searches
// take by pointer. Tests append vertices straight into the point list, and Linea then computes the
// extremes once its three vertices are in. Results come back through reference and pointer
// arguments, so one set of variables is often reused from call to call.
class PolilineaBusqueda : public kt_test::ConDatums {
protected:
  void SetUp() override {
    ConDatums::SetUp();
    tm.Set_Transversal_Mercator(2.0);
    geo.SetTipo(PROY_LATLON);
  }
  static void Anyade(TPolilineaCoords& p, double lon, double lat) { *p.puntos.Nuevo() = TPuntoCoord(lon, lat); }
  // Three points along the equator, 0.01 degree (about 1113 m) apart, from
  // longitude 2.
  static void Linea(TPolilineaCoords& p) {
    for (int i = 0; i < 3; ++i) Anyade(p, 2.0 + 0.01 * i, 0.0);
    p.Calcula_Extremos();
  }
  TProyeccion tm, geo;
};

// One degree of the WGS84 equator is 111319.49 m. The tests also use the factor for latitude,
// where a degree is slightly shorter, so those offsets come out under 1 % smaller than written.
constexpr double kGradosPorMetro = 1.0 / 111319.49;

TEST_F(PolilineaBusqueda, LocatePointsAndSegments) {
  TPolilineaCoords p;
  Linea(p);
  int primero = 0, punto = 0, segmento = 0;
  TPuntoCoord en;
  double d = 0;
  // 5 m from point 1.
  const TPuntoCoord cerca(2.01 + 5 * kGradosPorMetro, 0);
  // Flag 1 on its own accepts vertices only, which leaves the segment output at -1.
  ASSERT_TRUE(p.Localiza_Punto(cerca, primero, punto, segmento, 10, &en, &d, &tm, 1));
  EXPECT_EQ(punto, 1);
  EXPECT_EQ(primero, 1);
  EXPECT_EQ(segmento, -1);
  // Points and segments: a segment replaces the point only when strictly
  // closer; the foot lies on the line (3 m), the point is 5 m away.
  const TPuntoCoord lado(2.01 + 5 * kGradosPorMetro, 3 * kGradosPorMetro);
  // The vertex is sqrt(5 * 5 + 3 * 3) = 5.8 m away and the foot 3 m, both within the radius of 10,
  // so segment 1 (vertex 1 to vertex 2) wins and both point outputs go to -1.
  ASSERT_TRUE(p.Localiza_Punto(lado, primero, punto, segmento, 10, &en, &d, &tm, 15));
  EXPECT_EQ(segmento, 1);
  EXPECT_EQ(punto, -1);
  EXPECT_EQ(primero, -1);
  EXPECT_NEAR(en.y, 0.0, 1e-7);
  // Along the line on the 6 371 km sphere: 0.01 degree is 1111.95 m.
  EXPECT_NEAR(d, 1111.95 + 5.0, 0.1);
  // Route navigation's flags: segments only when no point was found.
  ASSERT_TRUE(p.Localiza_Punto(cerca, primero, punto, segmento, 1000, &en, &d, &tm, 1 | 4 | 8 | 16));
  EXPECT_EQ(punto, 1);
  // The distance belongs to the vertex found, one whole segment from the start, so the 5 m beyond
  // it are not added.
  EXPECT_NEAR(d, 1111.95, 0.1);
  // Out of reach; no projection.
  EXPECT_FALSE(p.Localiza_Punto(TPuntoCoord(2.01, 0.1), primero, punto, segmento, 10, &en, &d, &tm, 3));
  // The position is within reach, but without a projection the search fails.
  EXPECT_FALSE(p.Localiza_Punto(cerca, primero, punto, segmento, 10, &en, &d, nullptr, 3));
}

TEST_F(PolilineaBusqueda, APositionOnTheLineIsItsOwnFoot) {
  TPolilineaCoords p;
  Linea(p);
  // On a vertex (found as a point first) and on a segment's inside: the
  // position on the line is the position itself, with every flag set.
  const struct {
    const char* legend;
    double lon;
    double along;  // [m]
  } casos[] = {{"on the middle vertex", 2.01, 1111.95}, {"inside the first segment", 2.005, 555.97}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    // 14 is 15 without bit 1, the vertex bit, so the same foot must come out with and without the
    // vertex search.
    for (int flags : {14, 15}) {
      SCOPED_TRACE(flags);
      int primero = 0, punto = 0, segmento = 0;
      TPuntoCoord en;
      double d = 0;
      ASSERT_TRUE(p.Localiza_Punto(TPuntoCoord(c.lon, 0), primero, punto, segmento, 1000, &en, &d, &tm, flags));
      EXPECT_NEAR(en.x, c.lon, 1e-9);
      EXPECT_NEAR(en.y, 0, 1e-9);
      EXPECT_NEAR(d, c.along, 0.1);
    }
  }
}

TEST_F(PolilineaBusqueda, NegativeRadiusIsTenMetres) {
  TPolilineaCoords p;
  Linea(p);
  int primero, punto, segmento;
  for (const TProyeccion* proy : {&tm, &geo}) {
    SCOPED_TRACE(proy == &tm ? "metres" : "degrees");
    // 9 m passes and 11 m fails under both projections, so the radius stays in metres even when
    // the projection yields degrees. The null pointers show that the foot and the distance are
    // optional outputs.
    EXPECT_TRUE(p.Localiza_Punto(TPuntoCoord(2.0, 9 * kGradosPorMetro), primero, punto, segmento, -1, nullptr,
                                 nullptr, proy, 1));
    EXPECT_FALSE(p.Localiza_Punto(TPuntoCoord(2.0, 11 * kGradosPorMetro), primero, punto, segmento, -1, nullptr,
                                  nullptr, proy, 1));
  }
}

TEST_F(PolilineaBusqueda, NearestProjected) {
  TPolilineaCoords vacia;
  int i = 0;
  vector2D c(0, 0);
  // With no points there is no distance to give, and -1 says so.
  EXPECT_DOUBLE_EQ(vacia.Punto_Cercano_Proyectado(vector2D(0, 0), &tm, i, c), -1.0);
  TPolilineaCoords p;
  Linea(p);
  ASSERT_TRUE(p.Proyecta_Puntos(&tm, false));
  vector2D sobre = p.Puntos_Proyectados()[0];
  sobre.x += 300;
  sobre.y += 20;
  // The position is 300 m along a first segment of about 1113 m and 20 m to its side. The nearest
  // vertex is some 301 m away, so a result of 20 proves that the distance is taken to the segment.
  EXPECT_NEAR(p.Punto_Cercano_Proyectado(sobre, &tm, i, c), 20.0, 1.0);
  EXPECT_EQ(i, 0);
}

TEST_F(PolilineaBusqueda, BearingAtTheEnds) {
  TPolilineaCoords p;
  Linea(p);
  // Bearings are in radians clockwise from north. Both ends give the direction of travel, not the
  // direction pointing out of the line.
  EXPECT_NEAR(p.Rumbo_Extremo(false, 20), M_PI / 2, 1e-3);  // east
  EXPECT_NEAR(p.Rumbo_Extremo(true, -1), M_PI / 2, 1e-3);
  TPolilineaCoords corta;
  Anyade(corta, 2.0, 0.0);
  Anyade(corta, 2.0 + 0.2 * kGradosPorMetro, 0.0);
  Anyade(corta, 2.0 + 0.4 * kGradosPorMetro, 0.0);
  // The points run east but span only 0.4 m, and the result is 0, not pi / 2. A 0 can therefore
  // mean no bearing as well as north.
  EXPECT_DOUBLE_EQ(corta.Rumbo_Extremo(false, 20), 0.0);
  TPolilineaCoords uno;
  Anyade(uno, 1, 1);
  EXPECT_DOUBLE_EQ(uno.Rumbo_Extremo(true, 20), 0.0);
}

TEST_F(PolilineaBusqueda, InsertingPoints) {
  TPolilineaCoords p;
  int indice = 5;
  // In an empty polyline the index passed in is ignored and comes back as 0, the place of the new
  // point.
  EXPECT_TRUE(p.Inserta_Punto_Proy(TPuntoCoord(1, 1), indice, &tm));
  EXPECT_EQ(indice, 0);
  Anyade(p, 2, 2);
  Anyade(p, 3, 3);
  indice = -1;
  // False does not mean that nothing was inserted: the point is at index 0 afterwards.
  EXPECT_FALSE(p.Inserta_Punto_Proy(TPuntoCoord(0, 0), indice, &tm));
  EXPECT_EQ(indice, 0);
  EXPECT_DOUBLE_EQ(p.puntos[0].x, 0);
  indice = 1;
  // The list is now 0, 1, 2, 3, so 1.5 goes between indexes 1 and 2 and the index returned is 2.
  EXPECT_TRUE(p.Inserta_Punto_Proy(TPuntoCoord(1.5, 1.5), indice, &tm));
  EXPECT_EQ(indice, 2);
  indice = -2;
  EXPECT_FALSE(p.Inserta_Punto_Proy(TPuntoCoord(1.5, 1.5), indice, nullptr));
  TPolilineaCoords area;
  area.tipo_poli = POLI_AREA;
  indice = 0;
  area.Inserta_Punto_Proy(TPuntoCoord(1, 1), indice, &tm);
  indice = 0;
  area.Inserta_Punto_Proy(TPuntoCoord(2, 1), indice, &tm);
  ASSERT_EQ(area.puntos.Numero(), 3);  // closed on its first point
  EXPECT_DOUBLE_EQ(area.puntos[2].x, 1);
  TPolilineaCoords punto;
  punto.tipo_poli = POLI_PUNTO;
  indice = 0;
  punto.Inserta_Punto_Proy(TPuntoCoord(1, 1), indice, &tm);
  EXPECT_FALSE(punto.Inserta_Punto_Proy(TPuntoCoord(2, 2), indice, &tm));
}

TEST_F(PolilineaBusqueda, DeletingAndMovingPoints) {
  TPolilineaCoords p;
  const double r1[5][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
  const double r2[4][2] = {{5, 5}, {6, 5}, {6, 6}, {5, 5}};
  for (auto& q : r1) Anyade(p, q[0], q[1]);
  for (auto& q : r2) Anyade(p, q[0], q[1]);
  p.Detecta_Partes();
  // The rings occupy indexes 0 to 4 and 5 to 8. Points 0, 4 and 5 are ring ends, whose removal
  // would open a ring, and 20 is past the list; 2 lies inside a ring and can go.
  EXPECT_FALSE(p.Borra_Punto(0));
  EXPECT_FALSE(p.Borra_Punto(4));
  EXPECT_FALSE(p.Borra_Punto(5));
  EXPECT_FALSE(p.Borra_Punto(20));
  EXPECT_TRUE(p.Borra_Punto(2));
  EXPECT_EQ(p.puntos.Numero(), 8);
  TPuntoCoord a(0.5, 0.5, 30);
  // Set beforehand to show that the move replaces position and altitude but keeps this value.
  p.puntos[1].aux = 7;
  p.Desplaza_a(a, 1);
  EXPECT_DOUBLE_EQ(p.puntos[1].x, 0.5);
  EXPECT_FLOAT_EQ(p.puntos[1].altura, 30);
  EXPECT_FLOAT_EQ(p.puntos[1].aux, 7);
}

TEST_F(PolilineaBusqueda, JoiningPolylines) {
  VectorP<TPolilineaCoords> lista(4, 4, true);
  TPolilineaCoords* a = new TPolilineaCoords;
  Anyade(*a, 0, 0);
  Anyade(*a, 1, 0);
  lista.Inserta_En_VectorP(a, -1);
  Une_Polilineas(lista);
  EXPECT_EQ(a->puntos.Numero(), 2);
  // Touching end to start: one run, the touching point doubled.
  TPolilineaCoords* b = new TPolilineaCoords;
  Anyade(*b, 1, 0);
  Anyade(*b, 2, 0);
  // Ending where a starts.
  TPolilineaCoords* c = new TPolilineaCoords;
  Anyade(*c, -1, 0);
  Anyade(*c, 0, 0);
  lista.Inserta_En_VectorP(b, -1);
  lista.Inserta_En_VectorP(c, -1);
  Une_Polilineas(lista);
  // The first element gathers the whole run, c then a then b, two points each. The other two
  // elements keep their places in the list.
  ASSERT_EQ(a->puntos.Numero(), 6);
  const double xs[6] = {-1, 0, 0, 1, 1, 2};
  for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(a->puntos[i].x, xs[i]) << i;
  EXPECT_EQ(lista.Numero(), 3);
}

}  // namespace
