// TRasterIG: the software rasterizer of 16-bit RGB565 targets (back buffers
// and bitmaps wrapped for drawing). A plain state record: the drawing
// context that draws into such a target mirrors every pen, brush and clip
// change into it and hands it lines, rectangles, clears, discs and tapered
// lines. It never owns the pixels.
//
// Coordinates are integer pixels of the target, x to the right and y from
// row 0 of the pixel memory. Pixels are written whole (no anti-aliasing).
// Every write is limited to the clip rectangle, which always lies inside the
// bitmap, so nothing is ever written outside the pixel memory (Clear alone
// fills the whole memory). Per pixel everything is integer (8.8 fixed-point
// steps); floating point is used only when an end point is clipped.
//
// Pen styles: 0 and 1 plain; 1235 the two edges of a double line, each
// `borde` pixels thick; 1236 the band between them; any other value plain.
// Drawn one after the other in two colours, 1235 and 1236 give a line with
// a coloured outline.
//
// One thread at a time (the one that draws into the target).
#pragma once

#include <cstdint>

#include "graphics/context/ColorIG.hpp"
#include "graphics/context/GeometriaIG.hpp"
#include "platform/Export.hpp"

class KT_API TRasterIG {
 public:
  static constexpr int kFormato565 = 565;
  static constexpr int kEstiloDobleBorde = 1235;
  static constexpr int kEstiloDobleInterior = 1236;

  int32_t ancho = 0;  // pixels per row that may be drawn
  int32_t alto = 0;   // rows
  TRectIG clip;       // right and bottom exclusive; inside 0..ancho x 0..alto
  int32_t stride = 0;  // [pixels] from one row to the next (ancho rounded up to even)
  int32_t formato = kFormato565;
  uint16_t color_pluma = 0;
  uint32_t color_pluma_dado = 0;  // the TColorIG word last converted
  uint16_t color_brocha = 0xFFFF;
  uint32_t color_brocha_dado = 0xFFFFFF;
  int32_t ancho_pluma = 1;
  int32_t mitad_superior = 0;  // rows (or columns) before the centre of an axis-parallel thick line
  int32_t mitad_inferior = 0;  // rows (or columns) after it
  int32_t borde = 0;           // thickness of each edge line of the double styles
  int32_t mitad_oblicua = 0;   // half-width of slanted thick lines
  int32_t estilo_pluma = 0;
  uint16_t* pixels = nullptr;  // row y at pixels + y * stride
  // Per radius 0..15, the growth of a disc row's half-width row by row.
  uint8_t tabla_disco[16][16] = {};

  TRasterIG() { Init(); }

  void Init();
  // Binds the target: clip = whole bitmap, stride = width rounded up to even.
  void Attach(int width, int height, int format, uint16_t* pixel_memory);
  // Clip = r limited to the bitmap.
  void SetClipRect(const TRectIG& r);
  void ResetClip();
  void SetPenColor(const TColorIG& c);
  void SetBrushColor(const TColorIG& c);
  void SetPenWidth(int w);
  void SetPenStyle(int style);

  // Fills the whole pixel memory (stride x height) with one byte value: the
  // colour's RGB565 low byte when both bytes are equal, else 0xFF (white).
  void Clear(const TColorIG& c);
  // Brush-colour fill of r (right and bottom exclusive) within the clip.
  void FillRect(const TRectIG& r);
  // Pen-colour line of the current width and style. A thin line leaves out
  // the end point of an x-major segment; thick slanted lines get caps at the
  // ends that were not clipped.
  void Line(const TPointIG& p1, const TPointIG& p2);
  // Disc of radius upper half - 1 (rounds the joints of wide polylines).
  void JoinDisc(const TPointIG& p);
  // Filled pen-colour disc, 2r + 1 rows high, symmetric about row c.y.
  void Disc(const TPointIG& c, int r);
  // Pen-colour line whose width changes linearly from w1 at p1 to w2 at p2;
  // the ends are cut straight. Leaves the pen width at the smaller width.
  void Trapezoid(const TPointIG& p1, int w1, const TPointIG& p2, int w2);

  // Segment clipping against a rectangle (right and bottom exclusive),
  // moving outside ends onto it and, when v1 and v2 are given (> 0),
  // interpolating them over y. 0: nothing to draw; 7: both inside; else 4
  // plus 1 when p1 was inside, plus 2 when p2 was.
  static int ClipSegmento(TPointIG& p1, TPointIG& p2, const TRectIG& r, int* v1 = nullptr,
                          int* v2 = nullptr);
  // Largest integer whose square does not exceed n (0 for n <= 0).
  static int64_t RaizEntera(int64_t n);

 private:
  void SpanH(int x1, int x2, int y, uint16_t c);
  void SpanV(int x, int y1, int y2, uint16_t c);
  void LineaGruesaH(int x1, int x2, int y);
  void LineaGruesaV(int x, int y1, int y2);
  void LineaFina(TPointIG p1, TPointIG p2);
  void LineaGruesa(TPointIG p1, TPointIG p2);
  void LineaGruesaX(TPointIG p1, TPointIG p2, bool cap1, bool cap2);
  void LineaGruesaY(TPointIG p1, TPointIG p2, bool cap1, bool cap2);
  void Cuna(TPointIG p, TPointIG q, const TPointIG& r);
  void TrapecioX(TPointIG p1, int w1, TPointIG p2, int w2);
  void TrapecioY(TPointIG p1, int w1, TPointIG p2, int w2);
  int MitadTrapecio(int d_mayor, int d_menor, int w) const;
};
