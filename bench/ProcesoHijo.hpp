// Measuring a program run in a child process of a benchmark: wall time from
// fork to exit, processor time and peak resident size from the child's
// rusage (wait4). The benchmarks that set our readers against another
// program (GPSBabel) run both this way, alternating, the fastest of kVeces
// runs of each counted.
#pragma once

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace kt_bench {

struct Medida {
  bool ok = false;
  double segundos = 0;
  double pico_MiB = 0;
  double cpu_s = 0;  // user + system time of the child
};

constexpr int kVeces = 3;

// The fastest of the runs so far (times each at their minimum, the peak at
// its maximum); a failed run makes the result failed.
inline Medida Mejor(const Medida& hasta_ahora, const Medida& m, int vez) {
  if (vez == 0) return m;
  Medida r;
  r.ok = hasta_ahora.ok && m.ok;
  r.segundos = std::min(hasta_ahora.segundos, m.segundos);
  r.cpu_s = std::min(hasta_ahora.cpu_s, m.cpu_s);
  r.pico_MiB = std::max(hasta_ahora.pico_MiB, m.pico_MiB);
  return r;
}

// The resident size of this process now [MiB].
inline double Residente_MiB() {
  long total = 0, residente = 0;
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  if (std::fscanf(f, "%ld %ld", &total, &residente) != 2) residente = 0;
  std::fclose(f);
  return static_cast<double>(residente) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Runs hijo() in a child process; its exit status 0 is success.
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

// Marks a failed run of either program, and sets the counters of our reader
// against GPSBabel on the same file: ours_s, gpsbabel_s [s] and
// ratio = gpsbabel_s / ours_s in wall time; ours_cpu_s, gpsbabel_cpu_s and
// cpu_ratio the same in processor time (user + system), steadier on a
// loaded machine.
inline void Contadores_GPSBabel(benchmark::State& state, const Medida& nuestra, const Medida& gpsbabel) {
  if (!nuestra.ok) state.SkipWithError("our reader failed");
  if (!gpsbabel.ok) state.SkipWithError("gpsbabel did not run (Debian package gpsbabel)");
  state.counters["ours_s"] = nuestra.segundos;
  state.counters["gpsbabel_s"] = gpsbabel.segundos;
  state.counters["ratio"] = nuestra.segundos > 0 ? gpsbabel.segundos / nuestra.segundos : 0;
  state.counters["ours_cpu_s"] = nuestra.cpu_s;
  state.counters["gpsbabel_cpu_s"] = gpsbabel.cpu_s;
  state.counters["cpu_ratio"] = nuestra.cpu_s > 0 ? gpsbabel.cpu_s / nuestra.cpu_s : 0;
}

}  // namespace kt_bench
