// Runs f on each line of a fuzz input (split at LF, a CR before it
// dropped), empty lines included.
#pragma once

#include <string>

namespace kt_fuzz {

template <class F>
void Por_Lineas(const std::string& texto, F&& f) {
  size_t a = 0;
  while (a < texto.size()) {
    size_t b = texto.find('\n', a);
    if (b == std::string::npos) b = texto.size();
    std::string l = texto.substr(a, b - a);
    if (!l.empty() && l.back() == '\r') l.pop_back();
    f(l);
    a = b + 1;
  }
}

}  // namespace kt_fuzz
