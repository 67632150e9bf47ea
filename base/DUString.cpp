/*
 * Converts CP1252 text into a wide buffer that the object owns until it is destroyed. The
 * constructors fix the capacity; assignment reuses that buffer and cuts longer text instead of
 * growing it.
 */
#include "base/DUString.hpp"

#include <cstring>
#include <cwchar>
#include <string>

#include "platform/CodePage.hpp"

DUString::DUString(const char* s, int n) {
  std::size_t len = s ? std::strlen(s) : 0;
  if (n < 0) n = static_cast<int>(len);
  capacidad_ = n + 20;
  texto_ = new wchar_t[static_cast<std::size_t>(capacidad_)];
  std::wstring w;
  kt_platform::Cp1252_A_Wide(s, static_cast<std::size_t>(n), w);
  std::wmemcpy(texto_, w.c_str(), w.size() + 1);
}

DUString::DUString(int n) {
  // At least one unit is allocated, so the NUL fits even when n is 0 or negative.
  capacidad_ = n > 0 ? n : 1;
  texto_ = new wchar_t[static_cast<std::size_t>(capacidad_)];
  texto_[0] = 0;
}

DUString::~DUString() { delete[] texto_; }

DUString& DUString::operator=(const char* s) {
  std::wstring w;
  kt_platform::Cp1252_A_Wide(s, s ? std::strlen(s) : 0, w);
  std::size_t n = w.size();
  // One unit is kept for the NUL: a capacity of 8 takes 7 characters.
  if (n > static_cast<std::size_t>(capacidad_) - 1) n = static_cast<std::size_t>(capacidad_) - 1;
  std::wmemcpy(texto_, w.c_str(), n);
  texto_[n] = 0;
  return *this;
}

int DUString::strlen() const { return texto_ ? static_cast<int>(std::wcslen(texto_)) : 0; }
