// Device contexts: where drawing goes (a window's frame buffer or the
// bitmap selected into a memory context), with the selected pen, brush,
// font and bitmap, text and background colours, background mode, the mix
// mode of pens and brushes (ROP2), a clip region, and the drawing itself:
// pixels, lines and polylines of any width and dash style, rectangles,
// polygons, bit blits and nearest-pixel stretching with or without a
// transparent colour. Text goes through the text renderer registered in
// platform/TextDrawing.hpp.
//
// Coordinates are pixels of the target, x right and y down from the top row
// of the image (whatever the row order of its memory). Drawing never
// reaches outside the target or the clip region. Line ends follow the
// platform rule: a one-pixel line leaves out its last point.
//
// A context is used by one thread at a time and never owns what it selects.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Export.hpp"
#include "platform/GdiObjects.hpp"
#include "platform/PixelBuffer.hpp"
#include "platform/Rect.hpp"
#include "platform/Region.hpp"

namespace kt_platform {

struct Punto {
  int32_t x = 0, y = 0;
};

// Background modes, mix modes (ROP2), polygon fill modes and blit raster
// operations, with the platform's values.
enum ModoFondo { kTransparente = 1, kOpaco = 2 };
enum Rop2 { kR2Black = 1, kR2Not = 6, kR2XorPen = 7, kR2NotXorPen = 10, kR2Nop = 11, kR2CopyPen = 13, kR2White = 16 };
enum ModoRelleno { kAlternado = 1, kSinuoso = 2 };
enum RopBlit : uint32_t {
  kSrcCopy = 0x00CC0020,
  kSrcPaint = 0x00EE0086,
  kSrcAnd = 0x008800C6,
  kSrcInvert = 0x00660046,
  kNotSrcCopy = 0x00330008,
  kDstInvert = 0x00550009,
  kPatCopy = 0x00F00021,
  kBlackness = 0x00000042,
  kWhiteness = 0x00FF0062,
};
constexpr ColorRef kColorInvalido = 0xFFFFFFFFu;

class KT_API ContextoDispositivo {
 public:
  // A memory context, drawing into the bitmap selected into it (a 1 x 1
  // monochrome stock bitmap at first).
  ContextoDispositivo();
  // A context over a frame buffer the caller keeps alive (see Redirige).
  explicit ContextoDispositivo(const PixelBuffer& destino);
  ~ContextoDispositivo();
  ContextoDispositivo(const ContextoDispositivo&) = delete;
  ContextoDispositivo& operator=(const ContextoDispositivo&) = delete;

  bool EsMemoria() const { return memoria_; }
  // Points a frame-buffer context at a new buffer (the window was resized).
  void Redirige(const PixelBuffer& destino);
  // The pixels drawing goes to.
  const PixelBuffer& Destino() const;
  int PixelesPorPulgada() const { return ppi_; }
  void PonPixelesPorPulgada(int ppi) { ppi_ = ppi; }

  // Selects the object and returns the one of the same kind it replaces;
  // null when it cannot be selected (a bitmap into a frame-buffer context,
  // or a bitmap selected into another context), and then nothing changes.
  ObjetoGdi* Selecciona(ObjetoGdi* objeto);
  Pluma* PlumaActual() const { return pluma_; }
  Brocha* BrochaActual() const { return brocha_; }
  Fuente* FuenteActual() const { return fuente_; }
  Bitmap* BitmapActual() const { return bitmap_; }

  ColorRef SetTextColor(ColorRef c);
  ColorRef GetTextColor() const { return color_texto_; }
  ColorRef SetBkColor(ColorRef c);
  ColorRef GetBkColor() const { return color_fondo_; }
  int SetBkMode(int modo);  // previous mode; 0 for an unknown mode
  int GetBkMode() const { return modo_fondo_; }
  int SetROP2(int modo);  // previous mode; 0 for a mode outside 1..16
  int GetROP2() const { return rop2_; }
  int SetPolyFillMode(int modo);  // previous mode; 0 for an unknown mode

  // Clipping: a copy of the region becomes the clip (null: no clip).
  // Returns the kind of the clip region that results.
  int SelectClipRgn(const Region* r);
  // Smallest rectangle of the target that drawing can reach.
  Rect GetClipBox() const;
  bool TieneClip() const { return hay_clip_; }

  // Pixels. SetPixel answers the colour set, or kColorInvalido outside the
  // target or the clip; GetPixel answers kColorInvalido outside the target.
  ColorRef SetPixel(int x, int y, ColorRef c);
  ColorRef GetPixel(int x, int y) const;

  // Lines with the selected pen and mix mode. LineTo draws from the current
  // position and moves it; Polyline leaves the position alone.
  Punto MoveTo(int x, int y);
  void LineTo(int x, int y);
  void Polyline(const Punto* pts, int n);
  // Outline with the pen, interior with the brush (rows and columns from
  // left/top to right - 1/bottom - 1).
  void Rectangle(int left, int top, int right, int bottom);
  // Fill with the brush by the fill mode, then the closed outline.
  void Polygon(const Punto* pts, int n);
  // Fills [left, right) x [top, bottom) with the brush, ignoring the mix mode.
  void FillRect(const Rect& r, const Brocha* brocha);

  // Copies w x h pixels from (sx, sy) of the source to (x, y). Pixels of the
  // source outside its target are left out. False for an unknown operation.
  bool BitBlt(int x, int y, int w, int h, const ContextoDispositivo* origen, int sx, int sy, uint32_t rop);
  // Nearest-pixel stretch of the source rectangle into the destination one;
  // a negative width or height mirrors.
  bool StretchBlt(int x, int y, int w, int h, const ContextoDispositivo& origen, int sx, int sy, int sw, int sh,
                  uint32_t rop);
  // As StretchBlt with copying, leaving out the source pixels of colour
  // `clave` (as the source's format holds it).
  bool TransparentImage(int x, int y, int w, int h, const ContextoDispositivo& origen, int sx, int sy, int sw,
                        int sh, ColorRef clave);

  // Text through the registered renderer: false (nothing drawn, extent 0)
  // while none is registered.
  bool TextOut(int x, int y, const std::wstring& texto);
  bool GetTextExtent(const std::wstring& texto, int& ancho, int& alto) const;

  // A copy of the clip region: 1 when there is one, 0 (r emptied) when not.
  int GetClipRgn(Region& r) const;

  // For renderers: writes a colour at a pixel with the mix mode, inside the
  // target and the clip only.
  void MezclaPixel(int x, int y, ColorRef c);
  // For renderers: the same on the pixels [x0, x1) of row y.
  void MezclaTramo(int y, int x0, int x1, ColorRef c);
  // For renderers: colour c through a w x h mask of 8-bit coverages whose
  // top-left pixel goes to (x, y), rows `paso` bytes apart, inside the
  // target and the clip only. Blending, each pixel becomes c mixed into what
  // is there by its coverage (255 writes c, 0 leaves it); only for 16, 24
  // and 32 bits and the copy mix mode (see PuedeMezclar). Otherwise every
  // pixel of non-zero coverage takes c with the mix mode, as MezclaPixel.
  void MezclaCobertura(int x, int y, int w, int h, const uint8_t* cobertura, int paso, ColorRef c, bool mezcla);
  // Whether MezclaCobertura can blend here: a true-colour target (16, 24 or
  // 32 bits) and the copy mix mode.
  bool PuedeMezclar() const;

  // Coverage mask of one drawing call (DeviceContextInternal.hpp).
  struct Mascara;

 private:
  friend class Bitmap;
  bool Dentro(int x, int y) const;
  uint32_t Mezcla(uint32_t fuente, uint32_t destino) const;
  void SpanValor(int y, int x0, int x1, uint32_t valor, bool con_rop);
  void AplicaMascara(const Mascara& m, uint32_t valor);
  void TrazaLinea(Mascara& m, Punto a, Punto b, double& fase, Mascara* huecos);
  void TrazaPoli(Mascara& m, Mascara* huecos, const Punto* pts, int n, bool cerrada);
  void AplicaTrazo(Mascara& trazo, Mascara* huecos);
  void Rellena(Mascara& relleno, Mascara& borde, Mascara& huecos);
  bool Blit(int64_t x, int64_t y, int64_t w, int64_t h, const ContextoDispositivo& origen, int64_t sx, int64_t sy,
            int64_t sw, int64_t sh, uint32_t rop, const ColorRef* clave);

  bool memoria_;
  PixelBuffer destino_;
  Pluma* pluma_;
  Brocha* brocha_;
  Fuente* fuente_;
  Bitmap* bitmap_ = nullptr;
  ColorRef color_texto_ = 0;
  ColorRef color_fondo_ = 0xFFFFFF;
  int modo_fondo_ = kOpaco;
  int rop2_ = kR2CopyPen;
  int modo_relleno_ = kAlternado;
  int ppi_ = 96;
  Punto posicion_;
  bool hay_clip_ = false;
  Region clip_;
};

}  // namespace kt_platform
