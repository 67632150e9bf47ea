// BMP files of TDibIG: Windows 3 (40-byte header) and OS/2 1.x (12-byte
// core header) files without compression, with bit fields, or run-length
// encoded (RLE8 for 8 bits, RLE4 for 4 bits, bottom-up only; decoded as they
// are read, so the bitmap holds plain rows).
//
// The reader trusts nothing in the file: header sizes, depths, compression,
// colour counts and the pixel offset are checked against the format and
// against the bytes the file holds before any memory is taken (a run-length
// image no larger than its data can fill, RleCabe), and it reads into a new
// bitmap that replaces this one only when the whole file was read.
#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "base/DString.hpp"
#include "base/FicheroQOR.hpp"
#include "base/MonitorProc.hpp"
#include "base/RelojTierra.hpp"
#include "base/StringNomFitx.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "graphics/bitmaps/DibIGInternal.hpp"

using kt_dib::AbsAlto;
using kt_dib::Lee16;
using kt_dib::Lee32;
using kt_dib::Pon16;
using kt_dib::Pon32;

namespace {

const char kErrorBmp[] = "Error reading the BMP file.";
constexpr int kCabeceraFichero = 14;

// Bytes left in the file after the current position.
int64_t Quedan(TFicheroQOR& f) { return std::max<int64_t>(f.FileSize64() - f.PosActual64(), 0); }

void LeeCabecera40(const uint8_t* b, TBitmapInfoHeaderIG& h) {
  h.biWidth = static_cast<int32_t>(Lee32(b + 4));
  h.biHeight = static_cast<int32_t>(Lee32(b + 8));
  h.biPlanes = Lee16(b + 12);
  h.biBitCount = Lee16(b + 14);
  h.biCompression = Lee32(b + 16);
  h.biSizeImage = Lee32(b + 20);
  h.biXPelsPerMeter = static_cast<int32_t>(Lee32(b + 24));
  h.biYPelsPerMeter = static_cast<int32_t>(Lee32(b + 28));
  h.biClrUsed = Lee32(b + 32);
  h.biClrImportant = Lee32(b + 36);
}

void LeeCabecera12(const uint8_t* b, TBitmapInfoHeaderIG& h) {
  h.biWidth = Lee16(b + 4);
  h.biHeight = Lee16(b + 6);
  h.biPlanes = Lee16(b + 8);
  h.biBitCount = Lee16(b + 10);
}

void EscribeCabecera40(const TBitmapInfoHeaderIG& h, uint8_t* b) {
  Pon32(b, 40);
  Pon32(b + 4, static_cast<uint32_t>(h.biWidth));
  Pon32(b + 8, static_cast<uint32_t>(h.biHeight));
  Pon16(b + 12, h.biPlanes);
  Pon16(b + 14, h.biBitCount);
  Pon32(b + 16, h.biCompression);
  Pon32(b + 20, h.biSizeImage);
  Pon32(b + 24, static_cast<uint32_t>(h.biXPelsPerMeter));
  Pon32(b + 28, static_cast<uint32_t>(h.biYPelsPerMeter));
  Pon32(b + 32, h.biClrUsed);
  Pon32(b + 36, h.biClrImportant);
}

// One field of a bit-field pixel scaled to `ancho` bits.
unsigned Escala(uint32_t v, uint32_t mascara, int ancho) {
  if (mascara == 0) return 0;
  int shift = 0;
  while (!((mascara >> shift) & 1)) ++shift;
  const uint64_t max = mascara >> shift;
  const uint64_t destino = (1u << ancho) - 1;
  return static_cast<unsigned>((((v & mascara) >> shift) * destino + max / 2) / max);
}

// Run-length encoded rows (RLE8 or RLE4, `bits` 8 or 4) into the plain
// rows of `dib`, bottom row first. Pairs (count, value) repeat a value;
// count 0 escapes: 0 ends the row, 1 the bitmap, 2 moves right and up by
// the next two bytes, 3 and more is a literal run of that many pixels
// padded to an even number of bytes. Pixels a run puts outside the bitmap
// are dropped; pixels no run reaches keep index 0. Stops where the data end.
void DescomprimeRLE(const uint8_t* d, size_t n, int bits, TDibIG& dib) {
  const int ancho = dib.Width(), alto = dib.AHeight();
  int x = 0, y = 0;
  auto pon = [&](unsigned indice) {
    if (x < ancho && y < alto) dib.SetPixel(x, y, indice);
    ++x;
  };
  size_t i = 0;
  while (i + 1 < n && y < alto) {
    const unsigned cuenta = d[i], valor = d[i + 1];
    i += 2;
    if (cuenta > 0) {
      for (unsigned k = 0; k < cuenta && x < ancho; ++k)
        pon(bits == 8 ? valor : (k & 1 ? valor & 0xF : valor >> 4));
      continue;
    }
    if (valor == 0) {
      x = 0, ++y;
    } else if (valor == 1) {
      return;
    } else if (valor == 2) {
      if (i + 1 >= n) return;
      x += d[i], y += d[i + 1];
      i += 2;
    } else {
      const size_t bytes = bits == 8 ? valor : (valor + 1) / 2;
      if (i + bytes > n) return;
      for (unsigned k = 0; k < valor && x < ancho; ++k)
        pon(bits == 8 ? d[i + k] : (k & 1 ? d[i + k / 2] & 0xF : d[i + k / 2] >> 4));
      i += (bytes + 1) & ~size_t(1);
    }
  }
}

// Whether `n` bytes of run-length data can fill an image of that size, so
// that a small file cannot make the reader take and clear a bitmap of any
// size: every row takes at least one byte pair (a run, or the pair that
// ends it), and a pair places at most 255 pixels. Every row written out
// whole by runs, as encoders write them, passes; a file that leaves most of
// its image to row ends, moves or an early end of the bitmap does not.
bool RleCabe(const TBitmapInfoHeaderIG& h, int64_t n) {
  const int64_t pares = n / 2;
  const int64_t alto = AbsAlto(h.biHeight);
  return alto <= pares && static_cast<int64_t>(h.biWidth) * alto <= 255 * pares;
}

}  // namespace

bool TDibIG::Lee_Cabecera_File_BMP(const TStringNomFitx& nombre, int& width, int& height, int& bits) {
  TFicheroQOR f;
  if (!f.Abre(nombre, FQ_READ | FQ_BINARY)) return false;
  uint8_t b[kCabeceraFichero + 40];
  if (!f.LeeBytes(b, kCabeceraFichero + 4) || b[0] != 'B' || b[1] != 'M') return false;
  const uint32_t tam = Lee32(b + kCabeceraFichero);
  if ((tam != 12 && tam != 40) || !f.LeeBytes(b + kCabeceraFichero + 4, static_cast<int>(tam) - 4)) return false;
  TBitmapInfoHeaderIG h;
  if (tam == 12) LeeCabecera12(b + kCabeceraFichero, h);
  else LeeCabecera40(b + kCabeceraFichero, h);
  width = h.biWidth;
  height = h.biHeight;
  bits = h.biBitCount;
  return true;
}

bool TDibIG::ReadFile_BMP(const TStringNomFitx& nombre, DString& error, TMonitorProc* monitor) {
  TRelojTierra reloj;  // the wait cursor while the file is read
  TFicheroQOR f;
  if (!f.Abre(nombre, FQ_READ | FQ_BINARY)) {
    error = "Error: File not found: ";
    error += nombre.c_str();
    return false;
  }
  return Read_BMP_FicheroQOR(f, true, error, monitor);
}

// Header size, the header itself, and the checks of what this reader can
// hold. `info` gets a 40-byte header in every case.
bool TDibIG::LeeCabeceraInfo(TFicheroQOR& f, TInfoDibIG& info, bool& os2, uint32_t& comprimido,
                             DString& error) {
  uint8_t b[40];
  if (!f.LeeBytes(b, 4)) return error += " 2", false;
  const uint32_t tam = Lee32(b);
  if (tam != 12 && tam != 40) return error += " 3", false;
  if (!f.LeeBytes(b + 4, static_cast<int>(tam) - 4)) return error += " Invalid PM 1.x DIB Header", false;
  os2 = tam == 12;
  TBitmapInfoHeaderIG& h = info.bmiHeader;
  if (os2) LeeCabecera12(b, h);
  else LeeCabecera40(b, h);
  h.biSize = 40;
  if (h.biPlanes != 1) return error += "Invalid number of planes in DIB", false;
  if (!kt_dib::ProfundidadValida(h.biBitCount)) return error += " Unsupported bit count", false;
  const bool campos = h.biCompression == kDibBitFields && (h.biBitCount == 16 || h.biBitCount == 32);
  const bool rle = (h.biCompression == kDibRLE8 && h.biBitCount == 8) || (h.biCompression == kDibRLE4 && h.biBitCount == 4);
  if (h.biCompression != kDibRGB && !campos && !rle) return error += " Unsupported compression", false;
  if (rle && h.biHeight < 0) return error += " Run-length encoding of a top-down image", false;
  comprimido = rle ? h.biSizeImage : 0;
  const int64_t bytes = kt_dib::BytesImagen(h.biWidth, h.biBitCount, AbsAlto(h.biHeight));
  if (bytes < 0 || AbsAlto(h.biHeight) > INT_MAX) return error += " Image too large or empty", false;
  h.biSizeImage = static_cast<uint32_t>(bytes);
  return true;
}

// Masks of bit-field files and the colour table. `antes_pixeles` is how
// many bytes lie between the header and the pixels (-1: unknown); a table
// is read only as far as that, and entries beyond the depth are skipped.
bool TDibIG::LeeMascarasYTabla(TFicheroQOR& f, TInfoDibIG& info, bool os2, int64_t antes_pixeles,
                               DString& error) {
  TBitmapInfoHeaderIG& h = info.bmiHeader;
  const bool limitado = antes_pixeles >= 0;
  if (h.biCompression == kDibBitFields) {
    uint8_t m[12];
    if (!f.LeeBytes(m, 12)) return error += "Could not read DIB color table", false;
    for (int i = 0; i < 3; ++i) info.mascaras[i] = Lee32(m + 4 * i);
    antes_pixeles -= 12;
  }
  const int entrada = os2 ? 3 : 4;
  const int64_t cabida = h.biBitCount <= 8 ? 1 << h.biBitCount : 0;
  int64_t en_fichero = h.biClrUsed != 0 ? h.biClrUsed : cabida;
  if (limitado) en_fichero = std::clamp<int64_t>(antes_pixeles / entrada, 0, en_fichero);
  if (en_fichero * entrada > std::min<int64_t>(Quedan(f), INT_MAX))
    return error += "Could not read DIB color table", false;
  const int64_t leidas = std::min(en_fichero, cabida);
  uint8_t t[256 * 4];
  if (leidas > 0 && !f.LeeBytes(t, static_cast<int>(leidas * entrada)))
    return error += "Could not read DIB color table", false;
  for (int i = 0; i < leidas; ++i) {
    info.bmiColors[i].rgbBlue = t[i * entrada];
    info.bmiColors[i].rgbGreen = t[i * entrada + 1];
    info.bmiColors[i].rgbRed = t[i * entrada + 2];
    info.bmiColors[i].rgbReserved = os2 ? 0 : t[i * entrada + 3];
  }
  if (en_fichero > leidas) f.Skip(static_cast<int>((en_fichero - leidas) * entrada));
  // A table cut short keeps its missing entries black.
  h.biClrUsed = static_cast<uint32_t>(cabida);
  return true;
}

bool TDibIG::Read_BMP_FicheroQOR(TFicheroQOR& f, bool con_cabecera_fichero, DString& error,
                                 TMonitorProc* monitor) {
  error = kErrorBmp;
  int64_t desplazamiento = 0;  // pixels from the end of the file header [bytes]; 0: unknown
  if (con_cabecera_fichero) {
    uint8_t b[kCabeceraFichero];
    if (!f.LeeBytes(b, kCabeceraFichero) || b[0] != 'B' || b[1] != 'M') return error += " 1", false;
    const uint32_t off = Lee32(b + 10);
    desplazamiento = off ? static_cast<int64_t>(off) - kCabeceraFichero : 0;
  }
  const int64_t inicio_info = f.PosActual64();
  TInfoDibIG info;
  bool os2 = false;
  uint32_t comprimido = 0;
  if (!LeeCabeceraInfo(f, info, os2, comprimido, error)) return false;
  const int64_t antes_pixeles =
      desplazamiento > 0 ? std::max<int64_t>(desplazamiento - (f.PosActual64() - inicio_info), 0) : -1;
  if (!LeeMascarasYTabla(f, info, os2, antes_pixeles, error)) return false;
  const int64_t salto = desplazamiento > 0 ? desplazamiento - (f.PosActual64() - inicio_info) : 0;
  const bool rle = info.bmiHeader.biCompression == kDibRLE8 || info.bmiHeader.biCompression == kDibRLE4;
  // Run-length data: the size the header gives, or all that follows.
  const int64_t a_leer = !rle ? info.bmiHeader.biSizeImage
                              : comprimido ? comprimido : Quedan(f) - std::max<int64_t>(salto, 0);
  // A pixel offset past the end leaves run-length data of negative size.
  if (salto > INT_MAX || a_leer < 0 || a_leer > INT_MAX || std::max<int64_t>(salto, 0) + a_leer > Quedan(f))
    return error += "Could not read DIB bits", false;
  if (rle && !RleCabe(info.bmiHeader, a_leer)) return error += " Run-length data too short for the image", false;
  if (rle) info.bmiHeader.biCompression = kDibRGB;
  TDibIG nuevo;
  if (!nuevo.InfoFromHeader(info)) return error += "  Error alocating memory for the bitmap.", false;
  if (salto > 0) f.Skip(static_cast<int>(salto));
  if (rle) {
    std::vector<uint8_t> datos(static_cast<size_t>(a_leer));
    if (!f.LeeBytes(datos.data(), static_cast<int>(a_leer), monitor)) return error += "Could not read DIB bits", false;
    std::memset(nuevo.bits_, 0, static_cast<size_t>(nuevo.BitsSize()));
    DescomprimeRLE(datos.data(), datos.size(), info.bmiHeader.biBitCount, nuevo);
  } else if (!f.LeeBytes(nuevo.bits_, static_cast<int>(info.bmiHeader.biSizeImage), monitor)) {
    return error += "Could not read DIB bits", false;
  }
  nuevo.NormalizaMascaras();
  Swap(nuevo);
  error = "";
  return true;
}

// Bit-field pixels whose masks are not the ones this bitmap works in are
// rewritten once: 16 bits to RGB565, 32 bits to blue, green, red bytes.
// Files without compression are taken as they are (16 bits as RGB565, the
// way this system writes them).
void TDibIG::NormalizaMascaras() {
  TInfoDibIG& c = *cabecera_;
  const int bits = c.bmiHeader.biBitCount;
  if ((bits != 16 && bits != 32) || c.bmiHeader.biCompression != kDibBitFields) return;
  const uint32_t* m = c.mascaras;
  const bool propias = bits == 16 ? (m[0] == 0xF800 && m[1] == 0x07E0 && m[2] == 0x001F)
                                  : (m[0] == 0xFF0000 && m[1] == 0xFF00 && m[2] == 0xFF);
  for (int y = 0; !propias && y < AHeight(); ++y) {
    uint8_t* fila = Fila(y);
    for (int x = 0; x < c.bmiHeader.biWidth; ++x) {
      if (bits == 16) {
        const uint32_t v = Lee16(fila + 2 * x);
        Pon16(fila + 2 * x, Escala(v, m[0], 5) << 11 | Escala(v, m[1], 6) << 5 | Escala(v, m[2], 5));
      } else {
        uint8_t* p = fila + 4 * x;
        const uint32_t v = Lee32(p);
        p[0] = static_cast<uint8_t>(Escala(v, m[2], 8));
        p[1] = static_cast<uint8_t>(Escala(v, m[1], 8));
        p[2] = static_cast<uint8_t>(Escala(v, m[0], 8));
        p[3] = 0;
      }
    }
  }
  if (bits == 16) kt_dib::PonMascaras565(c);
  else c.bmiHeader.biCompression = kDibRGB;
  Enlaza();
}

bool TDibIG::Save_BMP_FicheroQOR(TFicheroQOR& f, bool con_cabecera_fichero, TMonitorProc* monitor) {
  if (!info_) return false;
  const bool campos = info_->biCompression == kDibBitFields;
  const int tabla = info_->biBitCount <= 8 ? n_colores_ : 0;
  const int64_t fila = kt_dib::ScanBytes64(info_->biWidth, info_->biBitCount);
  const int64_t tam_imagen = fila * AHeight();
  const uint32_t h = 40 + (campos ? 12 : 0) + 4 * tabla;
  TBitmapInfoHeaderIG cab = *info_;
  cab.biSizeImage = static_cast<uint32_t>(tam_imagen);
  cab.biClrUsed = static_cast<uint32_t>(tabla);
  uint8_t b[kCabeceraFichero + 40 + 12 + 256 * 4];
  uint8_t* p = b;
  if (con_cabecera_fichero) {
    p[0] = 'B', p[1] = 'M';
    Pon32(p + 2, static_cast<uint32_t>(tam_imagen + h + kCabeceraFichero));
    Pon32(p + 6, 0);
    Pon32(p + 10, kCabeceraFichero + h);
    p += kCabeceraFichero;
  }
  EscribeCabecera40(cab, p);
  p += 40;
  for (int i = 0; campos && i < 3; ++i, p += 4) Pon32(p, mascaras_[i]);
  for (int i = 0; i < tabla; ++i, p += 4) Pon32(p, paleta_[i].Palabra());
  if (!f.GuardaBytes(b, static_cast<int>(p - b))) return false;
  if (!bits_) return false;
  if (LineSizeBytes() == fila) return f.GuardaBytes(bits_, static_cast<int>(tam_imagen), monitor);
  // Pixel memory of the caller with longer rows: written row by row.
  if (monitor) monitor->Start(AHeight());
  for (int y = 0; y < AHeight(); ++y) {
    if (!f.GuardaBytes(Fila(y), static_cast<int>(fila))) return false;
    if (monitor) monitor->Pon_Pos(y + 1);
  }
  return true;
}
