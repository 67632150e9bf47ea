/*
 * Rounds the lag behind a reference to whole eras: 1.6 adds 2.
 */
#include "gps/SemanaGPS.hpp"

#include <cmath>

double Era_GPS_Cercana(double segs1970, double referencia) {
  const double eras = std::floor((referencia - segs1970) / kSegundosEraGPS + 0.5);
  return eras > 0 ? segs1970 + eras * kSegundosEraGPS : segs1970;
}
