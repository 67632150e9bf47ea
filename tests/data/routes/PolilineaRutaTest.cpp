// Conversions between a polyline and a route.
#include <gtest/gtest.h>

#include "DatumsTest.hpp"
#include "data/routes/Ruta.hpp"
#include "data/routes/PolilineaCoords.hpp"

namespace {

// Checks both conversions between a polyline and a route. Ruta_De_Polilinea drops the route's
// points, puts the polyline's two ends in their place and hangs a copy of the line on leg 0;
// Polilinea_De_Ruta chains points and leg lines into one line. Linea builds the input for the
// first direction, and each test ends with a source of one point, which must leave the target as
// it was.
class PolilineaRuta : public kt_test::ConDatums {
 protected:
  // Point i lies at 2.0 + 0.01 i, 41.0 + 0.002 i, altitude 100 + i, so with n = 4 the last is
  // 2.03, 41.006, 103.
  static void Linea(TPolilineaCoords& p, int n) {
    for (int i = 0; i < n; ++i) *p.puntos.Nuevo() = TPuntoCoord(2.0 + 0.01 * i, 41.0 + 0.002 * i, 100.0f + i);
    p.Calcula_Extremos();
  }
};

TEST_F(PolilineaRuta, PolylineBecomesATwoPointRoute) {
  TPolilineaCoords p;
  Linea(p, 4);
  p.nombre = "arc";
  TRuta r;
  r.color = 0x123456;
  // This point must vanish in the conversion: two points are expected afterwards, not three.
  r.Anyade_Punto_Nombre(TPuntoCoord(5, 5), "old");
  Ruta_De_Polilinea(p, r);
  ASSERT_EQ(r.Numero_Balizas(), 2);
  EXPECT_STREQ(r.Punto(0).nom.c_str(), "Start");
  EXPECT_STREQ(r.Punto(1).nom.c_str(), "End");
  EXPECT_DOUBLE_EQ(r.Punto(0).pos.x, 2.0);
  EXPECT_DOUBLE_EQ(r.Punto(1).pos.x, 2.03);
  EXPECT_FLOAT_EQ(r.Punto(1).pos.altura, 103.0f);
  EXPECT_EQ(r.ancho_linea, 5);
  TPolilineaCoords* tramo = r.Polilinea_Tramo(0);
  ASSERT_NE(tramo, nullptr);
  ASSERT_NE(tramo, &p) << "a copy";
  ASSERT_EQ(tramo->Numero_Puntos(), 4) << "starts on the point: nothing put in front";
  EXPECT_DOUBLE_EQ(tramo->puntos[3].y, 41.006);
  EXPECT_EQ(tramo->tipo_poli, POLI_LINEA);
  ASSERT_NE(tramo->atributos, nullptr);
  EXPECT_EQ(tramo->atributos->ancho_minimo, 5);
  EXPECT_EQ(tramo->atributos->color_borde, 0x123456u);
  // 0.03 degrees of longitude at latitude 41 is about 2500 m, so the leg's length has been
  // computed.
  EXPECT_GT(tramo->longitud, 2000.0f);
  EXPECT_EQ(r.Polilinea_Tramo(1), nullptr);
  EXPECT_EQ(p.Numero_Puntos(), 4) << "the source is untouched";

  // A one-point polyline leaves the route unchanged.
  TPolilineaCoords uno;
  Linea(uno, 1);
  Ruta_De_Polilinea(uno, r);
  ASSERT_EQ(r.Numero_Balizas(), 2);
  // The same pointer as before shows that the leg was not rebuilt.
  EXPECT_EQ(r.Polilinea_Tramo(0), tramo);
}

TEST_F(PolilineaRuta, RoutePathBecomesOneLine) {
  TRuta r;
  r.color = 0x00FF00;
  r.ancho_linea = 3;
  r.Anyade_Punto_Nombre(TPuntoCoord(2.0, 41.0), "A");
  r.Anyade_Punto_Nombre(TPuntoCoord(2.1, 41.0), "B");
  r.Anyade_Punto_Nombre(TPuntoCoord(2.1, 41.1), "C");
  TPolilineaCoords* tramo = new TPolilineaCoords();
  *tramo->puntos.Nuevo() = TPuntoCoord(2.03, 41.01);
  *tramo->puntos.Nuevo() = TPuntoCoord(2.06, 41.01);
  r.Pon_Polilinea_Tramo(tramo, 0);  // puts A in front: 3 points
  ASSERT_EQ(tramo->Numero_Puntos(), 3);

  TPolilineaCoords p;
  Polilinea_De_Ruta(r, p);
  // 2.0 comes twice, from point A and from the leg's first point on it: nothing removes
  // duplicates. B and C share 2.1 and differ in latitude.
  const double xs[] = {2.0, 2.0, 2.03, 2.06, 2.1, 2.1};
  ASSERT_EQ(p.Numero_Puntos(), 6);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_DOUBLE_EQ(p.puntos[i].x, xs[i]);
  }
  EXPECT_DOUBLE_EQ(p.puntos[5].y, 41.1);
  EXPECT_EQ(p.tipo_poli, POLI_LINEA);
  EXPECT_EQ(p.atributos->color_borde, 0x00FF00u);
  EXPECT_EQ(p.atributos->ancho_minimo, 3);
  TRectCoord extension;
  ASSERT_TRUE(p.Incre_Extremos(extension));
  EXPECT_NEAR(extension.p2.Get_y(), 41.1, 1e-5);

  // A route of one point leaves the polyline as it was.
  TRuta una;
  una.Anyade_Punto_Nombre(TPuntoCoord(3.0, 40.0), "X");
  TPolilineaCoords q;
  Polilinea_De_Ruta(una, q);
  EXPECT_EQ(q.Numero_Puntos(), 0);
  EXPECT_EQ(q.atributos, nullptr);
}

}  // namespace
