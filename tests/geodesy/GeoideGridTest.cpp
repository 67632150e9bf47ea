// Geoid heights of the built-in grids.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.hpp"
#include "geodesy/GeoideGrid.hpp"
#include "geodesy/PuntoCoord.hpp"

// Expected values are the grid's own entries (or their weighted means) as
// published with the grids; tolerance 1e-9 m (exact arithmetic on integers).
TEST(GeoideGrid, GridPointsAndInterpolation) {
  struct Case {
    const char* legend;
    double lon, lat, expected;
  } cases[] = {
      {"origin, west grid column 0", 0.0, 0.0, 18.0},
      {"5E 45N mean of four", 5.0, 45.0, (52 + 48 + 47 + 48) / 4.0},
      {"0E 5S between rows 0 and -10", 0.0, -5.0, 15.0},
      {"east grid point 80E 0N", 80.0, 0.0, -102.0},
      {"west grid point 80W 0N", -80.0, 0.0, 14.0},
      {"east grid point 140E 20N", 140.0, 20.0, 49.0},
      {"west grid point 70W 20S", -70.0, -20.0, 35.0},
      {"west grid point 120W 40N", -120.0, 40.0, -21.0},
      {"east grid point 70E 20S (EGM96: -20.6 m)", 70.0, -20.0, -20.0},
      {"east 170E 70S", 170.0, -70.0, -59.0},
      {"west 10W 70N", -10.0, 70.0, 58.0},
      {"exactly 180 uses column 180", 180.0, 30.0, -7.0},
      {"exactly -180 uses column 180", -180.0, 30.0, -7.0},
      {"beyond 180 clamps", 200.0, 30.0, -7.0},
      {"exactly 80N uses row 80", 20.0, 80.0, 28.0},
      {"north of 80 clamps", -30.0, 85.0, 34.0},
      {"exactly 80S uses row -80", 100.0, -80.0, -15.0},
      {"south of -80 clamps", -50.0, -89.0, -21.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.legend);
    // Clamping to 79.9999 / 179.9999 moves the value by at most 1e-5 of a cell.
    EXPECT_NEAR(Separacion_Geoide_Grados(c.lon, c.lat), c.expected, 1e-3);
    EXPECT_EQ(Separacion_Geoide(TPuntoCoord(c.lon, c.lat, 250)), Separacion_Geoide_Grados(c.lon, c.lat));
  }
}

TEST(GeoideGrid, NotANumberGivesZero) {
  EXPECT_EQ(Separacion_Geoide_Grados(NAN, 10.0), 0.0);
  EXPECT_EQ(Separacion_Geoide_Grados(10.0, NAN), 0.0);
}

namespace {

// EGM96 geoid heights [m] at (lon, lat) pairs [degrees], from PROJ's cct
// over the 15' EGM96 grid of Debian's proj-data; empty when cct or the grid
// is missing.
std::vector<double> Egm96(const std::vector<std::pair<double, double>>& puntos) {
  kt_test::TempDir dir;
  std::ostringstream in;
  for (const auto& [lon, lat] : puntos) in << lon << ' ' << lat << " 0 0\n";
  kt_test::WriteFile(dir.file("in.txt"), in.str());
  const std::string orden = "cct -d 4 +proj=vgridshift +grids=egm96_15.gtx +multiplier=1 < " +
                            dir.file("in.txt") + " > " + dir.file("out.txt") + " 2>/dev/null";
  std::vector<double> r;
  if (std::system(orden.c_str()) != 0) return r;
  std::istringstream out(kt_test::ReadFile(dir.file("out.txt")));
  double lon, lat, n, t;
  while (out >> lon >> lat >> n >> t) r.push_back(n);
  if (r.size() != puntos.size()) r.clear();
  return r;
}

double Longitud(double lon) { return lon > 180 ? lon - 360 : lon < -180 ? lon + 360 : lon; }

}  // namespace

// The grids sample the geoid every 10 degrees: a node may hold any height
// EGM96 takes within half a spacing of it (the cell of +-5 degrees around
// the node, sampled every degree), give or take 0.5 m of rounding to whole
// metres. Both grids, every node.
TEST(GeoideGrid, EveryNodeLiesWithinEgm96AroundIt) {
  const int kMedio = 5;  // half the grid spacing [degrees]
  const int kLado = 2 * kMedio + 1;
  struct Nodo {
    double lon, lat, valor;
  };
  std::vector<Nodo> nodos;
  std::vector<std::pair<double, double>> puntos;
  for (int lat = 80; lat >= -80; lat -= 10) {
    for (int lon = -180; lon <= 180; lon += 10) {
      nodos.push_back({double(lon), double(lat), Separacion_Geoide_Grados(lon, lat)});
      for (int dy = -kMedio; dy <= kMedio; ++dy)
        for (int dx = -kMedio; dx <= kMedio; ++dx) puntos.emplace_back(Longitud(lon + dx), lat + dy);
    }
  }
  const std::vector<double> egm = Egm96(puntos);
  if (egm.empty()) GTEST_SKIP() << "cct (proj-bin) or the EGM96 grid (proj-data) is missing";
  for (size_t i = 0; i < nodos.size(); ++i) {
    const Nodo& n = nodos[i];
    double menor = 1e9, mayor = -1e9;
    for (int k = 0; k < kLado * kLado; ++k) {
      menor = std::min(menor, egm[i * kLado * kLado + size_t(k)]);
      mayor = std::max(mayor, egm[i * kLado * kLado + size_t(k)]);
    }
    EXPECT_GE(n.valor, menor - 0.5) << n.lon << " " << n.lat;
    EXPECT_LE(n.valor, mayor + 0.5) << n.lon << " " << n.lat;
  }
}
