// A track's live fixes and full recalculation.
//   - Live append: the cost of one receiver fix added to a track already
//     holding N points, for N from a thousand to a million; it stays flat
//     when the fix costs one distance and the full rebuild waits for the
//     next recalculation.
//   - Recalculation of a track of 1,000,000 points read as a file reader
//     fills it (packed storage), moving and standing still.
// Counters: points/s, and the peak resident size of the process [MiB].
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cmath>
#include <cstdio>

#include "DatumsBench.hpp"
#include "base/DString.hpp"
#include "base/StringNomFitx.hpp"
#include "data/tracks/VolGPS.hpp"
#include "geodesy/ListaDatums.hpp"
#include "platform/Paths.hpp"

namespace {

double Pico_MiB() {
  rusage uso{};
  getrusage(RUSAGE_SELF, &uso);
  return static_cast<double>(uso.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB on Linux
}

using kt_bench::Lee_Datums;

// Fix i of a synthetic flight: one a second, about 10 m/s on a slow
// meander, climbing and sinking.
void Fijo(TPuntVol& p, int i) {
  static const TTempsUTC base(2016, 11, 8, 10, 0, 0);
  const double s = i;
  p.coord.x = 3.0 + s * 1.0e-4 + 2.0e-3 * std::sin(s / 300.0);
  p.coord.y = 45.0 + 2.0e-3 * std::cos(s / 300.0) + s * 1.0e-6;
  p.Set_Altitudes(static_cast<float>(1500.0 + 400.0 * std::sin(s / 900.0)));
  p.tiempo = base + TDifTemps(s);
}

void Llena_Vivo(TVolGPS& t, int n) {
  for (int i = 0; i < n; ++i) {
    auto* p = new TPuntVol;
    Fijo(*p, i);
    t.Anyade_Punto_Tiempo_Real(p, 120);
  }
}

void BM_Recalculate_1M(benchmark::State& state) {
  constexpr int kPuntos = 1000000;
  Lee_Datums();
  TVolGPS t(nullptr);
  t.Reserva_Puntos(kPuntos, -1, 0);
  for (int i = 0; i < kPuntos; ++i) Fijo(*t.puntos.Nuevo(), i);
  for (auto _ : state) {
    t.TeModifique();
    t.Recalculate();
    benchmark::DoNotOptimize(t.Distancia_Total());
  }
  state.counters["points/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kPuntos,
                                                  benchmark::Counter::kIsRate);
  state.counters["km"] = t.Distancia_Total() / 1000.0;
  state.counters["peak_MiB"] = Pico_MiB();
}
BENCHMARK(BM_Recalculate_1M)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// A logger left parked: 1,000,000 fixes a second apart at one position.
// The slope of each point looks 100 m either way, which a still track
// never reaches.
void BM_Recalculate_1M_Still(benchmark::State& state) {
  constexpr int kPuntos = 1000000;
  Lee_Datums();
  TVolGPS t(nullptr);
  t.Reserva_Puntos(kPuntos, -1, 0);
  for (int i = 0; i < kPuntos; ++i) {
    TPuntVol& p = *t.puntos.Nuevo();
    Fijo(p, 0);
    p.tiempo = p.tiempo + TDifTemps(static_cast<double>(i));
  }
  for (auto _ : state) {
    t.TeModifique();
    t.Recalculate();
    benchmark::DoNotOptimize(t.pendiente_max);
  }
  state.counters["points/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kPuntos,
                                                  benchmark::Counter::kIsRate);
  state.counters["peak_MiB"] = Pico_MiB();
}
BENCHMARK(BM_Recalculate_1M_Still)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_Live_Append(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Lee_Datums();
  TVolGPS t(nullptr);
  Llena_Vivo(t, n);
  int i = n;
  for (auto _ : state) {
    auto* p = new TPuntVol;
    Fijo(*p, i++);
    benchmark::DoNotOptimize(t.Anyade_Punto_Tiempo_Real(p, 120));
  }
  state.counters["points/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate);
  state.counters["peak_MiB"] = Pico_MiB();
}
BENCHMARK(BM_Live_Append)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Iterations(200000);

}  // namespace
