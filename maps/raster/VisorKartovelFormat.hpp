// TVisorKartovelFormat: the viewer of the own tiled raster format (RMAP
// maps and vdem elevation grids), one object per open file.
//
// File layout (little-endian; int32, int64; offsets absolute):
//   header   "KartovelRasterImage" (19 bytes), version (4..8), reserved
//            word (version >= 6), encryption word (version >= 7), width,
//            height (> 0 bottom-up, < 0 top-down), bits per pixel
//            (1, 2, 4, 8 with the colour table; 16 RGB565; 24, 32 BGR),
//            reserved word, cell width, cell height, extra-data offset
//            (int64), colour count and count × 4 bytes of colour table,
//            level count and count × int64 level offsets (<= 0: absent)
//   level    width, height, columns, rows, then columns × rows int64 tile
//            positions, row-major
//   tile     type 2: width, height, payload size, zlib stream of the rows
//            type 4: as 2 with the halves of the rows rearranged
//            type 7: payload size, a JPEG file
//            type 8: an ECW image up to its own end
//   extra    kind (1), length, the calibration text ("Kartovel MAP File")
//
// Level i shows the image at 1/2^i. Every positioned read of the file is
// made under the viewer's lock; cell loads from several threads share it.
#pragma once

#include <cstdint>

#include "base/VectorI.hpp"
#include "maps/raster/CapaRaster.hpp"
#include "maps/raster/VisorKartovelFormatBase.hpp"
#include "platform/Export.hpp"

class TCeldaRaster_BASE;

// The magic of the header.
constexpr char kMagiaKartovelRaster[] = "KartovelRasterImage";
constexpr int kLongMagiaKartovelRaster = 19;

class KT_API TVisorKartovelFormat : public TVisorKartovelFormat_BASE {
public:
  TVisorKartovelFormat();
  ~TVisorKartovelFormat() override;

  void Cierra() override;
  // Reads the header read-only.
  bool Abre(const TStringNomFitx& nombre, DString& error, TMonitorProc* monitor) override;
  // Reads the header; unless `solo_lectura` the file is opened for reading
  // and writing when it can be.
  bool Abre(const TStringNomFitx& nombre, DString& error, bool solo_lectura);
  // The zone read: level choice, then the zone of that level, or one cell
  // straight into params.dib when the use-cache flag is clear.
  bool Genera_SubTdib(const TRectIG& origen, const TRectIG& destino, TParamsSubTDib& params) override;
  bool Lee_Zona(const TRectIG& origen, const TRectIG& destino, TParamsSubTDib& params) {
    return Genera_SubTdib(origen, destino, params);
  }
  // False for "vdem" files; else width and |height| under 1100.
  bool Cabe_Entero() const override;
  // The pixel index through the level of the subsampling factor.
  unsigned GetPixelIndex(int x, int y) override { return GetPixelIndex(x, y, 1); }
  unsigned GetPixelIndex(int x, int y, int factor);
  bool Esta_Protegido() const override { return cifrado != 0; }
  // No cipher is known: an enciphered tile is refused.
  bool Descifra_Tile(uint8_t* datos, uint32_t& n) override;

  // The calibration text of the extra-data section.
  bool Lee_Datos_Extra(DString& texto, DString& error);
  // Fills the level's size, cells and tile-table position on first use;
  // false when the level header is unreadable or does not fit the file.
  bool Lee_Cabecera_Capa(TCapaRaster_BASE& capa);
  // Reads the tile of (capa, columna, fila) into the cell; the cell's
  // loaded flag gets the result. Takes the viewer's lock.
  bool Lee_Celda(TCeldaRaster_BASE& celda);
  // The level object for a level number: the last one when there is none
  // at that place; null without levels.
  TCapaRaster* Capa_Para(int nivel) const;
  // The level number of a source-to-destination ratio.
  static int Nivel_Ratio(double ratio);
  int Numero_Capas() const { return capas.Numero(); }

  bool usa_cache = true;
  int64_t pos_extra = 0;
  bool solo_lectura = true;
  int cifrado = 0;  // the encryption word
  int version = 0;
  VectorP<TCapaRaster> capas;

private:
  bool LeeCabecera(DString& error);
  bool LeeColores(DString& error);
  bool LeeCapas(DString& error);
  // Reads the tile at the current file position (the lock held).
  bool Lee_Tesela(TCeldaRaster_BASE& celda);
  bool Lee_Tesela_Comprimida(TCeldaRaster_BASE& celda, int tipo);
  bool Lee_Tesela_JPEG(TCeldaRaster_BASE& celda);
  bool Lee_Tesela_ECW(TCeldaRaster_BASE& celda);
  bool Lee_Celda_Directa(const TRectIG& origen, const TRectIG& destino, TParamsSubTDib& params);
  int64_t tam_fichero_ = 0;
};
