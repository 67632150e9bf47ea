/*
 * Reads raster cells in the background and reports how far each read has got. The shared thread
 * sleeps on its event and then takes pending cells until none is left; a cell's own thread reads
 * just that cell and then starts others that wait. Both pass through Lee_Raster_Thread, which pins
 * the cell, flags it as being read, loads it, clears the flag and notifies. Pins are counted in
 * blocked_use under a lock of their own, so a cell can stay pinned while the cache lock is free.
 */
#include "maps/raster/CeldaRasterGeneral.hpp"

#include <algorithm>

#include "base/ErrorQOR.hpp"
#include "services/MensajesMotor.hpp"
#include "graphics/bitmaps/DibIGformat.hpp"
#include "maps/raster/CacheCeldasGeneral.hpp"
#include "maps/raster/VisorKartovelFormatBase.hpp"
#include "platform/Pausa.hpp"
#include "platform/Reloj.hpp"

namespace {

constexpr int kMaxHilosCelda = 10;
constexpr uint32_t kUsoReciente = 10001;  // [ms]
// Five stale loaders are cancelled in a pass; meeting a sixth ends it.
constexpr int kMaxCancelacionesPasada = 5;

void Avisa(TNotificadorCarga* n) {
  if (n && n->funcion) n->funcion(n->contexto, -1.0f);
}

}  // namespace

void Fija_Celda(TCeldaRaster_BASE& celda, int delta) {
  TCriticalSectionQOREntra g(TBlockerCelda::Lock());
  celda.blocked_use += delta;
}

void Pide_Parada(TMonitorProc& monitor, bool parar) {
  TCriticalSectionQOREntra g(TMonitorProc::Lock());
  monitor.Pon_Stop(parar);
}

TCeldaRaster_GENERAL::TCeldaRaster_GENERAL(TVisorKartovelFormat_BASE* v, TCapaRaster_BASE* k, int col, int f)
    : TCeldaRaster_BASE(v, k, col, f) {}

TCeldaRaster_GENERAL::~TCeldaRaster_GENERAL() {
  int fijada;
  {
    TCriticalSectionQOREntra g(TBlockerCelda::Lock());
    fijada = blocked_use;
  }
  if (fijada > 0 || flag_thread_ahora) {
    DString texto("Error in ~TCeldaRaster_GENERAL");
    texto << "blocked_use=" << fijada << " flag_thread_ahora=" << static_cast<int>(flag_thread_ahora.load());
    Envia_Mensaje_Motor(1002, texto.c_str(), 1);
  }
  // A cell with a loader of its own stays pinned until the loader is done,
  // so none is left here but by a fault.
  if (lock_celda) {
    TCriticalSectionQOREntra g(*lock_celda);
    if (hilo_propio) Envia_Mensaje_Motor(1003, "~TCeldaRaster_GENERAL cannot destroy thread2", 1);
  }
}

void TCeldaRaster_GENERAL::Estado_Carga(double& completo, DString& texto) const {
  {
    // A cancelled loader thread writes the text under this same lock.
    TCriticalSectionQOREntra g(visor->cache->Lock());
    texto = error;
  }
  if (pendiente) {
    completo = 0.02;
  } else if (flag_thread_ahora) {
    completo = 0.6;
    if (duracion_esperada > 0) {
      const double t = static_cast<double>(kt_platform::Milisegundos_Tick() - inicio_carga) / duracion_esperada;
      // With 2000 ms expected, 500 ms gives 0.25 and 3000 ms gives 1.5, held at 0.97 so that a
      // slow read does not show as finished.
      completo = std::clamp(t, 0.02, 0.97);
    }
  } else {
    completo = 1.0;
  }
}

bool TCacheCeldas_GENERAL::Lee_Raster_Thread(TCeldaRaster_GENERAL* propia, TMonitorProc& parada) {
  try {
    TCeldaRaster_GENERAL* celda = propia;
    uint32_t inicio;
    {
      TCriticalSectionQOREntra lock(Lock());
      if (!celda) celda = Siguiente_Pendiente();
      if (!celda) return false;
      // Pinned in the same locked section that picked it, leaving no gap in which the cell is
      // chosen but unpinned.
      Fija_Celda(*celda, 1);
      inicio = kt_platform::Milisegundos_Tick();
      Avisa(celda->notificador);
      celda->pendiente = false;
      celda->inicio_carga = inicio;
      celda->duracion_esperada = duracion_estimada;
      celda->flag_thread_ahora = true;
    }
    Carga_Celda(*celda, &parada);
    {
      TCriticalSectionQOREntra lock(Lock());
      // The next read is expected to last as long as this one plus 500 ms: 1200 ms gives 1700.
      duracion_estimada = static_cast<int>(kt_platform::Milisegundos_Tick() - inicio) + 500;
    }
    if (!propia) {
      celda->flag_thread_ahora = false;
    } else {
      // Arranca_Hilos_Esperando reads hilo_propio under this lock, so it is cleared under it too.
      TCriticalSectionQOREntra g(*celda->lock_celda);
      celda->hilo_propio = nullptr;
      celda->flag_thread_ahora = false;
    }
    // Told once the read is over: the repaint the notice brings may run at
    // once, and a cell it still found being read was drawn with its
    // progress and never drawn again.
    Avisa(celda->notificador);
    if (!propia) Descarga_Antiguo();
    // Drops just the pin taken above; a cell with its own thread keeps the one Run releases.
    Fija_Celda(*celda, -1);
    return true;
  } catch (const TErrorQOR&) {
    throw;
  } catch (...) {
    Envia_Mensaje_Motor(1006, "TCacheCeldas_GENERAL::Lee_Raster_Thread undef exception", 1);
    return false;
  }
}

void TCacheCeldas_GENERAL::Arranca_Hilos_Esperando() {
  int libres = kMaxHilosCelda - Leyendo_Con_Hilo();
  if (libres <= 0) return;
  int cancelaciones = 0;
  int i;
  {
    TCriticalSectionQOREntra lock(Lock());
    i = entradas_.Numero() - 1;
  }
  // From the last entry down; the cache lock is let go before a cell's lock
  // is taken, the cell pinned meanwhile.
  while (libres > 0) {
    TCeldaRaster_GENERAL* c = nullptr;
    {
      TCriticalSectionQOREntra lock(Lock());
      // The list may have shrunk while the lock was free.
      if (i >= entradas_.Numero()) i = entradas_.Numero() - 1;
      if (i < 0) break;
      c = entradas_[i--].celda;
      if (!c->lock_celda) continue;
      Fija_Celda(*c, 1);
    }
    bool fin = false;
    {
      TCriticalSectionQOREntra g(*c->lock_celda);
      TThreadCacheCelda* h = c->hilo_propio;
      if (h && h->esperando) {
        uint32_t uso;
        {
          TCriticalSectionQOREntra b(TBlockerCelda::Lock());
          uso = c->ultimo_uso;
        }
        if (kt_platform::Milisegundos_Tick() - uso < kUsoReciente) {
          // Cleared under the cell's lock before the start, so a later pass does not start this
          // thread twice.
          h->esperando = false;
          h->Arranca();
          --libres;
        } else if (++cancelaciones > kMaxCancelacionesPasada) {
          fin = true;
        } else {
          // A thread for a cell unused for 10001 ms or more is started with its stop already set:
          // Run then skips the load, clears the cell's state and drops its pin. It uses no free
          // slot.
          Pide_Parada(h->parada, true);
          h->esperando = false;
          h->Arranca();
        }
      }
    }
    // Done after the guard on lock_celda is gone, as that lock belongs to the cell.
    Fija_Celda(*c, -1);
    if (fin) break;
  }
}

TThreadCacheGlobal::TThreadCacheGlobal(TCacheCeldas_GENERAL& cache)
    : TThreadQOR("TThreadCacheGlobal"), cache_(cache) {}

void TThreadCacheGlobal::Run() {
  try {
    while (!acabado) {
      esperando = true;
      // The wait has no timeout: ending the thread takes acabado set and then the event signalled.
      evento.WaitForSingleObject(TEventQOR::Infinito);
      esperando = false;
      while (!acabado) {
        const bool leida = cache_.Lee_Raster_Thread(nullptr, parada);
        // A stop aimed at one cell must not cancel the next.
        Pide_Parada(parada, false);
        if (!leida) break;
      }
    }
  } catch (const TErrorQOR&) {
    throw;
  } catch (...) {
    Envia_Mensaje_Motor(1004, "TThreadCacheGlobal::Run() undef exception", 1);
  }
}

TThreadCacheCelda::TThreadCacheCelda(TCacheCeldas_GENERAL& cache, TCeldaRaster_GENERAL& celda)
    : TThreadQOR("TThreadCacheCelda"), cache_(cache), celda_(celda) {}

void TThreadCacheCelda::Run() {
  try {
    esperando = false;
    const bool cancelado = parada.HayStop();
    if (cancelado) {
      kt_platform::Pausa(10);
      {
        // Ended without loading: purged by the next upkeep, read again later.
        TCriticalSectionQOREntra l(cache_.Lock());
        celda_.error = "Canceled!";
      }
      TCriticalSectionQOREntra g(*celda_.lock_celda);
      celda_.hilo_propio = nullptr;
      celda_.pendiente = false;
    } else {
      cache_.Lee_Raster_Thread(&celda_, parada);
      TCriticalSectionQOREntra g(*celda_.lock_celda);
      celda_.hilo_propio = nullptr;
      celda_.flag_thread_ahora = false;
    }
    // The cell's pin for this thread: the last touch of the cell.
    Fija_Celda(celda_, -1);
    // celda_ must not be touched from here on. A cancelled thread starts no others.
    if (!cancelado) cache_.Arranca_Hilos_Esperando();
    acabado = true;
  } catch (const TErrorQOR&) {
    throw;
  } catch (...) {
    Envia_Mensaje_Motor(1005, "TThreadCacheCelda::Run() undef exception", 1);
  }
}
