// Opening a GPX track of 1,000,000 points (TVolGPS::Lee_GPX_Trk_Archivo,
// ending with the recalculation) against GPSBabel 1.8.0 reading the same
// file (`gpsbabel -i gpx -f F -o gpx -F /dev/null`), in the same run.
//
// Both run as child processes of the benchmark, each measured the same way:
// wall time from fork to exit, peak resident size from the child's rusage
// (wait4); each three times, alternating, the fastest run of each counted.
// Counters:
//   ours_s, gpsbabel_s    wall time [s]; ratio = gpsbabel_s / ours_s
//   ours_cpu_s, gpsbabel_cpu_s, cpu_ratio   the same in processor time
//                         (user + system), steadier on a loaded machine
//   ours_peak_MiB, gpsbabel_peak_MiB
//   records_MiB           what the points themselves take: n x
//                         sizeof(TPuntVol) plus the pointer per point
//   base_MiB              the child's resident size before it reads (the
//                         benchmark program and the library)
//   reader_MiB            ours_peak - records - base: the reader's own memory
// GPSBabel comes from the Debian package gpsbabel, which `make bench`
// installs; without it the benchmark is skipped with an error.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "ProcesoHijo.hpp"
#include "base/DString.hpp"
#include "base/StringNomFitx.hpp"
#include "data/tracks/VolGPS.hpp"
#include "geodesy/ListaDatums.hpp"
#include "platform/Paths.hpp"

using kt_bench::Contadores_GPSBabel;
using kt_bench::En_Hijo;
using kt_bench::kVeces;
using kt_bench::Medida;
using kt_bench::Mejor;
using kt_bench::Residente_MiB;

namespace {

constexpr int kPuntos = 1000000;

std::string Ruta() {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp && *tmp ? tmp : "/tmp") + "/kartovel-bench-trk-" + std::to_string(getpid()) + ".gpx";
}

// The file as our GPX writer lays it out: one point a second, about 11 m
// apart (a drive), on parallel runs of 5,000 points.
void Escribe_Gpx(const std::string& ruta) {
  std::ofstream out(ruta, std::ios::binary);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\r\n"
         "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" creator=\"bench\" version=\"1.1\">\r\n"
         "  <trk>\r\n    <name>bench</name>\r\n    <trkseg>\r\n";
  char linea[200];
  for (int i = 0; i < kPuntos; ++i) {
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

void BM_GpxTrackMillonVsGpsbabel(benchmark::State& state) {
  DString error;
  const TStringNomFitx datums(kt_platform::FromSystemPath("bin/datumsb.dat").c_str());
  if (!Lista_Datums().LeeBin(datums, error)) std::fprintf(stderr, "datum table: %s\n", error.c_str());
  TListaDatums::Pon_Indice_Configurado(0);
  const std::string ruta = Ruta();
  Escribe_Gpx(ruta);
  const TStringNomFitx nombre(kt_platform::FromSystemPath(ruta).c_str());
  int pipefd[2] = {-1, -1};
  Medida nuestra, gpsbabel;
  double base = 0;
  for (auto _ : state) {
    // Each program runs kVeces times, alternating, on the shared machine;
    // the fastest run of each counts (the least disturbed by other load).
    for (int vez = 0; vez < kVeces; ++vez) {
      if (pipe(pipefd) != 0) break;
      const Medida m = En_Hijo([&] {
        close(pipefd[0]);
        const double antes = Residente_MiB();
        if (write(pipefd[1], &antes, sizeof antes) != sizeof antes) return 3;
        // Left for the end of the process to reclaim, as GPSBabel's data
        // is: the opening is measured, not the freeing of a million points.
        auto* t = new TVolGPS(nullptr);
        DString e;
        if (!t->Lee_GPX_Trk_Archivo(nombre, e, nullptr)) return 1;
        return t->puntos.Numero() == kPuntos ? 0 : 2;
      });
      close(pipefd[1]);
      if (read(pipefd[0], &base, sizeof base) != sizeof base) base = 0;
      close(pipefd[0]);
      nuestra = Mejor(nuestra, m, vez);
      gpsbabel = Mejor(gpsbabel, En_Hijo([&] {
                         execlp("gpsbabel", "gpsbabel", "-i", "gpx", "-f", ruta.c_str(), "-o", "gpx", "-F", "/dev/null",
                                static_cast<char*>(nullptr));
                         return 127;
                       }),
                       vez);
    }
  }
  std::remove(ruta.c_str());
  Contadores_GPSBabel(state, nuestra, gpsbabel);
  const double registros = static_cast<double>(kPuntos) * (sizeof(TPuntVol) + sizeof(void*)) / (1024.0 * 1024.0);
  state.counters["ours_peak_MiB"] = nuestra.pico_MiB;
  state.counters["gpsbabel_peak_MiB"] = gpsbabel.pico_MiB;
  state.counters["records_MiB"] = registros;
  state.counters["base_MiB"] = base;
  state.counters["reader_MiB"] = nuestra.pico_MiB - registros - base;
  state.counters["sizeof_TPuntVol"] = sizeof(TPuntVol);
}
BENCHMARK(BM_GpxTrackMillonVsGpsbabel)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
