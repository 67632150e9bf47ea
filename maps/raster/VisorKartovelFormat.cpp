// The own tiled raster viewer: opening (header, colour table, level table),
// level headers, the extra-data section, the level choice and the zone
// reads. Tiles are read in VisorKartovelFormatTesela.cpp.
#include "maps/raster/VisorKartovelFormat.hpp"

#include <cmath>
#include <cstring>
#include <vector>

#include "base/DString.hpp"
#include "base/TMatriz3.hpp"
#include "base/vector2D.hpp"
#include "services/IdiomaGPS.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "graphics/bitmaps/DibIGformat.hpp"
#include "graphics/bitmaps/ParamsSubTDib.hpp"
#include "graphics/context/IDC.hpp"
#include "maps/raster/CacheCeldas.hpp"
#include "maps/raster/CeldaRaster.hpp"
#include "maps/raster/LectorBinario.hpp"

namespace {

// LeeCabecera refuses versions outside this range, and within it the version decides which header
// fields are present.
constexpr int kVersionMinima = 4;
constexpr int kVersionMaxima = 8;
// Largest cell side the viewer accepts [pixels].
constexpr int kLadoMaxCelda = 8192;

// LeeColores shifts by this depth, so the header must pass this test before the colour table is
// read.
bool Bits_Validos(int bits) {
  return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

}  // namespace

TVisorKartovelFormat::TVisorKartovelFormat() : capas(10, 10, true) {
  ancho_celda = alto_celda = 128;
  // The cell cache is the shared global one and is not owned here, while the levels and the lock
  // belong to the viewer.
  cache = &Cache_Celdas_Global();
  lock = std::make_unique<TCriticalSectionQOR>();
}

TVisorKartovelFormat::~TVisorKartovelFormat() { capas.Vacia(true); }

// Also undoes a half-read opening when the header is refused. With the level list empty, Capa_Para
// returns null and zone reads return false.
void TVisorKartovelFormat::Cierra() {
  capas.Vacia(true);
  fichero.Cierra();
  colores.reset();
  top_down = false;
  ResetFiltro();
  num_colores = 0;
}

bool TVisorKartovelFormat::Abre(const TStringNomFitx& nombre, DString& error, TMonitorProc*) {
  return Abre(nombre, error, true);
}

bool TVisorKartovelFormat::Abre(const TStringNomFitx& nombre, DString& error, bool solo) {
  // An open viewer is not reopened implicitly; the caller must call Cierra first.
  if (fichero.Abierto()) {
    error = "File already opened!";
    return false;
  }
  nombre_fichero = nombre;
  solo_lectura = true;
  // Without "solo" the file is first tried for updating. If that fails it is opened for reading
  // only, and solo_lectura tells which way succeeded.
  if (!solo && fichero.Abre(nombre, FQ_READ | FQ_UPDATE | FQ_BINARY | FQ_HANDLE)) solo_lectura = false;
  if (solo_lectura && !fichero.Abre(nombre, FQ_READ | FQ_BINARY | FQ_HANDLE)) {
    error = "File Not Found: ";
    error << nombre;
    return false;
  }
  // Needed before the header is read: the counts found there are checked against this size before
  // anything is allocated.
  tam_fichero_ = fichero.FileSize64();
  if (!LeeCabecera(error)) {
    Cierra();
    return false;
  }
  return true;
}

// Fields are read strictly in file order, and the colour and level tables continue from where the
// previous read stopped, so no read can be moved or dropped.
bool TVisorKartovelFormat::LeeCabecera(DString& error) {
  // The extra zero byte ends the text, so a wrong signature can be shown in the error.
  char magia[kLongMagiaKartovelRaster + 1] = {};
  TLectorBinario in(fichero);
  if (!in.Bytes(magia, kLongMagiaKartovelRaster) ||
      std::memcmp(magia, kMagiaKartovelRaster, kLongMagiaKartovelRaster) != 0) {
    error = "Wrong File Header ";
    error << magia;
    return false;
  }
  if (!in.I32(version)) return in.Error(error);
  if (version < kVersionMinima) {
    error = "Old mmap version! ";
    error << version;
    return false;
  }
  if (version > kVersionMaxima) {
    error = Idioma_GPS[49];
    return false;
  }
  int32_t reservado = 0, alto_fichero = 0;
  cifrado = 0;
  // Versions 4 and 5 have neither field, version 6 has the first and versions from 7 have both. A
  // wrong test here would shift every later field.
  if (version >= 6 && !in.I32(reservado)) return in.Error(error);
  if (version >= 7 && !in.I32(cifrado)) return in.Error(error);
  if (!in.I32(ancho) || !in.I32(alto_fichero)) return in.Error(error);
  alto = alto_fichero;
  top_down = false;
  // These elevation files give a positive height for top-down data. The sign is turned here, and
  // top_down makes Lee_Cabecera_Capa turn the levels' heights the same way.
  if (nombre_fichero.es_extension("vdem") && alto > 0 && version == 4) {
    top_down = true;
    alto = -alto;
  }
  if (!in.I32(bits_pixel) || !in.I32(reservado) || !in.I32(ancho_celda) || !in.I32(alto_celda) ||
      !in.I64(pos_extra))
    return in.Error(error);
  // INT32_MIN is refused because it has no positive counterpart. Cell sides of at least 1 also
  // protect the divisions that find a cell's column and row.
  if (ancho < 1 || alto == 0 || alto == INT32_MIN || !Bits_Validos(bits_pixel) || ancho_celda < 1 ||
      alto_celda < 1 || ancho_celda > kLadoMaxCelda || alto_celda > kLadoMaxCelda) {
    error = "Wrong image geometry in the file header";
    return false;
  }
  return LeeColores(error) && LeeCapas(error);
}

bool TVisorKartovelFormat::LeeColores(DString& error) {
  TLectorBinario in(fichero);
  int32_t n = 0;
  if (!in.I32(n)) return in.Error(error);
  colores.reset();
  num_colores = 0;
  // An image without a colour table is valid, so a count of zero or less is no error.
  if (n <= 0) return true;
  // The depth limits the entries up to 8 bits, so 4 bits allow 16; deeper images may carry up to
  // 256.
  const int maximo = bits_pixel <= 8 ? (1 << bits_pixel) : 256;
  if (n > maximo || !in.Cabe(static_cast<int64_t>(n) * 4, tam_fichero_)) {
    error = "Wrong colour table in the file header";
    return false;
  }
  colores = std::make_unique<uint32_t[]>(n);
  for (int i = 0; i < n; ++i) {
    uint32_t c = 0;
    if (!in.U32(c)) return in.Error(error);
    colores[i] = c;
  }
  // Set only after the last entry is read, so a table cut short leaves the count at 0.
  num_colores = n;
  return true;
}

bool TVisorKartovelFormat::LeeCapas(DString& error) {
  TLectorBinario in(fichero);
  int32_t n = 0;
  if (!in.I32(n)) return in.Error(error);
  // Each level takes 8 bytes, the 64-bit position of its header; the multiplication is done in 64
  // bits so that a large count cannot overflow.
  if (n < 0 || !in.Cabe(static_cast<int64_t>(n) * 8, tam_fichero_)) {
    error = "Wrong level table in the file header";
    return false;
  }
  capas.Vacia(true);
  for (int i = 0; i < n; ++i) {
    int64_t pos = 0;
    if (!in.I64(pos)) return in.Error(error);
    if (pos <= 0) continue;
    auto* capa = new TCapaRaster(this);
    capa->indice = i;
    // Each level halves the one before, so level 3 has factor 8. The exponent stops at 1000
    // because a double overflows from 2^1024.
    capa->factor = std::ldexp(1.0, i < 1000 ? i : 1000);
    capa->pos_cabecera = pos;
    capas.Inserta_En_VectorP(capa, -1);
  }
  // Own-format levels carry no links: every cell of the single-threaded
  // cache is loaded when it is answered, so no coarser cell stands in.
  return true;
}

bool TVisorKartovelFormat::Lee_Cabecera_Capa(TCapaRaster_BASE& capa) {
  // Loader threads share the levels: read and checked under the lock.
  TCriticalSectionQOREntra guarda(*lock);
  // Headers are read at first use, and a width of at least 1 marks a level as already read.
  if (capa.ancho >= 1) return true;
  fichero.Posicionate64(capa.pos_cabecera);
  TLectorBinario in(fichero);
  int32_t w = 0, h = 0, cols = 0, rows = 0;
  if (!in.I32(w) || !in.I32(h) || !in.I32(cols) || !in.I32(rows)) return false;
  // The cell count is computed in 64 bits and must fit the file at 8 bytes per cell, so a false
  // count is refused before the table is used.
  if (w < 1 || h == 0 || h == INT32_MIN || cols < 0 || rows < 0 ||
      !in.Caben(static_cast<int64_t>(cols) * rows, 8, tam_fichero_))
    return false;
  if (alto < 0 && top_down) h = -h;
  capa.alto = h;
  capa.columnas = cols;
  capa.filas = rows;
  // The cell table starts right after these four numbers, so its position must be taken before
  // anything else moves the file.
  capa.pos_tabla = fichero.PosActual64();
  // Written last because it is the mark tested above: a level whose header fails stays unread and
  // is tried again on the next call.
  capa.ancho = w;
  return true;
}

bool TVisorKartovelFormat::Lee_Datos_Extra(DString& texto, DString& error) {
  if (pos_extra <= 0) {
    error = "This image has no exta data section";
    return false;
  }
  // Moving to the section and reading it must not mix with the loader threads' reads, which share
  // the file's position.
  TCriticalSectionQOREntra guarda(*lock);
  fichero.Posicionate64(pos_extra);
  TLectorBinario in(fichero);
  int32_t tipo = 0, n = 0;
  if (!in.I32(tipo) || tipo != 1 || !in.I32(n) || n < 0 || !in.Cabe(n, tam_fichero_)) {
    error = "Error in the extra data section";
    return false;
  }
  // The spare zero bytes keep the text terminated whatever the section holds, and keep the buffer
  // non-empty when n is 0.
  std::vector<char> buffer(static_cast<size_t>(n) + 12, '\0');
  if (!in.Bytes(buffer.data(), n)) {
    error = "Error in the extra data section";
    return false;
  }
  texto.strncpy(buffer.data(), n);
  return true;
}

bool TVisorKartovelFormat::Cabe_Entero() const {
  if (nombre_fichero.es_extension("vdem")) return false;
  return TVisorGrandesBitmaps::Cabe_Entero();
}

// Levels past the end give the last, coarsest one and negative levels the first; null only when
// the file has no levels.
TCapaRaster* TVisorKartovelFormat::Capa_Para(int nivel) const {
  const int n = capas.Numero();
  if (n == 0) return nullptr;
  if (nivel < 0) nivel = 0;
  return const_cast<TCapaRaster*>(&capas[nivel < n ? nivel : n - 1]);
}

int TVisorKartovelFormat::Nivel_Ratio(double ratio) {
  // Adds 0.24 to log2(ratio) and drops the fraction, so the next level is taken at about 1.69
  // source pixels per output pixel, before the full 2. Ratio 1 gives 0, ratio 2 gives 1 and ratio
  // 4 gives 2.
  const double v = std::log2(ratio) - 0.75 - 0.01 + 1.0;
  // Written as a negation so that NaN, which a negative ratio produces, also gives level 0.
  if (!(v > 0.0)) return 0;
  return v > 1000.0 ? 1000 : static_cast<int>(v);
}

bool TVisorKartovelFormat::Genera_SubTdib(const TRectIG& origen, const TRectIG& destino, TParamsSubTDib& params) {
  if (!usa_cache) return Lee_Celda_Directa(origen, destino, params);
  // A right side equal to the width is taken as exclusive. For a width of 1024, source 0 to 1024
  // and 256 output pixels, the last pixel is 1023, the ratio 4 and the factor 4, so the zone spans
  // 0 to 256 and matches the output one to one.
  const double derecha = origen.right == ancho ? ancho - 1 : origen.right;
  const int ancho_destino = destino.right - destino.left;
  if (ancho_destino < 1) return false;
  double ratio = (derecha - origen.left + 1) / ancho_destino;
  ratio = Limita_Ratio_Matriz(ratio, params);
  TCapaRaster* capa = Capa_Para(Nivel_Ratio(ratio));
  if (!capa || !Lee_Cabecera_Capa(*capa)) return false;
  // The source rectangle holds its last pixel (right and bottom included);
  // the zone spans pixels up to their far edge, so that a zone one pixel
  // per pixel of its level maps exactly onto the destination.
  const double abajo = origen.bottom == AHeight() ? AHeight() - 1 : origen.bottom;
  const double f = capa->factor;
  TZonaCapa zona;
  zona.left = origen.left / f;
  zona.right = (derecha + 1) / f;
  zona.top = origen.top / f;
  zona.bottom = (abajo + 1) / f;
  return capa->Pinta_Zona(zona, destino, params);
}

// Bypasses the cache and returns one whole cell, the one holding the zone's top-left corner,
// neither cut nor scaled to the destination. With 128-pixel cells and factor 2, a left side of 600
// becomes 300 and falls in column 2.
bool TVisorKartovelFormat::Lee_Celda_Directa(const TRectIG& origen, const TRectIG& destino, TParamsSubTDib& params) {
  const double derecha = origen.right == ancho ? ancho - 1 : origen.right;
  const int ancho_destino = destino.right - destino.left;
  if (ancho_destino < 1) return false;
  const double ratio = Limita_Ratio_Matriz((derecha - origen.left + 1) / ancho_destino, params);
  TCapaRaster* capa = Capa_Para(Nivel_Ratio(ratio));
  if (!capa) return false;
  const double izquierda = origen.left / capa->factor, arriba = origen.top / capa->factor;
  if (!Lee_Cabecera_Capa(*capa) || !params.dib) return false;
  const int columna = static_cast<int>(izquierda / ancho_celda), fila = static_cast<int>(arriba / alto_celda);
  TCeldaRaster celda(this, capa, columna, fila);
  const bool ok = Lee_Celda(celda);
  if (ok) params.dib->Swap(*celda.dib);
  return ok;
}

unsigned TVisorKartovelFormat::GetPixelIndex(int x, int y, int factor) {
  int nivel = 0;
  // Counts the halvings, the whole part of log2: 8 gives level 3, 5 gives 2, and 1 or less gives
  // 0.
  for (int f = factor; f >= 2; f /= 2) ++nivel;
  TCapaRaster* capa = Capa_Para(nivel);
  if (!capa || !Lee_Cabecera_Capa(*capa)) return 0;
  // Divides by the chosen level's own factor, not the argument, because Capa_Para may have
  // answered with a finer level than the one asked for.
  return capa->GetPixelIndex(static_cast<int>(x / capa->factor), static_cast<int>(y / capa->factor));
}

