// Quitting: the program itself, headless, as a whole process from exec, on
// its main page with the moving map started on COM1, a pseudo-terminal
// whose other end the benchmark plays, then its close box (WM_CLOSE) and Ok
// on the question. The figure is the wall time from the close to the end of
// the process (the back end prints a line just before it posts the close),
// in four cases:
//   - no receiver set up;
//   - Auto-Detect on a silent port (the connection loop tries NMEA, SiRF and
//     Garmin in turn);
//   - NMEA connected: the port carries a real receiver's log (a Garmin Geko
//     201, gpsd's capture) at the receiver's rate, one burst of sentences a
//     second, so the quit comes while the thread waits for the next burst;
//   - NMEA on a silent port (the connection waits for bytes).
// Seven runs of each, each in a new folder; the median counts (target: under
// 1 s in each case).
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "ProgramaHeadless.hpp"

namespace {

namespace fs = std::filesystem;
using Reloj = std::chrono::steady_clock;

enum class Caso { SinGps, AutoSilencioso, NmeaConectado, NmeaSilencioso };

// The log's sentences in bursts of one second: each burst starts with RMC.
std::vector<std::string> Rafagas() {
  std::ifstream f(KARTOVEL_SOURCE_DIR "/tests/data/nmea/garmin-geko201.log");
  std::vector<std::string> r;
  std::string linea;
  while (std::getline(f, linea)) {
    if (!linea.empty() && linea.back() == '\r') linea.pop_back();
    if (linea.rfind("$", 0) != 0) continue;
    if (r.empty() || linea.rfind("$GPRMC", 0) == 0) r.emplace_back();
    r.back() += linea + "\r\n";
  }
  return r;
}

// The receiver's end of a pseudo-terminal: it takes whatever the program
// sends (as a receiver does) and, when it has bursts, writes one a second.
class Receptor {
 public:
  explicit Receptor(std::vector<std::string> rafagas) : rafagas_(std::move(rafagas)) {
    if (openpty(&master_, &esclavo_, nullptr, nullptr, nullptr) != 0) return;
    termios t{};
    tcgetattr(esclavo_, &t);
    cfmakeraw(&t);
    tcsetattr(esclavo_, TCSANOW, &t);
    ruta_ = ttyname(esclavo_);
    hilo_ = std::thread([this] { Bucle(); });
  }
  ~Receptor() {
    fin_ = true;
    if (hilo_.joinable()) hilo_.join();
    if (master_ >= 0) close(master_);
    if (esclavo_ >= 0) close(esclavo_);
  }
  Receptor(const Receptor&) = delete;
  Receptor& operator=(const Receptor&) = delete;
  const std::string& Ruta() const { return ruta_; }

 private:
  void Bucle() {
    size_t siguiente = 0;
    auto hora = Reloj::now();
    char basura[4096];
    while (!fin_) {
      if (!rafagas_.empty() && Reloj::now() >= hora) {
        const std::string& r = rafagas_[siguiente++ % rafagas_.size()];
        if (write(master_, r.data(), r.size()) < 0) return;
        hora += std::chrono::seconds(1);
      }
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 20) > 0 && read(master_, basura, sizeof basura) < 0) return;
    }
  }
  std::vector<std::string> rafagas_;
  int master_ = -1, esclavo_ = -1;
  std::string ruta_;
  std::atomic<bool> fin_{false};
  std::thread hilo_;
};

// A folder of its own for one run: settings store, runtime folder, home and
// the page script.
struct Carpeta {
  Carpeta(Caso caso, const std::string& dispositivo) {
    static int n = 0;
    raiz = fs::temp_directory_path() / ("kt-bench-salida-" + std::to_string(::getpid()) + "-" + std::to_string(++n));
    fs::create_directories(raiz / "run");
    fs::permissions(raiz / "run", fs::perms::owner_all, fs::perm_options::replace);
    fs::create_directories(raiz / "home");
    std::ofstream registro(raiz / "registry");
    if (caso != Caso::SinGps) {
      // Protocol index 0 is Auto-Detect, 4 is NMEA.
      registro << "[HKLM\\SOFTWARE\\Kartovel\\Puertos]\n\"COM1\"=\"" << dispositivo << "\"\n"
               << "[HKLM\\SOFTWARE\\Kartovel\\Com]\n\"total_puertos\"=\"1\"\n"
               << "\"config0\"=\"1,0," << (caso == Caso::AutoSilencioso ? 0 : 4) << ",4800,-1,-1,0,0\"\n"
               << "\"ActivateMovingMap_at_Start\"=\"1\"\n";
    }
    // Ok on the agreement; the main page, 2.5 s for the port thread to be
    // in its state; the mark line; the close box and Ok on the question.
    std::ofstream(raiz / "script") << "quiet\nframe\nkey 0x28\nkey 0x0D\nquiet\nframe\nwait 2500\nquiet\n"
                                      "frame\nclose\nkey 0x28\nkey 0x0D\n";
  }
  ~Carpeta() { fs::remove_all(raiz); }
  fs::path raiz;
};

// One run: seconds from the close to the end of the process; -1 when the
// program did not get there or did not end with 0.
double UnaVez(Caso caso) {
  Receptor receptor(caso == Caso::NmeaConectado ? Rafagas() : std::vector<std::string>{});
  if (caso != Caso::SinGps && receptor.Ruta().empty()) return -1;
  Carpeta c(caso, receptor.Ruta());
  Reloj::time_point cierre{};
  int marcas = 0;
  const bool ok = kt_bench::Ejecuta_Headless(c.raiz, "240x320", "", [&](const char* linea) {
    if (std::string(linea).rfind("frame ", 0) == 0 && ++marcas == 3) cierre = Reloj::now();
  });
  if (!ok || marcas < 3) return -1;
  return std::chrono::duration<double>(Reloj::now() - cierre).count();
}

void Mide(benchmark::State& state, Caso caso) {
  for (auto _ : state) {
    // A start whose agreement page came after the script's keys ends with
    // 255 at the close (the agreement refused): that start is run again.
    double s = -1;
    for (int intento = 0; intento < 3 && s < 0; ++intento) s = UnaVez(caso);
    if (s < 0) {
      state.SkipWithError("the program did not reach its main page or did not end with 0");
      return;
    }
    state.SetIterationTime(s);
  }
}

void BM_SalidaSinGps(benchmark::State& state) { Mide(state, Caso::SinGps); }
void BM_SalidaAutoDetectPuertoMudo(benchmark::State& state) { Mide(state, Caso::AutoSilencioso); }
void BM_SalidaNmeaConectado(benchmark::State& state) { Mide(state, Caso::NmeaConectado); }
void BM_SalidaNmeaPuertoMudo(benchmark::State& state) { Mide(state, Caso::NmeaSilencioso); }

#define KT_SALIDA(f) \
  BENCHMARK(f)->UseManualTime()->Iterations(1)->Repetitions(7)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)
KT_SALIDA(BM_SalidaSinGps);
KT_SALIDA(BM_SalidaAutoDetectPuertoMudo);
KT_SALIDA(BM_SalidaNmeaConectado);
KT_SALIDA(BM_SalidaNmeaPuertoMudo);

}  // namespace
