/*
 * Exercises calendar times, time spans, a tick counter and the change between UTC and local time.
 * Most tests build a date, apply an operation and compare fields or seconds since 1970; one long
 * walk uses the C library as an independent reference. The clock tests set a simulated device
 * clock and then read it back through the time classes. That clock and the global local-time
 * offset are shared state, so those tests run in a fixture that resets both.
 */
#include "base/Temps.hpp"

#include <gtest/gtest.h>

#include <time.h>

#include <cmath>
#include <ctime>

#include "TestSupport.hpp"
#include "base/Cronometro.hpp"
#include "FechaPrueba.hpp"
#include "base/DString.hpp"
#include "base/IntervalTemps.hpp"
#include "platform/Reloj.hpp"

namespace {

using kt_test::Fecha;

// Compares field by field, so a failure shows which part of the date is off.
void Espera_Fecha(const TTemps& t, int y, int m, int d, int h, int mi, float s) {
  EXPECT_EQ(y, t.anyo);
  EXPECT_EQ(m, t.mes);
  EXPECT_EQ(d, t.dia);
  EXPECT_EQ(h, t.hora);
  EXPECT_EQ(mi, t.minuto);
  EXPECT_FLOAT_EQ(s, t.segundos);
}

// Restores the device clock and the offset whatever the test did.
class RelojDispositivo : public testing::Test {
protected:
  ~RelojDispositivo() override {
    kt_platform::Anula_Correccion_Hora();
    // The offset is a global; left set, it would carry over into whichever test runs next.
    hora_local_global = TDifTemps();
  }
};

}  // namespace

TEST(TTemps, ConstructorExpandsTwoDigitYearsAtFifty) {
  // Years 49 and 50 are the two sides of the limit: one goes to 2049, the other to 1950.
  // Four-digit years pass unchanged.
  EXPECT_EQ(2049, TTemps(49, 1, 1, 0, 0, 0).anyo);
  EXPECT_EQ(1950, TTemps(50, 1, 1, 0, 0, 0).anyo);
  EXPECT_EQ(1971, TTemps(1971, 1, 1, 0, 0, 0).anyo);
}

TEST(TTemps, SecondsSince1970) {
  EXPECT_EQ(0.0, Fecha(1970, 1, 1).Segs1970());
  // 30 years and 7 leap days: 11016 days to 2000-01-01, +59 to Feb 29.
  EXPECT_EQ(951825600.5, Fecha(2000, 2, 29, 12, 0, 0.5f).Segs1970());
  TTemps t;
  t.SetSegs1970(951825600.5);
  Espera_Fecha(t, 2000, 2, 29, 12, 0, 0.5f);
}

// Every 97th day from 1601 to 2400 against the C library's own UTC
// conversion (timegm/gmtime_r); exact to the second.
TEST(TTemps, CalendarAgreesWithTheCLibraryFrom1601To2400) {
  TTemps t = Fecha(1601, 1, 1, 7, 8, 9);
  for (int paso = 0; t.anyo <= 2400; ++paso) {
    tm c{};
    // The C structure counts years from 1900 and months from 0.
    c.tm_year = t.anyo - 1900;
    c.tm_mon = t.mes - 1;
    c.tm_mday = t.dia;
    c.tm_hour = 7;
    c.tm_min = 8;
    c.tm_sec = 9;
    time_t esperado = timegm(&c);
    ASSERT_EQ(static_cast<double>(esperado), t.Segs1970()) << t.anyo << "-" << t.mes << "-" << t.dia;
    TTemps r;
    // The way back from seconds must restore the same date, not merely a close one.
    r.SetSegs1970(t.Segs1970());
    ASSERT_EQ(t, r);
    time_t siguiente = esperado + 97 * 86400;
    gmtime_r(&siguiente, &c);
    // Both sides advance by the same 97 days, one in whole seconds through the C library and one
    // through the class. An error in a month length or leap year would show at the next
    // comparison.
    t += TDifTemps(97 * 86400.0);
    ASSERT_EQ(c.tm_year + 1900, t.anyo);
    ASSERT_EQ(c.tm_mon + 1, t.mes);
    ASSERT_EQ(c.tm_mday, t.dia);
  }
}

TEST(TTemps, ArithmeticWithSpans) {
  TDifTemps dia;
  dia.Set_Dias(1);
  struct {
    const char* legend;
    TTemps a;
    double span;
    TTemps expected;
  } casos[] = {
      {"leap day 2000", Fecha(2000, 3, 1), -86400, Fecha(2000, 2, 29)},
      {"2100 is no leap year", Fecha(2100, 3, 1), -86400, Fecha(2100, 2, 28)},
      {"the day after 2100-02-28", Fecha(2100, 2, 28), 86400, Fecha(2100, 3, 1)},
      {"into the next day", Fecha(2005, 6, 15, 23, 59, 59.9f), 0.2, Fecha(2005, 6, 16, 0, 0, 0.1f)},
      {"across a year", Fecha(1999, 12, 31, 23, 0, 0), 3600, Fecha(2000, 1, 1)},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.legend);
    TTemps r = k.a + TDifTemps(k.span);
    EXPECT_EQ(k.expected, r) << r.anyo << "-" << r.mes << "-" << r.dia << " " << r.hora << ":"
                             << r.minuto << ":" << r.segundos;
    // Subtracting must give the span back; the tolerance covers seconds held as a float.
    EXPECT_NEAR(k.span, (r - k.a).segundos, 1e-3);
  }
  // Whole seconds added to a time with milliseconds keep every millisecond:
  // the float seconds may lie a few microseconds under the value they stand for.
  for (int ms = 0; ms < 60000; ms += 7) {
    const TTemps t = Fecha(2026, 12, 15, 10, 36, static_cast<float>(ms * 0.001)) - TDifTemps(600.0);
    const TTemps r = t + TDifTemps(5.0);
    ASSERT_NEAR(5.0, (r - t).segundos, 1e-4) << ms << " ms";
  }
  // Month lengths follow the Gregorian rule like the rest of the time code.
  const struct {
    int year, days;
  } febreros[] = {{2100, 28}, {1900, 28}, {2000, 29}, {2024, 29}, {2023, 28}};
  for (const auto& f : febreros) EXPECT_EQ(f.days, TTemps::Dias_del_Mes(2, f.year)) << f.year;
  // One day back from March 1 lands on the leap day.
  EXPECT_EQ(Fecha(2000, 2, 29), Fecha(2000, 3, 1) - dia);
  // The class of the left operand is kept.
  TTempsUTC u = TTempsUTC(2001, 1, 1, 0, 0, 0) + dia;
  EXPECT_EQ(2, u.dia);
}

// Excess in a field is carried upwards: 125 s become 2 min 5 s, and hour 25 on December 31 runs on
// through day, month and year. Day 0 borrows from the month before.
TEST(TTemps, Normalizate) {
  struct {
    const char* legend;
    TTemps in;
    TTemps expected;
  } casos[] = {
      {"day 32 of January", Fecha(2005, 1, 32), Fecha(2005, 2, 1)},
      {"day 60 of January skips with January's length", Fecha(2005, 1, 60), Fecha(2005, 2, 29)},
      {"125 s", Fecha(2005, 1, 1, 0, 0, 125), Fecha(2005, 1, 1, 0, 2, 5)},
      {"hour 25 on Dec 31", Fecha(2005, 12, 31, 25), Fecha(2006, 1, 1, 1)},
      {"day 0 of January", Fecha(2005, 1, 0), Fecha(2004, 12, 31)},
      {"month 14", Fecha(2005, 14, 1), Fecha(2006, 2, 1)},
      {"February 29 of 2100", Fecha(2100, 2, 29), Fecha(2100, 3, 1)},
  };
  // Taken by reference and not const, because Normalizate changes the time in place.
  for (auto& k : casos) {
    SCOPED_TRACE(k.legend);
    k.in.Normalizate();
    EXPECT_EQ(k.expected, k.in);
  }
}

// A seconds field that is not finite or huge counts as 0 seconds wherever
// it would become an integer.
TEST(TTemps, UnusableSecondsCountAsZero) {
  // The last value is finite but far beyond what an int can hold.
  const float malos[] = {NAN, INFINITY, -INFINITY, 1e30f};
  for (float s : malos) {
    SCOPED_TRACE(s);
    TTemps t = Fecha(2005, 6, 15, 10, 20);
    t.segundos = s;
    EXPECT_EQ(Fecha(2005, 6, 15, 10, 20).Segs1970(), t.Segs1970());
    DString out;
    t.A_str_Hora(out, true, true, true, true);
    EXPECT_STREQ("10:20:00.0", out.c_str());
    t.Normalizate();
    // After Normalizate the field itself is 0, not just read as 0.
    EXPECT_EQ(Fecha(2005, 6, 15, 10, 20), t);
  }
}

TEST(TTemps, NullAndValidityAndOrder) {
  TTemps nulo, t = Fecha(2005, 1, 1);
  EXPECT_TRUE(nulo.Es_NULL());
  EXPECT_FALSE(nulo.Es_Valido());
  EXPECT_TRUE(t.Es_Valido());
  EXPECT_FALSE(Fecha(1899, 12, 31).Es_Valido());
  // With one null operand the difference is a fixed huge span, not a real one; only its sign
  // depends on the side. Two nulls give 0.
  EXPECT_DOUBLE_EQ(-268435455.0, (nulo - t).segundos);
  EXPECT_DOUBLE_EQ(268435455.0, (t - nulo).segundos);
  EXPECT_DOUBLE_EQ(0.0, (nulo - nulo).segundos);
  TTemps u = t;
  u.segundos = 0.5f;
  EXPECT_TRUE(t < u);
  EXPECT_TRUE(u >= t);
  EXPECT_TRUE(t != u);
  EXPECT_TRUE(Mismo_Dia(t, u));
  u.Set_Temps_NULL();
  // Set_Temps_NULL clears the time of day and keeps the date: u had 0.5 s and is now midnight of
  // 2005-01-01 again, not a null time.
  EXPECT_EQ(t, u);

  // The later time is given first; the interval puts its ends in order.
  TIntervalTemps i(u + TDifTemps(60), t);
  EXPECT_EQ(t, i.inicio);
  EXPECT_EQ(1, i.fin.minuto);
  EXPECT_FALSE(i.Es_NULL());
  i.Set_NULL();
  EXPECT_TRUE(i.Es_NULL());
}

// Seconds are first rounded to the nearest whole one and then cut towards zero. So 3599.6 becomes
// 3600 and makes an hour, while -43199 gives -11 hours, not -12.
TEST(TDifTemps, RoundingOfWholeUnits) {
  struct {
    double s;
    int horas, minutos, dias;
  } casos[] = {
      {3599.4, 0, 59, 0},     {3599.6, 1, 60, 0},      {-3599.4, 0, -59, 0},
      {-3599.6, -1, -60, 0},  {-5400, -1, -90, 0},     {129600, 36, 2160, 1},
      {-43199, -11, -719, 0}, {-43200, -12, -720, 0},  {86399.5, 24, 1440, 1},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.s);
    TDifTemps d(k.s);
    EXPECT_EQ(k.horas, d.Horas());
    EXPECT_EQ(k.minutos, d.Minutos());
    EXPECT_EQ(k.dias, d.Dias());
  }
  TDifTemps d;
  d.Set_Anyos(1);
  // A year counts as 365 days: 365 * 86400.
  EXPECT_EQ(31536000.0, d.segundos);
  d.Set_Hora(-2);
  d.Incre_Minutos(30);
  // -2 h is -7200 s, and 30 minutes more make -5400.
  EXPECT_EQ(-5400.0, d.segundos);
  EXPECT_TRUE(TDifTemps(2) > TDifTemps(1));
}

TEST(TCronometro, ElapsedTimeAcrossTheTickWrap) {
  // The unsigned subtraction wraps: from 0xFFFFFFFB to 5 there are 10 ticks of a millisecond,
  // which is 0.010 s.
  EXPECT_DOUBLE_EQ(0.010, TCronometro::Diferencia(5, 0xFFFFFFFBu).segundos);
  TCronometro c;
  EXPECT_GE(c.TiempoPasado().segundos, 0.0);
  EXPECT_LT(c.TiempoPasado().segundos, 60.0);
}

TEST_F(RelojDispositivo, LocalOffsetUnderMadridFollowsDaylightTime) {
  kt_test::ScopedEnv tz("TZ", "Europe/Madrid");
  struct {
    const char* legend;
    TTempsUTC utc;
    double offset;
    int hora_local;
  } casos[] = {
      {"July: CEST, UTC+2", TTempsUTC(2024, 7, 15, 12, 0, 0), -7200, 14},
      {"January: CET, UTC+1", TTempsUTC(2024, 1, 15, 12, 0, 0), -3600, 13},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.legend);
    // The clock must be set before Calcula_Hora_Local, since the offset depends on whether that
    // date has daylight time.
    k.utc.Set_Hora_PC();
    Calcula_Hora_Local();
    // The offset is UTC minus local time, hence negative east of Greenwich: 12 - (-2) = 14 in
    // July.
    EXPECT_EQ(k.offset, hora_local_global.segundos);
    TTempsLocal local;
    local.Set_Ahora();
    EXPECT_EQ(k.hora_local, local.hora);
    EXPECT_EQ(k.hora_local, TTempsLocal(k.utc, hora_local_global).hora);
    TTempsUTC vuelta;
    // Going back with the same offset must return to the 12 o'clock of the start.
    Pasa_a_UTC(local, vuelta, hora_local_global);
    EXPECT_EQ(12, vuelta.hora);
  }
}

TEST_F(RelojDispositivo, SettingTheDeviceClockLeavesTheHostClock) {
  kt_test::ScopedEnv tz("TZ", "Europe/Madrid");
  std::time_t antes = std::time(nullptr);
  TTempsLocal(1999, 12, 31, 23, 30, 0).Set_Hora_PC();
  TTempsUTC utc;
  utc.Set_Ahora();
  EXPECT_EQ(1999, utc.anyo);
  // In December Madrid is one hour ahead, so 23:30 local is 22:30 UTC.
  EXPECT_EQ(22, utc.hora);
  // Minutes and seconds are joined because the clock keeps running; up to 5 s may pass since it
  // was set.
  EXPECT_NEAR(30 * 60, utc.minuto * 60 + utc.segundos, 5);
  EXPECT_LT(std::abs(std::time(nullptr) - antes), 60);
}

TEST(TTempsLocal, NullUtcGivesNullLocal) {
  TTempsLocal l(TTempsUTC(), TDifTemps(-3600));
  // A null time stays null and is not shifted by the offset.
  EXPECT_TRUE(l.Es_NULL());
  TTempsUTC u(2024, 1, 1, 0, 30, 0);
  Pasa_a_Local(u, l, TDifTemps(3600));
  // Local time is UTC minus the offset: 00:30 less one hour falls on the last day of the year
  // before.
  EXPECT_EQ(TTemps(2023, 12, 31, 23, 30, 0), l);
}
