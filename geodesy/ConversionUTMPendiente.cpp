// Placeholder of the UTM conversions declared in ConversionUTM.hpp until
// the transverse-Mercator series are in: every conversion fails with a
// clear error, so callers take their documented failure paths. The file
// goes away when the real conversions are added.
#include "base/DString.hpp"
#include "geodesy/ConversionUTM.hpp"

namespace {
const char kSinUTM[] = "UTM conversions not available";
}

bool Grados_a_UTM(const TPuntoGrados&, TPuntoUTM&, int, int, DString& error, const TZona*) {
  error = kSinUTM;
  return false;
}

bool TM_a_Grados(const TPuntoUTM&, TPuntoGrados&, int, int, DString& error) {
  error = kSinUTM;
  return false;
}

bool Cambia_Zona_UTM(TPuntoUTM&, const TZona&, DString& error) {
  error = kSinUTM;
  return false;
}
