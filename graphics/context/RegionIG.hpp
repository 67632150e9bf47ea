// TRegionIG: an owned platform region (rectangle lists; a polygon is taken
// as its bounding box), and TPoligono2D, an owning list of plane points.
#pragma once

#include "base/VectorI.hpp"
#include "base/vector2D.hpp"
#include "graphics/context/GeometriaIG.hpp"
#include "platform/Export.hpp"

namespace kt_platform {
class Region;
}

class KT_API TRegionIG {
 public:
  // Empty rectangular region (0, 0, 0, 0).
  TRegionIG();
  explicit TRegionIG(const TRectIG& r);
  // Clamps every point of the caller's array in place to -8000..8000 on
  // both axes; then the bounding box of the points (an empty region at the
  // first point when n < 2, at (0, 0) without points).
  TRegionIG(TPointIG* pts, int n);
  // Mode 0 or 1: the rectangle enclosing the corners; mode 2: the rectangle
  // of the enclosing one's aspect and the quadrilateral's area, centred on
  // it. Other modes are taken as 0.
  TRegionIG(const TRect4d& q, int mode);
  ~TRegionIG();
  TRegionIG(const TRegionIG&) = delete;
  TRegionIG& operator=(const TRegionIG&) = delete;

  // Takes over other's region; other gets a new empty one.
  TRegionIG& operator<<(TRegionIG& other);
  // This region becomes a combined with b (platform modes 1 and, 2 or,
  // 3 xor, 4 difference, 5 copy); returns the platform's region kind.
  int Combinate_Con(const TRegionIG& a, const TRegionIG& b, int mode);

  kt_platform::Region* hRgn() const { return rgn_; }

 private:
  kt_platform::Region* rgn_;
};

class KT_API TPoligono2D : public VectorP<vector2D> {
 public:
  TPoligono2D() : VectorP<vector2D>(1000, 1000, true) {}
};
