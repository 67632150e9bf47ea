// The datum shift formula against PROJ's Molodensky and on its own edge cases.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.hpp"
#include "geodesy/Molodensky.hpp"

namespace {

std::vector<std::string> SplitCsv(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream ss(line);
  std::string f;
  while (std::getline(ss, f, ',')) out.push_back(f);
  return out;
}

// Ground distance [m] of two nearby positions [degrees] (local sphere).
double Metros(double lon1, double lat1, double lon2, double lat2) {
  const double k = 6371000.0 * M_PI / 180.0;
  const double dx = (lon1 - lon2) * std::cos(lat1 * M_PI / 180.0) * k;
  const double dy = (lat1 - lat2) * k;
  return std::hypot(dx, dy);
}

const TParametrosDatum kParametrosWgs84{6378137.0, 298.257223563, 0, 0, 0};
const TParametrosDatum kParametrosEd50{6378388.0, 297.0, -87, -98, -121};

}  // namespace

// Expected values: tests/data/datums/molodensky_cct.csv (PROJ cct, h = 0).
// Tolerance 0.5 m: the formula drops the height terms, as cct does at h = 0.
TEST(Molodensky, AgreesWithProjCct) {
  std::ifstream in(kt_test::DataPath("datums/molodensky_cct.csv"));
  ASSERT_TRUE(in.good());
  std::string line;
  std::getline(in, line);
  int rows = 0;
  while (std::getline(in, line)) {
    auto f = SplitCsv(line);
    ASSERT_EQ(f.size(), 16u) << line;
    SCOPED_TRACE(line);
    TParametrosDatum s{std::stod(f[2]), std::stod(f[3]), std::stod(f[4]), std::stod(f[5]),
                       std::stod(f[6])};
    TParametrosDatum t{std::stod(f[7]), std::stod(f[8]), std::stod(f[9]), std::stod(f[10]),
                       std::stod(f[11])};
    double lon = std::stod(f[12]), lat = std::stod(f[13]);
    ASSERT_TRUE(Molodensky_Grados(lon, lat, s, t));
    EXPECT_LT(Metros(lon, lat, std::stod(f[14]), std::stod(f[15])), 0.5);
    // The shift really moved the point (the table has no zero shifts).
    EXPECT_GT(Metros(lon, lat, std::stod(f[12]), std::stod(f[13])), 1.0);
    ++rows;
  }
  EXPECT_GE(rows, 40);
}

// WGS 84 -> ED50 -> WGS 84 comes back within 0.1 m (the shift is first order,
// so the return trip leaves a residual of the order of centimetres).
TEST(Molodensky, RoundTripThroughEd50) {
  const double points[][2] = {{-3.7, 40.4}, {10.0, 50.0}, {25.0, 65.0}, {-170.0, -45.0},
                              {179.99, 0.0}, {0.0, 80.0}};
  for (const auto& p : points) {
    SCOPED_TRACE(testing::Message() << p[0] << " " << p[1]);
    double lon = p[0], lat = p[1];
    ASSERT_TRUE(Molodensky_Grados(lon, lat, kParametrosWgs84, kParametrosEd50));
    EXPECT_GT(Metros(lon, lat, p[0], p[1]), 50.0);
    ASSERT_TRUE(Molodensky_Grados(lon, lat, kParametrosEd50, kParametrosWgs84));
    EXPECT_LT(Metros(lon, lat, p[0], p[1]), 0.1);
  }
}

TEST(Molodensky, PolesAndEqualDatums) {
  struct Case {
    const char* legend;
    double lon, lat;
    bool moves;
  } cases[] = {
      {"north of 89.9999 stays", 12.0, 89.99995, false},
      {"south of -89.9999 stays", -40.0, -89.99995, false},
      {"at 89.9999 moves", 12.0, 89.9999, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.legend);
    double lon = c.lon, lat = c.lat;
    ASSERT_TRUE(Molodensky_Grados(lon, lat, kParametrosWgs84, kParametrosEd50));
    EXPECT_EQ(lon != c.lon || lat != c.lat, c.moves);
  }
  double lon = 10.0, lat = 50.0;
  ASSERT_TRUE(Molodensky_Grados(lon, lat, kParametrosEd50, kParametrosEd50));
  EXPECT_DOUBLE_EQ(lon, 10.0);
  EXPECT_DOUBLE_EQ(lat, 50.0);
}

// A degenerate ellipsoid (1/f = 0 would be a sphere written as infinite
// flattening) gives no number: the shift fails and leaves the point alone.
TEST(Molodensky, DegenerateEllipsoidFails) {
  const TParametrosDatum bad{6378137.0, 0.0, 0, 0, 0};
  for (const auto& pair : {std::make_pair(bad, kParametrosWgs84), std::make_pair(kParametrosWgs84, bad)}) {
    double lon = 10.0, lat = 60.0;
    EXPECT_FALSE(Molodensky_Grados(lon, lat, pair.first, pair.second));
    EXPECT_EQ(lon, 10.0);
    EXPECT_EQ(lat, 60.0);
  }
}
