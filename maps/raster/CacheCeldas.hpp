// The cell caches of the pyramid viewers: the interface TCacheCeldas_BASE
// and the single-threaded cache TCacheCeldas that serves the own tiled
// raster viewers (one global instance, built with the engine's globals).
//
// Lock order: a viewer's lock before the cache lock; the cell-blocking lock
// last. The single-threaded cache loads on the drawing thread; its lock
// keeps the entry list safe for the memory report read from other threads.
#pragma once

#include <cstdint>
#include <memory>

#include "base/CriticalSectionQOR.hpp"
#include "base/VectorI.hpp"
#include "platform/Export.hpp"

class TBlockerCelda;
class TCapaRaster_BASE;
class TCeldaRaster_BASE;
class TDibIG;
class TParamsSubTDib;
class TVisorKartovelFormat_BASE;

class KT_API TCacheCeldas_BASE {
public:
  TCacheCeldas_BASE();
  virtual ~TCacheCeldas_BASE();
  TCacheCeldas_BASE(const TCacheCeldas_BASE&) = delete;
  TCacheCeldas_BASE& operator=(const TCacheCeldas_BASE&) = delete;

  // Drops every cell of the level.
  virtual void VaciaCapa(TCapaRaster_BASE* capa, TVisorKartovelFormat_BASE* visor) = 0;
  // The level is being discarded.
  virtual void Descarta_Capa(TCapaRaster_BASE*) {}
  // The cell, pinned into `guarda`, loaded when needed; null when it cannot
  // be had.
  virtual TCeldaRaster_BASE* Busca_o_Crea(TCapaRaster_BASE* capa, int fila, int columna, TParamsSubTDib* params,
                                          TBlockerCelda& guarda) = 0;
  // The cell when it is already here, pinned; never loads.
  virtual TCeldaRaster_BASE* Busca(TCapaRaster_BASE* capa, int fila, int columna, TBlockerCelda& guarda) = 0;
  // Flags every filtered cell of the viewer for filtering again.
  virtual void Marca_Filtros(TVisorKartovelFormat_BASE* visor) = 0;
  // The bitmaps of the cells above, below, left and right (positions 0..3;
  // null where there is none), each pinned into its guard.
  virtual void Vecinos(TCeldaRaster_BASE* celda, const TDibIG* vecinos[4], bool& incompleto,
                       TBlockerCelda guardas[4]) = 0;

  const TCriticalSectionQOR& Lock() const { return *lock_; }

private:
  std::unique_ptr<TCriticalSectionQOR> lock_;
};

// One entry of the single-threaded cache.
struct KT_API TElemCeldaCache {
  TElemCeldaCache(TCeldaRaster_BASE* c, TCapaRaster_BASE* k, int col, int f, int s);
  ~TElemCeldaCache();
  TElemCeldaCache(const TElemCeldaCache&) = delete;
  TElemCeldaCache& operator=(const TElemCeldaCache&) = delete;
  TCeldaRaster_BASE* celda;  // owned
  TCapaRaster_BASE* capa;
  int columna, fila;
  int sello;  // use stamp
};

class KT_API TCacheCeldas : public TCacheCeldas_BASE {
public:
  TCacheCeldas();
  ~TCacheCeldas() override;

  void VaciaCapa(TCapaRaster_BASE* capa, TVisorKartovelFormat_BASE* visor) override;
  TCeldaRaster_BASE* Busca_o_Crea(TCapaRaster_BASE* capa, int fila, int columna, TParamsSubTDib* params,
                                  TBlockerCelda& guarda) override;
  TCeldaRaster_BASE* Busca(TCapaRaster_BASE* capa, int fila, int columna, TBlockerCelda& guarda) override;
  void Marca_Filtros(TVisorKartovelFormat_BASE* visor) override;
  void Vecinos(TCeldaRaster_BASE* celda, const TDibIG* vecinos[4], bool& incompleto,
               TBlockerCelda guardas[4]) override;

  // [bytes] of every cell's bitmaps ("Memory used for RMAP and VDEM").
  int64_t Memoria() const;
  int Numero() const;

private:
  TCeldaRaster_BASE* Busca_Bajo_Lock(TCapaRaster_BASE* capa, int fila, int columna, TBlockerCelda& guarda);
  // Removes at most one entry, the least recently used one that is not
  // pinned, when the cache is over its budget.
  void Expulsa();

  VectorP<TElemCeldaCache> entradas_;
  int sello_ = 0;
};

// The engine's single-threaded cell cache (a global object).
KT_API TCacheCeldas& Cache_Celdas_Global();
