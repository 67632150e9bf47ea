// Port threads and a painter in a concurrency test, made to meet however a
// loaded machine schedules them: each port writes half its fixes, then
// waits for the painter's first whole pass; the painter makes passes until
// every port is done and it has made at least two.
#pragma once

#include <atomic>
#include <chrono>
#include <thread>

namespace kt_test {

class EncuentroHilos {
public:
  explicit EncuentroHilos(int puertos) : pendientes_(puertos) {}

  // A port, before its fix i of n.
  void AntesDelFijo(int i, int n) const {
    if (i == n / 2)
      while (vueltas_ == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void PuertoTerminado() { --pendientes_; }

  // The painter: another pass is due; a pass made.
  bool OtraVuelta() const { return pendientes_ > 0 || vueltas_ < 2; }
  void VueltaHecha() { ++vueltas_; }
  int Vueltas() const { return vueltas_; }

private:
  std::atomic<int> pendientes_;
  std::atomic<int> vueltas_{0};
};

}  // namespace kt_test
