// The lines of a text the device tests capture: as they stand, without the
// carriage return each NMEA line ends with, or without it and the empty lines.
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace kt_test {

inline std::vector<std::string> Lineas(const std::string& texto) {
  std::vector<std::string> r;
  std::istringstream in(texto);
  std::string l;
  while (std::getline(in, l)) r.push_back(l);
  return r;
}

inline std::vector<std::string> Lineas_Sin_CR(const std::string& texto) {
  std::vector<std::string> r;
  for (std::string l : Lineas(texto)) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    r.push_back(l);
  }
  return r;
}

inline std::vector<std::string> Lineas_No_Vacias(const std::string& texto) {
  std::vector<std::string> r;
  for (const std::string& l : Lineas_Sin_CR(texto))
    if (!l.empty()) r.push_back(l);
  return r;
}

}  // namespace kt_test
