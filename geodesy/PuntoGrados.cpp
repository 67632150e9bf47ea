/*
 * Rejects implausible geographic positions and streams a position through a TFicheroQOR in one
 * fixed order.
 */
#include "geodesy/PuntoGrados.hpp"

#include <cmath>

#include "base/FicheroQOR.hpp"

bool TPuntoGrados::Verifica_NoAberrante() const {
  // The negated comparisons also turn NaN away.
  if (!(std::fabs(x) <= 182.0) || !(std::fabs(y) <= 90.0)) return false;
  return !(std::fabs(x) < 0.000001 && std::fabs(y) < 0.000001);
}

void TPuntoGrados::Lee(TFicheroQOR& f) { f >> x >> y >> altura; }

void TPuntoGrados::Graba(TFicheroQOR& f) const { f << x << y << altura; }
