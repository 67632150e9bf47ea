// The road network of a fast vector map: a network that knows its map, whose
// tiles hold the arcs' geometry.
#pragma once

#include "maps/vector/RedMapa.hpp"
#include "platform/Export.hpp"

class TMapaVectorialFast;

class KT_API TRedMapaMPVF : public TRedMapa {
 public:
  TRedMapaMPVF(bool cierra_arcos_, TMapaVectorialFast* mapa_)
      : TRedMapa(cierra_arcos_), mapa(mapa_) {}

  TMapaVectorialFast* mapa;  // not owned
};
