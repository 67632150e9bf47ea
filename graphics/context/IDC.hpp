// IDC: the drawing context through which every view, panel and dialog
// draws. It wraps one current device context of the platform (a window's,
// a memory bitmap's or a 16-bit back buffer's) and adds a cache of the pen,
// brush and font it made (with the objects selected before them kept for
// restoring), a stack of device contexts so that paint levels nest, an
// integer and a double pen position, reusable scratch buffers, an overlay
// mode for rubber bands (not-xor pen), clipping mirrored into the
// rasterizer, and double buffering into an off-screen back buffer.
//
// While the target is a 16-bit back buffer the context holds that buffer's
// rasterizer: every pen, brush and clip change is handed to it, and lines,
// rectangle fills, clears and discs are drawn by it.
//
// Pixels: x right, y down. Pen styles 0 to 5 are the platform's, 6 to 10
// and 1234 the program's own (drawn by Polyline from the pen and brush
// colours). Texts are 8-bit CP1252. Drawing reports no errors.
//
// One thread at a time (the user-interface thread, or the thread that
// paints a bitmap).
#pragma once

#include <cstdint>
#include <vector>

#include "base/vector2D.hpp"
#include "graphics/context/ColorIG.hpp"
#include "graphics/context/GeometriaIG.hpp"
#include "graphics/context/ImagenIG.hpp"
#include "platform/Export.hpp"
#include "platform/DeviceContext.hpp"
#include "platform/LogFont.hpp"

class DString;
class TDibIG;
class TDibIGyMask;
class TIconIG;
class TMatriz3;
class TRasterIG;
class TRegionIG;
template <class T>
class Vector;
namespace kt_platform {
class ObjetoGdi;
class SuperficieGapi;
class VentanaHeadless;
}  // namespace kt_platform

using HDC = kt_platform::ContextoDispositivo*;
using HWND = kt_platform::VentanaHeadless*;
using LOGFONTW = kt_platform::LOGFONTW;

// The overlay record of rubber-band drawing.
class KT_API TMetafileIG {
 public:
  TMetafileIG() = default;
  explicit TMetafileIG(class IDC*) {}
  bool EsVacio() const { return palabra1 == 0 && palabra2 == 0; }
  uintptr_t Handle_Metaf() const { return palabra2; }
  uintptr_t palabra1 = 0, palabra2 = 0;
};

// The effects of IDC::StretchDIBits_Adv, filled by the caller.
struct KT_API TAdvStetchDIBitsData {
  // Bit 0 one colour transparent, 1 opacity, 2 rotation, 3 rotation centre,
  // 4 scale; other bits only mark the record in use.
  int32_t flags = 0;
  TColorIG color_transparente;
  double rotacion = 0.0;  // [radians]
  int32_t opacidad = 255;  // 0 invisible .. 255 opaque
  double escala = 1.0;
  int32_t centro_x = 0, centro_y = 0;  // [pixels] of the target
  const TMatriz3* matriz = nullptr;    // source to target pixels, for 16-bit targets
};

struct KT_API TPenIG {
  TColorIG color;
  int width = 1;
  int style = 0;
};

class KT_API IDC {
 public:
  // Character set put into every font made by SetFont(face, ...).
  static int charset_idc;

  IDC();
  // Frees the back buffer, releases the window's device context when
  // bound and current, frees the buffers.
  virtual ~IDC();
  // Copies the fields that describe the drawing place (device contexts,
  // window, pens, colours, positions, stack, surface, rasterizer); the
  // copy takes no owned object: its back buffer, overlay record and
  // scratch buffers start empty.
  IDC(const IDC& o);
  IDC& operator=(const IDC& o);

  // Size of the drawing place [pixels]: here the current target's.
  virtual void Obten_Tamany_View(int& width, int& height) const;
  // (0, 0, width, height) of Obten_Tamany_View.
  virtual TRectIG GetClientRect() const;

  // Binding.
  void Set_hDC_WIN(HWND hwnd);
  HDC Obten_hdc() const { return hdc_; }
  HWND Obten_hwnd() const { return hwnd_; }
  // Restores the own pen, brush and font, then exchanges the current
  // device contexts, surfaces and rasterizers.
  void Swap(IDC& o);
  bool FastCliping() const { return raster_ != nullptr; }
  bool AdvRenderizer_Enabled() const { return raster_ != nullptr; }
  TRasterIG* Raster() const { return raster_; }
  kt_platform::SuperficieGapi* Superficie() const { return superficie_; }
  int Profundidad_Pila() const { return static_cast<int>(pila_.size()); }
  TImagenIG* Back_Buffer() const { return imagen_; }
  int Estilo_Propio() const { return estilo_propio_; }

  // Pens, brushes, fonts and colours. Mode 1 changes only the rasterizer's
  // pen.
  void SetPen(const TColorIG& color, int width, int style, int mode = -1);
  void SetPen(const TPenIG& p) { SetPen(p.color, p.width, p.style, -1); }
  void RestorePen();
  void SetBrush(const TColorIG& color);
  void SetHatchBrush(const TColorIG& color, int) { SetBrush(color); }
  void RestoreBrush();
  // Only the height, the weight, the character set and the face are used.
  void SetFont(const char* face, int height, int width = 0, int a = 0, int b = 0, int weight = 400,
               bool italic = false, bool underline = false, double angle = 0.0);
  void SetFont(const LOGFONTW& lf, bool = false);
  void RestoreFont();
  void SetTextColor(const TColorIG& c);
  void SetBkColor(const TColorIG& c);
  int SetBkMode(int mode);

  // Painting levels.
  void BeginPaint(HDC hdc);
  void BeginPaint(TImagenIG& imagen);
  // Raises the container error (code 7) on an empty stack.
  void EndPaint();
  bool BeginPaintDib(const TRectIG& rect, HWND hwnd);
  void BeginPaintDBuffer(HDC hdc, HWND hwnd);
  void EndPaintDBuffer(TRectIG* rect);
  bool EndPaintDib(TDibIG& dib);
  bool EndPaintDib(IDC& destino, TRectIG& rect);

  // Clipping.
  void SelectClipRect(const TRectIG& r);
  void SelectClipRgn(TRegionIG& rgn);
  void Fin_SelectClipRgn();

  // Overlay mode.
  void Init_Over1();
  // With a record: until Fin_Over1 the lines go through the device context
  // in its inverting mode even when a rasterizer is attached (which draws
  // plainly), so drawing the same lines again removes them.
  void Init_Over1(TMetafileIG&);
  void Fin_Over1();
  void Fin_Over1(TMetafileIG&) { Fin_Over1(); }
  void Borra_Over1();
  void Deletea_Over1() { Borra_Over1(); }
  TMetafileIG* Over1() const { return over1_; }

  // Scratch buffers: at least n elements, grown (never shrunk) to n + 10.
  TPointIG* SetBufferPoints(int n);
  char* SetBufferAuxW(int n);
  vector3D* SetBufferPointsW(int n);
  int Capacidad_Points() const { return cap_puntos_; }

  // Pixels per millimetre of the current device context.
  double Get_PPMM() const;
  static CGapiDraw* GetCGapiDraw();

  // Pen position and lines.
  void MoveTo(int x, int y);
  void MoveTo(const TPointIG& p) { MoveTo(p.x, p.y); }
  void MoveTo(const vector2D& p) { MoveTo(TPointIG(p)); }
  void LineTo(int x, int y);
  void LineTo(const TPointIG& p) { LineTo(p.x, p.y); }
  void LineTo(const vector2D& p) { LineTo(TPointIG(p)); }
  TPointIG Posicion() const { return TPointIG(pos_x_, pos_y_); }
  void Line(const TPointIG& a, const TPointIG& b);
  void Line(int x1, int y1, int x2, int y2) { Line(TPointIG(x1, y1), TPointIG(x2, y2)); }
  void Line(const vector2D& a, const vector2D& b) { Line(TPointIG(a), TPointIG(b)); }
  void MoveTo16(const TPointIG& p) { pos16_ = vector2D(p.x, p.y); }
  void MoveTo16(const vector2D& p) { pos16_ = p; }
  void MoveTo16(int x, int y) { pos16_ = vector2D(x, y); }
  void LineTo16(const vector2D& p);
  void LineTo16(const TPointIG& p) { LineTo16(vector2D(p.x, p.y)); }
  void LineTo16(int x, int y) { LineTo16(vector2D(x, y)); }
  void LineAlpha(int x1, int y1, int x2, int y2, int alpha);
  void LineTrapezoid(const TPointIG& p1, int w1, const TPointIG& p2, int w2);

  // Polylines (own line styles drawn here).
  void Polyline(const TPointIG* pts, int n, const TColorIG* colors, int w);
  void Polyline16(const TPointIG* pts, int n) { Polyline(pts, n, nullptr, 1); }
  void PolyPolyline(const TPointIG* pts, const int* counts, int k);
  static void RetornaStringTipoLineas(Vector<DString>& v);
  static void RetornaStringTexturas(Vector<DString>& v);

  // Shapes.
  void Cruz(const TPointIG& c, int s);
  void Circle(int x, int y, double r) { Circle(TPointIG(x, y), r); }
  void Circle(const TPointIG& c, double r);
  void CircleSolid(const TPointIG& c, double r);
  void Rectangle(const TRectIG& r);
  void Rectangle(const TPointIG& a, const TPointIG& b) { Rectangle(TRectIG(a, b)); }
  void Rectangle_Arrodonit(const TRectIG& r, int) { Rectangle(r); }
  void Rectangle_Vacio(const TRectIG& r);
  void Polygon(const TPointIG* pts, int n);
  void PolyPolygon(const TPointIG* pts, const int* counts, int k);
  // A polygon filled with the brush colour blended over what the target
  // holds (alpha = opacidad x 256), without outline; even-odd rule, pixel
  // centres inside. Only a 16-bit back buffer blends: elsewhere nothing is
  // drawn.
  void AlphaBlend_Polygon(const TPointIG* pts, int n, double opacidad);
  void Pinta_Region(TRegionIG& rgn);
  void Clear(const TColorIG& c);
  void Borra_Fondo(const TColorIG& c);
  void SetPixel(const TPointIG& p, const TColorIG& c) { SetPixel(p.x, p.y, c); }
  void SetPixel(int x, int y, const TColorIG& c);
  TColorIG GetPixel(const TPointIG& p) const;
  bool Punto_Visible(TPointIG& p, double margin) const;

  // Arrows and dimension lines.
  void Flecha(const TPointIG& from, const TPointIG& to, int head, int i, bool filled, bool centred, int tail,
              double angle);
  void DobleFlecha(const TPointIG& from, const TPointIG& to, int head, int i, bool filled);
  void CotaLineal(const TPointIG& p1, const TPointIG& p2, int head, int i, bool filled, const char* text, int offset,
                  bool side);

  // Text (8-bit CP1252).
  void TextOut(int x, int y, const char* text);
  void TextOut(const TPointIG& p, const char* text) { TextOut(p.x, p.y, text); }
  void DrawTextW(const char* text, int, TRectIG& rect, int flags);
  // The first n characters (all when n < 0) in the current font.
  TSizeIG GetTextExtent(const char* text, int n = -1);
  // Table-driven measure of a text at font height `size` (the table of
  // each unit measured once in 14 x unit pixels Arial); lines break at LF
  // and, when wrap > 0, past `wrap` pixels.
  TSizeIG GetTextExtentFast(const char* text, int size, int wrap, int unit);

  // Bitmap copies (IDCCopias.cpp). Source rectangles count the bitmap's
  // memory rows (row 0 at the bottom of a bottom-up bitmap). On a 16-bit
  // back buffer the copies go through the bitmap's kit surface, else
  // through the platform's blits. Each answers whether the copy was made.
  bool StretchDIBits(const TRectIG& dest, const TRectIG& src, const TDibIG& dib, int rop);
  bool StretchDIBits_Transparent(const TRectIG& dest, const TRectIG& src, const TDibIG& dib, const TColorIG* color);
  bool StretchDIBits_Mask(const TRectIG& dest, const TRectIG& src, const TDibIGyMask& m);
  bool StretchDIBits_Adv(const TRectIG& dest, const TRectIG& src, const TDibIG& dib, TAdvStetchDIBitsData* fx);
  bool StretchBlt(const TRectIG& dest, const TRectIG& src, TImagenIG& imagen, int rop);
  void BitBlt(const TRectIG& dest, const TImagenIG& imagen, const TPointIG& desde, int);
  // Puts the image's pixels back, from its top-left corner, into r (or
  // into the area it stands for).
  bool Repon_Imagen(const TImagenIG& imagen, const TRectIG& r);
  bool Repon_Imagen(const TImagenIG& imagen);
  // Saves the area r (normalised) of the current target into the image.
  void Grava_Imangen(TImagenIG& imagen, const TRectIG& r);
  bool AlphaBlend(const TRectIG&, IDC&, const TRectIG&, double) { return false; }
  // The icon's image, its transparent pixels left out, in the 32 × 32
  // box whose top-left corner is p (an icon of another size is stretched to
  // it, as the platform draws icons); nothing for an icon without image.
  void DrawIconIG(const TPointIG& p, const TIconIG& icono);
  void DrawIconIG(const TPointIG& p, TDibIGyMask& simbolo);
  // Process-wide results of the plain copies.
  static int fallos_repon_imagen;  // failed Repon_Imagen copies from a bitmap
  static bool ok_bitblt;           // the last BitBlt
  static bool ok_grava_imagen;     // the last Grava_Imangen

  // Size multiplier of pixel lengths on high-resolution screens.
  int32_t multiplicador = 1;
  // Fast measures (GetTextExtentFast) made through this context, so that
  // callers that must measure sparingly can be checked.
  int32_t medidas_rapidas = 0;

 protected:
  void PolylineDIR(const TPointIG* pts, int n);

 private:
  void RestauraPropios();
  void SeleccionaPluma(const TColorIG& color, int width, int platform_style, int cached_style);
  void PlumaSolida(const TColorIG& color, int width);
  void TraviesasOGuiones(const TPointIG* pts, int n, int w, int ancho_trazo, bool guiones, const TColorIG& color);
  int SetBufferPointsCircle(const TPointIG& c, int r);
  void RellenaCliente();
  const kt_platform::Punto* PuntosPlataforma(const TPointIG* pts, int n);
  void CopiaImagen(TImagenIG& imagen, const TRectIG& rect);
  void LiberaBackBuffer();

  TMetafileIG* over1_ = nullptr;  // owned
  vector2D pos16_;
  int estilo_propio_ = 0;
  std::vector<HDC> pila_;
  HDC hdc_ = nullptr;
  HDC hdc_win_ = nullptr;
  HWND hwnd_ = nullptr;
  bool libera_win_ = false;  // this context got hdc_win_ from the window and gives it back
  int32_t pos_x_ = 0, pos_y_ = 0;
  kt_platform::ObjetoGdi* pluma_previa_ = nullptr;
  kt_platform::ObjetoGdi* brocha_previa_ = nullptr;
  kt_platform::ObjetoGdi* fuente_previa_ = nullptr;
  int64_t color_brocha_ = -1;
  int64_t color_pluma_ = -1;
  int32_t estilo_pluma_ = -1, ancho_pluma_ = -1;
  kt_platform::SuperficieGapi* superficie_ = nullptr;
  TImagenIG* imagen_ = nullptr;  // owned back buffer
  TPointIG* puntos_ = nullptr;   // owned scratch buffers
  int cap_puntos_ = 0;
  char* aux_ = nullptr;
  int cap_aux_ = 0;
  vector3D* puntos3_ = nullptr;
  int cap_puntos3_ = 0;
  TRasterIG* raster_ = nullptr;  // not owned
  TRasterIG* raster_over_ = nullptr;  // the rasterizer set aside by Init_Over1(record)
  std::vector<kt_platform::Punto> puntos_plataforma_;
};
