// Measuring programs in processes of their own.
//
// Whole processes from exec (Ejecuta, Alterna): the benchmarks that set our
// readers against another program (GPSBabel, gpsdecode) run our reader as
// the bench's reading program kt_lector (bench/lector) and the other program
// the same way, each through kt_mide (bench/mide), which forks, execs and
// waits for it: wall time from fork to exit, processor time (user + system)
// and peak resident size from the child's rusage. Both programs run the
// same number of times, alternating which goes first; the median of each
// measure counts.
//
// In a forked child of the benchmark (En_Hijo): the reader-memory benchmark
// measures a reader's own memory there, against the child's size before it
// reads (Residente_MiB).
#pragma once

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace kt_bench {

struct Medida {
  bool ok = false;
  double segundos = 0;  // wall time
  double pico_MiB = 0;  // peak resident size
  double cpu_s = 0;     // user + system time
};

// The resident size of this process now [MiB].
inline double Residente_MiB() {
  long total = 0, residente = 0;
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  if (std::fscanf(f, "%ld %ld", &total, &residente) != 2) residente = 0;
  std::fclose(f);
  return static_cast<double>(residente) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Runs hijo() in a forked child process; its exit status 0 is success.
template <class F>
Medida En_Hijo(F hijo) {
  Medida m;
  const auto t0 = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) return m;
  if (pid == 0) _exit(hijo());
  int estado = 0;
  rusage uso{};
  if (wait4(pid, &estado, 0, &uso) != pid) return m;
  m.segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  m.pico_MiB = static_cast<double>(uso.ru_maxrss) / 1024.0;  // KiB on Linux
  m.cpu_s = static_cast<double>(uso.ru_utime.tv_sec + uso.ru_stime.tv_sec) +
            static_cast<double>(uso.ru_utime.tv_usec + uso.ru_stime.tv_usec) / 1e6;
  m.ok = WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
  return m;
}

// A file name of this process under $TMPDIR (or /tmp): two benchmark runs
// at once never share one.
inline std::string Ruta_Temporal(const std::string& nombre) {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp && *tmp ? tmp : "/tmp") + "/kartovel-bench-" + std::to_string(getpid()) + "-" + nombre;
}

// The command line of the bench's reading program.
inline std::vector<std::string> Lector(std::vector<std::string> argumentos) {
  argumentos.insert(argumentos.begin(), KARTOVEL_LECTOR);
  return argumentos;
}

// Runs argv as a whole process through kt_mide, with `entrada` as its
// standard input when not empty. A program that cannot start, or ends
// with a status other than 0, gives a failed measure.
inline Medida Ejecuta(const std::vector<std::string>& argv, const std::string& entrada = "") {
  std::vector<std::string> orden = {KARTOVEL_MIDE};
  if (!entrada.empty()) orden.insert(orden.end(), {"-i", entrada});
  orden.insert(orden.end(), argv.begin(), argv.end());
  std::vector<char*> punteros;
  for (std::string& s : orden) punteros.push_back(s.data());
  punteros.push_back(nullptr);
  Medida m;
  int tubo[2];
  if (pipe(tubo) != 0) return m;
  const pid_t pid = fork();
  if (pid < 0) {
    close(tubo[0]);
    close(tubo[1]);
    return m;
  }
  if (pid == 0) {
    close(tubo[0]);
    if (dup2(tubo[1], 1) < 0) _exit(127);
    execv(punteros[0], punteros.data());
    _exit(127);
  }
  close(tubo[1]);
  char linea[256] = {};
  size_t leido = 0;
  ssize_t r;
  while (leido + 1 < sizeof linea && (r = read(tubo[0], linea + leido, sizeof linea - 1 - leido)) > 0)
    leido += static_cast<size_t>(r);
  close(tubo[0]);
  int estado = 0;
  waitpid(pid, &estado, 0);
  int codigo = -1;
  double usuario = 0, sistema = 0;
  long pico_KiB = 0;
  if (std::sscanf(linea, "%d %lf %lf %lf %ld", &codigo, &m.segundos, &usuario, &sistema, &pico_KiB) != 5) return m;
  m.cpu_s = usuario + sistema;
  m.pico_MiB = static_cast<double>(pico_KiB) / 1024.0;
  m.ok = codigo == 0 && WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
  return m;
}

// The median of each measure; failed when one run failed.
inline Medida Mediana(const std::vector<Medida>& v) {
  Medida r;
  if (v.empty()) return r;
  auto mediana = [&](double Medida::*campo) {
    std::vector<double> x;
    for (const Medida& m : v) x.push_back(m.*campo);
    std::sort(x.begin(), x.end());
    const size_t n = x.size();
    return n % 2 ? x[n / 2] : (x[n / 2 - 1] + x[n / 2]) / 2;
  };
  r.ok = std::all_of(v.begin(), v.end(), [](const Medida& m) { return m.ok; });
  r.segundos = mediana(&Medida::segundos);
  r.cpu_s = mediana(&Medida::cpu_s);
  r.pico_MiB = mediana(&Medida::pico_MiB);
  return r;
}

// Our program against another on the same input, `veces` runs each.
struct Comparacion {
  std::vector<Medida> nuestras, suyas;
  Medida Nuestra() const { return Mediana(nuestras); }
  Medida Suya() const { return Mediana(suyas); }
};

// Runs both `veces` times, alternating which goes first (ours first in the
// even rounds), so that a change of the machine's load falls on both.
inline Comparacion Alterna(const std::vector<std::string>& nuestra, const std::vector<std::string>& suya, int veces,
                           const std::string& entrada = "") {
  Comparacion c;
  for (int vez = 0; vez < veces; ++vez) {
    if (vez % 2 == 0) {
      c.nuestras.push_back(Ejecuta(nuestra, entrada));
      c.suyas.push_back(Ejecuta(suya, entrada));
    } else {
      c.suyas.push_back(Ejecuta(suya, entrada));
      c.nuestras.push_back(Ejecuta(nuestra, entrada));
    }
  }
  return c;
}

// Marks a failed run of either program and sets the counters of the
// medians: ours_s, <peer>_s and ratio (<peer>_s / ours_s) in wall time;
// ours_cpu_s, <peer>_cpu_s and cpu_ratio in processor time, steadier on a
// loaded machine; ours_peak_MiB, <peer>_peak_MiB and mem_ratio (ours over
// theirs); runs, each.
inline void Contadores(benchmark::State& state, const Comparacion& c, const std::string& peer) {
  const Medida a = c.Nuestra(), b = c.Suya();
  if (!a.ok) state.SkipWithError("our reader failed");
  if (!b.ok) state.SkipWithError((peer + " did not run (see tools/install-deps --bench)").c_str());
  state.counters["ours_s"] = a.segundos;
  state.counters[peer + "_s"] = b.segundos;
  state.counters["ratio"] = a.segundos > 0 ? b.segundos / a.segundos : 0;
  state.counters["ours_cpu_s"] = a.cpu_s;
  state.counters[peer + "_cpu_s"] = b.cpu_s;
  state.counters["cpu_ratio"] = a.cpu_s > 0 ? b.cpu_s / a.cpu_s : 0;
  state.counters["ours_peak_MiB"] = a.pico_MiB;
  state.counters[peer + "_peak_MiB"] = b.pico_MiB;
  state.counters["mem_ratio"] = b.pico_MiB > 0 ? a.pico_MiB / b.pico_MiB : 0;
  state.counters["runs"] = static_cast<double>(c.nuestras.size());
}

// One line of the medians, for the log.
inline void Informe(const char* que, const Comparacion& c, const std::string& peer) {
  const Medida a = c.Nuestra(), b = c.Suya();
  std::printf("%s, medians of %zu alternated runs as whole processes: ours %.3f s (%.3f s CPU, %.1f MiB), %s %.3f s "
              "(%.3f s CPU, %.1f MiB); %s time / our time = %.2f (CPU %.2f), our memory / %s's = %.2f\n",
              que, c.nuestras.size(), a.segundos, a.cpu_s, a.pico_MiB, peer.c_str(), b.segundos, b.cpu_s, b.pico_MiB,
              peer.c_str(), a.segundos > 0 ? b.segundos / a.segundos : 0, a.cpu_s > 0 ? b.cpu_s / a.cpu_s : 0,
              peer.c_str(), b.pico_MiB > 0 ? a.pico_MiB / b.pico_MiB : 0);
}

}  // namespace kt_bench
