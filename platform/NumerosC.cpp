#include "platform/NumerosC.hpp"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <locale.h>

namespace kt_platform {

namespace {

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

double Strtod_C(const char* s, char** end) { return strtod_l(s, end, Locale_C()); }

double Wcstod_C(const wchar_t* s, wchar_t** end) { return wcstod_l(s, end, Locale_C()); }

}  // namespace kt_platform
