/*
 * Keeps the cells of pyramid rasters in memory and reads missing ones on the calling thread. A
 * request looks the cell up by level, row and column; on a miss it takes the viewer's lock, evicts
 * at most one old cell, reads the new one and enters it in the list. A cell handed out is pinned
 * in the caller's guard, and both eviction and the emptying of a level leave pinned cells alive.
 * Use stamps drawn from one growing counter decide which cell is the oldest.
 */
#include "maps/raster/CacheCeldas.hpp"

#include "services/Config.hpp"
#include "graphics/bitmaps/DibIGformat.hpp"
#include "graphics/bitmaps/ParamsSubTDib.hpp"
#include "maps/raster/CapaRaster.hpp"
#include "maps/raster/CeldaRaster.hpp"
#include "maps/raster/GlobalesRaster.hpp"
#include "maps/raster/VisorKartovelFormat.hpp"

namespace {

// Above this many cells one is evicted per load whatever their memory.
constexpr int kMaxCeldasCache = 200;

bool Fijada(const TCeldaRaster_BASE* c) {
  TCriticalSectionQOREntra guarda(TBlockerCelda::Lock());
  return c->blocked_use > 0;
}

}  // namespace

TCacheCeldas_BASE::TCacheCeldas_BASE() : lock_(std::make_unique<TCriticalSectionQOR>()) {}
TCacheCeldas_BASE::~TCacheCeldas_BASE() = default;

TElemCeldaCache::TElemCeldaCache(TCeldaRaster_BASE* c, TCapaRaster_BASE* k, int col, int f, int s)
    : celda(c), capa(k), columna(col), fila(f), sello(s) {}
TElemCeldaCache::~TElemCeldaCache() { delete celda; }

TCacheCeldas::TCacheCeldas() : entradas_(100, 100, true) {}
TCacheCeldas::~TCacheCeldas() = default;

TCacheCeldas& Cache_Celdas_Global() { return Cache_Celdas_Simple; }

int TCacheCeldas::Numero() const {
  TCriticalSectionQOREntra guarda(Lock());
  return entradas_.Numero();
}

int64_t TCacheCeldas::Memoria() const {
  TCriticalSectionQOREntra guarda(Lock());
  int64_t total = 0;
  for (int i = 0; i < entradas_.Numero(); ++i) total += entradas_[i].celda->Memoria();
  return total;
}

// The cell is pinned while the cache lock is still held. Expulsa needs the same lock, so it cannot
// remove the cell between the find and the pin.
TCeldaRaster_BASE* TCacheCeldas::Busca(TCapaRaster_BASE* capa, int fila, int columna, TBlockerCelda& guarda) {
  TCriticalSectionQOREntra lock(Lock());
  for (int i = 0; i < entradas_.Numero(); ++i) {
    TElemCeldaCache& e = entradas_[i];
    if (e.capa == capa && e.fila == fila && e.columna == columna) {
      guarda.Block(e.celda);
      e.sello = ++sello_;
      return e.celda;
    }
  }
  return nullptr;
}

// Does the same as Busca but walks from the last entry back. It takes the cache lock itself, so
// the caller need not hold it.
TCeldaRaster_BASE* TCacheCeldas::Busca_Bajo_Lock(TCapaRaster_BASE* capa, int fila, int columna,
                                                 TBlockerCelda& guarda) {
  TCriticalSectionQOREntra lock(Lock());
  for (int i = entradas_.Numero() - 1; i >= 0; --i) {
    TElemCeldaCache& e = entradas_[i];
    if (e.capa == capa && e.fila == fila && e.columna == columna) {
      guarda.Block(e.celda);
      e.sello = ++sello_;
      return e.celda;
    }
  }
  return nullptr;
}

TCeldaRaster_BASE* TCacheCeldas::Busca_o_Crea(TCapaRaster_BASE* capa, int fila, int columna, TParamsSubTDib* params,
                                              TBlockerCelda& guarda) {
  if (TCeldaRaster_BASE* c = Busca_Bajo_Lock(capa, fila, columna, guarda)) return c;
  if (params && params->solo_buscar) return nullptr;
  if (fila < 0 || columna < 0 || fila >= capa->filas || columna >= capa->columnas) return nullptr;
  auto* visor = dynamic_cast<TVisorKartovelFormat*>(capa->visor);
  if (!visor) return nullptr;
  TCriticalSectionQOREntra lock_visor(*visor->lock);
  // Room is made before the read, so the new cell is neither counted nor a candidate for eviction.
  Expulsa();
  auto* celda = new TCeldaRaster(visor, capa, columna, fila);
  // The cell is not in the list yet, so a failed read only has to delete it.
  if (!visor->Lee_Celda(*celda)) {
    delete celda;
    return nullptr;
  }
  guarda.Block(celda);
  TCriticalSectionQOREntra lock(Lock());
  entradas_.Inserta_En_VectorP(new TElemCeldaCache(celda, capa, columna, fila, ++sello_), -1);
  return celda;
}

void TCacheCeldas::Expulsa() {
  TCriticalSectionQOREntra lock(Lock());
  const int n = entradas_.Numero();
  if (n < 2) return;
  int64_t total = 0;
  for (int i = 0; i < n; ++i) total += entradas_[i].celda->Memoria();
  // One average cell is left out of the total: five cells of 40 MB give 160, which exceeds the 150
  // that a setting of 300 allows, so one cell goes.
  const uint64_t exceso_mb = static_cast<uint64_t>(total - total / n) >> 20;
  const int mitad = config_global.Maximum_MegaRAM_Cache_Maps_v25 / 2;
  if (!(exceso_mb > static_cast<uint64_t>(mitad > 0 ? mitad : 0) || n > kMaxCeldasCache)) return;
  int victima = -1;
  for (int i = 0; i < n; ++i) {
    if (Fijada(entradas_[i].celda)) continue;
    if (victima < 0 || entradas_[i].sello < entradas_[victima].sello) victima = i;
  }
  // When every cell is pinned nothing goes, and the cache grows past its budget.
  if (victima >= 0) entradas_.Quita(victima);
}

void TCacheCeldas::VaciaCapa(TCapaRaster_BASE* capa, TVisorKartovelFormat_BASE*) {
  TCriticalSectionQOREntra lock(Lock());
  // Runs backwards because a removal shifts the entries behind it.
  for (int i = entradas_.Numero() - 1; i >= 0; --i) {
    TElemCeldaCache& e = entradas_[i];
    if (e.capa != capa) continue;
    if (Fijada(e.celda)) {
      // Still drawn or loaded elsewhere: it no longer belongs to the level
      // and goes by eviction once released.
      e.capa = nullptr;
      e.celda->capa = nullptr;
      continue;
    }
    entradas_.Quita(i);
  }
}

void TCacheCeldas::Marca_Filtros(TVisorKartovelFormat_BASE* visor) {
  TCriticalSectionQOREntra lock(Lock());
  for (int i = 0; i < entradas_.Numero(); ++i) {
    TCeldaRaster_BASE* c = entradas_[i].celda;
    if (c->visor != visor || !c->dib_filtrado) continue;
    c->dib_filtrado.reset();
    c->filtro_caducado = true;
  }
}

void TCacheCeldas::Vecinos(TCeldaRaster_BASE* celda, const TDibIG* vecinos[4], bool& incompleto,
                           TBlockerCelda guardas[4]) {
  const int df[4] = {-1, 1, 0, 0}, dc[4] = {0, 0, -1, 1};
  for (int i = 0; i < 4; ++i) {
    vecinos[i] = nullptr;
    if (!celda->capa) continue;
    // Without params the neighbour is read at once, so none is left for later and incompleto is
    // false. A position outside the level or a failed read gives a null bitmap.
    TCeldaRaster_BASE* v = Busca_o_Crea(celda->capa, celda->fila + df[i], celda->columna + dc[i], nullptr, guardas[i]);
    if (v) vecinos[i] = v->dib.get();
  }
  incompleto = false;
}
