// Drawing a fast vector map made by the file writer into an 800 x 480 map
// view over a 16-bit back buffer (UTM zone 31, 1 m per pixel), one frame per
// iteration, the clear of the back buffer included. The view covers the 4
// tiles of the map's level (zlib-compressed blocks of version 9), about
// 5,000 features: double-line roads, plain streets, half-opaque and opaque
// areas, named points and labels.
//   - warm: the tiles stay in the tile cache between frames;
//   - cold: the level's tiles are dropped before each frame, so every frame
//     reads and inflates the 4 blocks again.
// features_in_view counts the features of the 4 tiles.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>

#include "MapaFastEscena.hpp"
#include "graphics/bitmaps/DibIG.hpp"

namespace {

using kt_bench::kAltoVista;
using kt_bench::kAnchoVista;
constexpr int kRasgosTesela = 1250;

kt_mpvf::Tesela Tesela(double x0, double y0, double x1, double y1, unsigned semilla) {
  std::mt19937 g(semilla);
  std::uniform_real_distribution<double> ux(x0 + 20, x1 - 20), uy(y0 + 20, y1 - 20), paso(-40, 40);
  kt_mpvf::Tesela t;
  t.min_x = x0;
  t.min_y = y0;
  t.max_x = x1;
  t.max_y = y1;
  auto Dentro = [&](double v, double a, double b) { return std::min(std::max(v, a), b); };
  for (int i = 0; i < kRasgosTesela; i++) {
    kt_mpvf::Rasgo r;
    r.id = i;
    const int clase = i % 10;
    double x = ux(g), y = uy(g);
    if (clase < 2 || clase >= 8) {  // roads and streets of 6 points
      r.capa = clase < 2 ? 1 : 2;
      for (int k = 0; k < 6; k++) {
        r.puntos.push_back({x, y});
        x = Dentro(x + paso(g), x0, x1);
        y = Dentro(y + paso(g), y0, y1);
      }
      r.nombre = clase == 9 ? "Street" : "";
    } else if (clase < 6) {  // areas
      r.capa = clase < 5 ? 3 : 4;
      r.tipo = 3;
      const double s = 8 + (i % 7) * 3;
      r.puntos = {{x, y}, {Dentro(x + s, x0, x1), y}, {Dentro(x + s, x0, x1), Dentro(y + s, y0, y1)},
                  {x, Dentro(y + s, y0, y1)}};
    } else {  // named points
      r.capa = 5;
      r.nombre = "Poi " + std::to_string(i);
      r.puntos = {{x, y}};
    }
    t.rasgos.push_back(r);
  }
  for (int i = 0; i < 60; i++)
    t.etiquetas.push_back({static_cast<float>(ux(g)), static_cast<float>(uy(g)), "Label " + std::to_string(i), 0});
  return t;
}

void Pinta_Frames(benchmark::State& state, bool frio) {
  std::unique_ptr<kt_bench::EscenaMapaFast> e = kt_bench::Prepara_Mapa_Fast(
      [](double x0, double y0, double x1, double y1, int f, int k) { return Tesela(x0, y0, x1, y1, 17u + f * 2 + k); });
  if (!e->mapa) {
    state.SkipWithError("the map was not read");
    return;
  }
  auto* mapa = e->mapa.get();
  const int blancos = kt_bench::Pinta_Frames_Mapa_Fast(state, *e, 0xFFFF, [frio, mapa] {
    if (frio) Cache_Celdas_MPVF().Elimina_Celdas_Nivel(&mapa->niveles[0]);
  });
  state.counters["features_in_view"] = e->rasgos;
  state.counters["white_px"] = blancos;
}

void BM_PintaMapaFast_Caliente(benchmark::State& state) { Pinta_Frames(state, false); }
void BM_PintaMapaFast_Frio(benchmark::State& state) { Pinta_Frames(state, true); }

}  // namespace

BENCHMARK(BM_PintaMapaFast_Caliente)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PintaMapaFast_Frio)->Unit(benchmark::kMillisecond);
