// A repaint request handed to the map views' repaint hooks: the second
// byte, when non-zero, asks for an immediate (throttled) repaint. A null
// request asks for a plain invalidation.
#pragma once

#include <cstdint>

struct TTipoInvalidate {
  uint8_t tipo = 0;       // kind of change, not interpreted by the contexts
  uint8_t inmediato = 0;  // non-zero: paint now rather than at the next update
};
