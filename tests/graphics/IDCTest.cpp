// The drawing context: binding, cached pens and brushes, paint levels,
// double buffering into a headless window, clipping, overlay mode, scratch
// buffers and copies.
#include <gtest/gtest.h>

#include "ColoresIDC.hpp"
#include "IDCTestSupport.hpp"
#include "base/ErrorQOR.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "graphics/bitmaps/RasterIG.hpp"
#include "graphics/context/IDC.hpp"
#include "platform/SuperficieGapi.hpp"
#include "platform/Window.hpp"

namespace kp = kt_platform;

namespace {

using kt_test::kAzul;
using kt_test::kBlanco;
using kt_test::kRojo;

TEST(IDC, NewContextIsIdle) {
  IDC dc;
  EXPECT_EQ(dc.Obten_hdc(), nullptr);
  EXPECT_EQ(dc.multiplicador, 1);
  EXPECT_EQ(dc.Profundidad_Pila(), 0);
  EXPECT_FALSE(dc.FastCliping());
  EXPECT_FALSE(dc.AdvRenderizer_Enabled());
  EXPECT_EQ(dc.Estilo_Propio(), 0);
  // Static, so one value serves all contexts; SetFont gives it to the fonts it makes from a name.
  EXPECT_EQ(IDC::charset_idc, 1);
}

TEST(IDC, BoundToAWindowAndReleasedAtTheEnd) {
  kp::VentanaHeadless win(40, 30);
  {
    IDC dc;
    dc.Set_hDC_WIN(&win);
    EXPECT_NE(dc.Obten_hdc(), nullptr);
    EXPECT_EQ(win.ContextosAbiertos(), 1);
    EXPECT_EQ(dc.GetClientRect(), TRectIG(0, 0, 40, 30));
    // 96 pixels per inch times the inches in a millimetre, about 3.78 pixels per millimetre.
    EXPECT_NEAR(dc.Get_PPMM(), 96 * 0.03937007874015748, 1e-12);
  }
  EXPECT_EQ(win.ContextosAbiertos(), 0);
}

TEST(IDC, EqualPenRequestsMakeOnePen) {
  kt_test::Lienzo16 l(8, 8);
  kp::Pluma* original = l.dc.PlumaActual();
  IDC dc;
  dc.BeginPaint(&l.dc);
  dc.SetPen(TColorIG(255, 0, 0), 2, 0);
  kp::Pluma* primera = l.dc.PlumaActual();
  EXPECT_NE(primera, original);
  dc.SetPen(TColorIG(255, 0, 0), 2, 0);
  // The same pointer means that the pen was kept and not made anew; a change in colour, width or
  // style is what calls for another one.
  EXPECT_EQ(l.dc.PlumaActual(), primera);

  // An own style and back: the own line style follows.
  dc.SetPen(TColorIG(255, 0, 0), 2, 6);
  EXPECT_EQ(dc.Estilo_Propio(), 6);
  // The platform has no double line: it gets a solid pen, and the context remembers style 6 for
  // its own line drawing. Going back to style 0 must clear it.
  EXPECT_EQ(l.dc.PlumaActual()->estilo, kp::kPsSolid);
  dc.SetPen(TColorIG(255, 0, 0), 2, 0);
  EXPECT_EQ(dc.Estilo_Propio(), 0);

  // Several pens later, RestorePen puts back the one before the first.
  dc.SetPen(TColorIG(0, 255, 0), 5, 1);
  EXPECT_EQ(l.dc.PlumaActual()->estilo, kp::kPsDash);
  // The pen kept for restoring is the one found before the first SetPen, however many were
  // selected since, and not the previous one.
  dc.RestorePen();
  EXPECT_EQ(l.dc.PlumaActual(), original);
  dc.EndPaint();
}

TEST(IDC, BrushCacheAndRestore) {
  kt_test::Lienzo16 l(8, 8);
  kp::Brocha* original = l.dc.BrochaActual();
  IDC dc;
  dc.BeginPaint(&l.dc);
  dc.SetBrush(TColorIG(0, 0, 255));
  kp::Brocha* b = l.dc.BrochaActual();
  dc.SetBrush(TColorIG(0, 0, 255));
  EXPECT_EQ(l.dc.BrochaActual(), b);
  dc.SetHatchBrush(TColorIG(1, 2, 3), 7);
  EXPECT_EQ(l.dc.BrochaActual()->color, TColorIG(1, 2, 3).Word());
  dc.EndPaint();  // restores the context's own objects
  EXPECT_EQ(l.dc.BrochaActual(), original);
}

TEST(IDC, FontsAreUprightWithTheContextCharacterSet) {
  kt_test::Lienzo16 l(8, 8);
  IDC dc;
  dc.BeginPaint(&l.dc);
  // The two true flags leave no trace: the font made from a name is neither italic nor underlined.
  // Italic and rotated fonts come from the LOGFONTW form below, which takes the description as
  // given.
  dc.SetFont("Tahoma", 17, 3, 0, 0, 700, true, true, 1.5);
  const kp::DescripcionFuente& d = l.dc.FuenteActual()->descripcion;
  EXPECT_EQ(d.alto, 17);
  EXPECT_EQ(d.peso, 700);
  EXPECT_FALSE(d.cursiva);
  EXPECT_FALSE(d.subrayado);
  EXPECT_EQ(d.ancho, 0);
  EXPECT_EQ(d.juego_caracteres, 1);
  EXPECT_EQ(d.cara, L"Tahoma");

  LOGFONTW lf;
  lf.lfHeight = -12;
  lf.lfItalic = 1;
  // Tenths of a degree, so text would run at 90 degrees.
  lf.lfEscapement = 900;
  wcscpy(lf.lfFaceName, L"Arial");
  dc.SetFont(lf);
  EXPECT_TRUE(l.dc.FuenteActual()->descripcion.cursiva);
  EXPECT_EQ(l.dc.FuenteActual()->descripcion.escapement, 900);
  dc.EndPaint();
  EXPECT_EQ(l.dc.FuenteActual(), kp::ObjetoStock(13));
}

TEST(IDC, EndPaintOnAnEmptyStackRaisesTheContainerError) {
  IDC dc;
  // BeginPaint and EndPaint must pair: one EndPaint too many throws instead of being ignored.
  EXPECT_THROW(dc.EndPaint(), TErrorQOR);
}

TEST(IDC, PaintLevelsNest) {
  kt_test::Lienzo16 a(4, 4), b(4, 4);
  IDC dc;
  dc.BeginPaint(&a.dc);
  dc.BeginPaint(&b.dc);
  EXPECT_EQ(dc.Profundidad_Pila(), 2);
  EXPECT_EQ(dc.Obten_hdc(), &b.dc);
  dc.EndPaint();
  EXPECT_EQ(dc.Obten_hdc(), &a.dc);
  dc.EndPaint();
  EXPECT_EQ(dc.Obten_hdc(), nullptr);
}

// Draws a red square on blue in a double-buffered paint of the window.
void PintaDobleBuffer(IDC& dc, kp::VentanaHeadless& win) {
  kp::ContextoDispositivo* hdc = dc.Obten_hdc();
  dc.BeginPaintDBuffer(hdc, &win);
  EXPECT_TRUE(dc.AdvRenderizer_Enabled());
  EXPECT_NE(dc.Superficie(), nullptr);
  // A double-buffered paint puts two levels on the stack, and EndPaintDBuffer takes both off,
  // which brings the depth back to 0 below.
  EXPECT_EQ(dc.Profundidad_Pila(), 2);
  dc.Borra_Fondo(TColorIG(0, 0, 255));
  dc.SetBrush(TColorIG(255, 0, 0));
  dc.Rectangle(TRectIG(10, 10, 30, 20));
  dc.SetPen(TColorIG(255, 255, 255), 3, 0);
  dc.Line(0, 35, 59, 35);
  dc.EndPaintDBuffer(nullptr);
  EXPECT_EQ(dc.Obten_hdc(), hdc);
  EXPECT_EQ(dc.Profundidad_Pila(), 0);
  EXPECT_FALSE(dc.AdvRenderizer_Enabled());
}

TEST(IDC, DoubleBufferedPaintIntoAHeadlessWindow) {
  kp::VentanaHeadless win(60, 40);
  IDC dc;
  dc.Set_hDC_WIN(&win);
  PintaDobleBuffer(dc, win);
  const kp::PixelBuffer& fb = win.FrameBuffer();
  kt_test::GuardaPNG565("idc_doble_buffer.png", fb);
  EXPECT_EQ(kt_test::Pixel565(fb, 0, 0), kAzul);
  EXPECT_EQ(kt_test::Pixel565(fb, 10, 10), kRojo);
  EXPECT_EQ(kt_test::Pixel565(fb, 29, 19), kRojo);
  EXPECT_EQ(kt_test::Pixel565(fb, 30, 19), kAzul);
  EXPECT_EQ(kt_test::Pixel565(fb, 59, 39), kAzul);
  EXPECT_EQ(kt_test::Pixel565(fb, 20, 35), kBlanco);

  // The back buffer stays; a second paint of the same size keeps its display.
  ASSERT_NE(dc.Back_Buffer(), nullptr);
  // The pointers are kept to compare them after the second paint: at an unchanged size both
  // objects are reused, so what one paint leaves in them is there for the next.
  CGapiDisplay_TDib* display = dc.Back_Buffer()->display;
  kp::SuperficieGapi* superficie = dc.Back_Buffer()->superficie;
  PintaDobleBuffer(dc, win);
  EXPECT_EQ(dc.Back_Buffer()->display, display);
  EXPECT_EQ(dc.Back_Buffer()->superficie, superficie);

  // A new size makes a new back buffer of that size.
  win.Redimensiona(30, 20);
  // The size is compared when a paint begins, so resizing the window has no effect on the back
  // buffer until this call.
  dc.BeginPaintDBuffer(dc.Obten_hdc(), &win);
  EXPECT_EQ(dc.Back_Buffer()->display->Width(), 30);
  EXPECT_EQ(dc.Raster()->ancho, 30);
  dc.Clear(TColorIG(0, 0, 0));
  dc.EndPaintDBuffer(nullptr);
  EXPECT_EQ(kt_test::Pixel565(win.FrameBuffer(), 29, 19), 0u);
}

TEST(IDC, DoubleBufferedPaintStartsUnclipped) {
  kp::VentanaHeadless win(20, 20);
  IDC dc;
  dc.Set_hDC_WIN(&win);
  dc.BeginPaintDBuffer(dc.Obten_hdc(), &win);
  // The clip is left set on purpose of the check below: the back buffer is reused, and the next
  // paint has to drop it from the rasterizer, the surface and the platform context.
  dc.SelectClipRect(TRectIG(0, 0, 5, 5));
  dc.EndPaintDBuffer(nullptr);
  dc.BeginPaintDBuffer(dc.Obten_hdc(), &win);
  EXPECT_EQ(dc.Raster()->clip, TRectIG(0, 0, 20, 20));
  EXPECT_FALSE(dc.Superficie()->TieneClip());
  EXPECT_FALSE(dc.Obten_hdc()->TieneClip());
  dc.Borra_Fondo(TColorIG(255, 0, 0));
  dc.EndPaintDBuffer(nullptr);
  EXPECT_EQ(kt_test::Pixel565(win.FrameBuffer(), 19, 19), kRojo);
}

TEST(IDC, CopyNeverReleasesTheWindowContext) {
  kp::VentanaHeadless win(10, 10);
  IDC a;
  a.Set_hDC_WIN(&win);
  { IDC b(a); }
  // The copy b shares the window context but did not open it, so its destructor leaves the count
  // at 1. Only a gives the context back.
  EXPECT_EQ(win.ContextosAbiertos(), 1);
  a.SetBrush(TColorIG(255, 0, 0));
  a.Rectangle(TRectIG(0, 0, 10, 10));  // a's context is still alive
  EXPECT_EQ(kt_test::Pixel565(win.FrameBuffer(), 5, 5), kRojo);
}

TEST(IDC, DoubleBufferCopyIntoAGivenRectangle) {
  kp::VentanaHeadless win(40, 40);
  IDC dc;
  dc.Set_hDC_WIN(&win);
  dc.BeginPaintDBuffer(dc.Obten_hdc(), &win);
  dc.Borra_Fondo(TColorIG(255, 0, 0));
  TRectIG r(5, 5, 15, 15);
  // With a rectangle, only pixels 5 to 14 of the window are written on each axis; the rest keeps
  // its white.
  dc.EndPaintDBuffer(&r);
  EXPECT_EQ(kt_test::Pixel565(win.FrameBuffer(), 5, 5), kRojo);
  EXPECT_EQ(kt_test::Pixel565(win.FrameBuffer(), 14, 14), kRojo);
  EXPECT_EQ(kt_test::Pixel565(win.FrameBuffer(), 15, 15), kBlanco);
  EXPECT_EQ(kt_test::Pixel565(win.FrameBuffer(), 4, 4), kBlanco);
}

TEST(IDC, EndPaintDibGivesTheBackBufferAsABitmap) {
  IDC dc;
  TDibIG dib;
  // With no paint open this returns false and leaves the bitmap empty, where EndPaint would throw.
  EXPECT_FALSE(dc.EndPaintDib(dib));
  EXPECT_EQ(dib.Width(), 0);
  EXPECT_EQ(dc.Profundidad_Pila(), 0);

  ASSERT_TRUE(dc.BeginPaintDib(TRectIG(0, 0, 12, 9), nullptr));
  dc.Borra_Fondo(TColorIG(0, 0, 255));
  dc.SetBrush(TColorIG(255, 0, 0));
  dc.Rectangle(TRectIG(2, 2, 4, 4));
  ASSERT_TRUE(dc.EndPaintDib(dib));
  // Unlike EndPaintDBuffer, which keeps the back buffer for the next paint, EndPaintDib gives it
  // away, and a later paint needs a new one.
  EXPECT_EQ(dc.Back_Buffer(), nullptr);
  EXPECT_EQ(dib.Width(), 12);
  EXPECT_EQ(dib.AHeight(), 9);
  EXPECT_EQ(dib.Bits_Per_Pixel(), 16);
  // A full channel has 31 in five bits, which reads back as 31 x 8 = 248 and not as 255.
  EXPECT_EQ(dib.GetPixel(3, 3), TColorIG(248, 0, 0));
  EXPECT_EQ(dib.GetPixel(5, 3), TColorIG(0, 0, 248));
}

TEST(IDC, EndPaintDibIntoAnotherContext) {
  kt_test::Lienzo16 destino(20, 20);
  IDC otro;
  otro.BeginPaint(&destino.dc);
  IDC dc;
  TRectIG r(4, 4, 8, 8);
  EXPECT_FALSE(dc.EndPaintDib(otro, r));
  dc.BeginPaintDib(TRectIG(0, 0, 4, 4), nullptr);
  dc.Borra_Fondo(TColorIG(0, 0, 255));
  EXPECT_TRUE(dc.EndPaintDib(otro, r));
  EXPECT_EQ(destino.At(4, 4), kAzul);
  EXPECT_EQ(destino.At(7, 7), kAzul);
  EXPECT_EQ(destino.At(8, 8), kBlanco);
  otro.EndPaint();
}

TEST(IDC, ClipRectangleReachesRasterSurfaceAndPlatform) {
  IDC dc;
  dc.BeginPaintDib(TRectIG(0, 0, 20, 20), nullptr);
  dc.SelectClipRect(TRectIG(5, 5, 10, 10));
  EXPECT_EQ(dc.Raster()->clip, TRectIG(5, 5, 10, 10));
  EXPECT_TRUE(dc.Superficie()->TieneClip());
  EXPECT_TRUE(dc.Obten_hdc()->TieneClip());
  dc.SetBrush(TColorIG(255, 0, 0));
  dc.Rectangle(TRectIG(0, 0, 20, 20));
  dc.SetPixel(2, 2, TColorIG(0, 255, 0));  // platform pixel, clipped away
  // The buffer was never filled and starts black, so black here means that neither the red
  // rectangle nor the green pixel got past the clip.
  EXPECT_EQ(dc.GetPixel(TPointIG(2, 2)), TColorIG(0, 0, 0));
  EXPECT_EQ(dc.GetPixel(TPointIG(5, 5)), TColorIG(248, 0, 0));
  EXPECT_EQ(dc.GetPixel(TPointIG(10, 10)), TColorIG(0, 0, 0));
  dc.Fin_SelectClipRgn();
  EXPECT_EQ(dc.Raster()->clip, TRectIG(0, 0, 20, 20));
  EXPECT_FALSE(dc.Superficie()->TieneClip());
  EXPECT_FALSE(dc.Obten_hdc()->TieneClip());
  TDibIG dib;
  dc.EndPaintDib(dib);
}

TEST(IDC, OverlayModeDrawsNotXor) {
  kt_test::Lienzo16 l(8, 8);
  IDC dc;
  dc.BeginPaint(&l.dc);
  dc.Init_Over1();
  ASSERT_NE(dc.Over1(), nullptr);
  EXPECT_TRUE(dc.Over1()->EsVacio());
  EXPECT_EQ(l.dc.GetROP2(), kp::kR2NotXorPen);
  // Drawn twice, a rubber band leaves nothing behind.
  dc.SetPen(TColorIG(255, 0, 0), 1, 0);
  dc.Line(0, 3, 8, 3);
  EXPECT_NE(l.At(4, 3), kBlanco);
  // NOT XOR gives back the old pixel when the same pen is applied twice, whatever was underneath.
  // Both strokes must therefore use the same points, pen and mode.
  dc.Line(0, 3, 8, 3);
  EXPECT_EQ(l.At(4, 3), kBlanco);
  dc.Fin_Over1();
  EXPECT_EQ(l.dc.GetROP2(), kp::kR2CopyPen);
  // Leaving the mode and dropping the overlay object are separate steps: Fin_Over1 brings back
  // copy drawing, Borra_Over1 deletes the object.
  dc.Borra_Over1();
  EXPECT_EQ(dc.Over1(), nullptr);
  dc.EndPaint();
}

TEST(IDC, ScratchBuffersGrowByTenAndNeverShrink) {
  IDC dc;
  struct Paso {
    int pedido, capacidad;
    bool mismo;
  };
  // A request above the capacity makes a buffer of the request plus 10: 5 gives 15 and 20 gives
  // 30. 12 fits in 15 and 3 in 30, so those return the same buffer.
  const Paso pasos[] = {{5, 15, false}, {12, 15, true}, {20, 30, false}, {3, 30, true}};
  TPointIG* anterior = nullptr;
  for (const Paso& p : pasos) {
    SCOPED_TRACE(p.pedido);
    TPointIG* b = dc.SetBufferPoints(p.pedido);
    EXPECT_EQ(dc.Capacidad_Points(), p.capacidad);
    // Only reuse is checked by address; a larger buffer may lie anywhere.
    if (p.mismo) {
      EXPECT_EQ(b, anterior);
    }
    for (int i = 0; i < p.capacidad; i++) b[i] = TPointIG(i, i);  // the whole capacity is usable
    anterior = b;
  }
  EXPECT_NE(dc.SetBufferAuxW(4), nullptr);
  vector3D* v = dc.SetBufferPointsW(2);
  // Asking for 2 gives room for 12 vectors, and a new buffer starts zeroed.
  for (int i = 0; i < 12; i++) EXPECT_EQ(v[i].x + v[i].y + v[i].z, 0.0);
}

TEST(IDC, CopyTakesNoOwnedObject) {
  IDC a;
  a.BeginPaintDib(TRectIG(0, 0, 10, 10), nullptr);
  a.Init_Over1();
  TPointIG* puntos = a.SetBufferPoints(5);
  a.multiplicador = 2;
  {
    IDC b;
    b = a;
    // The back buffer, the overlay and the scratch points stay with a. The copy takes only values
    // such as multiplicador and plain pointers to the target and the rasterizer, which it must not
    // delete.
    EXPECT_EQ(b.Back_Buffer(), nullptr);
    EXPECT_EQ(b.Over1(), nullptr);
    EXPECT_NE(b.SetBufferPoints(5), puntos);
    EXPECT_EQ(b.multiplicador, 2);
    EXPECT_EQ(b.Obten_hdc(), a.Obten_hdc());
    EXPECT_EQ(b.Raster(), a.Raster());
    IDC c(a);
    EXPECT_EQ(c.Back_Buffer(), nullptr);
    c.SetPen(TColorIG(1, 2, 3), 2, 0);  // its own pen, restored by c alone
  }
  // a's objects outlived the copies.
  ASSERT_NE(a.Back_Buffer(), nullptr);
  // Painting through a after b and c are gone would fail if either had deleted the back buffer
  // they pointed into.
  a.Borra_Fondo(TColorIG(0, 0, 255));
  EXPECT_EQ(a.Over1()->EsVacio(), true);
  puntos[4] = TPointIG(1, 1);
  TDibIG dib;
  EXPECT_TRUE(a.EndPaintDib(dib));
}

TEST(IDC, SwapExchangesTargets) {
  kt_test::Lienzo16 l(8, 8);
  IDC a, b;
  a.BeginPaint(&l.dc);
  a.SetPen(TColorIG(9, 9, 9), 1, 0);
  b.BeginPaintDib(TRectIG(0, 0, 4, 4), nullptr);
  TRasterIG* raster = b.Raster();
  a.Swap(b);
  EXPECT_EQ(a.Raster(), raster);
  EXPECT_EQ(b.Obten_hdc(), &l.dc);
  // The cached pen belongs to a and not to the target, so it has to be taken out before the target
  // moves to b.
  EXPECT_EQ(l.dc.PlumaActual(), kp::ObjetoStock(7));  // a's pen went back first
  // Swapped back, so that each context closes the kind of paint it began: a with EndPaint, b with
  // EndPaintDib.
  b.Swap(a);
  a.EndPaint();
  TDibIG dib;
  b.EndPaintDib(dib);
}

}  // namespace
