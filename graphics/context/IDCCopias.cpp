// Bitmap copies of the drawing context: bitmaps stretched, keyed, masked,
// blended, scaled and turned onto the target; off-screen images put back
// and areas of the target saved into them.
#include <cstdint>

#include "graphics/bitmaps/DibIG.hpp"
#include "graphics/bitmaps/DibIGyMask.hpp"
#include "graphics/bitmaps/RasterIG.hpp"
#include "graphics/bitmaps/RasterMatrizIG.hpp"
#include "graphics/bitmaps/SuperficiesDib.hpp"
#include "graphics/context/IDC.hpp"
#include "platform/DeviceContext.hpp"
#include "platform/SuperficieGapi.hpp"
#include "platform/SuperficieKit.hpp"

namespace kp = kt_platform;

// Counts only failed copies out of an image's own compatible bitmap in Repon_Imagen; a missing
// context or bitmap, or a failed back buffer copy, returns false without adding here.
int IDC::fallos_repon_imagen = 0;
// Result of the last BitBlt whose image had a context. A call without one returns early and leaves
// the earlier value standing.
bool IDC::ok_bitblt = false;
bool IDC::ok_grava_imagen = false;

namespace {

// Radians to hundredths of a degree, the unit in which the kit takes its rotation: 0.5 rad gives
// 2864.78, cut to 2864.
constexpr double kCentesimasGrado = 57.29577951308232 * 100;

// The bitmap's surfaces are made on its first kit blit and kept; the
// bitmap is the caller's const object only in name.
TDibIG& Mutable(const TDibIG& dib) { return const_cast<TDibIG&>(dib); }

// The surface a kit blit reads: the 16-bit one, else the alpha one.
const kp::SuperficieKit* SuperficieDe(const TDibIG& dib) {
  // Null when the bitmap has neither surface, so callers test the result before they blit.
  if (dib.Superficie()) return dib.Superficie();
  return dib.SuperficieAlfa();
}

// The source rectangle in the row order of the platform's contexts, which
// count rows from the top of the image.
TRectIG OrigenPlataforma(const TRectIG& src, const TDibIG& dib) {
  // A positive height marks a bottom-up DIB, whose rows count from the lowest one, so the
  // rectangle is turned over. A negative height is top-down already and passes unchanged.
  TRectIG r = src;
  if (dib.Height() > 0) r.FlipaY(dib.AHeight());
  return r;
}

// Kit blits receive the source rectangle unflipped and ask for a vertical mirror instead; this is
// their counterpart of OrigenPlataforma, and the two are not combined.
uint32_t EspejoDe(const TDibIG& dib) { return dib.Height() > 0 ? static_cast<uint32_t>(kp::kBltEspejoV) : 0u; }

}  // namespace

// Copies through the kit when the context has a surface and the bitmap gets one, else through the
// platform's memory context. The raster operation rop reaches only the platform's StretchBlt.
bool IDC::StretchDIBits(const TRectIG& dest, const TRectIG& src, const TDibIG& dib, int rop) {
  if (superficie_) Mutable(dib).CreateSurfaceGDW(nullptr, -1, -1);
  // A bitmap that cannot have a surface (1 bit) takes the platform's road.
  if (superficie_ && SuperficieDe(dib)) {
    const kp::SuperficieKit* s = SuperficieDe(dib);
    const kp::Rect d = dest.RectPlataforma(), o = src.RectPlataforma();
    return kp::Blt(kp::DestinoDe(*superficie_), &d, *s, &o, EspejoDe(dib), nullptr) == kp::kBltOk;
  }
  kp::ContextoDispositivo* mem = Mutable(dib).Get_memDC(hdc_);
  if (!hdc_ || !mem) return false;
  const TRectIG o = OrigenPlataforma(src, dib);
  return hdc_->StretchBlt(dest.left, dest.top, dest.Width(), dest.Height(), *mem, o.left, o.top, o.Width(),
                          o.Height(), static_cast<uint32_t>(rop));
}

// Tries three roads in turn: a keyed or alpha kit blit, a plain copy when no colour is given, and
// the platform's TransparentImage. The alpha surface is preferred here, whereas SuperficieDe takes
// the 16-bit one first.
bool IDC::StretchDIBits_Transparent(const TRectIG& dest, const TRectIG& src, const TDibIG& dib,
                                    const TColorIG* color) {
  TDibIG& b = Mutable(dib);
  if (superficie_) b.CreateSurfaceGDW(color, -1, -1);
  if (superficie_ && (b.Superficie() || b.SuperficieAlfa())) {
    // A surface made earlier without this key takes it now, so the copy
    // leaves the colour out.
    if (color && b.Superficie()) b.Superficie()->SetColorKey(color->Word() & 0xFFFFFF);
    const kp::DestinoKit d = kp::DestinoDe(*superficie_);
    const kp::Rect o = src.RectPlataforma();
    const kp::SuperficieKit* alfa = b.SuperficieAlfa();
    // BltFast takes a position but no target size and gets no mirror flag, so it serves only
    // copies of equal size from top-down bitmaps. Everything else goes through Blt.
    if (dest.Width() == src.Width() && dest.Height() == src.Height() && b.Height() < 0) {
      // No key flag for the alpha surface: its own alpha decides what shows.
      if (alfa) return kp::BltFast(d, dest.left, dest.top, *alfa, &o, 0) == kp::kBltOk;
      return kp::BltFast(d, dest.left, dest.top, *b.Superficie(), &o, kp::kBltClave) == kp::kBltOk;
    }
    const kp::Rect r = dest.RectPlataforma();
    if (alfa) return kp::Blt(d, &r, *alfa, &o, EspejoDe(b), nullptr) == kp::kBltOk;
    return kp::Blt(d, &r, *b.Superficie(), &o, kp::kBltClave | EspejoDe(b), nullptr) == kp::kBltOk;
  }
  // Without a key nothing can be left out, so the copy is an opaque one.
  if (!color) return StretchDIBits(dest, src, dib, kp::kSrcCopy);
  kp::ContextoDispositivo* mem = Mutable(dib).Get_memDC(hdc_);
  if (!hdc_ || !mem) return false;
  const TRectIG o = OrigenPlataforma(src, dib);
  return hdc_->TransparentImage(dest.left, dest.top, dest.Width(), dest.Height(), *mem, o.left, o.top, o.Width(),
                                o.Height(), color->Word() & 0xFFFFFF);
}

// The mask brings its own transparent colour, so a null key never reaches the copy from here.
bool IDC::StretchDIBits_Mask(const TRectIG& dest, const TRectIG& src, const TDibIGyMask& m) {
  return StretchDIBits_Transparent(dest, src, m.Dib(), &m.color_transparente());
}

void IDC::DrawIconIG(const TPointIG& p, const TIconIG& icono) {
  TDibIGyMask simbolo;
  if (simbolo.Toma_Icono(icono)) DrawIconIG(p, simbolo);
}

// The whole symbol is stretched to a 32 x 32 square whatever its size, so a 16 x 16 one is
// doubled. AHeight is used for the source because Height is negative for top-down bitmaps.
void IDC::DrawIconIG(const TPointIG& p, TDibIGyMask& simbolo) {
  if (simbolo.Es_Vacio()) return;
  constexpr int kLado = 32;  // [pixels] the platform's icon size
  StretchDIBits_Mask(TRectIG(p.x, p.y, p.x + kLado, p.y + kLado), TRectIG(0, 0, simbolo.Width(), simbolo.AHeight()),
                     simbolo);
}

// The bits of fx->flags choose the effects: 1 colour key, 2 opacity, 4 rotation, 8 centre, 16
// scale. Simple cases leave early, a matrix is drawn by the rasterizer, and the rest is gathered
// into one kit blit. With flags at 0 the copy is plain even if a matrix is set.
bool IDC::StretchDIBits_Adv(const TRectIG& dest, const TRectIG& src, const TDibIG& dib, TAdvStetchDIBitsData* fx) {
  if (!fx || fx->flags == 0) return StretchDIBits(dest, src, dib, kp::kSrcCopy);
  TDibIG& b = Mutable(dib);
  // A key alone needs no effects blit. 32-bit bitmaps are kept out of this shortcut and go on to
  // the roads below.
  if (fx->flags == 1 && b.Bits_Per_Pixel() != 32) return StretchDIBits_Transparent(dest, src, dib, &fx->color_transparente);
  if (fx->matriz && raster_) {
    // The conversion changes the caller's bitmap itself, despite the const parameter. The second
    // test matters because the bits are read below as 16-bit words, which holds only if the
    // conversion succeeded.
    if (b.Bits_Per_Pixel() != 16) b.ConvertDIB_Bits(16);
    if (b.Bits_Per_Pixel() != 16) return false;
    TRasterIG origen;
    origen.Init();
    origen.Attach(b.Width(), b.AHeight(), TRasterIG::kFormato565, reinterpret_cast<uint16_t*>(b.GetBits()));
    return StretchMatrix(*raster_, dest, src, origen, *fx->matriz);
  }
  // From here on only the kit can do the work; a context without a surface draws nothing and
  // reports false.
  if (!superficie_) return false;
  uint32_t flags = EspejoDe(b);
  kp::EfectosBlit efectos;
  if (fx->flags & 1) flags |= kp::kBltClave;
  b.CreateSurfaceGDW(fx->flags & 1 ? &fx->color_transparente : nullptr, -1, -1);
  // Set again because a surface kept from an earlier blit may carry another key.
  if ((fx->flags & 1) && b.Superficie()) b.Superficie()->SetColorKey(fx->color_transparente.Word() & 0xFFFFFF);
  if (fx->flags & 2) {
    flags |= kp::kBltOpacidad;
    efectos.opacidad = fx->opacidad;
  }
  if (fx->flags & 4) {
    flags |= kp::kBltRotacion;
    efectos.rotacion = static_cast<int32_t>(fx->rotacion * kCentesimasGrado);
  }
  if (fx->flags & 8) {
    flags |= kp::kBltCentro;
    efectos.centro_x = fx->centro_x;
    efectos.centro_y = fx->centro_y;
  }
  const kp::Rect d = dest.RectPlataforma(), o = src.RectPlataforma();
  const bool escala = fx->flags & 16;
  if (escala) {
    flags |= kp::kBltEscala;
    // The kit takes the scale in whole percent, cut towards zero: 1.5 becomes 150.
    efectos.escala = static_cast<uint32_t>(fx->escala * 100);
  }
  const kp::SuperficieKit* s = SuperficieDe(b);
  if (!s) return false;
  // Scaled, the kit places and sizes the whole bitmap itself.
  return kp::Blt(kp::DestinoDe(*superficie_), escala ? nullptr : &d, *s, escala ? nullptr : &o, flags, &efectos) ==
         kp::kBltOk;
}

// Unlike the bitmap copies above, the source rectangle goes to the platform as given, with no
// change of row order.
bool IDC::StretchBlt(const TRectIG& dest, const TRectIG& src, TImagenIG& imagen, int rop) {
  kp::ContextoDispositivo* origen = imagen.RetornaHDC();
  if (!hdc_ || !origen) return false;
  return hdc_->StretchBlt(dest.left, dest.top, dest.Width(), dest.Height(), *origen, src.left, src.top, src.Width(),
                          src.Height(), static_cast<uint32_t>(rop));
}

// The size comes from dest alone and nothing is scaled; desde is the top left corner within the
// image. The last argument is ignored and the operation is always a plain copy.
void IDC::BitBlt(const TRectIG& dest, const TImagenIG& imagen, const TPointIG& desde, int) {
  kp::ContextoDispositivo* origen = const_cast<TImagenIG&>(imagen).RetornaHDC();
  if (!origen) return;
  ok_bitblt = hdc_ && hdc_->BitBlt(dest.left, dest.top, dest.Width(), dest.Height(), origen, desde.x, desde.y,
                                   kp::kSrcCopy);
}

// The image's top left corner lands on that of r, unscaled. An image with a surface and a display
// is read from the display's bitmap, others from their own compatible bitmap.
bool IDC::Repon_Imagen(const TImagenIG& imagen, const TRectIG& r) {
  if (!hdc_) return false;
  if (imagen.superficie && imagen.display) {
    // The back buffer's own 16-bit bitmap, through its memory context.
    kp::ContextoDispositivo* origen = imagen.display->Dib().Get_memDC(hdc_);
    return origen && hdc_->BitBlt(r.left, r.top, r.Width(), r.Height(), origen, 0, 0, kp::kSrcCopy);
  }
  if (!imagen.bitmap.Existe()) return false;
  const bool ok = hdc_->BitBlt(r.left, r.top, r.Width(), r.Height(), imagen.bitmap.mem_dc, 0, 0, kp::kSrcCopy);
  if (!ok) ++fallos_repon_imagen;
  return ok;
}

// Uses the rectangle kept by Grava_Imangen, so a saved area returns to where it was taken from.
bool IDC::Repon_Imagen(const TImagenIG& imagen) { return Repon_Imagen(imagen, imagen.rect); }

void IDC::Grava_Imangen(TImagenIG& imagen, const TRectIG& r) {
  imagen.rect = r;
  // A rectangle given from (50, 40) to (10, 20) becomes (10, 20) to (50, 40), so the bitmap below
  // is made with positive sides.
  imagen.rect.Normalize();
  const TRectIG& a = imagen.rect;
  // The order of the tests counts: mem_dc is used only once CreaCompatible has succeeded. The
  // image keeps the new rectangle even when the save fails.
  ok_grava_imagen = hdc_ && imagen.CreaCompatible(hdc_, a.Width(), a.Height()) &&
                    imagen.bitmap.mem_dc->BitBlt(0, 0, a.Width(), a.Height(), hdc_, a.left, a.top, kp::kSrcCopy);
}
