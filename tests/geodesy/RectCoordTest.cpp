// Extended coordinates and coordinate rectangles. Expected values are
// worked by hand from the definitions (spherical Mercator x = a * lon in
// radians with a = 6 378 137 m, WGS 84 as datum 0 of the test table).
#include <gtest/gtest.h>

#include <cmath>

#include "DatumsTest.hpp"
#include "base/DString.hpp"
#include "geodesy/ConversionUTM.hpp"
#include "geodesy/Proyeccion.hpp"
#include "geodesy/ProyeccionPolyconic.hpp"
#include "geodesy/PuntoCoordE.hpp"
#include "geodesy/PuntoGrados.hpp"
#include "geodesy/RectCoord.hpp"

namespace {

const double kA = 6378137.0;  // WGS 84 semi-major axis [m]
const double kRad = 0.017453292519943295;

class CoordETest : public kt_test::ConDatums {
};

TPuntoCoordE Geo(double lon, double lat, float alt = 0) { return TPuntoCoordE(TPuntoCoord(lon, lat, alt)); }

}  // namespace

TEST_F(CoordETest, KindsAndReferences) {
  TPuntoCoordE a = Geo(2.17, 41.385);
  TPuntoCoordE b(a);
  EXPECT_EQ(b.ref, &b.valor);
  b = a;
  EXPECT_EQ(b.ref, &b.valor);
  EXPECT_EQ(b.tipo, PROY_LATLON);
  // Relabelling keeps the numbers.
  ASSERT_TRUE(b.Convierte_Tipo(PROY_UTM, false, -1));
  EXPECT_EQ(b.tipo, PROY_UTM);
  EXPECT_EQ(b.Get_x(), 2.17);
  // A kind without any projection: x = y = 0 in that kind.
  TPuntoCoordE c = Geo(2.17, 41.385);
  EXPECT_TRUE(c.Convierte_Tipo(13, true, -1));
  EXPECT_EQ(c.tipo, 13);
  EXPECT_EQ(c.Get_x(), 0);
  TPuntoGrados g;
  EXPECT_FALSE(c.A_Grados(g, -1));
  TPuntoUTM u;
  u.x = 431234;
  u.y = 4581234;
  u.zona = TZona(31, 'T');
  u.altura = 12;
  c = u;
  EXPECT_EQ(c.tipo, PROY_UTM);
  EXPECT_EQ(c.zona.letra, 'T');
  EXPECT_EQ(c.valor.altura, 12);
}

TEST_F(CoordETest, ProjectedKindRoundTrip) {
  TPuntoCoordE p = Geo(30.0, 10.0, 5);
  ASSERT_TRUE(p.Convierte_Tipo(PROY_MERCATOR, true, -1));
  EXPECT_EQ(p.tipo, PROY_MERCATOR);
  EXPECT_NEAR(p.Get_x(), kA * 30.0 * kRad, 1e-6);  // [m]
  TPuntoCoord back = p.A_PuntoCoord();
  EXPECT_NEAR(back.x, 30.0, 1e-9);
  EXPECT_NEAR(back.y, 10.0, 1e-9);
  EXPECT_EQ(back.altura, 5);
  // Comparisons across kinds take the first in geographic degrees.
  EXPECT_EQ(TPuntoCoordE::Compara_X(p, Geo(31, 0)), -1);
  EXPECT_EQ(TPuntoCoordE::Compara_X(p, Geo(29, 0)), 1);
  // The minimum x of a Mercator and a geographic point, in Mercator.
  TPuntoCoordE m = TPuntoCoordE::minimo_CoordX(p, Geo(20.0, 50.0));
  EXPECT_EQ(m.tipo, PROY_MERCATOR);
  EXPECT_NEAR(m.Get_x(), kA * 20.0 * kRad, 1e-6);
}

// Kinds built by their classes rather than found in the catalogue convert
// through them: 17 (degrees), 23 (earth-centred on WGS 84) and 24 (on a
// sphere of WGS 84's semi-major axis), never x = y = 0. Expected values: PROJ cct 9.1.1
// +proj=cart +ellps=WGS84 for kind 23, 1 mm; a * cos(lat) * cos(lon) and
// a * cos(lat) * sin(lon) for kind 24.
TEST_F(CoordETest, KindsBuiltByTheirClasses) {
  struct Caso {
    const char* legend;
    EProyeccion kind;
    double x, y;
  } casos[] = {
      {"degrees", PROY_LATLON_GRADOS, 2.0, 41.0},
      {"earth-centred", PROY_ECEF, 4817654.4418, 168236.2003},
      {"earth-centred on a sphere", PROY_ECEF_ESFERA, kA * std::cos(41 * kRad) * std::cos(2 * kRad),
       kA * std::cos(41 * kRad) * std::sin(2 * kRad)},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TPuntoCoordE p = Geo(2.0, 41.0);
    ASSERT_TRUE(p.Convierte_Tipo(c.kind, true, -1));
    EXPECT_EQ(p.tipo, c.kind);
    EXPECT_NEAR(p.Get_x(), c.x, 1e-3);
    EXPECT_NEAR(p.Get_y(), c.y, 1e-3);
  }
  // Kind 17 comes back; the earth-centred kinds keep no Z and cannot.
  TPuntoCoordE p = Geo(2.0, 41.0);
  ASSERT_TRUE(p.Convierte_Tipo(PROY_LATLON_GRADOS, true, -1));
  const TPuntoCoord back = p.A_PuntoCoord();
  EXPECT_NEAR(back.x, 2.0, 1e-8);
  EXPECT_NEAR(back.y, 41.0, 1e-8);
}

TEST_F(CoordETest, ClampsLatitudes) {
  TPuntoCoordE p = Geo(0, 95);
  p.Asegura_LimitesY();
  EXPECT_EQ(p.Get_y(), 90);
}

TEST_F(CoordETest, GeographicRectangleGrowth) {
  TRectCoord r;
  EXPECT_FALSE(r.Incre_Punto(TPuntoCoord(0, 0), 0, true));
  EXPECT_FALSE(r.rellenado);
  ASSERT_TRUE(r.Incre_Punto(TPuntoCoord(2.0, 41.0, 100), 0.05, true));
  EXPECT_EQ(r.Ancho(), 0);
  EXPECT_EQ(r.Alto(), 0) ;
  EXPECT_TRUE(r.Es_Pequenyo());
  r.Incre_Punto(TPuntoCoord(3.0, 40.0, 50), 0, true);
  r.Incre_Punto(TPuntoCoord(2.5, 42.0, 300), 0, true);
  EXPECT_EQ(r.p1.Get_x(), 2.0);
  EXPECT_EQ(r.p1.Get_y(), 40.0);
  EXPECT_EQ(r.p2.Get_x(), 3.0);
  EXPECT_EQ(r.p2.Get_y(), 42.0);
  EXPECT_EQ(r.p1.valor.altura, 50);
  EXPECT_EQ(r.p2.valor.altura, 300);
  EXPECT_EQ(r.Desnivel(), 250);
  EXPECT_TRUE(r.Contiene(TPuntoCoord(3.0, 41.0)));  // on the edge
  EXPECT_FALSE(r.Contiene(TPuntoCoord(3.01, 41.0)));
  double v[4];
  r.Obten_Limites(v);
  EXPECT_EQ(v[0], 2.0);  // west, east, north, south
  EXPECT_EQ(v[1], 3.0);
  EXPECT_EQ(v[2], 42.0);
  EXPECT_EQ(v[3], 40.0);
  TRectCoord vacio;
  EXPECT_FALSE(r.Incre_Rect(vacio));
}

TEST_F(CoordETest, GeographicRectangleAcrossTheEquator) {
  TRectCoord r(TPuntoCoord(10, 20), TPuntoCoord(11, -10));
  r.Normaliza();
  EXPECT_EQ(r.p1.Get_y(), -10);
  EXPECT_EQ(r.p2.Get_y(), 20);
  // Width at the equator: a * 1 degree in radians.
  EXPECT_NEAR(r.Ancho(), kA * kRad, 1e-6);
  TRectCoord n(TPuntoCoord(10, 40), TPuntoCoord(11, 50));
  EXPECT_NEAR(n.Ancho(), kA * std::cos(40 * kRad) * kRad, 1e-6);
  TPuntoCoord c;
  ASSERT_TRUE(r.Centro(c));
  EXPECT_EQ(c.x, 10.5);
  EXPECT_EQ(c.y, 5);
  // Longitudes are plain numbers: 179 and -179 give a 358 degree extent.
  TRectCoord w(TPuntoCoord(179, 0), TPuntoCoord(-179, 1));
  w.Normaliza();
  ASSERT_TRUE(w.Centro(c));
  EXPECT_EQ(c.x, 0);
}

TEST_F(CoordETest, RectangleOverlapsAndClipping) {
  TRectCoord a(TPuntoCoord(0, 0), TPuntoCoord(10, 10));
  TRectCoord b(TPuntoCoord(10, 5), TPuntoCoord(20, 15));
  TRectCoord c(TPuntoCoord(10.5, 5), TPuntoCoord(20, 15));
  EXPECT_TRUE(a.Contiene_Rect(b));  // shared edge
  EXPECT_FALSE(a.Contiene_Rect(c));
  a.Amplia(1000);
  double d = 1000 * 0.00000015873015873015874 * 57.29577951308232;
  EXPECT_NEAR(a.p1.Get_x(), -d, 1e-12);
  EXPECT_NEAR(a.p2.Get_y(), 10 + d, 1e-12);
  TRectCoord m(TPuntoCoord(-120, 30), TPuntoCoord(60, 89));
  m.Limita_Longitud(-90.5, 90.5);
  m.Limita_Latitud(35, 90);
  EXPECT_EQ(m.p1.Get_x(), -90.5);
  EXPECT_EQ(m.p2.Get_x(), 60);
  EXPECT_EQ(m.p1.Get_y(), 35);
}

TEST(TRectCoordf, Basics) {
  TRectCoordf f;
  TPuntoCoord c;
  EXPECT_FALSE(f.Centro(c));
  f.Incre_Punto(TPuntoCoord(1, 2));
  EXPECT_EQ(f.x1, 1);
  EXPECT_EQ(f.y2, 2);
  f.Incre_Punto(TPuntoCoord(3, -2));
  EXPECT_FALSE(f.Contiene(TPuntoCoord(3, 0), 0));  // edges are outside
  EXPECT_TRUE(f.Contiene(TPuntoCoord(3, 0), 0.1));
  ASSERT_TRUE(f.Centro(c));
  EXPECT_EQ(c.x, 2);
  TRectCoordf g;
  g.Incre_Punto(TPuntoCoord(3, 2));
  g.Incre_Punto(TPuntoCoord(4, 5));
  EXPECT_TRUE(TRectCoordf::Intersecta(f, g));
  TRectCoord r;
  EXPECT_FALSE(r.Incre_Rectf(TRectCoordf()));
  EXPECT_TRUE(r.Incre_Rectf(g));
  EXPECT_EQ(r.p2.Get_y(), 5);
}

TEST_F(CoordETest, GridClipping) {
  TProyeccion p;
  ASSERT_TRUE(p.SetTipo(PROY_POLYCONIC));
  auto* poly = static_cast<TProyeccionPolyconic*>(p.GetProyeccion());
  poly->lon0 = -54;
  TRectCoord r(TPuntoCoord(-170, -10), TPuntoCoord(60, 10));
  poly->Corta_Rect_Rejilla(r);
  EXPECT_EQ(r.p1.Get_x(), -144.5);
  EXPECT_EQ(r.p2.Get_x(), 36.5);
  EXPECT_EQ(r.p1.Get_y(), -10);
  // The base slot leaves a rectangle as it is.
  TProyeccion m;
  ASSERT_TRUE(m.SetTipo(PROY_MERCATOR));
  TRectCoord s(TPuntoCoord(-170, -10), TPuntoCoord(60, 10));
  m.GetProyeccion()->Corta_Rect_Rejilla(s);
  EXPECT_EQ(s.p1.Get_x(), -170);
}

// UTM extents; sizes checked against the sphere of the WGS 84 semi-major
// axis, with tolerances covering the UTM scale factor (0.9996 to 1.0004).
TEST_F(CoordETest, UTMGrowthByAMargin) {
  TRectCoord r;
  ASSERT_TRUE(r.Incre_Punto(TPuntoCoord(2.17, 41.385), 100, true));
  EXPECT_EQ(r.p1.tipo, PROY_UTM);
  EXPECT_EQ(r.p2.tipo, PROY_UTM);
  TPuntoUTM u;
  TPuntoCoord(2.17, 41.385).A_UTM(u, -1);
  EXPECT_NEAR(r.p1.Get_x(), u.x - 100, 1e-6);
  EXPECT_NEAR(r.p1.Get_y(), u.y - 100, 1e-6);
  EXPECT_NEAR(r.p2.Get_x(), u.x + 100, 1e-6);
  EXPECT_NEAR(r.p2.Get_y(), u.y + 100, 1e-6);
  EXPECT_NEAR(r.Ancho(), 200, 1e-6);
  EXPECT_NEAR(r.Alto(), 200, 1e-6);
  EXPECT_FALSE(r.Es_Pequenyo());
  EXPECT_TRUE(r.Contiene(TPuntoCoord(2.17, 41.385)));
  EXPECT_FALSE(r.Contiene(TPuntoCoord(2.17, 41.3865)));  // ~167 m north
}

// A UTM rectangle grows another by its corners' positions, not by its
// eastings and northings read as degrees.
TEST_F(CoordETest, UTMRectangleGrowsAnother) {
  TRectCoord utm;
  ASSERT_TRUE(utm.Incre_Punto(TPuntoCoord(2.17, 41.385), 100, true));
  ASSERT_EQ(utm.p1.tipo, PROY_UTM);
  TRectCoord r;
  ASSERT_TRUE(r.Incre_Punto(TPuntoCoord(2.0, 41.0), 0, true));
  ASSERT_TRUE(r.Incre_Rect(utm));
  EXPECT_TRUE(r.Contiene(TPuntoCoord(2.17, 41.385)));
  // 100 m are about 0.0012 degrees of longitude and 0.0009 of latitude here.
  EXPECT_NEAR(r.p2.Get_x(), 2.17 + 0.0012, 0.0002);
  EXPECT_NEAR(r.p2.Get_y(), 41.385 + 0.0009, 0.0002);
  EXPECT_EQ(r.p1.Get_x(), 2.0);
  EXPECT_EQ(r.p1.Get_y(), 41.0);
}

// A datum shift keeps a UTM point in its own zone, and the configured datum
// named by -1 or by its index is no shift at all.
TEST_F(CoordETest, DatumShiftKeepsTheUtmZone) {
  TPuntoUTM u;
  const TZona z31(31, 'T');
  DString error;
  ASSERT_TRUE(Grados_a_UTM(TPuntoGrados(6.2, 45.0), u, -1, -1, error, &z31));
  TPuntoCoordE p;
  p = u;
  TPuntoCoordE q(p);
  q.Convierte_Datum(-1, TListaDatums::Indice_Configurado());
  EXPECT_EQ(q.tipo, PROY_UTM);
  EXPECT_EQ(q.zona.numero, 31);
  EXPECT_EQ(q.Get_x(), p.Get_x());
  EXPECT_EQ(q.Get_y(), p.Get_y());

  const int ed50 = Datum("European 1950");
  ASSERT_GT(ed50, 0);
  q.Convierte_Datum(0, ed50);
  EXPECT_EQ(q.zona.numero, 31);
  EXPECT_GT(std::hypot(q.Get_x() - p.Get_x(), q.Get_y() - p.Get_y()), 50.0);
  EXPECT_LT(std::hypot(q.Get_x() - p.Get_x(), q.Get_y() - p.Get_y()), 300.0);
}

TEST_F(CoordETest, UTMRectangleAcrossTheEquator) {
  TRectCoord r;
  r.Incre_Punto(TPuntoCoord(3.0, 0.01), 100, true);
  r.Incre_Punto(TPuntoCoord(3.0, -0.01), 100, true);
  EXPECT_EQ(r.p1.zona.Es_Sur(), true);
  EXPECT_EQ(r.p2.zona.Es_Sur(), false);
  // 0.02 degrees of latitude is 2 211.4 m on the ellipsoid, plus the margins.
  EXPECT_NEAR(r.Alto(), 2211.4 * 0.9996 + 200, 2.0);
  EXPECT_TRUE(r.Contiene(TPuntoCoord(3.0, 0.0)));
  EXPECT_TRUE(r.Contiene(TPuntoCoord(3.0, -0.005)));
  EXPECT_FALSE(r.Contiene(TPuntoCoord(3.0, 0.02)));
  EXPECT_FALSE(r.Contiene(TPuntoCoord(3.0, -0.02)));
  TPuntoCoord c;
  ASSERT_TRUE(r.Centro(c));
  EXPECT_NEAR(c.x, 3.0, 1e-6);
  EXPECT_NEAR(c.y, 0.0, 1e-6);
  r.Normaliza();
  EXPECT_TRUE(r.p1.zona.Es_Sur());
  EXPECT_TRUE(r.Contiene(TPuntoCoord(3.0, 0.0)));
  // A southern northing next to the equator is not clamped.
  TPuntoCoordE s = r.p1;
  double y = s.Get_y();
  s.Asegura_LimitesY();
  EXPECT_EQ(s.Get_y(), y);
  double v[4];
  r.Obten_Limites(v);
  EXPECT_LT(v[3], -0.01);  // south
  EXPECT_GT(v[2], 0.01);   // north
}

TEST_F(CoordETest, UTMRectangleAcrossZones) {
  TRectCoord r;
  r.Incre_Punto(TPuntoCoord(-0.1, 41.0), 0.5, true);  // zone 30
  r.Incre_Punto(TPuntoCoord(0.1, 41.1), 0.5, true);   // zone 31
  EXPECT_EQ(r.p1.zona.numero, 30);
  EXPECT_EQ(r.p2.zona.numero, 31);
  // The width is taken in the first corner's zone: the eastings of the two
  // corner positions in zone 30 (the conversions are checked against PROJ
  // in ConversionUTMTest), 1 m for the margins.
  TPuntoUTM w, e;
  DString error;
  TZona z30(30, 'T');
  ASSERT_TRUE(Grados_a_UTM(TPuntoGrados(-0.1, 41.0), w, 0, 0, error, &z30));
  ASSERT_TRUE(Grados_a_UTM(TPuntoGrados(0.1, 41.1), e, 0, 0, error, &z30));
  EXPECT_NEAR(r.Ancho(), e.x - w.x, 1.5);
  EXPECT_NEAR(r.Alto(), 0.1 * kRad * 6363000, 300);  // meridian radius of curvature near 41 N
  // Northings of different zones are compared as they stand (they differ
  // by some 300 m at one latitude here), so the points tested lie well
  // inside the latitude band.
  EXPECT_TRUE(r.Contiene(TPuntoCoord(0.0, 41.05)));
  EXPECT_TRUE(r.Contiene(TPuntoCoord(-0.05, 41.05)));
  EXPECT_FALSE(r.Contiene(TPuntoCoord(0.2, 41.05)));
  EXPECT_FALSE(r.Contiene(TPuntoCoord(-0.2, 41.05)));
  EXPECT_FALSE(r.Contiene(TPuntoCoord(0.0, 41.2)));
  TPuntoCoord c;
  ASSERT_TRUE(r.Centro(c));
  EXPECT_NEAR(c.x, 0.0, 1e-3);
  // Extended coordinates in different zones: their northings compare as
  // they stand, and the minimum x takes the western zone.
  TPuntoCoordE a, b;
  TPuntoUTM ua, ub;
  TPuntoCoord(0.1, 41.0).A_UTM(ua, -1);
  TPuntoCoord(-0.1, 41.2).A_UTM(ub, -1);
  a = ua;
  b = ub;
  TPuntoCoordE m = TPuntoCoordE::minimo_CoordX(a, b);
  EXPECT_EQ(m.zona.numero, 30);
  EXPECT_EQ(m.Get_x(), ub.x);
  EXPECT_EQ(m.Get_y(), ua.y);
  EXPECT_EQ(TPuntoCoordE::Compara_Y(a, b), -1);
}
