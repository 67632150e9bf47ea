// Opening an IGC flight record of 100,000 and of 1,000,000 fixes
// (argument) against GPSBabel 1.8.0 reading the same file and dropping what
// it read (`gpsbabel -i igc -f F -x nuketypes,waypoints,tracks,routes -o
// unicsv -F /dev/null`: the reading alone, nothing written).
//
// Ours is TVolGPS::Lee_IGC_Fichero, ending with the recalculation, as a
// whole process from exec (bench/lector, kt_lector igc), against GPSBabel
// the same way, five runs each, alternated, medians (ProcesoHijo.hpp); the
// counters of ProcesoHijo's Contadores (ours_s, gpsbabel_s, ratio, the same
// in CPU time, peak sizes and mem_ratio) and ours_us_fix, our processor
// time per fix [us]. GPSBabel comes from the Debian package gpsbabel, which
// `make bench` installs; without it the benchmark is skipped with an error.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "ProcesoHijo.hpp"

namespace {

constexpr int kVeces = 5;

// A flight as variometers record it: the header, an I record with two
// extensions (fix accuracy, satellites), one fix a second climbing and
// circling about the Alps, the times wrapping past midnight once.
void Escribe_Igc(const std::string& ruta, int n) {
  std::ofstream out(ruta, std::ios::binary);
  out << "AXCSBENCH\r\nHFDTE150724\r\nHFPLTPILOTINCHARGE:Bench Pilot\r\nHFGTYGLIDERTYPE:Wing\r\n"
         "HFDTM100GPSDATUM:WGS-1984\r\nI023638FXA3940SIU\r\n";
  char linea[80];
  for (int i = 0; i < n; ++i) {
    const int s = (20 * 3600 + i) % 86400;
    const int lat = 46000 * 60 + (i % 3000);  // [thousandths of a minute]
    const int lon = 7000 * 60 + (i / 3000) * 7;
    const int alt = 1000 + (i % 2000);
    std::snprintf(linea, sizeof linea, "B%02d%02d%02d%02d%05dN%03d%05dEA%05d%05d%03d%02d\r\n",
                  s / 3600, s / 60 % 60, s % 60, lat / 60000, lat % 60000, lon / 60000, lon % 60000,
                  alt, alt + 30, 5 + i % 20, 8 + i % 5);
    out << linea;
  }
}

void BM_IgcLecturaVsGpsbabel(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string ruta = kt_bench::Ruta_Temporal("vuelo.igc");
  Escribe_Igc(ruta, n);
  kt_bench::Comparacion c;
  for (auto _ : state) {
    c = kt_bench::Alterna(kt_bench::Lector({"igc", ruta, std::to_string(n)}),
                          {"gpsbabel", "-i", "igc", "-f", ruta, "-x", "nuketypes,waypoints,tracks,routes", "-o",
                           "unicsv", "-F", "/dev/null"},
                          kVeces);
  }
  std::remove(ruta.c_str());
  kt_bench::Contadores(state, c, "gpsbabel");
  state.counters["ours_us_fix"] = c.Nuestra().cpu_s * 1e6 / n;
  kt_bench::Informe(("IGC read of " + std::to_string(n) + " fixes").c_str(), c, "gpsbabel");
}
BENCHMARK(BM_IgcLecturaVsGpsbabel)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
