// Clipping and painting regions as lists of rectangles (the platform has no
// polygon regions: a polygon is taken as its bounding box by the callers).
//
// A region is kept normalised: disjoint rectangles sorted in bands from the
// top, each band a run of rows holding the same x intervals in ascending
// order, and no two adjacent bands with equal intervals. Two regions with
// the same pixels therefore compare equal.
#pragma once

#include <vector>

#include "platform/Export.hpp"
#include "platform/Rect.hpp"

namespace kt_platform {

class KT_API Region {
 public:
  // Combination modes and region kinds, with the values the system passes
  // and compares against.
  enum Modo { kAnd = 1, kOr = 2, kXor = 3, kDiff = 4, kCopy = 5 };
  enum Tipo { kError = 0, kNula = 1, kSimple = 2, kCompleja = 3 };

  Region() = default;
  explicit Region(const Rect& r) { PonRect(r); }

  // Becomes the rectangle (empty when right <= left or bottom <= top; the
  // edges are taken in any order, as the platform does).
  void PonRect(const Rect& r);
  void Vacia() { rects_.clear(); }

  // This region becomes a combined with b (b unused for kCopy). Either may
  // be this region itself. Returns the resulting kind, kError for an
  // unknown mode (the region then stays unchanged).
  int Combina(const Region& a, const Region& b, int modo);

  int TipoRegion() const;
  // Smallest rectangle holding every pixel ((0, 0, 0, 0) when empty).
  Rect Caja() const;
  bool Contiene(int x, int y) const;
  bool Vacia() const { return rects_.empty(); }
  void Desplaza(int dx, int dy);

  const std::vector<Rect>& Rects() const { return rects_; }
  bool operator==(const Region& o) const;

 private:
  std::vector<Rect> rects_;
};

}  // namespace kt_platform
