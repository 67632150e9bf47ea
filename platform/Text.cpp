#include "platform/Text.hpp"

#include <cstdint>

namespace {

// Code points of CP1252 bytes 0x80..0x9F; 0 where the code page has none
// (those bytes keep their C1 control code point, as Windows maps them).
const char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char32_t ToCodePoint(unsigned char c) {
  if (c >= 0x80 && c < 0xA0 && kHigh[c - 0x80] != 0) return kHigh[c - 0x80];
  return c;
}

int FromCodePoint(char32_t u) {
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<int>(u);
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] == u) return 0x80 + i;
  if (u >= 0x80 && u < 0xA0 && kHigh[u - 0x80] == 0) return static_cast<int>(u);
  return '?';
}

void AppendUtf8(std::string& out, char32_t u) {
  if (u < 0x80) {
    out += static_cast<char>(u);
  } else if (u < 0x800) {
    out += static_cast<char>(0xC0 | (u >> 6));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else if (u < 0x10000) {
    out += static_cast<char>(0xE0 | (u >> 12));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (u >> 18));
    out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  }
}

// Decodes one UTF-8 sequence at s[i]; returns its length, 0 when invalid.
size_t DecodeUtf8(const std::string& s, size_t i, char32_t& u) {
  const auto b = static_cast<unsigned char>(s[i]);
  size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  if (len == 0 || i + len > s.size()) return 0;
  if (len == 1) {
    u = b;
    return 1;
  }
  u = b & (0x3F >> (len - 1));
  for (size_t k = 1; k < len; ++k) {
    const auto c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0) != 0x80) return 0;
    u = (u << 6) | (c & 0x3F);
  }
  static const char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (u < kMin[len] || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) return 0;
  return len;
}

// A code point the 8-bit text holds in the kept form: one CP1252 has not,
// and U+0081, the mark's own.
bool Kept(char32_t u) { return u == kt_platform::kMarcaConservado || FromCodePoint(u) == '?'; }

}  // namespace

namespace kt_platform {

std::size_t KeptCharacter(const char* s, std::size_t n, char32_t& u) {
  if (n < 3 || static_cast<unsigned char>(s[0]) != kMarcaConservado) return 0;
  const std::string secuencia(s + 1, n - 1 < 4 ? n - 1 : 4);
  const size_t largo = DecodeUtf8(secuencia, 0, u);
  // Only what the keeping conversion writes: a character CP1252 has not, or
  // the mark's own code point.
  if (largo < 2 || !Kept(u)) return 0;
  return largo + 1;
}

std::string DeviceText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t u = 0;
    const size_t conservado = KeptCharacter(text.data() + i, text.size() - i, u);
    if (conservado) i += conservado - 1;
    out += conservado ? '?' : text[i];
  }
  return out;
}

std::string FromCp1252File(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    out += c;
    if (static_cast<unsigned char>(c) == kMarcaConservado) out += "\xC2\x81";
  }
  return out;
}

std::string Cp1252ToUtf8(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t u = 0;
    const size_t conservado = KeptCharacter(text.data() + i, text.size() - i, u);
    if (conservado) {
      out.append(text, i + 1, conservado - 1);
      i += conservado - 1;
      continue;
    }
    AppendUtf8(out, ToCodePoint(static_cast<unsigned char>(text[i])));
  }
  return out;
}

namespace {

// `conserva`: characters CP1252 has not are kept; `documento`: besides, a
// byte 0x81 that is no UTF-8 gets the kept form of U+0081.
std::string DeUtf8(const std::string& text, bool conserva, bool documento) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    char32_t u = 0;
    size_t n = DecodeUtf8(text, i, u);
    if (n == 0) {
      // A byte that is no UTF-8 is the CP1252 character it is. In a
      // document a byte 0x81 (U+0081) gets the kept form a decoded U+0081
      // gets: bare, it would read as the mark of a kept character together
      // with the bytes after it (0x81 before the characters CE A9, I
      // circumflex and the copyright sign, as the kept omega CE A9).
      const char c = text[i++];
      if (documento && static_cast<unsigned char>(c) == kt_platform::kMarcaConservado) out += "\x81\xC2\x81";
      else out += c;
      continue;
    }
    const int c = FromCodePoint(u);
    if (u != '?' && conserva && Kept(u)) {
      out += static_cast<char>(kMarcaConservado);
      out.append(text, i, n);
    } else {
      out += static_cast<char>(c);
    }
    i += n;
  }
  return out;
}

}  // namespace

std::string Utf8ToCp1252(const std::string& text) { return DeUtf8(text, false, false); }

std::string Utf8ToCp1252Keeping(const std::string& text) { return DeUtf8(text, true, false); }

std::string Utf8DocumentToCp1252(const std::string& text) { return DeUtf8(text, true, true); }

unsigned char FoldCp1252(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 32);
  switch (c) {
    case 0x9A: return 0x8A;  // s caron
    case 0x9C: return 0x8C;  // oe
    case 0x9E: return 0x8E;  // z caron
    case 0xFF: return 0x9F;  // y diaeresis
    default: return c;
  }
}

bool EqualsNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldCp1252(static_cast<unsigned char>(a[i])) != FoldCp1252(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace kt_platform
