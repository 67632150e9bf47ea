// The competition task of a flight record as a route: the IGC C records a
// track reads become the route's points, and the route writes them back
// (TRuta::Lee_Linea_C_IGC, TRuta::Guarda_Tarea_IGC). The route layer
// installs its maker for the tracks when the library loads.
#pragma once

#include "data/routes/Ruta.hpp"
#include "data/tracks/TareaIGC.hpp"
#include "platform/Export.hpp"

class KT_API TTareaRuta : public TTareaIGC {
public:
  // The route's parent is the track.
  explicit TTareaRuta(TVolGPS& track);
  bool Lee_Linea_C_IGC(const DString& linea, bool primera) override;
  void Guarda_Tarea_IGC(DString& out, const TTempsLocal& fecha) override;

  TRuta ruta;
};
