// Conversions of TDibIG between depths. Each keeps the width and the sign
// of the height and builds the converted pixels in a new bitmap that is
// then swapped in.
//
// 16-bit pixels are RGB565 both ways: 24 -> 16 keeps the top five, six and
// five bits of red, green and blue; 16 -> 24 gives them back times 8, 4, 8.
#include <cstring>

#include "graphics/bitmaps/DibIG.hpp"
#include "graphics/bitmaps/DibIGInternal.hpp"

using kt_dib::Lee16;
using kt_dib::Pon16;

namespace {

// Only depths whose pixels are indices into the colour table; 16 bits and up hold the colour
// itself.
bool EsPaleta(int bits) { return bits == 1 || bits == 2 || bits == 4 || bits == 8; }

}  // namespace

// The new bitmap of `bits` with this one's size, filled pixel by pixel from
// the old pixels. 16-bit results carry the RGB565 masks, so that a written
// file says how its words are laid out.
bool TDibIG::ConvierteProfundo(int bits) {
  // Source and target depths must take whole bytes, because both rows are walked with fixed byte
  // steps. The callers pass only 24 or 32 to 16, 16 to 24 and 32 to 24.
  const int desde = info_->biBitCount;
  TInfoDibIG info = kt_dib::CabeceraConvertida(*info_, bits);
  if (bits == 16) kt_dib::PonMascaras565(info);
  TDibIG nuevo;
  // A failure here leaves this bitmap as it was, since nothing of it changes before the Swap.
  if (!nuevo.InfoFromHeader(info)) return false;
  const int de = desde / 8, a = bits / 8;
  for (int y = 0; y < AHeight(); ++y) {
    const uint8_t* s = Fila(y);
    uint8_t* d = nuevo.Fila(y);
    for (int x = 0; x < info_->biWidth; ++x, s += de, d += a) {
      if (bits == 16) {
        // Pixel bytes lie blue, green, red. For red 200, green 100, blue 50 the fields are 25, 25
        // and 6, which gives the word 51200 + 800 + 6 = 52006 (CB26).
        Pon16(d, (s[2] >> 3) << 11 | (s[1] >> 2) << 5 | s[0] >> 3);
      } else if (desde == 16) {
        const unsigned p = Lee16(s);
        // The low bits lost at 16 bits come back as zeros, so the white word FFFF becomes 248,
        // 252, 248 and not 255 three times.
        d[0] = static_cast<uint8_t>((p & 31) << 3);
        d[1] = static_cast<uint8_t>(((p >> 5) & 63) << 2);
        d[2] = static_cast<uint8_t>((p >> 11) << 3);
      } else {
        // Left for 32 -> 24: the three colour bytes are already in order and the fourth is
        // dropped.
        std::memcpy(d, s, 3);
      }
    }
  }
  Swap(nuevo);
  return true;
}

// Acts only on a 24-bit bitmap and does nothing at other depths. The result is not passed on, so a
// caller learns of a failure by looking at the depth afterwards.
void TDibIG::ConvertDIB_24_16() {
  if (info_ && bits_ && info_->biBitCount == 24) ConvierteProfundo(16);
}

void TDibIG::ConvertDIB_32_16() {
  if (info_ && bits_ && info_->biBitCount == 32) ConvierteProfundo(16);
}

void TDibIG::ConvertDIB_16_24() {
  if (info_ && bits_ && info_->biBitCount == 16) ConvierteProfundo(24);
}

void TDibIG::ConvertDIB_32_24() {
  if (info_ && bits_ && info_->biBitCount == 32) ConvierteProfundo(24);
}

// Fills `salida` only at the final Swap, so a refused or failed conversion leaves it untouched.
// Passing this same bitmap is refused.
void TDibIG::ConvierteDIB_Pal_24(TDibIG& salida) const {
  if (!info_ || !bits_ || !EsPaleta(info_->biBitCount) || &salida == this) return;
  TDibIG nuevo;
  if (!nuevo.InfoFromHeader(kt_dib::CabeceraConvertida(*info_, 24))) return;
  for (int y = 0; y < AHeight(); ++y) {
    uint8_t* d = nuevo.Fila(y);
    for (int x = 0; x < info_->biWidth; ++x, d += 3) {
      // GetPixel unpacks the index at each palette depth and looks it up, so one loop serves 1, 2,
      // 4 and 8 bits; an index past the table gives the default colour.
      const TColorIG c = GetPixel(x, y);
      d[0] = static_cast<uint8_t>(c.Blue());
      d[1] = static_cast<uint8_t>(c.Green());
      d[2] = static_cast<uint8_t>(c.Red());
    }
  }
  salida.Swap(nuevo);
}

void TDibIG::ConvierteDIB_Pal_24() {
  TDibIG nuevo;
  ConvierteDIB_Pal_24(nuevo);
  // The const overload returns nothing, so an empty `nuevo` is the sign that no conversion took
  // place.
  if (nuevo.info_) Swap(nuevo);
}

void TDibIG::ConvierteDIB_Pal_32() {
  if (!info_ || !bits_ || info_->biBitCount != 8) return;
  TDibIG nuevo;
  if (!nuevo.InfoFromHeader(kt_dib::CabeceraConvertida(*info_, 32))) return;
  for (int y = 0; y < AHeight(); ++y) {
    const uint8_t* s = Fila(y);
    uint8_t* d = nuevo.Fila(y);
    // Bytes at or beyond the number of table entries are written as 0 instead of reading past the
    // table.
    for (int x = 0; x < info_->biWidth; ++x, d += 4)
      kt_dib::Pon32(d, s[x] < n_colores_ ? paleta_[s[x]].Palabra() : 0);
  }
  Swap(nuevo);
}

// Picks the conversion from the pair of depths. Pairs without a branch, such as 24 to 32 or
// anything from 1 bit, leave the bitmap unchanged.
void TDibIG::ConvertDIB_Bits(int bits) {
  if (!info_ || !bits_) return;
  const int desde = info_->biBitCount;
  if (desde == 24 && bits == 16) ConvertDIB_24_16();
  else if (desde == 32 && bits == 16) ConvertDIB_32_16();
  else if (desde == 32 && bits == 24) ConvertDIB_32_24();
  else if (desde == 16 && bits == 24) ConvertDIB_16_24();
  else if ((desde == 2 || desde == 4 || desde == 8) && bits == 24) ConvierteDIB_Pal_24();
  else if ((desde == 2 || desde == 4 || desde == 8) && bits == 16) {
    // No direct step exists from palette to 16 bits, so the pixels pass through a 24-bit
    // temporary. If the first step fails, `tmp` stays empty and this bitmap is kept.
    TDibIG tmp;
    ConvierteDIB_Pal_24(tmp);
    tmp.ConvertDIB_24_16();
    if (tmp.info_) Swap(tmp);
  } else if (desde == 8 && bits == 32) {
    ConvierteDIB_Pal_32();
  }
}

void TDibIG::ConvertDIB_Bits(int bits, TDibIG& salida) const {
  if (&salida == this) return;
  if (info_ && EsPaleta(info_->biBitCount) && info_->biBitCount != 1 && bits == 24) {
    ConvierteDIB_Pal_24(salida);
    return;
  }
  // Other pairs work on a copy, so where ConvertDIB_Bits(int) has no branch `salida` ends as a
  // copy at the old depth.
  if (!salida.Asigna(*this)) return;
  if (info_ && info_->biBitCount != bits) salida.ConvertDIB_Bits(bits);
}

void TDibIG::ConvertDIB_Grises(TDibIG& salida) const {
  if (!info_ || !bits_ || &salida == this) return;
  const int ancho = info_->biWidth, alto = Height();
  salida.Deletea();
  // Up to 24 bits the result has 8 bits and the grey level itself is the index. 32-bit images stay
  // at 32 so that their fourth byte can be carried over.
  if (info_->biBitCount <= 24) {
    if (!salida.Crea(ancho, alto, 8)) return;
    salida.Crea_Paleta_Grises();
    for (int y = 0; y < AHeight(); ++y)
      for (int x = 0; x < ancho; ++x) salida.SetPixel(x, y, static_cast<unsigned>(GetPixel(x, y).MediaGris()));
    return;
  }
  if (!salida.Crea(ancho, alto, 32)) return;
  for (int y = 0; y < AHeight(); ++y) {
    const uint8_t* s = Fila(y);
    uint8_t* d = salida.Fila(y);
    for (int x = 0; x < ancho; ++x, s += 4, d += 4) {
      const uint8_t g = static_cast<uint8_t>(GetPixel(x, y).MediaGris());
      d[0] = d[1] = d[2] = g;
      d[3] = s[3];
    }
  }
}
