// DUString: a temporary wide copy (wchar_t, one unit per character) of an
// 8-bit CP1252 text, for the operations that take wide text.
#pragma once

#include "platform/Export.hpp"

class KT_API DUString {
 public:
  // n < 0 means strlen(s); converts the first n characters of s (stopping at
  // a NUL) into a buffer of capacity n + 20.
  DUString(const char* s, int n = -1);
  // Capacity n, empty text.
  explicit DUString(int n);
  DUString(const DUString&) = delete;
  DUString& operator=(const DUString&) = delete;
  ~DUString();

  // Converts s; the text is cut to fit the existing capacity.
  DUString& operator=(const char* s);
  // Units before the NUL.
  int strlen() const;
  operator wchar_t*() { return texto_; }
  operator const wchar_t*() const { return texto_; }

 private:
  wchar_t* texto_;
  int capacidad_;  // in units, the NUL included
};
