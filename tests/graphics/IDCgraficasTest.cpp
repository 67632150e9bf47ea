/*
 * Checks the arithmetic behind graph axes: choosing round steps for values and times, rounding
 * times down, picking major ticks and writing their labels. Most tests run a table of cases
 * through one free function and name the failing case in the trace. The conversion test then
 * covers the scale and offset that turn graph units into pixels. The last test puts the parts
 * together, drawing a y axis into a bitmap and finding its grid lines again by reading one column
 * of pixels.
 */
#include <gtest/gtest.h>

#include <string>

#include "IDCTestSupport.hpp"
#include "TestSupport.hpp"
#include "base/DString.hpp"
#include "base/Temps.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "data/graphs/GraficaElemento.hpp"
#include "data/graphs/IDCgraficas.hpp"

namespace {

TEST(IDCgraficas, RoundStep) {
  // Steps are 1, 2 or 5 times a power of ten, so 240 goes up to 500 and 5.2 to 10. The result
  // never drops below 1 here, even for -3. A slight excess need not move to the next step: 1000.5
  // stays at 1000.
  struct Caso {
    double x, paso;
  } casos[] = {{0.3, 1},    {1.0, 1},      {1.5, 2},       {4.99, 5},   {5.2, 10},
               {1000, 1000}, {240, 500},   {2469, 5000},   {1000.5, 1000}, {-3, 1}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.x);
    EXPECT_DOUBLE_EQ(Paso_Redondo(c.x), c.paso);
  }
}

TEST(IDCgraficas, TimeStepTable) {
  // The given major step of -1 is a marker that must be overwritten. The two-year case passes 0
  // and gets 0 back, because beyond the yearly step the argument is left untouched.
  struct Caso {
    const char* legend;
    double objetivo, mayor_dado, paso, mayor;
  } casos[] = {
      {"below a second", 0.5, -1, 1, 60},
      {"4 s", 4, -1, 5, 60},
      {"45 s: minutes, majors every hour", 45, -1, 60, 3600},
      {"299 s", 299, -1, 300, 3600},
      {"599 s", 599, -1, 600, 3600},
      {"1799 s", 1799, -1, 1800, 86400},
      {"7 h on 10 ticks (2520 s): hours, majors every day", 25200.0 / 10, -1, 3600, 86400},
      {"half a day", 43200, -1, 86400, 0},
      {"a week", 604800, -1, 2592000, 0},
      {"two years: the major step stays", 6.4e7, 0, 31536000, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    double objetivo = c.objetivo, mayor = c.mayor_dado;
    // Both arguments are input and output: the wanted spacing goes in and the chosen step comes
    // out. For example 25200 / 10 = 2520 s becomes 3600, with a major step of 86400.
    Paso_Tiempo(objetivo, mayor);
    EXPECT_EQ(objetivo, c.paso);
    EXPECT_EQ(mayor, c.mayor);
  }
}

TEST(IDCgraficas, TimeRoundedDownToItsStep) {
  // The result is not simply the nearest lower multiple of the step. With 1800 s, 14:37 goes to
  // 14:00 and not 14:30; with 3 hours it goes to midnight; with a week it goes to the first of the
  // month.
  struct Caso {
    const char* legend;
    double paso;
    TTemps esperado;
  } casos[] = {
      {"300 s", 300, TTemps(2024, 10, 7, 14, 35, 0)},
      {"3 s", 3, TTemps(2024, 10, 7, 14, 37, 20)},
      {"1 s: the fraction only", 1, TTemps(2024, 10, 7, 14, 37, 23)},
      {"60 s", 60, TTemps(2024, 10, 7, 14, 37, 0)},
      {"1800 s", 1800, TTemps(2024, 10, 7, 14, 0, 0)},
      {"3 hours", 10800, TTemps(2024, 10, 7, 0, 0, 0)},
      {"a week", 604800, TTemps(2024, 10, 1, 0, 0, 0)},
      {"a year", 31536000, TTemps(2024, 1, 1, 0, 0, 0)},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TTemps t(2024, 10, 7, 14, 37, 23);
    // Adds a fraction that the whole seconds given to the constructor lack, so the 1 s case has
    // something to remove.
    t.segundos = 23.7f;
    Redondea_Tiempo(t, c.paso);
    EXPECT_EQ(t, c.esperado);
    // The seconds are compared on their own as well, so a fraction left behind is caught whatever
    // the equality operator takes into account.
    EXPECT_EQ(t.segundos, c.esperado.segundos);
  }
}

TEST(IDCgraficas, MajorTicks) {
  // Midnight is a full hour, yet it is not an hourly major tick. A daily or zero major step gives
  // no major ticks in these cases.
  struct Caso {
    const char* legend;
    TTemps t;
    double mayor;
    bool es;
  } casos[] = {
      {"on the hour", TTemps(2024, 10, 7, 15, 0, 0), 3600, true},
      {"half past", TTemps(2024, 10, 7, 15, 30, 0), 3600, false},
      {"on the minute", TTemps(2024, 10, 7, 15, 31, 0), 60, true},
      {"midnight", TTemps(2024, 10, 7, 0, 0, 0), 3600, false},
      {"daily majors never", TTemps(2024, 10, 7, 12, 0, 0), 86400, false},
      {"no majors", TTemps(2024, 10, 7, 12, 0, 0), 0, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    EXPECT_EQ(Es_Multiplo_Tiempo(c.t, c.mayor), c.es);
  }
}

TEST(IDCgraficas, TimeLabels) {
  const TTemps t(2024, 10, 7, 14, 35, 20);
  // The step decides which part of the time is shown, from the year down to the seconds. A major
  // tick adds the unit letter to hours and minutes, so 14:35:20 gives 35m or 35 at a step of 300.
  struct Caso {
    double paso;
    bool mayor;
    const char* texto;
  } casos[] = {
      {31536000, false, "2024"}, {2592000, false, "10-2024"}, {86400, false, "07-10-24"}, {3600, true, "14h"},
      {3600, false, "14"},       {300, true, "35m"},          {300, false, "35"},        {5, false, "20"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    DString s;
    Texto_Tiempo(t, s, c.paso, c.mayor);
    EXPECT_STREQ(s.c_str(), c.texto);
  }
}

TEST(IDCgraficas, DistanceAxisSteps) {
  // 12.3 km shown in kilometres (f = 0.001 km per metre).
  struct Caso {
    // The 12.3 km are divided by the number of ticks and rounded up: 12.3 / 4 = 3.08 gives 5 km,
    // or 5000 m. Zero ticks must not divide by zero, and the result is the one a single step of
    // 12.3 km would give.
    double n, paso;
  } casos[] = {{13, 1000}, {10, 2000}, {4, 5000}, {0, 20000}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.n);
    EXPECT_DOUBLE_EQ(Paso_Eje_Valores(12300, 0.001, c.n), c.paso);
  }
}

TEST(IDCgraficas, GraphUnitsToPixelsAndBack) {
  IDCgraficas dc;
  dc.sx = 0.5;
  dc.sy = 2.0;
  dc.oy = 7.0;
  const vector2D p(101.0, 33.25);
  vector2D q;
  TPointIG pi;
  ASSERT_TRUE(dc.cvar(p, q));
  EXPECT_DOUBLE_EQ(q.x, 50.5);
  EXPECT_DOUBLE_EQ(q.y, 73.5);
  ASSERT_TRUE(dc.cvar(p, pi));
  // The pixel form drops the fractions of (50.5, 73.5). The way back therefore gives 50 / 0.5 =
  // 100 and (73 - 7) / 2 = 33, not the original point.
  EXPECT_EQ(pi, TPointIG(50, 73));
  vector2D r;
  ASSERT_TRUE(dc.cvar_inv(pi, r));
  EXPECT_DOUBLE_EQ(r.x, 100.0);
  EXPECT_DOUBLE_EQ(r.y, 33.0);
  dc.ancho_view = 320;
  dc.alto_view = 200;
  EXPECT_EQ(dc.GetClientRect(), TRectIG(0, 0, 320, 200));
}

// A y axis from 0 to 2000 m, step 100, grid on: grid lines at every 500 m.
TEST(IDCgraficas, YAxisGridLines) {
  IDC destino;
  destino.BeginPaintDib(TRectIG(0, 0, 200, 260), nullptr);
  destino.Borra_Fondo(TColoresIG::F_White());
  IDCgraficas dc;
  // Copies the base part alone, so dc draws into the same bitmap while its own scales and sizes
  // stay as they are. The text height below is measured after this copy.
  static_cast<IDC&>(dc) = destino;
  dc.ancho_view = 200, dc.alto_view = 260;
  dc.alto_texto = dc.GetTextExtent("0").cy;
  dc.sy = 0.1;  // 10 m per pixel
  // Row 20 stands for 2000 m and, at 0.1 pixel per metre, row 220 for 0 m. The grid lines are then
  // due at rows 20, 70, 120, 170 and 220.
  dc.oy = 20;
  TVisualizacionY serie(6, nullptr, nullptr);
  serie.minimo = 0;
  serie.rango = 2000;
  serie.base = 2000;
  serie.escala = 1.0;
  serie.paso = 100;
  serie.posicion_eje = 60;
  Pinta_Eje_Y(serie, dc, true, 100, true);
  kt_test::GuardaPNG565("graficas_eje_y.png", destino.Obten_hdc()->Destino());
  int lineas = 0;
  for (int y = 0; y < 260; ++y) {
    // Column 120 is well to the right of the axis at 60, so what is found there is grid and not
    // ticks or labels.
    const bool gris = kt_test::Pixel565(destino.Obten_hdc()->Destino(), 120, y) != 0xF8FCF8;
    if (gris) {
      ++lineas;
      // Undoes the axis scale: row 70 is 2000 - 50 / 0.1 = 1500 m, a multiple of 500.
      const double metros = (2000 - (y - 20) / 0.1);
      EXPECT_EQ(static_cast<int>(metros) % 500, 0) << "row " << y;
    }
  }
  EXPECT_EQ(lineas, 5);
  static_cast<IDC&>(dc) = IDC();  // gives the pens back before the buffer goes
  TDibIG dib;
  destino.EndPaintDib(dib);
}

}  // namespace
