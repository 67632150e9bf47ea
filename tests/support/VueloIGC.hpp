// The fixes of a real flight record of tests/data/igc, read in file order
// with the track point's B record reader (the date from the HFDTE header,
// the extension layout from the I record).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "TestSupport.hpp"
#include "base/DString.hpp"
#include "data/tracks/PuntVol.hpp"

namespace kt_test {

inline std::vector<TPuntVol> Fijos_IGC(const char* nombre) {
  std::vector<TPuntVol> fijos;
  const std::string s = ReadFile(DataPath(std::string("igc/") + nombre));
  std::vector<std::string> lineas;
  for (size_t a = 0; a < s.size();) {
    size_t b = s.find('\n', a);
    if (b == std::string::npos) b = s.size();
    std::string l = s.substr(a, b - a);
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lineas.push_back(l);
    a = b + 1;
  }
  TTempsUTC anterior;
  TLayoutIGC layout(10, 10);
  for (const std::string& l : lineas) {
    if (l.rfind("HFDTE", 0) == 0) {
      const std::string d = l.substr(l.find_first_of("0123456789"), 6);
      anterior = TTempsUTC(std::atoi(d.substr(4, 2).c_str()), std::atoi(d.substr(2, 2).c_str()),
                           std::atoi(d.substr(0, 2).c_str()), 0, 0, 0);
    } else if (l.rfind("I", 0) == 0) {
      Lee_Registro_I_IGC(layout, DString(l.c_str()));
    } else if (l.rfind("B", 0) == 0) {
      TPuntVol p;
      EXPECT_TRUE(p.Lee_Registro_B_IGC(DString(l.c_str()), anterior, layout)) << l;
      fijos.push_back(p);
    }
  }
  return fijos;
}

}  // namespace kt_test
