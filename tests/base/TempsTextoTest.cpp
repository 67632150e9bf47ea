/*
 * Checks how TTemps and TDifTemps turn dates, times of day and spans into text and read them back.
 * Writers fill a DString, and readers take a C string, fill the object and return whether they
 * accepted it. Most tests are tables whose rows name the method, the input and the expected
 * fields, refused inputs included, because a refused read may leave some fields already set.
 * Starting values are chosen so that an untouched field can be told from a written one. The last
 * test does the same for spans, which may be negative or longer than a day.
 */
#include <gtest/gtest.h>

#include <string>

#include "FechaPrueba.hpp"
#include "base/DString.hpp"
#include "base/Temps.hpp"

namespace {

using kt_test::Fecha;

// Gives a std::string so that EXPECT_EQ against a const char* compares characters; two C strings
// would be compared by address.
std::string Texto(const DString& s) { return s.c_str(); }

// 1971-11-23 08:04:09, the example of every form below.
const TTemps kEjemplo = Fecha(1971, 11, 23, 8, 4, 9);

}  // namespace

TEST(TTempsTexto, EveryDateTimeFormWrittenAndReadBack) {
  using Escribe = void (*)(const TTemps&, DString&);
  using Lee = bool (*)(TTemps&, const char*);
  // Each row pairs a writer with the reader that must accept its text, so a change of format on
  // one side alone fails here. The lambdas capture nothing, which lets them convert to the plain
  // function pointers Escribe and Lee and hides the different argument lists.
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
         // operator>> has no result that tells success, so this reader returns true and only the
         // comparison of the values can fail the row.
         DString in(s);
         in >> t;
         return true;
       },
       true},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.legend);
    // The writer must replace this text; if it appended, the comparison with the expected form
    // would fail.
    DString out("old content is replaced");
    k.escribe(kEjemplo, out);
    EXPECT_EQ(k.expected, Texto(out));
    // A new object for each row, so nothing read by an earlier row can make a later one pass.
    TTemps leido;
    EXPECT_TRUE(k.lee(leido, out.c_str()));
    TTemps esperado = kEjemplo;
    // A date-only form carries no time, so the expected value gives up its 08:04:09 before it is
    // compared with an object that had only its date read.
    if (!k.con_hora) esperado.Set_Temps_NULL();
    EXPECT_EQ(esperado, leido);
  }
}

TEST(TTempsTexto, TwoDigitYearsRoundTripFrom1951To2050) {
  // These hundred years hold each two-digit ending once: 51 to 99 stand for 1951 to 1999, and 00
  // to 50 for 2000 to 2050. Moving the window by one year in any reader breaks the first or the
  // last turn.
  for (int y = 1951; y <= 2050; ++y) {
    SCOPED_TRACE(y);
    // 28 February exists in every year, so leap years need no special case. The day is above 12,
    // so it cannot be taken for a month.
    TTemps t = Fecha(y, 2, 28, 23, 59, 58);
    DString s;
    TTemps r;
    t.A_str_dd_mm_aa_hora(s);
    ASSERT_TRUE(r.Lee_Fecha_mm_aa_Hora(s.c_str())) << Texto(s);
    ASSERT_EQ(t, r);
    t.A_str_dd_mmm_aa__hora(s);
    ASSERT_TRUE(r.Lee_Fecha_mmm_Hora(s.c_str())) << Texto(s);
    ASSERT_EQ(t, r);
    // The year-first reader is checked with the same window. For 1951 the text is "28.02.51"; the
    // two characters from position 6 are "51", and the string read is "51/02/28".
    t.A_Str_dd_mm_aa(s, '.');
    ASSERT_TRUE(r.Lee_Fecha_aaaa_mm_dd((std::string(Texto(s), 6, 2) + "/02/28").c_str()));
    ASSERT_EQ(y, r.anyo);
  }
  // Only writing is checked from here on: 1900 is written with the year "00", which the readers
  // take as 2000, so it could not come back.
  DString s;
  Fecha(2005, 1, 1).A_Str_dd_mm_aa(s, '/');
  EXPECT_EQ("01/01/05", Texto(s));
  Fecha(1900, 1, 1).A_Str_dd_mm_aa(s, '/');
  EXPECT_EQ("01/01/00", Texto(s));
}

// Each row starts from a default TTemps, whose date fields are 0. The numeric form is read day
// first, as "5.6.51" is 5 June, but "12/25/05" is taken month first because 25 cannot be a month.
// The expected fields count for refused rows too: "23-XYZ-71" keeps the day 23 it had read, while
// "5.6" and "23-NOV" store nothing.
TEST(TTempsTexto, DateParsers) {
  struct {
    const char* legend;
    bool (TTemps::*lee)(const char*);
    const char* in;
    bool ok;
    // Fields after the call, even when it returns false. In "0.6.05" the year stays 5 and not
    // 2005, so a caller must not use the date of a refused read.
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
    // The member pointer lets one loop run three parsers; the parentheses are needed because a
    // call binds tighter than .* does.
    EXPECT_EQ(k.ok, (t.*k.lee)(k.in));
    EXPECT_EQ(k.y, t.anyo);
    EXPECT_EQ(k.m, t.mes);
    EXPECT_EQ(k.d, t.dia);
  }
  // The second argument replaces the separators, here a semicolon between all six fields. The last
  // check shows that the seconds are required: a text that ends after the minutes is refused.
  TTemps t;
  EXPECT_TRUE(t.Lee_Fecha_aaaa_mm_dd_hora("2024;07;15;12;30;45", ";"));
  EXPECT_EQ(Fecha(2024, 7, 15, 12, 30, 45), t);
  EXPECT_FALSE(t.Lee_Fecha_aaaa_mm_dd_hora("2024-07-15 12:30"));
}

// The object starts at 07:07:07, so a 7 in the expected columns means that the field was not
// written. "08:04" lacks a part and changes nothing. "25:00:00" is refused for its range after all
// three fields were stored, and "08:04:nan" after the hour and the minute.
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
      {"08:04:-inf", false, 8, 4, 7},   {"--2147483648:00:00", false, 7, 7, 7},
      {"-2147483648:00:00", false, 7, 7, 7}, {"--99999999999:00:00", false, 7, 7, 7},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.in);
    // Set again for each row. The rows with the lowest int, or a number beyond int, after one or
    // two minus signs must be refused with the hour still 7, so neither the conversion nor the
    // negation may overflow.
    TTemps t = Fecha(2000, 1, 1, 7, 7, 7);
    EXPECT_EQ(k.ok, t.Lee_Hora(k.in));
    EXPECT_EQ(k.h, t.hora);
    EXPECT_EQ(k.m, t.minuto);
    EXPECT_FLOAT_EQ(k.s, t.segundos);
  }
  struct {
    const char* legend;
    float s;
    // Which parts are written, in this order; a separator appears only between parts that are
    // present, so hour and minute give "09:05" and the hour alone gives "09".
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
  // Tenths are cut and not rounded: 7.96 seconds give "07.9". Rounding would give "08.0" and could
  // carry into the minute.
  for (const auto& k : formas) {
    SCOPED_TRACE(k.legend);
    DString out;
    Fecha(2000, 1, 1, 9, 5, k.s).A_str_Hora(out, k.h, k.m, k.sec, k.tenths);
    EXPECT_EQ(k.expected, Texto(out));
  }
}

// Every parser reads its numeric fields in one way: one or two digits (a
// year: yy, or yyyy from 1000), ending the text or followed by a blank or a
// punctuation mark. A letter after the digits, a sign or another count of
// digits refuse the field; the fields before it stay set, the refused one and
// those after it keep what they held (1999-09-09 07:07:07 here).
TEST(TTempsTexto, GarbageInANumericFieldIsRefused) {
  using Lee = bool (*)(TTemps&, const char*);
  // Wrapping the parsers in lambdas gives them one signature, including the calls that pass
  // separators or leave them out, so all can share the table below.
  const Lee hora = [](TTemps& t, const char* s) { return t.Lee_Hora(s); };
  const Lee mm_aa = [](TTemps& t, const char* s) { return t.Lee_Fecha_mm_aa(s); };
  const Lee mmm_aa = [](TTemps& t, const char* s) { return t.Lee_Fecha_mmm_aa(s); };
  const Lee aaaa_mm_dd = [](TTemps& t, const char* s) { return t.Lee_Fecha_aaaa_mm_dd(s); };
  const Lee aaaa_hora = [](TTemps& t, const char* s) { return t.Lee_Fecha_aaaa_mm_dd_hora(s); };
  // These separators suit texts such as 2005-06-07T12:30:45Z. The rows show that the fraction and
  // the zone offset are accepted but not applied: 12:30:45+02:00 is kept as 12:30:45.
  const Lee gpx = [](TTemps& t, const char* s) { return t.Lee_Fecha_aaaa_mm_dd_hora(s, "TZ:-"); };
  const Lee mmm_hora = [](TTemps& t, const char* s) { return t.Lee_Fecha_mmm_Hora(s); };
  const Lee mm_aa_hora = [](TTemps& t, const char* s) { return t.Lee_Fecha_mm_aa_Hora(s); };
  struct {
    const char* legend;
    Lee lee;
    const char* in;
    bool ok;
    // The whole object after the call. For "07-OCT-836O" it is 1999-10-07 07:07:07: day and month
    // were stored before the year was refused. The order of the form decides what survives, so
    // "2005-06-07x" keeps the new year and month and the old day 9.
    TTemps expected;
  } casos[] = {
      {"track date with a letter in the year", mmm_aa, "07-OCT-836O", false, Fecha(1999, 10, 7, 7, 7, 7)},
      {"letter after a two-digit year", mmm_aa, "07-OCT-05x", false, Fecha(1999, 10, 7, 7, 7, 7)},
      {"letter in the day", mmm_aa, "0x-OCT-05", false, Fecha(1999, 9, 9, 7, 7, 7)},
      {"year of five digits", mmm_aa, "07-OCT-20050", false, Fecha(1999, 10, 7, 7, 7, 7)},
      {"year of three digits", mmm_aa, "07-OCT-836", false, Fecha(1999, 10, 7, 7, 7, 7)},
      {"four-digit year below 1000", mmm_aa, "07-OCT-0836", false, Fecha(1999, 10, 7, 7, 7, 7)},
      {"one-digit year", mmm_aa, "07-OCT-5", true, Fecha(2005, 10, 7, 7, 7, 7)},
      {"negative year", mmm_aa, "07-OCT--5", false, Fecha(1999, 10, 7, 7, 7, 7)},
      {"year with a sign", mmm_aa, "07-OCT-+5", false, Fecha(1999, 10, 7, 7, 7, 7)},
      {"no year", mmm_aa, "07-OCT-", false, Fecha(1999, 10, 7, 7, 7, 7)},
      {"four-digit year, the time after it", mmm_aa, "07-OCT-2005 08:04:09", true, Fecha(2005, 10, 7, 7, 7, 7)},
      {"year before a blank, then garbage", mmm_hora, "07-OCT-05 08:04:O9", false, Fecha(2005, 10, 7, 8, 4, 7)},
      {"letter in the year of a day-first date", mm_aa, "23-11-71x", false, Fecha(1999, 11, 23, 7, 7, 7)},
      {"letter in the month", mm_aa, "23-1l-71", false, Fecha(1999, 9, 23, 7, 7, 7)},
      {"month with a sign", mm_aa, "23/+11/71", false, Fecha(1999, 9, 23, 7, 7, 7)},
      {"year beyond four digits", mm_aa, "23/11/99999", false, Fecha(1999, 11, 23, 7, 7, 7)},
      {"the time after the year", mm_aa_hora, "23-11-71  08:04:09", true, Fecha(1971, 11, 23, 8, 4, 9)},
      {"letter O for a zero in the year", aaaa_mm_dd, "20O5-06-07", false, Fecha(1999, 9, 9, 7, 7, 7)},
      {"letter after the day", aaaa_mm_dd, "2005-06-07x", false, Fecha(2005, 6, 9, 7, 7, 7)},
      {"year beyond int", aaaa_mm_dd, "2147483648-06-07", false, Fecha(1999, 9, 9, 7, 7, 7)},
      {"a time after the day", aaaa_mm_dd, "2005-06-07 12:30", true, Fecha(2005, 6, 7, 7, 7, 7)},
      {"letter in the minute", aaaa_hora, "2005-06-07 12:3O:45", false, Fecha(2005, 6, 7, 12, 7, 7)},
      {"hour of three digits", aaaa_hora, "2005-06-07 123:30:45", false, Fecha(2005, 6, 7, 7, 7, 7)},
      {"GPX fraction dropped", gpx, "2005-06-07T12:30:45.5Z", true, Fecha(2005, 6, 7, 12, 30, 45)},
      {"GPX time zone after the seconds", gpx, "2005-6-7T12:30:45+02:00", true, Fecha(2005, 6, 7, 12, 30, 45)},
      {"GPX letter in the seconds", gpx, "2005-06-07T12:30:4S", false, Fecha(2005, 6, 7, 12, 30, 7)},
      {"letter after the seconds", hora, "08:04:09x", false, Fecha(1999, 9, 9, 8, 4, 7)},
      {"letter in the fraction", hora, "08:04:09.5x", false, Fecha(1999, 9, 9, 8, 4, 7)},
      {"letter in the minute of a time", hora, "08:o4:09", false, Fecha(1999, 9, 9, 8, 7, 7)},
      {"seconds with a sign", hora, "08:04:+9", false, Fecha(1999, 9, 9, 8, 4, 7)},
      {"seconds in exponent form", hora, "08:04:9e0", false, Fecha(1999, 9, 9, 8, 4, 7)},
      {"hour of three digits in a time", hora, "123:00:00", false, Fecha(1999, 9, 9, 7, 7, 7)},
      {"negated hour of two digits", hora, "-01:02:03.25", true, Fecha(1999, 9, 9, -1, 2, 3.25f)},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.legend);
    // Day and month are both 9 and the time is all sevens; the inputs avoid these values in the
    // fields they test, so a field wrongly written shows up.
    TTemps t = Fecha(1999, 9, 9, 7, 7, 7);
    EXPECT_EQ(k.ok, k.lee(t, k.in));
    // Compared field by field, so a failure names the field that was wrongly changed or kept.
    EXPECT_EQ(k.expected.anyo, t.anyo);
    EXPECT_EQ(k.expected.mes, t.mes);
    EXPECT_EQ(k.expected.dia, t.dia);
    EXPECT_EQ(k.expected.hora, t.hora);
    EXPECT_EQ(k.expected.minuto, t.minuto);
    EXPECT_FLOAT_EQ(k.expected.segundos, t.segundos);
  }
}

// A span is written with whole seconds, cut toward zero, and its hours do not wrap at a day:
// 360000 seconds give "100:00:00". A negative span has one sign in front, so -5400 gives
// "-01:30:00".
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
    // The text has lost the fraction, so the value read back is compared with the input cut the
    // same way: 59.9 comes back as 59.
    EXPECT_DOUBLE_EQ(static_cast<double>(static_cast<long long>(k.s)), d.segundos);
  }
  DString out;
  // Without the hour, 3725 seconds (1 h 2 min 5 s) give "02:05": the hour is dropped and not added
  // to the minutes as "62:05".
  TDifTemps(3725).A_str_Hora(out, false, true, true);
  EXPECT_EQ("02:05", Texto(out));
  TDifTemps d;
  struct {
    const char* in;
    double s;
  } lecturas[] = {{"-01:30:00", -5400}, {"01 30 00", 5400}, {"013000", 3600}, {"01:30", 5400}, {"", 0}, {"7", 25200}};
  // This reader is more lenient than the one of TTemps: missing parts count as 0, so "7" is 7
  // hours, 25200 seconds, and "" is accepted as 0. "013000" gives 3600 and not 5400, so digits
  // without separators are not split into three pairs. The object d is reused, so "" must also
  // clear the 5400 left by the row before.
  for (const auto& k : lecturas) {
    SCOPED_TRACE(k.in);
    EXPECT_TRUE(d.Lee_Hora(k.in));
    EXPECT_DOUBLE_EQ(k.s, d.segundos);
  }
}
