// Positions per second through the projection framework (TProyeccion with
// its unit, offset and altitude handling) for geographic <-> Mercator, the
// per-vertex cost of drawing tracks on a Mercator map. One iteration covers
// a million positions; items/s is positions per second.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "base/vector2D.hpp"
#include "geodesy/ListaDatums.hpp"
#include "geodesy/Proyeccion.hpp"
#include "geodesy/PuntoCoord.hpp"

namespace {

constexpr int kPuntos = 1000000;

// Datum 0 = WGS 84, entered directly (the benchmark reads no files).
void Prepara_Datums() {
  TListaDatums& l = Lista_Datums();
  if (l.Numero() > 0) return;
  TDatum* d = new TDatum();
  d->nombre = "WGS 84";
  d->a = 6378137.0;
  d->inv_f = 298.257223563;
  d->Calcula();
  l.datums.Inserta_En_VectorP(d, -1);
}

std::vector<TPuntoCoord> Posiciones() {
  std::mt19937 rng(42);
  std::uniform_real_distribution<double> lon(-180.0, 180.0), lat(-80.0, 80.0);
  std::vector<TPuntoCoord> p;
  p.reserve(kPuntos);
  for (int i = 0; i < kPuntos; i++) p.emplace_back(lon(rng), lat(rng), 100.0f);
  return p;
}

TProyeccion Mercator(bool pies) {
  TProyeccion m;
  m.SetTipo(PROY_MERCATOR);
  if (pies) {
    m.unidad_x = 14;
    m.offset = vector3D(1000, 2000, 0);
  }
  return m;
}

void BM_Geograficas_a_Mercator(benchmark::State& state) {
  Prepara_Datums();
  const std::vector<TPuntoCoord> pos = Posiciones();
  const TProyeccion m = Mercator(state.range(0) != 0);
  for (auto _ : state) {
    double suma = 0;
    vector3D v;
    for (const TPuntoCoord& p : pos) {
      m.Coords_a_Proyeccion3D(p, v, 0);
      suma += v.x;
    }
    benchmark::DoNotOptimize(suma);
  }
  state.SetItemsProcessed(state.iterations() * kPuntos);
}
BENCHMARK(BM_Geograficas_a_Mercator)->Arg(0)->Arg(1)->ArgName("feet_offset")->Unit(benchmark::kMillisecond);

void BM_Mercator_a_Geograficas(benchmark::State& state) {
  Prepara_Datums();
  const std::vector<TPuntoCoord> pos = Posiciones();
  const TProyeccion m = Mercator(state.range(0) != 0);
  std::vector<vector3D> grid(pos.size());
  for (size_t i = 0; i < pos.size(); ++i) m.Coords_a_Proyeccion3D(pos[i], grid[i], 0);
  for (auto _ : state) {
    double suma = 0;
    TPuntoCoord p;
    for (const vector3D& v : grid) {
      m.Proyeccion_a_Coords3D(v, p, 0);
      suma += p.y;
    }
    benchmark::DoNotOptimize(suma);
  }
  state.SetItemsProcessed(state.iterations() * kPuntos);
}
BENCHMARK(BM_Mercator_a_Geograficas)->Arg(0)->Arg(1)->ArgName("feet_offset")->Unit(benchmark::kMillisecond);

}  // namespace
