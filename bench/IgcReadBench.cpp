// Opening an IGC flight record of 100,000 fixes (TVolGPS::Lee_IGC_Fichero,
// ending with the recalculation) against GPSBabel 1.8.0 reading the same
// file to CSV (`gpsbabel -i igc -f F -o unicsv -F /dev/null`), in the same
// run, each as a child process measured the same way (ProcesoHijo.hpp).
// Counters:
//   ours_s, gpsbabel_s    wall time [s]; ratio = gpsbabel_s / ours_s
//   ours_cpu_s, gpsbabel_cpu_s, cpu_ratio   the same in processor time
//   ours_us_fix           our processor time per fix [us]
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

namespace {

constexpr int kFijos = 100000;

std::string Ruta() {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp && *tmp ? tmp : "/tmp") + "/kartovel-bench-igc-" +
         std::to_string(getpid()) + ".igc";
}

// A flight as variometers record it: the header, an I record with two
// extensions (fix accuracy, satellites), one fix a second climbing and
// circling about the Alps, the times wrapping past midnight once.
void Escribe_Igc(const std::string& ruta) {
  std::ofstream out(ruta, std::ios::binary);
  out << "AXCSBENCH\r\nHFDTE150724\r\nHFPLTPILOTINCHARGE:Bench Pilot\r\nHFGTYGLIDERTYPE:Wing\r\n"
         "HFDTM100GPSDATUM:WGS-1984\r\nI023638FXA3940SIU\r\n";
  char linea[80];
  for (int i = 0; i < kFijos; ++i) {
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
  DString error;
  const TStringNomFitx datums(kt_platform::FromSystemPath("bin/datumsb.dat").c_str());
  if (!Lista_Datums().LeeBin(datums, error))
    std::fprintf(stderr, "datum table: %s\n", error.c_str());
  TListaDatums::Pon_Indice_Configurado(0);
  const std::string ruta = Ruta();
  Escribe_Igc(ruta);
  const TStringNomFitx nombre(kt_platform::FromSystemPath(ruta).c_str());
  Medida nuestra, gpsbabel;
  for (auto _ : state) {
    for (int vez = 0; vez < kVeces; ++vez) {
      nuestra = Mejor(nuestra, En_Hijo([&] {
                        // Left for the end of the process to reclaim, as GPSBabel's data is.
                        auto* t = new TVolGPS(nullptr);
                        DString e;
                        if (!t->Lee_IGC_Fichero(nombre, e, nullptr, false)) return 1;
                        return t->Numero_Puntos() == kFijos ? 0 : 2;
                      }),
                      vez);
      gpsbabel = Mejor(gpsbabel, En_Hijo([&] {
                         execlp("gpsbabel", "gpsbabel", "-i", "igc", "-f", ruta.c_str(), "-o",
                                "unicsv", "-F", "/dev/null", static_cast<char*>(nullptr));
                         return 127;
                       }),
                       vez);
    }
  }
  std::remove(ruta.c_str());
  Contadores_GPSBabel(state, nuestra, gpsbabel);
  state.counters["ours_us_fix"] = nuestra.cpu_s * 1e6 / kFijos;
  std::printf(
      "IGC read of %d fixes: ours %.3f s, GPSBabel %.3f s, GPSBabel time / our time = %.2f\n",
      kFijos, nuestra.segundos, gpsbabel.segundos,
      nuestra.segundos > 0 ? gpsbabel.segundos / nuestra.segundos : 0);
}
BENCHMARK(BM_IgcLecturaVsGpsbabel)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
