/*
 * Copies a rectangle of a 16-bit or 32-bit surface into 16-bit pixels, with optional scaling,
 * rotation, vertical mirror, colour key and opacity. BltFast hands an unscaled rectangle to Blt,
 * which works out the destination rectangle, the pivot and the angle. Copia then leaves angle zero
 * to CopiaRecta and turns the pixels itself otherwise. Both walk the destination and look up a
 * source pixel for each position, so enlarging or turning leaves no holes.
 */
#include "platform/SuperficieKit.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/SuperficieGapi.hpp"

namespace kt_platform {
namespace {

inline uint16_t Lee16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline void Pon16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

// a in 0..255: a/255 of the source over the destination, per channel.
uint16_t Mezcla565(uint16_t s, uint16_t d, int a) {
  auto canal = [&](int shift, int mask) {
    const int cs = (s >> shift) & mask, cd = (d >> shift) & mask;
    // Adding 127 rounds to the nearest value: a 5-bit 31 over 0 at a = 128 gives (3968 + 127) /
    // 255 = 16, where plain division would give 15.
    return ((cs * a + cd * (255 - a) + 127) / 255) << shift;
  };
  return static_cast<uint16_t>(canal(11, 31) | canal(5, 63) | canal(0, 31));
}

// One source pixel: its colour and alpha (0 leaves the destination alone).
struct FuenteKit {
  const SuperficieKit& s;
  bool alfa;
  bool con_clave;
  int opacidad;

  int Lee(int x, int y, uint16_t& c) const {
    const uint8_t* fila = s.Pixeles().pixels + static_cast<ptrdiff_t>(y) * s.Pixeles().stride;
    int a = 255;
    if (alfa) {
      const uint8_t* p = fila + 4 * x;
      // A 32-bit pixel has its alpha in byte 0 and its RGB565 colour, low byte first, in bytes 2
      // and 3.
      c = static_cast<uint16_t>(p[2] | p[3] << 8);
      a = p[0];
    } else {
      c = Lee16(fila + 2 * x);
      if (con_clave && c == s.Clave()) return 0;
    }
    // The division truncates: alpha 255 at opacity 128 gives 128, while alpha 1 gives 0 and the
    // pixel is skipped by Escribe.
    return a * opacidad / 255;
  }
};

void Escribe(const DestinoKit& d, int x, int y, uint16_t c, int a) {
  if (a <= 0) return;
  uint8_t* p = d.pixeles.pixels + static_cast<ptrdiff_t>(y) * d.pixeles.stride + 2 * x;
  Pon16(p, a >= 255 ? c : Mezcla565(c, Lee16(p), a));
}

struct RectD {
  double left, top, w, h;
};

// The area writes may reach: the clip within the destination.
Rect Alcance(const DestinoKit& d) {
  // A clip outside the destination gives an empty or reversed rectangle; the copies then write
  // nothing.
  return Rect{std::max(d.clip.left, 0), std::max(d.clip.top, 0), std::min(d.clip.right, d.pixeles.width),
              std::min(d.clip.bottom, d.pixeles.height)};
}

// The unturned copy: the same pixel choice as the turned one below (its
// sums with the zero terms left out, which leaves them bit for bit), with
// the source column of each destination column found once.
int CopiaRecta(const DestinoKit& d, const RectD& t, const FuenteKit& f, const Rect& o, bool espejo, double cx,
               double cy) {
  const Rect a = Alcance(d);
  const int bx0 = static_cast<int>(std::max<double>(a.left, std::floor(t.left)));
  const int bx1 = static_cast<int>(std::min<double>(a.right, std::ceil(t.left + t.w)));
  const int by0 = static_cast<int>(std::max<double>(a.top, std::floor(t.top)));
  const int by1 = static_cast<int>(std::min<double>(a.bottom, std::ceil(t.top + t.h)));
  // Nothing to write counts as success. Leaving here also keeps a negative width from becoming a
  // huge size for columnas.
  if (bx1 <= bx0 || by1 <= by0) return kBltOk;
  const int sw = o.right - o.left, sh = o.bottom - o.top;
  const double kx = sw / t.w, ky = sh / t.h;
  std::vector<int> columnas(static_cast<size_t>(bx1 - bx0));
  for (int x = bx0; x < bx1; ++x) {
    const double ux = (x + 0.5 - cx) + cx - t.left;
    // Two source columns drawn over four from t.left 0 give ux 0.5 to 3.5 and kx 0.5, hence
    // columns 0, 0, 1, 1. A -1 marks a column whose centre is outside the rectangle, and the min
    // catches a product rounded up to sw.
    columnas[static_cast<size_t>(x - bx0)] = ux < 0 || ux >= t.w ? -1 : o.left + std::min(static_cast<int>(ux * kx), sw - 1);
  }
  // Without alpha, key or reduced opacity no pixel needs a test or a blend, so its two bytes are
  // copied as they are.
  const bool plana = !f.alfa && !f.con_clave && f.opacidad >= 255;
  for (int y = by0; y < by1; ++y) {
    const double uy = (y + 0.5 - cy) + cy - t.top;
    if (uy < 0 || uy >= t.h) continue;
    int sy = std::min(static_cast<int>(uy * ky), sh - 1);
    // The mirror works within the source rectangle, so it comes before o.top is added: with sh 10,
    // row 0 reads row 9.
    if (espejo) sy = sh - 1 - sy;
    sy += o.top;
    if (plana) {
      const uint8_t* fila = f.s.Pixeles().pixels + static_cast<ptrdiff_t>(sy) * f.s.Pixeles().stride;
      uint8_t* destino = d.pixeles.pixels + static_cast<ptrdiff_t>(y) * d.pixeles.stride;
      for (int x = bx0; x < bx1; ++x) {
        const int sx = columnas[static_cast<size_t>(x - bx0)];
        if (sx >= 0) std::memcpy(destino + 2 * x, fila + 2 * sx, 2);
      }
      continue;
    }
    for (int x = bx0; x < bx1; ++x) {
      const int sx = columnas[static_cast<size_t>(x - bx0)];
      if (sx < 0) continue;
      uint16_t color;
      const int alfa = f.Lee(sx, sy, color);
      Escribe(d, x, y, color, alfa);
    }
  }
  return kBltOk;
}

int Copia(const DestinoKit& d, const RectD& t, const FuenteKit& f, const Rect& o, bool espejo, double angulo,
          double cx, double cy) {
  if (angulo == 0.0) return CopiaRecta(d, t, f, o, espejo, cx, cy);
  const Rect a = Alcance(d);
  const double c = std::cos(angulo), s = std::sin(angulo);
  // Bounding box of the turned destination rectangle.
  double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18;
  // Bit 0 of i picks the right edge and bit 1 the bottom edge, so the four rounds turn the four
  // corners about (cx, cy).
  for (int i = 0; i < 4; ++i) {
    const double px = (i & 1 ? t.left + t.w : t.left) - cx, py = (i & 2 ? t.top + t.h : t.top) - cy;
    const double rx = px * c - py * s + cx, ry = px * s + py * c + cy;
    x0 = std::min(x0, rx), x1 = std::max(x1, rx), y0 = std::min(y0, ry), y1 = std::max(y1, ry);
  }
  const int bx0 = static_cast<int>(std::max<double>(a.left, std::floor(x0)));
  const int bx1 = static_cast<int>(std::min<double>(a.right, std::ceil(x1)));
  const int by0 = static_cast<int>(std::max<double>(a.top, std::floor(y0)));
  const int by1 = static_cast<int>(std::min<double>(a.bottom, std::ceil(y1)));
  const int sw = o.right - o.left, sh = o.bottom - o.top;
  const double kx = sw / t.w, ky = sh / t.h;
  for (int y = by0; y < by1; ++y) {
    for (int x = bx0; x < bx1; ++x) {
      // The pixel centre turned back into the unturned rectangle.
      const double px = x + 0.5 - cx, py = y + 0.5 - cy;
      // The inverse of the turn given to the corners, with the sign of the sine swapped. For a
      // quarter turn (c 0, s 1) the offset (0, 5) goes back to (5, 0).
      const double ux = px * c + py * s + cx - t.left, uy = -px * s + py * c + cy - t.top;
      // The bounding box is larger than a turned rectangle, so its corners hold pixels that belong
      // to no source pixel.
      if (ux < 0 || uy < 0 || ux >= t.w || uy >= t.h) continue;
      const int sx = std::min(static_cast<int>(ux * kx), sw - 1);
      int sy = std::min(static_cast<int>(uy * ky), sh - 1);
      if (espejo) sy = sh - 1 - sy;
      uint16_t color;
      const int alfa = f.Lee(o.left + sx, o.top + sy, color);
      Escribe(d, x, y, color, alfa);
    }
  }
  return kBltOk;
}

bool RectOrigen(const SuperficieKit& s, const Rect* origen, Rect& o) {
  o = origen ? *origen : Rect{0, 0, s.Width(), s.Height()};
  // A rectangle reaching past the surface is refused, not cut; the copy loops rely on this and do
  // not check source positions.
  return !o.Vacio() && o.left >= 0 && o.top >= 0 && o.right <= s.Width() && o.bottom <= s.Height();
}

bool DestinoValido(const DestinoKit& d) { return d.pixeles.Valido() && d.pixeles.bits == 16; }

}  // namespace

bool SuperficieKit::Ata(const PixelBuffer& p) {
  Suelta();
  // The width is widened to 64 bits so that the row size in bytes cannot overflow.
  if (!p.Valido() || p.bits != bits_ || p.stride < static_cast<int64_t>(p.width) * (bits_ / 8)) return false;
  pixeles_ = p;
  pixeles_.bottom_up = false;
  pixeles_.colores = nullptr;
  pixeles_.num_colores = 0;
  return true;
}

DestinoKit DestinoDe(const SuperficieGapi& s) { return DestinoKit{s.Pixeles(), s.Clip()}; }

DestinoKit DestinoDe(const SuperficieKit& s) {
  return DestinoKit{s.Pixeles(), Rect{0, 0, s.Width(), s.Height()}};
}

int BltFast(const DestinoKit& d, int x, int y, const SuperficieKit& s, const Rect* origen, uint32_t flags) {
  Rect o;
  if (!DestinoValido(d) || !s.Atada()) return kBltErrSuperficie;
  if (!RectOrigen(s, origen, o)) return kBltErrRect;
  const Rect t{x, y, x + o.right - o.left, y + o.bottom - o.top};
  // Only the key and mirror flags go on, the two that take no value from EfectosBlit.
  return Blt(d, &t, s, &o, flags & (kBltClave | kBltEspejoV), nullptr);
}

int Blt(const DestinoKit& d, const Rect* destino, const SuperficieKit& s, const Rect* origen, uint32_t flags,
        const EfectosBlit* fx) {
  Rect o;
  if (!DestinoValido(d) || !s.Atada()) return kBltErrSuperficie;
  if (!RectOrigen(s, origen, o)) return kBltErrRect;
  const EfectosBlit efectos = fx ? *fx : EfectosBlit();
  const double k = flags & kBltEscala ? efectos.escala / 100.0 : 1.0;
  RectD t;
  if (destino) {
    if (destino->Vacio()) return kBltErrRect;
    t = {static_cast<double>(destino->left), static_cast<double>(destino->top),
         static_cast<double>(destino->right - destino->left), static_cast<double>(destino->bottom - destino->top)};
    // Scaling keeps the rectangle's centre: left 100 and width 40 at k 0.5 become left 110 and
    // width 20.
    t = {t.left + t.w * (1 - k) / 2, t.top + t.h * (1 - k) / 2, t.w * k, t.h * k};
  } else {
    const double w = (o.right - o.left) * k, h = (o.bottom - o.top) * k;
    const double mx = flags & kBltCentro ? efectos.centro_x : d.pixeles.width / 2.0;
    const double my = flags & kBltCentro ? efectos.centro_y : d.pixeles.height / 2.0;
    t = {mx - w / 2, my - h / 2, w, h};
  }
  // A scale of zero or less ends here, before the copies divide by t.w and t.h.
  if (t.w <= 0 || t.h <= 0) return kBltErrRect;
  // The pivot of the turn. With both destino and kBltCentro it may lie away from the middle of the
  // rectangle, which then swings around it.
  const double cx = flags & kBltCentro ? efectos.centro_x : t.left + t.w / 2;
  const double cy = flags & kBltCentro ? efectos.centro_y : t.top + t.h / 2;
  // rotacion counts hundredths of a degree: 9000 gives 90 degrees. As y grows downwards, a
  // positive angle turns clockwise on the screen.
  const double angulo = flags & kBltRotacion ? efectos.rotacion / 100.0 * M_PI / 180.0 : 0.0;
  const bool alfa = s.Pixeles().bits == 32;
  // A 32-bit source goes by its own alpha and ignores the key flag.
  const FuenteKit f{s, alfa, !alfa && (flags & kBltClave) && s.TieneClave(),
                 flags & kBltOpacidad ? std::clamp(efectos.opacidad, 0, 255) : 255};
  return Copia(d, t, f, o, flags & kBltEspejoV, angulo, cx, cy);
}

}  // namespace kt_platform
