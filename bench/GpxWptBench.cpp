// Opening a GPX file of 100,000 and of 1,000,000 named waypoints (argument;
// 63 bytes a waypoint, 63 MB for the million) against GPSBabel 1.8.0
// reading the same file and dropping what it read (`gpsbabel -i gpx -f F -x
// nuketypes,waypoints,tracks,routes -o unicsv -F /dev/null`: the reading
// alone, nothing written).
//
// Ours is the program's reading of a GPX file (Lee_KML: the waypoints into
// one waypoint file, the routes and tracks beside it), as a whole process
// from exec (bench/lector, kt_lector wpt), against GPSBabel the same way,
// five runs each, alternated, medians (ProcesoHijo.hpp): the counters of
// ProcesoHijo's Contadores (ours_s, gpsbabel_s, ratio, the same in CPU
// time, peak sizes and mem_ratio). Also sizeof_TBaliza, the waypoint record
// itself. GPSBabel comes from the Debian package gpsbabel, which `make
// bench` installs; without it the benchmark is skipped with an error.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "ProcesoHijo.hpp"
#include "data/waypoints/Baliza.hpp"

namespace {

constexpr int kVeces = 5;

// `<wpt lat=".." lon=".."><name>W000000</name></wpt>` on a grid of 1,000
// by 1,000 thousandths of a degree, one a line.
void Escribe_Gpx(const std::string& ruta, int n) {
  std::ofstream out(ruta, std::ios::binary);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<gpx version=\"1.1\" creator=\"bench\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n";
  char linea[128];
  for (int i = 0; i < n; ++i) {
    std::snprintf(linea, sizeof linea, "<wpt lat=\"%.6f\" lon=\"%.6f\"><name>W%06d</name></wpt>\n",
                  41.0 + (i % 1000) * 1e-3, 2.0 + (i / 1000) * 1e-3, i % 1000000);
    out << linea;
  }
  out << "</gpx>\n";
}

void BM_GpxWptVsGpsbabel(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string ruta = kt_bench::Ruta_Temporal("wpt.gpx");
  Escribe_Gpx(ruta, n);
  kt_bench::Comparacion c;
  for (auto _ : state) {
    c = kt_bench::Alterna(kt_bench::Lector({"wpt", ruta, std::to_string(n)}),
                          {"gpsbabel", "-i", "gpx", "-f", ruta, "-x", "nuketypes,waypoints,tracks,routes", "-o",
                           "unicsv", "-F", "/dev/null"},
                          kVeces);
  }
  std::remove(ruta.c_str());
  kt_bench::Contadores(state, c, "gpsbabel");
  state.counters["sizeof_TBaliza"] = sizeof(TBaliza);
  const std::string que = "GPX read of " + std::to_string(n) + " named waypoints";
  kt_bench::Informe(que.c_str(), c, "gpsbabel");
}
BENCHMARK(BM_GpxWptVsGpsbabel)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
