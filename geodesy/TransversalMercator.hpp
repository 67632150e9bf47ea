// The ellipsoidal transverse-Mercator series (USGS Professional Paper 1395,
// Snyder 1987, formulas 3-21, 3-26, 8-9, 8-10, 8-17 and 8-18), forward and
// inverse, on a block of five parameters.
//
// The series are truncated: against an exact transverse Mercator they agree
// to about a millimetre within 3 degrees of the central meridian and to a few
// decimetres at 9 degrees.
//
// Units: longitudes and latitudes [degrees] at the interface, radians inside
// the formulas only; eastings, northings and arcs [m].
//
// Each form taking a datum index reads that datum's ellipsoid from the datum
// table at the call (any negative index is the configured datum), so a change
// of the configured datum takes effect at the next conversion. Pure
// functions otherwise: any thread.
#pragma once

#include "platform/Export.hpp"

class TPuntoGrados;
class vector2D;
class TDatum;
struct TZona;

// The five transverse-Mercator parameters, in this order.
struct TParamsTM {
  double lon0;  // central meridian [degrees]
  double lat0;  // latitude of origin [degrees]
  double fn;    // false northing [m]
  double fe;    // false easting [m]
  double k0;    // scale factor on the central meridian
};

// What the series read of an ellipsoid.
struct KT_API TElipsoideTM {
  double a;    // semi-major axis [m]
  double e2;   // first eccentricity squared
  double ep2;  // second eccentricity squared e^2 / (1 - e^2)
  double e1;   // (1 - sqrt(1 - e^2)) / (1 + sqrt(1 - e^2))
  double e;    // first eccentricity

  // From the semi-major axis [m] and the inverse flattening.
  static TElipsoideTM De_a_invf(double a, double inv_f);
  // The ellipsoid of datum i of the datum table (negative: the configured
  // datum), read now.
  static TElipsoideTM De_Datum(int datum);
};

// Meridian arc length [m] from the equator to latitude phi [radians].
KT_API double Arco_Meridiano(double phi, int datum);
KT_API double Arco_Meridiano(double phi, const TElipsoideTM& el);

// Radius of curvature in the prime vertical [m] at phi [radians]; false when
// 1 - e^2 sin^2(phi) < 0.
KT_API bool Radio_Vertical(double phi, double& N, int datum);
KT_API bool Radio_Vertical(double phi, double& N, const TElipsoideTM& el);

// Forward: g (longitude, latitude) -> xy (easting, northing); the offset
// from the central meridian is taken the short way round. False for a
// position that is not finite or when the radius of curvature fails.
KT_API bool Grados_a_TM_Params(const TPuntoGrados& g, vector2D& xy, int datum, const TParamsTM& p);
KT_API bool Grados_a_TM_Params(const TPuntoGrados& g, vector2D& xy, const TElipsoideTM& el,
                               const TParamsTM& p);

// Inverse: xy -> g; writes longitude [-180, 180] and latitude only.
KT_API bool TM_a_Grados_Params(const vector2D& xy, TPuntoGrados& g, int datum, const TParamsTM& p);
KT_API bool TM_a_Grados_Params(const vector2D& xy, TPuntoGrados& g, const TElipsoideTM& el,
                               const TParamsTM& p);

// The parameters of UTM zone z: central meridian 6 * number - 183, false
// northing 10 000 000 m in the southern bands ('A' to 'M'), else 0; false
// easting 500 000 m; scale 0.9996.
KT_API void Params_Zona_UTM(TParamsTM& p, const TZona& z);
