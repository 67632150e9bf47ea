/*
 * Binds a drawing context to a platform device context and keeps its own pen, brush and font, its
 * clipping and its paint levels consistent while the target changes. Objects made here are
 * selected into hdc_, and the object each one displaced is kept so that it can be selected back
 * before hdc_ moves elsewhere. BeginPaint stacks the current device context and EndPaint returns
 * to it, so the calls must pair up. Double buffering uses two such levels, the target and then the
 * owned back buffer, which is copied out on closing. An attached rasterizer receives the pen,
 * brush colour and rectangular clip as well as the device context.
 */
#include "graphics/context/IDC.hpp"

#include <algorithm>
#include <cstring>

#include "base/VectorI.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "graphics/bitmaps/RasterIG.hpp"
#include "graphics/context/RegionIG.hpp"
#include "platform/CodePage.hpp"
#include "platform/DeviceContext.hpp"
#include "platform/Region.hpp"
#include "platform/SuperficieGapi.hpp"
#include "platform/TextoFreeType.hpp"
#include "platform/Window.hpp"

namespace kp = kt_platform;

int IDC::charset_idc = 1;

IDC::IDC() {
  pila_.reserve(10);
  kp::Asegura_DibujanteTexto();
}

IDC::~IDC() {
  // The own pen, brush and font go back into the current device context,
  // which must still exist when they are selected.
  RestauraPropios();
  LiberaBackBuffer();
  if (hdc_win_ && hwnd_ && libera_win_) hwnd_->ReleaseDC(hdc_win_);
  delete over1_;
  delete[] puntos_;
  delete[] aux_;
  delete[] puntos3_;
}

// The member initialisers run first, so the assignment finds no own pen, brush or font to put
// back.
IDC::IDC(const IDC& o) { *this = o; }

IDC& IDC::operator=(const IDC& o) {
  if (this == &o) return *this;
  // This context's own pen, brush and font go back first; those selected
  // by the other context stay the other's to restore.
  RestauraPropios();
  multiplicador = o.multiplicador;
  pos16_ = o.pos16_;
  estilo_propio_ = o.estilo_propio_;
  pila_ = o.pila_;
  hdc_ = o.hdc_;
  hdc_win_ = o.hdc_win_;
  hwnd_ = o.hwnd_;
  pos_x_ = o.pos_x_;
  pos_y_ = o.pos_y_;
  superficie_ = o.superficie_;
  raster_ = o.raster_;
  // Owned objects stay with their owner: a fresh copy has none and makes
  // new ones when it needs them, and it never releases the window's device
  // context, which the original still draws into.
  libera_win_ = false;
  return *this;
}

// Measures the window's client area when there is no device context or the current one is the
// window's, and the current target otherwise. With neither window nor device context both sizes
// are 0.
void IDC::Obten_Tamany_View(int& width, int& height) const {
  width = height = 0;
  if (hwnd_ && (!hdc_ || hdc_ == hdc_win_)) {
    hwnd_->ClientSize(width, height);
  } else if (hdc_) {
    width = hdc_->Destino().width;
    height = hdc_->Destino().height;
  }
}

TRectIG IDC::GetClientRect() const {
  int w = 0, h = 0;
  Obten_Tamany_View(w, h);
  return TRectIG(0, 0, w, h);
}

void IDC::Set_hDC_WIN(HWND hwnd) {
  if (hdc_win_ && hwnd_ && libera_win_) {
    // The own objects must leave the window's device context before it is given back.
    if (hdc_ == hdc_win_) RestauraPropios();
    hwnd_->ReleaseDC(hdc_win_);
  }
  hwnd_ = hwnd;
  hdc_ = hdc_win_ = hwnd ? hwnd->GetDC() : nullptr;
  libera_win_ = hdc_win_ != nullptr;
}

void IDC::Swap(IDC& o) {
  RestauraPropios();
  std::swap(hdc_, o.hdc_);
  std::swap(superficie_, o.superficie_);
  std::swap(raster_, o.raster_);
}

// Pens, brushes, fonts.

void IDC::SeleccionaPluma(const TColorIG& color, int width, int platform_style, int cached_style) {
  // The old pen goes first, because pluma_previa_ can hold only one displaced object. Without a
  // device context the cache then stays at -1, so a later SetPen with the same values is not
  // skipped.
  RestorePen();
  if (!hdc_) return;
  auto* pluma = new kp::Pluma(platform_style, width, color.Word() & 0xFFFFFF);
  pluma_previa_ = hdc_->Selecciona(pluma);
  color_pluma_ = color.Word();
  ancho_pluma_ = width;
  estilo_pluma_ = cached_style;
}

void IDC::SetPen(const TColorIG& color, int width, int style, int mode) {
  // The rasterizer is updated before the cache test, since the cache describes only the device
  // context's pen. Mode 1 stops here only when a rasterizer is attached; otherwise it behaves like
  // the other modes.
  if (raster_) {
    raster_->SetPenColor(color);
    raster_->SetPenWidth(width);
    raster_->SetPenStyle(style);
    if (mode == 1) return;
  }
  if (color_pluma_ == color.Word() && ancho_pluma_ == width && estilo_pluma_ == style) return;
  estilo_propio_ = style >= 6 ? style : 0;
  // Own styles get a solid platform pen but are cached under their own number: style 7 selects a
  // solid pen with estilo_propio_ = 7, while style 2 selects platform style 2 with estilo_propio_
  // = 0.
  SeleccionaPluma(color, width, style >= 6 ? kp::kPsSolid : style, style);
}

void IDC::PlumaSolida(const TColorIG& color, int width) {
  if (raster_) {
    raster_->SetPenColor(color);
    raster_->SetPenWidth(width);
    raster_->SetPenStyle(0);
  }
  estilo_propio_ = 0;
  if (color_pluma_ == color.Word() && ancho_pluma_ == width && estilo_pluma_ == 0) return;
  SeleccionaPluma(color, width, kp::kPsSolid, 0);
}

void IDC::RestorePen() {
  // Selecting the previous object hands back the own pen, which is deleted only once it is out of
  // the device context. This works only while hdc_ is still the context the pen was selected into.
  if (pluma_previa_ && hdc_) delete hdc_->Selecciona(pluma_previa_);
  pluma_previa_ = nullptr;
  color_pluma_ = -1;
  ancho_pluma_ = estilo_pluma_ = -1;
}

void IDC::SetBrush(const TColorIG& color) {
  if (raster_) raster_->SetBrushColor(color);
  if (color_brocha_ == color.Word()) return;
  RestoreBrush();
  if (!hdc_) return;
  brocha_previa_ = hdc_->Selecciona(new kp::Brocha(color.Word() & 0xFFFFFF));
  color_brocha_ = color.Word();
}

void IDC::RestoreBrush() {
  if (brocha_previa_ && hdc_) delete hdc_->Selecciona(brocha_previa_);
  brocha_previa_ = nullptr;
  color_brocha_ = -1;
}

void IDC::SetFont(const char* face, int height, int, int, int, int weight, bool, bool, double) {
  // Fonts are not cached: each call drops the own font and makes another, even for equal
  // arguments.
  RestoreFont();
  if (!hdc_) return;
  kp::DescripcionFuente d;
  d.alto = height;
  d.peso = weight;
  d.juego_caracteres = static_cast<uint8_t>(charset_idc);
  if (face) kp::Cp1252_A_Wide(face, std::strlen(face), d.cara);
  fuente_previa_ = hdc_->Selecciona(new kp::Fuente(d));
}

void IDC::SetFont(const LOGFONTW& lf, bool) {
  RestoreFont();
  if (!hdc_) return;
  fuente_previa_ = hdc_->Selecciona(new kp::Fuente(kp::DescripcionDeLogFont(lf)));
}

void IDC::RestoreFont() {
  if (fuente_previa_ && hdc_) delete hdc_->Selecciona(fuente_previa_);
  fuente_previa_ = nullptr;
}

// Call before hdc_ changes: the displaced objects belong to the current device context and would
// otherwise be selected into the wrong one.
void IDC::RestauraPropios() {
  RestorePen();
  RestoreBrush();
  RestoreFont();
}

void IDC::SetTextColor(const TColorIG& c) {
  if (hdc_) hdc_->SetTextColor(c.Word() & 0xFFFFFF);
}

void IDC::SetBkColor(const TColorIG& c) {
  if (hdc_) hdc_->SetBkColor(c.Word() & 0xFFFFFF);
}

int IDC::SetBkMode(int mode) { return hdc_ ? hdc_->SetBkMode(mode) : 0; }

// Painting levels.

void IDC::BeginPaint(HDC hdc) {
  RestauraPropios();
  pila_.push_back(hdc_);
  hdc_ = hdc;
}

// Only the device context is stacked, not the surface or rasterizer; EndPaint therefore leaves
// both null.
void IDC::BeginPaint(TImagenIG& imagen) {
  superficie_ = imagen.superficie;
  raster_ = imagen.raster;
  BeginPaint(imagen.RetornaHDC());
}

void IDC::EndPaint() {
  if (pila_.empty()) Error_Vectores_DG(7);
  raster_ = nullptr;
  raster_over_ = nullptr;
  superficie_ = nullptr;
  RestauraPropios();
  hdc_ = pila_.back();
  pila_.pop_back();
}

bool IDC::BeginPaintDib(const TRectIG& rect, HWND hwnd) {
  if (!imagen_) imagen_ = new TImagenIG();
  imagen_->CreaCompatibleSiCambia_SurfGDW(rect.Width(), rect.Height(), hwnd);
  imagen_->rect = rect;
  BeginPaint(*imagen_);
  return true;
}

// Opens two levels, so the stack grows by 2 and EndPaintDBuffer takes both off. The client
// rectangle is asked for after the first level, when hdc is already the current target.
void IDC::BeginPaintDBuffer(HDC hdc, HWND hwnd) {
  BeginPaint(hdc);
  BeginPaintDib(GetClientRect(), hwnd);
}

void IDC::CopiaImagen(TImagenIG& imagen, const TRectIG& rect) {
  HDC origen = imagen.RetornaHDC();
  if (!hdc_ || !origen) return;
  hdc_->BitBlt(rect.left, rect.top, rect.Width(), rect.Height(), origen, 0, 0, kp::kSrcCopy);
}

void IDC::EndPaintDBuffer(TRectIG* rect) {
  // Returns from the back buffer to the target, whose clip is then removed before the copy. This
  // also detaches the rasterizer and surface, so the buffer's own clips have to be reset through
  // imagen_.
  EndPaint();
  Fin_SelectClipRgn();
  // The back buffer's own clip goes too, so that the next paint into it
  // starts unclipped.
  if (imagen_ && imagen_->raster) imagen_->raster->ResetClip();
  if (imagen_ && imagen_->superficie) imagen_->superficie->SetClipper(nullptr);
  if (imagen_ && imagen_->RetornaHDC()) imagen_->RetornaHDC()->SelectClipRgn(nullptr);
  if (imagen_) Repon_Imagen(*imagen_, rect ? *rect : imagen_->rect);
  EndPaint();
}

void IDC::LiberaBackBuffer() {
  delete imagen_;
  imagen_ = nullptr;
}

bool IDC::EndPaintDib(TDibIG& dib) {
  if (!imagen_) return false;
  // The level is closed before the buffer is freed, since hdc_ still points to the buffer's device
  // context. The buffer is freed even when no pixels could be taken.
  EndPaint();
  bool ok = false;
  if (imagen_->display && imagen_->display->BackBuffer()) ok = dib.Asigna(imagen_->display->Dib());
  LiberaBackBuffer();
  return ok;
}

bool IDC::EndPaintDib(IDC& destino, TRectIG& rect) {
  if (!imagen_) return false;
  EndPaint();
  // The result tells that both device contexts exist, not that the copy itself succeeded.
  const bool ok = imagen_->RetornaHDC() && destino.Obten_hdc();
  destino.CopiaImagen(*imagen_, rect);
  LiberaBackBuffer();
  return ok;
}

// Clipping.

void IDC::SelectClipRect(const TRectIG& r) {
  if (raster_) raster_->SetClipRect(r);
  if (superficie_) {
    const kp::Rect pr = r.RectPlataforma();
    superficie_->SetClipper(&pr);
  }
  if (hdc_) {
    const kp::Region rgn(r.RectPlataforma());
    hdc_->SelectClipRgn(&rgn);
  }
}

void IDC::SelectClipRgn(TRegionIG& rgn) {
  if (hdc_) hdc_->SelectClipRgn(rgn.hRgn());
}

void IDC::Fin_SelectClipRgn() {
  if (raster_) raster_->ResetClip();
  if (superficie_) superficie_->SetClipper(nullptr);
  if (hdc_) hdc_->SelectClipRgn(nullptr);
}

// Overlay mode.

void IDC::Init_Over1() {
  delete over1_;
  over1_ = new TMetafileIG();
  if (hdc_) hdc_->SetROP2(kp::kR2NotXorPen);
}

void IDC::Init_Over1(TMetafileIG&) {
  if (!hdc_) return;
  hdc_->SetROP2(kp::kR2NotXorPen);
  // A second call before Fin_Over1 finds raster_ null and keeps the rasterizer already set aside.
  if (raster_) {
    raster_over_ = raster_;
    raster_ = nullptr;
  }
}

void IDC::Fin_Over1() {
  if (hdc_) hdc_->SetROP2(kp::kR2CopyPen);
  if (raster_over_) {
    raster_ = raster_over_;
    raster_over_ = nullptr;
  }
}

void IDC::Borra_Over1() {
  delete over1_;
  over1_ = nullptr;
}

// Scratch buffers.

TPointIG* IDC::SetBufferPoints(int n) {
  // Growing discards the contents and invalidates pointers returned earlier. For example, n = 25
  // on a capacity of 10 allocates 35, and later requests up to 35 reuse that array; a negative n
  // still yields 10 elements.
  if (puntos_ && cap_puntos_ >= n) return puntos_;
  delete[] puntos_;
  cap_puntos_ = std::max(n, 0) + 10;
  puntos_ = new TPointIG[cap_puntos_];
  return puntos_;
}

char* IDC::SetBufferAuxW(int n) {
  if (aux_ && cap_aux_ >= n) return aux_;
  delete[] aux_;
  cap_aux_ = std::max(n, 0) + 10;
  aux_ = new char[cap_aux_];
  return aux_;
}

vector3D* IDC::SetBufferPointsW(int n) {
  if (puntos3_ && cap_puntos3_ >= n) return puntos3_;
  delete[] puntos3_;
  cap_puntos3_ = std::max(n, 0) + 10;
  puntos3_ = new vector3D[cap_puntos3_];
  for (int i = 0; i < cap_puntos3_; i++) puntos3_[i] = vector3D(0, 0, 0);
  return puntos3_;
}

// The factor is 1 / 25.4, inches per millimetre: 96 pixels per inch, also assumed without a device
// context, gives about 3.78.
double IDC::Get_PPMM() const { return (hdc_ ? hdc_->PixelesPorPulgada() : 96) * 0.03937007874015748; }

CGapiDraw* IDC::GetCGapiDraw() { return kp::KitGapi::Proceso(); }
