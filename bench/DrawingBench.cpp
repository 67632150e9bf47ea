// Drawing costs on a 640 x 480 16-bit target: the rasterizer's lines of
// width 1 and 7 and discs, against the platform device context's lines of
// the same widths, and a whole-screen copy of a back buffer to the frame
// buffer. One iteration draws 1,000 random segments (or discs, or one copy).
//
// Then the drawing context on an 800 x 480 RGB565 back buffer: whole-screen
// fills and lines of width 1 and 7 in Mpixels/s (pixels written per
// second), against memset and memcpy of the same buffer, the bandwidth
// that bounds any fill or copy.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "graphics/bitmaps/DibIG.hpp"
#include "graphics/bitmaps/RasterIG.hpp"
#include "graphics/context/IDC.hpp"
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

constexpr int kAnchoW = 800, kAltoW = 480, kPixelesW = kAnchoW * kAltoW;

// Pixels written per second (printed with the benchmark's SI prefixes:
// 33.1G/s is 33,100 Mpixels/s).
void Mpixeles(benchmark::State& state, double pixeles) {
  state.counters["pixels/s"] = benchmark::Counter(pixeles, benchmark::Counter::kIsRate);
}

void BM_Memset800x480(benchmark::State& state) {
  std::vector<uint16_t> mem(kPixelesW);
  int v = 0;
  for (auto _ : state) {
    std::memset(mem.data(), ++v & 0xFF, mem.size() * 2);
    benchmark::ClobberMemory();
  }
  Mpixeles(state, static_cast<double>(state.iterations()) * kPixelesW);
  state.SetBytesProcessed(state.iterations() * kPixelesW * 2);
}
BENCHMARK(BM_Memset800x480);

void BM_Memcpy800x480(benchmark::State& state) {
  std::vector<uint16_t> a(kPixelesW, 0x1234), b(kPixelesW);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), b.size() * 2);
    benchmark::ClobberMemory();
  }
  Mpixeles(state, static_cast<double>(state.iterations()) * kPixelesW);
  state.SetBytesProcessed(state.iterations() * kPixelesW * 2);
}
BENCHMARK(BM_Memcpy800x480);

// A drawing context painting into an 800 x 480 back buffer.
struct Pintor {
  IDC dc;
  Pintor() { dc.BeginPaintDib(TRectIG(0, 0, kAnchoW, kAltoW), nullptr); }
  ~Pintor() {
    TDibIG dib;
    dc.EndPaintDib(dib);
  }
};

// Whole-screen brush fills in changing colours (rasterizer FillRect).
void BM_IDCRelleno800x480(benchmark::State& state) {
  Pintor p;
  int i = 0;
  for (auto _ : state) {
    p.dc.SetBrush(TColorIG((i++ & 1) ? 0x3366CC : 0xCC6633));
    p.dc.Rectangle(TRectIG(0, 0, kAnchoW, kAltoW));
    benchmark::ClobberMemory();
  }
  Mpixeles(state, static_cast<double>(state.iterations()) * kPixelesW);
}
BENCHMARK(BM_IDCRelleno800x480);

// Whole-screen clears (one byte value: memset).
void BM_IDCClear800x480(benchmark::State& state) {
  Pintor p;
  int i = 0;
  for (auto _ : state) {
    p.dc.Clear((i++ & 1) ? TColoresIG::F_White() : TColoresIG::F_Black());
    benchmark::ClobberMemory();
  }
  Mpixeles(state, static_cast<double>(state.iterations()) * kPixelesW);
}
BENCHMARK(BM_IDCClear800x480);

// The same fill through the platform device context (no rasterizer).
void BM_ContextoRelleno800x480(benchmark::State& state) {
  auto bmp = kt_platform::Bitmap::CreaCompatible(kAnchoW, kAltoW);
  kt_platform::ContextoDispositivo dc;
  dc.Selecciona(bmp.get());
  const kt_platform::Brocha a(0x3366CC), b(0xCC6633);
  int i = 0;
  for (auto _ : state) {
    dc.FillRect(kt_platform::Rect{0, 0, kAnchoW, kAltoW}, (i++ & 1) ? &a : &b);
    benchmark::ClobberMemory();
  }
  dc.Selecciona(kt_platform::ObjetoStock(kt_platform::kStockBitmapInicial));
  Mpixeles(state, static_cast<double>(state.iterations()) * kPixelesW);
}
BENCHMARK(BM_ContextoRelleno800x480);

// Random segments inside the screen through IDC::Line; pixels counted as
// the major-axis length times the width.
void BM_IDCLineas800x480(benchmark::State& state) {
  const int ancho = static_cast<int>(state.range(0));
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> x(ancho, kAnchoW - 1 - ancho), y(ancho, kAltoW - 1 - ancho);
  std::vector<TPointIG> p;
  double por_iteracion = 0;
  for (int i = 0; i < kTrazos; i++) {
    p.emplace_back(x(rng), y(rng));
    p.emplace_back(x(rng), y(rng));
    const TPointIG& a = p[p.size() - 2];
    const TPointIG& b = p.back();
    por_iteracion += std::max(std::abs(b.x - a.x), std::abs(b.y - a.y)) * static_cast<double>(ancho);
  }
  Pintor pintor;
  pintor.dc.SetPen(TColorIG(0x0000FF), ancho, 0);
  for (auto _ : state) {
    for (int i = 0; i < kTrazos; i++) pintor.dc.Line(p[2 * i], p[2 * i + 1]);
    benchmark::ClobberMemory();
  }
  Mpixeles(state, static_cast<double>(state.iterations()) * por_iteracion);
  state.SetItemsProcessed(state.iterations() * kTrazos);
}
BENCHMARK(BM_IDCLineas800x480)->Arg(1)->Arg(7);

}  // namespace
