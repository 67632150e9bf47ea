// Regions as bands of x intervals: every combination is a sweep over the
// row edges of both operands, combining the intervals band by band.
#include "platform/Region.hpp"

#include <algorithm>
#include <utility>

namespace kt_platform {
namespace {

using Intervalos = std::vector<std::pair<int, int>>;  // [x0, x1), ascending

// Rows [top, bottom) that share one list of x intervals. Bands stay whole until Aplana so that
// neighbours can be compared and joined.
struct Banda {
  int top, bottom;
  Intervalos xs;
};

// Intervals of the region across the rows [y0, y1); every rectangle either
// covers the whole band or none of it, as y0 and y1 are taken among the
// region's own row edges.
Intervalos IntervalosEn(const std::vector<Rect>& rs, int y0, int y1) {
  Intervalos out;
  for (const Rect& r : rs)
    if (r.top <= y0 && r.bottom >= y1) out.emplace_back(r.left, r.right);
  // Sorting gives equal bands equal lists, which the comparison in Combina relies on.
  std::sort(out.begin(), out.end());
  return out;
}

bool Dentro(const Intervalos& xs, int x) {
  for (const auto& [x0, x1] : xs)
    if (x >= x0 && x < x1) return true;
  return false;
}

bool Aplica(int modo, bool a, bool b) {
  switch (modo) {
    case Region::kAnd: return a && b;
    case Region::kOr: return a || b;
    case Region::kXor: return a != b;
    case Region::kDiff: return a && !b;
    // Combina handles kCopy before any sweep, so this branch is not reached from there.
    default: return a;
  }
}

// Cuts the line at every edge of both operands. No edge lies inside a stretch, so testing its left
// end settles all of it. For [0, 10) and [5, 15) the stretches start at 0, 5 and 10: kXor keeps
// the first and last, kOr keeps all three and joins them into [0, 15).
Intervalos Combina_Intervalos(const Intervalos& a, const Intervalos& b, int modo) {
  std::vector<int> xs;
  for (const auto& [x0, x1] : a) xs.insert(xs.end(), {x0, x1});
  for (const auto& [x0, x1] : b) xs.insert(xs.end(), {x0, x1});
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  Intervalos out;
  for (size_t i = 0; i + 1 < xs.size(); i++) {
    if (!Aplica(modo, Dentro(a, xs[i]), Dentro(b, xs[i]))) continue;
    // Touching stretches are merged; otherwise the same pixels could give different lists and
    // break the normal form.
    if (!out.empty() && out.back().second == xs[i])
      out.back().second = xs[i + 1];
    else
      out.emplace_back(xs[i], xs[i + 1]);
  }
  return out;
}

std::vector<Rect> Aplana(const std::vector<Banda>& bandas) {
  std::vector<Rect> out;
  for (const Banda& b : bandas)
    for (const auto& [x0, x1] : b.xs) out.push_back(Rect{x0, b.top, x1, b.bottom});
  return out;
}

}  // namespace

void Region::PonRect(const Rect& r) {
  rects_.clear();
  // Ordering the edges first means that swapped corners, such as (10, 10, 0, 0), still give a full
  // rectangle; only zero width or height leaves the region empty.
  Rect n{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
         std::max(r.top, r.bottom)};
  if (!n.Vacio()) rects_.push_back(n);
}

int Region::Combina(const Region& a, const Region& b, int modo) {
  if (modo < kAnd || modo > kCopy) return kError;
  if (modo == kCopy) {
    rects_ = a.rects_;
    return TipoRegion();
  }
  // Every top and bottom of both operands becomes a band limit, so rows 0 to 10 and 5 to 15 give
  // the bands 0-5, 5-10 and 10-15.
  std::vector<int> ys;
  for (const auto* rs : {&a.rects_, &b.rects_})
    for (const Rect& r : *rs) ys.insert(ys.end(), {r.top, r.bottom});
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  std::vector<Banda> bandas;
  for (size_t i = 0; i + 1 < ys.size(); i++) {
    Intervalos xs = Combina_Intervalos(IntervalosEn(a.rects_, ys[i], ys[i + 1]),
                                       IntervalosEn(b.rects_, ys[i], ys[i + 1]), modo);
    if (xs.empty()) continue;
    // Bands are joined only when they touch and hold the same intervals. A skipped empty band
    // leaves a gap, so equal bands on either side of it stay apart.
    if (!bandas.empty() && bandas.back().bottom == ys[i] && bandas.back().xs == xs)
      bandas.back().bottom = ys[i + 1];
    else
      bandas.push_back(Banda{ys[i], ys[i + 1], std::move(xs)});
  }
  // The result is stored only after the sweep, because a or b may be this very region and its
  // rectangles are read until then.
  rects_ = Aplana(bandas);
  return TipoRegion();
}

int Region::TipoRegion() const {
  if (rects_.empty()) return kNula;
  return rects_.size() == 1 ? kSimple : kCompleja;
}

Rect Region::Caja() const {
  if (rects_.empty()) return Rect{};
  Rect c = rects_.front();
  for (const Rect& r : rects_) {
    c.left = std::min(c.left, r.left);
    c.top = std::min(c.top, r.top);
    c.right = std::max(c.right, r.right);
    c.bottom = std::max(c.bottom, r.bottom);
  }
  return c;
}

bool Region::Contiene(int x, int y) const {
  for (const Rect& r : rects_)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  return false;
}

// Moving all rectangles by the same amount keeps their order and gaps, so the region stays
// normalised without a new sweep, provided the coordinates do not overflow.
void Region::Desplaza(int dx, int dy) {
  for (Rect& r : rects_) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
  }
}

// Comparing in list order is enough because a normalised region has just one list for a given set
// of pixels.
bool Region::operator==(const Region& o) const {
  if (rects_.size() != o.rects_.size()) return false;
  for (size_t i = 0; i < rects_.size(); i++) {
    const Rect &p = rects_[i], &q = o.rects_[i];
    if (p.left != q.left || p.top != q.top || p.right != q.right || p.bottom != q.bottom) return false;
  }
  return true;
}

}  // namespace kt_platform
