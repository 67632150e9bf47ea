// The cells, cache and loader threads of the multi-threaded cell cache that
// wraps large images (TVisorKartovelFormat_Cache): cells load synchronously
// on the drawing thread or in the background, on one shared loader thread
// (TThreadCacheGlobal) or one thread per cell (TThreadCacheCelda), and the
// drawing uses coarser cells meanwhile.
//
// Locks, outermost first: the cache lock (entry list, stamps, estimate,
// pending and reading flags), a cell's lock (its own-thread field; taken
// alone or under the cache lock), the cell-blocking lock (pins). The inner
// viewer's own lock is taken inside a load, with the cache lock released.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "base/DString.hpp"
#include "base/EventQOR.hpp"
#include "base/MonitorProc.hpp"
#include "base/ThreadQOR.hpp"
#include "graphics/bitmaps/ParamsSubTDib.hpp"
#include "maps/raster/CeldaRaster.hpp"
#include "platform/Export.hpp"

class TCacheCeldas_GENERAL;
class TThreadCacheCelda;
// A stop request shared between threads (set and cleared under the
// monitors' lock, read through HayStop).
void Pide_Parada(TMonitorProc& monitor, bool parar);
// Pins and unpins a cell without touching its last-use tick.
void Fija_Celda(TCeldaRaster_BASE& celda, int delta);

class KT_API TCeldaRaster_GENERAL : public TCeldaRaster_BASE {
public:
  TCeldaRaster_GENERAL(TVisorKartovelFormat_BASE* visor, TCapaRaster_BASE* capa, int columna, int fila);
  ~TCeldaRaster_GENERAL() override;

  // Error text; 0.02 queued, 0.6 or the share of the expected duration
  // while read, else 1.0.
  void Estado_Carga(double& completo, DString& texto) const override;
  // Queued or with a thread of its own.
  bool Pregunta_2() const override { return pendiente || hilo_propio != nullptr; }

  std::atomic<bool> pendiente{false};
  std::atomic<bool> flag_thread_ahora{false};
  uint32_t inicio_carga = 0;   // [ms] tick
  int duracion_esperada = 0;   // [ms]
  TNotificadorCarga* notificador = nullptr;  // not owned
  DString error;
  // Its own loader (the object belongs to the cache), under `lock_celda`;
  // null once the load is done. While a thread of its own exists the cell
  // holds a pin for it, released by the thread as its last touch.
  TThreadCacheCelda* hilo_propio = nullptr;
  std::unique_ptr<TCriticalSectionQOR> lock_celda;
};

// The loader threads: a stop request, the waiting and finished flags.
class KT_API TThreadCacheGlobal : public TThreadQOR {
public:
  explicit TThreadCacheGlobal(TCacheCeldas_GENERAL& cache);
  void Run() override;
  std::atomic<bool> esperando{false};
  std::atomic<bool> acabado{false};
  TMonitorProc parada;
  TEventQOR evento;

private:
  TCacheCeldas_GENERAL& cache_;
};

class KT_API TThreadCacheCelda : public TThreadQOR {
public:
  TThreadCacheCelda(TCacheCeldas_GENERAL& cache, TCeldaRaster_GENERAL& celda);
  void Run() override;
  std::atomic<bool> esperando{false};
  std::atomic<bool> acabado{false};
  TMonitorProc parada;

private:
  TCacheCeldas_GENERAL& cache_;
  TCeldaRaster_GENERAL& celda_;
};
