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

// Characters CP1252 lacks, read from a UTF-8 document, stay in the 8-bit
// text as the mark byte and their UTF-8 bytes: back to UTF-8 and to wide text
// they are themselves again; every other text converts as it always did.
TEST(CodePage, CharactersOutsideTheCodePageAreKept) {
  struct Caso {
    const char* legend;
    const char* utf8;
    const char* ocho_bits;
    const wchar_t* wide;
  } casos[] = {
      {"accent, dash and CJK", "caf\xC3\xA9 \xE2\x80\x93 \xE5\x8C\x97\xE4\xBA\xAC",
       "caf\xE9 \x96 \x81\xE5\x8C\x97\x81\xE4\xBA\xAC", L"caf\u00E9 \u2013 \u5317\u4EAC"},
      {"Cyrillic", "\xD0\x9C\xD0\xB8\xD1\x80", "\x81\xD0\x9C\x81\xD0\xB8\x81\xD1\x80", L"\u041C\u0438\u0440"},
      {"beyond the BMP", "a\xF0\x9F\x98\x80z", "a\x81\xF0\x9F\x98\x80z", L"a\U0001F600z"},
      {"a real question mark", "why?", "why?", L"why?"},
      {"U+0081 itself", "\xC2\x81x", "\x81x", L"\u0081x"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    EXPECT_EQ(c.ocho_bits, Utf8ToCp1252Keeping(c.utf8));
    EXPECT_EQ(c.utf8, Cp1252ToUtf8(c.ocho_bits));
    std::wstring w;
    Cp1252_A_Wide(c.ocho_bits, std::char_traits<char>::length(c.ocho_bits), w);
    EXPECT_EQ(c.wide, w);
  }
  EXPECT_EQ("caf\xE9 \x96 ??", Utf8ToCp1252("caf\xC3\xA9 \xE2\x80\x93 \xE5\x8C\x97\xE4\xBA\xAC"))
      << "the plain conversion (paths, settings) still gives '?'";
}

// A mark byte that does not start a kept character is the byte it always
// was: alone, at the end, before a character CP1252 has, or cut short.
TEST(CodePage, StrayMarkBytesStayThemselves) {
  struct Caso {
    const char* legend;
    const char* ocho_bits;
    const char* utf8;
  } casos[] = {
      {"alone", "\x81", "\xC2\x81"},
      {"before ASCII", "\x81zz", "\xC2\x81zz"},
      {"before the UTF-8 of a CP1252 character", "\x81\xC3\xA9", "\xC2\x81\xC3\x83\xC2\xA9"},
      {"cut short", "\x81\xE5\x8C", "\xC2\x81\xC3\xA5\xC5\x92"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    EXPECT_EQ(c.utf8, Cp1252ToUtf8(c.ocho_bits));
    std::wstring w;
    Cp1252_A_Wide(c.ocho_bits, std::char_traits<char>::length(c.ocho_bits), w);
    EXPECT_EQ(w[0], L'\u0081');
  }
}
