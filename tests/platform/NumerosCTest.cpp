// Numbers read in the "C" locale: Strtod_C reads plain decimal numbers
// itself (std::from_chars) and gives everything else to strtod. Whatever
// path a text takes, the value (bit for bit) and the first unread character
// are strtod's in the "C" locale, which the test process runs in.
#include "platform/NumerosC.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

TEST(StrtodC, ValueAndEndAsStrtod) {
  ASSERT_STREQ("C", std::setlocale(LC_NUMERIC, nullptr));
  const char* const textos[] = {
      "4807.038",   "-01131.000", "545.4",     "0",          "-0",        "-0.0",     ".5",
      "-.5",        "5.",         "1e5",       "1e",         "1e+",       "1.5e-3x",  "1E+2,",
      "0x1A",       "-0x10",      "0X",        " 12",        "+3",        "inf",      "-nan",
      "1e400",      "-1e400",     "1e-400",    "4.9e-324",   "2.2250738585072014e-308",
      "1.7976931348623157e308",   "9007199254740993",        "123456789012345678901234567890",
      "0.1",        "0.000001",   "-",         ".",          "",          "12,5",     "1.2.3",
      "1-2",        "3e-2-1",     "00012.50",  "-.e1",       "7.e3",
  };
  for (const char* t : textos) {
    SCOPED_TRACE(t);
    char* fin_esperado = nullptr;
    char* fin = nullptr;
    const double esperado = std::strtod(t, &fin_esperado);
    const double v = kt_platform::Strtod_C(t, &fin);
    EXPECT_EQ(fin_esperado - t, fin - t);
    if (std::isnan(esperado)) {
      EXPECT_TRUE(std::isnan(v));
      continue;
    }
    EXPECT_EQ(0, std::memcmp(&esperado, &v, sizeof v)) << v << " against " << esperado;
    EXPECT_EQ(esperado, kt_platform::Strtod_C(t, nullptr));
  }
}

}  // namespace
