// Start-up to the navigation screen: the program itself, headless, from
// exec until its agreement is on screen, then its Ok until the main page is
// on screen (the back end prints a line for each quiet screen the script
// asks about). The program then leaves through its close box and Ok.
// Wall time of each run; the median of ten is the figure (target < 0.5 s).
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Carpeta {
  Carpeta() {
    raiz = fs::temp_directory_path() / ("kt-bench-arranque-" + std::to_string(::getpid()));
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
  int tubo[2];
  if (pipe(tubo) != 0) return -1;
  const auto inicio = std::chrono::steady_clock::now();
  const pid_t hijo = fork();
  if (hijo == 0) {
    dup2(tubo[1], 1);
    close(tubo[0]);
    close(tubo[1]);
    const std::string r = c.raiz.string();
    setenv("XDG_RUNTIME_DIR", (r + "/run").c_str(), 1);
    setenv("HOME", (r + "/home").c_str(), 1);
    setenv("KARTOVEL_REGISTRY", (r + "/registry").c_str(), 1);
    setenv("KARTOVEL_BACKEND", "headless", 1);
    setenv("KARTOVEL_HEADLESS_SCRIPT", (r + "/script").c_str(), 1);
    setenv("KARTOVEL_SCREEN", "240x320", 1);
    setenv("KARTOVEL_DPI", "96", 1);
    execl(KARTOVEL_BIN_DIR "/pathmira", "pathmira", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(tubo[1]);
  FILE* salida = fdopen(tubo[0], "r");
  double segundos = -1;
  int pantallas = 0;
  char linea[256];
  while (salida && std::fgets(linea, sizeof linea, salida)) {
    if (std::string(linea).rfind("frame ", 0) == 0 && ++pantallas == 2)
      segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
  }
  if (salida) std::fclose(salida);
  int estado = 0;
  waitpid(hijo, &estado, 0);
  if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0) return -1;
  return segundos;
}

void BM_ArranqueHastaPaginaPrincipal(benchmark::State& state) {
  Carpeta c;
  for (auto _ : state) {
    const double s = UnaVez(c);
    if (s < 0) {
      state.SkipWithError("the program did not reach its main page or did not end with 0");
      return;
    }
    state.SetIterationTime(s);
  }
}
BENCHMARK(BM_ArranqueHastaPaginaPrincipal)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}  // namespace
