// The datum shift's formula: the standard Molodensky transformation of a
// geographic position between two ellipsoids with three geocentric
// translations, evaluated at ellipsoidal height 0 (the height terms are
// dropped and no height change is computed).
//
// Pure function of its arguments: no state, no lock, any thread.
#pragma once

#include "platform/Export.hpp"

// What the shift reads of one datum.
struct TParametrosDatum {
  double a;      // semi-major axis [m]
  double inv_f;  // inverse flattening 1/f
  double dx, dy, dz;  // centre shift of the datum, datum -> WGS 84 [m]
};

// Moves (lon, lat) [degrees] from datum `from` to datum `to` in place.
// Within 0.0001 degree of a pole (|lat| > 89.9999) the point is left as it
// is and the answer is true. False, leaving the point alone, when the source
// ellipsoid gives 1 - e^2 sin^2(lat) < 0 or the result is not a finite number
// (a degenerate ellipsoid such as 1/f = 0).
KT_API bool Molodensky_Grados(double& lon, double& lat, const TParametrosDatum& from,
                              const TParametrosDatum& to);
