// DString wide text (CP1252 <-> wchar_t) and its binary record.
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <string>

#include "base/DString.hpp"
#include "platform/CodePage.hpp"

// ---- wide text ----

void DString::Lee_Unicode(const wchar_t* s, int n) {
  if (!s) {
    Vacia();
    return;
  }
  std::size_t len = std::wcslen(s);
  if (n < 0 || static_cast<std::size_t>(n) > len) n = static_cast<int>(len < INT32_MAX / 2 ? len : INT32_MAX / 2);
  // At most n + 19 characters and the NUL fit the n + 20 bytes allowed.
  std::size_t maximo = static_cast<std::size_t>(n) + 19;
  std::string t;
  kt_platform::Wide_A_Cp1252(s, len < maximo ? len : maximo, t);
  Incre_A(n + 30);
  std::memcpy(str, t.data(), t.size());
  str[t.size()] = 0;
}

wchar_t* DString::AllocSysString() const {
  std::wstring w;
  kt_platform::Cp1252_A_Wide(c_str(), static_cast<std::size_t>(strlen()), w);
  wchar_t* r = new wchar_t[w.size() + 1];
  std::wmemcpy(r, w.c_str(), w.size() + 1);
  return r;
}

void FreeSysString(wchar_t* s) { delete[] s; }

// ---- binary record ----

void DString::Grava(FILE* f) const {
  std::size_t n = static_cast<std::size_t>(strlen());
  if (n > 0xFFFF) n = 0xFFFF;  // the length field is 16 bits
  unsigned char cab[2] = {static_cast<unsigned char>(n & 0xFF),
                          static_cast<unsigned char>(n >> 8)};
  std::fwrite(cab, 1, 2, f);
  if (n) std::fwrite(c_str(), 1, n, f);
  std::fputc(10, f);
}

int DString::Lee(FILE* f, int max) {
  unsigned char cab[2];
  if (std::fread(cab, 1, 2, f) != 2) {
    Vacia();
    return 0;
  }
  int n = cab[0] | (cab[1] << 8);
  if (n > max) return 0;
  Incre_A(n + 1);
  std::size_t leidos = std::fread(str, 1, static_cast<std::size_t>(n) + 1, f);
  if (leidos < static_cast<std::size_t>(n)) {  // cut short (the line feed may miss at the end)
    str[0] = 0;
    return 0;
  }
  str[leidos] = 0;
  Caracter_Final('\n');
  return 1;
}
