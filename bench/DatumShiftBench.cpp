// Positions per second through the datum shift formula and the geoid grid.
#include <benchmark/benchmark.h>

#include "geodesy/GeoideGrid.hpp"
#include "geodesy/Molodensky.hpp"

// Each benchmark converts one position per iteration and shifts the next one slightly, so the
// timing covers a sweep of coordinates and not one repeated point.
static void BM_Molodensky_Ed50_Wgs84(benchmark::State& state) {
  const TParametrosDatum ed50{6378388.0, 297.0, -87, -98, -121};
  const TParametrosDatum wgs84{6378137.0, 298.257223563, 0, 0, 0};
  double k = 0;
  for (auto _ : state) {
    double lon = -10.0 + k, lat = 36.0 + 0.5 * k;
    Molodensky_Grados(lon, lat, ed50, wgs84);
    benchmark::DoNotOptimize(lat);
    // Longitude runs from -10 to about 10 and latitude from 36 to about 46, then both start again.
    k = k < 20 ? k + 0.001 : 0;
  }
  state.counters["positions/s"] = benchmark::Counter(state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Molodensky_Ed50_Wgs84);

static void BM_Separacion_Geoide(benchmark::State& state) {
  double k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Separacion_Geoide_Grados(-179.0 + k, -79.0 + 0.4 * k));
    // The sweep ends near longitude 179, latitude 64.2.
    k = k < 358 ? k + 0.01 : 0;
  }
  state.counters["positions/s"] = benchmark::Counter(state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Separacion_Geoide);
