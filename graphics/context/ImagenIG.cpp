/*
 * Builds and frees the pixel stores behind an off-screen image and points the rasterizer at the
 * one in use. An image draws either into its compatible bitmap or into a display, a TDibIG with a
 * surface over the same pixels; a display with a back buffer takes precedence. Both routes keep
 * the store when the size is unchanged and otherwise free it before making the new one, so pixel
 * pointers taken earlier become invalid.
 */
#include "graphics/context/ImagenIG.hpp"

#include "graphics/bitmaps/DibIG.hpp"
#include "graphics/bitmaps/RasterIG.hpp"
#include "platform/DeviceContext.hpp"
#include "platform/GdiObjects.hpp"
#include "platform/Sonido.hpp"
#include "platform/SuperficieGapi.hpp"

TBitmapIG::~TBitmapIG() { Vacia(); }

bool TBitmapIG::CreaCompatible(int w, int h) { return CreaCompatible(nullptr, w, h); }

bool TBitmapIG::CreaCompatible(kt_platform::ContextoDispositivo* dc, int w, int h) {
  Vacia();
  width = w;
  height = h;
  // Bitmap and context stay in local unique_ptrs until both steps succeed, so a failed selection
  // frees them, the context first. The members then stay null although width and height already
  // hold the new size.
  auto bmp = kt_platform::Bitmap::CreaCompatible(w, h);
  if (!bmp) return false;
  auto mem = std::make_unique<kt_platform::ContextoDispositivo>();
  if (dc) mem->PonPixelesPorPulgada(dc->PixelesPorPulgada());
  if (!mem->Selecciona(bmp.get())) return false;
  hbitmap = bmp.release();
  mem_dc = mem.release();
  pixels = reinterpret_cast<uint16_t*>(hbitmap->Pixeles().pixels);
  return true;
}

bool TBitmapIG::CreaCompatibleSiCambia(int w, int h) {
  // Size alone proves nothing, since a failed creation leaves width and height set; Existe() makes
  // such a bitmap be tried again.
  if (Existe() && hbitmap && width == w && height == h) return true;
  return CreaCompatible(w, h);
}

void TBitmapIG::Delete_DC() {
  delete mem_dc;  // the bitmap goes back to being unselected
  mem_dc = nullptr;
}

void TBitmapIG::Vacia() {
  // The context goes first because the bitmap is still selected into it.
  Delete_DC();
  delete hbitmap;
  hbitmap = nullptr;
  pixels = nullptr;
}

CGapiDisplay_TDib::CGapiDisplay_TDib(CGapiDraw* kit) : kit_(kit), dib_(std::make_unique<TDibIG>()) {}

CGapiDisplay_TDib::~CGapiDisplay_TDib() { Libera(); }

bool CGapiDisplay_TDib::CreaBackBuffer(int w, int h) {
  Libera();
  if (!kit_ || w <= 0 || h <= 0 || !dib_->Crea(w, -h, 16)) return false;
  superficie_ = kit_->CreaSuperficie(dib_->Buffer_Pixeles());
  if (!superficie_) {
    dib_->Deletea();
    return false;
  }
  return true;
}

void CGapiDisplay_TDib::Libera() {
  // The surface is dropped before the pixels it was made over.
  superficie_.reset();
  dib_->Deletea();
}

int CGapiDisplay_TDib::Width() const { return superficie_ ? superficie_->Width() : 0; }
int CGapiDisplay_TDib::Height() const { return superficie_ ? superficie_->Height() : 0; }

TImagenIG::~TImagenIG() {
  LiberaDisplay();
  delete raster;
}

bool TImagenIG::Existe() const { return bitmap.Existe() || (display && display->BackBuffer()); }

kt_platform::ContextoDispositivo* TImagenIG::RetornaHDC() {
  if (display && display->BackBuffer()) return display->Dib().Get_memDC(nullptr);
  return bitmap.mem_dc;
}

void TImagenIG::LiberaDisplay() {
  delete display;
  display = nullptr;
  superficie = nullptr;
}

void TImagenIG::AtaRaster(int w, int h, uint16_t* pixels) {
  if (!raster) raster = new TRasterIG();
  raster->Attach(w, h, TRasterIG::kFormato565, pixels);
}

void TImagenIG::CreaCompatibleSiCambia(int w, int h) {
  LiberaDisplay();
  if (!bitmap.CreaCompatibleSiCambia(w, h)) return;
  if (bitmap.pixels) AtaRaster(w, h, bitmap.pixels);
}

bool TImagenIG::CreaCompatibleSiCambia_SurfGDW(int w, int h, kt_platform::VentanaHeadless*) {
  if (display && display->BackBuffer() && display->Width() == w && display->Height() == h) return true;
  if (!display) display = new CGapiDisplay_TDib(kt_platform::KitGapi::Proceso());
  if (!display->CreaBackBuffer(w, h)) {
    kt_platform::Pitido_Aviso();
    superficie = nullptr;
    // CreaBackBuffer has already freed the former pixels, so the rasterizer is detached from them.
    if (raster) raster->Attach(0, 0, TRasterIG::kFormato565, nullptr);
    return false;
  }
  superficie = display->BackBuffer();
  AtaRaster(w, h, reinterpret_cast<uint16_t*>(display->Dib().GetBits()));
  return true;
}
