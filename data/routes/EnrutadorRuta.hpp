// The road router: the code that computes routes on the road networks of
// vector maps. The views ask the document's map set unless a router is
// registered here (tests register fakes). A routed route comes back with its route points (their
// symbol numbers hold manoeuvre codes, RutaOnRoad.hpp), a leg polyline on
// every leg and a guidance table with one record per point.
#pragma once

#include "base/DString.hpp"
#include "platform/Export.hpp"

class TPuntoCoord;
class TRuta;

// A route asked for: from `desde`, heading `rumbo` there [rad] (-1.0: no
// course), to `hasta`, with the margins [m] the request gives each end.
struct TPeticionEnrutado {
  const TPuntoCoord& desde;
  double rumbo;
  const TPuntoCoord& hasta;
  double margen_inicio, margen_destino;
};

class KT_API TEnrutadorRuta {
public:
  virtual ~TEnrutadorRuta();
  // Computes the road route asked for into `ruta` (emptied first). False
  // with the reason in `error` when no route was built.
  virtual bool Calcula_Ruta(const TPeticionEnrutado& peticion, TRuta& ruta, DString& error) = 0;
};

// Registration (null: none); answers the one registered before. The
// router is not owned and must outlive its registration.
KT_API TEnrutadorRuta* Registra_Enrutador_Ruta(TEnrutadorRuta* enrutador);
// The registered router; null when there is none.
KT_API TEnrutadorRuta* Enrutador_Ruta();
