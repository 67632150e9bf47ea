// Lambert conformal conic projections and the French zones.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "DatumsTest.hpp"
#include "TestSupport.hpp"
#include "base/vector2D.hpp"
#include "geodesy/ProyeccionLambert.hpp"
#include "geodesy/ProyeccionLambertFrancia.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "geodesy/PuntoGrados.hpp"
#include "geodesy/RectCoord.hpp"

using Lambert = kt_test::ConDatums;

namespace {

struct Fila {
  std::string nombre;
  double v[11];  // lat0, lat1, lat2, lon0, fe, fn, k0, lon, lat, e, n
};

std::vector<Fila> LeeReferencia() {
  std::vector<Fila> filas;
  std::ifstream in(kt_test::DataPath("proj/lambert_reference.csv"));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::stringstream ss(line);
    Fila f;
    std::getline(ss, f.nombre, ',');
    std::string c;
    for (double& d : f.v) {
      std::getline(ss, c, ',');
      d = std::stod(c);
    }
    filas.push_back(f);
  }
  return filas;
}

std::unique_ptr<TProyeccionVirtual> Proyeccion(const Fila& f) {
  const double* v = f.v;
  if (v[6] != 1.0) {
    auto p = std::make_unique<TProyeccionLambert_1SP>();
    p->phi1 = v[1];
    p->lon0 = v[3];
    p->fe = v[4];
    p->fn = v[5];
    p->k0 = v[6];
    EXPECT_TRUE(p->Calculos());
    return p;
  }
  auto p = std::make_unique<TProyeccionLambert_2SP>();
  p->phi0 = v[0];
  p->phi1 = v[1];
  p->phi2 = v[2];
  p->lon0 = v[3];
  p->fe = v[4];
  p->fn = v[5];
  EXPECT_TRUE(p->Calculos());
  return p;
}

}  // namespace

// Expected values: tests/data/proj/lambert_reference.csv (PROJ cs2cs
// +proj=lcc on the NTF ellipsoid, Clarke 1880 IGN), the French zones, a
// tangent cone (equal parallels) and a one-parallel form. Tolerance 1 mm
// forward. The inverse iteration stops once a step moves the latitude by
// less than 0.1" (3 mm); what remains is below 3e-8 degrees (3 mm) here, so
// 5e-8 degrees.
TEST_F(Lambert, AgreesWithProj) {
  TListaDatums::Pon_Indice_Configurado(Datum("NTF France"));
  const std::vector<Fila> filas = LeeReferencia();
  ASSERT_GE(filas.size(), 150u);
  for (const Fila& f : filas) {
    SCOPED_TRACE(testing::Message() << f.nombre << " " << f.v[7] << ", " << f.v[8]);
    std::unique_ptr<TProyeccionVirtual> p = Proyeccion(f);
    vector3D v;
    ASSERT_TRUE(p->Grados_a_Proyeccion(TPuntoGrados(f.v[7], f.v[8]), v, 0));
    EXPECT_NEAR(v.x, f.v[9], 0.001);
    EXPECT_NEAR(v.y, f.v[10], 0.001);
    TPuntoGrados g;
    ASSERT_TRUE(p->Proyeccion_a_Grados(vector3D(f.v[9], f.v[10], 0), g, 0));
    EXPECT_NEAR(g.x, f.v[7], 5e-8);
    EXPECT_NEAR(g.y, f.v[8], 5e-8);
  }
}

// The zones' constants are computed at construction; the origin maps to the
// false origin on any configured datum.
TEST_F(Lambert, LambertIIOriginWhateverTheDatum) {
  for (const char* datum : {"WGS 84", "NTF France", "European 1950"}) {
    SCOPED_TRACE(datum);
    TListaDatums::Pon_Indice_Configurado(Datum(datum));
    TProyeccionLambert_II ii;
    TProyeccionLambert_II_etendu etendu;
    EXPECT_EQ(ii.Datum_Preferido(), Datum("NTF France"));
    vector3D v, w;
    ASSERT_TRUE(ii.Grados_a_Proyeccion(TPuntoGrados(2.337229166666667, 46.8), v, -1));
    ASSERT_TRUE(etendu.Grados_a_Proyeccion(TPuntoGrados(2.337229166666667, 46.8), w, -1));
    EXPECT_NEAR(v.x, 600000.0, 1e-6);
    EXPECT_NEAR(v.y, 2200000.0, 1e-6);
    EXPECT_EQ(v.x, w.x);
    EXPECT_EQ(v.y, w.y);
    TPuntoGrados g;
    ASSERT_TRUE(ii.Proyeccion_a_Grados(vector3D(600000.0, 2200000.0, 0), g, -1));
    EXPECT_NEAR(g.x, 2.337229166666667, 5e-8);  // the iteration's 3 mm
    EXPECT_NEAR(g.y, 46.8, 5e-8);
  }
  EXPECT_STREQ(TProyeccionLambert_II_etendu().Nombre_Corto(), "France Lambert II \xE9tendu");
}

// Equal standard parallels take the limit n = sin(phi1): finite constants,
// a round trip; a cone degenerate into a cylinder (both on the equator)
// fails cleanly.
TEST_F(Lambert, TangentConeAndDegenerateCones) {
  TProyeccionLambert_2SP p;
  p.phi0 = p.phi1 = p.phi2 = 45.0;
  ASSERT_TRUE(p.Calculos());
  EXPECT_NEAR(p.n, std::sin(M_PI / 4), 1e-15);
  EXPECT_TRUE(std::isfinite(p.F));
  p.phi0 = p.phi1 = p.phi2 = 0.0;
  EXPECT_FALSE(p.Calculos());
  TPuntoGrados g;
  EXPECT_FALSE(p.Proyeccion_a_Grados(vector3D(1000, 1000, 0), g, -1));
}

// Grid values no latitude answers: the iteration's step limit ends it with
// false, never a hang or NaN.
TEST_F(Lambert, InverseOfUnreachableValuesFails) {
  TProyeccionLambert_2SP p;
  ASSERT_TRUE(p.Calculos());
  struct Caso {
    const char* legend;
    vector3D v;
  } casos[] = {
      {"NaN", vector3D(NAN, 0, 0)},
      {"infinite", vector3D(INFINITY, INFINITY, 0)},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TPuntoGrados g(1, 2);
    EXPECT_FALSE(p.Proyeccion_a_Grados(c.v, g, -1));
  }
}

TEST_F(Lambert, ReadersAndDescriptionLine) {
  TProyeccionLambert_2SP p;
  DString linea;
  p.Guarda_IMP(linea);
  EXPECT_STREQ(linea.c_str(), "10.0,20.0,15.0,0.0,0.0,0.0,");

  Vector<DString> w(8, 8);
  for (const char* s : {"Lambert Conformal Conic", "0", "4", "1", "700000", "6600000", "44", "49"}) {
    DString d(s);
    w.Inserta(&d);
  }
  ASSERT_TRUE(p.Lee_OZI(w));
  EXPECT_EQ(p.phi0, 46.5);  // mean of the parallels, word 1 ignored
  EXPECT_EQ(p.lon0, 4.0);

  TProyeccionLambert_1SP uno;
  uno.k0 = 0.9999;
  ASSERT_TRUE(uno.Calculos());
  vector3D v;
  ASSERT_TRUE(uno.Grados_a_Proyeccion(TPuntoGrados(-75.5, 20.25), v, -1));
  TPuntoGrados g(0, 0, 8.0);
  ASSERT_TRUE(uno.Proyeccion_a_Grados(v, g, -1));
  EXPECT_NEAR(g.x, -75.5, 5e-8);  // the iteration's 3 mm
  EXPECT_NEAR(g.y, 20.25, 5e-8);
  EXPECT_EQ(g.altura, 8.0);  // the one-parallel inverse leaves the altitude
}

// The valid latitudes of a cone: the mean parallel +- 45 degrees, bounded by
// the poles.
TEST_F(Lambert, GridClippingBand) {
  struct Caso {
    const char* legend;
    double phi1, phi2, lo, hi;
  } casos[] = {{"10 and 20", 10, 20, -30, 60}, {"-60 and -50: pole bound -90 keeps -89", -60, -50, -89, -10}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TProyeccionLambert_2SP p;
    p.phi1 = c.phi1;
    p.phi2 = c.phi2;
    TRectCoord r(TPuntoCoord(-10, -89), TPuntoCoord(10, 89));
    static_cast<const TProyeccionVirtual&>(p).Corta_Rect_Rejilla(r);
    EXPECT_EQ(r.p1.Get_y(), c.lo);
    EXPECT_EQ(r.p2.Get_y(), c.hi);
  }
}
