/*
 * Writes RGB565 pixels directly, either by pulling target pixels back through an inverted matrix
 * or by blending a span with the pen colour. StretchMatrix projects the source corners to bound a
 * target box, then walks it row by row with 16.16 source positions. Floating point sets up each
 * row, while the pixel loop only adds steps, tests the range and copies.
 */
#include "graphics/bitmaps/RasterMatrizIG.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "base/TMatriz3.hpp"
#include "base/vector2D.hpp"
#include "graphics/bitmaps/RasterIG.hpp"

namespace {

constexpr double kUno = 65536.0;  // 1.0 in 16.16 fixed point

// Truncation toward zero of a value that may lie far outside 64 bits.
int64_t Trunca64(double v) {
  // Lies below 2^63 (about 9.2e18), so the cast stays defined; NaN would pass through the clamp
  // and is answered first.
  constexpr double kTope = 4.0e18;
  if (!(v == v)) return 0;
  return static_cast<int64_t>(std::clamp(v, -kTope, kTope));
}

// Starts inside out, so the first projected corner sets all four sides; `alguna` stays false when
// no corner could be used.
struct Caja {
  double x0 = std::numeric_limits<double>::max(), y0 = x0;
  double x1 = -x0, y1 = -x0;
  bool alguna = false;
};

// The target box covered by the source rectangle grown by one pixel.
Caja CajaCubierta(const TMatriz3& m, const TRectIG& s) {
  const double xs[2] = {s.left - 1.0, s.right + 1.0};
  const double ys[2] = {s.top - 1.0, s.bottom + 1.0};
  Caja c;
  for (double x : xs) {
    for (double y : ys) {
      const vector3D p = m * vector3D(x, y, 1.0);
      // Written negated so that a NaN z is skipped too, before the division by z.
      if (!(p.z > 0.000001)) continue;
      const double px = p.x / p.z, py = p.y / p.z;
      if (!std::isfinite(px) || !std::isfinite(py)) continue;
      c.x0 = std::min(c.x0, px);
      c.y0 = std::min(c.y0, py);
      c.x1 = std::max(c.x1, px);
      c.y1 = std::max(c.y1, py);
      c.alguna = true;
    }
  }
  return c;
}

}  // namespace

bool StretchMatrix(TRasterIG& target, const TRectIG& /*target_rect*/, const TRectIG& source_rect,
                   const TRasterIG& source, const TMatriz3& matriz) {
  TMatriz3 inv;
  if (!matriz.Inversa(inv)) return false;
  const Caja c = CajaCubierta(matriz, source_rect);
  if (!c.alguna || !target.pixels || !source.pixels) return false;
  const int64_t left = std::max<int64_t>(Trunca64(c.x0), 0);
  const int64_t top = std::max<int64_t>(Trunca64(c.y0), 0);
  const int64_t right = std::min<int64_t>(Trunca64(c.x1 + 0.5), target.ancho - 1);
  const int64_t bottom = std::min<int64_t>(Trunca64(c.y1 + 0.5), target.alto - 1);
  if (right <= left || bottom <= top) return false;

  int64_t f[3][3];
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) f[i][j] = Trunca64(inv.m[i][j] * kUno);
  // The source rectangle within the source raster, in 16.16.
  const int64_t sl = std::max(source_rect.left, 0), st = std::max(source_rect.top, 0);
  const int64_t sr = std::min(source_rect.right, source.ancho), sb = std::min(source_rect.bottom, source.alto);
  // The upper limits are the last 16.16 positions still inside: with sr = 10, u1 is 655359, and u1
  // >> 16 gives column 9.
  const int64_t u0 = sl << 16, u1 = (sr << 16) - 1, v0 = st << 16, v1 = (sb << 16) - 1;
  // For a power-of-two stride a shift replaces the multiplication per pixel: 1024 gives 10.
  // Otherwise -1 selects the product.
  const int desplaza = (source.stride > 0 && (source.stride & (source.stride - 1)) == 0)
                           ? std::countr_zero(static_cast<unsigned>(source.stride))
                           : -1;

  // Each target pixel takes the source pixel under its centre (x + 0.5,
  // y + 0.5): sampled at the corner, a turned picture shifts by half a pixel.
  for (int64_t y = top; y <= bottom; y++) {
    const double yc = static_cast<double>(y) + 0.5;
    // The divisor takes only the y and constant terms, so it is the same along the row and du and
    // dv can be constant steps. With a bottom row of 0, 0, 1 it is 65536, fw is 1, and u and v
    // stay in 16.16.
    const double w = static_cast<double>(f[2][1]) * yc + static_cast<double>(f[2][2]);
    if (w <= 0) continue;
    const double fw = kUno / w;
    const int64_t du = Trunca64(f[0][0] * fw), dv = Trunca64(f[1][0] * fw);
    // The loop steps before it samples, so the first sample falls at left - 0.5 + 1 = left + 0.5.
    const double x0 = static_cast<double>(left) - 0.5;  // the centre before the first pixel
    int64_t u = Trunca64((f[0][0] * x0 + f[0][1] * yc + f[0][2]) * fw);
    int64_t v = Trunca64((f[1][0] * x0 + f[1][1] * yc + f[1][2]) * fw);
    uint16_t* fila = target.pixels + y * target.stride;
    for (int64_t x = left; x <= right; x++) {
      u += du;
      v += dv;
      // Must precede the shifts and the read: it keeps the row and column inside the source
      // raster.
      if (u < u0 || u > u1 || v < v0 || v > v1) continue;
      const int64_t sy = v >> 16;
      const int64_t base = desplaza >= 0 ? sy << desplaza : sy * source.stride;
      fila[x] = source.pixels[base + (u >> 16)];
    }
  }
  return true;
}

void HSpanAlpha(TRasterIG& target, const TPointIG& p, int x2, int alpha) {
  if (x2 < p.x || !target.pixels) return;
  if (p.y < target.clip.top || p.y >= target.clip.bottom) return;
  const int x0 = std::max(p.x, target.clip.left);
  const int x1 = std::min(x2, target.clip.right - 1);
  // Without the clamp an alpha above 256 would wrap the unsigned `na`.
  const uint32_t a = static_cast<uint32_t>(std::clamp(alpha, 0, 256)), na = 256 - a;
  const uint32_t c = target.color_pluma;
  // The pen's share is the same for the whole span. Both shares are truncated, so their sum cannot
  // carry into the next channel: red 31 over red 31 at alpha 128 gives 15 + 15 = 30.
  const uint32_t cr = (c >> 11) * a >> 8, cg = (c >> 5 & 0x3F) * a >> 8, cb = (c & 0x1F) * a >> 8;
  uint16_t* fila = target.pixels + static_cast<int64_t>(p.y) * target.stride;
  for (int x = x0; x <= x1; x++) {
    const uint32_t v = fila[x];
    const uint32_t r = ((v >> 11) * na >> 8) + cr;
    const uint32_t g = ((v >> 5 & 0x3F) * na >> 8) + cg;
    const uint32_t b = ((v & 0x1F) * na >> 8) + cb;
    fila[x] = static_cast<uint16_t>(r << 11 | g << 5 | b);
  }
}
