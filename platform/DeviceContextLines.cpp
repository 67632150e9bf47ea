// Lines, polylines, rectangles and polygons of the device context. Every
// call gathers its pixels into coverage masks first (pen, background of the
// dash gaps, brush) and writes each pixel once.
//
// One-pixel pens step with Bresenham's rule and leave out the last point of
// each segment, so the joints of a polyline are drawn once. Wider pens draw
// each segment as a band of the pen's width with round ends and joints: the
// pixels whose centre lies within width / 2 of the segment (for an even
// width the band's centre sits half a pixel up and left, so a horizontal
// line of width w covers rows y - w/2 .. y + (w - 1)/2).
//
// Dash styles repeat along the whole polyline: dash 18 on 6 off, dot 3 on
// 3 off, dash-dot 9 6 3 6, dash-dot-dot 9 3 3 3 3 3, in pixels for one-pixel
// pens and in pen widths for wider ones. With an opaque background the gaps
// of one-pixel pens take the background colour.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/DeviceContext.hpp"
#include "platform/DeviceContextInternal.hpp"
#include "platform/PixelAccess.hpp"

namespace kt_platform {
namespace {

// Farther than this from the target, a segment is first cut to the target's
// surroundings, so a far-off end point costs no long walk [pixels].
constexpr int kLejos = 1 << 15;

using Patron = PatronGuiones;

// Whether the pattern is "on" at a distance along the line (units of the
// pattern scaled by `escala`).
bool Encendido(const Patron& p, double fase, double escala) {
  if (!p.trozos) return true;
  double total = 0;
  for (int i = 0; i < p.n; i++) total += p.trozos[i] * escala;
  double f = std::fmod(fase, total);
  for (int i = 0; i < p.n; i++) {
    f -= p.trozos[i] * escala;
    if (f < 0) return (i & 1) == 0;
  }
  return true;
}

// Cuts the segment to the rectangle (Liang-Barsky); false when it misses.
// t0 tells how far along the original segment the new start lies (0..1).
bool Recorta(double& ax, double& ay, double& bx, double& by, const Rect& r, double& t0) {
  double u0 = 0, u1 = 1;
  const double dx = bx - ax, dy = by - ay;
  const double p[4] = {-dx, dx, -dy, dy}, q[4] = {ax - r.left, r.right - ax, ay - r.top, r.bottom - ay};
  for (int i = 0; i < 4; i++) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0)
      u0 = std::max(u0, t);
    else
      u1 = std::min(u1, t);
  }
  if (u0 > u1) return false;
  bx = ax + u1 * dx;
  by = ay + u1 * dy;
  ax += u0 * dx;
  ay += u0 * dy;
  t0 = u0;
  return true;
}

void Capsula(ContextoDispositivo::Mascara& m, double ax, double ay, double bx, double by, double r);

}  // namespace

PatronGuiones PatronDeEstilo(int estilo) {
  static const int guion[] = {18, 6}, punto[] = {3, 3}, guion_punto[] = {9, 6, 3, 6},
                   guion_punto_punto[] = {9, 3, 3, 3, 3, 3};
  switch (estilo) {
    case kPsDash: return {guion, 2};
    case kPsDot: return {punto, 2};
    case kPsDashDot: return {guion_punto, 4};
    case kPsDashDotDot: return {guion_punto_punto, 6};
    default: return {};
  }
}

void ContextoDispositivo::TrazaLinea(Mascara& m, Punto a, Punto b, double& fase, Mascara* huecos) {
  const int ancho = std::max(pluma_->ancho, 1);
  const Patron patron = PatronDeEstilo(pluma_->estilo);
  const PixelBuffer& d = Destino();
  double ax = a.x, ay = a.y, bx = b.x, by = b.y;
  const Rect cerca{-kLejos, -kLejos, d.width + kLejos, d.height + kLejos};
  const bool lejos = std::min({a.x, b.x, a.y, b.y}) < cerca.left ||
                     std::max(a.x, b.x) > cerca.right || std::max(a.y, b.y) > cerca.bottom;
  const double largo_total = std::max(std::abs(bx - ax), std::abs(by - ay));
  if (lejos) {
    double t0 = 0;
    if (!Recorta(ax, ay, bx, by, cerca, t0)) {
      fase += largo_total;
      return;
    }
    fase += t0 * largo_total;
  }
  if (ancho == 1) {
    int x = static_cast<int>(std::lround(ax)), y = static_cast<int>(std::lround(ay));
    const int x1 = static_cast<int>(std::lround(bx)), y1 = static_cast<int>(std::lround(by));
    const int dx = std::abs(x1 - x), sx = x < x1 ? 1 : -1, dy = -std::abs(y1 - y), sy = y < y1 ? 1 : -1;
    int err = dx + dy;
    while (x != x1 || y != y1) {
      if (Encendido(patron, fase, 1))
        m.Pon(x, y);
      else if (huecos)
        huecos->Pon(x, y);
      fase++;
      const int e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        x += sx;
      }
      if (e2 <= dx) {
        err += dx;
        y += sy;
      }
    }
    return;
  }
  const double r = ancho / 2.0, c = (ancho % 2 == 0) ? -0.5 : 0.0;
  const double largo = std::hypot(bx - ax, by - ay);
  if (!patron.trozos || largo == 0) {
    Capsula(m, ax + c, ay + c, bx + c, by + c, r);
    fase += largo;
    return;
  }
  // Dashes: walk the pattern along the segment in steps of its pieces.
  const double ux = (bx - ax) / largo, uy = (by - ay) / largo;
  Recorre_Guiones(patron, ancho, largo, fase, [&](double s, double paso) {
    Capsula(m, ax + ux * s + c, ay + uy * s + c, ax + ux * (s + paso) + c, ay + uy * (s + paso) + c, r);
  });
}

namespace {

// The band of radius r around the segment with round ends: on each row the
// shape is convex, so its pixels form one run, found from the rows'
// crossings with the band's four edges and its two end discs.
void Capsula(ContextoDispositivo::Mascara& m, double ax, double ay, double bx, double by, double r) {
  constexpr double kEps = 1e-9;
  const double dx = bx - ax, dy = by - ay, l = std::hypot(dx, dy);
  const double nx = l > 0 ? -dy / l * r : 0, ny = l > 0 ? dx / l * r : 0;
  const double esq[4][2] = {{ax + nx, ay + ny}, {bx + nx, by + ny}, {bx - nx, by - ny}, {ax - nx, ay - ny}};
  const int y0 = std::max(static_cast<int>(std::floor(std::min(ay, by) - r)), m.caja.top);
  const int y1 = std::min(static_cast<int>(std::ceil(std::max(ay, by) + r)), m.caja.bottom - 1);
  for (int y = y0; y <= y1; y++) {
    double lo = 1e300, hi = -1e300;
    for (const double* c : {&ax, &bx}) {
      const double cy = c == &ax ? ay : by, h = r * r - (y - cy) * (y - cy);
      if (h < -kEps) continue;
      const double w = std::sqrt(std::max(h, 0.0));
      lo = std::min(lo, *c - w);
      hi = std::max(hi, *c + w);
    }
    if (l > 0) {
      for (int i = 0; i < 4; i++) {
        const double *p = esq[i], *q = esq[(i + 1) % 4];
        if (y < std::min(p[1], q[1]) - kEps || y > std::max(p[1], q[1]) + kEps) continue;
        if (std::fabs(q[1] - p[1]) < kEps) {
          lo = std::min({lo, p[0], q[0]});
          hi = std::max({hi, p[0], q[0]});
          continue;
        }
        const double x = p[0] + (y - p[1]) * (q[0] - p[0]) / (q[1] - p[1]);
        lo = std::min(lo, x);
        hi = std::max(hi, x);
      }
    }
    if (lo > hi) continue;
    const double a = std::max(std::ceil(lo - kEps), static_cast<double>(m.caja.left));
    const double b = std::min(std::floor(hi + kEps), static_cast<double>(m.caja.right - 1));
    if (a <= b) m.PonTramo(y, static_cast<int>(a), static_cast<int>(b) + 1);
  }
}

// The mask box for strokes around the points: their bounding box widened
// by the pen width, inside the target.
Rect CajaTrazo(const Punto* pts, int n, int ancho, const PixelBuffer& d) {
  int64_t l = pts[0].x, t = pts[0].y, r = pts[0].x, b = pts[0].y;
  for (int i = 1; i < n; i++) {
    l = std::min<int64_t>(l, pts[i].x);
    r = std::max<int64_t>(r, pts[i].x);
    t = std::min<int64_t>(t, pts[i].y);
    b = std::max<int64_t>(b, pts[i].y);
  }
  const int64_t m = ancho + 1;
  Rect c;
  c.left = static_cast<int32_t>(std::clamp<int64_t>(l - m, 0, d.width));
  c.top = static_cast<int32_t>(std::clamp<int64_t>(t - m, 0, d.height));
  c.right = static_cast<int32_t>(std::clamp<int64_t>(r + m + 1, c.left, d.width));
  c.bottom = static_cast<int32_t>(std::clamp<int64_t>(b + m + 1, c.top, d.height));
  return c;
}

}  // namespace

void ContextoDispositivo::TrazaPoli(Mascara& m, Mascara* huecos, const Punto* pts, int n, bool cerrada) {
  double fase = 0;
  for (int i = 0; i + 1 < n; i++) TrazaLinea(m, pts[i], pts[i + 1], fase, huecos);
  if (cerrada && n > 1) TrazaLinea(m, pts[n - 1], pts[0], fase, huecos);
}

void ContextoDispositivo::AplicaTrazo(Mascara& trazo, Mascara* huecos) {
  const PixelBuffer& d = Destino();
  trazo.Normaliza();
  if (huecos && modo_fondo_ == kOpaco) {
    huecos->Normaliza();
    huecos->Resta(trazo);
    AplicaMascara(*huecos, ValorDeColor(d, color_fondo_));
  }
  AplicaMascara(trazo, ValorDeColor(d, pluma_->color));
}

// Brush fill of the pixels the outline (and its dash gaps) leaves free.
void ContextoDispositivo::Rellena(Mascara& relleno, Mascara& borde, Mascara& huecos) {
  relleno.Normaliza();
  borde.Normaliza();
  huecos.Normaliza();
  relleno.Resta(borde);
  relleno.Resta(huecos);
  AplicaMascara(relleno, ValorDeColor(Destino(), brocha_->color));
}

Punto ContextoDispositivo::MoveTo(int x, int y) {
  const Punto antes = posicion_;
  posicion_ = Punto{x, y};
  return antes;
}

void ContextoDispositivo::LineTo(int x, int y) {
  const Punto seg[2] = {posicion_, Punto{x, y}};
  Polyline(seg, 2);
  posicion_ = seg[1];
}

void ContextoDispositivo::Polyline(const Punto* pts, int n) {
  const PixelBuffer& d = Destino();
  if (!pts || n < 2 || pluma_->estilo == kPsNull || !d.Valido()) return;
  const int ancho = std::max(pluma_->ancho, 1);
  const Rect caja = CajaTrazo(pts, n, ancho, d);
  Mascara trazo(caja), huecos(caja);
  TrazaPoli(trazo, ancho == 1 ? &huecos : nullptr, pts, n, false);
  AplicaTrazo(trazo, ancho == 1 ? &huecos : nullptr);
}

void ContextoDispositivo::Rectangle(int left, int top, int right, int bottom) {
  const PixelBuffer& d = Destino();
  if (!d.Valido()) return;
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  if (right == left || bottom == top) return;
  const Punto esquinas[4] = {{left, top}, {right - 1, top}, {right - 1, bottom - 1}, {left, bottom - 1}};
  const int ancho = std::max(pluma_->ancho, 1);
  const Rect caja = CajaTrazo(esquinas, 4, ancho, d);
  Mascara borde(caja), huecos(caja), relleno(caja);
  const bool con_pluma = pluma_->estilo != kPsNull;
  if (con_pluma) TrazaPoli(borde, ancho == 1 ? &huecos : nullptr, esquinas, 4, true);
  if (!brocha_->Nula()) {
    for (int y = std::max(top, caja.top); y < std::min(bottom, caja.bottom); y++) relleno.PonTramo(y, left, right);
    Rellena(relleno, borde, huecos);
  }
  if (con_pluma) AplicaTrazo(borde, ancho == 1 ? &huecos : nullptr);
}

void ContextoDispositivo::Polygon(const Punto* pts, int n) {
  const PixelBuffer& d = Destino();
  if (!pts || n < 2 || !d.Valido()) return;
  const int ancho = std::max(pluma_->ancho, 1);
  const Rect caja = CajaTrazo(pts, n, ancho, d);
  Mascara borde(caja), huecos(caja), relleno(caja);
  const bool con_pluma = pluma_->estilo != kPsNull;
  if (con_pluma) TrazaPoli(borde, ancho == 1 ? &huecos : nullptr, pts, n, true);
  if (!brocha_->Nula()) {
    // Rows sampled at their integer y, edges half-open in y; a span covers
    // the pixels from ceil(entry) up to ceil(exit) - 1.
    struct Corte {
      double x;
      int sentido;
    };
    std::vector<Corte> cortes;
    for (int y = caja.top; y < caja.bottom; y++) {
      cortes.clear();
      for (int i = 0; i < n; i++) {
        const Punto &a = pts[i], &b = pts[(i + 1) % n];
        if (a.y == b.y) continue;
        const int y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
        if (y < y0 || y >= y1) continue;
        const double x = a.x + (static_cast<double>(y) - a.y) * (static_cast<double>(b.x) - a.x) /
                                   (static_cast<double>(b.y) - a.y);
        cortes.push_back({x, b.y > a.y ? 1 : -1});
      }
      std::sort(cortes.begin(), cortes.end(), [](const Corte& p, const Corte& q) { return p.x < q.x; });
      int vueltas = 0;
      for (size_t i = 0; i + 1 < cortes.size(); i++) {
        vueltas += cortes[i].sentido;
        const bool dentro = modo_relleno_ == kAlternado ? (i % 2 == 0) : vueltas != 0;
        if (!dentro) continue;
        const double x0 = std::max(std::ceil(cortes[i].x), static_cast<double>(caja.left));
        const double x1 = std::min(std::ceil(cortes[i + 1].x), static_cast<double>(caja.right));
        if (x0 < x1) relleno.PonTramo(y, static_cast<int>(x0), static_cast<int>(x1));
      }
    }
    Rellena(relleno, borde, huecos);
  }
  if (con_pluma) AplicaTrazo(borde, ancho == 1 ? &huecos : nullptr);
}

}  // namespace kt_platform
