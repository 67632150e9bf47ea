// Point reduction of a track: a recording window of 3,000 points (the size
// the work list is made for) and a long track of 100,000 points, each
// thinned to a fifth and to 300 points. The passes sort their candidates
// with an O(n log n) sort and remove the chosen points in one sweep, so the
// long track costs about its length times the number of cycles.
// Counters: source points/s and the cycles' result count.
// Beside it, one pass's ordering of n candidate keys by a selection sort
// (swap the extreme into place) and by the stable O(n log n) sort used:
// the first grows with n squared (about 30,000 candidates already take
// longer than the whole reduction of the long track).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "DatumsBench.hpp"
#include "base/DString.hpp"
#include "base/StringNomFitx.hpp"
#include "data/tracks/ReducePuntos.hpp"
#include "data/tracks/VolGPS.hpp"
#include "geodesy/ListaDatums.hpp"
#include "platform/Paths.hpp"

namespace {

using kt_bench::Lee_Datums;

// A synthetic flight of n fixes, one a second, about 10 m/s on a meander
// with turns of every size.
void Llena(TVolGPS& t, int n) {
  static const TTempsUTC base(2016, 11, 8, 10, 0, 0);
  TPuntVol* bloque = t.puntos.Empaqueta_Nuevo(n);
  for (int i = 0; i < n; ++i) {
    TPuntVol& p = bloque[i];
    const double s = i;
    p.coord.x = 3.0 + s * 1.0e-4 + 2.0e-3 * std::sin(s / 300.0) + 1.0e-4 * std::sin(s / 7.0);
    p.coord.y = 45.0 + 2.0e-3 * std::cos(s / 300.0) + s * 1.0e-6 + 1.0e-4 * std::cos(s / 11.0);
    p.Set_Altitudes(static_cast<float>(1500.0 + 400.0 * std::sin(s / 900.0)));
    p.tiempo = base + TDifTemps(s);
  }
}

void BM_Reduce(benchmark::State& state) {
  Lee_Datums();
  const int n = static_cast<int>(state.range(0));
  const int deseados = static_cast<int>(state.range(1));
  int quedan = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TVolGPS t(nullptr);
    Llena(t, n);
    TOrigenReduce origen;
    Inicia_Reduccion(origen, &t);
    TListaReduce lista;
    Inicia_Lista_Reduccion(lista, origen);
    state.ResumeTiming();
    Reduce_Puntos(lista, deseados);
    Libera_Lista_Reduccion(lista);
    quedan = t.Numero_Puntos();
    state.PauseTiming();
    t.Vacia();
    state.ResumeTiming();
  }
  state.counters["points/s"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["left"] = quedan;
}

std::vector<double> Claves(int n) {
  std::mt19937 g(7);
  std::uniform_real_distribution<double> d(0.0, 3.14159);
  std::vector<double> v(n);
  for (double& x : v) x = d(g);
  return v;
}

void BM_Orden_Seleccion(benchmark::State& state) {
  const std::vector<double> claves = Claves(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::vector<double> v = claves;
    for (size_t i = 0; i + 1 < v.size(); ++i) {
      size_t m = i;
      for (size_t j = i + 1; j < v.size(); ++j) {
        if (v[j] > v[m]) m = j;
      }
      std::swap(v[i], v[m]);
    }
    benchmark::DoNotOptimize(v.data());
  }
}

void BM_Orden_Estable(benchmark::State& state) {
  const std::vector<double> claves = Claves(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::vector<double> v = claves;
    std::stable_sort(v.begin(), v.end(), [](double a, double b) { return a > b; });
    benchmark::DoNotOptimize(v.data());
  }
}

}  // namespace

BENCHMARK(BM_Orden_Seleccion)->Arg(3000)->Arg(30000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Orden_Estable)->Arg(3000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reduce)
    ->ArgNames({"points", "wanted"})
    ->Args({3000, 600})
    ->Args({3000, 300})
    ->Args({100000, 20000})
    ->Args({100000, 300})
    ->Unit(benchmark::kMillisecond);
