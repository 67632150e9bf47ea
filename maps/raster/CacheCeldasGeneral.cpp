/*
 * Caches cells that may be read in the background. A new cell is read by the calling thread, by
 * one shared thread or by a thread of its own, as the viewer's settings and the caller's
 * multithread flag decide. A cell is marked pendiente while it waits, flag_thread_ahora while it
 * is read and cargada once its bitmap can be used. Cells that are pinned, being read or tied to a
 * thread of their own are not evicted, so emptying a level has to stop its loaders and wait for
 * them.
 */
#include "maps/raster/CacheCeldasGeneral.hpp"

#include "base/DString.hpp"
#include "base/ErrorQOR.hpp"
#include "base/MonitorProc.hpp"
#include "base/RelojTierra.hpp"
#include "services/Config.hpp"
#include "services/MensajesMotor.hpp"
#include "graphics/bitmaps/DibIGformat.hpp"
#include "graphics/bitmaps/ParamsSubTDib.hpp"
#include "maps/plugins/VisorPlugInRasters.hpp"
#include "maps/raster/CapaRaster.hpp"
#include "maps/raster/CeldaRasterGeneral.hpp"
#include "maps/raster/GlobalesRaster.hpp"
#include "maps/raster/VisorKartovelFormatBase.hpp"
#include "platform/Pausa.hpp"
#include "platform/Reloj.hpp"

namespace {

constexpr uint32_t kIntervaloMantenimiento = 120000;  // [ms]
// A hundred rounds with pauses of 100 ms make about ten seconds before VaciaCapa reports a loader
// that does not end.
constexpr int kRondasVaciado = 100;
constexpr int kPausaVaciado = 100;  // [ms]

bool Fijada(const TCeldaRaster_BASE* c) {
  TCriticalSectionQOREntra guarda(TBlockerCelda::Lock());
  return c->blocked_use > 0;
}

bool Con_Hilo(TCeldaRaster_GENERAL* c) {
  if (!c->lock_celda) return false;
  TCriticalSectionQOREntra guarda(*c->lock_celda);
  return c->hilo_propio != nullptr;
}

}  // namespace

TElemCeldaCache_GENERAL::TElemCeldaCache_GENERAL(TCeldaRaster_GENERAL* c, TCapaRaster_BASE* k, int id, int col,
                                                 int f, int s)
    : celda(c), capa(k), id_capa(id), columna(col), fila(f), sello(s) {}
TElemCeldaCache_GENERAL::~TElemCeldaCache_GENERAL() { delete celda; }

TCacheCeldas_GENERAL::TCacheCeldas_GENERAL() : entradas_(100, 100, true) {
  // The monitors' lock (a function-local static) is made now, so that it
  // outlives this cache and the loader it ends.
  TMonitorProc::Lock();
}

// The order matters: loaders are told to stop, the cells' threads are waited for, then the shared
// thread, and the entries go last because a running thread may still use its cell. The waits are
// made without the cache lock, which Carga_Celda needs to store an error.
TCacheCeldas_GENERAL::~TCacheCeldas_GENERAL() {
  {
    TCriticalSectionQOREntra lock(Lock());
    for (int i = 0; i < entradas_.Numero(); ++i) Cancela_Carga(*entradas_[i].celda);
  }
  Recoge_Hilos(true);
  if (hilo_) {
    Pide_Parada(hilo_->parada, true);
    hilo_->acabado = true;
    hilo_->evento.SetEvent();
    // The thread touches the cache and its object until its body ends.
    while (hilo_->Estado() != 0) {
      hilo_->evento.SetEvent();
      kt_platform::Pausa(1);
    }
  }
  entradas_.Vacia(true);
}

TCacheCeldas_GENERAL& Cache_Celdas_General() { return Cache_Celdas_Multi; }

void TCacheCeldas_GENERAL::Recoge_Hilos(bool todos) {
  TCriticalSectionQOREntra lock(lock_hilos_);
  for (auto it = hilos_celda_.begin(); it != hilos_celda_.end();) {
    TThreadCacheCelda& h = **it;
    if (todos)
      while (h.arrancado && h.Estado() != 0) kt_platform::Pausa(1);
    if (h.arrancado && h.Estado() == 0)
      it = hilos_celda_.erase(it);
    else
      ++it;
  }
}

int TCacheCeldas_GENERAL::Numero() const {
  TCriticalSectionQOREntra guarda(Lock());
  return entradas_.Numero();
}

int64_t TCacheCeldas_GENERAL::Memoria_Bajo_Lock() const {
  int64_t total = 0;
  for (int i = 0; i < entradas_.Numero(); ++i) {
    const TCeldaRaster_GENERAL* c = entradas_[i].celda;
    // Bitmaps of cells being read belong to their loader until it ends.
    if (!c->flag_thread_ahora) total += c->Memoria();
  }
  return total;
}

int64_t TCacheCeldas_GENERAL::Memoria() const {
  TCriticalSectionQOREntra guarda(Lock());
  return Memoria_Bajo_Lock();
}

TCeldaRaster_BASE* TCacheCeldas_GENERAL::Busca(TCapaRaster_BASE* capa, int fila, int columna, TBlockerCelda& guarda) {
  TCriticalSectionQOREntra lock(Lock());
  for (int i = 0; i < entradas_.Numero(); ++i) {
    TElemCeldaCache_GENERAL& e = entradas_[i];
    // The level's id is compared as well as its address, so a new level with another id, allocated
    // where a deleted one stood, does not pick up the old cells.
    if (e.capa == capa && e.id_capa == capa->id && e.fila == fila && e.columna == columna) {
      guarda.Block(e.celda);
      e.sello = ++sello_;
      return e.celda;
    }
  }
  return nullptr;
}

// Callers pin the cell before this: once it is in the list, an eviction on another thread could
// take an unpinned one.
void TCacheCeldas_GENERAL::Anyade(TCeldaRaster_GENERAL* celda, TCapaRaster_BASE* capa) {
  TCriticalSectionQOREntra lock(Lock());
  entradas_.Inserta_En_VectorP(
      new TElemCeldaCache_GENERAL(celda, capa, capa->id, celda->columna, celda->fila, ++sello_), -1);
}

bool TCacheCeldas_GENERAL::Carga_Celda(TCeldaRaster_GENERAL& celda, TMonitorProc* monitor) {
  TVisorKartovelFormat_BASE* visor = celda.visor;
  TVisorGrandesBitmaps* interior = visor ? visor->interior : nullptr;
  bool ok = false;
  TParamsSubTDib p;
  if (interior) {
    p.dib = celda.dib.get();
    p.monitor = monitor;
    // Own-format and wavelet viewers take the source with its last pixel
    // included, as the image reader asks them; the cell's rectangle ends
    // past its last pixel. A plug-in raster is asked for the cell's
    // rectangle itself: the tile plug-ins take x2 - x1 as the zone's width.
    const int fin = dynamic_cast<TVisorPlugInRasters*>(interior) ? 0 : 1;
    const TRectIG origen(celda.rect.left, celda.rect.top, celda.rect.right - fin, celda.rect.bottom - fin);
    ok = interior->Genera_SubTdib(origen, TRectIG(0, 0, visor->ancho_celda, visor->alto_celda), p);
  }
  if (!ok) {
    // Mantenimiento reads the error text under this same lock.
    TCriticalSectionQOREntra lock(visor->cache->Lock());
    celda.error = p.error;
  } else {
    celda.dib->SetYDirection(visor->alto > 0);
    visor->ultimo_valor_zona = p.valor_zona;
    celda.Dib_Dibujable(true);
  }
  // Set after the bitmap has been made drawable, because Vecinos takes dib as soon as it sees this
  // flag.
  celda.cargada = ok;
  return ok;
}

// Missing params mean a caller that waits for the cell. With multithread set the cell may come
// back unread, and a cell found in the cache may come back failed in either mode, so callers must
// check cargada before using the bitmap.
TCeldaRaster_BASE* TCacheCeldas_GENERAL::Busca_o_Crea(TCapaRaster_BASE* capa, int fila, int columna,
                                                      TParamsSubTDib* params, TBlockerCelda& guarda) {
  TParamsSubTDib local;
  TParamsSubTDib& p = params ? *params : local;
  if (!params) local.multithread = false;
  auto* celda = static_cast<TCeldaRaster_GENERAL*>(Busca(capa, fila, columna, guarda));
  if (p.solo_buscar) return celda;
  if (celda) {
    {
      TCriticalSectionQOREntra lock(Lock());
      // Busca has just renewed the stamp, which can bring a pending cell back into the window of
      // Siguiente_Pendiente, so the idle shared thread is woken to look again.
      if (hilo_ && hilo_->esperando && celda->pendiente && !Con_Hilo(celda)) hilo_->evento.SetEvent();
    }
    if (!celda->pendiente && !celda->flag_thread_ahora) return celda;
    if (p.multithread) return celda;
    bool propia = false;
    {
      TCriticalSectionQOREntra lock(Lock());
      // A waiting caller takes a pending cell over and reads it itself. Both flags change under
      // the lock, so from then on Siguiente_Pendiente cannot pick the same cell.
      if (celda->pendiente && !celda->flag_thread_ahora && !Con_Hilo(celda)) {
        celda->pendiente = false;
        celda->flag_thread_ahora = true;
        propia = true;
      }
    }
    if (propia) {
      TRelojTierra reloj;
      Carga_Celda(*celda, p.monitor);
      celda->flag_thread_ahora = false;
      return celda;
    }
    // Another thread has the cell: wait up to 1000 times 100 ms, about 100 seconds, then return it
    // whatever its state.
    for (int i = 0; i < 1000 && (celda->flag_thread_ahora || celda->pendiente); ++i) kt_platform::Pausa(100);
    if (celda->flag_thread_ahora)
      Envia_Mensaje_Motor(1072,
                          "TCacheCeldas_GENERAL::Busca_o_Crea: params.multithread=false; pero la celda esta siendo "
                          "procesasa en un thread AHORA!: FATAL!!!!",
                          1);
    return celda;
  }
  if (fila < 0 || columna < 0 || fila >= capa->filas || columna >= capa->columnas) return nullptr;
  TVisorKartovelFormat_BASE* visor = capa->visor;
  celda = new TCeldaRaster_GENERAL(visor, capa, columna, fila);
  const double f = capa->factor;
  const int cw = visor->ancho_celda, ch = visor->alto_celda;
  // The area in the inner viewer's pixels: cells of 256 at factor 4 put column 2, row 1 at 2048 to
  // 3072 across and 1024 to 2048 down. Adjoining edges come from the same formula, so a fractional
  // factor leaves no gap between cells.
  celda->rect = TRectIG(static_cast<int>(cw * columna * f), static_cast<int>(ch * fila * f),
                        static_cast<int>(cw * (columna + 1) * f), static_cast<int>(ch * (fila + 1) * f));
  if (!visor->segundo_plano || !p.multithread) {
    TRelojTierra reloj;
    if (!Carga_Celda(*celda, p.monitor)) {
      delete celda;
      return nullptr;
    }
    guarda.Block(celda);
    Anyade(celda, capa);
  } else if (visor->limite_hilos_celda <= 0) {
    celda->pendiente = true;
    celda->notificador = p.notificador;
    guarda.Block(celda);
    // Anyade takes this lock again while it is held, so the critical section must let its owner
    // re-enter.
    TCriticalSectionQOREntra lock(Lock());
    if (!hilo_) {
      hilo_ = std::make_unique<TThreadCacheGlobal>(*this);
      hilo_->Start();
    }
    Anyade(celda, capa);
    hilo_->evento.SetEvent();
    return celda;
  } else {
    celda->pendiente = true;
    celda->notificador = p.notificador;
    celda->lock_celda = std::make_unique<TCriticalSectionQOR>();
    Recoge_Hilos(false);
    // Counted before this cell is entered: with a limit of 4, a cell that finds 3 reads under way
    // starts its thread, and one that finds 4 leaves it waiting.
    const int leyendo = Leyendo_Con_Hilo();
    auto hilo = std::make_unique<TThreadCacheCelda>(*this, *celda);
    TThreadCacheCelda* h = hilo.get();
    {
      TCriticalSectionQOREntra lock(lock_hilos_);
      hilos_celda_.push_back(std::move(hilo));
    }
    celda->hilo_propio = h;  // nobody sees the cell yet
    Fija_Celda(*celda, 1);   // held for its thread
    guarda.Block(celda);
    Anyade(celda, capa);
    // A cell's lock is taken alone, or under the cache lock, never before it.
    TCriticalSectionQOREntra lock_celda(*celda->lock_celda);
    if (leyendo < visor->limite_hilos_celda)
      h->Arranca();
    else
      h->esperando = true;
  }
  // The new cell is still pinned in guarda, so this trimming cannot remove it.
  Descarga_Antiguo();
  return celda;
}

int TCacheCeldas_GENERAL::Leyendo_Con_Hilo() const {
  TCriticalSectionQOREntra lock(Lock());
  int n = 0;
  for (int i = 0; i < entradas_.Numero(); ++i) {
    TCeldaRaster_GENERAL* c = entradas_[i].celda;
    if (c->flag_thread_ahora && Con_Hilo(c)) ++n;
  }
  return n;
}

// Picks the pending cell with the newest stamp; the caller must hold the cache lock. Requests 20
// or more stamps old are passed over: with sello_ at 100, stamps 81 to 100 qualify and 80 does
// not. Such a cell stays pending until a lookup renews its stamp.
TCeldaRaster_GENERAL* TCacheCeldas_GENERAL::Siguiente_Pendiente() {
  TCeldaRaster_GENERAL* mejor = nullptr;
  int sello = 0;
  for (int i = 0; i < entradas_.Numero(); ++i) {
    const TElemCeldaCache_GENERAL& e = entradas_[i];
    if (!e.celda->pendiente || Con_Hilo(e.celda) || e.sello <= sello_ - 20) continue;
    if (!mejor || e.sello > sello) mejor = e.celda, sello = e.sello;
  }
  return mejor;
}

// Gives the index of the least recently used cell that can go, or -1. It takes no cache lock
// itself, and the index is valid only while the caller keeps that lock.
int TCacheCeldas_GENERAL::Candidata_Descarga() const {
  int victima = -1;
  for (int i = 0; i < entradas_.Numero(); ++i) {
    TCeldaRaster_GENERAL* c = entradas_[i].celda;
    if (Fijada(c) || Con_Hilo(c) || c->flag_thread_ahora) continue;
    if (victima < 0 || entradas_[i].sello < entradas_[victima].sello) victima = i;
  }
  return victima;
}

void TCacheCeldas_GENERAL::Descarga_Antiguo() {
  {
    TCriticalSectionQOREntra lock(Lock());
    if (entradas_.Numero() < 2) return;
    // A setting of 1000 gives a limit of 900 MB. At 950 one cell goes; at 1300 cells go until the
    // memory is at most 1080 or no candidate is left.
    const float limite = static_cast<float>(config_global.Maximum_MegaRAM_Cache_Maps_v25 * 0.9);
    float memoria = static_cast<float>(Memoria_Bajo_Lock() / 1048576.0);
    if (memoria > limite) {
      int victima = Candidata_Descarga();
      if (victima < 0) {
        Envia_Mensaje_Motor(1009, "TCacheCeldas_GENERAL::Descarga_Antiguo : no puede descargar!", 1);
      } else {
        // One cell goes; more only while above 1.2 × the limit (the memory
        // before the first removal counts for the first test).
        entradas_.Quita(victima);
        while (memoria > limite * 1.2f && (victima = Candidata_Descarga()) >= 0) {
          entradas_.Quita(victima);
          memoria = static_cast<float>(Memoria_Bajo_Lock() / 1048576.0);
        }
      }
    }
  }
  const uint32_t ahora = kt_platform::Milisegundos_Tick();
  uint32_t anterior = ultimo_mantenimiento.load(std::memory_order_relaxed);
  // Unsigned subtraction stays right when the tick counter wraps: 50 minus 4294967246 gives 100.
  // The exchange lets only one of several threads arriving together do the maintenance.
  if (ahora - anterior > kIntervaloMantenimiento && ultimo_mantenimiento.compare_exchange_strong(anterior, ahora))
    Mantenimiento();
}

// Removes cells whose read failed with an error. Busca_o_Crea returns a failed cell as it is, so
// only after its removal does a new request try the read again. Cells with the error "Overzoom"
// stay, and so are not retried.
void TCacheCeldas_GENERAL::Mantenimiento() {
  TCriticalSectionQOREntra lock(Lock());
  for (int i = entradas_.Numero() - 1; i >= 0; --i) {
    TCeldaRaster_GENERAL* c = entradas_[i].celda;
    if (c->cargada || c->pendiente || c->flag_thread_ahora || c->error.IsEmpty() || c->error == "Overzoom") continue;
    if (!Fijada(c) && !Con_Hilo(c)) entradas_.Quita(i);
  }
}

// Asks a cell's loader to stop, without waiting for it. The shared thread gets the request only if
// the cell is being read now; a cell merely pending for it needs nothing here.
void TCacheCeldas_GENERAL::Cancela_Carga(TCeldaRaster_GENERAL& celda) {
  if (celda.lock_celda) {
    TCriticalSectionQOREntra lock(*celda.lock_celda);
    if (celda.hilo_propio) {
      Pide_Parada(celda.hilo_propio->parada, true);
      // A waiting thread is started with its stop already requested. Left unstarted, it would stay
      // tied to the cell, and VaciaCapa would go on counting that cell as being read.
      if (celda.hilo_propio->esperando) {
        celda.hilo_propio->esperando = false;
        celda.hilo_propio->Arranca();
      }
      return;
    }
  }
  TCriticalSectionQOREntra lock(Lock());
  if (hilo_ && celda.flag_thread_ahora) Pide_Parada(hilo_->parada, true);
}

void TCacheCeldas_GENERAL::Descarta_Capa(TCapaRaster_BASE* capa) {
  TCriticalSectionQOREntra lock(Lock());
  for (int i = entradas_.Numero() - 1; i >= 0; --i)
    if (entradas_[i].capa == capa) Cancela_Carga(*entradas_[i].celda);
}

void TCacheCeldas_GENERAL::VaciaCapa(TCapaRaster_BASE* capa, TVisorKartovelFormat_BASE*) {
  Descarta_Capa(capa);
  try {
    for (int ronda = 1;; ++ronda) {
      int otras = 0, leyendo = 0;
      DString fichero;
      {
        TCriticalSectionQOREntra lock(Lock());
        for (int i = entradas_.Numero() - 1; i >= 0; --i) {
          TElemCeldaCache_GENERAL& e = entradas_[i];
          if (e.capa != capa) continue;
          const bool leida = e.celda->flag_thread_ahora || Con_Hilo(e.celda);
          if (!leida && !Fijada(e.celda)) {
            entradas_.Quita(i);
            continue;
          }
          Cancela_Carga(*e.celda);
          ++otras;
          leyendo += leida;
          if (e.celda->visor) fichero = e.celda->visor->nombre_fichero;
        }
        if (otras == 0) return;
        if (ronda == kRondasVaciado) {
          DString texto("TCacheCeldas_GENERAL::VaciaCapa: time-out: algun thread no acaba ");
          texto << "nth=" << otras << " umapa=" << fichero;
          Envia_Mensaje_Motor(1008, texto.c_str(), 1);
        }
        // Past the rounds only loaders are waited for (their inner reads
        // stop soon); cells merely pinned leave the level and are never
        // loaded again.
        if (ronda >= kRondasVaciado && leyendo == 0) {
          for (int i = 0; i < entradas_.Numero(); ++i) {
            TElemCeldaCache_GENERAL& e = entradas_[i];
            if (e.capa != capa) continue;
            e.capa = nullptr;
            e.celda->capa = nullptr;
            e.celda->pendiente = false;
          }
          return;
        }
      }
      // The pause is made outside the cache lock, so that loaders can take it and finish.
      kt_platform::Pausa(kPausaVaciado);
    }
  } catch (const TErrorQOR&) {
    throw;
  } catch (...) {
  }
}

void TCacheCeldas_GENERAL::Marca_Filtros(TVisorKartovelFormat_BASE* visor) {
  TCriticalSectionQOREntra lock(Lock());
  for (int i = 0; i < entradas_.Numero(); ++i) {
    TCeldaRaster_GENERAL* c = entradas_[i].celda;
    if (c->visor != visor || !c->dib_filtrado || c->flag_thread_ahora) continue;
    c->dib_filtrado.reset();
    c->filtro_caducado = true;
  }
}

void TCacheCeldas_GENERAL::Vecinos(TCeldaRaster_BASE* celda, const TDibIG* vecinos[4], bool& incompleto,
                                   TBlockerCelda guardas[4]) {
  const int df[4] = {-1, 1, 0, 0}, dc[4] = {0, 0, -1, 1};
  // A viewer without loading threads loads a neighbour here and now, and
  // the neighbour is coloured as it loads: it takes no neighbours of its
  // own (it would ask for this cell, not yet in the cache, and so on over
  // the whole level until the stack ran out) and is coloured again, whole,
  // when it is drawn.
  static thread_local bool dentro = false;
  for (int i = 0; i < 4; ++i) vecinos[i] = nullptr;
  if (dentro) {
    incompleto = true;
    return;
  }
  dentro = true;
  // Clears the mark on every way out, exceptions included; otherwise later calls on this thread
  // would get no neighbours.
  struct Sale {
    ~Sale() { dentro = false; }
  } sale;
  incompleto = false;
  TParamsSubTDib p;
  p.multithread = true;
  for (int i = 0; i < 4; ++i) {
    if (!celda->capa) continue;
    auto* v = static_cast<TCeldaRaster_GENERAL*>(
        Busca_o_Crea(celda->capa, celda->fila + df[i], celda->columna + dc[i], &p, guardas[i]));
    if (!v) continue;
    if (v->cargada)
      vecinos[i] = v->dib.get();
    else if (v->Pregunta_2())
      incompleto = true;
  }
}
