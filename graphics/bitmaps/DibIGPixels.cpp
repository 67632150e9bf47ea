// Pixel access and the colour table of TDibIG.
#include <algorithm>
#include <cstring>

#include "graphics/bitmaps/DibIG.hpp"
#include "graphics/bitmaps/DibIGInternal.hpp"

using kt_dib::Lee16;
using kt_dib::Pon16;

namespace {

// Palette pixels of 1, 2 and 4 bits: the byte of column x and the shift of
// its field (the leftmost pixel in the most significant bits).
struct Campo {
  int byte;
  int shift;
  unsigned mascara;
};

// `bits` must be 1, 2 or 4. For x = 5 at 2 bits a byte holds 4 pixels, so the field is in byte 1,
// shifted by 8 - 2 * 2 = 4, under the mask 3.
Campo CampoDe(int x, int bits) {
  const int por_byte = 8 / bits;
  return {x / por_byte, 8 - bits * (x % por_byte + 1), (1u << bits) - 1};
}

TColorIG De565(unsigned p) { return TColorIG((p >> 11) << 3, ((p >> 5) & 63) << 2, (p & 31) << 3); }

}  // namespace

// Positions outside the image give the default colour instead of failing; Copia_Trozo relies on
// this for areas that stick out.
TColorIG TDibIG::GetPixel(int x, int y) const {
  if (!Dentro(x, y)) return TColorIG();
  const uint8_t* fila = Fila(y);
  switch (info_->biBitCount) {
    case 24: return TColorIG(fila[3 * x + 2], fila[3 * x + 1], fila[3 * x]);
    case 32: return TColorIG(fila[4 * x + 2], fila[4 * x + 1], fila[4 * x]);
    case 16: return De565(Lee16(fila + 2 * x));
    default: {
      const unsigned i = GetPixelIndex(x, y);
      // A pixel may hold an index beyond the entries in use, and that must not read past the
      // table.
      return static_cast<int>(i) < n_colores_ ? static_cast<TColorIG>(paleta_[i]) : TColorIG();
    }
  }
}

// Gives the stored value and not a colour: the index up to 8 bits, the RGB565 word at 16. At 24
// and 32 bits, as outside the image, the answer is 0.
unsigned TDibIG::GetPixelIndex(int x, int y) const {
  if (!Dentro(x, y)) return 0;
  const uint8_t* fila = Fila(y);
  const int bits = info_->biBitCount;
  switch (bits) {
    case 16: return Lee16(fila + 2 * x);
    case 8: return fila[x];
    case 1:
    case 2:
    case 4: {
      const Campo c = CampoDe(x, bits);
      return (fila[c.byte] >> c.shift) & c.mascara;
    }
    default: return 0;
  }
}

// Writes the value as stored, without a colour search. Bits that do not fit the pixel are cut off,
// and 24 and 32-bit images are left alone.
void TDibIG::SetPixel(int x, int y, unsigned valor) {
  if (!Dentro(x, y)) return;
  uint8_t* fila = Fila(y);
  const int bits = info_->biBitCount;
  switch (bits) {
    case 16: Pon16(fila + 2 * x, valor); break;
    case 8: fila[x] = static_cast<uint8_t>(valor); break;
    case 1:
    case 2:
    case 4: {
      const Campo c = CampoDe(x, bits);
      // Clears the pixel's own field before setting it, so its neighbours in the byte survive: at
      // 4 bits, writing C at x = 1 turns AB into AC.
      fila[c.byte] = static_cast<uint8_t>((fila[c.byte] & ~(c.mascara << c.shift)) | (valor & c.mascara) << c.shift);
      break;
    }
    default: break;
  }
}

void TDibIG::SetPixel(int x, int y, const TColorIG& c) {
  if (!Dentro(x, y)) return;
  uint8_t* fila = Fila(y);
  switch (info_->biBitCount) {
    case 24:
    case 32: {
      // Only three bytes are written, so the fourth byte of a 32-bit pixel keeps its value.
      uint8_t* p = fila + x * (info_->biBitCount / 8);
      p[0] = static_cast<uint8_t>(c.Blue());
      p[1] = static_cast<uint8_t>(c.Green());
      p[2] = static_cast<uint8_t>(c.Red());
      break;
    }
    case 16: Pon16(fila + 2 * x, c.Col16bits()); break;
    // The cast to unsigned leads to the index overload; the table entry used is the exact colour
    // or else the nearest.
    default: SetPixel(x, y, static_cast<unsigned>(std::max(IndexColorPal(c, true), 0))); break;
  }
}

void TDibIG::SetAllPixels(const TColorIG& c) {
  if (!info_ || !bits_) return;
  const int bits = info_->biBitCount;
  const int ancho = info_->biWidth;
  const int64_t bytes_usados = kt_dib::ScanBytes64(ancho, bits);
  // Unlike SetPixel, this fill also sets the fourth byte of 32-bit pixels, to 0.
  uint8_t patron[4] = {static_cast<uint8_t>(c.Blue()), static_cast<uint8_t>(c.Green()),
                       static_cast<uint8_t>(c.Red()), 0};
  if (bits <= 8) {
    // Every pixel of each byte takes the index (a byte holds 8 / bits of them).
    unsigned i = static_cast<unsigned>(std::max(IndexColorPal(c, true), 0)) & ((1u << bits) - 1);
    // Doubles the filled part at each turn: at 2 bits the index 2 goes from 10 to 1010 to 10101010
    // in binary. At 8 bits the loop does not run.
    for (int b = bits; b < 8; b *= 2) i |= i << b;
    patron[0] = static_cast<uint8_t>(i);
  } else if (bits == 16) {
    Pon16(patron, c.Col16bits());
  }
  const int paso = bits <= 8 ? 1 : bits / 8;
  for (int y = 0; y < AHeight(); ++y) {
    uint8_t* fila = Fila(y);
    if (bits <= 8) {
      // Fills the padding bytes as well, since the size is that of the padded row.
      std::memset(fila, patron[0], bytes_usados);
      continue;
    }
    for (int x = 0; x < ancho; ++x) std::memcpy(fila + x * paso, patron, paso);
  }
}

// `valor` is a pixel value in the sense of the index overload of SetPixel, not a byte to repeat
// through memory.
void TDibIG::SetAllBytes(unsigned valor) {
  if (!info_) return;
  for (int y = 0; y < AHeight(); ++y)
    for (int x = 0; x < info_->biWidth; ++x) SetPixel(x, y, valor);
}

// An exact match wins, the first one if the table has duplicates. Without a table the answer is 0
// for black and 1 for any other colour.
int TDibIG::IndexColorPal(const TColorIG& c, bool cercano) const {
  if (!paleta_ || n_colores_ <= 0) return (c.Red() | c.Green() | c.Blue()) ? 1 : 0;
  for (int i = 0; i < n_colores_; ++i)
    if (paleta_[i] == c) return i;
  // With no match and `cercano` false the result is 0, which a caller cannot tell from a match on
  // entry 0.
  if (!cercano) return 0;
  int mejor = 0;
  long menor = -1;
  for (int i = 0; i < n_colores_; ++i) {
    const long dr = paleta_[i].rgbRed - c.Red(), dg = paleta_[i].rgbGreen - c.Green(),
               db = paleta_[i].rgbBlue - c.Blue();
    const long d = dr * dr + dg * dg + db * db;
    // The distance is the sum of squared differences; -1 marks that none has been measured yet. On
    // a tie the lower index stays, because only a smaller distance replaces it.
    if (menor < 0 || d < menor) menor = d, mejor = i;
  }
  return mejor;
}

void TDibIG::Crea_Paleta_Grises() {
  // Tables of any other size are left as they are, since entry i must be grey i for a level to
  // serve as its own index.
  if (n_colores_ != 256) return;
  for (int i = 0; i < 256; ++i) paleta_[i] = TColorIG(i, i, i);
}

void TDibIG::SetColorIndex(int i, const TColorIG& c) {
  if (paleta_ && i >= 0 && i < n_colores_) paleta_[i] = c;
}

// False without a bitmap or above 8 bits; a palette image with no entries counts as grey.
bool TDibIG::EsSoloGrises() const {
  if (!info_ || info_->biBitCount > 8) return false;
  for (int i = 0; i < n_colores_; ++i)
    if (paleta_[i].rgbRed != paleta_[i].rgbGreen || paleta_[i].rgbGreen != paleta_[i].rgbBlue) return false;
  return true;
}

void TDibIG::Verifica_Paleta_Negro() {
  if (!info_ || info_->biBitCount > 8) return;
  for (int i = 0; i < n_colores_; ++i)
    if (paleta_[i] == TColorIG()) return;
  // With room left, the colour is appended and no pixel changes its look. This needs `paleta_` to
  // have space for all 1 << bits entries, and the header's count must follow `n_colores_`.
  if (n_colores_ < (1 << info_->biBitCount)) {
    paleta_[n_colores_++] = TColorIG();
    info_->biClrUsed = static_cast<uint32_t>(n_colores_);
  } else if (n_colores_ > 0) {
    // A full table gives up its last entry, so pixels that use that index change colour too.
    paleta_[n_colores_ - 1] = TColorIG();
  }
}

// Swaps bytes 0 and 2 of each pixel in place, so a second call restores the image. Green and the
// fourth byte stay, and other depths are ignored.
void TDibIG::Invierte_Rojo_Azul() {
  if (!info_ || !bits_ || (info_->biBitCount != 24 && info_->biBitCount != 32)) return;
  const int paso = info_->biBitCount / 8;
  for (int y = 0; y < AHeight(); ++y) {
    uint8_t* fila = Fila(y);
    for (int x = 0; x < info_->biWidth; ++x) std::swap(fila[x * paso], fila[x * paso + 2]);
  }
}
