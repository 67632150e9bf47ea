// UTM forward and inverse throughput over the same million points through
// our conversions and through PROJ's C API (proj_trans_generic, +proj=utm
// +zone=31 +ellps=WGS84): eleven passes of each over the million points,
// alternated (ours first in the even rounds), the median pass of each.
// Counters: ours_ns, proj_ns [ns a point, wall time], ratio = proj / ours;
// ours_cpu_ns, proj_cpu_ns and cpu_ratio in this thread's processor time,
// steadier on a loaded machine. The ratios are printed at the end too.
//
// Our conversions read the configured datum's ellipsoid at every call (a
// change of the configured datum takes effect at once); nothing is cached
// between points. PROJ is a benchmark-only dependency.
#include <benchmark/benchmark.h>
#include <proj.h>

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "base/DString.hpp"
#include "base/StringNomFitx.hpp"
#include "geodesy/ConversionUTM.hpp"
#include "geodesy/ListaDatums.hpp"
#include "geodesy/PuntoGrados.hpp"
#include "geodesy/PuntoUTM.hpp"
#include "platform/Paths.hpp"

namespace {

constexpr int kPuntos = 1000000;
constexpr double kGradRad = M_PI / 180.0;

// Points of zone 31 (0..6 E) between 70 S and 80 N, both forms.
struct Datos {
  std::vector<TPuntoGrados> grados;
  std::vector<TPuntoUTM> utm;
  std::vector<double> lon, lat;  // [radians], PROJ's input
  std::vector<double> e, n;      // [m], PROJ's inverse input (northern form)

  Datos() {
    std::mt19937_64 rng(20240501);
    std::uniform_real_distribution<double> dlon(0.0001, 5.9999), dlat(0.5, 80.0);
    DString error;
    for (int i = 0; i < kPuntos; ++i) {
      const TPuntoGrados g(dlon(rng), dlat(rng));
      TPuntoUTM u;
      Grados_a_UTM(g, u, -1, -1, error, nullptr);
      grados.push_back(g);
      utm.push_back(u);
      lon.push_back(g.x * kGradRad);
      lat.push_back(g.y * kGradRad);
      e.push_back(u.x);
      n.push_back(u.y);
    }
  }
};

const Datos& Puntos() {
  static Datos* d = [] {
    DString error;
    const TStringNomFitx file(kt_platform::FromSystemPath("bin/datumsb.dat").c_str());
    if (!Lista_Datums().LeeBin(file, error)) std::fprintf(stderr, "datum table: %s\n", error.c_str());
    return new Datos;
  }();
  return *d;
}

PJ* Utm31(PJ_CONTEXT* ctx) { return proj_create(ctx, "+proj=utm +zone=31 +ellps=WGS84"); }

constexpr int kPasadas = 11;

struct Tiempo {
  double pared = 0, cpu = 0;  // [s]
};

double Cpu_Hilo() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

Tiempo Mide(const std::function<void()>& pasada) {
  const double c0 = Cpu_Hilo();
  const auto t0 = std::chrono::steady_clock::now();
  pasada();
  return {std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), Cpu_Hilo() - c0};
}

double Mediana(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Alternates the passes of ours and PROJ's; sets the counters and prints
// the line of the ratios.
void Compara(benchmark::State& state, const char* que, const std::function<void()>& nuestra,
             const std::function<void()>& suya) {
  std::vector<double> a, b, ca, cb;
  for (auto _ : state) {
    for (int vez = 0; vez < kPasadas; ++vez) {
      Tiempo x, y;
      if (vez % 2 == 0) {
        x = Mide(nuestra);
        y = Mide(suya);
      } else {
        y = Mide(suya);
        x = Mide(nuestra);
      }
      a.push_back(x.pared), ca.push_back(x.cpu);
      b.push_back(y.pared), cb.push_back(y.cpu);
    }
  }
  const double ns = 1e9 / kPuntos;
  const double pa = Mediana(a), pb = Mediana(b), pca = Mediana(ca), pcb = Mediana(cb);
  state.counters["ours_ns"] = pa * ns;
  state.counters["proj_ns"] = pb * ns;
  state.counters["ratio"] = pb / pa;
  state.counters["ours_cpu_ns"] = pca * ns;
  state.counters["proj_cpu_ns"] = pcb * ns;
  state.counters["cpu_ratio"] = pcb / pca;
  std::printf("UTM %s, medians of %d alternated passes: ours %.1f ns/point, PROJ %.1f ns/point, PROJ time / our time"
              " = %.2f (processor time: %.2f)\n",
              que, kPasadas, pa * ns, pb * ns, pb / pa, pcb / pca);
}

void BM_UtmDirecta(benchmark::State& state) {
  const Datos& d = Puntos();
  DString error;
  TPuntoUTM u;
  PJ* p = Utm31(nullptr);
  std::vector<double> x(kPuntos), y(kPuntos);
  Compara(
      state, "forward",
      [&] {
        for (const TPuntoGrados& g : d.grados) {
          Grados_a_UTM(g, u, -1, -1, error, nullptr);
          benchmark::DoNotOptimize(u);
        }
      },
      [&] {
        x = d.lon;
        y = d.lat;
        proj_trans_generic(p, PJ_FWD, x.data(), sizeof(double), kPuntos, y.data(), sizeof(double), kPuntos, nullptr,
                           0, 0, nullptr, 0, 0);
        benchmark::DoNotOptimize(x.data());
      });
  proj_destroy(p);
}

void BM_UtmInversa(benchmark::State& state) {
  const Datos& d = Puntos();
  DString error;
  TPuntoGrados g;
  PJ* p = Utm31(nullptr);
  std::vector<double> x(kPuntos), y(kPuntos);
  Compara(
      state, "inverse",
      [&] {
        for (const TPuntoUTM& u : d.utm) {
          TM_a_Grados(u, g, -1, -1, error);
          benchmark::DoNotOptimize(g);
        }
      },
      [&] {
        x = d.e;
        y = d.n;
        proj_trans_generic(p, PJ_INV, x.data(), sizeof(double), kPuntos, y.data(), sizeof(double), kPuntos, nullptr,
                           0, 0, nullptr, 0, 0);
        benchmark::DoNotOptimize(x.data());
      });
  proj_destroy(p);
}

}  // namespace

BENCHMARK(BM_UtmDirecta)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_UtmInversa)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
