// Geometry of TDibIG: row order, shifts, rectangle copies, sub-images,
// nearest-pixel stretch, turned copies and masks. Rows are counted in
// memory order (row 0 first in memory), as GetPixel counts them.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/MonitorProc.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "graphics/bitmaps/DibIGInternal.hpp"
#include "graphics/bitmaps/SuperficiesDib.hpp"
#include "graphics/context/GeometriaIG.hpp"

namespace {

// The box around a w x h image turned by `a` [radians] about its corner
// (0, 0): its smallest corner and its size, each side rounded up.
struct Caja {
  // Zero or negative: a quarter turn of 100 x 50 puts the corner at x = -50. Copia_Girando adds it
  // to get from box columns and rows back to turned coordinates.
  double min_x = 0, min_y = 0;
  int ancho = 0, alto = 0;
};

// Turns the four corners and keeps the extremes. For 100 x 50 and a quarter turn they land on (0,
// 0), (-50, 0), (-50, 100) and (0, 100), so the box starts at (-50, 0) and measures 50 x 100.
Caja CajaGirada(int w, int h, double a) {
  const double c = std::cos(a), s = std::sin(a);
  const double xs[4] = {0, 0, static_cast<double>(w), static_cast<double>(w)};
  const double ys[4] = {0, static_cast<double>(h), static_cast<double>(h), 0};
  // Starting from 0 adds no false extreme, because the corner (0, 0) stays in place at any angle.
  double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  for (int i = 0; i < 4; ++i) {
    const double x = xs[i] * c - ys[i] * s, y = xs[i] * s + ys[i] * c;
    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
  }
  // Rounded up, but not for the last bits of cos and sin: a quarter turn of
  // 100 x 50 is 50 x 100, not 51 x 100.
  constexpr double kHolgura = 1e-9;
  return Caja{x0, y0, static_cast<int>(std::ceil(x1 - x0 - kHolgura)), static_cast<int>(std::ceil(y1 - y0 - kHolgura))};
}

// Reports the row before asking for a stop. Without a monitor the work cannot be cancelled.
bool Cancela(TMonitorProc* monitor, int fila) {
  if (!monitor) return false;
  monitor->Pon_Pos(fila);
  return monitor->HayStop();
}

}  // namespace

// Colour-table words of this bitmap (blue in the lowest byte).
static std::vector<uint32_t> TablaDe(const TDibIG& d) {
  // Empty when the bitmap has no colour table; the callers then hand Crea a null pointer instead
  // of the data of an empty vector.
  std::vector<uint32_t> t(static_cast<size_t>(std::max(d.NumColoresPaleta(), 0)));
  for (size_t i = 0; i < t.size(); ++i) t[i] = d.GetPallete()[i].Palabra();
  return t;
}

// A positive height means bottom-up. The sign of the height is flipped and the rows are reversed
// in memory together, so the picture looks the same; doing just one of the two would turn it
// upside down.
void TDibIG::SetYDirection(bool bottom_up) {
  if (!info_ || !bits_ || (info_->biHeight > 0) == bottom_up) return;
  TInfoDibIG info = *cabecera_;
  info.bmiHeader.biHeight = -info.bmiHeader.biHeight;
  TDibIG nuevo;
  if (!nuevo.InfoFromHeader(info)) return;
  const int alto = AHeight();
  // The shorter of the two row sizes, so that neither bitmap is read or written past its row.
  const int64_t bytes = std::min<int64_t>(LineSizeBytes(), nuevo.LineSizeBytes());
  for (int y = 0; y < alto; ++y) std::memcpy(nuevo.Fila(y), Fila(alto - 1 - y), bytes);
  Swap(nuevo);
}

// Moves the whole pixel memory as one run of bytes, so pixels pushed off the end of a row enter
// the next one, and the bytes left behind keep their old values. Below 8 bits a pixel has no byte
// of its own and nothing is done.
void TDibIG::Desplaza(int dx, int dy) {
  if (!info_ || !bits_ || info_->biBitCount < 8) return;
  const int64_t total = static_cast<int64_t>(LineSizeBytes()) * AHeight();
  // For a 24-bit image 10 pixels wide the padded row has 32 bytes, so dx = 1, dy = 1 gives 32 + 3
  // = 35 bytes.
  const int64_t paso = static_cast<int64_t>(dy) * LineSizeBytes() + static_cast<int64_t>(dx) * (info_->biBitCount / 8);
  // A shift by the whole image or more would leave no byte to move, and the sizes below would go
  // to zero or under.
  if (paso == 0 || std::llabs(paso) >= total) return;
  // Source and target overlap, hence memmove. With a negative step the source starts at `bits_ -
  // paso`, further on in memory.
  if (paso > 0) std::memmove(bits_ + paso, bits_, static_cast<size_t>(total - paso));
  else std::memmove(bits_, bits_ - paso, static_cast<size_t>(total + paso));
}

// Copies raw bytes with no colour conversion, which is why both depths must be equal. Colour
// tables are neither compared nor copied, so palette pixels keep their index and take this
// bitmap's colours.
bool TDibIG::CopiaBits(const TRectIG& r, const TPointIG& desde, const TDibIG& origen) {
  if (!info_ || !origen.info_ || Bits_Per_Pixel() != origen.Bits_Per_Pixel()) return false;
  const int bits = Bits_Per_Pixel();
  // Areas outside either bitmap are refused instead of reaching past the rows.
  if (r.left < 0 || r.top < 0 || r.right > Width() || r.bottom > AHeight() || desde.x < 0 || desde.y < 0 ||
      desde.x + r.Width() > origen.Width() || desde.y + r.Height() > origen.AHeight())
    return false;
  // Bytes of the pixels alone: 10 pixels of 24 bits are 30 bytes, and the row padding is not
  // touched.
  const int64_t bytes = static_cast<int64_t>(r.Width()) * bits / 8;
  for (int i = 0; i < r.Height(); ++i) {
    uint8_t* d = Fila(r.top + i);
    const uint8_t* s = origen.Fila(desde.y + i);
    if (d && s && bytes > 0)
      std::memmove(d + static_cast<int64_t>(r.left) * bits / 8, s + static_cast<int64_t>(desde.x) * bits / 8, bytes);
  }
  return true;
}

// Copies pixel by pixel through the checked accessors, so `r` may stick out of the bitmap: the
// part outside reads as the default colour or as index 0. A 16-bit source gives a 24-bit result.
bool TDibIG::Copia_Trozo(TDibIG& salida, const TRectIG& r) const {
  if (!info_ || &salida == this) return false;
  const int bits = Bits_Per_Pixel() == 16 ? 24 : Bits_Per_Pixel();
  const std::vector<uint32_t> tabla = TablaDe(*this);
  salida.Deletea();
  // The sign of the height is carried over, so the piece keeps the row order of its source.
  if (!salida.Crea(r.Width(), Height() < 0 ? -r.Height() : r.Height(), bits, static_cast<int>(tabla.size()),
                   tabla.empty() ? nullptr : tabla.data()))
    return false;
  for (int y = 0; y < r.Height(); ++y) {
    for (int x = 0; x < r.Width(); ++x) {
      // Above 8 bits the colour is copied. Below, the index is copied as it is, which holds
      // because `salida` was made with the same colour table, and it spares a table search for
      // each pixel.
      if (Bits_Per_Pixel() > 8) salida.SetPixel(x, y, GetPixel(r.left + x, r.top + y));
      else salida.SetPixel(x, y, GetPixelIndex(r.left + x, r.top + y));
    }
  }
  return true;
}

// Reduces the region `origen` to the wanted size by taking one source pixel for each result pixel,
// without averaging. The unnamed flag has no effect.
bool TDibIG::Genera_SubTdib_dir(const TRectIG& deseado, const TRectIG& origen, TDibIG& salida, bool,
                                TMonitorProc* monitor) {
  const int w = origen.Width(), h = origen.Height();
  if (!info_ || !bits_ || w < 1 || h < 1 || &salida == this) return false;
  // Never enlarged: a wanted size beyond the region gives the region's.
  const bool mayor = static_cast<double>(deseado.Width()) / w > 1.0 || static_cast<double>(deseado.Height()) / h > 1.0;
  const int ancho = mayor ? w : deseado.Width(), alto = mayor ? h : deseado.Height();
  if (ancho < 1 || alto < 1) return false;
  const double sx = static_cast<double>(w) / ancho, sy = static_cast<double>(h) / alto;
  const std::vector<uint32_t> tabla = TablaDe(*this);
  salida.Deletea();
  if (!salida.Crea(ancho, Height() < 0 ? -alto : alto, Bits_Per_Pixel(), static_cast<int>(tabla.size()),
                   tabla.empty() ? nullptr : tabla.data()))
    return false;
  if (monitor) monitor->Start(alto);
  const int bits = Bits_Per_Pixel(), bpp = bits / 8;
  for (int r = 0; r < alto; ++r) {
    // A stop returns false but leaves `salida` created, with the rows done so far.
    if (Cancela(monitor, r)) return false;
    // Rounded down: 100 rows reduced to 40 give a step of 2.5, so result row 3 reads row 7 of the
    // region. Rows and columns outside this bitmap are skipped and keep what Crea left there.
    const int fila = static_cast<int>(r * sy + origen.top);
    if (fila < 0 || fila >= AHeight()) continue;
    for (int c = 0; c < ancho; ++c) {
      const int col = static_cast<int>(c * sx + origen.left);
      if (col < 0 || col >= Width()) continue;
      if (bits >= 8) std::memcpy(salida.Fila(r) + c * bpp, Fila(fila) + col * bpp, bpp);
      else salida.SetPixel(c, r, GetPixelIndex(col, fila));
    }
  }
  return true;
}

// The source area must lie wholly inside `fuente`, while the target may stick out of this bitmap
// and is clipped in the loops.
bool TDibIG::StretchDIBits(const TRectIG& destino, const TRectIG& origen, const TDibIG& fuente) {
  if (!info_ || !bits_ || !fuente.info_ || !fuente.bits_ || origen.Width() <= 0 || origen.Height() <= 0 ||
      origen.left < 0 || origen.top < 0 || origen.right > fuente.Width() || origen.bottom > fuente.AHeight() ||
      destino.Width() <= 0 || destino.Height() <= 0)
    return false;
  const double sx = static_cast<double>(origen.Width()) / destino.Width();
  const double sy = static_cast<double>(origen.Height()) / destino.Height();
  // Entries of `fuente` replace those of this table, so that copied indices show the same colours.
  // Pixels outside `destino` change colour with them.
  for (int i = 0; i < std::min(n_colores_, fuente.n_colores_); ++i) paleta_[i] = fuente.paleta_[i];
  const int bits = Bits_Per_Pixel(), bpp = bits / 8;
  const bool misma = bits == fuente.Bits_Per_Pixel();
  const int y1 = std::min(destino.bottom, AHeight());
  // `n` counts from the top of `destino` even while `y` is negative, so clipping cuts the image
  // instead of shifting it: with top = -10 and a step of 2, row 0 reads row 20 of the source area.
  for (int y = destino.top, n = 0; y < y1; ++y, ++n) {
    const int fila = static_cast<int>(n * sy + origen.top);
    if (y < 0) continue;
    double col = origen.left;
    // `col` advances on the columns left of the bitmap too, for the same reason.
    for (int x = destino.left; x < std::min(destino.right, Width()); ++x, col += sx) {
      if (x < 0) continue;
      const int c = static_cast<int>(col);
      if (misma && bits >= 8) std::memcpy(Fila(y) + x * bpp, fuente.Fila(fila) + c * bpp, bpp);
      else if (misma) SetPixel(x, y, fuente.GetPixelIndex(c, fila));
      else SetPixel(x, y, fuente.GetPixel(c, fila));
    }
  }
  return true;
}

// Bytes of the turned pixels without row padding, or -1 without a bitmap. An 8-bit 100 x 50 image
// at a quarter turn gives 50 * 100 = 5000, though its padded rows of 52 bytes would take 5200.
int TDibIG::Tamanyo_Girado(double angulo) const {
  if (!info_) return -1;
  const Caja caja = CajaGirada(Width(), AHeight(), angulo);
  return static_cast<int>(static_cast<int64_t>(caja.ancho) * caja.alto * Bits_Per_Pixel() / 8);
}

bool TDibIG::Copia_Girando(TDibIG& origen, double a, const TColorIG& clave, bool rellena_fuera,
                           const TColorIG& fondo, TMonitorProc* monitor) {
  Deletea();
  if (&origen == this || !origen.info_ || !origen.bits_ ||
      (origen.info_->biCompression != kDibRGB && origen.info_->biCompression != kDibBitFields))
    return false;
  // Rows are counted in memory order, so in a top-down image the y axis runs the other way; the
  // angle changes sign to keep the visible direction of the turn.
  if (origen.Height() < 0) a = -a;
  const double c = std::cos(a), s = std::sin(a);
  const int w = origen.Width(), h = origen.AHeight();
  const Caja caja = CajaGirada(w, h, a);
  const std::vector<uint32_t> tabla = TablaDe(origen);
  const bool creado = Crea(caja.ancho, origen.Height() < 0 ? -caja.alto : caja.alto, origen.Bits_Per_Pixel(),
                           static_cast<int>(tabla.size()), tabla.empty() ? nullptr : tabla.data());
  if (monitor) monitor->Start(caja.alto);
  // The kit turns the 16-bit surfaces (both bitmaps become 16 bits).
  if (creado) {
    // `origen` is not const because this step can change its depth. The colour key goes on the
    // target surface alone. Where no surfaces result, the pixel loop further down does the work.
    CreateSurfaceGDW(&clave);
    origen.CreateSurfaceGDW();
  }
  if (creado && superficie_ && origen.superficie_) {
    SetAllPixels(clave);
    kt_platform::EfectosBlit fx;
    // The angle goes in hundredths of a degree, cut to an integer: 1 radian becomes 5729.
    fx.rotacion = static_cast<int>(a * 57.29577951308232 * 100);
    fx.escala = 100;
    return kt_platform::Blt(kt_platform::DestinoDe(*superficie_), nullptr, *origen.superficie_, nullptr,
                            kt_platform::kBltRotacion, &fx) == kt_platform::kBltOk;
  }
  if (!creado) return false;
  // Read only now, since CreateSurfaceGDW may have taken the bitmaps from 8 or 24 to 16 bits. The
  // copy below relies on both having the same depth.
  const int bits = Bits_Per_Pixel(), bpp = bits / 8;
  const unsigned indice_clave = bits <= 8 ? static_cast<unsigned>(std::max(IndexColorPal(clave, false), 0)) : 0;
  // `fondo` stays visible outside the turned image unless `rellena_fuera` asks for `clave` there.
  SetAllPixels(fondo);
  for (int y = 0; y < caja.alto; ++y) {
    if (Cancela(monitor, y)) return false;
    for (int x = 0; x < caja.ancho; ++x) {
      // Pixel centres, rounded down: truncating the corners instead would
      // drop the source's first row or column at a quarter turn.
      const double X = x + 0.5 + caja.min_x, Y = y + 0.5 + caja.min_y;
      // Goes from each target pixel back to its source with the inverse turn, so no holes appear.
      // For 100 x 50 at a quarter turn, pixel (0, 0) has X = -49.5 and Y = 0.5, which gives column
      // 0 and row 49.
      const int col = static_cast<int>(std::floor(X * c + Y * s)), fila = static_cast<int>(std::floor(Y * c - X * s));
      if (col >= 0 && col < w && fila >= 0 && fila < h) {
        if (bits >= 8) std::memcpy(Fila(y) + x * bpp, origen.Fila(fila) + col * bpp, bpp);
        else SetPixel(x, y, origen.GetPixelIndex(col, fila));
      } else if (rellena_fuera) {
        if (bits <= 8) SetPixel(x, y, indice_clave);
        else SetPixel(x, y, clave);
      }
    }
  }
  return true;
}

// Builds a 1-bit mask with 1 where `origen` has the colour `c`, and alters `origen` too: those
// pixels are painted with the default colour. Any previous content of this bitmap is lost.
void TDibIG::Crea_Mascara(TDibIG& origen, const TColorIG& c) {
  if (&origen == this || !origen.info_) return;
  // Must come before the loop: SetPixel paints a palette image with the nearest table entry, so
  // the default colour needs an entry of its own.
  origen.Verifica_Paleta_Negro();
  const uint32_t tabla[2] = {0x000000, 0xFFFFFF};
  Deletea();
  if (!Crea(origen.Width(), origen.Height(), 1, 2, tabla)) return;
  // Only the three colour bytes are compared; the top byte of the word has no say.
  const uint32_t buscado = c.Word() & 0xFFFFFF;
  for (int y = 0; y < AHeight(); ++y) {
    for (int x = 0; x < Width(); ++x) {
      const bool igual = (origen.GetPixel(x, y).Word() & 0xFFFFFF) == buscado;
      // The unsigned literals choose the index overload of SetPixel, which writes the bit without
      // a colour search.
      SetPixel(x, y, igual ? 1u : 0u);
      if (igual) origen.SetPixel(x, y, TColorIG());
    }
  }
}
