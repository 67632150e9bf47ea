// The corridor of a detailed path search: the coarse route it keeps to.
#pragma once

#include <vector>

#include "data/routes/PolilineaCoords.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "geodesy/RectCoord.hpp"
#include "platform/Export.hpp"

class TRuta;

// The coarse route a detailed search keeps to: its path and one rectangle
// a segment.
class KT_API TCorredorRuta {
 public:
  TCorredorRuta(TRuta& ruta, double margen);
  void Calcula_Rectangulos(double margen);
  // The rectangle holding p, looked for from the hint; -1 when none.
  int Tramo_de_Punto(const TPuntoCoord& p, int pista) const;

  TPolilineaCoords polilinea;
  std::vector<TRectCoordf> rectangulos;
};
