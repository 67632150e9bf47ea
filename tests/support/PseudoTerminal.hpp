// A pseudo-terminal pair for serial-port tests: the port under test opens the
// slave by its path, the test plays the device on the master. Also a
// millisecond stopwatch for time-out checks.
#pragma once

#include <pty.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace kt_test {

struct Pty {
  int master = -1;
  int slave = -1;
  std::string path;
  Pty() {
    char name[128] = {};
    if (openpty(&master, &slave, name, nullptr, nullptr) == 0) path = name;
  }
  ~Pty() { Close(); }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;
  void Close() {
    if (slave >= 0) close(slave);
    if (master >= 0) close(master);
    slave = master = -1;
  }
};

using Clock = std::chrono::steady_clock;

inline long ElapsedMs(Clock::time_point t0) {
  return long(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count());
}

}  // namespace kt_test
