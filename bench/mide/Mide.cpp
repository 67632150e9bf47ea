// kt_mide: runs a program as a whole process and reports what it cost, for
// the benchmarks that set our readers against other programs.
//
//   kt_mide [-i INPUT] PROGRAM ARG...
//
// Forks, execs PROGRAM (looked up in PATH) with INPUT as its standard input
// when given (else /dev/null), its standard output thrown away, and waits
// for it. Prints one line:
//   <status> <wall s> <user s> <system s> <peak resident KiB>
// status: the exit code, 128 + the signal that ended it, 127 when it could
// not be started. Wall time runs from fork to exit.
//
// A small program of its own, with no library of ours: a child's peak
// resident size counts the memory of the process it was forked from, so
// the benchmark, holding the library and its data, does not fork the
// measured programs itself.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

double Ahora() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double Segundos(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

}  // namespace

int main(int argc, char** argv) {
  int a = 1;
  const char* entrada = "/dev/null";
  if (a + 1 < argc && std::strcmp(argv[a], "-i") == 0) {
    entrada = argv[a + 1];
    a += 2;
  }
  if (a >= argc) {
    std::fprintf(stderr, "usage: kt_mide [-i INPUT] PROGRAM ARG...\n");
    return 2;
  }
  const double t0 = Ahora();
  const pid_t pid = fork();
  if (pid < 0) {
    std::perror("kt_mide: fork");
    return 2;
  }
  if (pid == 0) {
    const int in = open(entrada, O_RDONLY);
    const int out = open("/dev/null", O_WRONLY);
    if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0) _exit(127);
    execvp(argv[a], argv + a);
    _exit(127);
  }
  int estado = 0;
  rusage uso{};
  if (wait4(pid, &estado, 0, &uso) != pid) {
    std::perror("kt_mide: wait4");
    return 2;
  }
  const double pared = Ahora() - t0;
  const int codigo = WIFEXITED(estado) ? WEXITSTATUS(estado) : WIFSIGNALED(estado) ? 128 + WTERMSIG(estado) : 126;
  std::printf("%d %.6f %.6f %.6f %ld\n", codigo, pared, Segundos(uso.ru_utime), Segundos(uso.ru_stime), uso.ru_maxrss);
  return 0;
}
