// The colour ramp: the presets' stop order, the placing of free stops by
// SetExtremos, colour interpolation (byte arithmetic worked by hand from the
// rules: t = floor((v - a) / (b - a) * 256), each byte c1 * t / 256 +
// c0 * (256 - t) / 256 in integers) and the lock held by another thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "maps/raster/ColorVariable.hpp"

namespace {

struct Parada {
  double valor;
  uint32_t color;
};

void Comprueba(const TColorVariableParams& r, const std::vector<Parada>& esperadas) {
  ASSERT_EQ(r.Numero_Paradas(), static_cast<int>(esperadas.size()));
  for (size_t i = 0; i < esperadas.size(); i++) {
    SCOPED_TRACE(i);
    EXPECT_DOUBLE_EQ(r.Parada(static_cast<int>(i)).Valor(), esperadas[i].valor);
    EXPECT_EQ(r.Parada(static_cast<int>(i)).color.color, esperadas[i].color);
  }
}

TEST(ColorVariable, ConstructionGivesTheNormalRampPlacedEvenlyBySetExtremos) {
  TColorVariableParams r;
  Comprueba(r, {{1, 0xFF0000}, {2, 0xFFFF00}, {3, 0x00FF00}, {4, 0x00FFFF}, {5, 0x0096FF}, {6, 0x0000FF}});
  r.SetExtremos(10, 0);  // reversed arguments
  EXPECT_EQ(r.Minimo(), 0.0);
  EXPECT_EQ(r.Maximo(), 10.0);
  Comprueba(r, {{0, 0xFF0000}, {2, 0xFFFF00}, {4, 0x00FF00}, {6, 0x00FFFF}, {8, 0x0096FF}, {10, 0x0000FF}});
}

TEST(ColorVariable, ClimbRatePresetRunsBlueCyanYellowRedAfterSetExtremos) {
  TColorVariableParams r;
  r.SetDegreadadoVario();
  // Insertion puts the second stop at 0 (yellow) in front of the first.
  Comprueba(r, {{-1, 0xFF0000}, {0, 0x00FFFF}, {0, 0xFFFF00}, {2, 0x0000FF}});
  r.SetExtremos(-5, 5);
  Comprueba(r, {{-5, 0xFF0000}, {0, 0xFFFF00}, {0, 0x00FFFF}, {5, 0x0000FF}});

  const struct {
    const char* legend;
    double v;
    uint32_t color;
  } casos[] = {
      {"below the first stop", -9.0, 0xFF0000},
      {"at the first stop", -5.0, 0xFF0000},
      // blue 0xFF0000 to cyan 0xFFFF00, t = 128: green 255*128/256 = 127,
      // blue 127 + 127.
      {"half way to 0", -2.5, 0xFE7F00},
      {"at 0: the segment starting at yellow", 0.0, 0x00FFFF},
      // yellow 0x00FFFF to red 0x0000FF, t = 64: red 63 + 191, green 191.
      {"a quarter to 5", 1.25, 0x00BFFE},
      {"at the last stop", 5.0, 0x0000FF},
      {"above", 80.0, 0x0000FF},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    EXPECT_EQ(r.ColorParam(c.v, TColorIG(0x123456)).color, c.color);
  }
}

TEST(ColorVariable, FreeStopsRunEvenlyUpToTheNextFixedStop) {
  // Climb rate with extremes 0 .. 10: the first free stop at 0, the fixed
  // stops stay at 0, the last free stop at 10. The quicksort (pivot the
  // middle stop, swaps from both ends) leaves the three stops at 0 as
  // cyan, yellow, blue.
  TColorVariableParams r;
  r.SetDegreadadoVario();
  r.SetExtremos(0, 10);
  Comprueba(r, {{0, 0xFFFF00}, {0, 0x00FFFF}, {0, 0xFF0000}, {10, 0x0000FF}});
  // At 0 the first segment with a <= v < b starts at the blue stop.
  EXPECT_EQ(r.ColorParam(0.0, TColorIG()).color, 0xFF0000u);
  // Integer preset-like run: a ramp of six free stops between 2 and 7.
  TColorVariableParams n;
  n.SetExtremos(2, 7);
  Comprueba(n, {{2, 0xFF0000}, {3, 0xFFFF00}, {4, 0x00FF00}, {5, 0x00FFFF}, {6, 0x0096FF}, {7, 0x0000FF}});
}

TEST(ColorVariable, ColorParamWaitsForTheLockHeldByAnotherThread) {
  TColorVariableParams r;
  r.SetDegreadadoVario();
  r.SetExtremos(-5, 5);
  std::atomic<bool> respondio{false};
  r.bloqueo.Entra();
  std::thread otro([&] {
    r.ColorParam(5.0, TColorIG());
    respondio = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(respondio.load());
  r.SetExtremos(-5, 5);  // re-entrant while held
  r.bloqueo.Sale();
  otro.join();
  EXPECT_TRUE(respondio.load());
}

}  // namespace
