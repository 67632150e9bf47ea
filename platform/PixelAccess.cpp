/*
 * Translates in two steps: LeeValor and PonValor move raw values between memory and the caller,
 * while ColorDeValor and ValorDeColor turn raw values into colour words and back. The buffer's
 * depth selects the branch in each of them. An unknown depth reads as 0 and is not written.
 */
#include "platform/PixelAccess.hpp"

#include <climits>

namespace kt_platform {

uint32_t LeeValor(const PixelBuffer& b, int x, int y) {
  const uint8_t* f = b.Fila(y);
  switch (b.bits) {
    // The leftmost pixel sits in the top bit: x = 10 reads byte 1, shifted right by 7 - 2 = 5.
    case 1: return f[x >> 3] >> (7 - (x & 7)) & 1u;
    case 2: return f[x >> 2] >> (6 - 2 * (x & 3)) & 3u;
    case 4: return f[x >> 1] >> ((x & 1) ? 0 : 4) & 0xFu;
    case 8: return f[x];
    case 16: return static_cast<uint32_t>(f[2 * x] | f[2 * x + 1] << 8);
    case 24: return static_cast<uint32_t>(f[3 * x] | f[3 * x + 1] << 8 | f[3 * x + 2] << 16);
    // The fourth byte is left out, so a raw value has 24 bits here too, in line with MascaraValor.
    case 32: return static_cast<uint32_t>(f[4 * x] | f[4 * x + 1] << 8 | f[4 * x + 2] << 16);
    default: return 0;
  }
}

void PonValor(const PixelBuffer& b, int x, int y, uint32_t v) {
  uint8_t* f = b.Fila(y);
  auto pon_bits = [&](int por_byte, int ancho) {
    uint8_t& byte = f[x / por_byte];
    // Distance of the pixel's bits from the low end of the byte. With 2 bits and x = 5 it is 8 - 2
    // * (1 + 1) = 4, giving the mask 0x30; the neighbours in the byte are kept and excess bits of
    // v are dropped.
    const int desp = 8 - ancho * (x % por_byte + 1);
    const uint8_t m = static_cast<uint8_t>(((1u << ancho) - 1u) << desp);
    byte = static_cast<uint8_t>((byte & ~m) | ((v << desp) & m));
  };
  switch (b.bits) {
    case 1: pon_bits(8, 1); break;
    case 2: pon_bits(4, 2); break;
    case 4: pon_bits(2, 4); break;
    case 8: f[x] = static_cast<uint8_t>(v); break;
    case 16:
      f[2 * x] = static_cast<uint8_t>(v);
      f[2 * x + 1] = static_cast<uint8_t>(v >> 8);
      break;
    case 24:
    case 32: {
      // The step is 3 or 4 bytes, but only three are written, which preserves the fourth byte at
      // 32 bits.
      uint8_t* p = f + x * (b.bits / 8);
      p[0] = static_cast<uint8_t>(v);
      p[1] = static_cast<uint8_t>(v >> 8);
      p[2] = static_cast<uint8_t>(v >> 16);
      break;
    }
    default: break;
  }
}

namespace {

// Table entries hold blue lowest and colour words hold red lowest, so the outer bytes swap:
// 0xFF8000 becomes 0x0080FF.
ColorRef ColorDeEntrada(uint32_t e) { return RGBref(e >> 16 & 0xFF, e >> 8 & 0xFF, e & 0xFF); }

}  // namespace

ColorRef ColorDeValor(const PixelBuffer& b, uint32_t v) {
  switch (b.bits) {
    case 16: return ColorDe565(static_cast<uint16_t>(v));
    case 24:
    case 32: return RGBref(v >> 16 & 0xFF, v >> 8 & 0xFF, v & 0xFF);
    default:
      if (b.colores && static_cast<int64_t>(v) < b.num_colores) return ColorDeEntrada(b.colores[v]);
      if (b.bits == 1 && !b.colores) return v ? 0xFFFFFFu : 0u;
      return 0;
  }
}

uint32_t ValorDeColor(const PixelBuffer& b, ColorRef c) {
  const int r = c & 0xFF, g = c >> 8 & 0xFF, bl = c >> 16 & 0xFF;
  switch (b.bits) {
    case 16: return Color565(c);
    case 24:
    case 32: return static_cast<uint32_t>(bl | g << 8 | r << 16);
    default: break;
  }
  if (!b.colores || b.num_colores <= 0) return (c & 0xFFFFFF) ? 1u : 0u;
  // The search stops at what the depth can index: a 4-bit buffer with a 256-entry table uses only
  // the first 16, so the result always fits the pixel.
  const int n = b.num_colores < (1 << b.bits) ? b.num_colores : (1 << b.bits);
  int mejor = 0;
  long menor = LONG_MAX;
  for (int i = 0; i < n; i++) {
    const uint32_t e = b.colores[i];
    const long dr = static_cast<long>(e >> 16 & 0xFF) - r, dg = static_cast<long>(e >> 8 & 0xFF) - g,
               db = static_cast<long>(e & 0xFF) - bl;
    const long d = dr * dr + dg * dg + db * db;
    // The strict comparison keeps the first of equally near entries.
    if (d < menor) {
      menor = d;
      mejor = i;
      if (d == 0) break;
    }
  }
  return static_cast<uint32_t>(mejor);
}

}  // namespace kt_platform
