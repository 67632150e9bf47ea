// The element factory: makes a new element of a type code with its parent.
// The document implements it (it also makes reliefs and polylines) and
// registers itself at start-up; tests register a fake.
#pragma once

#include "data/elements/ElementoGPS.hpp"
#include "platform/Export.hpp"

class KT_API TFabricaElementosGPS {
public:
  virtual ~TFabricaElementosGPS();
  // A new element of that type with that parent (0 track, 1 route,
  // 2 waypoint, 3 waypoint file, 6 relief, 7 polyline); null for other
  // codes. The caller owns it.
  virtual TElementoGPS* CreaElementoGPS(TTipoObjetoGPS tipo, TElementoGPS* padre) = 0;
};

// Registers the factory; null removes it. The caller keeps ownership.
KT_API void Set_Fabrica_Elementos(TFabricaElementosGPS* fabrica);

// A new element from the registered factory; null without one, or for a code
// it does not make.
KT_API TElementoGPS* CreaElementoGPS(TTipoObjetoGPS tipo, TElementoGPS* padre);
