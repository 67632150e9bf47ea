/*
 * Builds regions from points, rectangles and quadrilaterals, combines them, and reads the results
 * back from the platform region behind hRgn. Shapes are compared by their bounding box (Caja) and
 * by the region type, where kNula stands for a region without pixels. The last test covers the
 * ownership of a polygon's points.
 */
#include "graphics/context/RegionIG.hpp"

#include <gtest/gtest.h>

#include "platform/Region.hpp"

namespace {

kt_platform::Rect Caja(const TRegionIG& r) { return r.hRgn()->Caja(); }

TEST(TRegionIG, PointsAreClampedInTheCallersArray) {
  TPointIG pts[] = {{-9000, 5}, {100, 20000}};
  TRegionIG r(pts, 2);
  EXPECT_EQ(pts[0], TPointIG(-8000, 5));
  EXPECT_EQ(pts[1], TPointIG(100, 8000));
  EXPECT_EQ(TRectIG(Caja(r)), TRectIG(-8000, 5, 100, 8000));
  // A single point is still clamped, though it encloses nothing and yields a null region.
  TPointIG uno[] = {{9000, 1}};
  TRegionIG vacia(uno, 1);
  EXPECT_EQ(uno[0], TPointIG(8000, 1));
  EXPECT_EQ(vacia.hRgn()->TipoRegion(), kt_platform::Region::kNula);
}

TEST(TRegionIG, QuadrilateralModes) {
  // A diamond inside the box (0, 0, 20, 10): half the box's area.
  TRect4d q;
  q.p[0] = vector2D(10, 0);
  q.p[1] = vector2D(20, 5);
  q.p[2] = vector2D(10, 10);
  q.p[3] = vector2D(0, 5);
  EXPECT_EQ(TRectIG(Caja(TRegionIG(q, 0))), TRectIG(0, 0, 20, 10));
  EXPECT_EQ(TRectIG(Caja(TRegionIG(q, 1))), TRectIG(0, 0, 20, 10));
  // Area 100, aspect 2: s = sqrt(50) = 7.07; half sizes 7 and 3 about (10, 5).
  EXPECT_EQ(TRectIG(Caja(TRegionIG(q, 2))), TRectIG(3, 2, 17, 8));
  // A flat quadrilateral keeps its box, which holds no pixel.
  TRect4d plano;
  RectIG_a_Rect4d(plano, TRectIG(0, 3, 10, 3));
  EXPECT_EQ(TRegionIG(plano, 2).hRgn()->TipoRegion(), kt_platform::Region::kNula);
}

TEST(TRegionIG, TakeOverAndCombine) {
  TRegionIG a(TRectIG(0, 0, 10, 10)), b(TRectIG(5, 5, 15, 15)), r;
  EXPECT_EQ(r.Combinate_Con(a, b, kt_platform::Region::kAnd), kt_platform::Region::kSimple);
  EXPECT_EQ(TRectIG(Caja(r)), TRectIG(5, 5, 10, 10));
  EXPECT_EQ(r.Combinate_Con(a, b, kt_platform::Region::kOr), kt_platform::Region::kCompleja);
  TRegionIG t;
  kt_platform::Region* h = r.hRgn();
  // The handle itself changes owner, not a copy of it: t holds the same pointer as before, and r
  // is left with a different, null region that can still be queried.
  t << r;
  EXPECT_EQ(t.hRgn(), h);
  EXPECT_NE(r.hRgn(), h);
  EXPECT_EQ(r.hRgn()->TipoRegion(), kt_platform::Region::kNula);
}

TEST(TPoligono2D, OwnsItsPoints) {
  TPoligono2D p;
  // Position -1 appends. The polygon takes over the new point, so the test does not delete it.
  p.Inserta_En_VectorP(new vector2D(1, 2), -1);
  p.Inserta_En_VectorP(new vector2D(3, 4), -1);
  EXPECT_EQ(p.Numero(), 2);
  EXPECT_DOUBLE_EQ(p[1].y, 4);
}

}  // namespace
