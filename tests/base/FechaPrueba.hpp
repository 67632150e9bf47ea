// A time from its calendar fields, with fractional seconds, for the time tests.
#pragma once

#include "base/Temps.hpp"

namespace kt_test {

inline TTemps Fecha(int y, int m, int d, int h = 0, int mi = 0, float s = 0) {
  TTemps t(y, m, d, h, mi, 0);
  t.segundos = s;
  return t;
}

}  // namespace kt_test
