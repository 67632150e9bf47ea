#include "geodesy/ConversionUTM.hpp"

#include <cmath>

#include "base/DString.hpp"
#include "geodesy/PuntoGrados.hpp"
#include "geodesy/PuntoUTM.hpp"
#include "geodesy/TextoCoord.hpp"
#include "geodesy/TransformaDatum.hpp"
#include "geodesy/TransversalMercator.hpp"

namespace {

// Zone of a longitude [degrees]: 6-degree zones from -180, a boundary going
// to the zone farther from Greenwich (-6 -> 29, 6 -> 32), except at the
// antimeridian, which stays in zones 1 (-180) and 60 (+180); longitudes
// beyond it count round the globe. The letter from the latitude. False, z
// untouched, for a position that is not finite.
bool Elige_Zona(const TPuntoGrados& p, TZona& z) {
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  const double lon = std::fabs(p.x) <= 180.0 ? p.x : std::remainder(p.x, 360.0);
  int n = static_cast<int>(lon / 6.0) + 31;
  if (lon < 0) --n;
  if (n < 1) n = 1;
  if (n > 60) n = 60;
  z.numero = static_cast<signed char>(n);
  z.Calcula_Letra_Latitud(p.y);
  return true;
}

}  // namespace

bool Grados_a_UTM(const TPuntoGrados& g, TPuntoUTM& u, int datum_from, int datum_to, DString& error,
                  const TZona* zona) {
  TPuntoGrados p = g;
  if (datum_from != datum_to && !Transforma_Grados_Datum(p, datum_from, datum_to, error)) return false;
  if (!zona && !Elige_Zona(p, u.zona)) {
    error = "Position not finite";
    return false;
  }
  u.altura = static_cast<float>(p.altura);
  if (zona) u.zona = *zona;
  TParamsTM params;
  Params_Zona_UTM(params, u.zona);
  if (!Grados_a_TM_Params(p, u, datum_to, params)) return false;
  if (zona) u.zona = *zona;
  return true;
}

bool TM_a_Grados(const TPuntoUTM& u, TPuntoGrados& g, int datum_from, int datum_to, DString& error) {
  // The limit applies to the distance from the equator in the point's own
  // hemisphere, so southern points near the equator (northings up to
  // 10 000 000 m) convert like their northern mirror images.
  if (std::fabs(Distancia_Ecuador_UTM(u.zona, u.y)) > kLimiteNorteUTM) {
    error = "utm.y superior a 9886785";
    return false;
  }
  g.altura = u.altura;
  TParamsTM params;
  Params_Zona_UTM(params, u.zona);
  if (!TM_a_Grados_Params(u, g, datum_from, params)) {
    error = "error in TM_a_Grados";
    return false;
  }
  if (datum_from == datum_to) return true;
  return Transforma_Grados_Datum(g, datum_from, datum_to, error);
}

bool Cambia_Zona_UTM(TPuntoUTM& u, const TZona& z, DString& error) {
  if (u.zona.numero == z.numero) return true;
  TPuntoGrados g;
  if (!TM_a_Grados(u, g, -1, -1, error)) return false;
  return Grados_a_UTM(g, u, -1, -1, error, &z);
}
