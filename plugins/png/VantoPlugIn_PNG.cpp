// The PNG image plug-in: PNG and JPEG image files served to the engine as
// plug-in rasters (maps/plugins/VantoPlugIn.h).
//
// An image is decoded whole when it is opened (platform/ImageDecode.cpp,
// libpng and libjpeg) and kept as 24-bit rows; each zone is drawn into the
// bitmap the engine creates, sampled nearest-neighbour to the size asked.
// The images are maps, scanned sheets of tens of millions of pixels: they
// are bound by their decoded bytes alone (kMaxBytesImagenDecodificada,
// 256 MB: 9000 x 9000 pixels at 24 bits), not by the screen images' pixel
// bound, and one that would need more is refused from its header, before
// pixel memory is taken ("image too large to hold: ...").
// Only files are read: the engine's memory names ("rmap:...") are refused.
//
// The zone reads of one raster only read the decoded rows, so the plug-in
// declares itself concurrent.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "maps/plugins/VantoPlugIn.h"
#include "platform/ImageFile.hpp"

namespace {

// Images of this many pixels or more along a side are not read whole.
constexpr int kLadoEntero = 1100;
// [bytes] The largest image file read: map images are large, and their
// decoded size has its own limit (kMaxBytesImagenDecodificada).
constexpr long kMaxBytesFichero = 512L * 1024 * 1024;

// An open image: rows top-down, blue, green, red.
struct ImagenPNG {
  int ancho = 0;
  int alto = 0;
  std::vector<uint8_t> bgr;
};

void Texto(TTextoCallbackPlugIn* cb, const char* texto) {
  if (cb && cb->pon_texto) cb->pon_texto(cb, texto);
}

bool Lee_Fichero(const char* path, std::vector<uint8_t>& datos, std::string& error) {
  if (std::strncmp(path, "rmap:", 5) == 0) {
    error = "memory images are not read";
    return false;
  }
  FILE* f = std::fopen(path, "rb");
  if (!f) {
    error = std::string("cannot open ") + path;
    return false;
  }
  bool ok = std::fseek(f, 0, SEEK_END) == 0;
  const long tam = ok ? std::ftell(f) : -1;
  ok = ok && tam >= 0 && tam <= kMaxBytesFichero && std::fseek(f, 0, SEEK_SET) == 0;
  if (ok) {
    datos.resize(static_cast<size_t>(tam));
    ok = std::fread(datos.data(), 1, datos.size(), f) == datos.size();
  }
  std::fclose(f);
  if (!ok) error = std::string("cannot read ") + path;
  return ok;
}

// 24-bit rows from a decoded image, whose 24-bit pixels are taken over
// (no second copy of a map's hundreds of megabytes); alpha is laid over
// white.
void A_BGR(kt_platform::ImagenDecodificada& d, ImagenPNG& img) {
  img.ancho = d.ancho;
  img.alto = d.alto;
  if (d.bits == 24) {
    img.bgr = std::move(d.pixeles);
    return;
  }
  const size_t n = static_cast<size_t>(d.ancho) * d.alto;
  img.bgr.resize(n * 3);
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* p = &d.pixeles[i * 4];
    const unsigned a = p[3];
    for (int c = 0; c < 3; ++c) img.bgr[i * 3 + c] = static_cast<uint8_t>((p[c] * a + 255 * (255 - a) + 127) / 255);
  }
}

// Source coordinate of target pixel i of n over the source span [a, b].
int Muestra(int i, int n, int a, int b) {
  const int64_t span = static_cast<int64_t>(b) - a + 1;
  return static_cast<int>(a + ((2 * static_cast<int64_t>(i) + 1) * span) / (2 * static_cast<int64_t>(n)));
}

}  // namespace

// The entry points are found by name (dlsym): no header declares them.
#pragma GCC diagnostic ignored "-Wmissing-declarations"

extern "C" {

VANTOPLUGIN_EXPORT int VantoPlugIn_Version(void) { return VANTOPLUGIN_VERSION; }

VANTOPLUGIN_EXPORT const char* VantoPlugIn_VersionStr(void) { return "PNG and JPEG images 1.0"; }

VANTOPLUGIN_EXPORT int VantoPlugIn_Init(int*) { return 1; }

VANTOPLUGIN_EXPORT const char* VantoPlugIn_GetTipoArchivos(void) {
  return "1001|PNG image|png|1001|JPEG image|jpg|1001|JPEG image|jpeg|";
}

VANTOPLUGIN_EXPORT int VantoPlugIn_Abre_Raster(const char* path, TDatosDibPlugIn* raster,
                                               TTextoCallbackPlugIn* error) {
  if (!path || !raster || raster->tamanyo < static_cast<int32_t>(offsetof(TDatosDibPlugIn, bits_pixel) + 4)) {
    Texto(error, "bad raster record");
    return 0;
  }
  std::vector<uint8_t> datos;
  std::string motivo;
  kt_platform::ImagenDecodificada decodificada;
  if (!Lee_Fichero(path, datos, motivo) ||
      !kt_platform::DecodificaImagen(datos.data(), datos.size(), decodificada, motivo,
                                     kt_platform::kSinLimitePixeles)) {
    Texto(error, motivo.c_str());
    return 0;
  }
  ImagenPNG* img = new (std::nothrow) ImagenPNG;
  if (!img) {
    Texto(error, "out of memory");
    return 0;
  }
  A_BGR(decodificada, *img);
  raster->raster = img;
  raster->ancho = img->ancho;
  raster->alto = img->alto;
  raster->entero = img->ancho < kLadoEntero && img->alto < kLadoEntero;
  raster->bits_pixel = 24;
  if (!raster->entero && raster->opciones) Texto(raster->opciones, "cache_it=1\r\nconcurrent=1\r\n");
  return 1;
}

VANTOPLUGIN_EXPORT int VantoPlugIn_Abre_Zona(TDatosDibPlugIn* raster, int x1, int x2, int y1, int y2, int* ancho,
                                             int* alto, TPeticionZonaPlugIn* p, TTextoCallbackPlugIn* error,
                                             TMonitorProcessPlugIn*) {
  const ImagenPNG* img = raster ? static_cast<const ImagenPNG*>(raster->raster) : nullptr;
  if (!img || !ancho || !alto || !p ||
      p->tamanyo < static_cast<int32_t>(offsetof(TPeticionZonaPlugIn, fichero) + sizeof p->fichero) || !p->crea_dib) {
    Texto(error, "bad zone request");
    return 0;
  }
  const int w = *ancho, h = *alto;
  // A right or bottom edge at the image's size means its last pixel.
  if (x2 == img->ancho) --x2;
  if (y2 == img->alto) --y2;
  if (w < 1 || h < 1 || x2 < x1 || y2 < y1) {
    Texto(error, "empty zone");
    return 0;
  }
  p->ancho = w;
  p->alto = h;
  p->bits_pixel = 24;
  p->tam_paleta = 0;
  p->paleta = nullptr;
  if (!p->crea_dib(p) || !p->pixeles || p->bytes_fila < w * 3) {
    Texto(error, "cannot create the zone bitmap");
    return 0;
  }
  std::vector<int> columnas(static_cast<size_t>(w));
  for (int i = 0; i < w; ++i) columnas[i] = Muestra(i, w, x1, x2);
  uint8_t* pixeles = static_cast<uint8_t*>(p->pixeles);
  const size_t fila_img = static_cast<size_t>(img->ancho) * 3;
  for (int j = 0; j < h; ++j) {
    uint8_t* destino = pixeles + static_cast<size_t>(h - 1 - j) * p->bytes_fila;  // bottom-up bitmap
    const int sy = Muestra(j, h, y1, y2);
    if (sy < 0 || sy >= img->alto) {
      std::memset(destino, 0xFF, static_cast<size_t>(w) * 3);
      continue;
    }
    const uint8_t* origen = img->bgr.data() + fila_img * sy;
    for (int i = 0; i < w; ++i) {
      const int sx = columnas[i];
      if (sx < 0 || sx >= img->ancho) std::memset(destino + i * 3, 0xFF, 3);
      else std::memcpy(destino + i * 3, origen + sx * 3, 3);
    }
  }
  return 1;
}

VANTOPLUGIN_EXPORT void VantoPlugIn_Cierra_Raster(TDatosDibPlugIn* raster) {
  if (!raster) return;
  delete static_cast<ImagenPNG*>(raster->raster);
  raster->raster = nullptr;
}

}  // extern "C"
