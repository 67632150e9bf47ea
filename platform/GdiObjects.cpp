/*
 * Builds the bitmaps that device contexts draw into and hands out the shared stock objects. A
 * bitmap is reached through its PixelBuffer descriptor: CreaDibSeccion points it into memory and a
 * colour table the bitmap owns, while Envuelve copies the caller's descriptor and leaves the
 * pixels with the caller. ObjetoStock makes an object on its first request, marks it as stock and
 * returns the same pointer from then on.
 */
#include "platform/GdiObjects.hpp"

#include <cstring>

namespace kt_platform {

std::unique_ptr<Bitmap> Bitmap::CreaDibSeccion(int width, int height, int bits, const uint32_t* colores,
                                               int num_colores) {
  if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return nullptr;
  // Widened before the sign changes, because the negative of the smallest int does not fit in an
  // int.
  const int64_t alto = height < 0 ? -static_cast<int64_t>(height) : height;
  if (width <= 0 || alto <= 0) return nullptr;
  // Rows are padded to whole 32-bit words: 3 pixels of 24 bits are 72 bits, plus 31 is 103, masked
  // to 96, which is 12 bytes.
  const int64_t fila = ((static_cast<int64_t>(width) * bits + 31) & ~int64_t{31}) / 8;
  // Dividing the limit avoids computing a product that could overflow 64 bits; it also keeps the
  // row size within the 32-bit stride.
  if (fila > kMaxBytes / alto) return nullptr;
  std::unique_ptr<Bitmap> b(new Bitmap());
  b->memoria_.assign(static_cast<size_t>(fila * alto), 0);
  if (bits <= 8) {
    const int n = 1 << bits;
    b->colores_.assign(static_cast<size_t>(n), 0);
    for (int i = 0; i < n; i++) {
      // Greys are spread evenly from black to white: at 4 bits, entry 5 is 5 * 255 / 15 = 85, so
      // 0x555555.
      if (colores && i < num_colores)
        b->colores_[static_cast<size_t>(i)] = colores[i] & 0xFFFFFFu;
      else if (!colores)
        b->colores_[static_cast<size_t>(i)] = static_cast<uint32_t>((i * 255 / (n - 1)) * 0x010101);
    }
  }
  PixelBuffer& p = b->buffer_;
  // The descriptor points into the two vectors, so neither may be resized after this.
  p.pixels = b->memoria_.data();
  p.width = width;
  p.height = static_cast<int32_t>(alto);
  p.stride = static_cast<int32_t>(fila);
  p.bits = bits;
  p.bottom_up = height > 0;
  p.colores = b->colores_.empty() ? nullptr : b->colores_.data();
  p.num_colores = static_cast<int32_t>(b->colores_.size());
  return b;
}

std::unique_ptr<Bitmap> Bitmap::CreaCompatible(int width, int height) { return CreaDibSeccion(width, -height, 16); }

std::unique_ptr<Bitmap> Bitmap::Envuelve(const PixelBuffer& memoria) {
  if (!memoria.Valido()) return nullptr;
  std::unique_ptr<Bitmap> b(new Bitmap());
  b->buffer_ = memoria;
  return b;
}

namespace {

std::unique_ptr<ObjetoGdi> NuevoStock(int indice) {
  switch (indice) {
    case 0: return std::make_unique<Brocha>(0xFFFFFF);
    case 1: return std::make_unique<Brocha>(RGBref(192, 192, 192));
    case 2: return std::make_unique<Brocha>(RGBref(128, 128, 128));
    case 3: return std::make_unique<Brocha>(RGBref(64, 64, 64));
    case 4: return std::make_unique<Brocha>(0);
    case 5: return std::make_unique<Brocha>(0);
    case 6: return std::make_unique<Pluma>(kPsSolid, 1, 0xFFFFFF);
    case 7: return std::make_unique<Pluma>(kPsSolid, 1, 0);
    case 8: return std::make_unique<Pluma>(kPsNull, 1, 0);
    case 13: {
      DescripcionFuente d;
      d.peso = 400;
      return std::make_unique<Fuente>(d);
    }
    default: return nullptr;
  }
}

}  // namespace

ObjetoGdi* ObjetoStock(int indice) {
  // Made on first use; the drawing layer runs on the user-interface thread.
  // Never destroyed: contexts of other global objects (the symbol cache's
  // bitmaps) select them back as they go, after the end of main.
  static std::unique_ptr<ObjetoGdi>* const objetos = new std::unique_ptr<ObjetoGdi>[14];
  static std::unique_ptr<Bitmap>& bitmap_inicial = *new std::unique_ptr<Bitmap>;
  if (indice == kStockBitmapInicial) {
    if (!bitmap_inicial) {
      const uint32_t bn[2] = {0, 0xFFFFFF};
      bitmap_inicial = Bitmap::CreaDibSeccion(1, 1, 1, bn, 2);
      bitmap_inicial->stock_ = true;
    }
    return bitmap_inicial.get();
  }
  if (indice < 0 || indice >= 14) return nullptr;
  if (!objetos[indice]) {
    // Numbers 9 to 12 have a slot but no object, so they end in null as well.
    objetos[indice] = NuevoStock(indice);
    if (!objetos[indice]) return nullptr;
    objetos[indice]->stock_ = true;
    // The null brush has the same colour as the black one; only this flag tells them apart.
    if (indice == 5) static_cast<Brocha*>(objetos[indice].get())->nula_ = true;
  }
  return objetos[indice].get();
}

}  // namespace kt_platform
