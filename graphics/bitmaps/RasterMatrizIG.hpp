// Two pixel operations of 16-bit RGB565 rasters that do not draw with the
// pen geometry: copying a rectangle of a source raster into a target
// through a 3 x 3 homogeneous matrix (rotated, scaled or skewed images and
// maps), and a horizontal span blended with what the target holds.
//
// One thread at a time (the one that draws into the target).
#pragma once

#include "platform/Export.hpp"

class TMatriz3;
class TPointIG;
class TRasterIG;
class TRectIG;

// Copies the source rectangle (right and bottom exclusive) of `source` into
// `target` through `matriz`, which maps source pixel coordinates (x, y, 1)
// to target pixel coordinates. Nearest pixel, no blending; target pixels
// whose source falls outside the rectangle keep what they held. The target
// rectangle is not used: the covered area follows from the matrix. False
// when the matrix has no inverse, no corner maps to a finite point, or the
// covered area is empty within the target.
KT_API bool StretchMatrix(TRasterIG& target, const TRectIG& target_rect, const TRectIG& source_rect,
                          const TRasterIG& source, const TMatriz3& matriz);

// Blends the target's pen colour into row p.y from p.x to x2 inclusive:
// alpha 0 leaves the row, 256 writes the pen colour; each RGB565 channel
// becomes (pixel x (256 - alpha)) >> 8 + (pen x alpha) >> 8. Nothing when
// x2 < p.x; the span is limited to the target's clip rectangle.
KT_API void HSpanAlpha(TRasterIG& target, const TPointIG& p, int x2, int alpha);
