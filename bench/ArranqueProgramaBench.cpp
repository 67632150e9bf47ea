// Start-up to the navigation screen: the program itself, headless, from
// exec until its agreement is on screen, then its Ok until the main page is
// on screen (the back end prints a line for each quiet screen the script
// asks about). The program then leaves through its close box and Ok.
// Wall time of each run; the median of ten is the figure (target < 0.5 s).
//
// The start-up figure is a start like every other one: the settings store
// and the folders stay from one run to the next, after a first start that
// is not timed. The first start ever (an empty settings store, which the
// program fills with its defaults) is timed on its own, each run in a new
// folder.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "ProgramaHeadless.hpp"

namespace {

namespace fs = std::filesystem;

struct Carpeta {
  explicit Carpeta(const std::string& tipo = "siguiente") {
    raiz = fs::temp_directory_path() / ("kt-bench-arranque-" + tipo + "-" + std::to_string(::getpid()));
    fs::create_directories(raiz / "run");
    fs::permissions(raiz / "run", fs::perms::owner_all, fs::perm_options::replace);
    fs::create_directories(raiz / "home");
    std::ofstream(raiz / "script") << "quiet\nframe\nkey 0x28\nkey 0x0D\nquiet\nframe\nclose\nkey 0x28\nkey 0x0D\n";
  }
  ~Carpeta() { fs::remove_all(raiz); }
  fs::path raiz;
};

// One run: the seconds from exec to the main page on screen; -1 when the
// program did not get there or did not end with 0.
double UnaVez(const Carpeta& c) {
  const auto inicio = std::chrono::steady_clock::now();
  double segundos = -1;
  int pantallas = 0;
  const bool ok = kt_bench::Ejecuta_Headless(c.raiz, "240x320", "", [&](const char* linea) {
    if (std::string(linea).rfind("frame ", 0) == 0 && ++pantallas == 2)
      segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
  });
  return ok ? segundos : -1;
}

void Mide(benchmark::State& state, const Carpeta& c) {
  for (auto _ : state) {
    const double s = UnaVez(c);
    if (s < 0) {
      state.SkipWithError("the program did not reach its main page or did not end with 0");
      return;
    }
    state.SetIterationTime(s);
  }
}

// The folder of the repeated starts, made and started once (untimed) for
// all repetitions.
const Carpeta* CarpetaArrancada() {
  static Carpeta c;
  static const bool arrancada = UnaVez(c) >= 0;
  return arrancada ? &c : nullptr;
}

void BM_ArranqueHastaPaginaPrincipal(benchmark::State& state) {
  const Carpeta* c = CarpetaArrancada();
  if (!c) {
    state.SkipWithError("the untimed first start failed");
    return;
  }
  Mide(state, *c);
}
BENCHMARK(BM_ArranqueHastaPaginaPrincipal)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

void BM_PrimerArranqueHastaPaginaPrincipal(benchmark::State& state) {
  Carpeta c("primero");
  Mide(state, c);
}
BENCHMARK(BM_PrimerArranqueHastaPaginaPrincipal)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}  // namespace
