/*
 * Keeps strings beside an equally long pointer table that only c_str() fills.
 */
#include "base/VecDString.hpp"

VecDString::VecDString(int n) : count_(n > 0 ? n : 0) {
  strings_ = new DString[static_cast<std::size_t>(count_)];
  pointers_ = new const char*[static_cast<std::size_t>(count_)];
}

VecDString::VecDString(int n, int size) : VecDString(n) {
  for (int i = 0; i < count_; i++) strings_[i].Ini_leototini(size);
}

VecDString& VecDString::operator=(const VecDString& other) {
  if (this == &other) return *this;
  // The count never changes: from 5 strings into 3, three are copied; from 3 into 5, the last two
  // keep their text.
  int n = count_ < other.count_ ? count_ : other.count_;
  for (int i = 0; i < n; i++) strings_[i] = other.strings_[i];
  return *this;
}

VecDString::~VecDString() {
  delete[] strings_;
  delete[] pointers_;
}

const char** VecDString::c_str() {
  // The table stays owned here and is rewritten by each call.
  for (int i = 0; i < count_; i++) pointers_[i] = strings_[i].c_str();
  return pointers_;
}

void VecDString::reset() {
  for (int i = 0; i < count_; i++) strings_[i].reset();
}
