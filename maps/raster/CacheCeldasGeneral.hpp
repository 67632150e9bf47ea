// TCacheCeldas_GENERAL: the global multi-threaded cell cache of the caching
// wrapper (TVisorKartovelFormat_Cache). See CeldaRasterGeneral.hpp for the
// cells, the threads and the lock order.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "maps/raster/CacheCeldas.hpp"
#include "platform/Export.hpp"

class TCeldaRaster_GENERAL;
class TMonitorProc;
class TThreadCacheCelda;
class TThreadCacheGlobal;
struct TNotificadorCarga;

struct KT_API TElemCeldaCache_GENERAL {
  TElemCeldaCache_GENERAL(TCeldaRaster_GENERAL* c, TCapaRaster_BASE* k, int id, int col, int f, int s);
  ~TElemCeldaCache_GENERAL();
  TElemCeldaCache_GENERAL(const TElemCeldaCache_GENERAL&) = delete;
  TElemCeldaCache_GENERAL& operator=(const TElemCeldaCache_GENERAL&) = delete;
  TCeldaRaster_GENERAL* celda;  // owned
  TCapaRaster_BASE* capa;
  int id_capa, columna, fila;
  int sello;
};

class KT_API TCacheCeldas_GENERAL : public TCacheCeldas_BASE {
public:
  TCacheCeldas_GENERAL();
  // Tells the shared loader to end and waits for it, then frees the cells.
  ~TCacheCeldas_GENERAL() override;

  void VaciaCapa(TCapaRaster_BASE* capa, TVisorKartovelFormat_BASE* visor) override;
  void Descarta_Capa(TCapaRaster_BASE* capa) override;
  TCeldaRaster_BASE* Busca_o_Crea(TCapaRaster_BASE* capa, int fila, int columna, TParamsSubTDib* params,
                                  TBlockerCelda& guarda) override;
  TCeldaRaster_BASE* Busca(TCapaRaster_BASE* capa, int fila, int columna, TBlockerCelda& guarda) override;
  void Marca_Filtros(TVisorKartovelFormat_BASE* visor) override;
  void Vecinos(TCeldaRaster_BASE* celda, const TDibIG* vecinos[4], bool& incompleto,
               TBlockerCelda guardas[4]) override;

  // [bytes] of every cell's bitmaps.
  int64_t Memoria() const;
  int Numero() const;

  // The load of one cell through its viewer's inner viewer (any thread,
  // no cache lock held).
  static bool Carga_Celda(TCeldaRaster_GENERAL& celda, TMonitorProc* monitor);
  // One background load: the next recent pending cell (celda null, the
  // shared loader) or the given cell (its own thread). False when there
  // was nothing to load.
  bool Lee_Raster_Thread(TCeldaRaster_GENERAL* celda, TMonitorProc& parada);
  // Starts waiting per-cell threads while fewer than 10 read at once.
  void Arranca_Hilos_Esperando();
  // Unloads the least recently used cells above the memory budget, and
  // purges failed cells every 120 s.
  void Descarga_Antiguo();
  // Removes failed cells (but "Overzoom" ones) that are not pinned.
  void Mantenimiento();
  void Cancela_Carga(TCeldaRaster_GENERAL& celda);

  int duracion_estimada = 4000;  // [ms], under the cache lock
  // [ms] tick of the last upkeep; drawing threads race for it, the winner
  // runs the upkeep.
  std::atomic<uint32_t> ultimo_mantenimiento{0};

private:
  void Anyade(TCeldaRaster_GENERAL* celda, TCapaRaster_BASE* capa);
  TCeldaRaster_GENERAL* Siguiente_Pendiente();
  int Leyendo_Con_Hilo() const;
  int Candidata_Descarga() const;
  int64_t Memoria_Bajo_Lock() const;

  // Frees the per-cell thread objects whose bodies have ended (all = wait
  // for every started one).
  void Recoge_Hilos(bool todos);

  VectorP<TElemCeldaCache_GENERAL> entradas_;
  std::vector<std::unique_ptr<TThreadCacheCelda>> hilos_celda_;  // under lock_hilos_
  TCriticalSectionQOR lock_hilos_;
  int sello_ = 100;
  std::unique_ptr<TThreadCacheGlobal> hilo_;
};

// The engine's multi-threaded cell cache (a global object).
KT_API TCacheCeldas_GENERAL& Cache_Celdas_General();
