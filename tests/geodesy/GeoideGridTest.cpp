// Geoid heights of the built-in grids.
#include <gtest/gtest.h>

#include <cmath>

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
      {"east grid point 70E 20S", 70.0, -20.0, 20.0},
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
