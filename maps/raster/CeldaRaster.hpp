// One cell of a pyramid level (TCeldaRaster_BASE), and the guard that pins a
// cell while it is drawn or loaded (TBlockerCelda).
//
// A cell lives in exactly one cache entry from its load until it is evicted
// or its level emptied; while `blocked_use` is above 0 no cache frees it.
// Its bitmaps are changed only by the thread that draws or loads it while it
// is pinned.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "graphics/context/GeometriaIG.hpp"
#include "platform/Export.hpp"

class DString;
class TCapaRaster_BASE;
class TCriticalSectionQOR;
class TDibIG;
class TDibIGformat;
class TVisorKartovelFormat_BASE;

class KT_API TCeldaRaster_BASE {
public:
  TCeldaRaster_BASE(TVisorKartovelFormat_BASE* visor, TCapaRaster_BASE* capa, int columna, int fila);
  virtual ~TCeldaRaster_BASE();
  TCeldaRaster_BASE(const TCeldaRaster_BASE&) = delete;
  TCeldaRaster_BASE& operator=(const TCeldaRaster_BASE&) = delete;

  // How far the cell's load has come [0..1] and its status text; the base
  // is always complete.
  virtual void Estado_Carga(double& completo, DString& texto) const;
  virtual bool Pregunta_2() const { return false; }

  // The bitmap to draw: the cell's own, or its filtered copy when the
  // viewer has a filter (made or remade when missing, stale, incomplete or
  // `fuerza`). Null only when the cell has neither.
  TDibIG* Dib_Dibujable(bool fuerza);
  // Bytes of the bitmap and its filtered copy.
  int64_t Memoria() const;

  std::unique_ptr<TDibIGformat> dib;   // the tile's pixels
  std::unique_ptr<TDibIG> dib_filtrado;
  bool filtro_incompleto = false;      // filtered while a neighbour inside the level was missing
  TRectIG rect;                        // [level-0 pixels], set by the threaded cache
  TVisorKartovelFormat_BASE* visor;
  TCapaRaster_BASE* capa;
  std::atomic<bool> cargada{false};  // set by the loading thread, read by the drawing one
  int columna, fila;
  int blocked_use = 0;       // pin count, under TBlockerCelda::Lock()
  uint32_t ultimo_uso;       // [ms] tick count of the last pin
  bool filtro_caducado = false;  // the filter changed since dib_filtrado was made

private:
  bool Filtra();
};

class KT_API TCeldaRaster : public TCeldaRaster_BASE {
public:
  using TCeldaRaster_BASE::TCeldaRaster_BASE;
};

// Pins one cell for the guard's lifetime. Misuse is reported through the
// engine message sink: 1211 when a guard that holds a cell is asked to pin
// another, 1210 when a release finds the count already at 0 (the count is
// then left as it is).
class KT_API TBlockerCelda {
public:
  TBlockerCelda() = default;
  explicit TBlockerCelda(TCeldaRaster_BASE* celda) { Block(celda); }
  ~TBlockerCelda() { Libera(); }
  TBlockerCelda(const TBlockerCelda&) = delete;
  TBlockerCelda& operator=(const TBlockerCelda&) = delete;

  void Block(TCeldaRaster_BASE* celda);
  // What the destructor does: unpins and forgets the cell.
  void Libera();
  TCeldaRaster_BASE* Celda() const { return celda_; }

  // The global cell-blocking lock: pin counts and last-use ticks only.
  static TCriticalSectionQOR& Lock();

private:
  TCeldaRaster_BASE* celda_ = nullptr;
};
