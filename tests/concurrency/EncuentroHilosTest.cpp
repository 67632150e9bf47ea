// The meeting of port threads and a painter (tests/support/EncuentroHilos.hpp):
// a port that never sees the painter's first pass fails the test with a
// message once its deadline has passed, instead of waiting without bound.
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include <chrono>
#include <thread>

#include "EncuentroHilos.hpp"

TEST(EncuentroHilos, APortFailsTheTestWhenThePainterNeverPasses) {
  kt_test::EncuentroHilos encuentro(1, std::chrono::milliseconds(20));
  encuentro.AntesDelFijo(0, 10);  // not half-way: no wait, no failure
  EXPECT_NONFATAL_FAILURE(encuentro.AntesDelFijo(5, 10), "the painter made no whole pass within 20 ms");
  encuentro.PuertoTerminado();
  EXPECT_TRUE(encuentro.OtraVuelta());  // the painter still owes its two passes
}

TEST(EncuentroHilos, APortGoesOnOnceThePainterHasPassed) {
  kt_test::EncuentroHilos encuentro(1, std::chrono::milliseconds(60000));
  std::thread pintor([&] {
    while (encuentro.OtraVuelta()) encuentro.VueltaHecha();
  });
  encuentro.AntesDelFijo(5, 10);
  encuentro.PuertoTerminado();
  pintor.join();
  EXPECT_GE(encuentro.Vueltas(), 2);
}
