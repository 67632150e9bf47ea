// Appending a recorded track to its file, as the moving map's minute save
// does: one new fix a call, memory bounded to 3,004 points, the file holding
// the whole flight of 1,000 or 100,000 points before the first timed call.
// The time per append should not grow with the file (IGC, with its own G
// line made again each time, and the text track format).
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "DatumsBench.hpp"
#include "TempStore.hpp"
#include "base/DString.hpp"
#include "base/StringNomFitx.hpp"
#include "data/tracks/VolGPS.hpp"
#include "platform/Paths.hpp"

namespace {

constexpr int kMantener = 3004;  // "ViewTrackRecordingPoints" 3000 + 4

// Fix i of a synthetic flight: one a second on a slow meander.
TPuntVol* Fijo(int i) {
  static const TTempsUTC base(2016, 11, 8, 10, 0, 0);
  auto* p = new TPuntVol;
  const double s = i;
  p->coord.x = 3.0 + s * 1.0e-5 + 2.0e-3 * std::sin(s / 300.0);
  p->coord.y = 45.0 + 2.0e-3 * std::cos(s / 300.0);
  p->Set_Altitudes(static_cast<float>(1500.0 + 400.0 * std::sin(s / 900.0)));
  p->tiempo = base + TDifTemps(s);
  return p;
}

void BM_AnyadeFichero(benchmark::State& state) {
  const bool igc = state.range(0) == 0;
  const int n = static_cast<int>(state.range(1));
  kt_bench::Lee_Datums();
  kt_bench::TempStore ajustes;
  const std::filesystem::path carpeta = std::filesystem::path(ajustes.Path()).parent_path();
  TVolGPS t(nullptr);
  t.nombre = kt_platform::FromSystemPath((carpeta / (igc ? "vuelo.igc" : "vuelo.trk")).string()).c_str();
  int i = 0;
  for (; i < n; i++) t.Anyade_Punto_Tiempo_Real(Fijo(i), 120);
  DString error;
  // The whole flight in the file, then one append to get its state.
  if (!t.GravateAppendReduciendo(error, kMantener)) state.SkipWithError(error.c_str());
  t.Anyade_Punto_Tiempo_Real(Fijo(i++), 120);
  if (!t.GravateAppendReduciendo(error, kMantener)) state.SkipWithError(error.c_str());
  for (auto _ : state) {
    state.PauseTiming();
    t.Anyade_Punto_Tiempo_Real(Fijo(i++), 120);
    state.ResumeTiming();
    if (!t.GravateAppendReduciendo(error, kMantener)) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
  state.counters["file_points"] = static_cast<double>(i);
  state.counters["file_KiB"] =
      static_cast<double>(std::filesystem::file_size(kt_platform::ToSystemPath(t.nombre.c_str()))) / 1024.0;
  state.SetLabel(igc ? "IGC" : "TRK");
}
BENCHMARK(BM_AnyadeFichero)
    ->ArgsProduct({{0, 1}, {1000, 100000}})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(2000);

}  // namespace
