/*
 * Draws rectangles, discs and lines of constant or changing width into a 16-bit pixel buffer
 * supplied through Attach. Each of these shapes is broken into horizontal or vertical spans, and
 * SpanH and SpanV trim them to the clip rectangle, which is kept inside the bitmap. Slanted edges
 * are walked with integer accumulators in 256ths of a pixel. Init has to run before any disc is
 * drawn, since it builds the table of disc widths, and the pen style is applied after the pen
 * width because it derives its edge from it.
 */
#include "graphics/bitmaps/RasterIG.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

int Signo(int v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// One pixel toward the end (none when already there).
int Hacia(int desde, int hasta) { return Signo(hasta - desde); }

// A clipped coordinate truncated toward zero; values far past any bitmap
// (a steep line's far end) are held to +-2^30 so the conversion stays
// defined.
int Trunca(double v) {
  constexpr double kTope = 1073741824.0;
  return static_cast<int>(std::clamp(v, -kTope, kTope));
}

// Pen widths beyond this are drawn as this wide [pixels]: wider than any
// bitmap, and small enough that no product of the slanted-line formulas
// overflows.
constexpr int kAnchoMaximo = 1 << 14;

// Divided by 4, rounded to nearest through bit 1 (v >= 0).
int Cuarto(int v) { return (v >> 2) + ((v & 2) ? 1 : 0); }

}  // namespace

// Largest whole number whose square does not exceed n, by Newton's method. The start is not below
// the root, so the values fall until they stop shrinking: for 10 they go 6, 3, 3. Zero and
// negative n give 0.
int64_t TRasterIG::RaizEntera(int64_t n) {
  if (n <= 0) return 0;
  int64_t x = n / 2 + 1;
  int64_t y = (x + n / x) / 2;
  while (y < x) {
    x = y;
    y = (x + n / x) / 2;
  }
  return x;
}

void TRasterIG::Init() {
  // Each given colour and its 16-bit form must start as a matching pair, because the colour
  // setters return early when the given colour is unchanged.
  color_pluma = 0;
  color_pluma_dado = 0;
  color_brocha = 0xFFFF;
  color_brocha_dado = 0xFFFFFF;
  ancho_pluma = 1;
  mitad_superior = mitad_inferior = borde = mitad_oblicua = 0;
  estilo_pluma = 0;
  for (int r = 0; r < 16; r++) {
    // Row i lies r - i rows from the centre, and its entry is how much wider it is than the row
    // before, so summing from the top gives the half-width. For r = 2, r2 is 6, the half-widths
    // are 1, 2, 2 and the entries 1, 1, 0.
    const int r2 = static_cast<int>((r + 0.5) * (r + 0.5));
    int anterior = 0;
    for (int i = 0; i < 16; i++) {
      if (i > r) {
        tabla_disco[r][i] = 0;
        continue;
      }
      const int d = static_cast<int>(RaizEntera(r2 - (r - i) * (r - i)));
      tabla_disco[r][i] = static_cast<uint8_t>(d - anterior);
      anterior = d;
    }
  }
}

// The memory must hold stride * alto pixels. Rows are padded to an even count, so a width of 5 has
// a stride of 6. The clip is reset because one left from a larger bitmap would let spans write
// outside this one.
void TRasterIG::Attach(int width, int height, int format, uint16_t* pixel_memory) {
  ancho = width > 0 ? width : 0;
  alto = height > 0 ? height : 0;
  stride = (ancho & 1) ? ancho + 1 : ancho;
  formato = format;
  pixels = pixel_memory;
  ResetClip();
}

void TRasterIG::SetClipRect(const TRectIG& r) {
  // right and bottom are held to at least the clamped left and top, so a reversed or outside
  // rectangle becomes an empty clip, never one of negative size.
  clip.left = std::clamp(r.left, 0, ancho);
  clip.top = std::clamp(r.top, 0, alto);
  clip.right = std::clamp(r.right, clip.left, ancho);
  clip.bottom = std::clamp(r.bottom, clip.top, alto);
}

void TRasterIG::ResetClip() { clip = TRectIG(0, 0, ancho, alto); }

void TRasterIG::SetPenColor(const TColorIG& c) {
  if (c.color == color_pluma_dado) return;
  color_pluma_dado = c.color;
  color_pluma = c.Col16bits();
}

void TRasterIG::SetBrushColor(const TColorIG& c) {
  if (c.color == color_brocha_dado) return;
  color_brocha_dado = c.color;
  color_brocha = c.Col16bits();
}

void TRasterIG::SetPenWidth(int w) {
  w = std::min(w, kAnchoMaximo);
  if (w == ancho_pluma) return;
  ancho_pluma = w;
  // The centre line counts as one: a width of 4 gives 2 above and 1 below, 5 gives 2 and 2.
  mitad_superior = w / 2;
  mitad_inferior = (w - 1) / 2;
  mitad_oblicua = w / 2;
}

void TRasterIG::SetPenStyle(int style) {
  estilo_pluma = style;
  // A width of 40 gives an edge of 5. In the kEstiloDobleInterior style the straight halves then
  // become 15, while mitad_oblicua stays 20 because the slanted lines take the edge off
  // themselves.
  borde = ancho_pluma >= 16 ? ancho_pluma / 8 : 1;
  if (style == kEstiloDobleBorde) {
    mitad_superior = mitad_inferior = mitad_oblicua = ancho_pluma >> 1;
  } else if (style == 0 || style == 1) {
    borde = 0;
  } else if (style == kEstiloDobleInterior) {
    mitad_superior = mitad_inferior = (ancho_pluma >> 1) - borde;
    mitad_oblicua = ancho_pluma >> 1;
  }
}

void TRasterIG::Clear(const TColorIG& c) {
  if (!pixels) return;
  const uint16_t v = c.Col16bits();
  const uint8_t lo = v & 0xFF, hi = v >> 8;
  std::memset(pixels, lo == hi ? lo : 0xFF, static_cast<size_t>(stride) * alto * sizeof(uint16_t));
}

// ---- spans, limited to the clip rectangle ----

void TRasterIG::SpanH(int x1, int x2, int y, uint16_t c) {
  if (!pixels || y < clip.top || y >= clip.bottom) return;
  // Both ends are included and may come in either order; the clip's right side is excluded, hence
  // the - 1. A span wholly outside leaves a above b and writes nothing.
  const int a = std::max(std::min(x1, x2), clip.left), b = std::min(std::max(x1, x2), clip.right - 1);
  uint16_t* fila = pixels + static_cast<ptrdiff_t>(y) * stride;
  for (int x = a; x <= b; x++) fila[x] = c;
}

void TRasterIG::SpanV(int x, int y1, int y2, uint16_t c) {
  if (!pixels || x < clip.left || x >= clip.right) return;
  const int a = std::max(std::min(y1, y2), clip.top), b = std::min(std::max(y1, y2), clip.bottom - 1);
  for (int y = a; y <= b; y++) pixels[static_cast<ptrdiff_t>(y) * stride + x] = c;
}

void TRasterIG::LineaGruesaH(int x1, int x2, int y) {
  if (ancho_pluma == 1) return SpanH(x1, x2, y, color_pluma);
  for (int f = y - mitad_superior; f <= y + mitad_inferior; f++) SpanH(x1, x2, f, color_pluma);
}

void TRasterIG::LineaGruesaV(int x, int y1, int y2) {
  if (ancho_pluma == 1) return SpanV(x, y1, y2, color_pluma);
  for (int c = x - mitad_superior; c <= x + mitad_inferior; c++) SpanV(c, y1, y2, color_pluma);
}

// ---- rectangles ----

void TRasterIG::FillRect(const TRectIG& r) {
  // A rectangle that is empty or misses the clip draws nothing (the edge
  // clamping below would otherwise paint a row or column at the clip edge).
  TRectIG i;
  if (r.right <= r.left || r.bottom <= r.top || !Interseccion_Rect(r, clip, i) || i.Width() <= 0 ||
      i.Height() <= 0)
    return;
  const int y0 = std::min(std::max(r.top, clip.top), clip.bottom - 1);
  const int y1 = std::min(std::max(r.bottom - 1, clip.top), clip.bottom - 1);
  int a = std::max(r.left, clip.left), b = std::max(r.right - 1, clip.left);
  if (a >= clip.right) a = clip.right - 1;
  if (b >= clip.right) b = clip.right - 1;
  const int x0 = std::max(std::min(a, b), 0), x1 = std::min(std::max(a, b), ancho - 1);
  for (int y = y0; y <= y1; y++) SpanH(x0, x1, y, color_brocha);
}

// ---- segment clipping ----

int TRasterIG::ClipSegmento(TPointIG& p1, TPointIG& p2, const TRectIG& r, int* v1, int* v2) {
  // Moves the ends lying outside r onto its border. The result is 0 when nothing is left,
  // otherwise 4, plus 1 if p1 was inside and 2 if p2 was; LineaGruesa reads those two low bits to
  // tell real ends from cut ones.
  auto dentro = [&r](const TPointIG& p) {
    return r.left <= p.x && p.x < r.right && r.top <= p.y && p.y < r.bottom;
  };
  const bool in1 = dentro(p1), in2 = dentro(p2);
  if (in1 && in2) return 7;
  if (!in1 && !in2 &&
      ((p1.x < r.left && p2.x < r.left) || (p1.y < r.top && p2.y < r.top) ||
       (p1.x >= r.right && p2.x >= r.right) || (p1.y >= r.bottom && p2.y >= r.bottom)))
    return 0;
  // Both ends are worked out from the original line, so moving p1 does not change the slope used
  // for p2.
  const TPointIG o1 = p1, o2 = p2;
  const int w1 = v1 ? *v1 : 0, w2 = v2 ? *v2 : 0;
  auto mueve = [&](TPointIG& p, int* v) {
    if (o1.x != o2.x) {
      const double m = static_cast<double>(o2.y - o1.y) / (o2.x - o1.x);
      const double c = o1.y - o1.x * m;
      if (p.x > r.right - 1) {
        p.x = r.right - 1;
        p.y = Trunca(p.x * m + c);
      } else if (p.x < r.left) {
        p.x = r.left;
        p.y = Trunca(p.x * m + c);
      }
      // A horizontal segment never gets here with its row outside (both
      // ends would lie on the same side), so m is not 0 below.
      if (p.y > r.bottom - 1) {
        p.y = r.bottom - 1;
        p.x = Trunca((p.y - c) / m);
      } else if (p.y < r.top) {
        p.y = r.top;
        p.x = Trunca((p.y - c) / m);
      }
    } else {
      p.y = std::clamp(p.y, r.top, r.bottom - 1);
    }
    // The width at a cut end follows the rows covered: from 10 at row 0 to 20 at row 100, a cut at
    // row 50 gives 15.
    if (v && w1 > 0 && w2 > 0 && o1.y != o2.y)
      *v = Trunca(w1 + static_cast<double>(w2 - w1) * (p.y - o1.y) / (static_cast<double>(o2.y) - o1.y));
  };
  if (!in1) mueve(p1, v1);
  if (!in2) mueve(p2, v2);
  // A slanted line can pass by a corner. With r from 0 to 10 both ways, the ends (-4, 2) and (2,
  // -4) both move to (-2, 0), still outside, and the segment is dropped.
  if (!in1 && !in2 && !(dentro(p1) && dentro(p2))) return 0;
  return 4 + (in1 ? 1 : 0) + (in2 ? 2 : 0);
}

// ---- lines ----

void TRasterIG::Line(const TPointIG& p1, const TPointIG& p2) {
  if (ancho_pluma > 1)
    LineaGruesa(p1, p2);
  else
    LineaFina(p1, p2);
}

void TRasterIG::LineaFina(TPointIG p1, TPointIG p2) {
  if (ClipSegmento(p1, p2, clip) == 0) return;
  if (p1 == p2) return SpanH(p1.x, p1.x, p1.y, color_pluma);
  if (p1.x == p2.x) return SpanV(p1.x, p1.y, p2.y, color_pluma);
  if (p1.y == p2.y) return SpanH(p1.x, p2.x, p1.y, color_pluma);
  const int dx = std::abs(p2.x - p1.x), dy = std::abs(p2.y - p1.y);
  if (dx >= dy) {
    if (p1.x > p2.x) std::swap(p1, p2);
    // s is the run along x for one row, in 256ths; each column uses up 256 and the row changes
    // when it is spent. With dx = 10 and dy = 5, s is 512 and y moves every second column. The
    // division rounds down, so steps may come early, but Hacia gives none past the end row.
    const int s = dx * 256 / dy;
    int a = s, y = p1.y;
    for (int x = p1.x; x < p2.x; x++) {
      if (a <= 0) {
        y += Hacia(y, p2.y);
        a += s;
      }
      SpanH(x, x, y, color_pluma);
      a -= 256;
    }
  } else {
    if (p1.y > p2.y) std::swap(p1, p2);
    const int s = dy * 256 / dx;
    int a = s, x = p1.x;
    for (int y = p1.y; y <= p2.y; y++) {
      if (a <= 0) {
        x += Hacia(x, p2.x);
        a += s;
      }
      SpanH(x, x, y, color_pluma);
      a -= 256;
    }
  }
}

void TRasterIG::LineaGruesa(TPointIG p1, TPointIG p2) {
  // The zone is widened by the pen width so that a line whose axis runs just outside the clip
  // still paints the part of its thickness that reaches in.
  TRectIG ancha = clip;
  ancha.Inflate(ancho_pluma, ancho_pluma);
  const int res = ClipSegmento(p1, p2, ancha);
  if (res == 0) return;
  const bool cap1 = res & 1, cap2 = res & 2;
  if (p1.x == p2.x) {
    if (p1.y != p2.y) LineaGruesaV(p1.x, p1.y, p2.y);
    return;
  }
  if (p1.y == p2.y) return LineaGruesaH(p1.x, p2.x, p1.y);
  if (std::abs(p2.x - p1.x) >= std::abs(p2.y - p1.y))
    LineaGruesaX(p1, p2, cap1, cap2);
  else
    LineaGruesaY(p1, p2, cap1, cap2);
}

void TRasterIG::LineaGruesaX(TPointIG p1, TPointIG p2, bool cap1, bool cap2) {
  const int h = mitad_oblicua, b_ = borde;
  if (p1.x > p2.x) {
    std::swap(p1, p2);
    std::swap(cap1, cap2);
  }
  const int dx = p2.x - p1.x, dy = p2.y - p1.y;
  // h is half the pen width measured across the line, and hh is half the height of its vertical
  // spans, worked out in quarters of a pixel for rounding. With h = 8, dx = 40 and dy = 30: t4 =
  // 24, v = 80, vp = 40, so hh = 10 and t = 6.
  const int t4 = h * std::abs(dy) * 4 / dx;
  const int v = static_cast<int>(RaizEntera(4 * (static_cast<int64_t>(t4) * t4 + 16 * h * h)));
  const int vp = (v + 1) / 2;
  const int hh = Cuarto(vp), t = Cuarto(t4);
  if (hh <= 0) return;
  const int d = estilo_pluma == kEstiloDobleInterior ? hh - b_ : hh;
  const int hs = dy >= 0 ? hh : -hh, bs = dy >= 0 ? b_ : -b_;
  int primera = p1.x, ultima = p2.x;
  // a is how far the slanted end reaches along x: 8 * 6 / 10 = 4 in the example above. The wedge
  // then covers p1.x - 4 to p1.x + 4, and the body starts at p1.x + 4.
  if (t > 1) {
    const int a = h * t / hh, b = t * t / hs, c = h * h / hs;
    const int ajuste = estilo_pluma == kEstiloDobleInterior ? bs : 0;
    if (cap1) {
      const TPointIG p(p1.x + a, p1.y + b + hs - ajuste), q(p1.x - a, p1.y + c - ajuste);
      Cuna(p, q, TPointIG(p1.x + a, q.y));
      primera = p1.x + a;
    }
    if (cap2) {
      const TPointIG p(p2.x + a, p2.y - c + ajuste), q(p2.x - a, p2.y - b - hs + ajuste);
      Cuna(p, q, TPointIG(p2.x - a, p.y));
      ultima = p2.x - a;
    }
  }
  const int s = dx * 256 / std::abs(dy);
  int acc = s, y = p1.y;
  const int desde = std::max(primera, 0);
  // The walk starts at p1.x even when painting starts later, after the wedge or at the bitmap's
  // left side, because acc and y have to arrive there with the right values.
  for (int x = p1.x; x <= ultima; x++) {
    if (acc < 1) {
      y += Hacia(y, p2.y);
      acc += s;
    }
    if (x >= desde && x <= ancho - 1) {
      if (estilo_pluma == kEstiloDobleBorde) {
        SpanV(x, y - d, y - d + b_, color_pluma);
        SpanV(x, y + d - b_, y + d, color_pluma);
      } else {
        SpanV(x, y - d, y + d, color_pluma);
      }
    }
    acc -= 256;
  }
}

// Works as LineaGruesaX with the axes exchanged: rows are walked and w is the half-width of
// horizontal spans. The cap flags change places together with the ends, or a wedge would appear at
// a cut end.
void TRasterIG::LineaGruesaY(TPointIG p1, TPointIG p2, bool cap1, bool cap2) {
  const int h = mitad_oblicua, b_ = borde;
  if (p1.y > p2.y) {
    std::swap(p1, p2);
    std::swap(cap1, cap2);
  }
  const int dx = p2.x - p1.x, dy = p2.y - p1.y;
  const int t4 = h * std::abs(dx) * 4 / dy;
  const int v = static_cast<int>(RaizEntera(4 * (static_cast<int64_t>(t4) * t4 + 16 * h * h)));
  const int vp = (v + 1) / 2;
  const int w = Cuarto(vp), t = Cuarto(t4);
  if (w <= 0) return;
  const int d = estilo_pluma == kEstiloDobleInterior ? w - b_ : w;
  const int ws = dx >= 0 ? w : -w, bs = dx >= 0 ? b_ : -b_;
  int primera = p1.y, ultima = p2.y;
  if (t > 1) {
    const int a = h * t / w, b = t * t / ws, c = h * h / ws;
    const int ajuste = estilo_pluma == kEstiloDobleInterior ? bs : 0;
    if (cap1) {
      const TPointIG p(p1.x + b + ws - ajuste, p1.y + a), q(p1.x + c - ajuste, p1.y - a);
      Cuna(p, q, TPointIG(q.x, p.y));
      primera = p1.y + a;
    }
    if (cap2) {
      const TPointIG q(p2.x - b - ws + ajuste, p2.y - a), p(p2.x - c + ajuste, p2.y + a);
      Cuna(p, q, TPointIG(p.x, p2.y - a));
      ultima = p2.y - a;
    }
  }
  const int s = dy * 256 / std::abs(dx);
  int acc = s, x = p1.x;
  const int desde = std::max(primera, 0);
  for (int y = p1.y; y <= ultima; y++) {
    if (acc < 1) {
      x += Hacia(x, p2.x);
      acc += s;
    }
    if (y >= desde && y <= alto - 1) {
      if (estilo_pluma == kEstiloDobleBorde) {
        SpanH(x - d, x - d + b_, y, color_pluma);
        SpanH(x + d - b_, x + d, y, color_pluma);
      } else {
        SpanH(x - d, x + d, y, color_pluma);
      }
    }
    acc -= 256;
  }
}

// The wedge between the edge P-Q and the line through R: spans from each
// pixel of P-Q to R's row (mostly horizontal edge) or column.
void TRasterIG::Cuna(TPointIG p, TPointIG q, const TPointIG& r) {
  const int dx = std::abs(q.x - p.x), dy = std::abs(q.y - p.y);
  // Without extent both ways the wedge has no area, and the divisions below would be by 0.
  if (dx < 1 || dy < 1) return;
  if (dx >= dy) {
    if (p.x > q.x) std::swap(p, q);
    const int s = dx * 256 / dy;
    int a = s, y = p.y;
    for (int x = p.x; x <= q.x; x++) {
      if (a <= 0) {
        y += Hacia(y, q.y);
        a += s;
      }
      if (x >= 0 && x < ancho) SpanV(x, y, r.y, color_pluma);
      a -= 256;
    }
  } else {
    if (p.y > q.y) std::swap(p, q);
    const int s = dy * 256 / dx;
    int a = s, x = p.x;
    for (int y = p.y; y <= q.y; y++) {
      if (a <= 0) {
        x += Hacia(x, q.x);
        a += s;
      }
      if (y >= 0 && y < alto) SpanH(x, r.x, y, color_pluma);
      a -= 256;
    }
  }
}

// ---- discs ----

void TRasterIG::JoinDisc(const TPointIG& p) { Disc(p, mitad_superior - 1); }

void TRasterIG::Disc(const TPointIG& c, int r) {
  const int64_t cx = c.x, cy = c.y, rr = r;
  if (r < 0 || cx < -rr || cy < -rr || cx > ancho + rr || cy > alto + rr) return;
  int t = r;
  int64_t k = 1;
  // The table holds radii up to 15, so larger ones are halved and each table row stands for k
  // bitmap rows. Radius 100 goes to 50, 25, 12 with k = 8; adding an entry on each of its 8 rows
  // scales the width by 8 as well.
  while (t >= 16) {
    t >>= 1;
    k *= 2;
  }
  const uint8_t* fila = tabla_disco[t];
  // Half-width after the first m rows of a half (rows outside the bitmap
  // are skipped, not walked: a huge disc costs only its visible rows).
  auto suma = [&](int64_t m) {
    const int64_t llenas = m / k;
    int64_t s = 0;
    for (int64_t j = 0; j < llenas && j < 16; j++) s += fila[j] * k;
    if (llenas < 16) s += (m % k) * fila[llenas];
    return s;
  };
  auto span = [&](int64_t y, int64_t s) {
    // Clamped to one pixel beyond either side, so the values fit an int and a span wholly outside
    // stays outside for SpanH to drop.
    const int a = static_cast<int>(std::clamp<int64_t>(cx - s, -1, ancho));
    const int b = static_cast<int>(std::clamp<int64_t>(cx + s, -1, ancho));
    SpanH(a, b, static_cast<int>(y), color_pluma);
  };
  const int64_t arriba = cy - rr, abajo = cy + rr;
  int64_t y = std::max<int64_t>(arriba, 0);
  // Starts with the width already gathered by the rows above the bitmap. This half includes the
  // centre row, so the lower half, walked upwards from the bottom, stops at cy + 1.
  int64_t s = suma(y - arriba);
  for (; y <= cy && y < alto; y++) {
    s += fila[(y - arriba) / k];
    span(y, s);
  }
  y = std::min<int64_t>(abajo, alto - 1);
  s = suma(abajo - y);
  for (; y >= cy + 1 && y >= 0; y--) {
    s += fila[(abajo - y) / k];
    span(y, s);
  }
}

// ---- tapered lines ----

void TRasterIG::Trapezoid(const TPointIG& p1, int w1, const TPointIG& p2, int w2) {
  // Few rows, nearly equal widths or a thin line fall back to an even line of the narrower width.
  // The pen keeps that width afterwards, and the style is set again because its edge and halves
  // depend on it.
  if (std::abs(p2.y - p1.y) < 6 || std::abs(w1 - w2) < 2 || std::max(w1, w2) < 3) {
    SetPenWidth(std::min(w1, w2));
    SetPenStyle(estilo_pluma);
    return Line(p1, p2);
  }
  TPointIG c1 = p1, c2 = p2;
  int cw1 = w1, cw2 = w2;
  if (ClipSegmento(c1, c2, clip, &cw1, &cw2) == 0) return;
  SetPenWidth(std::min(cw1, cw2));
  SetPenStyle(estilo_pluma);
  // Cutting can leave too few rows or too small a difference; the uncut ends are then passed, as
  // Line clips by itself. Beyond this test there are at least 6 rows, so the long side that
  // MitadTrapecio divides by is not 0.
  if (std::abs(c2.y - c1.y) < 6 || std::abs(cw1 - cw2) < 2) return Line(p1, p2);
  if (std::abs(c2.y - c1.y) < std::abs(c2.x - c1.x))
    TrapecioX(c1, cw1, c2, cw2);
  else
    TrapecioY(c1, cw1, c2, cw2);
}

// Half-width of one end of a tapered line of width w whose run along the
// major axis is d_mayor and across it d_menor.
int TRasterIG::MitadTrapecio(int d_mayor, int d_menor, int w) const {
  // w is a full width, so half of the rounded root is the result. For a run of 40, 30 across and w
  // = 16: t = 12, v = 40, vp = 20 and the half is 10; the kEstiloDobleInterior style takes off 20
  // / 8 = 2, leaving 8.
  w = std::min(w, kAnchoMaximo);
  const int t = static_cast<int>(static_cast<int64_t>(d_menor) * w / d_mayor);
  const int v = static_cast<int>(RaizEntera(4 * (static_cast<int64_t>(w) * w + static_cast<int64_t>(t) * t)));
  const int vp = (v + 1) / 2;
  int mitad = vp >> 1;
  if (estilo_pluma == kEstiloDobleInterior) mitad -= vp < 16 ? 1 : vp / 8;
  return mitad;
}

void TRasterIG::TrapecioX(TPointIG p1, int w1, TPointIG p2, int w2) {
  if (p1.x > p2.x) {
    std::swap(p1, p2);
    std::swap(w1, w2);
  }
  const int dx = p2.x - p1.x, dy = std::abs(p2.y - p1.y);
  const int m1 = MitadTrapecio(dx, dy, w1), m2 = MitadTrapecio(dx, dy, w2);
  int sup = p1.y - m1, inf = p1.y + m1;
  const int fin_sup = p2.y - m2, fin_inf = p2.y + m2;
  // The two borders move at their own pace, each with its own step and accumulator. From row 40 to
  // 60 over 100 columns, ss = 1280 gives one row every 5 columns. A level border gets 10000
  // instead of a division by 0; the figure has no effect, since Hacia then gives 0.
  const int ds = std::abs(fin_sup - sup), di = std::abs(fin_inf - inf);
  const int ss = ds ? dx * 256 / ds : 10000, si = di ? dx * 256 / di : 10000;
  int as = ss, ai = si;
  for (int x = p1.x; x <= p2.x; x++) {
    if (as < 1) {
      sup += Hacia(sup, fin_sup);
      as += ss;
    }
    if (ai < 1) {
      inf += Hacia(inf, fin_inf);
      ai += si;
    }
    SpanV(x, sup, inf, color_pluma);
    as -= 256;
    ai -= 256;
  }
}

void TRasterIG::TrapecioY(TPointIG p1, int w1, TPointIG p2, int w2) {
  if (p1.y > p2.y) {
    std::swap(p1, p2);
    std::swap(w1, w2);
  }
  // The same walk by rows, with left and right borders. The widths were swapped along with the
  // ends, so each stays at its own end of the line.
  const int dy = p2.y - p1.y, dx = std::abs(p2.x - p1.x);
  const int m1 = MitadTrapecio(dy, dx, w1), m2 = MitadTrapecio(dy, dx, w2);
  int izq = p1.x - m1, der = p1.x + m1;
  const int fin_izq = p2.x - m2, fin_der = p2.x + m2;
  const int di = std::abs(fin_izq - izq), dd = std::abs(fin_der - der);
  const int si = di ? dy * 256 / di : 10000, sd = dd ? dy * 256 / dd : 10000;
  int ai = si, ad = sd;
  for (int y = p1.y; y <= p2.y; y++) {
    if (ai < 1) {
      izq += Hacia(izq, fin_izq);
      ai += si;
    }
    if (ad < 1) {
      der += Hacia(der, fin_der);
      ad += sd;
    }
    SpanH(izq, der, y, color_pluma);
    ai -= 256;
    ad -= 256;
  }
}
