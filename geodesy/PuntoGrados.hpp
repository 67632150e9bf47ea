// Geographic position in degrees with a double altitude: the exchange form of
// the projections and of the datum shift.
#pragma once

#include "base/vector2D.hpp"
#include "platform/Export.hpp"

class TFicheroQOR;

// x = longitude, y = latitude [degrees]; altitude [m].
class KT_API TPuntoGrados : public vector2D {
public:
  double altura;

  // Altitude 0; x and y left unset.
  TPuntoGrados() : altura(0) {}
  TPuntoGrados(double lon, double lat, double alt = 0) : vector2D(lon, lat), altura(alt) {}
  TPuntoGrados(const TPuntoGrados& other) = default;
  TPuntoGrados& operator=(const TPuntoGrados& other) = default;

  // |x| <= 182 and |y| <= 90, and not the null point (both below 1e-6).
  bool Verifica_NoAberrante() const;

  // Three double tokens: longitude, latitude, altitude.
  void Lee(TFicheroQOR& f);
  void Graba(TFicheroQOR& f) const;
};
