// TVisorKartovelFormat_BASE: the viewer of images cut into pyramid levels of
// cells, shared by the own tiled raster viewer (TVisorKartovelFormat) and
// the caching wrapper of the other large-image viewers. It holds what every
// cell needs: bits per pixel, cell size, colour table, the open file and the
// lock that guards its position, and the cell cache that keeps the cells.
//
// Locks, outermost first: the viewer's lock (file position), the cache's
// lock, the global cell-blocking lock (TBlockerCelda).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "base/CriticalSectionQOR.hpp"
#include "base/FicheroQOR.hpp"
#include "base/StringNomFitx.hpp"
#include "graphics/bitmaps/VisorGrandesBitmaps.hpp"
#include "platform/Export.hpp"

class IDC;
class TCacheCeldas_BASE;

class KT_API TVisorKartovelFormat_BASE : public TVisorGrandesBitmaps {
public:
  TVisorKartovelFormat_BASE();
  // Closes the file.
  ~TVisorKartovelFormat_BASE() override;

  bool Genera_SubTdib(const TRectIG&, const TRectIG&, TParamsSubTDib&) override { return false; }
  bool Pregunta_05() const override { return true; }
  int Bits_Per_Pixel() const override { return bits_pixel; }
  // Unless the viewer only passes requests through, every cell of this
  // viewer is flagged for filtering again.
  virtual void Actualiza_Filtro();
  // True when cells must be clipped to the level's image rectangle.
  virtual bool Tiene_Rect_Valido() const { return false; }
  virtual bool Pregunta_22() const { return true; }
  // Turns the stored bytes of a tile into plain bytes; `n` [bytes] may
  // change. The base leaves them as they are.
  virtual bool Descifra_Tile(uint8_t* datos, uint32_t& n);

  // The 64 x 64 16-bit light grey bitmap drawn for cells that cannot be
  // shown, shared by every viewer; made on first use.
  static TDibIG& Dib_Defecto();
  // The bar over a cell still loading: black under light red, and the
  // status text above it.
  void Pinta_Progreso(IDC& dc, const TRectIG& destino, double completo, const DString& texto) const;
  // The level ratio capped by the view's transformation matrix: never more
  // than 0.4 × the distance of 10 destination pixels mapped back into the
  // image.
  double Limita_Ratio_Matriz(double ratio, const TParamsSubTDib& params) const;

  int bits_pixel = 0;
  int ancho_celda = 64, alto_celda = 64;  // [pixels]
  int num_colores = 0;
  std::unique_ptr<uint32_t[]> colores;  // colour-table words, blue in the lowest byte
  bool barra_progreso = false;
  bool top_down = false;  // the file's rows are top-down
  TFicheroQOR fichero;
  std::unique_ptr<TCriticalSectionQOR> lock;  // guards the file position
  TVisorGrandesBitmaps* interior = nullptr;   // the wrapped viewer of a caching wrapper
  bool entero = false;                        // the wrapper only passes requests through
  TStringNomFitx nombre_fichero;
  bool segundo_plano = false;  // cells may be loaded by loader threads
  int limite_hilos_celda = 0;  // 0: one shared loader; > 0: one thread per cell, at most this many
  std::atomic<double> ultimo_valor_zona{-1.0};  // written by loader threads
  TCacheCeldas_BASE* cache = nullptr;  // not owned
};
