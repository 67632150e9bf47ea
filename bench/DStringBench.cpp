// String building and line splitting, the work of every log line, file line
// and received NMEA sentence.
#include <benchmark/benchmark.h>

#include "base/DString.hpp"
#include "base/PalabrasStr.hpp"

namespace {

// A log-style line built piece by piece (text, integers, doubles).
void BM_DString_AppendLine(benchmark::State& state) {
  for (auto _ : state) {
    DString s;
    s.SetPrecision_Floats(6);
    for (int i = 0; i < 10; i++) s << "field " << i << ' ' << 40.123456 + i << ',';
    benchmark::DoNotOptimize(s.c_ptr());
  }
}
BENCHMARK(BM_DString_AppendLine);

// Splitting a GGA sentence in place (no allocation below 50 fields).
void BM_PalabrasStr_SplitGGA(benchmark::State& state) {
  const char* gga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47";
  DString linea;
  TPalabrasStr p;
  for (auto _ : state) {
    linea = gga;  // the string keeps its storage: no allocation
    benchmark::DoNotOptimize(p.Separa(linea, ",", 0, true));
  }
}
BENCHMARK(BM_PalabrasStr_SplitGGA);

// Accent-insensitive search in a place name.
void BM_DString_FoldedSearch(benchmark::State& state) {
  DString nombre("Embalse del R\xEDo Guadalquivir en Andaluc\xED" "a");
  for (auto _ : state) {
    benchmark::DoNotOptimize(nombre.strstrpos("ANDALUCIA", 0, true, true, true));
  }
}
BENCHMARK(BM_DString_FoldedSearch);

}  // namespace
