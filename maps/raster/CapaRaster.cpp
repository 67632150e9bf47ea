/*
 * Creates and empties pyramid levels and answers single-pixel queries on them through the viewer's
 * cell cache. Construction, emptying and destruction all go through Vacia, which resets the
 * geometry and has the cache drop the level's cells. A pixel query splits its coordinates into a
 * cell and a position inside it, and a guard lives until the value has been read.
 */
#include "maps/raster/CapaRaster.hpp"

#include <atomic>

#include "base/ErrorQOR.hpp"
#include "services/MensajesMotor.hpp"
#include "graphics/bitmaps/DibIGformat.hpp"
#include "maps/raster/CacheCeldas.hpp"
#include "maps/raster/CeldaRaster.hpp"
#include "maps/raster/VisorKartovelFormatBase.hpp"

namespace {
// Incremented before use, so the first level gets id 1; atomic so that levels built on different
// threads get different ids.
std::atomic<int> contador_capas{0};
}  // namespace

TCapaRaster_BASE::TCapaRaster_BASE(TVisorKartovelFormat_BASE* v) : id(++contador_capas), visor(v) {
  TCapaRaster_BASE::Vacia();
}

TCapaRaster_BASE::~TCapaRaster_BASE() {
  // Cells must not outlive their level.
  TCapaRaster_BASE::Vacia();
}

void TCapaRaster_BASE::Vacia() {
  ancho = alto = -1;
  columnas = filas = 0;
  indice = factor = 0.0;
  pos_cabecera = pos_tabla = 0;
  try {
    if (visor && visor->cache) visor->cache->VaciaCapa(this, visor);
  } catch (const TErrorQOR&) {
    throw;
  } catch (...) {
    Envia_Mensaje_Motor(1212, "TCapaRaster_BASE::Vacia() undef error in mapa->CacheCeldas->VaciaCapa ", 1);
  }
}

unsigned TCapaRaster_BASE::GetPixelIndex(int x, int y) {
  if (!visor || !visor->cache || x < 0 || y < 0) return 0;
  TBlockerCelda guarda;
  // With cells 256 pixels wide, x = 300 gives column 1 and, below, pixel 300 - 256 = 44 inside it.
  const int fila = y / visor->alto_celda, columna = x / visor->ancho_celda;
  TCeldaRaster_BASE* c = visor->cache->Busca_o_Crea(this, fila, columna, nullptr, guarda);
  if (!c || !c->dib) return 0;
  return c->dib->GetPixelIndex(x - columna * visor->ancho_celda, y - fila * visor->alto_celda);
}

TColorIG TCapaRaster_BASE::GetPixel(int x, int y) {
  if (!visor || !visor->cache || x < 0 || y < 0) return TColorIG(0);
  TBlockerCelda guarda;
  const int fila = y / visor->alto_celda, columna = x / visor->ancho_celda;
  TCeldaRaster_BASE* c = visor->cache->Busca_o_Crea(this, fila, columna, nullptr, guarda);
  TDibIG* dib = c ? c->Dib_Dibujable(true) : nullptr;
  if (!dib) return TColorIG(0);
  return dib->GetPixel(x - columna * visor->ancho_celda, y - fila * visor->alto_celda);
}

TCapaRaster::TCapaRaster(TVisorKartovelFormat_BASE* v) : TCapaRaster_BASE(v) {}

void TCapaRaster::Vacia() {
  TCapaRaster_BASE::Vacia();
  palabra = -1;
}
