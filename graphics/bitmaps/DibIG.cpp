#include "graphics/bitmaps/DibIG.hpp"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "base/DString.hpp"
#include "base/RelojTierra.hpp"
#include "base/StringNomFitx.hpp"
#include "graphics/bitmaps/DibIGInternal.hpp"
#include "graphics/bitmaps/FiltroDib.hpp"
#include "platform/ImageFile.hpp"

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
  // The kit surfaces only borrow the pixel memory; none is made yet.
  superficie_ = nullptr;
  superficie_alfa_ = nullptr;
  info_ = nullptr;
  mascaras_ = nullptr;
  bits_ = nullptr;
  paleta_ = nullptr;
  usage_ = usage2_ = 0;
  n_colores_ = 0;
  palabra_ = 0;
  bytes_fila_ = -1;
  memoria_.reset();
  cabecera_.reset();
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
  return info_ ? static_cast<int64_t>(info_->biWidth) * AbsAlto(info_->biHeight) * info_->biBitCount / 8 : 0;
}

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
  const TBitmapInfoHeaderIG& h = info.bmiHeader;
  if (!kt_dib::ProfundidadValida(h.biBitCount)) return false;
  const int64_t bytes = kt_dib::BytesImagen(h.biWidth, h.biBitCount, AbsAlto(h.biHeight));
  if (bytes < 0) return false;
  std::unique_ptr<uint8_t[]> memoria(new (std::nothrow) uint8_t[bytes]());
  if (!memoria) return false;
  Deletea();
  cabecera_ = std::make_unique<TInfoDibIG>(info);
  // Palette bitmaps carry their table size in the header, clamped to the
  // depth, so that a written file says how long its table is.
  TBitmapInfoHeaderIG& propia = cabecera_->bmiHeader;
  if (propia.biBitCount <= 8) {
    const uint32_t max = 1u << propia.biBitCount;
    propia.biClrUsed = propia.biClrUsed == 0 ? max : std::min(propia.biClrUsed, max);
  } else {
    propia.biClrUsed = 0;
  }
  if (propia.biBitCount != 16 && propia.biBitCount != 32 && propia.biCompression == kDibBitFields)
    propia.biCompression = kDibRGB;
  memoria_ = std::move(memoria);
  bits_ = memoria_.get();
  Enlaza();
  return true;
}

bool TDibIG::Crea(int width, int height, int bits, int colores, const uint32_t* paleta) {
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
  if (!pixeles || bytes_fila < ScanBytes64(width, bits)) return false;
  if (!Crea(width, height, bits, colores, paleta)) return false;
  memoria_.reset();
  bits_ = static_cast<uint8_t*>(pixeles);
  bytes_fila_ = bytes_fila;
  return true;
}

bool TDibIG::Crea_Usando_SHLoadImageFile(const TStringNomFitx& nombre, DString& error) {
  TRelojTierra reloj;  // the wait cursor while the file is decoded
  kt_platform::ImagenDecodificada imagen;
  std::string motivo;
  if (!kt_platform::CargaImagenFichero(nombre.c_str(), imagen, motivo) ||
      !Crea(imagen.ancho, imagen.alto, imagen.bits)) {
    error = "error in loadImageFile ";
    error += nombre.extension();
    return false;
  }
  // The loader gives rows top-down; this bitmap is bottom-up.
  const size_t fila = static_cast<size_t>(imagen.ancho) * (imagen.bits / 8);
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
  std::swap(memoria_, o.memoria_);
  std::swap(cabecera_, o.cabecera_);
}

void TDibIG::Aplica_Filtro(TFiltroDib* filtro) {
  if (!info_ || !filtro || filtro->Test_Salida(*this) == 0) return;
  TDibIG nuevo;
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
  if (!mascaras_) return nullptr;
  uint32_t* out = new uint32_t[3];
  std::copy(mascaras_, mascaras_ + 3, out);
  return out;
}
