// The colour ramp: the presets' stop order, the placing of free stops by
// SetExtremos, colour interpolation (byte arithmetic worked by hand from the
// rules: t = floor((v - a) / (b - a) * 256), each byte c1 * t / 256 +
// c0 * (256 - t) / 256 in integers) and the lock held by another thread.
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "NombreFichero.hpp"
#include "TestSupport.hpp"
#include "base/DString.hpp"
#include "base/StringNomFitx.hpp"
#include "graphics/context/GeometriaIG.hpp"
#include "data/graphs/ColorVariable.hpp"
#include "platform/Paths.hpp"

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

using kt_test::Nombre;

// The ocean and mountain ramp of the hypsometric defaults; expected colours
// worked by hand from the interpolation rule.
TEST(ColorVariable, OceanAndMountainRampColoursAltitudes) {
  TColorVariableParams r;
  r.SetDegradadoMarMontanya(true);
  r.SetExtremos(0, 4000);
  const struct {
    const char* legend;
    double v;
    uint32_t color;
  } casos[] = {
      // light green (1.001) to yellow (1000): t = 127, red 255*127/256 = 126,
      // green 126 + 128.
      {"500 m", 500.0, 0x00FE7E},
      {"4000 m", 4000.0, 0xFFFF00},
      {"above 4000 m", 8848.0, 0xFFFF00},
      {"-20000 m", -20000.0, 0x000000},
      // Between the two light blue stops: t = 232, blue 231 + 23 (the
      // integer mixing loses one unit between equal colours).
      {"0 m between the two light blue stops", 0.0, 0xFE0000},
      {"exactly at the yellow stop", 1000.0, 0x00FFFF},
      {"exactly at the white stop", 3000.0, 0xFFFFFF},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    EXPECT_EQ(r.ColorParam(c.v, TColorIG()).color, c.color);
    // The integer path agrees where the stops are whole numbers (1.001
    // truncates to 1).
    if (c.v == static_cast<int>(c.v)) {
      EXPECT_EQ(r.ColorParamFi(static_cast<int>(c.v), TColorIG()).color, c.color);
    }
  }
  // Fewer than two stops give black whatever the fallback.
  TColorVariableParams vacia;
  DString error;
  EXPECT_FALSE(vacia.LeeBin(Nombre(kt_test::DataPath("rampas/version2.dat")), error));
  EXPECT_EQ(vacia.ColorParam(5.0, TColorIG(0x123456)).color, 0u);
  EXPECT_EQ(vacia.ColorParamFi(5, TColorIG(0x123456)).color, 0u);
  EXPECT_EQ(vacia.ColorParam256inv(100).color, 0u);
}

TEST(ColorVariable, IntegerPresetPlacesItsFreeStopsUpToTheFixedNine) {
  TColorVariableParams r;
  r.SetDegradadoEnteros();
  ASSERT_EQ(r.Numero_Paradas(), 21);
  r.SetExtremos(0, 100);
  // Ten free stops from 0 in equal steps of 0.9 to the fixed stop at 9; the
  // fixed stops 9..19 stay (the last stop is fixed, so 100 places nothing).
  for (int i = 0; i < 21; i++) {
    SCOPED_TRACE(i);
    const double esperado = i < 10 ? 0.9 * i : i - 1.0;
    EXPECT_NEAR(r.Parada(i).Valor(), esperado, 1e-9);
    EXPECT_EQ(r.Parada(i).fijo, i >= 10);
  }
  EXPECT_EQ(r.Parada(0).color.color, 0x0000FFu);  // light red
  EXPECT_EQ(r.Parada(9).color.color, 0xFF00FFu);  // magenta
}

TEST(ColorVariable, SpeedToFlyPresetAndAssignment) {
  TColorVariableParams r;
  r.SetDegradadoDifSpeedToFly();
  r.SetExtremos(-2, 2);
  Comprueba(r, {{-2, 0x0000FF}, {0, 0x00FFFF}, {0, 0x00FFFF}, {2, 0x00FF00}});
  TColorVariableParams copia;
  copia.SetExtremos(7, 9);
  copia = r;
  Comprueba(copia, {{-2, 0x0000FF}, {0, 0x00FFFF}, {0, 0x00FFFF}, {2, 0x00FF00}});
  EXPECT_EQ(copia.Minimo(), 7.0);  // extremes are not copied
  EXPECT_EQ(copia.Maximo(), 9.0);
  // Widening to the stops (all fixed here) from the extremes held.
  copia.SetDegradadoMarMontanya(true);
  copia.RecalculaExtremos();
  EXPECT_EQ(copia.Minimo(), -10000.0);
  EXPECT_EQ(copia.Maximo(), 4000.0);
}

TEST(ColorVariable, PlaceBetweenTheExtremesAndLegendPixel) {
  TColorVariableParams r;
  r.SetExtremos(0, 100);
  const struct {
    const char* legend;
    double v;
    int esperado;
  } casos[] = {{"below", -1.0, 0}, {"minimum", 0.0, 0}, {"middle", 50.0, 128}, {"maximum", 100.0, 255},
               {"above", 1e9, 255}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    EXPECT_EQ(r.ColorParam256(c.v, -7), c.esperado);
  }
  TRectIG rect(0, 0, 20, 166);
  EXPECT_EQ(r.ParamAPixY(rect, 100.0), 33);   // maximum 33 below the top
  EXPECT_EQ(r.ParamAPixY(rect, 0.0), 133);    // minimum 33 above the bottom
  r.SetExtremos(5, 5.0005);
  EXPECT_EQ(r.ColorParam256(5.0002, -7), -7);  // extremes too close
  r.SetExtremos(5, 5);
  EXPECT_EQ(r.ParamAPixY(rect, 5.0), 0);
}

// A ramp file of fixed stops (version 1: extremes, count, then colour,
// fixed flag, value and placed value per stop; little-endian).
std::string Fichero_Rampa(double mn, double mx, const std::vector<std::pair<uint32_t, double>>& paradas) {
  std::string b;
  auto pon = [&b](const void* p, size_t n) { b.append(static_cast<const char*>(p), n); };
  const int version = 1, n = static_cast<int>(paradas.size());
  pon(&version, 4);
  pon(&mn, 8);
  pon(&mx, 8);
  pon(&n, 4);
  for (const auto& p : paradas) {
    const char fijo = 1;
    pon(&p.first, 4);
    pon(&fijo, 1);
    pon(&p.second, 8);
    pon(&p.second, 8);
  }
  return b;
}

// Stop values and extremes a file may carry anywhere in a double's range
// are held to an int where the integer paths need one: the colours stay the
// ends' and the indexes stay in range.
TEST(ColorVariable, StopValuesBeyondTheIntegerRange) {
  kt_test::TempDir dir;
  kt_test::WriteFile(dir.file("r.dat"), Fichero_Rampa(-1e308, 1e308, {{0x000000, -2.7e303}, {0xFFFFFF, 1e300}}));
  TColorVariableParams r;
  DString error;
  ASSERT_TRUE(r.LeeBin(Nombre(dir.file("r.dat")), error)) << error.c_str();
  const struct {
    const char* legend;
    int q;
    uint32_t color;
  } casos[] = {{"lowest int", INT_MIN, 0x000000}, {"zero, half way", 0, 0x7F7F7F}, {"highest int", INT_MAX, 0xFFFFFF}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    EXPECT_EQ(r.ColorParamFi(c.q, TColorIG()).color, c.color);
  }
  r.SetExtremos(-1e308, 1e308);
  for (double v : {-1e308, 0.0, 1e308}) {
    SCOPED_TRACE(v);
    const int i = r.ColorParam256(v, -7);
    EXPECT_GE(i, 0);
    EXPECT_LE(i, 255);
  }
  const TRectIG rect(0, 0, 20, 166);
  EXPECT_EQ(r.ParamAPixY(rect, 0.0), 133);  // half way, as any range puts it
}

TEST(ColorVariable, ColorParam256invStaysInsideTheList) {
  TColorVariableParams r;
  r.SetExtremos(0, 10);
  // Six stops: index 255 is position 4 (orange); small indexes fall below
  // the list and take the first colour; far indexes the last.
  EXPECT_EQ(r.ColorParam256inv(255).color, 0x0096FFu);
  EXPECT_EQ(r.ColorParam256inv(0).color, 0xFF0000u);
  EXPECT_EQ(r.ColorParam256inv(-1000).color, 0xFF0000u);
  EXPECT_EQ(r.ColorParam256inv(100000).color, 0x0000FFu);
}

TEST(ColorVariable, RampFilesReadSortedRefuseOtherVersionsAndShortCounts) {
  TColorVariableParams r;
  DString error;
  ASSERT_TRUE(r.LeeBin(Nombre(kt_test::DataPath("rampas/desordenado.dat")), error)) << error.c_str();
  Comprueba(r, {{-50, 0xFF0000}, {100, 0x00FF00}, {200, 0xFFFFFF}, {300, 0x0000FF}});
  EXPECT_EQ(r.Minimo(), -50.0);
  EXPECT_EQ(r.Maximo(), 300.0);
  EXPECT_EQ(r.Parada(1).valor_situado, 7777.0);

  const struct {
    const char* fichero;
    const char* error;
  } malos[] = {{"rampas/version2.dat", "Version error in "}, {"rampas/corto.dat", "Error reading "}};
  for (const auto& m : malos) {
    SCOPED_TRACE(m.fichero);
    TColorVariableParams x;
    const TStringNomFitx nombre = Nombre(kt_test::DataPath(m.fichero));
    EXPECT_FALSE(x.LeeBin(nombre, error));
    EXPECT_EQ(std::string(error.c_str()), std::string(m.error) + nombre.c_str());
    EXPECT_EQ(x.Numero_Paradas(), 0);
  }
  TColorVariableParams x;
  EXPECT_FALSE(x.LeeBin("no_such_ramp.dat", error));
  EXPECT_STREQ(error.c_str(), "Error opening no_such_ramp.dat");
  EXPECT_EQ(x.Numero_Paradas(), 6);  // nothing read, nothing lost
}

TEST(ColorVariable, WrittenRampReadsBackEqual) {
  kt_test::TempDir dir;
  TColorVariableParams r;
  r.SetDegradadoEnteros();
  r.SetExtremos(-3, 33);
  DString error;
  const TStringNomFitx nombre = Nombre(dir.file("r.dat"));
  ASSERT_TRUE(r.GuardaBin(nombre, error));
  EXPECT_EQ(kt_test::ReadFile(dir.file("r.dat")).size(), 24u + 21u * 21u);
  TColorVariableParams leida;
  ASSERT_TRUE(leida.LeeBin(nombre, error)) << error.c_str();
  EXPECT_EQ(leida.Minimo(), -3.0);
  EXPECT_EQ(leida.Maximo(), 33.0);
  ASSERT_EQ(leida.Numero_Paradas(), r.Numero_Paradas());
  for (int i = 0; i < r.Numero_Paradas(); i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(leida.Parada(i).color.color, r.Parada(i).color.color);
    EXPECT_EQ(leida.Parada(i).fijo, r.Parada(i).fijo);
    EXPECT_EQ(leida.Parada(i).valor, r.Parada(i).valor);
    EXPECT_EQ(leida.Parada(i).valor_situado, r.Parada(i).valor_situado);
  }
  // A folder that does not exist: false, nothing else changes.
  error = "antes";
  EXPECT_FALSE(r.GuardaBin(Nombre(dir.file("no/such/folder/r.dat")), error));
  EXPECT_STREQ(error.c_str(), "antes");
}

TEST(ColorVariable, HypsometricRampReadsItsFileFromTheProgramFolderElseDefaults) {
  kt_test::TempDir dir;
  const DString antes = TStringNomFitx::Ret_Path_Exe();
  TStringNomFitx::Set_Path_Exe(Nombre(dir.file("programa")).c_str());
  {
    TColorVariableHipsometrico h;  // no file: the defaults
    ASSERT_EQ(h.Numero_Paradas(), 9);
    EXPECT_EQ(h.Minimo(), 0.0);
    EXPECT_EQ(h.Maximo(), 4000.0);
    EXPECT_EQ(h.ColorParam(500.0, TColorIG()).color, 0x00FE7Eu);
    h.SetDegradadoNormal();
    h.SetExtremos(10, 20);
    DString error;
    ASSERT_TRUE(h.Guarda(error));
    EXPECT_FALSE(TColorVariableParams().Guarda(error));
  }
  EXPECT_FALSE(kt_test::ReadFile(dir.file("ipsometric_colors.dat")).empty());
  TColorVariableHipsometrico leida;
  EXPECT_EQ(leida.Numero_Paradas(), 6);
  EXPECT_EQ(leida.Minimo(), 10.0);
  EXPECT_EQ(leida.Parada(5).Valor(), 20.0);
  leida.SetDefault();
  EXPECT_EQ(leida.Numero_Paradas(), 9);
  TStringNomFitx::Set_Path_Exe(antes.c_str());
}

}  // namespace
