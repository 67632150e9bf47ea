// The linear map of one axis that carries the interval [a1, a2] onto
// [b1, b2]: stretch blits and scroll positions use it.
#pragma once

#include <cmath>

#include "platform/Export.hpp"

class KT_API TTranformacionIntervals {
 public:
  TTranformacionIntervals() = default;
  TTranformacionIntervals(double a1, double a2, double b1, double b2) { Init(a1, a2, b1, b2); }

  // a1 goes to b1 and a2 to b2. A degenerate pair of intervals
  // (|(b1 - b2)(a1 - a2)| below 1e-5) leaves factor and offset 0.
  void Init(double a1, double a2, double b1, double b2) {
    factor = 0.0;
    offset = 0.0;
    if (std::fabs((b1 - b2) * (a1 - a2)) >= 1e-5) {
      factor = (b1 - b2) / (a1 - a2);
      offset = b1 - factor * a1;
    }
  }
  double Trans(double x) const { return factor * x + offset; }
  // Divides by the factor: infinite for a degenerate map.
  double TransInv(double y) const { return (y - offset) / factor; }

  double factor = 1.0;
  double offset = 0.0;
};
