// The display kit of 16-bit back buffers: a surface is a non-owning view of
// RGB565 pixel memory (top-down, 2 bytes per pixel) with the clip rectangle
// that blits through it keep to. The memory belongs to the bitmap the
// surface was made over, so blits through the surface and the rasterizer
// write the same pixels.
//
// One thread at a time (the one that paints into the back buffer).
#pragma once

#include <memory>

#include "platform/Export.hpp"
#include "platform/PixelBuffer.hpp"
#include "platform/Rect.hpp"

namespace kt_platform {

class KT_API SuperficieGapi {
 public:
  const PixelBuffer& Pixeles() const { return pixeles_; }
  int Width() const { return pixeles_.width; }
  int Height() const { return pixeles_.height; }
  // Clip rectangle limited to the surface; null clears it.
  void SetClipper(const Rect* r);
  // The area blits may write: the clip rectangle, or the whole surface.
  Rect Clip() const;
  bool TieneClip() const { return hay_clip_; }

 private:
  friend class KitGapi;
  explicit SuperficieGapi(const PixelBuffer& p) : pixeles_(p) {}
  PixelBuffer pixeles_;
  Rect clip_;
  bool hay_clip_ = false;
};

class KT_API KitGapi {
 public:
  // The one kit of the process, made on first use and never freed.
  static KitGapi* Proceso();
  // A surface over the pixels; null unless they are valid 16-bit top-down
  // pixels of the screen's format.
  std::unique_ptr<SuperficieGapi> CreaSuperficie(const PixelBuffer& pixeles) const;
};

}  // namespace kt_platform
