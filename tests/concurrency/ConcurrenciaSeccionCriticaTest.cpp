// A critical section makes its system mutex the first time it is entered:
// threads that enter a new section at the same moment must all get the one
// mutex (ThreadSanitizer sees the counter's race otherwise, and the count
// comes out short).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "base/CriticalSectionQOR.hpp"

TEST(ConcurrenciaSeccionCritica, ThreadsEnteringANewSectionAtOnceShareOneLock) {
  constexpr int kHilos = 8, kVueltas = 2000, kRondas = 50;
  for (int ronda = 0; ronda < kRondas; ++ronda) {
    SCOPED_TRACE(ronda);
    TCriticalSectionQOR seccion;
    int cuenta = 0;  // guarded by seccion alone
    std::atomic<int> listos{0};
    std::vector<std::thread> hilos;
    for (int h = 0; h < kHilos; ++h)
      hilos.emplace_back([&] {
        listos.fetch_add(1);
        while (listos.load() < kHilos) std::this_thread::yield();
        for (int i = 0; i < kVueltas; ++i) {
          TCriticalSectionQOREntra dentro(seccion);
          ++cuenta;
        }
      });
    for (std::thread& t : hilos) t.join();
    EXPECT_EQ(cuenta, kHilos * kVueltas);
  }
}
