#include "platform/CodePage.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/Text.hpp"

using namespace kt_platform;

TEST(CodePage, AccentsAndOrdinalSurviveSystemTextRoundTrip) {
  const char ocho_bits[] = "Caf\xE9 40\xBA";  // "Café 40º" in CP1252
  std::string utf8 = Cp1252ToUtf8(ocho_bits);
  EXPECT_EQ("Caf\xC3\xA9 40\xC2\xBA", utf8);
  EXPECT_EQ(ocho_bits, Utf8ToCp1252(utf8));

  std::wstring w;
  Cp1252_A_Wide(ocho_bits, sizeof ocho_bits - 1, w);
  EXPECT_EQ(L"Caf\u00E9 40\u00BA", w);
  std::string vuelta;
  Wide_A_Cp1252(w.c_str(), w.size(), vuelta);
  EXPECT_EQ(ocho_bits, vuelta);
}

TEST(CodePage, EveryByteSurvivesWideText) {
  for (int c = 1; c < 256; c++) {
    SCOPED_TRACE(c);
    EXPECT_EQ(static_cast<char>(c), Wide_A_Cp1252(Cp1252_A_Wide(static_cast<unsigned char>(c))));
  }
}

TEST(CodePage, WideToEightBit) {
  struct Caso {
    const char* legend;
    wchar_t w;
    char expected;
  } casos[] = {
      {"euro sign from the 0x80 row", L'\u20AC', '\x80'},
      {"oe ligature", L'\u0153', '\x9C'},
      {"degree sign", L'\u00B0', '\xB0'},
      {"masculine ordinal", L'\u00BA', '\xBA'},
      {"CJK character is unmappable", L'\u4E2D', '?'},
      {"beyond the BMP", static_cast<wchar_t>(0x1F600), '?'},
      {"negative unit", static_cast<wchar_t>(-5), '?'},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    EXPECT_EQ(c.expected, Wide_A_Cp1252(c.w));
  }
  std::wstring w;
  Cp1252_A_Wide("ab\0cd", 5, w);
  EXPECT_EQ(L"ab", w);  // stops at the NUL
  std::string s;
  Wide_A_Cp1252(L"x\u4E2Dy", 10, s);
  EXPECT_EQ("x?y", s);
}
