// The position value: filled and plausible tests, auxiliary value, the
// distance methods and the bearing.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DatumsTest.hpp"
#include "TestSupport.hpp"
#include "base/FicheroQOR.hpp"
#include "base/StringNomFitx.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "geodesy/PuntoGrados.hpp"
#include "geodesy/PuntoUTM.hpp"
#include "platform/Paths.hpp"

namespace {

class PuntoCoordTest : public kt_test::ConDatums {};

struct Linea {
  double lon1, lat1, lon2, lat2, s12, azi1;
};

// GeodSolve lines on WGS 84 (tools/proyecciones/make_distance_reference.py).
std::vector<Linea> Lineas_GeodSolve() {
  std::istringstream in(kt_test::ReadFile(kt_test::DataPath("geodsolve/wgs84_lines.csv")));
  std::vector<Linea> out;
  std::string row;
  std::getline(in, row);
  while (std::getline(in, row)) {
    Linea l;
    if (std::sscanf(row.c_str(), "%lf,%lf,%lf,%lf,%lf,%lf", &l.lon1, &l.lat1, &l.lon2, &l.lat2, &l.s12, &l.azi1) == 6)
      out.push_back(l);
  }
  return out;
}

// Great-circle distance by the haversine formula on the 6 371 000 m sphere.
double Haversine(double lon1, double lat1, double lon2, double lat2) {
  const double k = M_PI / 180;
  const double a = std::pow(std::sin((lat2 - lat1) * k / 2), 2) +
                   std::cos(lat1 * k) * std::cos(lat2 * k) * std::pow(std::sin((lon2 - lon1) * k / 2), 2);
  return 2 * 6371000.0 * std::asin(std::sqrt(a));
}

}  // namespace

TEST_F(PuntoCoordTest, FilledAndPlausible) {
  TPuntoCoord p;
  EXPECT_FALSE(p.Rellenado());
  EXPECT_EQ(p.x, 200.0);
  struct {
    const char* legend;
    double x, y;
    bool filled, plausible;
  } cases[] = {{"null point", 0, 0, true, false},        {"x 182", 182.0, 10, true, true},
               {"x 190", 190.0, 10, false, false},       {"latitude 90", 10, 90, false, true},
               {"latitude -90.5", 10, -90.5, false, false}, {"ordinary", -3.7, 40.4, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.legend);
    TPuntoCoord q(c.x, c.y);
    EXPECT_EQ(q.Rellenado(), c.filled);
    EXPECT_EQ(q.Verifica_NoAberrante(), c.plausible);
  }
  TPuntoCoord q(-3.7, 40.4);
  q.Vacia();
  EXPECT_FALSE(q.Rellenado());
  EXPECT_EQ(q.x, -3.7);
}

TEST_F(PuntoCoordTest, AuxiliaryValueAndHelpers) {
  TPuntoCoord p(1, 2);
  p.SetDatoAux(2, 7.25);
  p.SetDatoAux(1, 99);
  EXPECT_EQ(p.GetDatoAux(2), 7.25);
  EXPECT_EQ(p.GetDatoAux(1), -1.0);
  TPuntoGrados g(5, 6, 123.5);
  p = g;
  EXPECT_EQ(p.GetDatoAux(2), 7.25);
  EXPECT_EQ(p.altura, 123.5f);

  TPuntoCoord a(10, 1), b(10, 2);
  EXPECT_EQ(TPuntoCoord::minimo_CoordX(a, b).y, 2);  // a tie gives the second
  EXPECT_EQ(TPuntoCoord::maximo_CoordX(a, b).y, 2);
  EXPECT_EQ(TPuntoCoord::minimo_CoordY(a, b), 1);
  TPuntoCoord c(-200, 95);
  c.Asegura_LimitesX();
  c.Asegura_LimitesY();
  EXPECT_EQ(c.x, -180);
  EXPECT_EQ(c.y, 90);
}

// Method 3 against GeographicLib's geodesic lengths on WGS 84, lines of 1 km
// to 1000 km at latitudes 75 S to 80 N: within 1e-4 relative (the
// mid-latitude formula's own error, worst about 7e-5).
TEST_F(PuntoCoordTest, EllipsoidMethodAgainstGeodSolve) {
  const std::vector<Linea> lineas = Lineas_GeodSolve();
  ASSERT_GT(lineas.size(), 150u);
  for (const Linea& l : lineas) {
    SCOPED_TRACE(testing::Message() << l.lat1 << " " << l.azi1 << " " << l.s12);
    TPuntoCoord a(l.lon1, l.lat1), b(l.lon2, l.lat2);
    EXPECT_NEAR(a.Distancia(b, DIST_ELIPSOIDE), l.s12, 1e-4 * l.s12);
  }
}

// Methods 1 and 2 against the haversine value on the same sphere: within
// 1e-6 relative (the law of cosines loses digits on short lines).
TEST_F(PuntoCoordTest, SphereMethodAgainstClosedForm) {
  for (const Linea& l : Lineas_GeodSolve()) {
    SCOPED_TRACE(testing::Message() << l.lat1 << " " << l.azi1 << " " << l.s12);
    TPuntoCoord a(l.lon1, l.lat1), b(l.lon2, l.lat2);
    const double h = Haversine(l.lon1, l.lat1, l.lon2, l.lat2);
    EXPECT_NEAR(a.Distancia(b, DIST_ESFERA), h, 1e-6 * h);
    EXPECT_EQ(a.Distancia(b, DIST_ESFERA2), a.Distancia(b, DIST_ESFERA));
  }
  // Antipodes and a quarter of the sphere.
  EXPECT_NEAR(TPuntoCoord(0, 0).Distancia(TPuntoCoord(180, 0), DIST_ESFERA), M_PI * 6371000.0, 1e-6);
  EXPECT_NEAR(TPuntoCoord(0, 0).Distancia(TPuntoCoord(0, 90 - 1e-12), DIST_ESFERA), M_PI / 2 * 6371000.0, 1e-3);
}

TEST_F(PuntoCoordTest, OtherMethodsAndDegenerateCases) {
  const TPuntoCoord a(10, 60), b(11, 61);
  // Flat: the cosine of the first point's latitude, so not symmetric.
  EXPECT_NEAR(a.Distancia(b, DIST_PLANA), std::hypot(0.5, 1.0) * 111194.92664455874, 1e-6);
  EXPECT_NE(a.Distancia(b, DIST_PLANA), b.Distancia(a, DIST_PLANA));
  EXPECT_NEAR(a.Distancia(b, DIST_ESTIMADA), 1.7 * 111194.92664455874, 1e-6);
  EXPECT_EQ(a.Distancia(b, 7), 0);
  EXPECT_EQ(a.Distancia(a, DIST_ESFERA), 0);
  // Closer than the law of cosines resolves (c within 1e-15 of 1): 0.
  EXPECT_EQ(a.Distancia(TPuntoCoord(10, 60.0000000001), DIST_ESFERA), 0);
  EXPECT_EQ(a.Distancia(a, DIST_ELIPSOIDE), 0);
}

TEST_F(PuntoCoordTest, Bearing) {
  const TPuntoCoord p(-3.7, 40.4);
  EXPECT_DOUBLE_EQ(p.Calcula_Rumbo(TPuntoCoord(-3.7, 41.0)), 2 * M_PI);  // due north: 2 pi
  EXPECT_DOUBLE_EQ(p.Calcula_Rumbo(TPuntoCoord(-3.7, 39.0)), M_PI);
  EXPECT_EQ(p.Calcula_Rumbo(p), 0);
  // The longitudes are never wrapped: 179 -> -179 counts as west.
  EXPECT_GT(TPuntoCoord(179, 10).Calcula_Rumbo(TPuntoCoord(-179, 10)), M_PI);
  // GeodSolve's initial azimuths of lines up to 300 km: within 0.01 degree.
  for (const Linea& l : Lineas_GeodSolve()) {
    if (l.s12 > 300000) continue;
    SCOPED_TRACE(testing::Message() << l.lat1 << " " << l.azi1 << " " << l.s12);
    const double r = TPuntoCoord(l.lon1, l.lat1).Calcula_Rumbo(TPuntoCoord(l.lon2, l.lat2)) * 180 / M_PI;
    EXPECT_NEAR(std::remainder(r - l.azi1, 360.0), 0, 0.01);
  }
}

// Geographic token form: three doubles (24 bytes in a binary file), the
// altitude narrowed on reading, the auxiliary value never written or read.
TEST_F(PuntoCoordTest, GeographicTokens) {
  kt_test::TempDir dir;
  TStringNomFitx name(kt_platform::FromSystemPath(dir.file("c.bin")).c_str());
  TPuntoCoord p(-3.5, 40.25, 650.5f);
  p.SetDatoAux(2, 9);
  {
    TFicheroQOR f;
    ASSERT_TRUE(f.Abre(name, FQ_WRITE | FQ_BINARY));
    p.Graba(f, PROY_LATLON);
    f.Cierra();
  }
  EXPECT_EQ(kt_test::ReadFile(dir.file("c.bin")).size(), 24u);
  TFicheroQOR f;
  ASSERT_TRUE(f.Abre(name, FQ_READ | FQ_BINARY));
  TPuntoCoord q;
  q.SetDatoAux(2, 4);
  q.Lee(f, PROY_MERCATOR);
  EXPECT_EQ(q.x, -3.5);
  EXPECT_EQ(q.y, 40.25);
  EXPECT_EQ(q.altura, 650.5f);
  EXPECT_EQ(q.GetDatoAux(2), 4);
}

// Damaged point tokens fail and leave the point as it was: tokens cut short
// (after the longitude, inside the UTM zone), values that are not finite or
// out of range.
TEST_F(PuntoCoordTest, DamagedTokensLeaveThePointUnchanged) {
  auto doble = [](double v) { return std::string(reinterpret_cast<const char*>(&v), 8); };
  auto flotante = [](float v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
  const double nan = std::nan("");
  struct Caso {
    const char* legend;
    EProyeccion kind;
    std::string bytes;
  } casos[] = {
      {"cut after the longitude", PROY_LATLON, doble(2.5)},
      {"cut inside the latitude", PROY_LATLON, doble(2.5) + doble(41.0).substr(0, 5)},
      {"cut before the altitude", PROY_LATLON, doble(2.5) + doble(41.0)},
      {"latitude NaN", PROY_LATLON, doble(2.5) + doble(nan) + doble(0)},
      {"longitude infinite", PROY_LATLON, doble(INFINITY) + doble(41.0) + doble(0)},
      {"latitude 1e308", PROY_LATLON, doble(2.5) + doble(1e308) + doble(0)},
      {"altitude beyond a float", PROY_LATLON, doble(2.5) + doble(41.0) + doble(1e300)},
      {"UTM cut before the zone", PROY_UTM, doble(430000) + doble(4580000) + flotante(10)},
      {"UTM cut before the band", PROY_UTM, doble(430000) + doble(4580000) + flotante(10) + "\x1f"},
      {"UTM easting NaN", PROY_UTM, doble(nan) + doble(4580000) + flotante(10) + "\x1fT"},
      {"UTM zone 0", PROY_UTM, doble(430000) + doble(4580000) + flotante(10) + std::string(1, '\0') + "T"},
      {"UTM zone 99", PROY_UTM, doble(430000) + doble(4580000) + flotante(10) + "\x63T"},
  };
  kt_test::TempDir dir;
  const std::string ruta = dir.file("p.bin");
  TStringNomFitx name(kt_platform::FromSystemPath(ruta).c_str());
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    kt_test::WriteFile(ruta, c.bytes);
    TFicheroQOR f;
    ASSERT_TRUE(f.Abre(name, FQ_READ | FQ_BINARY));
    TPuntoCoord q(-3.5, 40.25, 7);
    EXPECT_FALSE(q.Lee(f, c.kind));
    EXPECT_EQ(q.x, -3.5);
    EXPECT_EQ(q.y, 40.25);
    EXPECT_EQ(q.altura, 7);
  }
}

// The UTM paths: zone and letter from the position, the way back, planar
// measures inside a zone and across neighbouring zones, and the sphere
// beyond. Scale of UTM on the central meridian is 0.9996, so planar and
// ellipsoid lengths agree to about 0.1 % near it.
TEST_F(PuntoCoordTest, UtmConversionsAndMeasures) {
  const TPuntoCoord madrid(-3.7, 40.4, 650);
  TPuntoUTM u;
  EXPECT_TRUE(madrid.A_UTM(u, -1));
  EXPECT_EQ(u.zona.numero, 30);
  EXPECT_EQ(u.zona.letra, 'T');
  TPuntoCoord back;
  back.SetDatoAux(2, 3);
  back = u;
  EXPECT_NEAR(back.x, -3.7, 1e-8);
  EXPECT_NEAR(back.y, 40.4, 1e-8);
  EXPECT_EQ(back.GetDatoAux(2), 3);

  const TPuntoCoord cerca(-3.6, 40.5);
  const double elipsoide = madrid.Distancia(cerca, DIST_ELIPSOIDE);
  EXPECT_NEAR(madrid.Distancia(cerca, DIST_UTM), elipsoide, 1e-3 * elipsoide);
  // Zones 30 and 31: the other point is taken into zone 30.
  const TPuntoCoord este(0.5, 40.6);
  EXPECT_NEAR(madrid.Distancia(este, DIST_UTM), madrid.Distancia(este, DIST_ELIPSOIDE), 2e-3 * 360000);
  // Zones 30 and 34: the sphere of method 2.
  const TPuntoCoord lejos(20.0, 41.0);
  EXPECT_NEAR(madrid.Distancia(lejos, DIST_UTM), madrid.Distancia(lejos, DIST_ESFERA2), 1e-3);

  vector2D d(7, 7);
  EXPECT_FALSE(madrid.Diferencia_UTM(TPuntoCoord(0, 0), d));
  EXPECT_EQ(d.x, 7);
  ASSERT_TRUE(madrid.Diferencia_UTM(cerca, d));
  EXPECT_NEAR(d.norma(), madrid.Distancia(cerca, DIST_UTM), 1e-6);
  ASSERT_TRUE(madrid.Diferencia_UTM(este, d));
  EXPECT_GT(d.x, 300000);

  // 1000 m towards grid north-east and back by the difference vector.
  TPuntoCoord destino;
  destino.SetDatoAux(2, 8);
  madrid.Punto_a_Rumbo_Distancia(destino, M_PI / 4, 1000);
  EXPECT_EQ(destino.altura, 650);
  EXPECT_EQ(destino.GetDatoAux(2), 8);
  ASSERT_TRUE(madrid.Diferencia_UTM(destino, d));
  EXPECT_NEAR(d.x, 1000 / std::sqrt(2.0), 1e-4);
  EXPECT_NEAR(d.y, 1000 / std::sqrt(2.0), 1e-4);

  TPuntoCoord movido = madrid;
  EXPECT_TRUE(movido.Efectua_Offset(vector3D(0, 100, 5)));
  EXPECT_NEAR(movido.altura, 655, 1e-3);
  EXPECT_NEAR(madrid.Distancia(movido, DIST_UTM), 100, 1e-4);
}

// UTM token form: easting, northing (doubles), altitude (float), zone
// number and letter (chars): 22 bytes; read back through the UTM inverse.
TEST_F(PuntoCoordTest, UtmTokens) {
  kt_test::TempDir dir;
  TStringNomFitx name(kt_platform::FromSystemPath(dir.file("u.bin")).c_str());
  const TPuntoCoord p(151.2, -33.87, 58);
  {
    TFicheroQOR f;
    ASSERT_TRUE(f.Abre(name, FQ_WRITE | FQ_BINARY));
    p.Graba(f, PROY_UTM);
    f.Cierra();
  }
  const std::string bytes = kt_test::ReadFile(dir.file("u.bin"));
  ASSERT_EQ(bytes.size(), 22u);
  EXPECT_EQ(bytes[20], 56);   // zone 56
  EXPECT_EQ(bytes[21], 'H');  // band H
  TFicheroQOR f;
  ASSERT_TRUE(f.Abre(name, FQ_READ | FQ_BINARY));
  TPuntoCoord q;
  q.Lee(f, PROY_UTM);
  EXPECT_NEAR(q.x, 151.2, 1e-8);
  EXPECT_NEAR(q.y, -33.87, 1e-8);
  EXPECT_EQ(q.altura, 58);
}
