// Builds a whole fast vector map (version 14) from its source text: the
// road network pair, two zoom levels of tiles and the address index.
//
// Roads are cut into arcs at every node that two roads share (and at their
// ends); each arc is one line feature of the tiles whose identifier is the
// arc's key, so that the program finds an arc's shape by its key. The
// detailed network is the largest part of the road graph in which every
// node can be reached from every other along the roads' directions; the
// coarse one the same part of the main roads. Each named
// street is one address entry under the first place of level 8.
#pragma once

#include <string>

#include "EscritorMapa.hpp"
#include "FuenteMapa.hpp"

namespace kt_mpvf {

struct InformeMapa {
  int nodos = 0;           // detailed network nodes
  int arcos = 0;           // arcs of the detailed network (both directions)
  int nodos_gruesa = 0;    // coarse network nodes (0: none)
  int tramos = 0;          // arcs cut from the roads (line features)
  int fuera_de_red = 0;    // of them, left out of the network (unconnected, or an 8th arc at a node)
  int calles = 0;          // address entries
  int teselas = 0;         // tiles of the detailed level
};

// The map's description for Escribe_Mapa. `capas`: the layer set's binary
// record (the engine's own writer makes it); `proyeccion`: the projection
// line of the geographic projection. Throws std::invalid_argument for a
// source without roads, or one whose tiles would be more than 1000000 or
// would cut its roads into more than 10000000 pieces.
Mapa Construye_Mapa(const FuenteMapa& f, const std::string& capas, const std::string& proyeccion,
                    InformeMapa& informe);

// Length of a polyline on the sphere of 6371000 m [m].
double Longitud_Metros(double x1, double y1, double x2, double y2);

}  // namespace kt_mpvf
