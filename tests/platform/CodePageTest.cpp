#include "platform/CodePage.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace kt_platform;

TEST(CodePage, AccentsAndOrdinalSurviveSystemTextRoundTrip) {
  const char ocho_bits[] = "Caf\xE9 40\xBA";  // "Café 40º" in CP1252
  std::string utf8 = Cp1252_A_Utf8(ocho_bits);
  EXPECT_EQ("Caf\xC3\xA9 40\xC2\xBA", utf8);
  EXPECT_EQ(ocho_bits, Utf8_A_Cp1252(utf8.c_str()));
}

TEST(CodePage, EveryByteSurvivesWideAndUtf8) {
  for (int c = 1; c < 256; c++) {
    SCOPED_TRACE(c);
    char s[2] = {static_cast<char>(c), 0};
    EXPECT_EQ(s[0], Wide_A_Cp1252(Cp1252_A_Wide(static_cast<unsigned char>(c))));
    EXPECT_EQ(s, Utf8_A_Cp1252(Cp1252_A_Utf8(s).c_str()));
  }
}

TEST(CodePage, SystemTextToEightBit) {
  struct Caso {
    const char* legend;
    const char* utf8;
    const char* expected;
  } casos[] = {
      {"euro sign from the 0x80 row", "\xE2\x82\xAC", "\x80"},
      {"degree sign U+00B0", "\xC2\xB0", "\xB0"},
      {"CJK character is unmappable", "a\xE4\xB8\xAD" "b", "a?b"},
      {"emoji beyond the BMP", "\xF0\x9F\x98\x80", "?"},
      {"lone lead byte then ASCII", "\xC3" "A", "?A"},
      {"overlong slash", "\xC0\xAF", "??"},
      {"encoded surrogate", "\xED\xA0\x80", "???"},
      {"stray continuation byte", "\x80x", "?x"},
      {"truncated at the end", "\xE2\x82", "??"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    EXPECT_EQ(c.expected, Utf8_A_Cp1252(c.utf8));
  }
  EXPECT_EQ("", Utf8_A_Cp1252(nullptr));
  EXPECT_EQ("", Cp1252_A_Utf8(nullptr));
}

TEST(CodePage, WideTextUnmappableBecomesQuestionMark) {
  EXPECT_EQ('?', Wide_A_Cp1252(L'\x4E2D'));
  EXPECT_EQ('?', Wide_A_Cp1252(static_cast<wchar_t>(-5)));
  EXPECT_EQ('\x9C', Wide_A_Cp1252(L'\x0153'));  // oe ligature
  std::wstring w;
  Cp1252_A_Wide("ab\0cd", 5, w);
  EXPECT_EQ(L"ab", w);  // stops at the NUL
}
