// Drawing costs on a 640 x 480 16-bit target: the rasterizer's lines of
// width 1 and 7 and discs, against the platform device context's lines of
// the same widths, and a whole-screen copy of a back buffer to the frame
// buffer. One iteration draws 1,000 random segments (or discs, or one copy).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "graphics/bitmaps/RasterIG.hpp"
#include "platform/DeviceContext.hpp"

namespace {

constexpr int kAncho = 640, kAlto = 480, kTrazos = 1000;

std::vector<TPointIG> Puntos() {
  std::mt19937 rng(42);
  std::uniform_int_distribution<int> x(-40, kAncho + 40), y(-40, kAlto + 40);
  std::vector<TPointIG> p;
  for (int i = 0; i < 2 * kTrazos; i++) p.emplace_back(x(rng), y(rng));
  return p;
}

void BM_RasterLinea(benchmark::State& state) {
  std::vector<uint16_t> mem(kAncho * kAlto);
  TRasterIG r;
  r.Attach(kAncho, kAlto, TRasterIG::kFormato565, mem.data());
  r.SetPenWidth(static_cast<int>(state.range(0)));
  const auto p = Puntos();
  for (auto _ : state) {
    for (int i = 0; i < kTrazos; i++) r.Line(p[2 * i], p[2 * i + 1]);
    benchmark::DoNotOptimize(mem.data());
  }
  state.SetItemsProcessed(state.iterations() * kTrazos);
}
BENCHMARK(BM_RasterLinea)->Arg(1)->Arg(7);

void BM_RasterDisco(benchmark::State& state) {
  std::vector<uint16_t> mem(kAncho * kAlto);
  TRasterIG r;
  r.Attach(kAncho, kAlto, TRasterIG::kFormato565, mem.data());
  const auto p = Puntos();
  for (auto _ : state) {
    for (int i = 0; i < kTrazos; i++) r.Disc(p[i], 12);
    benchmark::DoNotOptimize(mem.data());
  }
  state.SetItemsProcessed(state.iterations() * kTrazos);
}
BENCHMARK(BM_RasterDisco);

void BM_ContextoLinea(benchmark::State& state) {
  auto bmp = kt_platform::Bitmap::CreaCompatible(kAncho, kAlto);
  kt_platform::ContextoDispositivo dc;
  dc.Selecciona(bmp.get());
  kt_platform::Pluma pluma(kt_platform::kPsSolid, static_cast<int>(state.range(0)), 0x0000FF);
  dc.Selecciona(&pluma);
  const auto p = Puntos();
  for (auto _ : state) {
    for (int i = 0; i < kTrazos; i++) {
      const kt_platform::Punto seg[2] = {{p[2 * i].x, p[2 * i].y}, {p[2 * i + 1].x, p[2 * i + 1].y}};
      dc.Polyline(seg, 2);
    }
  }
  dc.Selecciona(kt_platform::ObjetoStock(7));
  state.SetItemsProcessed(state.iterations() * kTrazos);
}
BENCHMARK(BM_ContextoLinea)->Arg(1)->Arg(7);

void BM_CopiaPantalla(benchmark::State& state) {
  auto fuente = kt_platform::Bitmap::CreaCompatible(kAncho, kAlto);
  auto destino = kt_platform::Bitmap::CreaCompatible(kAncho, kAlto);
  kt_platform::ContextoDispositivo dc, org;
  dc.Selecciona(destino.get());
  org.Selecciona(fuente.get());
  for (auto _ : state) dc.BitBlt(0, 0, kAncho, kAlto, &org, 0, 0, kt_platform::kSrcCopy);
  state.SetBytesProcessed(state.iterations() * kAncho * kAlto * 2);
}
BENCHMARK(BM_CopiaPantalla);

}  // namespace
