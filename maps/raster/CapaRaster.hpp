// One level of a pyramid viewer (TCapaRaster_BASE; TCapaRaster for the own
// tiled format): its size in pixels and cells, its index and factor, and the
// drawing of a zone of it, cell by cell, into a bitmap or onto a drawing
// context.
#pragma once

#include <cstdint>

#include "graphics/context/ColorIG.hpp"
#include "graphics/context/GeometriaIG.hpp"
#include "platform/Export.hpp"

class TCeldaRaster_BASE;
class TDibIG;
class TParamsSubTDib;
class TTranformacionIntervals;
class TVisorKartovelFormat_BASE;

// A zone of a level [level pixels].
struct TZonaCapa {
  double left = 0.0, right = 0.0, top = 0.0, bottom = 0.0;
};

class KT_API TCapaRaster_BASE {
public:
  explicit TCapaRaster_BASE(TVisorKartovelFormat_BASE* visor);
  virtual ~TCapaRaster_BASE();
  TCapaRaster_BASE(const TCapaRaster_BASE&) = delete;
  TCapaRaster_BASE& operator=(const TCapaRaster_BASE&) = delete;

  // Forgets size and positions and drops the level's cells from the cache
  // (a failure there is reported as engine message 1212).
  virtual void Vacia();

  // Draws the zone into the destination of `params` (its bitmap or drawing
  // context); true when something was drawn.
  bool Pinta_Zona(const TZonaCapa& zona, const TRectIG& destino, TParamsSubTDib& params);
  // Pixel access [level pixels]: the palette index, or the colour of the
  // drawable bitmap (filter forced); 0 where there is no cell.
  unsigned GetPixelIndex(int x, int y);
  TColorIG GetPixel(int x, int y);

  int id;
  int ancho = -1, alto = -1;  // [pixels]; alto signed like the image's
  int columnas = 0, filas = 0;
  double indice = 0.0;  // i
  double factor = 0.0;  // 2^i
  TVisorKartovelFormat_BASE* visor;
  TCapaRaster_BASE* mas_gruesa = nullptr;
  TCapaRaster_BASE* mas_fina = nullptr;
  int64_t pos_cabecera = 0;  // own format: the level header
  int64_t pos_tabla = 0;     // own format: the tile table

private:
  struct TDibujoZona;
  void Pinta_Celda(int c, int r, TDibujoZona& d);
  bool Pinta_Bitmap(const TDibIG& dib, TRectIG origen, TRectIG destino, const TRectIG& extension,
                    bool reescala, TDibujoZona& d);
  void Pinta_Sobrezoom(TCeldaRaster_BASE& gruesa, int f, int c, int r, const TRectIG& origen, const TRectIG& destino,
                       const TRectIG& extension, TDibujoZona& d);
  TCeldaRaster_BASE* Busca_Sobrezoom(int fila, int columna, int& f, class TBlockerCelda& guarda);
};

class KT_API TCapaRaster : public TCapaRaster_BASE {
public:
  explicit TCapaRaster(TVisorKartovelFormat_BASE* visor);
  void Vacia() override;
  int palabra = -1;
};
