// Bit blits of the device context: unstretched and nearest-pixel stretched
// copies with the raster operations the system uses, and the stretched copy
// that leaves out one colour. Pixels are converted through colour words
// between depths; a plain copy between two targets of the same 16, 24 or
// 32-bit format moves the raw values, stretched or not.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/DeviceContext.hpp"
#include "platform/PixelAccess.hpp"

namespace kt_platform {
namespace {

bool UsaOrigen(uint32_t rop) {
  return rop != kPatCopy && rop != kBlackness && rop != kWhiteness && rop != kDstInvert;
}

bool RopConocida(uint32_t rop) {
  switch (rop) {
    case kSrcCopy: case kSrcPaint: case kSrcAnd: case kSrcInvert: case kNotSrcCopy:
    case kDstInvert: case kPatCopy: case kBlackness: case kWhiteness: return true;
    default: return false;
  }
}

ColorRef AplicaRop(uint32_t rop, ColorRef s, ColorRef d, ColorRef patron) {
  switch (rop) {
    case kSrcPaint: return (s | d) & 0xFFFFFF;
    case kSrcAnd: return s & d & 0xFFFFFF;
    case kSrcInvert: return (s ^ d) & 0xFFFFFF;
    case kNotSrcCopy: return ~s & 0xFFFFFF;
    case kDstInvert: return ~d & 0xFFFFFF;
    case kPatCopy: return patron;
    case kBlackness: return 0;
    case kWhiteness: return 0xFFFFFF;
    default: return s;
  }
}

// Destination offset i of n maps to source offset k of m, nearest pixel
// centre, mirrored when asked.
int64_t Muestra(int64_t i, int64_t n, int64_t m, bool espejo) {
  const auto k = static_cast<int64_t>(static_cast<__int128>(2 * i + 1) * m / (2 * n));
  return espejo ? m - 1 - k : k;
}

}  // namespace

bool ContextoDispositivo::BitBlt(int x, int y, int w, int h, const ContextoDispositivo* origen, int sx, int sy,
                                 uint32_t rop) {
  if (!RopConocida(rop) || (UsaOrigen(rop) && !origen)) return false;
  return Blit(x, y, w, h, origen ? *origen : *this, sx, sy, w, h, rop, nullptr);
}

bool ContextoDispositivo::StretchBlt(int x, int y, int w, int h, const ContextoDispositivo& origen, int sx, int sy,
                                     int sw, int sh, uint32_t rop) {
  if (!RopConocida(rop)) return false;
  return Blit(x, y, w, h, origen, sx, sy, sw, sh, rop, nullptr);
}

bool ContextoDispositivo::TransparentImage(int x, int y, int w, int h, const ContextoDispositivo& origen, int sx,
                                           int sy, int sw, int sh, ColorRef clave) {
  return Blit(x, y, w, h, origen, sx, sy, sw, sh, kSrcCopy, &clave);
}

bool ContextoDispositivo::Blit(int64_t x, int64_t y, int64_t w, int64_t h, const ContextoDispositivo& origen,
                               int64_t sx, int64_t sy, int64_t sw, int64_t sh, uint32_t rop, const ColorRef* clave) {
  const PixelBuffer& d = Destino();
  const PixelBuffer& s = origen.Destino();
  if (!d.Valido() || w == 0 || h == 0 || sw == 0 || sh == 0) return false;
  const bool usa_origen = UsaOrigen(rop);
  if (usa_origen && !s.Valido()) return false;
  // Normalise both rectangles to positive sizes, remembering mirrors.
  const bool espejo_x = (w < 0) != (sw < 0), espejo_y = (h < 0) != (sh < 0);
  if (w < 0) { x += w; w = -w; }
  if (h < 0) { y += h; h = -h; }
  if (sw < 0) { sx += sw; sw = -sw; }
  if (sh < 0) { sy += sh; sh = -sh; }
  const bool directa = usa_origen && rop == kSrcCopy && !clave && sw == w && sh == h && s.bits == d.bits &&
                       d.bits >= 16 && !espejo_x && !espejo_y;
  // A stretched plain copy between two targets of the same format moves raw
  // values too, a pixel at a time.
  const bool cruda = usa_origen && rop == kSrcCopy && !clave && s.bits == d.bits && d.bits >= 16 && !directa;
  const ColorRef clave_origen = clave && usa_origen ? CuantizaColor(s, *clave) : 0;
  const ColorRef patron = brocha_->Nula() ? 0 : brocha_->color;
  const int bytes = d.bits / 8;
  const int fy0 = static_cast<int>(std::clamp<int64_t>(y, 0, d.height));
  const int fy1 = static_cast<int>(std::clamp<int64_t>(y + h, fy0, d.height));
  // The source column of every destination column, found once.
  const int cx0 = static_cast<int>(std::clamp<int64_t>(x, 0, d.width));
  const int cx1 = static_cast<int>(std::clamp<int64_t>(x + w, cx0, d.width));
  std::vector<int64_t> columnas(static_cast<size_t>(cx1 - cx0));
  for (int dx = cx0; dx < cx1; dx++) columnas[static_cast<size_t>(dx - cx0)] = sx + Muestra(dx - x, w, sw, espejo_x);
  for (int dy = fy0; dy < fy1; dy++) {
    const int64_t oy = sy + Muestra(dy - y, h, sh, espejo_y);
    if (usa_origen && (oy < 0 || oy >= s.height)) continue;
    auto copia = [&](int a, int b) {
      for (int dx = a; dx < b; dx++) {
        const int64_t ox = columnas[static_cast<size_t>(dx - cx0)];
        if (usa_origen && (ox < 0 || ox >= s.width)) continue;
        if (cruda) {
          std::memcpy(d.Fila(dy) + static_cast<ptrdiff_t>(dx) * bytes, s.Fila(oy) + static_cast<ptrdiff_t>(ox) * bytes,
                      static_cast<size_t>(bytes == 4 ? 3 : bytes));  // the fourth byte stays
          continue;
        }
        if (directa) {
          // Run of source pixels inside the source: one move.
          const int fin = static_cast<int>(std::min<int64_t>(b, dx + (s.width - ox)));
          std::memmove(d.Fila(dy) + static_cast<ptrdiff_t>(dx) * bytes,
                       s.Fila(oy) + static_cast<ptrdiff_t>(ox) * bytes, static_cast<size_t>(fin - dx) * bytes);
          dx = fin - 1;
          continue;
        }
        const ColorRef cs = usa_origen ? LeeColor(s, static_cast<int>(ox), static_cast<int>(oy)) : 0;
        if (clave && cs == clave_origen) continue;
        const ColorRef cd = (rop == kSrcCopy || rop == kNotSrcCopy) ? 0 : LeeColor(d, dx, dy);
        PonValor(d, dx, dy, ValorDeColor(d, AplicaRop(rop, cs, cd, patron)));
      }
    };
    if (!TieneClip()) {
      copia(cx0, cx1);
      continue;
    }
    for (const Rect& c : clip_.Rects())
      if (dy >= c.top && dy < c.bottom) copia(std::max(cx0, c.left), std::min(cx1, c.right));
  }
  return true;
}

}  // namespace kt_platform
