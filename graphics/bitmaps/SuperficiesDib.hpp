// The kit surfaces a TDibIG owns: views of its pixel memory through which
// the drawing context blits, keys, blends and turns it (never a copy, and
// never freed by the surface).
//   CGapiSurfaceQOR   16-bit bitmaps;
//   CGapiSurfaceAQOR  32-bit bitmaps whose words are (RGB565 << 16) | alpha.
#pragma once

#include "platform/Export.hpp"
#include "platform/SuperficieKit.hpp"

class TDibIG;

class KT_API CGapiSurfaceQOR : public kt_platform::SuperficieKit {
 public:
  // Forgets the pixel memory before the surface goes, so nothing of the
  // bitmap is released.
  ~CGapiSurfaceQOR() override { Suelta(); }
  // Views the bitmap's pixels; false for a bitmap other than 16 bits.
  // The two creation words are kept (1 and 258 unless given).
  bool Attach(const TDibIG& dib, int palabra1 = -1, int palabra2 = -1);
  int palabra1 = 1, palabra2 = 258;
  int pitch = 0;        // [pixels] from one row to the next
  long tam_imagen = 0;  // [bytes]
};

class KT_API CGapiSurfaceAQOR : public kt_platform::SuperficieKitAlfa {
 public:
  ~CGapiSurfaceAQOR() override { Suelta(); }
  // Views the bitmap's pixels; false for a bitmap other than 32 bits. The
  // creation word is kept (320 unless given).
  bool Attach(const TDibIG& dib, int palabra = -1);
  int palabra = 320;
  int pitch = 0;
  long tam_imagen = 0;
};
