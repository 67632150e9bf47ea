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

  // The road's piece from p1 to p2 from the tiles of the first level (the
  // second for keys of 2^28 and more); a negative key is found at p1 and
  // written back.
  bool Obten_Geometria_Arco(int& clave, float posicion, const TPuntoCoord& p1,
                            const TPuntoCoord& p2, TPolilineaCoords& poli) override;
  bool Punto_Cercano_Arco(int clave, const TPuntoCoord& p1, const TPuntoCoord& p2,
                          const TPuntoCoord& q, double& mejor, float& posicion,
                          TPuntoCoord& cercano) override;
  // The whole shape of road `id` gathered from the tiles around p1, every
  // tile visited once; with `estricto` the tile of p1 must hold a piece.
  bool Busca_Geometria_Via(int nivel, const TPuntoCoord& p1, const TPuntoCoord& p2, int id,
                           TPolilineaCoords& poli, bool estricto);
  // The part of road `id` between p1 and p2.
  bool Tramo_Via(int id, int nivel, const TPuntoCoord& p1, const TPuntoCoord& p2,
                 TPolilineaCoords& poli);
  // Tile visits of Busca_Geometria_Via since construction (tests).
  int visitas_teselas = 0;

  TMapaVectorialFast* mapa;  // not owned
};
