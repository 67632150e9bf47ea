// The own tiled raster viewer on an 8192 x 8192 RGB565 file of 128 x 128
// cells (4096 zlib tiles of 32 KiB, written into a temporary file first):
// an 800 x 480 view drawn into a bitmap from a warm cell cache (frames/s),
// the same view from a cold cache (frames/s, cells/s and MB/s inflated),
// single cells read and inflated straight from the file, and the same view
// filled from a cold file through the caching wrapper's loader thread
// (frames/s until every cell of the view is loaded).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <thread>
#include <string>
#include <vector>

#include "base/StringNomFitx.hpp"
#include "base/Zlibce.hpp"
#include "graphics/bitmaps/DibIGformat.hpp"
#include "graphics/bitmaps/ParamsSubTDib.hpp"
#include "maps/raster/CacheCeldas.hpp"
#include "maps/raster/CeldaRaster.hpp"
#include "maps/raster/CacheCeldasGeneral.hpp"
#include "maps/raster/VisorKartovelFormat.hpp"
#include "maps/raster/VisorKartovelFormatCache.hpp"
#include "platform/Paths.hpp"

namespace {

constexpr int kLado = 8192, kCelda = 128, kCeldas = kLado / kCelda;
constexpr int kVistaAncho = 800, kVistaAlto = 480;

void Pon32(std::string& s, int32_t v) { s.append(reinterpret_cast<const char*>(&v), 4); }
void Pon64(std::string& s, int64_t v) { s.append(reinterpret_cast<const char*>(&v), 8); }

// A map-like pattern: smooth gradients, grid lines and some noise.
std::string Tesela(int c, int r) {
  std::vector<uint16_t> px(kCelda * kCelda);
  uint32_t ruido = 12345u + c * 977u + r * 131u;
  for (int y = 0; y < kCelda; ++y)
    for (int x = 0; x < kCelda; ++x) {
      ruido = ruido * 1103515245u + 12345u;
      const int gx = c * kCelda + x, gy = r * kCelda + y;
      const bool linea = gx % 97 == 0 || gy % 89 == 0;
      const int rr = linea ? 0 : (gx / 32) % 32, gg = linea ? 0 : (gy / 16) % 64, bb = (ruido >> 28) + 16;
      px[y * kCelda + x] = static_cast<uint16_t>(rr << 11 | gg << 5 | bb);
    }
  unsigned long n = px.size() * 4 + 1024;
  std::string z(n, '\0');
  Carga_Zlibce();
  Zlibce().compress(reinterpret_cast<unsigned char*>(z.data()), &n, reinterpret_cast<const unsigned char*>(px.data()),
                    px.size() * 2);
  z.resize(n);
  std::string t;
  Pon32(t, 2), Pon32(t, kCelda), Pon32(t, -kCelda), Pon32(t, static_cast<int32_t>(z.size()));
  return t + z;
}

const std::string& Fichero() {
  static const std::string ruta = [] {
    const std::string f = "/tmp/kartovel_bench_" + std::to_string(::getpid()) + ".rmap";
    std::string d("KartovelRasterImage");
    Pon32(d, 8), Pon32(d, 0), Pon32(d, 0);
    Pon32(d, kLado), Pon32(d, -kLado), Pon32(d, 16), Pon32(d, 0), Pon32(d, kCelda), Pon32(d, kCelda);
    Pon64(d, 0), Pon32(d, 0), Pon32(d, 1);
    const int64_t nivel = static_cast<int64_t>(d.size()) + 8;
    Pon64(d, nivel);
    Pon32(d, kLado), Pon32(d, -kLado), Pon32(d, kCeldas), Pon32(d, kCeldas);
    const size_t tabla = d.size();
    d.append(static_cast<size_t>(kCeldas) * kCeldas * 8, '\0');
    for (int r = 0; r < kCeldas; ++r)
      for (int c = 0; c < kCeldas; ++c) {
        const int64_t pos = static_cast<int64_t>(d.size());
        d.replace(tabla + (static_cast<size_t>(r) * kCeldas + c) * 8, 8, reinterpret_cast<const char*>(&pos), 8);
        d += Tesela(c, r);
      }
    FILE* out = std::fopen(f.c_str(), "wb");
    std::fwrite(d.data(), 1, d.size(), out);
    std::fclose(out);
    std::atexit([] { std::remove(Fichero().c_str()); });
    return f;
  }();
  return ruta;
}

struct Visor {
  Visor() {
    v.cache = &cache;
    DString error;
    v.Abre(TStringNomFitx(kt_platform::FromSystemPath(Fichero()).c_str()), error, nullptr);
  }
  // One view at (x, y) into `salida`.
  bool Vista(int x, int y, TDibIG& salida) {
    TParamsSubTDib p;
    p.dib = &salida;
    return v.Genera_SubTdib(TRectIG(x, y, x + kVistaAncho, y + kVistaAlto), TRectIG(0, 0, kVistaAncho, kVistaAlto), p);
  }
  TCacheCeldas cache;
  TVisorKartovelFormat v;
};

void BM_VistaCacheada(benchmark::State& state) {
  Visor x;
  TDibIG salida;
  x.Vista(1000, 1000, salida);
  for (auto _ : state) benchmark::DoNotOptimize(x.Vista(1000, 1000, salida));
  state.counters["frames/s"] = benchmark::Counter(state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VistaCacheada)->Unit(benchmark::kMillisecond);

void BM_VistaFria(benchmark::State& state) {
  Visor x;
  TDibIG salida;
  int64_t celdas = 0, vista = 0;
  for (auto _ : state) {
    // A view elsewhere each time: every cell is read and inflated.
    const int px = (vista * 1024) % (kLado - 1024), py = (vista * 640) % (kLado - 640);
    ++vista;
    const int antes = x.cache.Numero();
    benchmark::DoNotOptimize(x.Vista(px, py, salida));
    celdas += x.cache.Numero() - antes > 0 ? x.cache.Numero() - antes : 0;
    state.PauseTiming();
    x.v.Cierra();  // drops the cells of its levels
    DString error;
    x.v.Abre(TStringNomFitx(kt_platform::FromSystemPath(Fichero()).c_str()), error, nullptr);
    state.ResumeTiming();
  }
  state.counters["frames/s"] = benchmark::Counter(state.iterations(), benchmark::Counter::kIsRate);
  state.counters["cells/s"] = benchmark::Counter(static_cast<double>(celdas), benchmark::Counter::kIsRate);
  state.counters["MB/s inflated"] =
      benchmark::Counter(static_cast<double>(celdas) * kCelda * kCelda * 2 / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VistaFria)->Unit(benchmark::kMillisecond);

void BM_CeldaDirecta(benchmark::State& state) {
  Visor x;
  TCapaRaster* capa = x.v.Capa_Para(0);
  x.v.Lee_Cabecera_Capa(*capa);
  int i = 0;
  for (auto _ : state) {
    TCeldaRaster celda(&x.v, capa, i % kCeldas, (i / kCeldas) % kCeldas);
    ++i;
    benchmark::DoNotOptimize(x.v.Lee_Celda(celda));
  }
  state.counters["cells/s"] = benchmark::Counter(state.iterations(), benchmark::Counter::kIsRate);
  state.SetBytesProcessed(state.iterations() * kCelda * kCelda * 2);
}
BENCHMARK(BM_CeldaDirecta);

void BM_VistaFriaCargadores(benchmark::State& state) {
  int64_t vista = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TCacheCeldas_GENERAL cache;
    auto* interior = new TVisorKartovelFormat;
    interior->usa_cache = false;
    TVisorKartovelFormat_Cache v(interior, kCelda, kCelda, true, 0.75, true, false, false, 0);
    v.cache = &cache;
    DString error;
    v.Abre(TStringNomFitx(kt_platform::FromSystemPath(Fichero()).c_str()), error, nullptr);
    const int px = (vista * 1024) % (kLado - 1024), py = (vista * 640) % (kLado - 640);
    ++vista;
    TDibIG salida;
    state.ResumeTiming();
    // Drawn at once from what is there, then again until complete.
    for (;;) {
      TParamsSubTDib p;
      p.dib = &salida;
      v.Genera_SubTdib(TRectIG(px, py, px + kVistaAncho - 1, py + kVistaAlto - 1),
                       TRectIG(0, 0, kVistaAncho, kVistaAlto), p);
      if (p.completo >= 1.0) break;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    state.PauseTiming();
    v.Cierra();
    state.ResumeTiming();
  }
  state.counters["frames/s"] = benchmark::Counter(state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VistaFriaCargadores)->Unit(benchmark::kMillisecond);

}  // namespace
