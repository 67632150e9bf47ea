// Waypoint files of 100,000 waypoints in the own text format: writing one
// into memory and reading it back (the file is about 9 MB).
#include <benchmark/benchmark.h>

#include <cstdio>

#include "DatumsBench.hpp"
#include "base/FicheroQORdatos.hpp"
#include "data/waypoints/Balizas.hpp"
#include "geodesy/ListaDatums.hpp"
#include "platform/Paths.hpp"

namespace {

// Both benchmarks fill their list with Llena, after the datum table is read and outside the timed
// loop. The writing one times Escribe, which saves the list to a memory file and copies the result
// into a string. The reading one calls Escribe once, then parses that same string into a new list
// on each iteration and reports an error if the count differs from kBalizas.
constexpr int kBalizas = 100000;

using kt_bench::Lee_Datums;

// A list of waypoints on a grid, every tenth with a presentation record.
void Llena(TBalizas& b) {
  for (int i = 0; i < kBalizas; ++i) {
    TBaliza* w = new TBaliza(&b);
    w->nom.Dsprintf("WP%06d", i);
    w->descripcion = "a waypoint of the benchmark";
    // Rows hold 1,000 waypoints: i = 12345 gives longitude -5 + 345 * 0.01 = -1.55, latitude 36 +
    // 12 * 0.01 = 36.12 and height 345.
    w->pos = TPuntoCoord(-5.0 + (i % 1000) * 0.01, 36.0 + (i / 1000) * 0.01, static_cast<float>(i % 3000));
    if (i % 10) {
      w->icono.Vacia();
      w->radio = 0;
    }
    b.Anyade(*w, -1, false);
  }
}

std::string Escribe(TBalizas& b) {
  TFicheroQORdatos f(FQ_WRITE | FQ_TEXT, 1 << 20);
  DString error;
  b.Guarda_WPT(f, error, nullptr);
  int n = 0;
  char* p = static_cast<char*>(f.Cierra_Retornando_Ptr(n));
  // The length is passed explicitly, and the copy must be made before the buffer is freed below.
  std::string s(p, n);
  delete[] p;
  return s;
}

void BM_Balizas_Escribe_100000(benchmark::State& state) {
  Lee_Datums();
  TBalizas b;
  Llena(b);
  size_t bytes = 0;
  for (auto _ : state) bytes = Escribe(b).size();
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["waypoints/s"] = benchmark::Counter(double(state.iterations()) * kBalizas, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Balizas_Escribe_100000)->Unit(benchmark::kMillisecond);

void BM_Balizas_Lee_100000(benchmark::State& state) {
  Lee_Datums();
  TBalizas b;
  Llena(b);
  std::string texto = Escribe(b);
  for (auto _ : state) {
    TBalizas r;
    DString error;
    TFicheroQORdatos f(FQ_READ | FQ_TEXT, texto.data(), static_cast<int>(texto.size()));
    r.Lee_WPT(f, error, nullptr, false);
    if (r.Numero() != kBalizas) state.SkipWithError("waypoints lost");
  }
  state.counters["waypoints/s"] = benchmark::Counter(double(state.iterations()) * kBalizas, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Balizas_Lee_100000)->Unit(benchmark::kMillisecond);

}  // namespace
