// Reading one tile of the own tiled raster format into a cell: zlib rows
// (types 2 and 4), a JPEG file (type 7) or an embedded ECW image (type 8).
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "base/DString.hpp"
#include "base/Registra.hpp"
#include "graphics/bitmaps/DibIGformat.hpp"
#include "graphics/bitmaps/FabricaVisores.hpp"
#include "maps/raster/CeldaRaster.hpp"
#include "maps/raster/DescomprimeZlib.hpp"
#include "maps/raster/LectorBinario.hpp"
#include "maps/raster/VisorKartovelFormat.hpp"

namespace {

// Spare bytes of the JPEG buffer beyond the payload.
constexpr int kHolguraJPEG = 4100;
// Each log line of a bad tile is written this many times per run at most.
constexpr int kMaxLineasLog = 10;

std::atomic<int> lineas_error_bmp{0};
std::atomic<int> lineas_tipo_incorrecto{0};
std::atomic<int> lineas_tipo_4{0};

void Registra_Contado(std::atomic<int>& contador, const char* texto) {
  if (contador.fetch_add(1) < kMaxLineasLog) Registra_Log_Global(texto);
}

}  // namespace

bool TVisorKartovelFormat::Descifra_Tile(uint8_t*, uint32_t&) { return cifrado == 0; }

bool TVisorKartovelFormat::Lee_Celda(TCeldaRaster_BASE& celda) {
  TCapaRaster_BASE& capa = *celda.capa;
  celda.cargada = false;
  if (!Lee_Cabecera_Capa(capa)) return false;
  if (celda.columna < 0 || celda.fila < 0 || celda.columna >= capa.columnas || celda.fila >= capa.filas) return false;
  TCriticalSectionQOREntra guarda(*lock);
  fichero.Posicionate64(capa.pos_tabla + (static_cast<int64_t>(capa.columnas) * celda.fila + celda.columna) * 8);
  TLectorBinario in(fichero);
  int64_t pos = 0;
  if (!in.I64(pos) || pos <= 0 || pos >= tam_fichero_) return false;
  fichero.Posicionate64(pos);
  return Lee_Tesela(celda);
}

bool TVisorKartovelFormat::Lee_Tesela(TCeldaRaster_BASE& celda) {
  TLectorBinario in(fichero);
  int32_t tipo = 0;
  bool ok = false;
  if (in.I32(tipo)) {
    switch (tipo) {
      case 2:
      case 4:
        ok = Lee_Tesela_Comprimida(celda, tipo);
        break;
      case 7:
        ok = Lee_Tesela_JPEG(celda);
        break;
      case 8:
        ok = Lee_Tesela_ECW(celda);
        break;
      default:
        Registra_Contado(lineas_tipo_incorrecto, "ErrorCreandoBMP en RMAP: tipo incorrecto");
        break;
    }
  }
  if (!ok && celda.dib) celda.dib->Deletea();
  celda.cargada = ok;
  return ok;
}

bool TVisorKartovelFormat::Lee_Tesela_Comprimida(TCeldaRaster_BASE& celda, int tipo) {
  TLectorBinario in(fichero);
  int32_t w = 0, h = 0, n = 0;
  if (!in.I32(w) || !in.I32(h) || !in.I32(n)) return false;
  // The payload bound |h| × w × 300, in 64 bits (it passes 32 bits for
  // large tiles; past INT64_MAX / 300 no 32-bit payload reaches it).
  const int64_t alto_abs = std::llabs(static_cast<int64_t>(h));
  const int64_t area = alto_abs * w;
  const bool excede = area < 0 || (area < INT64_MAX / 300 && n > area * 300);
  if (n < 0 || excede || !in.Cabe(n, tam_fichero_)) return false;
  std::vector<uint8_t> carga(static_cast<size_t>(n));
  if (!in.Bytes(carga.data(), n)) return false;
  uint32_t longitud = static_cast<uint32_t>(n);
  if (!Descifra_Tile(carga.data(), longitud) || longitud > carga.size()) return false;
  const int alto_tesela = alto < 0 && top_down ? -static_cast<int>(alto_abs) : h;
  if (w < 0 || w > ancho_celda || alto_abs > alto_celda ||
      !celda.dib->Crea(w, alto_tesela, bits_pixel, num_colores, colores.get())) {
    Registra_Contado(lineas_error_bmp, "ErrorCreandoBMP en RMAP");
    return false;
  }
  uint32_t sitio = static_cast<uint32_t>(celda.dib->BitsSize());
  if (!Descomprime_Zlib(carga.data(), longitud, celda.dib->GetBits(), sitio)) return false;
  if (tipo == 4) {
    // No tool of ours writes the rearranged form, and its byte order is not
    // known: such a cell stays empty.
    Registra_Contado(lineas_tipo_4, "ErrorCreandoBMP en RMAP: tipo 4");
    return false;
  }
  return true;
}

bool TVisorKartovelFormat::Lee_Tesela_JPEG(TCeldaRaster_BASE& celda) {
  TLectorBinario in(fichero);
  int32_t n = 0;
  if (!in.I32(n) || n < 0 || !in.Cabe(n, tam_fichero_)) return false;
  std::vector<uint8_t> carga(static_cast<size_t>(n) + kHolguraJPEG);
  if (!in.Bytes(carga.data(), n)) return false;
  uint32_t longitud = static_cast<uint32_t>(n);
  if (!Descifra_Tile(carga.data(), longitud) || longitud > carga.size()) return false;
  return celda.dib->Crea_Imagen_Memoria(carga.data(), longitud);
}

// The embedded image is named "rmap:" + its full 64-bit position + ">" +
// this file's name and read by the ECW viewer; without one the cell stays
// empty.
bool TVisorKartovelFormat::Lee_Tesela_ECW(TCeldaRaster_BASE& celda) {
  TFabricaVisores* fabrica = Fabrica_Visores();
  std::unique_ptr<TVisorGrandesBitmaps> ecw(fabrica ? fabrica->Crea_Visor_ECW() : nullptr);
  if (!ecw) return false;
  DString nombre("rmap:");
  nombre << static_cast<long>(fichero.PosActual64()) << ">" << nombre_fichero;
  DString error;
  if (!ecw->Abre(TStringNomFitx(nombre.c_str()), error, nullptr)) return false;
  const bool ok = ecw->Pinta_Entero(*celda.dib);
  ecw->Cierra();
  return ok;
}
