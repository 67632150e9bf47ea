#include "platform/NumerosC.hpp"

#include <charconv>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <locale.h>

namespace kt_platform {

namespace {

bool Digito(char c) { return c >= '0' && c <= '9'; }

locale_t Locale_C() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return c;
}

// Switches the calling thread to the "C" locale for its lifetime.
class TLocaleC {
 public:
  TLocaleC() : anterior_(uselocale(Locale_C())) {}
  ~TLocaleC() { uselocale(anterior_); }
  TLocaleC(const TLocaleC&) = delete;
  TLocaleC& operator=(const TLocaleC&) = delete;

 private:
  locale_t anterior_;
};

}  // namespace

int Vsnprintf_C(char* buf, std::size_t size, const char* fmt, va_list args) {
  TLocaleC c;
  return std::vsnprintf(buf, size, fmt, args);
}

// A plain decimal number (an optional "-", digits or "." and a digit) is
// read by std::from_chars, which takes no locale and rounds exactly as
// strtod does; anything else (blanks, "+", hexadecimal, "inf", "nan", a
// value out of range) goes to strtod_l.
double Strtod_C(const char* s, char** end) {
  const char* p = s;
  if (*p == '-') ++p;
  const bool digito = Digito(p[0]) || (p[0] == '.' && Digito(p[1]));
  if (digito && !(p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))) {
    const char* fin = p;
    while (Digito(*fin) || *fin == '.' || *fin == 'e' || *fin == 'E' || *fin == '+' || *fin == '-') ++fin;
    double v = 0;
    const std::from_chars_result r = std::from_chars(s, fin, v);
    if (r.ec == std::errc()) {
      if (end) *end = const_cast<char*>(r.ptr);
      return v;
    }
  }
  return strtod_l(s, end, Locale_C());
}

double Wcstod_C(const wchar_t* s, wchar_t** end) { return wcstod_l(s, end, Locale_C()); }

}  // namespace kt_platform
