// A pixel filter that turns one bitmap into another (night colours, the
// shaded relief of elevation models). The raster maps implement it; a bitmap
// runs one through TDibIG::Aplica_Filtro, the large-image readers cell by
// cell with the neighbouring cells.
#pragma once

#include "platform/Export.hpp"

class TDibIG;

class KT_API TFiltroDib {
public:
  // Positions in the neighbour list handed to Aplica: the cell above (its
  // last row adjoins the source's first row in pixel-memory order), below,
  // to the left and to the right. Any of them may be missing (null).
  enum { kVecinoArriba = 0, kVecinoAbajo = 1, kVecinoIzquierda = 2, kVecinoDerecha = 3, kNumVecinos = 4 };

  virtual ~TFiltroDib() = default;
  // True when the filter needs the four neighbouring cells.
  virtual bool Quiere_Vecinos() const { return false; }
  // Builds `destino` from `origen`. `vecinos` is null or kNumVecinos
  // bitmaps. False when the filter does not apply; `destino` is then of no
  // use.
  virtual bool Aplica(const TDibIG& origen, TDibIG& destino, const TDibIG* const* vecinos) = 0;
  // 0 when the filter need not run on `origen`; anything else and it runs.
  virtual int Test_Salida(const TDibIG& origen) const = 0;
  // The bits per pixel of what Aplica makes, when the filter names one;
  // 0: no depth of its own.
  virtual int Bits_Salida() const { return 0; }
};
