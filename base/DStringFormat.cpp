// DString numbers: formatting (Dsprintf, operator<<), reading (atoi, atof,
// operator>>) and the numeric free helpers. Always in the "C" locale.
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/DString.hpp"
#include "base/DStringInternal.hpp"
#include "platform/NumerosC.hpp"

namespace {

// Out-of-range numbers are clamped instead of wrapped: "3000000000" gives 2147483647. Text that
// does not start with a number gives 0.
int A_Int(const char* s) {
  if (!s) return 0;
  long v = std::strtol(s, nullptr, 10);
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

// The "%.<n>f" / "%.<n>lf" format of a precision; "%f" / "%lf" when negative.
void Formato_Float(int precision, const char* tipo, char* fmt, std::size_t size) {
  if (precision < 0) {
    std::snprintf(fmt, size, "%%%s", tipo);
  } else {
    std::snprintf(fmt, size, "%%.%d%s", precision, tipo);
  }
}

// snprintf in the "C" locale.
int Snprintf_C(char* buf, std::size_t size, const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  int n = kt_platform::Vsnprintf_C(buf, size, fmt, args);
  va_end(args);
  return n;
}

}  // namespace

// ---- formatting ----

int DString::Dvsprintf(const char* fmt, va_list args) {
  if (!fmt) fmt = "";
  char local[256];
  // The first formatting pass consumes args, so a second pass for long texts needs its own copy,
  // and each way out must end that copy.
  va_list copia;
  va_copy(copia, args);
  int n = kt_platform::Vsnprintf_C(local, sizeof local, fmt, args);
  if (n < 0) {
    va_end(copia);
    Vacia();
    return -1;
  }
  // n does not count the NUL, so 255 characters still fit in local while 256 go to the heap
  // buffer.
  if (static_cast<std::size_t>(n) < sizeof local) {
    va_end(copia);
    Asigna(local, n);
    return n;
  }
  // Format into a buffer of the full size: the arguments may point into this
  // string, so it is written only once the text is complete.
  std::unique_ptr<char[]> grande(new char[static_cast<std::size_t>(n) + 1]);
  kt_platform::Vsnprintf_C(grande.get(), static_cast<std::size_t>(n) + 1, fmt, copia);
  va_end(copia);
  Asigna(grande.get(), n);
  return n;
}

int DString::Dsprintf(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  int n = Dvsprintf(fmt, args);
  va_end(args);
  return n;
}

DString& DString::operator<<(int v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d", v);
  return *this += buf;
}

DString& DString::operator<<(unsigned int v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%u", v);
  return *this += buf;
}

DString& DString::operator<<(unsigned long v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%lu", v);
  return *this += buf;
}

DString& DString::operator<<(long v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%ld", v);
  return *this += buf;
}

DString& DString::operator<<(float v) { return Anade_Float(v, "f"); }

DString& DString::operator<<(double v) { return Anade_Float(v, "lf"); }

// Appends v with the precision stored in this string. With precision 2 and "lf" the format becomes
// "%.2lf" and 3.14159 adds "3.14". The stack buffer holds 63 characters; 1e70 under "%f" needs 78,
// so it is formatted again through a temporary DString.
DString& DString::Anade_Float(double v, const char* tipo) {
  char fmt[16];
  Formato_Float(prec_float(), tipo, fmt, sizeof fmt);
  char local[64];
  int n = Snprintf_C(local, sizeof local, fmt, v);
  if (n >= 0 && static_cast<std::size_t>(n) < sizeof local) return *this += local;
  DString t;  // large numbers or many decimals
  t.Dsprintf(fmt, v);
  return *this += t;
}

// The precision lives in the header directly before the characters, so Incre_A(0) must come first:
// a null str has no header to write to. Values are clamped to a signed char (300 is kept as 127),
// and a negative one selects plain "%f", with six decimals.
void DString::SetPrecision_Floats(int n) {
  Incre_A(0);
  if (n > SCHAR_MAX) n = SCHAR_MAX;
  if (n < SCHAR_MIN) n = SCHAR_MIN;
  kt_dstring::Cab(str)->precision = static_cast<signed char>(n);
}

// Spends digits on the integer part first and gives what is left to the decimals: 123.456 with 5
// digits has "123" before the point, so d is 2 and the text is "123.46". A minus sign counts as a
// digit. Rounding happens afterwards and can add one: 9.99 with 2 digits gives "10.0".
void DString::Print_Float_Cifras(double x, int digits) {
  char entero[400];
  double t = std::trunc(x);
  // Below 1e18 the cast fits a long long, and it also turns the -0.0 truncated from -0.5 into "0",
  // without a sign to count.
  if (std::fabs(t) < 1e18) {
    std::snprintf(entero, sizeof entero, "%lld", static_cast<long long>(t));
  } else {
    std::snprintf(entero, sizeof entero, "%.0f", t);
  }
  int d = digits - static_cast<int>(std::strlen(entero));
  if (d < 0) d = 0;
  Dsprintf("%.*f", d, x);
}

// ---- reading ----

int CDString::atoi() const { return A_Int(str); }

// Keeps the low 32 bits and reinterprets them as signed, so "FFFFFFFF" gives -1.
int CDString::ahextoi() const {
  if (!str) return 0;
  unsigned long v = std::strtoul(str, nullptr, 16);
  return static_cast<int>(static_cast<unsigned int>(v));
}

double CDString::atof(bool formula) const { return is_null() ? 0.0 : Datof(str, formula); }

double CDString::atof_formula() const { return atof(true); }

// Moves the text before the first space into word and drops that one space: "12 34" gives "12" and
// leaves "34". Without a space the whole text is the word. A text that begins with a space gives
// an empty word and is cleared, which the numeric readers below turn into 0.
void DString::Lee_Palabra_Space(DString& word) {
  int k = strchr(' ');
  if (k > 0) {
    word.strncpy(str, k);
    SkipFirsts(k + 1);
  } else {
    if (k < 0) {
      word = *this;
    } else {
      word.Vacia();
    }
    Vacia();
  }
}

// Takes the whole remaining text, spaces included, unlike the numeric readers. The test keeps a
// string read into itself from being emptied.
DString& DString::operator>>(DString& out) {
  if (&out != this) {
    out = *this;
    Vacia();
  }
  return *this;
}

DString& DString::operator>>(char& c) {
  c = str ? str[0] : 0;
  Vacia();
  return *this;
}

DString& DString::operator>>(int& v) {
  DString w;
  Lee_Palabra_Space(w);
  v = w.atoi();
  return *this;
}

DString& DString::operator>>(unsigned long& v) {
  DString w;
  Lee_Palabra_Space(w);
  v = w.is_null() ? 0 : std::strtoul(w.c_str(), nullptr, 10);
  return *this;
}

// atoi clamps to int, but the cast to short then wraps: "70000" gives 4464.
DString& DString::operator>>(short& v) {
  DString w;
  Lee_Palabra_Space(w);
  v = static_cast<short>(w.atoi());
  return *this;
}

// Only a nonzero number is true; the word "true" has no digits and reads as false.
DString& DString::operator>>(bool& v) {
  DString w;
  Lee_Palabra_Space(w);
  v = w.atoi() != 0;
  return *this;
}

DString& DString::operator>>(float& v) {
  DString w;
  Lee_Palabra_Space(w);
  v = static_cast<float>(w.atof());
  return *this;
}

DString& DString::operator>>(double& v) {
  DString w;
  Lee_Palabra_Space(w);
  v = w.atof();
  return *this;
}

// ---- free helpers ----

double Datof(const char* s, bool /*formula*/) {
  if (!s) return 0.0;
  return kt_platform::Strtod_C(s, nullptr);
}

void Dsetmem(void* p, int n, char c) {
  if (p && n > 0) std::memset(p, c, static_cast<std::size_t>(n));
}

void DZeroMemory(void* p, int n) { Dsetmem(p, n, 0); }

// A tie goes to the lower integer, also below zero: 2.5 gives 2 and -2.5 gives -3.
double RoundInt(double x) {
  double abajo = std::floor(x), arriba = std::ceil(x);
  return (x - abajo <= arriba - x) ? abajo : arriba;
}

// The comparison is strict, so a tol of 0 rejects even exact integers. 2.9995 passes with a tol of
// 0.001.
bool EsInt(double x, double tol) { return std::fabs(RoundInt(x) - x) < tol; }
