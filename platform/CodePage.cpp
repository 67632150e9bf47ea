/*
 * Converts between CP1252 bytes and wide characters, one at a time or as whole texts. Only 0x80 to
 * 0x9F need the table; the other bytes have the same value on both sides. The text forms append to
 * out without clearing it, and a null source adds nothing.
 */
#include "platform/CodePage.hpp"

#include <cstdint>

#include "platform/Text.hpp"

namespace kt_platform {

namespace {

// Code points of the bytes 0x80..0x9F; the rest of CP1252 equals Latin-1.
// The undefined bytes keep their own value (C1 controls).
const char16_t kAlto[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

}  // namespace

wchar_t Cp1252_A_Wide(unsigned char c) {
  if (c >= 0x80 && c < 0xA0) return static_cast<wchar_t>(kAlto[c - 0x80]);
  return static_cast<wchar_t>(c);
}

char Wide_A_Cp1252(wchar_t w) {
  auto cp = static_cast<std::uint32_t>(w);
  // Values 0x80 to 0x9F are left to the table: 0x81 is found there and survives, while 0x80 is not
  // and becomes '?'.
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
  for (int i = 0; i < 32; i++) {
    // The position gives the byte: 0x20AC is entry 0, so it becomes 0x80.
    if (kAlto[i] == cp) return static_cast<char>(0x80 + i);
  }
  return '?';
}

void Cp1252_A_Wide(const char* s, std::size_t n, std::wstring& out) {
  if (!s) return;
  for (std::size_t i = 0; i < n && s[i]; i++) {
    char32_t u = 0;
    // Counts the bytes left before the end or a NUL, at most 5, so that KeptCharacter is not told
    // of bytes beyond the text.
    std::size_t resto = 0;
    while (resto < 5 && i + resto < n && s[i + resto]) resto++;
    const std::size_t conservado = KeptCharacter(s + i, resto, u);
    if (conservado) {
      out += static_cast<wchar_t>(u);
      // One less than the bytes used, because the loop adds the last one.
      i += conservado - 1;
      continue;
    }
    out += Cp1252_A_Wide(static_cast<unsigned char>(s[i]));
  }
}

void Wide_A_Cp1252(const wchar_t* s, std::size_t n, std::string& out) {
  if (!s) return;
  for (std::size_t i = 0; i < n && s[i]; i++) out += Wide_A_Cp1252(s[i]);
}

}  // namespace kt_platform
