#include "base/Codigo32.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/DString.hpp"

namespace {

// The receiving side: symbols -> 20-bit groups -> hexadecimal -> bytes.
std::string Decodifica(const std::string& codigo, size_t bytes) {
  std::string hex;
  for (size_t g = 0; g + 4 <= codigo.size(); g += 4) {
    int v = 0;
    for (size_t i = 0; i < 4; ++i) {
      const char* p = std::strchr(Alfabeto_Codigo32, codigo[g + i]);
      if (!p || !*p) return "<bad symbol>";
      v = v * 32 + static_cast<int>(p - Alfabeto_Codigo32);
    }
    char b[6];
    std::snprintf(b, sizeof b, "%05X", v);
    hex += b;
  }
  std::string out;
  for (size_t i = 0; i < bytes; ++i) out += static_cast<char>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
  if (hex.find_first_not_of('0', 2 * bytes) != std::string::npos) return "<padding not zero>";
  return out;
}

TEST(Codigo32, AlphabetIsDigitsAndUpperCaseLettersOnce) {
  ASSERT_EQ(32u, std::strlen(Alfabeto_Codigo32));
  for (int i = 0; i < 32; ++i) {
    const char c = Alfabeto_Codigo32[i];
    EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) << c;
    EXPECT_EQ(Alfabeto_Codigo32 + i, std::strchr(Alfabeto_Codigo32, c)) << c;
  }
}

TEST(Codigo32, NumbersAtAGivenWidth) {
  struct Caso {
    const char* legend;
    int valor, ancho;
    const char* esperado;
  } casos[] = {
      {"zero, width 4", 0, 4, "0000"},
      {"32, width 4", 32, 4, "0010"},
      {"largest group", 0xFFFFF, 4, "ZZZZ"},
      {"digits beyond the width dropped", 32 * 32 * 32 + 5, 3, "005"},
      {"width 0, positive value", 31, 0, "Z"},
      {"width 0, zero", 0, 0, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    DString out("previous");
    Numero_a_Codigo32(c.valor, c.ancho, out);
    EXPECT_STREQ(c.esperado, out.c_str());
  }
}

TEST(Codigo32, LengthsFollowFiveDigitGroups) {
  struct Caso {
    int bytes;
    int simbolos;
  } casos[] = {{0, 0}, {1, 8}, {2, 8}, {3, 8}, {4, 8}, {5, 8}, {6, 16}, {10, 16}, {11, 24}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.bytes);
    DString out;
    EXPECT_TRUE(Texto_a_Codigo32("abcdefghijklmnop", out, c.bytes));
    EXPECT_EQ(c.simbolos, out.strlen());
  }
  DString hasta_nul;
  Texto_a_Codigo32("abc", hasta_nul);
  EXPECT_EQ(8, hasta_nul.strlen());
}

TEST(Codigo32, KnownCodeOfHexText) {
  DString out;
  // 0x12345 = 74565 = 2*32^3 + 8*32^2 + 26*32 + 5 -> symbols 2, 8, 26 (T), 5.
  Hex_a_Codigo32(DString("12345"), out);
  EXPECT_STREQ("28T5", out.c_str());
  // Bytes 12 34 56 -> "123456" padded to "1234560000"; 0x60000 = 12*32^3 (C).
  Texto_a_Codigo32("\x12\x34\x56", out);
  EXPECT_STREQ("28T5C000", out.c_str());
}

TEST(Codigo32, BytesComeBackThroughTheReceiversDecoding) {
  std::string bytes;
  for (int n = 0; n < 40; ++n) {
    SCOPED_TRACE(n);
    DString out;
    Texto_a_Codigo32(bytes.data(), out, n);
    EXPECT_EQ(bytes, Decodifica(out.c_str(), bytes.size()));
    bytes += static_cast<char>(n * 37 + (n % 3 == 0 ? 0 : 200));  // NULs and high bytes too
  }
}

}  // namespace
