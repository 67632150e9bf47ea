/*
 * Turns rectangles, point lists and quadrilaterals into rectangular platform regions, and combines
 * or hands over regions. Every constructor allocates a region and operator<< replaces the one it
 * takes, so rgn_ stays non-null, which Combinate_Con relies on.
 */
#include "graphics/context/RegionIG.hpp"

#include <algorithm>
#include <cmath>

#include "platform/Region.hpp"

namespace {

constexpr int kLimitePunto = 8000;

int Limita(int v) { return std::clamp(v, -kLimitePunto, kLimitePunto); }

// The enclosing rectangle with the same aspect and the quadrilateral's area.
TRectIG Rect_Area_Igual(const TRect4d& q) {
  TRectIG b;
  Rect4d_a_RectIG(q, b);
  const int h = b.Height();
  // A box of no width has no aspect to keep.
  if (h < 1 || b.Width() < 1) return b;
  // The trapezoids under the four edges add up to a signed area; fabs drops the sign, which
  // depends on the corner order.
  double a = 0.0;
  for (int i = 0; i < 4; i++) {
    const vector2D &p = q.p[i], &n = q.p[(i + 1) % 4];
    a += (p.y + n.y) / 2.0 * (n.x - p.x);
  }
  a = std::fabs(a);
  const double r = static_cast<double>(b.Width()) / h;
  // s is the new height and s * r the new width. A 200 x 100 box with area 5000 has r = 2 and s =
  // 50, so dx = 50 and dy = 25 give 100 x 50.
  const double s = std::sqrt(a / r);
  const TPointIG c = b.Centro();
  const int dx = static_cast<int>(s * r * 0.5), dy = static_cast<int>(s * 0.5);
  return TRectIG(c.x - dx, c.y - dy, c.x + dx, c.y + dy);
}

}  // namespace

TRegionIG::TRegionIG() : rgn_(new kt_platform::Region()) {}

TRegionIG::TRegionIG(const TRectIG& r) : rgn_(new kt_platform::Region(r.RectPlataforma())) {}

TRegionIG::TRegionIG(TPointIG* pts, int n) : rgn_(new kt_platform::Region()) {
  if (!pts || n <= 0) return;
  for (int i = 0; i < n; i++) pts[i] = TPointIG(Limita(pts[i].x), Limita(pts[i].y));
  if (n < 2) return;
  TRectIG caja(pts[0], pts[0]);
  for (int i = 1; i < n; i++) caja.Crece_Incluyendo(pts[i]);
  rgn_->PonRect(caja.RectPlataforma());
}

TRegionIG::TRegionIG(const TRect4d& q, int mode) : rgn_(new kt_platform::Region()) {
  TRectIG r;
  if (mode == 2)
    r = Rect_Area_Igual(q);
  else
    Rect4d_a_RectIG(q, r);
  rgn_->PonRect(r.RectPlataforma());
}

TRegionIG::~TRegionIG() { delete rgn_; }

TRegionIG& TRegionIG::operator<<(TRegionIG& other) {
  // Without this test a self-transfer would delete the region and leave an empty one.
  if (&other == this) return *this;
  delete rgn_;
  rgn_ = other.rgn_;
  other.rgn_ = new kt_platform::Region();
  return *this;
}

int TRegionIG::Combinate_Con(const TRegionIG& a, const TRegionIG& b, int mode) {
  return rgn_->Combina(*a.rgn_, *b.rgn_, mode);
}
