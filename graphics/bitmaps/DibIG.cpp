/*
 * Holds a bitmap as a heap-allocated header with palette and masks plus one platform bitmap that
 * supplies the pixels, and keeps raw pointers into both. Crea, Asigna and the image loaders go
 * through InfoFromHeader when they need new memory; it builds header and section, then Enlaza sets
 * the pointers. Crea3 afterwards replaces the section with one over the caller's memory. Asigna
 * and Aplica_Filtro work on a second bitmap and take it over with Swap only on success.
 */
#include "graphics/bitmaps/DibIG.hpp"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "base/DString.hpp"
#include "base/RelojTierra.hpp"
#include "base/StringNomFitx.hpp"
#include "graphics/bitmaps/DibIGInternal.hpp"
#include "graphics/bitmaps/FiltroDib.hpp"
#include "graphics/bitmaps/SuperficiesDib.hpp"
#include "platform/DeviceContext.hpp"
#include "platform/GdiObjects.hpp"
#include "platform/ImageFile.hpp"

static_assert(kMaxBytesDib == kt_platform::Bitmap::kMaxBytes, "a bitmap is one DIB section");

using kt_dib::AbsAlto;
using kt_dib::ScanBytes64;

TRgbQuadIG& TRgbQuadIG::operator=(const TColorIG& c) {
  rgbBlue = static_cast<uint8_t>(c.Blue());
  rgbGreen = static_cast<uint8_t>(c.Green());
  rgbRed = static_cast<uint8_t>(c.Red());
  rgbReserved = 0;
  return *this;
}

bool TRgbQuadIG::operator==(const TColorIG& c) const {
  return rgbRed == c.Red() && rgbGreen == c.Green() && rgbBlue == c.Blue();
}

uint32_t TRgbQuadIG::Palabra() const {
  // Blue is the lowest byte: red 255, green 128, blue 0 gives 0x00FF8000. Without the casts each
  // uint8_t would be shifted as a signed int.
  return rgbBlue | static_cast<uint32_t>(rgbGreen) << 8 | static_cast<uint32_t>(rgbRed) << 16 |
         static_cast<uint32_t>(rgbReserved) << 24;
}

long NColors(int bits) {
  switch (bits) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    case 16:
    case 24:
    case 32: return 0;
    default: return -1;
  }
}

namespace kt_dib {

TInfoDibIG CabeceraConvertida(const TBitmapInfoHeaderIG& h, int bits) {
  TInfoDibIG info;
  info.bmiHeader.biSize = 40;
  info.bmiHeader.biWidth = h.biWidth;
  info.bmiHeader.biHeight = h.biHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = static_cast<uint16_t>(bits);
  info.bmiHeader.biCompression = kDibRGB;
  info.bmiHeader.biSizeImage =
      static_cast<uint32_t>(std::max<int64_t>(BytesImagen(h.biWidth, bits, AbsAlto(h.biHeight)), 0));
  return info;
}

// Five bits red, six green, five blue. The masks have to be given because a 16-bit DIB marked as
// plain RGB is read as 5-5-5.
void PonMascaras565(TInfoDibIG& info) {
  info.bmiHeader.biCompression = kDibBitFields;
  info.mascaras[0] = 0xF800;
  info.mascaras[1] = 0x07E0;
  info.mascaras[2] = 0x001F;
}

}  // namespace kt_dib

TDibIG::TDibIG() = default;

TDibIG::TDibIG(TBitmapIG*, bool, bool) {}

TDibIG::~TDibIG() { Deletea(); }

int TDibIG::Width() const { return info_ ? info_->biWidth : 0; }

int TDibIG::Height() const { return info_ ? info_->biHeight : 0; }

int TDibIG::Bits_Per_Pixel() const { return info_ ? info_->biBitCount : 0; }

TColorIG TDibIG::GetPixel_Ex(int x, int y, TParamsSubTDib&) const { return GetPixel(x, y); }

bool TDibIG::Genera_SubTdib2(TRectIG&, TRectIG&, TParamsSubTDib&) { return false; }

void TDibIG::Deletea() {
  // The kit surfaces only borrow the pixel memory: they go first.
  LiberaSuperficies();
  info_ = nullptr;
  mascaras_ = nullptr;
  bits_ = nullptr;
  paleta_ = nullptr;
  usage_ = usage2_ = 0;
  n_colores_ = 0;
  palabra_ = 0;
  // -1 makes LineSizeBytes compute the row length from the header again, since Crea3 may have set
  // the caller's.
  bytes_fila_ = -1;
  // The context has the section selected, so it must go before the section does.
  LiberaMemDC();
  seccion_.reset();
  cabecera_.reset();
}

void TDibIG::LiberaMemDC() {
  // GDI wants the original object back in a context before it is destroyed; this also lets the
  // section be selected elsewhere.
  if (mem_dc_ && objeto_previo_) mem_dc_->Selecciona(objeto_previo_);
  mem_dc_.reset();
  objeto_previo_ = nullptr;
}

kt_platform::Bitmap* TDibIG::Get_HBITMAP() const {
  if (!seccion_) return nullptr;
  // The section's colour table follows the bitmap's, which callers edit.
  if (uint32_t* colores = seccion_->Colores()) {
    // Entries past the palette become black and the reserved byte is masked off. Palette edits
    // reach the section when this runs, so call again after changing colours.
    for (int i = 0; i < seccion_->NumColores(); ++i) colores[i] = i < n_colores_ ? paleta_[i].Palabra() & 0xFFFFFF : 0;
  }
  return seccion_.get();
}

kt_platform::ContextoDispositivo* TDibIG::Get_memDC(const kt_platform::ContextoDispositivo* dc) {
  kt_platform::Bitmap* seccion = Get_HBITMAP();  // brings the colour table up to date
  if (!seccion) return nullptr;
  if (!mem_dc_) {
    auto nuevo = std::make_unique<kt_platform::ContextoDispositivo>();
    // `dc` gives just the resolution, and only when the context is first made; later calls return
    // the same context whatever `dc` is.
    if (dc) nuevo->PonPixelesPorPulgada(dc->PixelesPorPulgada());
    kt_platform::ObjetoGdi* previo = nuevo->Selecciona(seccion);
    if (!previo) return nullptr;  // selected into another context
    mem_dc_ = std::move(nuevo);
    objeto_previo_ = previo;
  }
  return mem_dc_.get();
}

int TDibIG::ScanBytes(int width, int bits) { return static_cast<int>(ScanBytes64(width, bits)); }

int TDibIG::AHeight() const { return static_cast<int>(AbsAlto(Height())); }

int TDibIG::LineSizeBytes() const {
  if (bytes_fila_ > 0) return bytes_fila_;
  return info_ ? ScanBytes(info_->biWidth, info_->biBitCount) : 0;
}

int64_t TDibIG::BitsSize() const {
  return info_ ? ScanBytes64(info_->biWidth, info_->biBitCount) * AbsAlto(info_->biHeight) : 0;
}

int64_t TDibIG::MemoriaUsada() const {
  // Leaves out row padding. Multiplying before dividing keeps low depths right: 10 x 10 pixels at
  // 1 bit give 100 / 8 = 12 bytes.
  return info_ ? static_cast<int64_t>(info_->biWidth) * AbsAlto(info_->biHeight) * info_->biBitCount / 8 : 0;
}

// y counts rows in memory: with a positive height row 0 is the bottom line of the picture, with a
// negative one the top line.
uint8_t* TDibIG::Fila(int y) const {
  if (!info_ || !bits_ || y < 0 || y >= AbsAlto(info_->biHeight)) return nullptr;
  return bits_ + static_cast<int64_t>(y) * LineSizeBytes();
}

kt_platform::PixelBuffer TDibIG::Buffer_Pixeles() const {
  kt_platform::PixelBuffer b;
  if (!info_ || !bits_) return b;
  b.pixels = bits_;
  b.width = info_->biWidth;
  b.height = static_cast<int32_t>(AbsAlto(info_->biHeight));
  b.stride = LineSizeBytes();
  b.bits = info_->biBitCount;
  b.bottom_up = info_->biHeight > 0;
  if (info_->biBitCount <= 8) {
    // The returned buffer points to this member array, so the next call overwrites the colours and
    // they last no longer than the object.
    for (int i = 0; i < n_colores_; ++i) colores_buffer_[i] = paleta_[i].Palabra();
    b.colores = colores_buffer_;
    b.num_colores = n_colores_;
  }
  return b;
}

bool TDibIG::Dentro(int x, int y) const {
  return info_ && bits_ && x >= 0 && x < info_->biWidth && y >= 0 && y < AbsAlto(info_->biHeight);
}

void TDibIG::Enlaza() {
  TBitmapInfoHeaderIG& h = cabecera_->bmiHeader;
  info_ = &h;
  paleta_ = cabecera_->bmiColors;
  mascaras_ = h.biCompression == kDibBitFields ? cabecera_->mascaras : nullptr;
  n_colores_ = static_cast<int>(h.biBitCount <= 8 ? h.biClrUsed : 0);
}

bool TDibIG::InfoFromHeader(const TInfoDibIG& info) {
  auto cabecera = std::make_unique<TInfoDibIG>(info);
  // Palette bitmaps carry their table size in the header, clamped to the
  // depth, so that a written file says how long its table is.
  TBitmapInfoHeaderIG& h = cabecera->bmiHeader;
  if (!kt_dib::ProfundidadValida(h.biBitCount)) return false;
  if (h.biBitCount <= 8) {
    const uint32_t max = 1u << h.biBitCount;
    // With 4 bits, 0 becomes 16, 20 becomes 16 and 5 stays 5.
    h.biClrUsed = h.biClrUsed == 0 ? max : std::min(h.biClrUsed, max);
  } else {
    h.biClrUsed = 0;
  }
  if (h.biBitCount != 16 && h.biBitCount != 32 && h.biCompression == kDibBitFields) h.biCompression = kDibRGB;
  uint32_t tabla[256];
  for (uint32_t i = 0; i < 256; ++i) tabla[i] = cabecera->bmiColors[i].Palabra();
  std::unique_ptr<kt_platform::Bitmap> seccion = kt_platform::Bitmap::CreaDibSeccion(
      h.biWidth, h.biHeight, h.biBitCount, tabla, static_cast<int>(h.biBitCount <= 8 ? h.biClrUsed : 0));
  if (!seccion) return false;
  // The old bitmap goes only now that the new header and section both exist, so a failure above
  // leaves it intact.
  Deletea();
  cabecera_ = std::move(cabecera);
  seccion_ = std::move(seccion);
  bits_ = seccion_->Pixeles().pixels;
  Enlaza();
  return true;
}

bool TDibIG::Crea(int width, int height, int bits, int colores, const uint32_t* paleta) {
  // A match keeps the bitmap with its pixels and palette; `colores` and `paleta` are not looked
  // at. Past this line the old content is gone even if creation fails.
  if (info_ && info_->biWidth == width && info_->biHeight == height && info_->biBitCount == bits) return true;
  Deletea();
  if (!kt_dib::ProfundidadValida(bits)) return false;
  TInfoDibIG info;
  TBitmapInfoHeaderIG& h = info.bmiHeader;
  h.biSize = 40;
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = static_cast<uint16_t>(bits);
  h.biCompression = kDibRGB;
  h.biSizeImage = static_cast<uint32_t>(std::max<int64_t>(kt_dib::BytesImagen(width, bits, AbsAlto(height)), 0));
  if (bits <= 8) h.biClrUsed = 1u << bits;
  if (bits == 16) kt_dib::PonMascaras565(info);
  if (bits <= 8) {
    if (paleta) {
      // The count is limited to the depth: 300 at 8 bits gives 256. A result of 0 turns into the
      // full table in InfoFromHeader.
      h.biClrUsed = static_cast<uint32_t>(std::clamp(colores, 0, 1 << bits));
      for (uint32_t i = 0; i < h.biClrUsed; ++i) {
        info.bmiColors[i].rgbBlue = static_cast<uint8_t>(paleta[i]);
        info.bmiColors[i].rgbGreen = static_cast<uint8_t>(paleta[i] >> 8);
        info.bmiColors[i].rgbRed = static_cast<uint8_t>(paleta[i] >> 16);
      }
    } else {
      for (uint32_t i = 0; i < h.biClrUsed; ++i) info.bmiColors[i] = TColorIG(i, i, i);
    }
  }
  return InfoFromHeader(info);
}

bool TDibIG::Crea3(int width, int height, int bits, int colores, const uint32_t* paleta, void* pixeles,
                   int bytes_fila) {
  // Rows may be longer than needed but not shorter: 100 pixels at 32 bits need 400 bytes, so 512
  // passes and 399 does not.
  if (!pixeles || bytes_fila < ScanBytes64(width, bits)) return false;
  if (!Crea(width, height, bits, colores, paleta)) return false;
  // The section now draws into the caller's memory.
  kt_platform::PixelBuffer memoria = seccion_->Pixeles();
  memoria.pixels = static_cast<uint8_t*>(pixeles);
  memoria.stride = bytes_fila;
  memoria.colores = nullptr;
  memoria.num_colores = 0;
  // Crea may have returned early with the old section still selected in the context, so release it
  // before replacing the section. The surfaces are reattached below for the same reason.
  LiberaMemDC();
  seccion_ = kt_platform::Bitmap::Envuelve(memoria);
  // The pixels are used in place, so the caller's memory must stay valid as long as this bitmap
  // uses it.
  bits_ = memoria.pixels;
  bytes_fila_ = bytes_fila;
  ReataSuperficies();
  return true;
}

bool TDibIG::Crea_Usando_SHLoadImageFile(const TStringNomFitx& nombre, DString& error) {
  TRelojTierra reloj;  // the wait cursor while the file is decoded
  kt_platform::ImagenDecodificada imagen;
  std::string motivo;
  if (!kt_platform::CargaImagenFichero(nombre.c_str(), imagen, motivo) || !Crea_de_Imagen(imagen)) {
    // `motivo` is dropped and the message names just the extension. A decoding failure leaves the
    // old bitmap, while a failure in Crea may have emptied it.
    error = "error in loadImageFile ";
    error += nombre.extension();
    return false;
  }
  return true;
}

bool TDibIG::Crea_Imagen_Memoria(const uint8_t* datos, size_t n) {
  kt_platform::ImagenDecodificada imagen;
  std::string motivo;
  return kt_platform::DecodificaImagen(datos, n, imagen, motivo) && Crea_de_Imagen(imagen);
}

bool TDibIG::Crea_de_Imagen(const kt_platform::ImagenDecodificada& imagen) {
  if (!Crea(imagen.ancho, imagen.alto, imagen.bits)) return false;
  // The loader gives rows top-down; this bitmap is bottom-up.
  const size_t fila = static_cast<size_t>(imagen.ancho) * (imagen.bits / 8);
  // Source rows are packed without padding, whereas Fila applies this bitmap's own row length,
  // hence a copy per row. Of 3 rows, source row 0 goes to row 2.
  for (int y = 0; y < imagen.alto; ++y)
    std::memcpy(Fila(imagen.alto - 1 - y), &imagen.pixeles[fila * y], fila);
  return true;
}

bool TDibIG::Asigna(const TDibIG& otro) {
  if (&otro == this) return true;
  if (!otro.cabecera_) {
    Deletea();
    return true;
  }
  TDibIG copia;
  if (!copia.InfoFromHeader(*otro.cabecera_)) return false;
  // The copy gets its own memory even when `otro` draws into a caller's. The two row lengths may
  // then differ, so just the bytes the width needs are copied from each row.
  const int64_t fila = ScanBytes64(otro.info_->biWidth, otro.info_->biBitCount);
  for (int y = 0; y < copia.AHeight(); ++y) {
    if (otro.Fila(y)) std::memcpy(copia.Fila(y), otro.Fila(y), fila);
  }
  Swap(copia);
  return true;
}

void TDibIG::Swap(TDibIG& o) {
  std::swap(reservado_, o.reservado_);
  std::swap(info_, o.info_);
  std::swap(mascaras_, o.mascaras_);
  std::swap(bits_, o.bits_);
  std::swap(usage_, o.usage_);
  std::swap(usage2_, o.usage2_);
  std::swap(paleta_, o.paleta_);
  std::swap(n_colores_, o.n_colores_);
  std::swap(palabra_, o.palabra_);
  std::swap(bytes_fila_, o.bytes_fila_);
  std::swap(seccion_, o.seccion_);
  std::swap(mem_dc_, o.mem_dc_);
  std::swap(objeto_previo_, o.objeto_previo_);
  std::swap(cabecera_, o.cabecera_);
  // The swapped raw pointers stay correct because the headers live on the heap and just change
  // owner. The surfaces are not swapped, so both objects must rebind theirs to the new pixels.
  ReataSuperficies();
  o.ReataSuperficies();
}

void TDibIG::Aplica_Filtro(TFiltroDib* filtro) {
  if (!info_ || !filtro || filtro->Test_Salida(*this) == 0) return;
  TDibIG nuevo;
  // A filter that fails leaves the bitmap unchanged, and the caller is not told.
  if (filtro->Aplica(*this, nuevo, nullptr)) Swap(nuevo);
}

uint32_t* TDibIG::GetPalete(int& n) const {
  n = 0;
  if (!info_) return nullptr;
  if (info_->biBitCount <= 8) {
    n = n_colores_;
    uint32_t* out = new uint32_t[std::max(n, 1)];
    for (int i = 0; i < n; ++i) out[i] = paleta_[i].Palabra();
    return out;
  }
  // With masks, three values are returned but n stays 0. In both cases the caller owns the array
  // and frees it with delete[].
  if (!mascaras_) return nullptr;
  uint32_t* out = new uint32_t[3];
  std::copy(mascaras_, mascaras_ + 3, out);
  return out;
}
