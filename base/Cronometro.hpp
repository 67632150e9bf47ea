// TCronometro: elapsed time on the millisecond tick count (wraps at 2^32
// ms, about 49.7 days; a single span is right across a wrap).
#pragma once

#include <cstdint>

#include "base/DifTemps.hpp"
#include "platform/Export.hpp"

class KT_API TCronometro {
public:
  TCronometro() { Start(); }
  void Start();
  TDifTemps TiempoPasado() const;
  // (ahora - inicio) as an unsigned 32-bit difference, x 0.001 [s].
  static TDifTemps Diferencia(uint32_t ahora, uint32_t inicio) {
    return TDifTemps(static_cast<uint32_t>(ahora - inicio) * 0.001);
  }

private:
  uint32_t inicio_ = 0;  // tick count at the start [ms]
};
