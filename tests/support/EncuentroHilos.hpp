// Port threads and a painter in a concurrency test, made to meet however a
// loaded machine schedules them: each port writes half its fixes, then
// waits for the painter's first whole pass; the painter makes passes until
// every port is done and it has made at least two. A port waits at most
// the deadline for that first pass: a painter that never makes one fails
// the test with a message instead of hanging it.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace kt_test {

class EncuentroHilos {
public:
  // Long enough for ThreadSanitizer on a loaded machine.
  static constexpr std::chrono::milliseconds kPlazoPorDefecto{120000};

  explicit EncuentroHilos(int puertos, std::chrono::milliseconds plazo = kPlazoPorDefecto)
      : pendientes_(puertos), plazo_(plazo) {}

  // A port, before its fix i of n.
  void AntesDelFijo(int i, int n) const {
    if (i != n / 2) return;
    const auto limite = std::chrono::steady_clock::now() + plazo_;
    while (vueltas_ == 0) {
      if (std::chrono::steady_clock::now() >= limite) {
        ADD_FAILURE() << "the painter made no whole pass within " << plazo_.count()
                      << " ms: the port goes on without meeting it";
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  void PuertoTerminado() { --pendientes_; }

  // The painter: another pass is due; a pass made.
  bool OtraVuelta() const { return pendientes_ > 0 || vueltas_ < 2; }
  void VueltaHecha() { ++vueltas_; }
  int Vueltas() const { return vueltas_; }

private:
  std::atomic<int> pendientes_;
  std::atomic<int> vueltas_{0};
  std::chrono::milliseconds plazo_;
};

}  // namespace kt_test
