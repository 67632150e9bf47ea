#include "maps/raster/CeldaRaster.hpp"

#include "base/CriticalSectionQOR.hpp"
#include "base/DString.hpp"
#include "services/MensajesMotor.hpp"
#include "graphics/bitmaps/DibIGformat.hpp"
#include "graphics/bitmaps/FiltroDib.hpp"
#include "maps/raster/CacheCeldas.hpp"
#include "maps/raster/CapaRaster.hpp"
#include "maps/raster/GlobalesRaster.hpp"
#include "maps/raster/VisorKartovelFormatBase.hpp"
#include "platform/Reloj.hpp"

namespace {

// Whether the neighbour at list position i (above, below, left, right, as
// the caches fill it) lies inside the cell's level. One beyond the level's
// edge never comes: a cell coloured without it is complete, and is not
// coloured again on every draw (it would then take a new filter setting
// before its viewer is told of it, unlike the cells inside the level).
bool Vecino_En_Capa(const TCeldaRaster_BASE& c, int i) {
  if (!c.capa) return true;
  const int df[TFiltroDib::kNumVecinos] = {-1, 1, 0, 0}, dc[TFiltroDib::kNumVecinos] = {0, 0, -1, 1};
  const int f = c.fila + df[i], col = c.columna + dc[i];
  return f >= 0 && col >= 0 && f < c.capa->filas && col < c.capa->columnas;
}

}  // namespace

TCeldaRaster_BASE::TCeldaRaster_BASE(TVisorKartovelFormat_BASE* v, TCapaRaster_BASE* k, int col, int f)
    : dib(std::make_unique<TDibIGformat>()),
      visor(v),
      capa(k),
      columna(col),
      fila(f),
      ultimo_uso(kt_platform::Milisegundos_Tick()) {}

TCeldaRaster_BASE::~TCeldaRaster_BASE() = default;

void TCeldaRaster_BASE::Estado_Carga(double& completo, DString& texto) const {
  completo = 1.0;
  texto.Vacia();
}

int64_t TCeldaRaster_BASE::Memoria() const {
  return (dib ? dib->MemoriaUsada() : 0) + (dib_filtrado ? dib_filtrado->MemoriaUsada() : 0);
}

TDibIG* TCeldaRaster_BASE::Dib_Dibujable(bool) {
  TFiltroDib* filtro = visor ? visor->Filtro() : nullptr;
  if (!filtro) return dib.get();
  // A filtered copy is made when it is missing (never made, made stale by a
  // change of filter, or the cell was loaded before its viewer got the
  // filter) or was made while a neighbour inside the level was missing;
  // forcing adds nothing to these.
  const bool falta = !dib_filtrado && dib && dib->GetBits();
  if (falta || filtro_incompleto) Filtra();
  return dib_filtrado ? dib_filtrado.get() : dib.get();
}

bool TCeldaRaster_BASE::Filtra() {
  if (!dib || !dib->GetBits()) return false;
  TFiltroDib* filtro = visor->Filtro();
  filtro_incompleto = false;
  const TDibIG* vecinos[4] = {nullptr, nullptr, nullptr, nullptr};
  TBlockerCelda guardas[4];
  bool incompleto = false;
  if (filtro->Quiere_Vecinos() && visor->cache) visor->cache->Vecinos(this, vecinos, incompleto, guardas);
  auto nuevo = std::make_unique<TDibIG>();
  if (!filtro->Aplica(*dib, *nuevo, filtro->Quiere_Vecinos() ? vecinos : nullptr)) {
    dib_filtrado.reset();
    return false;
  }
  dib_filtrado = std::move(nuevo);
  if (filtro->Quiere_Vecinos())
    for (int i = 0; i < TFiltroDib::kNumVecinos; ++i)
      if (!vecinos[i] && Vecino_En_Capa(*this, i)) incompleto = true;
  filtro_incompleto = incompleto;
  filtro_caducado = false;
  return true;
}

TCriticalSectionQOR& TBlockerCelda::Lock() { return Lock_Bloqueo_Celdas; }

void TBlockerCelda::Block(TCeldaRaster_BASE* celda) {
  if (celda_) {
    Envia_Mensaje_Motor(1211, "TBlockerCelda::Block => celda != NULL", 1);
    return;
  }
  if (!celda) return;
  TCriticalSectionQOREntra guarda(Lock());
  celda_ = celda;
  celda->ultimo_uso = kt_platform::Milisegundos_Tick();
  ++celda->blocked_use;
}

void TBlockerCelda::Libera() {
  if (!celda_) return;
  {
    TCriticalSectionQOREntra guarda(Lock());
    if (celda_->blocked_use <= 0)
      Envia_Mensaje_Motor(1210, "~TBlockerCelda() => celda->blocked_use<0", 1);
    else
      --celda_->blocked_use;
  }
  celda_ = nullptr;
}
