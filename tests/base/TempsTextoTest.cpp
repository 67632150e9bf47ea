#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "FechaPrueba.hpp"
#include "base/DString.hpp"
#include "base/Temps.hpp"

namespace {

using kt_test::Fecha;

std::string Texto(const DString& s) { return s.c_str(); }

// 1971-11-23 08:04:09, the example of every form below.
const TTemps kEjemplo = Fecha(1971, 11, 23, 8, 4, 9);

}  // namespace

TEST(TTempsTexto, EveryDateTimeFormWrittenAndReadBack) {
  using Escribe = void (*)(const TTemps&, DString&);
  using Lee = bool (*)(TTemps&, const char*);
  struct {
    const char* legend;
    Escribe escribe;
    const char* expected;
    Lee lee;
    bool con_hora;  // the reader gives the time of day too
  } casos[] = {
      {"dd/mm/aa", [](const TTemps& t, DString& o) { t.A_Str_dd_mm_aa(o, '/'); }, "23/11/71",
       [](TTemps& t, const char* s) { return t.Lee_Fecha_mm_aa(s); }, false},
      {"dd-mm-aaaa", [](const TTemps& t, DString& o) { t.A_str_dd_mm_aaaa(o); }, "23-11-1971",
       [](TTemps& t, const char* s) { return t.Lee_Fecha_mm_aa(s); }, false},
      {"dd-mmm-aa", [](const TTemps& t, DString& o) { t.A_Str_dd_mmm_aa(o); }, "23-NOV-71",
       [](TTemps& t, const char* s) { return t.Lee_Fecha_mmm_aa(s); }, false},
      {"dd-mmm-aaaa", [](const TTemps& t, DString& o) { t.A_Str_dd_mmm_aaaa(o); }, "23-NOV-1971",
       [](TTemps& t, const char* s) { return t.Lee_Fecha_mmm_aa(s); }, false},
      {"aaaa-mm-dd", [](const TTemps& t, DString& o) { t.A_Str_aaaa_mm_dd(o); }, "1971-11-23",
       [](TTemps& t, const char* s) { return t.Lee_Fecha_aaaa_mm_dd(s); }, false},
      {"dd-mm-aa  hora", [](const TTemps& t, DString& o) { t.A_str_dd_mm_aa_hora(o); },
       "23-11-71  08:04:09", [](TTemps& t, const char* s) { return t.Lee_Fecha_mm_aa_Hora(s); },
       true},
      {"dd-mm-aaaa   hora", [](const TTemps& t, DString& o) { t.A_str_dd_mm_aaaa_hora(o); },
       "23-11-1971   08:04:09",
       [](TTemps& t, const char* s) { return t.Lee_Fecha_mm_aa_Hora(s); }, true},
      {"dd-mmm-aa hora", [](const TTemps& t, DString& o) { t.A_str_dd_mmm_aa__hora(o); },
       "23-NOV-71 08:04:09", [](TTemps& t, const char* s) { return t.Lee_Fecha_mmm_Hora(s); },
       true},
      {"dd-mmm-aaaa hora", [](const TTemps& t, DString& o) { t.A_str_dd_mmm_aaaa__hora(o); },
       "23-NOV-1971 08:04:09", [](TTemps& t, const char* s) { return t.Lee_Fecha_mmm_Hora(s); },
       true},
      {"aaaa-mm-dd hora", [](const TTemps& t, DString& o) { t.A_str_aaaa_mm_dd_hora(o); },
       "1971-11-23 08:04:09",
       [](TTemps& t, const char* s) { return t.Lee_Fecha_aaaa_mm_dd_hora(s); }, true},
      {"operator<<", [](const TTemps& t, DString& o) { o << t; }, "23-11-71  08:04:09",
       [](TTemps& t, const char* s) {
         DString in(s);
         in >> t;
         return true;
       },
       true},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.legend);
    DString out("old content is replaced");
    k.escribe(kEjemplo, out);
    EXPECT_EQ(k.expected, Texto(out));
    TTemps leido;
    EXPECT_TRUE(k.lee(leido, out.c_str()));
    TTemps esperado = kEjemplo;
    if (!k.con_hora) esperado.Set_Temps_NULL();
    EXPECT_EQ(esperado, leido);
  }
}

TEST(TTempsTexto, TwoDigitYearsRoundTripFrom1951To2050) {
  for (int y = 1951; y <= 2050; ++y) {
    SCOPED_TRACE(y);
    TTemps t = Fecha(y, 2, 28, 23, 59, 58);
    DString s;
    TTemps r;
    t.A_str_dd_mm_aa_hora(s);
    ASSERT_TRUE(r.Lee_Fecha_mm_aa_Hora(s.c_str())) << Texto(s);
    ASSERT_EQ(t, r);
    t.A_str_dd_mmm_aa__hora(s);
    ASSERT_TRUE(r.Lee_Fecha_mmm_Hora(s.c_str())) << Texto(s);
    ASSERT_EQ(t, r);
    t.A_Str_dd_mm_aa(s, '.');
    ASSERT_TRUE(r.Lee_Fecha_aaaa_mm_dd((std::string(Texto(s), 6, 2) + "/02/28").c_str()));
    ASSERT_EQ(y, r.anyo);
  }
  DString s;
  Fecha(2005, 1, 1).A_Str_dd_mm_aa(s, '/');
  EXPECT_EQ("01/01/05", Texto(s));
  Fecha(1900, 1, 1).A_Str_dd_mm_aa(s, '/');
  EXPECT_EQ("01/01/00", Texto(s));
}

TEST(TTempsTexto, DateParsers) {
  struct {
    const char* legend;
    bool (TTemps::*lee)(const char*);
    const char* in;
    bool ok;
    int y, m, d;
  } casos[] = {
      {"month first", &TTemps::Lee_Fecha_mm_aa, "12/25/05", true, 2005, 12, 25},
      {"day first", &TTemps::Lee_Fecha_mm_aa, "25/12/05", true, 2005, 12, 25},
      {"51 is 1951", &TTemps::Lee_Fecha_mm_aa, "5.6.51", true, 1951, 6, 5},
      {"50 is 2050", &TTemps::Lee_Fecha_mm_aa, "5.6.50", true, 2050, 6, 5},
      {"two parts", &TTemps::Lee_Fecha_mm_aa, "5.6", false, 0, 0, 0},
      {"day 0", &TTemps::Lee_Fecha_mm_aa, "0.6.05", false, 5, 6, 0},
      {"lower-case month", &TTemps::Lee_Fecha_mmm_aa, "23-nov-71", true, 1971, 11, 23},
      {"unknown month", &TTemps::Lee_Fecha_mmm_aa, "23-XYZ-71", false, 0, 0, 23},
      {"NUL month", &TTemps::Lee_Fecha_mmm_aa, "00-NUL-00", true, 0, 0, 0},
      {"too short", &TTemps::Lee_Fecha_mmm_aa, "23-NOV", false, 0, 0, 0},
      {"month 13", &TTemps::Lee_Fecha_aaaa_mm_dd, "2005-13-01", false, 2005, 13, 1},
      {"two-digit year first", &TTemps::Lee_Fecha_aaaa_mm_dd, "05/06/07", true, 2005, 6, 7},
      {"colons", &TTemps::Lee_Fecha_aaaa_mm_dd, "2005:06:07", true, 2005, 6, 7},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.legend);
    TTemps t;
    EXPECT_EQ(k.ok, (t.*k.lee)(k.in));
    EXPECT_EQ(k.y, t.anyo);
    EXPECT_EQ(k.m, t.mes);
    EXPECT_EQ(k.d, t.dia);
  }
  TTemps t;
  EXPECT_TRUE(t.Lee_Fecha_aaaa_mm_dd_hora("2024;07;15;12;30;45", ";"));
  EXPECT_EQ(Fecha(2024, 7, 15, 12, 30, 45), t);
  EXPECT_FALSE(t.Lee_Fecha_aaaa_mm_dd_hora("2024-07-15 12:30"));
}

TEST(TTempsTexto, TimeOfDay) {
  struct {
    const char* in;
    bool ok;
    int h, m;
    float s;
  } casos[] = {
      {"08:04:09.5", true, 8, 4, 9.5f}, {"  08:04:09  ", true, 8, 4, 9},
      {"25:00:00", false, 25, 0, 0},    {"-01:02:03", true, -1, 2, 3},
      {"08:04", false, 7, 7, 7},        {"", false, 7, 7, 7},
      {"99:99:1e308", false, 99, 99, 7}, {"08:04:nan", false, 8, 4, 7},
      {"08:04:-inf", false, 8, 4, 7},   {"--2147483648:00:00", false, INT_MAX, 0, 0},
      {"-2147483648:00:00", true, -INT_MAX, 0, 0}, {"--99999999999:00:00", false, INT_MAX, 0, 0},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.in);
    TTemps t = Fecha(2000, 1, 1, 7, 7, 7);
    EXPECT_EQ(k.ok, t.Lee_Hora(k.in));
    EXPECT_EQ(k.h, t.hora);
    EXPECT_EQ(k.m, t.minuto);
    EXPECT_FLOAT_EQ(k.s, t.segundos);
  }
  struct {
    const char* legend;
    float s;
    bool h, m, sec, tenths;
    const char* expected;
  } formas[] = {
      {"hh:mm:ss", 7, true, true, true, false, "09:05:07"},
      {"tenths", 7.34f, true, true, true, true, "09:05:07.3"},
      {"tenths round", 7.96f, true, true, true, true, "09:05:07.9"},
      {"hh:mm", 7, true, true, false, false, "09:05"},
      {"mm:ss", 7, false, true, true, false, "05:07"},
      {"hh", 7, true, false, false, false, "09"},
  };
  for (const auto& k : formas) {
    SCOPED_TRACE(k.legend);
    DString out;
    Fecha(2000, 1, 1, 9, 5, k.s).A_str_Hora(out, k.h, k.m, k.sec, k.tenths);
    EXPECT_EQ(k.expected, Texto(out));
  }
}

TEST(TDifTempsTexto, SpansWrittenAndRead) {
  struct {
    double s;
    const char* expected;
  } casos[] = {
      {-5400, "-01:30:00"}, {59.9, "00:00:59"}, {360000, "100:00:00"}, {3725, "01:02:05"},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.expected);
    DString out;
    out << TDifTemps(k.s);
    EXPECT_EQ(k.expected, Texto(out));
    TDifTemps d;
    out >> d;
    EXPECT_DOUBLE_EQ(static_cast<double>(static_cast<long long>(k.s)), d.segundos);
  }
  DString out;
  TDifTemps(3725).A_str_Hora(out, false, true, true);
  EXPECT_EQ("02:05", Texto(out));
  TDifTemps d;
  struct {
    const char* in;
    double s;
  } lecturas[] = {{"-01:30:00", -5400}, {"01 30 00", 5400}, {"013000", 3600}, {"01:30", 5400}, {"", 0}, {"7", 25200}};
  for (const auto& k : lecturas) {
    SCOPED_TRACE(k.in);
    EXPECT_TRUE(d.Lee_Hora(k.in));
    EXPECT_DOUBLE_EQ(k.s, d.segundos);
  }
}
