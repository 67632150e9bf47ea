// UTM forward and inverse throughput over the same million points through
// our conversions and through PROJ's C API (proj_trans_generic, +proj=utm
// +zone=31 +ellps=WGS84), in one run, with the ratio printed at the end.
//
// Our conversions read the configured datum's ellipsoid at every call (a
// change of the configured datum takes effect at once); nothing is cached
// between points. PROJ is a benchmark-only dependency.
#include <benchmark/benchmark.h>
#include <proj.h>

#include <cmath>
#include <cstdio>
#include <map>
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

void Forward_Ours(benchmark::State& state) {
  const Datos& d = Puntos();
  DString error;
  TPuntoUTM u;
  for (auto _ : state) {
    for (const TPuntoGrados& g : d.grados) {
      Grados_a_UTM(g, u, -1, -1, error, nullptr);
      benchmark::DoNotOptimize(u);
    }
  }
  state.SetItemsProcessed(state.iterations() * kPuntos);
}

void Forward_PROJ(benchmark::State& state) {
  const Datos& d = Puntos();
  PJ* p = Utm31(nullptr);
  std::vector<double> x(kPuntos), y(kPuntos);
  for (auto _ : state) {
    x = d.lon;
    y = d.lat;
    proj_trans_generic(p, PJ_FWD, x.data(), sizeof(double), kPuntos, y.data(), sizeof(double), kPuntos, nullptr,
                       0, 0, nullptr, 0, 0);
    benchmark::DoNotOptimize(x.data());
  }
  proj_destroy(p);
  state.SetItemsProcessed(state.iterations() * kPuntos);
}

void Inverse_Ours(benchmark::State& state) {
  const Datos& d = Puntos();
  DString error;
  TPuntoGrados g;
  for (auto _ : state) {
    for (const TPuntoUTM& u : d.utm) {
      TM_a_Grados(u, g, -1, -1, error);
      benchmark::DoNotOptimize(g);
    }
  }
  state.SetItemsProcessed(state.iterations() * kPuntos);
}

void Inverse_PROJ(benchmark::State& state) {
  const Datos& d = Puntos();
  PJ* p = Utm31(nullptr);
  std::vector<double> x(kPuntos), y(kPuntos);
  for (auto _ : state) {
    x = d.e;
    y = d.n;
    proj_trans_generic(p, PJ_INV, x.data(), sizeof(double), kPuntos, y.data(), sizeof(double), kPuntos, nullptr,
                       0, 0, nullptr, 0, 0);
    benchmark::DoNotOptimize(x.data());
  }
  proj_destroy(p);
  state.SetItemsProcessed(state.iterations() * kPuntos);
}

// Keeps the time per iteration of every benchmark for the ratio.
class Reporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      tiempos[r.benchmark_name()] = r.GetAdjustedRealTime();
      cpu[r.benchmark_name()] = r.GetAdjustedCPUTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> tiempos;
  std::map<std::string, double> cpu;  // processor time, steadier on a loaded machine
};

void Razon(const Reporter& r, const char* que, const char* nuestro, const char* proj) {
  const auto a = r.tiempos.find(nuestro), b = r.tiempos.find(proj);
  if (a == r.tiempos.end() || b == r.tiempos.end() || a->second <= 0) return;
  const double cpu_a = r.cpu.at(nuestro), cpu_b = r.cpu.at(proj);
  std::printf("UTM %s: ours %.1f ns/point, PROJ %.1f ns/point, PROJ time / our time = %.2f"
              " (processor time: %.2f)\n",
              que, a->second * 1e6 / kPuntos, b->second * 1e6 / kPuntos, b->second / a->second,
              cpu_a > 0 ? cpu_b / cpu_a : 0.0);
}

}  // namespace

BENCHMARK(Forward_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(Forward_PROJ)->Unit(benchmark::kMillisecond);
BENCHMARK(Inverse_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(Inverse_PROJ)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Reporter r;
  benchmark::RunSpecifiedBenchmarks(&r);
  Razon(r, "forward", "Forward_Ours", "Forward_PROJ");
  Razon(r, "inverse", "Inverse_Ours", "Inverse_PROJ");
  benchmark::Shutdown();
  return 0;
}
