// Integer and double geometry of the drawing layer.
//
// TPointIG, TSizeIG, TRectIG: pixels, x to the right and y down; a TRectIG
// has the platform rectangle's layout (left, top, right, bottom) with right
// and bottom exclusive for drawing. TRectIGd: doubles with y growing up (top
// is the larger y); TRectIGd_ydown: doubles with y down. TRect4d: four
// corners (left-top, right-top, right-bottom, left-bottom for a rectangle;
// any quadrilateral after a rotation).
//
// Needs nothing above base, so data and graphics headers include it freely.
#pragma once

#include <cstdint>

#include "base/vector2D.hpp"
#include "platform/Export.hpp"
#include "platform/Rect.hpp"

class KT_API TPointIG {
 public:
  int32_t x = 0, y = 0;

  TPointIG() = default;
  TPointIG(int cx, int cy) : x(cx), y(cy) {}
  // Parts truncated toward zero.
  TPointIG(const vector2D& v) : x(static_cast<int32_t>(v.x)), y(static_cast<int32_t>(v.y)) {}

  TPointIG& operator+=(const TPointIG& o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  // Each part times f, truncated toward zero.
  TPointIG& operator*=(double f) {
    x = static_cast<int32_t>(x * f);
    y = static_cast<int32_t>(y * f);
    return *this;
  }
  bool operator==(const TPointIG& o) const { return x == o.x && y == o.y; }
  double Modulo() const;
  // True when both parts fit the 16-bit screen range (|x|, |y| <= 32000).
  bool Escala16bits() const { return x >= -32000 && x <= 32000 && y >= -32000 && y <= 32000; }
};

inline TPointIG operator+(const TPointIG& a, const TPointIG& b) { return TPointIG(a.x + b.x, a.y + b.y); }
inline TPointIG operator-(const TPointIG& a, const TPointIG& b) { return TPointIG(a.x - b.x, a.y - b.y); }

// Squared distances (no root).
KT_API double Distancia2f(const TPointIG& a, const TPointIG& b);
KT_API double Distancia2f(const vector2Df& a, const vector2Df& b);

struct TSizeIG {
  int32_t cx = 0, cy = 0;

  TSizeIG() = default;
  TSizeIG(int w, int h) : cx(w), cy(h) {}
};

struct TSizeIGd {
  double cx = 0.0, cy = 0.0;

  TSizeIGd() = default;
  TSizeIGd(double w, double h) : cx(w), cy(h) {}
};

class TRectIGd;

class KT_API TRectIG {
 public:
  int32_t left = 0, top = 0, right = 0, bottom = 0;

  TRectIG() = default;
  TRectIG(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
  // Left and top the smaller, right and bottom the larger coordinates.
  TRectIG(const TPointIG& a, const TPointIG& b);
  TRectIG(const TPointIG& p, const TSizeIG& s) : TRectIG(p.x, p.y, p.x + s.cx, p.y + s.cy) {}
  // Each edge to the nearest integer (adding 0.5, truncating); the y-up top
  // becomes the bottom.
  explicit TRectIG(const TRectIGd& d);
  TRectIG(const kt_platform::Rect& r) : TRectIG(r.left, r.top, r.right, r.bottom) {}

  TRectIG& operator=(const kt_platform::Rect& r) {
    *this = TRectIG(r);
    return *this;
  }
  kt_platform::Rect RectPlataforma() const { return kt_platform::Rect{left, top, right, bottom}; }
  bool operator==(const TRectIG& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }

  TPointIG TopLeft() const { return TPointIG(left, top); }
  TPointIG TopRight() const { return TPointIG(right, top); }
  TPointIG BottomRight() const { return TPointIG(right, bottom); }
  TPointIG BottomLeft() const { return TPointIG(left, bottom); }
  TPointIG CenterLeft() const { return TPointIG(left, (top + bottom) / 2); }
  TPointIG CenterRight() const { return TPointIG(right, (top + bottom) / 2); }
  TPointIG CenterTop() const { return TPointIG((left + right) / 2, top); }
  TPointIG CenterBottom() const { return TPointIG((left + right) / 2, bottom); }
  TPointIG Centro() const { return TPointIG((left + right) / 2, (top + bottom) / 2); }

  void Inflate(int dx, int dy);
  void Desplaza(int dx, int dy);
  void Offset(int dx, int dy) { Desplaza(dx, dy); }
  void Desplaza(const TPointIG& d) { Desplaza(d.x, d.y); }
  TRectIG& operator+=(const TSizeIG& s) {
    Desplaza(s.cx, s.cy);
    return *this;
  }
  void Normalize();
  // Rows of a bottom-up bitmap of height h (top = h - bottom, bottom = h - top).
  void FlipaY(int h);

  // Edges included on every side.
  bool Contains(const TPointIG& p) const;
  bool Contains(const TRectIG& o) const;
  void Crece_Incluyendo(const TPointIG& p);
  void Crece_Incluyendo(const TRectIG& o);

  // Height / width; 10000.0 for a width of 0.
  double Aspect() const;
  // Grows about the centre (never shrinks) until the aspect is o's.
  void Crece_Copiando_Aspecto(const TRectIG& o);
  // The largest centred square (integer halves).
  TRectIG RectCuadradoInscrito() const;
};

// r = a ∩ b. False when they do not meet (r then partly set); touching
// rectangles meet with a result of width or height 0.
KT_API bool Interseccion_Rect(const TRectIG& a, const TRectIG& b, TRectIG& r);

class KT_API TRectIGd {
 public:
  double left = 0.0, right = 0.0, top = 0.0, bottom = 0.0;

  TRectIGd() = default;
  TRectIGd(double l, double b, double r, double t) : left(l), right(r), top(t), bottom(b) {}
  // Left/right the smaller/larger x, bottom/top the smaller/larger y.
  TRectIGd(const vector2D& a, const vector2D& b);
  TRectIGd(const vector2Df& a, const vector2Df& b);

  vector2D TopLeft() const { return vector2D(left, top); }
  vector2D TopRight() const { return vector2D(right, top); }
  vector2D BottomRight() const { return vector2D(right, bottom); }
  vector2D BottomLeft() const { return vector2D(left, bottom); }
  vector2D Centro() const { return vector2D((left + right) * 0.5, (top + bottom) * 0.5); }
  double Width() const { return right - left; }
  double Height() const { return top - bottom; }

  void Inflate(double dx, double dy);
  void Crece_Incluyendo(double x, double y);
  void Normalizate();
  // Edges included; works with swapped edges too.
  bool Contains(const vector2D& p) const;
  // Strictly inside.
  bool Contains(const vector2Df& p) const;
  // False only when o lies wholly to one side of this rectangle; o need not
  // be normalised.
  bool Touches(const TRectIGd& o) const;
};

// The same as the integer form, y up (bottom = max of the bottoms, top = min
// of the tops; true when bottom <= top).
KT_API bool Interseccion_Rect(const TRectIGd& a, const TRectIGd& b, TRectIGd& r);

class KT_API TRectIGd_ydown {
 public:
  double left = 0.0, right = 0.0, top = 0.0, bottom = 0.0;

  TRectIGd_ydown() = default;
  TRectIGd_ydown(const vector2D& topLeft, const vector2D& bottomRight)
      : left(topLeft.x), right(bottomRight.x), top(topLeft.y), bottom(bottomRight.y) {}

  void Crece_Incluyendo(vector2D& p);
  // r = the edges, each to the nearest integer.
  void Rect_Excrito(TRectIG& r) const;
};

struct KT_API TRect4d {
  vector2D p[4];

  TRect4d() : p{vector2D(0, 0), vector2D(0, 0), vector2D(0, 0), vector2D(0, 0)} {}
};

KT_API void RectIG_a_Rect4d(TRect4d& q, const TRectIG& r);
// The integer rectangle enclosing the corners, each to the nearest integer.
KT_API void Rect4d_a_RectIG(const TRect4d& q, TRectIG& r);
// The y-up double rectangle enclosing the corners.
KT_API void Rect4d_a_RectIGd(const TRect4d& q, TRectIGd& r);
