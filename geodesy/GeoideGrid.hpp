// Geoid height above the ellipsoid from two coarse built-in grids of whole
// metres (10 degree spacing, latitudes 80 N to 80 S), bilinear between the
// four surrounding grid points. Good to a few metres at best; it serves the
// geoid separation of a GPS fix.
#pragma once

#include "platform/Export.hpp"

class TPuntoCoord;

// Geoid height [m] at longitude lon and latitude lat [degrees], taken as they
// are (no datum change). Longitudes beyond +-180 and latitudes beyond +-80
// are clamped to just inside the grid; NaN gives 0.
KT_API double Separacion_Geoide_Grados(double lon, double lat);
// The same at a point's longitude and latitude, in whatever datum it is.
KT_API double Separacion_Geoide(const TPuntoCoord& p);
