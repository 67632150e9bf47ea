/*
 * Serves a large image through a pyramid of levels, each half the size of the one before, or hands
 * requests straight to the inner viewer when the image fits whole. Opening reads the size from the
 * inner viewer and builds the chain of levels without loading a cell. A draw turns the
 * source-to-destination ratio into a level, rescales the source rectangle to it and lets that
 * level paint. Pixel queries choose their level from an integer subsampling factor instead.
 * Closing undoes this in a fixed order, because cached cells refer to their levels.
 */
#include "maps/raster/VisorKartovelFormatCache.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/DString.hpp"
#include "graphics/bitmaps/ParamsSubTDib.hpp"
#include "maps/raster/CacheCeldasGeneral.hpp"

namespace {
// Levels stop at 128 pixels: log2 of the larger side less this.
constexpr int kNivelesMenos = 6;
}  // namespace

TVisorKartovelFormat_Cache::TVisorKartovelFormat_Cache(TVisorGrandesBitmaps* inner, int cw, int ch, bool fondo,
                                                       double s, bool, bool barra, bool valido, int limite)
    : sesgo(s), rect_valido(valido), capas(10, 10, true) {
  interior = inner;
  // A cell size of zero or less falls back to 128, which also keeps the column and row divisions
  // in Abre from dividing by zero.
  ancho_celda = cw > 0 ? cw : 128;
  alto_celda = ch > 0 ? ch : 128;
  segundo_plano = fondo;
  barra_progreso = barra;
  limite_hilos_celda = limite;
  cache = &Cache_Celdas_General();
}

TVisorKartovelFormat_Cache::~TVisorKartovelFormat_Cache() { TVisorKartovelFormat_Cache::Cierra(); }

void TVisorKartovelFormat_Cache::Cierra() {
  // Cells must leave the cache while their levels still exist, and the inner viewer goes last
  // because a load still running may be reading from it. A second call finds no levels and a null
  // inner viewer, so the destructor can follow an explicit close.
  for (int i = 0; i < capas.Numero(); ++i)
    if (cache) cache->Descarta_Capa(&capas[i]);
  capas.Vacia(true);
  piramide_lista = false;
  colores.reset();
  delete interior;
  interior = nullptr;
  ResetFiltro();
}

bool TVisorKartovelFormat_Cache::Abre(const TStringNomFitx& nombre, DString& error, TMonitorProc* monitor) {
  piramide_lista = false;
  nombre_fichero = nombre;
  if (!interior || !interior->Abre(nombre, error, monitor)) return false;
  ancho = interior->Width();
  alto = interior->Height();
  bits_pixel = interior->Bits_Per_Pixel();
  if (interior->Cabe_Entero()) {
    entero = true;
    return true;
  }
  capas.Vacia(true);
  const int lado = std::max(ancho, AHeight());
  // A larger side of 10000 gives 13 - 6 = 7 levels, the last 156 pixels long; a side of 256 gives
  // two, 256 and 128. Sides under 128 would give none, hence the minimum of one.
  int niveles = static_cast<int>(std::log2(std::max(lado, 1))) - kNivelesMenos;
  if (niveles < 1) niveles = 1;
  int w = ancho, h = alto;
  TCapaRaster_BASE* anterior = nullptr;
  for (int i = 0; i < niveles; ++i) {
    auto* capa = new TCapaRaster_BASE(this);
    capa->ancho = w;
    capa->alto = h;
    // Rounds up so that a partial cell at the edge counts: 1000 pixels in cells of 128 make 999 /
    // 128 + 1 = 8 columns. The height may be negative for top-down images, so the rows use its
    // magnitude while the level keeps the sign.
    capa->columnas = (w - 1) / ancho_celda + 1;
    capa->filas = (std::abs(h) - 1) / alto_celda + 1;
    capa->indice = i;
    capa->factor = std::ldexp(1.0, i);
    if (anterior) {
      anterior->mas_gruesa = capa;
      capa->mas_fina = anterior;
    }
    capas.Inserta_En_VectorP(capa, -1);
    anterior = capa;
    w /= 2;
    h /= 2;
  }
  piramide_uniforme = piramide_lista = true;
  return true;
}

// Rounds up to the coarser level, with 0.01 of slack so that exact powers of two stay put: with no
// bias, ratio 2 gives 1.99 and level 1, while ratio 3 gives 2.57 and level 2. A positive bias
// favours finer levels.
int TVisorKartovelFormat_Cache::Nivel_Ratio(double ratio) const {
  const double v = std::log2(ratio) - sesgo - 0.01 + 1.0;
  // Written as a negation so that NaN, from a negative ratio, also ends at level 0; the cap at
  // 1000 keeps an infinite value out of the integer conversion.
  if (!(v > 0.0)) return 0;
  return v > 1000.0 ? 1000 : static_cast<int>(v);
}

TCapaRaster_BASE* TVisorKartovelFormat_Cache::Capa_Para(int nivel) const {
  const int n = capas.Numero();
  if (n == 0) return nullptr;
  if (nivel < 0) nivel = 0;
  // Levels beyond the pyramid get the coarsest one, so callers need not know how many there are.
  return const_cast<TCapaRaster_BASE*>(&capas[nivel < n ? nivel : n - 1]);
}

bool TVisorKartovelFormat_Cache::Genera_SubTdib(const TRectIG& origen, const TRectIG& destino,
                                                TParamsSubTDib& params) {
  if (entero) return interior && interior->Genera_SubTdib(origen, destino, params);
  // The right edge counts as the last pixel included, except that a value equal to the width is
  // pulled back by one. For a width of 1024 drawn into 256 pixels, 1023 - 0 + 1 over 256 gives
  // ratio 4, and at factor 4 the zone ends at 256.
  const double derecha = origen.right == ancho ? ancho - 1 : origen.right;
  const int ancho_destino = destino.right - destino.left;
  if (ancho_destino < 1) return false;
  const double ratio = Limita_Ratio_Matriz((derecha - origen.left + 1) / ancho_destino, params);
  TCapaRaster_BASE* capa = Capa_Para(Nivel_Ratio(ratio));
  if (!capa) return false;
  // As the own-format viewer: the zone spans its pixels to their far edge.
  const double abajo = origen.bottom == AHeight() ? AHeight() - 1 : origen.bottom;
  const double f = capa->factor;
  TZonaCapa zona;
  zona.left = origen.left / f;
  zona.right = (derecha + 1) / f;
  zona.top = origen.top / f;
  zona.bottom = (abajo + 1) / f;
  return capa->Pinta_Zona(zona, destino, params);
}

TCapaRaster_BASE* TVisorKartovelFormat_Cache::Capa_Factor(int factor) const {
  int nivel = 0;
  // Rounds down to a power of two: factors 4 and 5 both give level 2, and 1 or less gives level 0.
  for (int f = factor; f >= 2; f /= 2) ++nivel;
  return Capa_Para(nivel);
}

unsigned TVisorKartovelFormat_Cache::GetPixelIndex(int x, int y, int factor) {
  if (entero) return interior ? interior->GetPixelIndex(x, y) : 0;
  TCapaRaster_BASE* capa = Capa_Factor(factor);
  // Coordinates are those of the full image. They are divided by the level's own factor, not the
  // one asked for, so they still match when Capa_Para settles for the coarsest level.
  return capa ? capa->GetPixelIndex(static_cast<int>(x / capa->factor), static_cast<int>(y / capa->factor)) : 0;
}

TColorIG TVisorKartovelFormat_Cache::GetPixel(int x, int y, int factor) {
  if (entero) return interior ? interior->GetPixel(x, y) : TColorIG(0);
  TCapaRaster_BASE* capa = Capa_Factor(factor);
  return capa ? capa->GetPixel(static_cast<int>(x / capa->factor), static_cast<int>(y / capa->factor)) : TColorIG(0);
}

bool TVisorKartovelFormat_Cache::Esta_Protegido() const { return interior && interior->Esta_Protegido(); }
bool TVisorKartovelFormat_Cache::Pregunta_13() const { return interior && interior->Pregunta_13(); }
bool TVisorKartovelFormat_Cache::Pregunta_14() const { return interior && interior->Pregunta_14(); }
bool TVisorKartovelFormat_Cache::Pregunta_15() const { return interior && interior->Pregunta_15(); }
// A remote type is reported only when cells load in the background; otherwise the answer is 0
// whatever the inner viewer says.
int TVisorKartovelFormat_Cache::Tipo_Remoto() const { return segundo_plano && interior ? interior->Tipo_Remoto() : 0; }

bool TVisorKartovelFormat_Cache::Estado_Carga(double& completo, DString& texto) const {
  if (!segundo_plano) return false;
  completo = 0.5;
  texto = nombre_fichero.nom_fitx_ext();
  return true;
}

bool TVisorKartovelFormat_Cache::GetPalete(int& n) const {
  if (interior) return interior->GetPalete(n);
  n = 0;
  return false;
}

bool TVisorKartovelFormat_Cache::Tiene_Rect_Valido() const {
  return nombre_fichero.es_extension("ECW") || rect_valido;
}
