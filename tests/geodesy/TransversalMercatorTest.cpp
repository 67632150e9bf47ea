// The transverse-Mercator series against PROJ, and their basic identities.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.hpp"
#include "geodesy/PuntoGrados.hpp"
#include "geodesy/PuntoUTM.hpp"
#include "geodesy/TransversalMercator.hpp"

namespace {

struct Fila {
  TElipsoideTM el;
  TParamsTM p;
  double lon, lat, e, n;
};

std::vector<Fila> LeeReferencia() {
  std::vector<Fila> filas;
  std::ifstream in(kt_test::DataPath("proj/tm_reference.csv"));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<double> v;
    std::stringstream ss(line);
    std::string f;
    while (std::getline(ss, f, ',')) v.push_back(std::stod(f));
    if (v.size() != 11) continue;
    filas.push_back({TElipsoideTM::De_a_invf(v[0], v[1]), {v[2], v[3], v[4], v[5], v[6]}, v[7], v[8], v[9], v[10]});
  }
  return filas;
}

// What the truncated series may differ from PROJ's exact transverse Mercator
// [m], by distance from the central meridian [degrees], both ways: 2 mm
// within 3 degrees, 2 cm within 6, 0.3 m within 9. (The inverse series alone
// is off by up to 4.2 cm and 0.75 m in the outer bands; the Newton step
// through the forward series must bring it within these.) Within 3 degrees
// the inverse series alone holds 0.5 mm.
double Tolerancia(double dlon, bool inversa) {
  dlon = std::fabs(dlon);
  if (inversa && dlon <= 3.0 - 1e-6) return 0.0005;
  if (dlon <= 3.0 + 1e-9) return 0.002;
  if (dlon <= 6.0 + 1e-9) return 0.02;
  return 0.3;
}

// Ground distance [m] of two nearby positions [degrees] (local sphere); the
// longitudes may be written either side of the antimeridian.
double Metros(double lon1, double lat1, double lon2, double lat2) {
  const double k = 6371000.0 * M_PI / 180.0;
  return std::hypot(std::remainder(lon1 - lon2, 360.0) * std::cos(lat1 * M_PI / 180.0) * k, (lat1 - lat2) * k);
}

const TElipsoideTM kWgs84 = TElipsoideTM::De_a_invf(6378137.0, 298.257223563);

}  // namespace

// Expected values: tests/data/proj/tm_reference.csv (PROJ cct, +proj=utm and
// +proj=tmerc). Tolerances: see Tolerancia.
TEST(TransversalMercator, AgreesWithProj) {
  const std::vector<Fila> filas = LeeReferencia();
  ASSERT_GE(filas.size(), 200u);
  for (const Fila& f : filas) {
    SCOPED_TRACE(testing::Message() << "lon0 " << f.p.lon0 << " point " << f.lon << ", " << f.lat);
    const double tol = Tolerancia(f.lon - f.p.lon0, false);
    vector2D xy;
    ASSERT_TRUE(Grados_a_TM_Params(TPuntoGrados(f.lon, f.lat), xy, f.el, f.p));
    EXPECT_NEAR(xy.x, f.e, tol);
    EXPECT_NEAR(xy.y, f.n, tol);
    TPuntoGrados g(0, 0, 7.0);
    ASSERT_TRUE(TM_a_Grados_Params(vector2D(f.e, f.n), g, f.el, f.p));
    EXPECT_LE(Metros(g.x, g.y, f.lon, f.lat), Tolerancia(f.lon - f.p.lon0, true));
    EXPECT_EQ(g.altura, 7.0);  // longitude and latitude only
  }
}

// Near the poles a large longitude offset lies close to the central meridian
// (6 degrees are under 200 km at 73 N): the inverse must still hold the
// bands of Tolerancia. Expected values: PROJ cct 9.1.1, +proj=utm
// +zone=32 [+south] +ellps=WGS84 (and +zone=22 for the second row).
TEST(TransversalMercator, HighLatitudesAgreeWithProj) {
  struct Caso {
    int zona;
    double lon, lat, e, n;
  } casos[] = {
      {32, 3.0495344097, 73.6647612631, 313475.161753, 8183942.726905},
      {22, -59.9179242491, 78.8654036151, 308462.042056, 8769609.398803},
      {32, 11.5, 72, 586203.952585, 7990721.472850},
      {32, 14.5, 72, 689461.624363, 7997588.859363},
      {32, 17.5, 72, 792297.954140, 8009598.113864},
      {32, 11.5, 78, 558007.716919, 8659607.676410},
      {32, 14.5, 78, 627474.899668, 8664359.238608},
      {32, 17.5, 78, 696622.485665, 8672664.127879},
      {32, 11.5, 84, 529166.196134, 9328726.755105},
      {32, 14.5, 84, 564089.166554, 9331155.441408},
      {32, 17.5, 84, 598840.257765, 9335398.985611},
      {32, 3.5, 78, 372525.100332, 8664359.238608},
      {32, 0.5, -78, 303377.514335, 1327335.872121},
      {32, 6.5, -84, 470833.803866, 671273.244895},
      {32, 15.0, -72, 706636.495890, 2000766.362770},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::Message() << "zone " << c.zona << " point " << c.lon << ", " << c.lat);
    TParamsTM p;
    Params_Zona_UTM(p, TZona(c.zona, c.lat < 0 ? 'C' : 'X'));
    const double tol = Tolerancia(c.lon - p.lon0, false);
    vector2D xy;
    ASSERT_TRUE(Grados_a_TM_Params(TPuntoGrados(c.lon, c.lat), xy, kWgs84, p));
    EXPECT_NEAR(xy.x, c.e, tol);
    EXPECT_NEAR(xy.y, c.n, tol);
    TPuntoGrados g(0, 0);
    ASSERT_TRUE(TM_a_Grados_Params(vector2D(c.e, c.n), g, kWgs84, p));
    EXPECT_LE(Metros(g.x, g.y, c.lon, c.lat), tol);
  }
}

// Known values: the meridian arc to 45 degrees on WGS 84 is 4 984 944.378 m
// (GeographicLib, GeodSolve -p 3 -i of 0 0 45 0); the prime vertical radius
// at the equator is a.
TEST(TransversalMercator, ArcAndRadius) {
  EXPECT_NEAR(Arco_Meridiano(M_PI / 4, kWgs84), 4984944.378, 0.001);
  EXPECT_EQ(Arco_Meridiano(0, kWgs84), 0.0);
  double N = 0;
  ASSERT_TRUE(Radio_Vertical(0, N, kWgs84));
  EXPECT_DOUBLE_EQ(N, 6378137.0);
  // A degenerate ellipsoid (e^2 > 1) has no radius near the pole.
  const TElipsoideTM roto{6378137.0, 2.0, -2.0, 0, std::sqrt(2.0)};
  EXPECT_FALSE(Radio_Vertical(M_PI / 2, N, roto));
  vector2D xy;
  EXPECT_FALSE(Grados_a_TM_Params(TPuntoGrados(0, 89), xy, roto, TParamsTM{0, 0, 0, 0, 1}));
}

TEST(TransversalMercator, UtmZoneParameters) {
  struct Caso {
    const char* legend;
    TZona z;
    double lon0, fn;
  } casos[] = {
      {"31 north", TZona(31, 'T'), 3.0, 0.0},
      {"31 equator band M", TZona(31, 'M'), 3.0, 10000000.0},
      {"1 south", TZona(1, 'C'), -177.0, 10000000.0},
      {"60 north", TZona(60, 'X'), 177.0, 0.0},
      {"no letter", TZona(30, 0), -3.0, 0.0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TParamsTM p{};
    Params_Zona_UTM(p, c.z);
    EXPECT_EQ(p.lon0, c.lon0);
    EXPECT_EQ(p.fn, c.fn);
    EXPECT_EQ(p.lat0, 0.0);
    EXPECT_EQ(p.fe, 500000.0);
    EXPECT_EQ(p.k0, 0.9996);
  }
}
