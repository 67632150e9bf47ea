/*
 * Does the arithmetic of points and rectangles for drawing, in integer pixels and in doubles.
 * TRectIG and TRectIGd_ydown have y growing downwards, so top is the smaller y; in TRectIGd top is
 * the larger, and conversions between the two kinds swap top and bottom. TRect4d holds four free
 * corners and goes back to a rectangle through its bounding box.
 */
#include "graphics/context/GeometriaIG.hpp"

#include <algorithm>
#include <cmath>

#include "base/DString.hpp"

double TPointIG::Modulo() const {
  // Widened before multiplying, since squares of coordinates above 46340 overflow 32 bits.
  return std::sqrt(static_cast<double>(x) * x + static_cast<double>(y) * y);
}

// Squared distance: it spares the root, so compare it with squared limits.
double Distancia2f(const TPointIG& a, const TPointIG& b) {
  const double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
  return dx * dx + dy * dy;
}

double Distancia2f(const vector2Df& a, const vector2Df& b) {
  const double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
  return dx * dx + dy * dy;
}

// ---- TRectIG ----

TRectIG::TRectIG(const TPointIG& a, const TPointIG& b)
    : left(std::min(a.x, b.x)), top(std::min(a.y, b.y)), right(std::max(a.x, b.x)),
      bottom(std::max(a.y, b.y)) {}

// The smaller y, d.bottom, becomes top. Adding 0.5 before the cast truncates takes 2.6 to 3.
TRectIG::TRectIG(const TRectIGd& d)
    : left(static_cast<int32_t>(d.left + 0.5)), top(static_cast<int32_t>(d.bottom + 0.5)),
      right(static_cast<int32_t>(d.right + 0.5)), bottom(static_cast<int32_t>(d.top + 0.5)) {}

void TRectIG::Inflate(int dx, int dy) {
  left -= dx;
  top -= dy;
  right += dx;
  bottom += dy;
}

void TRectIG::Desplaza(int dx, int dy) {
  left += dx;
  right += dx;
  top += dy;
  bottom += dy;
}

void TRectIG::Normalize() {
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
}

// Mirrors the rows within height h: with h = 100, rows 10 to 30 become 70 to 90. The new sides
// swap roles, so top stays above bottom, and `t` is needed because the old top is still read.
void TRectIG::FlipaY(int h) {
  const int t = h - bottom;
  bottom = h - top;
  top = t;
}

// All four edges count as inside, unlike the exclusive right and bottom of a clip rectangle.
bool TRectIG::Contains(const TPointIG& p) const {
  return left <= p.x && p.x <= right && top <= p.y && p.y <= bottom;
}

bool TRectIG::Contains(const TRectIG& o) const {
  return o.left >= left && o.right <= right && o.top >= top && o.bottom <= bottom;
}

void TRectIG::Crece_Incluyendo(const TPointIG& p) {
  left = std::min(left, p.x);
  right = std::max(right, p.x);
  top = std::min(top, p.y);
  bottom = std::max(bottom, p.y);
}

void TRectIG::Crece_Incluyendo(const TRectIG& o) {
  Crece_Incluyendo(o.TopLeft());
  Crece_Incluyendo(o.BottomRight());
}

double TRectIG::Aspect() const {
  const int w = Width();
  // The fixed large ratio stands for a zero width and avoids the division.
  return w == 0 ? 10000.0 : static_cast<double>(Height()) / w;
}

// Only widens or heightens, about the middle. A 100 x 100 rectangle copying aspect 0.5 gets d =
// (100 / 0.5 - 100) / 2 = 50 on the left and right; copying aspect 2 it gets 50 above and below.
void TRectIG::Crece_Copiando_Aspecto(const TRectIG& o) {
  const double ao = o.Aspect(), a = Aspect();
  if (ao < a && Height() > 0) {
    const double d = (Height() / ao - Width()) * 0.5;
    left = static_cast<int32_t>(left - d);
    right = static_cast<int32_t>(right + d);
  } else if (ao > a) {
    const double d = (Width() * ao - Height()) * 0.5;
    top = static_cast<int32_t>(top - d);
    bottom = static_cast<int32_t>(bottom + d);
  }
}

TRectIG TRectIG::RectCuadradoInscrito() const {
  // The half side is an integer division, so an odd side of 7 spans 6 from edge to edge.
  const int s = std::min(Width(), Height());
  const TPointIG c = Centro();
  return TRectIG(c.x - s / 2, c.y - s / 2, c.x + s / 2, c.y + s / 2);
}

// Rectangles that share just an edge still intersect, with zero width or height. On false, r may
// be left partly written. Each side is computed from the same side of a and b, so r may be one of
// them.
bool Interseccion_Rect(const TRectIG& a, const TRectIG& b, TRectIG& r) {
  r.left = std::max(a.left, b.left);
  r.right = std::min(a.right, b.right);
  if (r.left > r.right) return false;
  r.top = std::max(a.top, b.top);
  r.bottom = std::min(a.bottom, b.bottom);
  return r.top <= r.bottom;
}

// ---- TRectIGd ----

TRectIGd::TRectIGd(const vector2D& a, const vector2D& b)
    : left(std::min(a.x, b.x)), right(std::max(a.x, b.x)), top(std::max(a.y, b.y)),
      bottom(std::min(a.y, b.y)) {}

TRectIGd::TRectIGd(const vector2Df& a, const vector2Df& b) : TRectIGd(vector2D(a), vector2D(b)) {}

void TRectIGd::Inflate(double dx, double dy) {
  // Here y grows upwards, so growing adds to top and takes from bottom.
  left -= dx;
  right += dx;
  top += dy;
  bottom -= dy;
}

void TRectIGd::Crece_Incluyendo(double x, double y) {
  left = std::min(left, x);
  right = std::max(right, x);
  bottom = std::min(bottom, y);
  top = std::max(top, y);
}

void TRectIGd::Normalizate() {
  if (left > right) std::swap(left, right);
  if (bottom > top) std::swap(top, bottom);
}

bool TRectIGd::Contains(const vector2D& p) const {
  // The product is zero or negative when p lies between the two sides, in whichever order they
  // are: for sides 2 and 8, p = 5 gives 3 x -3 = -9. Points on an edge count as inside.
  return (right - p.x) * (left - p.x) <= 0.0 && (bottom - p.y) * (top - p.y) <= 0.0;
}

bool TRectIGd::Contains(const vector2Df& p) const {
  // Strict, unlike the vector2D version: a point on an edge is outside, and the sides must be in
  // order.
  return left < p.x && p.x < right && bottom < p.y && p.y < top;
}

// Rejects o only when both its opposite sides lie beyond the same side of this one, so o need not
// be normalised, but this rectangle must be. A shared edge counts as touching.
bool TRectIGd::Touches(const TRectIGd& o) const {
  if (o.left < left && o.right < left) return false;
  if (o.left > right && o.right > right) return false;
  if (o.bottom < bottom && o.top < bottom) return false;
  if (o.bottom > top && o.top > top) return false;
  return true;
}

bool Interseccion_Rect(const TRectIGd& a, const TRectIGd& b, TRectIGd& r) {
  r.left = std::max(a.left, b.left);
  r.right = std::min(a.right, b.right);
  if (r.left > r.right) return false;
  r.bottom = std::max(a.bottom, b.bottom);
  r.top = std::min(a.top, b.top);
  return r.bottom <= r.top;
}

// ---- TRectIGd_ydown ----

void TRectIGd_ydown::Crece_Incluyendo(vector2D& p) {
  left = std::min(left, p.x);
  right = std::max(right, p.x);
  top = std::min(top, p.y);
  bottom = std::max(bottom, p.y);
}

void TRectIGd_ydown::Rect_Excrito(TRectIG& r) const {
  r = TRectIG(static_cast<int>(RoundInt(left)), static_cast<int>(RoundInt(top)),
              static_cast<int>(RoundInt(right)), static_cast<int>(RoundInt(bottom)));
}

// ---- TRect4d ----

void RectIG_a_Rect4d(TRect4d& q, const TRectIG& r) {
  // The corners go round the outline, so neighbouring indices share a side.
  q.p[0] = vector2D(r.left, r.top);
  q.p[1] = vector2D(r.right, r.top);
  q.p[2] = vector2D(r.right, r.bottom);
  q.p[3] = vector2D(r.left, r.bottom);
}

void Rect4d_a_RectIG(const TRect4d& q, TRectIG& r) {
  TRectIGd d;
  Rect4d_a_RectIGd(q, d);
  r = TRectIG(static_cast<int>(RoundInt(d.left)), static_cast<int>(RoundInt(d.bottom)),
              static_cast<int>(RoundInt(d.right)), static_cast<int>(RoundInt(d.top)));
}

void Rect4d_a_RectIGd(const TRect4d& q, TRectIGd& r) {
  // Starts as a single point at the first corner and grows over the other three, so a turned
  // quadrilateral gives its enclosing upright box.
  r = TRectIGd(q.p[0].x, q.p[0].y, q.p[0].x, q.p[0].y);
  for (int i = 1; i < 4; i++) r.Crece_Incluyendo(q.p[i].x, q.p[i].y);
}
