// Cells coloured by the elevation filter on several loader threads while
// the user-interface thread changes the hypsometric ramp: each application
// holds the ramp's lock, so every cell is coloured wholly by one ramp.
// Built and run under ThreadSanitizer by `make tsan`, and with the other
// tests by `make test`.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "graphics/bitmaps/DibIG.hpp"
#include "data/graphs/ColorVariable.hpp"
#include "maps/raster/FiltroDibDem.hpp"

namespace {

TEST(FiltroDibDem, LoaderThreadsColourEachCellWithOneRamp) {
  // A flat cell at 2000 m: brown on the ocean and mountain ramp, light
  // red (the last stop) on the normal preset placed over 0..10.
  TDibIG celda;
  ASSERT_TRUE(celda.Crea(16, -16, 16));
  for (int y = 0; y < 16; y++) {
    for (int x = 0; x < 16; x++) {
      celda.Fila(y)[2 * x] = 2000 & 0xFF;
      celda.Fila(y)[2 * x + 1] = 2000 >> 8;
    }
  }
  TColorVariableHipsometrico& rampa = Colores_Hipsometricos;
  rampa.SetDefault();
  constexpr int kHilos = 4, kCeldas = 150;
  std::atomic<int> mezcladas{0};
  std::atomic<bool> fin{false};
  std::vector<std::thread> hilos;
  for (int h = 0; h < kHilos; h++) {
    hilos.emplace_back([&] {
      TFiltroDibDem filtro(true, 500, -9999);
      for (int i = 0; i < kCeldas; i++) {
        TDibIG destino;
        if (!filtro.Aplica(celda, destino, nullptr)) continue;
        const uint16_t primero = reinterpret_cast<const uint16_t*>(destino.Fila(0))[0];
        for (int y = 0; y < 16; y++) {
          for (int x = 0; x < 16; x++) {
            if (reinterpret_cast<const uint16_t*>(destino.Fila(y))[x] != primero) mezcladas++;
          }
        }
      }
    });
  }
  std::thread interfaz([&] {
    for (int i = 0; !fin.load(); i++) {
      if (i % 2) {
        rampa.SetDefault();
      } else {
        TCriticalSectionQOREntra dentro(rampa.bloqueo);
        rampa.SetDegradadoNormal();
        rampa.SetExtremos(0, 10);
      }
    }
  });
  for (auto& t : hilos) t.join();
  fin = true;
  interfaz.join();
  rampa.SetDefault();
  EXPECT_EQ(mezcladas.load(), 0);
}

}  // namespace
