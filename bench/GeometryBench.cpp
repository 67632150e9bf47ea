// Per-vertex geometry costs: the point-segment distance that every nearest-
// segment search runs, and applying a 3x3 homogeneous transform (map to
// screen) to each vertex. One iteration covers a million points.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "base/TMatriz3.hpp"
#include "base/segmento2D.hpp"
#include "base/vector2D.hpp"

namespace {

constexpr int kPuntos = 1000000;

std::vector<vector2D> Puntos() {
  std::mt19937 rng(42);
  std::uniform_real_distribution<double> u(-1000.0, 1000.0);
  std::vector<vector2D> p;
  p.reserve(kPuntos);
  for (int i = 0; i < kPuntos; i++) p.emplace_back(u(rng), u(rng));
  return p;
}

void BM_DistanciaPuntoSegmento(benchmark::State& state) {
  const std::vector<vector2D> puntos = Puntos();
  const vector2D a(-300.0, -120.0), b(450.0, 275.0);
  for (auto _ : state) {
    double suma = 0.0;
    vector2D foot;
    for (const auto& p : puntos) suma += Distancia_Punto_Segmento(p, a, b, &foot);
    benchmark::DoNotOptimize(suma);
  }
  state.SetItemsProcessed(state.iterations() * kPuntos);
}
BENCHMARK(BM_DistanciaPuntoSegmento)->Unit(benchmark::kMillisecond);

void BM_TMatriz3Aplica(benchmark::State& state) {
  const std::vector<vector2D> puntos = Puntos();
  std::vector<vector2D> salida(puntos.size());
  const TMatriz3 m = TMatriz3Desp(vector2D(320, 240)) * TMatriz3Giro(0.3) * TMatrizEscala(0.05);
  for (auto _ : state) {
    for (size_t i = 0; i < puntos.size(); i++) salida[i] = m * puntos[i];
    benchmark::DoNotOptimize(salida.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kPuntos);
}
BENCHMARK(BM_TMatriz3Aplica)->Unit(benchmark::kMillisecond);

}  // namespace
