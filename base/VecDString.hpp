// VecDString: a fixed array of strings that can hand out a C array of
// character pointers (argv-style).
#pragma once

#include "base/DString.hpp"
#include "platform/Export.hpp"

class KT_API VecDString {
 public:
  explicit VecDString(int n);
  // Each string gets room for size characters.
  VecDString(int n, int size);
  VecDString(const VecDString&) = delete;
  // Copies the texts entry by entry (up to the smaller count).
  VecDString& operator=(const VecDString& other);
  ~VecDString();

  DString& operator[](int i) { return strings_[i]; }
  const DString& operator[](int i) const { return strings_[i]; }
  // Slot i gets string i's pointer ("" for empty strings).
  const char** c_str();
  // Empties every string (creating storage where missing).
  void reset();
  int Count() const { return count_; }

 private:
  DString* strings_;
  const char** pointers_;
  int count_;
};
