// Off-screen images of the drawing context: TBitmapIG, a platform bitmap of
// the screen's format with its memory device context; CGapiDisplay_TDib,
// the display surface of a 16-bit back buffer over the pixels of a
// top-down RGB565 TDibIG (blits through the surface and the rasterizer
// write the same memory); and TImagenIG, the back buffer of a drawing
// context (the area it stands for, its bitmap or display, and the
// rasterizer of its 16-bit pixels).
//
// Owned by whoever made them; not copyable (each owns platform objects).
#pragma once

#include <cstdint>
#include <memory>

#include "graphics/context/GeometriaIG.hpp"
#include "platform/Export.hpp"

class TDibIG;
class TRasterIG;
namespace kt_platform {
class Bitmap;
class ContextoDispositivo;
class KitGapi;
class SuperficieGapi;
class VentanaHeadless;
}  // namespace kt_platform

using CGapiDraw = kt_platform::KitGapi;

class KT_API TBitmapIG {
 public:
  TBitmapIG() = default;
  ~TBitmapIG();
  TBitmapIG(const TBitmapIG&) = delete;
  TBitmapIG& operator=(const TBitmapIG&) = delete;

  // A memory context and a w x h bitmap of the screen's format selected
  // into it (the old ones deleted first); false when either cannot be made.
  bool CreaCompatible(int w, int h);
  // The same against a device context (its resolution is kept).
  bool CreaCompatible(kt_platform::ContextoDispositivo* dc, int w, int h);
  bool CreaCompatibleSiCambia(int w, int h);
  // Deletes only the memory context.
  void Delete_DC();
  // Deletes the memory context and the bitmap.
  void Vacia();
  bool Existe() const { return mem_dc != nullptr; }

  kt_platform::ContextoDispositivo* mem_dc = nullptr;  // owned
  kt_platform::Bitmap* hbitmap = nullptr;              // owned
  uint16_t* pixels = nullptr;                          // the bitmap's RGB565 rows (top-down)
  int width = 0, height = 0;
};

class KT_API CGapiDisplay_TDib {
 public:
  explicit CGapiDisplay_TDib(CGapiDraw* kit);
  ~CGapiDisplay_TDib();
  CGapiDisplay_TDib(const CGapiDisplay_TDib&) = delete;
  CGapiDisplay_TDib& operator=(const CGapiDisplay_TDib&) = delete;

  // A top-down 16-bit bitmap of w x h and the back-buffer surface over its
  // pixels (what was there before is freed); false when either cannot be
  // made.
  bool CreaBackBuffer(int w, int h);
  // Frees the surface and the bitmap.
  void Libera();
  int Width() const;
  int Height() const;
  TDibIG& Dib() { return *dib_; }
  kt_platform::SuperficieGapi* BackBuffer() const { return superficie_.get(); }

 private:
  CGapiDraw* kit_;
  std::unique_ptr<TDibIG> dib_;
  std::unique_ptr<kt_platform::SuperficieGapi> superficie_;
};

class KT_API TImagenIG {
 public:
  TImagenIG() = default;
  ~TImagenIG();
  TImagenIG(const TImagenIG&) = delete;
  TImagenIG& operator=(const TImagenIG&) = delete;

  bool Existe() const;
  // The device context to paint into: the display's bitmap when there is a
  // display, else the compatible bitmap's.
  kt_platform::ContextoDispositivo* RetornaHDC();

  bool CreaCompatible(int w, int h) { return bitmap.CreaCompatible(w, h); }
  bool CreaCompatible(kt_platform::ContextoDispositivo* dc, int w, int h) { return bitmap.CreaCompatible(dc, w, h); }
  // Frees the display; re-creates the bitmap only when its size differs,
  // and attaches the image's rasterizer to its 16-bit pixels.
  void CreaCompatibleSiCambia(int w, int h);
  // The display of w x h (kept when it already has that size) with the
  // rasterizer attached to its pixels; false when it cannot
  // be made.
  bool CreaCompatibleSiCambia_SurfGDW(int w, int h, kt_platform::VentanaHeadless* hwnd);

  TRectIG rect;  // the area of the target the image stands for
  TBitmapIG bitmap;
  CGapiDisplay_TDib* display = nullptr;               // owned
  kt_platform::SuperficieGapi* superficie = nullptr;  // the display's back buffer
  TRasterIG* raster = nullptr;                        // owned

 private:
  void LiberaDisplay();
  void AtaRaster(int w, int h, uint16_t* pixels);
};
