// The era of a GPS week number. Receivers count weeks in 10 bits (1024
// weeks, about 19.6 years); one whose firmware misses a roll-over dates its
// fixes whole eras early. The era is resolved against a reference clock
// (the host's).
#pragma once

#include "platform/Export.hpp"

inline constexpr double kSegundosEraGPS = 1024.0 * 604800.0;  // [s]

// segs1970 [s since 1970] moved forward by the whole eras that bring it
// nearest to referencia [s since 1970]; never moved back.
KT_API double Era_GPS_Cercana(double segs1970, double referencia);
