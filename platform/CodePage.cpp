#include "platform/CodePage.hpp"

#include <cstdint>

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

void Anade_Utf8(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {  // CP1252 holds nothing beyond the BMP
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Decodes one UTF-8 sequence at s; advances s. Malformed input gives
// U+FFFD and consumes one byte.
char32_t Lee_Utf8(const unsigned char*& s) {
  const char32_t kMal = 0xFFFD;
  unsigned char c = *s++;
  if (c < 0x80) return c;
  int extra;
  char32_t cp, minimo;
  if ((c & 0xE0) == 0xC0) {
    extra = 1, cp = c & 0x1F, minimo = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    extra = 2, cp = c & 0x0F, minimo = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    extra = 3, cp = c & 0x07, minimo = 0x10000;
  } else {
    return kMal;
  }
  const unsigned char* p = s;
  for (int i = 0; i < extra; i++, p++) {
    if ((*p & 0xC0) != 0x80) return kMal;  // also stops at the NUL
    cp = (cp << 6) | (*p & 0x3F);
  }
  if (cp < minimo || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kMal;
  s = p;
  return cp;
}

}  // namespace

wchar_t Cp1252_A_Wide(unsigned char c) {
  if (c >= 0x80 && c < 0xA0) return static_cast<wchar_t>(kAlto[c - 0x80]);
  return static_cast<wchar_t>(c);
}

char Wide_A_Cp1252(wchar_t w) {
  auto cp = static_cast<std::uint32_t>(w);
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
  for (int i = 0; i < 32; i++) {
    if (kAlto[i] == cp) return static_cast<char>(0x80 + i);
  }
  return '?';
}

void Cp1252_A_Wide(const char* s, std::size_t n, std::wstring& out) {
  if (!s) return;
  for (std::size_t i = 0; i < n && s[i]; i++) {
    out += Cp1252_A_Wide(static_cast<unsigned char>(s[i]));
  }
}

void Wide_A_Cp1252(const wchar_t* s, std::size_t n, std::string& out) {
  if (!s) return;
  for (std::size_t i = 0; i < n && s[i]; i++) out += Wide_A_Cp1252(s[i]);
}

std::string Cp1252_A_Utf8(const char* s) {
  std::string out;
  if (!s) return out;
  for (; *s; s++) {
    Anade_Utf8(static_cast<char32_t>(Cp1252_A_Wide(static_cast<unsigned char>(*s))), out);
  }
  return out;
}

std::string Utf8_A_Cp1252(const char* s) {
  std::string out;
  if (!s) return out;
  auto p = reinterpret_cast<const unsigned char*>(s);
  while (*p) out += Wide_A_Cp1252(static_cast<wchar_t>(Lee_Utf8(p)));
  return out;
}

}  // namespace kt_platform
