// Mercator, polyconic, earth-centred and Albers against PROJ's cct on the
// committed table tests/data/proyecciones/proj_cct.csv
// (tools/proyecciones/make_projection_reference.py), plus their own edge
// cases.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "DatumsTest.hpp"
#include "TestSupport.hpp"
#include "base/vector2D.hpp"
#include "geodesy/ProyeccionAlbers.hpp"
#include "geodesy/ProyeccionECEF.hpp"
#include "geodesy/ProyeccionLatLon.hpp"
#include "geodesy/ProyeccionMercator.hpp"
#include "geodesy/ProyeccionPolyconic.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "geodesy/PuntoGrados.hpp"

namespace {

// Checks map projections in both directions against reference values and at their edge cases. In
// the table-driven test each row becomes a Fila, Crea builds the projection it names, and the
// forward result and the inverse are compared with the row's numbers. The remaining tests need no
// table: they use points whose answer follows from geometry, such as a pole, the equator or a
// false origin, and also cover the reading and writing of description lines. Datums are passed as
// indices into the list from Lista_Datums, where -1 stands for the configured one, a static
// setting that the Albers test changes as it runs.
struct Fila {
  std::string kind, datum;
  // The meaning of p depends on kind: "poly" uses p[0] as its central meridian, Albers uses all
  // six in the order set in Crea, and the other kinds ignore them.
  double p[6];
  double lon, lat, h, x, y, z;
};

std::vector<Fila> Tabla() {
  std::istringstream in(kt_test::ReadFile(kt_test::DataPath("proyecciones/proj_cct.csv")));
  std::vector<Fila> out;
  std::string row;
  // The heading line is dropped here so that its text never reaches std::stod, which throws on
  // anything that does not start with a number.
  std::getline(in, row);
  while (std::getline(in, row)) {
    std::vector<std::string> c;
    std::stringstream s(row);
    std::string cell;
    while (std::getline(s, cell, ',')) c.push_back(cell);
    // A full row has 2 names, 6 parameters and 6 coordinates. Other lengths are skipped silently;
    // a row ending in a comma also counts one cell short, because getline yields no empty last
    // cell.
    if (c.size() != 14) continue;
    Fila f;
    f.kind = c[0];
    f.datum = c[1];
    for (int i = 0; i < 6; ++i) f.p[i] = std::stod(c[2 + i]);
    f.lon = std::stod(c[8]);
    f.lat = std::stod(c[9]);
    f.h = std::stod(c[10]);
    f.x = std::stod(c[11]);
    f.y = std::stod(c[12]);
    f.z = std::stod(c[13]);
    out.push_back(f);
  }
  return out;
}

// Any kind not matched by name falls through to Albers, so a new kind in the table needs its own
// branch here.
std::unique_ptr<TProyeccionVirtual> Crea(const Fila& f) {
  if (f.kind == "merc") return std::make_unique<TProyeccionMercator>();
  if (f.kind == "cart") return std::make_unique<TProyeccionECEF>(PROY_ECEF);
  if (f.kind == "carts") return std::make_unique<TProyeccionECEF>(PROY_ECEF_ESFERA);
  if (f.kind == "poly") {
    auto p = std::make_unique<TProyeccionPolyconic>();
    p->lon0 = f.p[0];
    p->Calculos();
    return p;
  }
  auto a = std::make_unique<TProyeccionAlbers>();
  a->lat1 = f.p[0];
  a->lat2 = f.p[1];
  a->lat0 = f.p[2];
  a->lon0 = f.p[3];
  a->fe = f.p[4];
  a->fn = f.p[5];
  return a;
}

void Pon(Vector<DString>& v, const char* text) {
  DString w(text);
  v.Inserta(&w);
}

class ProyeccionesPROJTest : public kt_test::ConDatums {};

}  // namespace

// Forward within 1 mm of cct; inverse back to the input within 1e-9 degree
// (about 0.1 mm) and 1 mm of height.
TEST_F(ProyeccionesPROJTest, AgreeWithPROJ) {
  const std::vector<Fila> filas = Tabla();
  // Without a minimum row count, an empty or badly split table would run no comparisons and still
  // pass.
  ASSERT_GT(filas.size(), 60u);
  for (const Fila& f : filas) {
    SCOPED_TRACE(testing::Message() << f.kind << " " << f.datum << " " << f.lon << " " << f.lat);
    const int datum = Lista_Datums().Obten_Datum_Str(f.datum.c_str());
    // A negative index must stop the test here, since -1 would select the configured datum instead
    // of the row's.
    ASSERT_GE(datum, 0);
    std::unique_ptr<TProyeccionVirtual> p = Crea(f);
    TPuntoGrados g(f.lon, f.lat, f.h);
    vector3D v(0, 0, 0);
    ASSERT_TRUE(p->Grados_a_Proyeccion(g, v, datum));
    EXPECT_NEAR(v.x, f.x, 1e-3);
    EXPECT_NEAR(v.y, f.y, 1e-3);
    if (f.kind == "cart" || f.kind == "carts") {
      EXPECT_NEAR(v.z, f.z, 1e-3);
    }
    // The polyconic grid is used within 90 degrees of its central meridian
    // (its inverse has no unique answer beyond).
    if (f.kind == "poly" && std::fabs(f.lon - f.p[0]) > 90) continue;
    // The position starts at impossible values so that an inverse that returns true without
    // writing it fails. The height starts at the expected value, so its check also holds for a
    // projection that leaves it alone.
    TPuntoGrados back(999, 999, f.h);
    // The inverse starts from the table's coordinates, not from v, so matching errors in the two
    // directions cannot cancel out.
    ASSERT_TRUE(p->Proyeccion_a_Grados(vector3D(f.x, f.y, f.z), back, datum));
    // At a pole every longitude names the same point, so only latitude and height are compared
    // there.
    if (std::fabs(f.lat) < 90) {
      // The remainder treats 180 and -180 as equal: their difference of 360 becomes 0.
      EXPECT_NEAR(std::remainder(back.x - f.lon, 360.0), 0, 1e-9);
    }
    EXPECT_NEAR(back.y, f.lat, 1e-9);
    EXPECT_NEAR(back.altura, f.h, 1e-3);
  }
}

TEST_F(ProyeccionesPROJTest, MercatorEdges) {
  TProyeccionMercator m;
  vector3D v(0, 0, 0);
  ASSERT_TRUE(m.Grados_a_Proyeccion(TPuntoGrados(25, 0), v, 0));
  EXPECT_LT(std::fabs(v.y), 1e-6);
  // The Mercator northing grows without bound towards a pole, so the conversion has to refuse it.
  EXPECT_FALSE(m.Grados_a_Proyeccion(TPuntoGrados(25, -90), v, 0));
  TPuntoGrados g(1, 2);
  EXPECT_FALSE(m.Proyeccion_a_Grados(vector3D(0, 1001 * 6378137.0, 0), g, 0));
  // A refused inverse leaves the output point as it was.
  EXPECT_EQ(g.x, 1);
  double k1, k2;
  m.Calcula_K(TPuntoCoord(0, 60), k1, k2);
  // The factor is the cosine of the latitude, cos 60 = 0.5, and is the same along both axes
  // because Mercator is conformal.
  EXPECT_NEAR(k1, 0.5, 1e-12);
  EXPECT_EQ(k1, k2);
}

TEST_F(ProyeccionesPROJTest, GeographicScaleFactors) {
  TProyeccionLatLon p;
  double k1, k2;
  p.Calcula_K(TPuntoCoord(5, 60), k1, k2);
  // East-west, a degree shrinks with the cosine of the latitude: 111323.8716 * cos 60 =
  // 55661.9358.
  EXPECT_NEAR(k1, 55661.935784848, 1e-6);
  EXPECT_NEAR(k2, 111323.87156969607, 1e-9);
  p.SetUnidadMetros(true);
  p.Calcula_K(TPuntoCoord(5, 60), k1, k2);
  EXPECT_NEAR(k1, 0.5, 1e-12);
  TPuntoGrados g;
  vector3D v;
  p.Grados_a_Proyeccion(TPuntoGrados(12.5, -33.25, 7), v, 0);
  ASSERT_TRUE(p.Proyeccion_a_Grados(v, g, 0));
  EXPECT_NEAR(g.x, 12.5, 1e-12);
  EXPECT_NEAR(g.y, -33.25, 1e-12);
}

TEST_F(ProyeccionesPROJTest, PolyconicEquatorAndDescriptionLine) {
  TProyeccionPolyconic p;
  p.lon0 = -54;
  const double a = Lista_Datums()[0].a;
  vector3D v(0, 0, 0);
  ASSERT_TRUE(p.Grados_a_Proyeccion(TPuntoGrados(-44, 0), v, 0));
  // On the equator this grid's northing is pi * a, not 0, and the easting is the plain arc from
  // -54 to -44, 10 degrees.
  EXPECT_NEAR(v.y, M_PI * a, 1e-6);
  EXPECT_NEAR(v.x, a * 10 * M_PI / 180, 1e-6);

  DString line("Polyconic,");
  line.SetPrecision_Floats(8);
  p.Guarda_IMP(line);
  EXPECT_EQ(line, "Polyconic,-54.00000000,");
  // The list grows one word at a time to find what each reader needs: Lee_IMP takes the meridian
  // from the second word, Lee_OZI from the third, and each returns false while its word is absent.
  Vector<DString> pocas(2, 2);
  Pon(pocas, "Polyconic");
  EXPECT_FALSE(p.Lee_IMP(pocas));
  Pon(pocas, "12.5");
  EXPECT_TRUE(p.Lee_IMP(pocas));
  EXPECT_EQ(p.lon0, 12.5);
  EXPECT_FALSE(p.Lee_OZI(pocas));
  Pon(pocas, "-7");
  EXPECT_TRUE(p.Lee_OZI(pocas));
  EXPECT_EQ(p.lon0, -7);
  std::unique_ptr<TProyeccionVirtual> d(p.Duplica());
  EXPECT_EQ(static_cast<TProyeccionPolyconic*>(d.get())->lon0, -7);
}

TEST_F(ProyeccionesPROJTest, EarthCentredEdges) {
  const double a = Lista_Datums()[0].a;
  TProyeccionECEF e(PROY_ECEF), s(PROY_ECEF_ESFERA);
  vector3D v;
  ASSERT_TRUE(e.Grados_a_Proyeccion(TPuntoGrados(0, 0, 0), v, 5));  // the datum argument plays no part
  EXPECT_NEAR(v.x, a, 1e-6);
  EXPECT_NEAR(v.y, 0, 1e-6);
  ASSERT_TRUE(s.Grados_a_Proyeccion(TPuntoGrados(30, 90, 250), v, 0));
  // At the pole the sphere's z is its radius plus the height, whatever the longitude.
  EXPECT_NEAR(v.z, a + 250, 1e-6);
  // At and near the poles the height comes back right (p / cos(lat) would
  // give -N at the pole itself).
  for (double lat : {90.0, -90.0, 89.99999, 45.0}) {
    SCOPED_TRACE(lat);
    for (TProyeccionECEF* p : {&e, &s}) {
      TPuntoGrados g;
      ASSERT_TRUE(p->Grados_a_Proyeccion(TPuntoGrados(10, lat, 1234.5), v, 0));
      ASSERT_TRUE(p->Proyeccion_a_Grados(v, g, 0));
      EXPECT_NEAR(g.y, lat, 1e-9);
      EXPECT_NEAR(g.altura, 1234.5, 1e-3);
    }
  }
}

TEST_F(ProyeccionesPROJTest, AlbersOriginRoundTripAndDescriptionLine) {
  for (double lat0 : {-60.0, -10.0, 0.0, 23.0, 52.0, 75.0}) {
    SCOPED_TRACE(lat0);
    TProyeccionAlbers p;
    p.lat0 = lat0;
    p.lon0 = 20;
    p.fe = 1000;
    p.fn = 2000;
    vector3D v;
    // The projection's own origin must land exactly on the false easting and northing, for origins
    // in either hemisphere.
    ASSERT_TRUE(p.Grados_a_Proyeccion(TPuntoGrados(20, lat0), v, 0));
    EXPECT_NEAR(v.x, 1000, 1e-6);
    EXPECT_NEAR(v.y, 2000, 1e-6);
    for (double lat : {-80.0, -30.0, 0.0, 35.0, 70.0}) {
      TPuntoGrados g;
      ASSERT_TRUE(p.Grados_a_Proyeccion(TPuntoGrados(27, lat), v, 0));
      ASSERT_TRUE(p.Proyeccion_a_Grados(v, g, 0));
      EXPECT_NEAR(g.x, 27, 1e-9);
      EXPECT_NEAR(g.y, lat, 1e-9);
    }
  }
  // The constants follow the datum of each conversion.
  TProyeccionAlbers p;
  const int ed50 = Lista_Datums().Obten_Datum_Str("European 1950");
  vector3D w84, w50;
  p.Grados_a_Proyeccion(TPuntoGrados(3, 50), w84, 0);
  p.Grados_a_Proyeccion(TPuntoGrados(3, 50), w50, ed50);
  // The same object has just converted with datum 0, so constants kept from that call would make
  // both northings equal.
  EXPECT_GT(std::fabs(w84.y - w50.y), 10);
  // -1 follows the configured datum even after it changes.
  vector3D conf;
  TListaDatums::Pon_Indice_Configurado(0);
  p.Grados_a_Proyeccion(TPuntoGrados(3, 50), conf, -1);
  // Exact equality is meant: -1 must run the same computation as the explicit index.
  EXPECT_EQ(conf.y, w84.y);
  TListaDatums::Pon_Indice_Configurado(ed50);
  p.Grados_a_Proyeccion(TPuntoGrados(3, 50), conf, -1);
  EXPECT_EQ(conf.y, w50.y);

  DString line;
  line.SetPrecision_Floats(2);
  Vector<DString> words(8, 2);
  // The name comes first, then six numbers that Guarda_IMP writes back in the same order, without
  // the name.
  for (const char* w : {"Albers", "29.5", "45.5", "23", "-96", "100", "200"}) Pon(words, w);
  ASSERT_TRUE(p.Lee_IMP(words));
  p.Guarda_IMP(line);
  EXPECT_EQ(line, "29.50,45.50,23.00,-96.00,100.00,200.00,");
  std::unique_ptr<TProyeccionVirtual> d(p.Duplica());
  DString line2;
  line2.SetPrecision_Floats(2);
  d->Guarda_IMP(line2);
  // Comparing the written lines checks all six parameters of the copy at once.
  EXPECT_EQ(line2, line);
  // With one of the seven words gone the line is incomplete, and reading must fail.
  words.Quita(6);
  EXPECT_FALSE(p.Lee_IMP(words));
}
