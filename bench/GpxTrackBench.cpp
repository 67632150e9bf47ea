// Opening a GPX track of 100,000 and of 1,000,000 points (argument) against
// GPSBabel 1.8.0 reading the same file and dropping what it read
// (`gpsbabel -i gpx -f F -x nuketypes,waypoints,tracks,routes -o unicsv -F
// /dev/null`: the reading alone, nothing written).
//
// Ours is TVolGPS::Lee_GPX_Trk_Archivo, ending with the recalculation, run
// two ways:
//   - as a whole process from exec (bench/lector, kt_lector gpx), against
//     GPSBabel the same way, five runs each, alternated, medians
//     (ProcesoHijo.hpp): the counters of ProcesoHijo's Contadores (ours_s,
//     gpsbabel_s, ratio, the same in CPU time, peak sizes and mem_ratio);
//   - in this process, three reads, the median of this thread's processor
//     time: inproc_cpu_s, and inproc_cpu_ratio = gpsbabel_cpu_s /
//     inproc_cpu_s (the start of a process and the loading of the library
//     left out; processor time, since this process is large and the
//     machine shared).
// Also records_MiB, what the points themselves take (n x sizeof(TPuntVol)),
// and sizeof_TPuntVol. GPSBabel comes from the Debian package gpsbabel,
// which `make bench` installs; without it the benchmark is skipped with an
// error.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "DatumsBench.hpp"
#include "ProcesoHijo.hpp"
#include "base/DString.hpp"
#include "base/StringNomFitx.hpp"
#include "data/tracks/VolGPS.hpp"
#include "geodesy/ListaDatums.hpp"
#include "platform/Paths.hpp"

namespace {

constexpr int kVeces = 5;

// The file as our GPX writer lays it out: one point a second, about 11 m
// apart (a drive), on parallel runs of 5,000 points.
void Escribe_Gpx(const std::string& ruta, int n) {
  std::ofstream out(ruta, std::ios::binary);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\r\n"
         "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" creator=\"bench\" version=\"1.1\">\r\n"
         "  <trk>\r\n    <name>bench</name>\r\n    <trkseg>\r\n";
  char linea[200];
  for (int i = 0; i < n; ++i) {
    const int s = i % 86400;
    std::snprintf(linea, sizeof linea,
                  "      <trkpt lat=\"%.6f\" lon=\"%.6f\">\r\n        <ele>%.3f</ele>\r\n"
                  "        <time>2026-%02d-%02dT%02d:%02d:%02dZ</time>\r\n      </trkpt>\r\n",
                  41.0 + (i % 5000) * 1e-4, 2.0 + (i / 5000) * 1e-3, 100.0 + i % 50, 1 + i / 86400 / 28, 1 + (i / 86400) % 28,
                  s / 3600, s / 60 % 60, s % 60);
    out << linea;
  }
  out << "    </trkseg>\r\n  </trk>\r\n</gpx>\r\n";
}

double Cpu_Hilo() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The median processor time of three reads in this process [s]; 0 when one
// failed.
double En_Proceso(const std::string& ruta, int n) {
  const TStringNomFitx nombre(kt_platform::FromSystemPath(ruta).c_str());
  std::vector<double> t;
  for (int vez = 0; vez < 3; ++vez) {
    auto track = std::make_unique<TVolGPS>(nullptr);
    DString error;
    const double t0 = Cpu_Hilo();
    const bool ok = track->Lee_GPX_Trk_Archivo(nombre, error, nullptr) && track->Numero_Puntos() == n;
    t.push_back(Cpu_Hilo() - t0);
    if (!ok) return 0;
  }
  std::sort(t.begin(), t.end());
  return t[1];
}

void BM_GpxTrackVsGpsbabel(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  kt_bench::Lee_Datums();
  TListaDatums::Pon_Indice_Configurado(0);
  const std::string ruta = kt_bench::Ruta_Temporal("trk.gpx");
  Escribe_Gpx(ruta, n);
  kt_bench::Comparacion c;
  double en_proceso = 0;
  for (auto _ : state) {
    c = kt_bench::Alterna(kt_bench::Lector({"gpx", ruta, std::to_string(n)}),
                          {"gpsbabel", "-i", "gpx", "-f", ruta, "-x", "nuketypes,waypoints,tracks,routes", "-o",
                           "unicsv", "-F", "/dev/null"},
                          kVeces);
    en_proceso = En_Proceso(ruta, n);
  }
  std::remove(ruta.c_str());
  kt_bench::Contadores(state, c, "gpsbabel");
  if (en_proceso <= 0) state.SkipWithError("our reader failed in process");
  const double suyo = c.Suya().cpu_s;
  state.counters["inproc_cpu_s"] = en_proceso;
  state.counters["inproc_cpu_ratio"] = en_proceso > 0 ? suyo / en_proceso : 0;
  state.counters["records_MiB"] = static_cast<double>(n) * sizeof(TPuntVol) / (1024.0 * 1024.0);
  state.counters["sizeof_TPuntVol"] = sizeof(TPuntVol);
  const std::string que = "GPX track read of " + std::to_string(n) + " points";
  kt_bench::Informe(que.c_str(), c, "gpsbabel");
  std::printf("%s in this process: %.3f s of processor time (median of 3); gpsbabel's processor time / that = %.2f\n",
              que.c_str(), en_proceso, en_proceso > 0 ? suyo / en_proceso : 0);
}
BENCHMARK(BM_GpxTrackVsGpsbabel)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
