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
      {"U+0081 itself is kept: a bare mark never comes from UTF-8", "\xC2\x81x", "\x81\xC2\x81x", L"\u0081x"},
      {"U+0081 before A diaeresis and OE", "\xC2\x81\xC3\x84\xC5\x92", "\x81\xC2\x81\xC4\x8C",
       L"\u0081\u00C4\u0152"},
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

// Texts of many scripts read from UTF-8 (GPX, KML) come back exact through
// the 8-bit text, as UTF-8 and as wide text; a device gets '?' for each
// character CP1252 lacks, one byte for one character.
TEST(CodePage, TextsOfManyScriptsKeptExactAndQuestionMarksForDevices) {
  struct Caso {
    const char* legend;
    const char* utf8;
    const wchar_t* wide;
    const char* device;
  } casos[] = {
      {"Cyrillic", "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0", L"\u041C\u043E\u0441\u043A\u0432\u0430",
       "??????"},
      {"Greek", "\xCE\xA9mega", L"\u03A9mega", "?mega"},
      {"CJK", "\xE5\x8C\x97\xE4\xBA\xAC", L"\u5317\u4EAC", "??"},
      {"emoji beyond the BMP", "\xF0\x9F\x98\x80 ok", L"\U0001F600 ok", "? ok"},
      {"Arabic", "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85", L"\u0633\u0644\u0627\u0645", "????"},
      {"Devanagari with signs", "\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x87",
       L"\u0928\u092E\u0938\u094D\u0924\u0947", "??????"},
      {"combining accent", "e\xCC\x81", L"e\u0301", "e?"},
      {"rupee sign", "v\xE2\x82\xA8", L"v\u20A8", "v?"},
      {"Latin-1 and the euro stay 8-bit", "Caf\xC3\xA9 \xE2\x82\xAC" "5", L"Caf\u00E9 \u20AC5", "Caf\xE9 \x80" "5"},
      {"mixed", "Z\xC3\xBCrich \xCE\xA9 \xE6\x9D\xB1", L"Z\u00FCrich \u03A9 \u6771", "Z\xFCrich ? ?"},
      {"U+0081 alone", "\xC2\x81", L"\u0081", "?"},
      {"U+0081 before A diaeresis and OE", "\xC2\x81\xC3\x84\xC5\x92", L"\u0081\u00C4\u0152", "?\xC4\x8C"},
      {"y diaeresis and semicolon", "\xC3\xBF;", L"\u00FF;", "\xFF;"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    const std::string ocho = Utf8ToCp1252Keeping(c.utf8);
    EXPECT_EQ(c.utf8, Cp1252ToUtf8(ocho));
    std::wstring w;
    Cp1252_A_Wide(ocho.c_str(), ocho.size(), w);
    EXPECT_EQ(c.wide, w);
    EXPECT_EQ(c.device, DeviceText(ocho));
    EXPECT_EQ(std::wstring(c.wide).size(), DeviceText(ocho).size()) << "one byte for each character";
  }
}

// The C1 row U+0080..U+009F: the five code points CP1252 leaves undefined
// but U+0081 (the mark's own) are bytes of their own value; every other one
// is kept. All come back exact.
TEST(CodePage, TheC1RowComesBackExact) {
  for (char32_t u = 0x80; u <= 0x9F; ++u) {
    SCOPED_TRACE(static_cast<int>(u));
    const std::string utf8{static_cast<char>(0xC0 | (u >> 6)), static_cast<char>(0x80 | (u & 0x3F))};
    const std::string ocho = Utf8ToCp1252Keeping(utf8 + "\xC3\x84\xC5\x92");
    EXPECT_EQ(utf8 + "\xC3\x84\xC5\x92", Cp1252ToUtf8(ocho));
    std::wstring w;
    Cp1252_A_Wide(ocho.c_str(), ocho.size(), w);
    EXPECT_EQ((std::wstring{static_cast<wchar_t>(u), L'\u00C4', L'\u0152'}), w);
    const bool byte_propio = u == 0x8D || u == 0x8F || u == 0x90 || u == 0x9D;
    EXPECT_EQ(byte_propio ? 3u : 5u, ocho.size());
    EXPECT_EQ(byte_propio ? std::string(1, static_cast<char>(u)) : "?", DeviceText(ocho).substr(0, 1));
  }
}

// Bytes of an 8-bit file of another program: a 0x81 is U+0081 whatever
// follows it, never the start of a kept character.
TEST(CodePage, FileBytesNeverReadAsKeptCharacters) {
  struct Caso {
    const char* legend;
    const char* bytes;
    const char* utf8;
  } casos[] = {
      {"0x81 before the bytes of C caron's UTF-8", "\x81\xC4\x8C", "\xC2\x81\xC3\x84\xC5\x92"},
      {"0x81 before the bytes of a CJK character", "\x81\xE5\x8C\x97", "\xC2\x81\xC3\xA5\xC5\x92\xE2\x80\x94"},
      {"two in a row", "\x81\x81", "\xC2\x81\xC2\x81"},
      {"no 0x81", "Caf\xE9", "Caf\xC3\xA9"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    const std::string texto = FromCp1252File(c.bytes);
    EXPECT_EQ(c.utf8, Cp1252ToUtf8(texto));
    EXPECT_EQ(texto, Utf8ToCp1252Keeping(Cp1252ToUtf8(texto)));
  }
}
