// Drawing primitives of the drawing context: own line styles, circles,
// discs, arrows, rectangles, polygons and regions, on a 16-bit back buffer
// (rasterizer) and on a plain platform bitmap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "ColoresIDC.hpp"
#include "IDCTestSupport.hpp"
#include "base/DString.hpp"
#include "base/VectorI.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "graphics/bitmaps/RasterIG.hpp"
#include "graphics/context/IDC.hpp"
#include "graphics/context/RegionIG.hpp"

namespace kp = kt_platform;

namespace {

using kt_test::kBlanco;
using kt_test::kNegro;
using kt_test::kRojo;

// A context painting into a white 16-bit back buffer of w x h.
struct Buffer {
  IDC dc;
  // The paint opened here stays open for the life of the object, so tests draw and read pixels in
  // the middle of a paint. A new back buffer starts black, hence the white fill.
  Buffer(int w, int h) {
    dc.BeginPaintDib(TRectIG(0, 0, w, h), nullptr);
    dc.Borra_Fondo(TColoresIG::F_White());
  }
  ~Buffer() {
    // EndPaintDib hands the back buffer over to a bitmap. Nobody needs the picture any more, but
    // the call is what closes the paint level opened in the constructor.
    TDibIG dib;
    dc.EndPaintDib(dib);
  }
  kp::ColorRef At(int x, int y) const { return kt_test::Pixel565(dc.Obten_hdc()->Destino(), x, y); }
  void Guarda(const char* nombre) const { kt_test::GuardaPNG565(nombre, dc.Obten_hdc()->Destino()); }
};

TEST(IDCPrimitivas, LineStyleNames) {
  Vector<DString> v(4, 4);
  IDC::RetornaStringTipoLineas(v);
  // The position in the list is the style number that SetPen takes: 0 is solid, 1 dash, 6 double
  // and 9 rail. Reordering the names would detach them from the styles drawn.
  const char* esperados[] = {"SOLID",  "DASH",       "DOT",    "DASHDOT",          "DASHDOTDOT", "NULL",
                             "DOUBLE", "DOUBLE FAT", "DOUBLE ALTERNATE", "RAIL", "DOUBLE RAIL"};
  ASSERT_EQ(v.Numero(), 11);
  for (int i = 0; i < 11; i++) EXPECT_STREQ(v[i].c_str(), esperados[i]);
  // The same vector is passed again: the two textures replace the eleven line styles instead of
  // being added after them.
  IDC::RetornaStringTexturas(v);
  ASSERT_EQ(v.Numero(), 2);
  EXPECT_STREQ(v[1].c_str(), "bsClear");
}

TEST(IDCPrimitivas, CirclePointCounts) {
  struct Caso {
    int r, n;
  };
  // The radii sit on both sides of each step in the segment count: 15 and 16, 300 and 301, 600 and
  // 601.
  const Caso casos[] = {{15, 16}, {16, 32}, {300, 32}, {301, 128}, {600, 128}, {601, 256}};
  Buffer b(40, 40);
  const TPointIG c(20, 20);
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.r);
    b.dc.Circle(c, k.r + 0.9);  // the radius is truncated
    // Circle leaves its points in the context's scratch buffer. Asking for 0 points never makes it
    // grow, so this returns the points just drawn.
    const TPointIG* p = b.dc.SetBufferPoints(0);
    // One more than the segments, because the first point is repeated at the end to close the
    // outline.
    EXPECT_GE(b.dc.Capacidad_Points(), k.n + 1);
    EXPECT_EQ(p[0], TPointIG(c.x + k.r, c.y));
    EXPECT_EQ(p[k.n], p[0]);
    EXPECT_EQ(p[k.n / 2], TPointIG(c.x - k.r, c.y));
    // The points run from the right through the bottom, as y grows downwards. With radius 16 and
    // 32 segments, p[8] is (20, 36) and p[16] is (4, 20).
    EXPECT_EQ(p[k.n / 4], TPointIG(c.x, c.y + k.r));
  }
}

TEST(IDCPrimitivas, DiscsBelowRadiusOneDrawNothing) {
  Buffer b(20, 20);
  // Discs are filled with the pen colour; no brush is set in this test.
  b.dc.SetPen(TColorIG(255, 0, 0), 1, 0);
  b.dc.CircleSolid(TPointIG(10, 10), 1.0);
  EXPECT_EQ(b.At(10, 10), kBlanco);
  b.dc.CircleSolid(TPointIG(10, 10), 1.5);  // a disc of radius 1
  EXPECT_EQ(b.At(10, 10), kRojo);
  EXPECT_EQ(b.At(11, 10), kRojo);
  EXPECT_EQ(b.At(10, 9), kRojo);
  EXPECT_EQ(b.At(12, 10), kBlanco);
  EXPECT_EQ(b.At(10, 12), kBlanco);
}

TEST(IDCPrimitivas, ArrowBarbs) {
  kt_test::Lienzo16 l(200, 100);
  IDC dc;
  dc.BeginPaint(&l.dc);
  dc.SetPen(TColorIG(0, 0, 0), 1, 0);
  // (0, 0) -> (100, 0) moved by (50, 50): barbs at (90, -2) and (90, 2).
  dc.Flecha(TPointIG(50, 50), TPointIG(150, 50), 10, 0, false, false, -1, 0.25);
  // The current position is left at the end of the barb drawn last, (90, 2) moved by (50, 50).
  EXPECT_EQ(dc.Posicion(), TPointIG(140, 52));
  kt_test::GuardaPNG565("idc_flecha.png", l.Pixeles());
  int negros = 0;
  for (int y = 40; y < 60; y++) negros += l.At(141, y) == kNegro;
  // Each barb falls 2 pixels in 10, so one pixel behind its end it is still about 2 rows from the
  // shaft: column 141 meets rows 48, 50 and 52 separately.
  EXPECT_EQ(negros, 3);  // the shaft and two barbs
  EXPECT_EQ(l.At(141, 50), kNegro);
  EXPECT_EQ(l.At(100, 50), kNegro);
  for (int y = 40; y < 60; y++) EXPECT_EQ(l.At(139, y), y == 50 ? kNegro : kBlanco) << y;

  // A zero-length arrow draws nothing.
  kt_test::Lienzo16 vacio(20, 20);
  // This level is opened on top of the first one, which is still open; that is why two EndPaint
  // calls close the test.
  dc.BeginPaint(&vacio.dc);
  dc.Flecha(TPointIG(5, 5), TPointIG(5, 5), 10, 0, true, false, -1, 0.25);
  for (int y = 0; y < 20; y++)
    for (int x = 0; x < 20; x++) ASSERT_EQ(vacio.At(x, y), kBlanco);
  dc.EndPaint();
  dc.EndPaint();
}

TEST(IDCPrimitivas, DimensionLineWithTextAndExtensions) {
  kt_test::Lienzo16 l(160, 80);
  IDC dc;
  dc.BeginPaint(&l.dc);
  dc.SetPen(TColorIG(0, 0, 0), 1, 0);
  dc.SetBkMode(kp::kTransparente);
  dc.SetFont("Arial", 12);
  // The measured points lie at y = 60 and the line is set off by 30, to y = 30. Row 45 is halfway,
  // where only the two extension lines pass.
  dc.CotaLineal(TPointIG(20, 60), TPointIG(140, 60), 8, 0, true, "120 m", 30, true);
  kt_test::GuardaPNG565("idc_cota.png", l.Pixeles());
  EXPECT_EQ(l.At(20, 45), kNegro);   // extension line
  EXPECT_EQ(l.At(140, 45), kNegro);  // extension line
  EXPECT_EQ(l.At(80, 30), kNegro);   // dimension line, 30 pixels off
  EXPECT_EQ(l.At(80, 70), kBlanco);  // the other side stays empty
  dc.EndPaint();
}

TEST(IDCPrimitivas, PolylineOfOnePointDrawsNothingAndNarrowDoubleIsPlain) {
  Buffer b(40, 20);
  b.dc.SetBrush(TColorIG(0, 0, 255));
  // A double line needs room for its inner line. At width 2 only the red pen shows; the blue brush
  // would give away an inner line drawn all the same.
  b.dc.SetPen(TColorIG(255, 0, 0), 2, 6);
  const TPointIG p[2] = {TPointIG(5, 10), TPointIG(35, 10)};
  b.dc.Polyline(p, 1, nullptr, 2);
  EXPECT_EQ(b.At(5, 10), kBlanco);
  b.dc.Polyline(p, 2, nullptr, 2);
  EXPECT_EQ(b.At(20, 10), kRojo);
  EXPECT_EQ(b.dc.Estilo_Propio(), 6);
}

TEST(IDCPrimitivas, DoubleLineIsCasedInTheBrushColour) {
  Buffer b(60, 30);
  b.dc.SetBrush(TColorIG(255, 255, 0));
  b.dc.SetPen(TColorIG(255, 0, 0), 9, 6);
  const TPointIG p[2] = {TPointIG(5, 15), TPointIG(55, 15)};
  b.dc.Polyline(p, 2, nullptr, 9);
  b.Guarda("idc_doble.png");
  EXPECT_EQ(b.At(30, 11), kRojo);           // casing
  // The brush yellow as read back: red 0xF8 in the low byte, green 0xFC above it. Row 11 is 4 rows
  // off the axis, the outermost of the 9, and still casing.
  EXPECT_EQ(b.At(30, 15), 0x00FCF8u);       // inner line, width max(4, 6)
  EXPECT_EQ(b.At(30, 5), kBlanco);
  // Drawing a styled line must leave the style set, or the next Polyline would come out plain.
  EXPECT_EQ(b.dc.Estilo_Propio(), 6);
}

TEST(IDCPrimitivas, RailTies) {
  struct Caso {
    const char* legend;
    int largo;
    std::vector<int> traviesas;  // x of each tie from the start
  };
  // One tie is drawn for each full 20 pixels of line: 100 / 20 gives 5, 30 / 20 gives 1 and 15 /
  // 20 none, so there is no tie at the far end.
  const Caso casos[] = {
      {"100 pixels: five ties 20 apart", 100, {0, 20, 40, 60, 80}},
      {"30 pixels: one tie at the start", 30, {0}},
      {"15 pixels: none", 15, {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    Buffer b(140, 40);
    b.dc.SetBrush(TColorIG(0, 0, 255));
    b.dc.SetPen(TColorIG(255, 0, 0), 9, 9);
    const int x0 = 20;
    const TPointIG p[2] = {TPointIG(x0, 20), TPointIG(x0 + c.largo, 20)};
    b.dc.Polyline(p, 2, nullptr, 9);
    if (c.largo == 100) b.Guarda("idc_rail.png");
    EXPECT_EQ(b.dc.Estilo_Propio(), 9);
    EXPECT_EQ(b.At(x0 + 5, 20), kRojo);    // the 3-pixel line
    EXPECT_EQ(b.At(x0 + 5, 18), kBlanco);
    int traviesas = 0;
    for (int x = 0; x < 140; x++) {
      if (b.At(x, 13) != kRojo) continue;
      // Row 13 lies above the 3-pixel line, so only ties are red there. A tie is counted at its
      // left edge alone, which keeps its 2 pixels from counting twice.
      if (x == 0 || b.At(x - 1, 13) != kRojo) {
        // Stops the test before an unexpected extra tie would index past the end of the expected
        // list.
        ASSERT_LT(traviesas, static_cast<int>(c.traviesas.size()));
        EXPECT_NEAR(x, x0 + c.traviesas[static_cast<size_t>(traviesas)], 1);
        traviesas++;
      }
    }
    EXPECT_EQ(traviesas, static_cast<int>(c.traviesas.size()));
    if (!c.traviesas.empty()) {
      // 2 pixels wide, 18 long (rows 11 to 29 or so).
      const int xt = x0 + c.traviesas[0];
      int ancho = 0, alto = 0;
      for (int x = xt - 3; x <= xt + 3; x++) ancho += b.At(x, 13) == kRojo;
      // The tie may begin a pixel to the left of xt, so a row counts when any of the three columns
      // around it is red.
      for (int y = 0; y < 40; y++) alto += b.At(xt, y) == kRojo || b.At(xt + 1, y) == kRojo || b.At(xt - 1, y) == kRojo;
      EXPECT_EQ(ancho, 2);
      EXPECT_NEAR(alto, 18, 1);
    }
  }
}

TEST(IDCPrimitivas, PerPointColours) {
  Buffer b(40, 10);
  const TPointIG p[3] = {TPointIG(0, 5), TPointIG(20, 5), TPointIG(40, 5)};
  // A segment takes the colour of the point it ends at: the one from 0 to 20 is red, the one from
  // 20 to 40 blue. The green of the first point is not seen.
  const TColorIG colores[3] = {TColorIG(0, 255, 0), TColorIG(255, 0, 0), TColorIG(0, 0, 255)};
  b.dc.Polyline(p, 3, colores, 1);
  EXPECT_EQ(b.At(10, 5), kRojo);
  EXPECT_EQ(b.At(30, 5), 0xF80000u);
  EXPECT_EQ(b.dc.Posicion(), TPointIG(40, 5));
}

TEST(IDCPrimitivas, RectanglesOnBothTargets) {
  Buffer b(20, 20);
  b.dc.SetPen(TColorIG(0, 0, 0), 1, 0);
  b.dc.SetBrush(TColorIG(255, 0, 0));
  // The corners come in reverse order and are put right. The right and bottom edges are left out:
  // pixel 14 is painted and 15 is not.
  b.dc.Rectangle(TPointIG(15, 15), TPointIG(5, 5));  // brush only on a 16-bit target
  EXPECT_EQ(b.At(5, 5), kRojo);
  EXPECT_EQ(b.At(14, 14), kRojo);
  EXPECT_EQ(b.At(15, 15), kBlanco);

  kt_test::Lienzo16 l(20, 20);
  IDC dc;
  dc.BeginPaint(&l.dc);
  dc.SetPen(TColorIG(0, 0, 0), 1, 0);
  dc.SetBrush(TColorIG(255, 0, 0));
  dc.Rectangle(TRectIG(5, 5, 15, 15));  // outline and fill
  EXPECT_EQ(l.At(5, 5), kNegro);
  EXPECT_EQ(l.At(10, 10), kRojo);
  dc.Rectangle_Vacio(TRectIG(2, 2, 18, 18));
  EXPECT_EQ(dc.Posicion(), TPointIG(2, 2));
  EXPECT_EQ(l.At(10, 2), kNegro);
  // Unlike the filled rectangle, the outline includes its right edge, so column 18 is drawn.
  EXPECT_EQ(l.At(18, 10), kNegro);
  dc.EndPaint();
}

TEST(IDCPrimitivas, PolyPolygonFillsLaterRunsWhite) {
  kt_test::Lienzo16 l(40, 20);
  IDC dc;
  dc.BeginPaint(&l.dc);
  // On a black ground, white at (30, 10) can only come from the second square.
  dc.Borra_Fondo(TColorIG(0, 0, 0));
  dc.SetPen(TColorIG(0, 0, 0), 1, 0);
  dc.SetBrush(TColorIG(255, 0, 0));
  const TPointIG pts[8] = {TPointIG(2, 2),  TPointIG(18, 2),  TPointIG(18, 18), TPointIG(2, 18),
                           TPointIG(22, 2), TPointIG(38, 2), TPointIG(38, 18), TPointIG(22, 18)};
  const int cuentas[2] = {4, 4};
  dc.PolyPolygon(pts, cuentas, 2);
  EXPECT_EQ(l.At(10, 10), kRojo);
  EXPECT_EQ(l.At(30, 10), kBlanco);
  // The white brush stays selected after the call: the red one set above is no longer in use for
  // what is painted next.
  EXPECT_EQ(l.dc.BrochaActual()->color, 0xFFFFFFu);
  dc.EndPaint();
}

TEST(IDCPrimitivas, RegionPaintAndVisibility) {
  Buffer b(30, 30);
  b.dc.SetBrush(TColorIG(255, 0, 0));
  TRegionIG a(TRectIG(2, 2, 8, 8)), c(TRectIG(20, 20, 25, 25)), u;
  // Mode 2 joins both rectangles: each is painted below and the gap between them is not.
  u.Combinate_Con(a, c, 2);
  b.dc.Pinta_Region(u);
  EXPECT_EQ(b.At(5, 5), kRojo);
  EXPECT_EQ(b.At(22, 22), kRojo);
  EXPECT_EQ(b.At(12, 12), kBlanco);
  // Painting a region must leave no clip behind, neither in the platform context nor in the
  // rasterizer, or later drawing would be cut to the region.
  EXPECT_FALSE(b.dc.Obten_hdc()->TieneClip());
  EXPECT_EQ(b.dc.Raster()->clip, TRectIG(0, 0, 30, 30));

  TPointIG dentro(29, 29), fuera(-12, 5);
  EXPECT_TRUE(b.dc.Punto_Visible(dentro, 0));
  // The second argument widens the target on its sides: x = -12 is beyond a margin of 10 but just
  // inside one of 12.
  EXPECT_FALSE(b.dc.Punto_Visible(fuera, 10));
  EXPECT_TRUE(b.dc.Punto_Visible(fuera, 12));
}

TEST(IDCPrimitivas, ClearOnlyTouchesTheTarget) {
  Buffer b(10, 10);
  b.dc.Clear(TColorIG(0, 0, 0));
  EXPECT_EQ(b.At(9, 9), kNegro);
  kt_test::Lienzo16 l(10, 10);
  IDC dc;
  dc.BeginPaint(&l.dc);
  dc.Clear(TColorIG(255, 0, 0));
  EXPECT_EQ(l.At(0, 0), kRojo);
  EXPECT_EQ(l.At(9, 9), kRojo);
  dc.EndPaint();
}

TEST(IDCPrimitivas, BlendedLineAndTrapezoid) {
  Buffer b(40, 20);
  b.dc.Clear(TColorIG(0, 0, 0));
  b.dc.SetPen(TColorIG(255, 0, 0), 1, 0);
  b.dc.LineAlpha(5, 1, 10, 1, 128);
  // 31 x 128 / 256 is 15 after truncation, and 15 in the top five bits of a byte is 120, or 0x78.
  EXPECT_EQ(b.At(5, 1), 0x000078u);  // half of 31 red is 15
  EXPECT_EQ(b.At(11, 1), kNegro);
  b.dc.LineTrapezoid(TPointIG(5, 2), 2, TPointIG(30, 18), 10);
  b.Guarda("idc_trapecio.png");
  int alto_inicio = 0, alto_fin = 0;
  // The height grows evenly from 2 at x = 5 to 10 at x = 30, so it is about 3 in column 8 and 9 in
  // column 27. The blended line in row 1 is darker than kRojo and is not counted.
  for (int y = 0; y < 20; y++) alto_inicio += b.At(8, y) == kRojo, alto_fin += b.At(27, y) == kRojo;
  EXPECT_LT(alto_inicio, alto_fin);
  EXPECT_GE(alto_fin, 7);

  kt_test::Lienzo16 l(20, 20);  // no rasterizer: a blended line draws nothing
  IDC dc;
  dc.BeginPaint(&l.dc);
  dc.SetPen(TColorIG(255, 0, 0), 1, 0);
  dc.LineAlpha(0, 3, 10, 3, 256);
  EXPECT_EQ(l.At(2, 3), kBlanco);
  dc.LineTrapezoid(TPointIG(2, 10), 0, TPointIG(18, 10), 8);
  EXPECT_EQ(l.At(10, 10), kRojo);
  // From (2, 10) to (18, 14) the line has dropped 4 x 14 / 16 = 3.5 rows at x = 16, so rounding
  // may put it on row 13 or 14. The upper line mirrors this with rows 6 and 7.
  EXPECT_TRUE(l.At(16, 13) == kRojo || l.At(16, 14) == kRojo);  // the spread line to (18, 14)
  EXPECT_TRUE(l.At(16, 7) == kRojo || l.At(16, 6) == kRojo);    // and to (18, 6)
  dc.EndPaint();
}

}  // namespace

// The blended polygon of a 16-bit back buffer: the brush colour at half
// opacity over black halves each channel, inside the polygon only, without
// outline, and the pen colour is kept; a context without a back buffer
// draws nothing.
TEST(IDCPrimitivas, AlphaBlendPolygon) {
  Buffer b(40, 40);
  b.dc.Clear(TColoresIG::F_Black());
  b.dc.SetPen(TColorIG(0, 255, 0), 1, 0);
  b.dc.SetBrush(TColorIG(0, 0, 255));
  const TPointIG tri[3] = {TPointIG(5, 5), TPointIG(35, 5), TPointIG(5, 35)};
  b.dc.AlphaBlend_Polygon(tri, 3, 0.5);
  b.Guarda("alpha_polygon.png");
  const kp::ColorRef mitad = b.At(10, 10);
  EXPECT_EQ(mitad & 0xFFFFu, 0u);
  // Blue is the third byte. Half of 31 is 15, which is 120 or 123 in eight bits depending on how
  // the bits are widened; the tolerance takes both.
  EXPECT_NEAR(static_cast<int>(mitad >> 16 & 0xFF), 123, 8);
  EXPECT_EQ(b.At(30, 30), b.At(0, 0)) << "outside the hypotenuse";
  EXPECT_EQ(b.At(4, 10), b.At(0, 0)) << "no outline";
  EXPECT_EQ(b.At(0, 0), kp::RGBref(0, 0, 0));
  b.dc.Line(TPointIG(0, 38), TPointIG(39, 38));
  EXPECT_EQ(b.At(20, 38), kp::RGBref(0, 252, 0)) << "the pen colour is kept";
  b.dc.AlphaBlend_Polygon(tri, 2, 0.5);  // fewer than 3 points
  EXPECT_EQ(b.At(30, 30), b.At(0, 0));

  IDC sin_destino;
  sin_destino.SetBrush(TColorIG(0, 0, 255));
  sin_destino.AlphaBlend_Polygon(tri, 3, 0.5);  // no target: nothing, no fault
}

// Dashed pens draw the same dashes on the rasterizer of a 16-bit back
// buffer as the platform's lines draw on a plain bitmap.
TEST(IDCPrimitivas, DashedPensDrawTheSameOnBothTargets) {
  struct Caso {
    const char* legend;
    int estilo, ancho;
    TPointIG a, b;
  } casos[] = {
      {"dash, across", kp::kPsDash, 1, TPointIG(2, 20), TPointIG(118, 20)},
      {"dot, down", kp::kPsDot, 1, TPointIG(60, 2), TPointIG(60, 38)},
      {"dash-dot, across", kp::kPsDashDot, 1, TPointIG(2, 10), TPointIG(118, 10)},
      {"dash-dot-dot, across", kp::kPsDashDotDot, 1, TPointIG(2, 30), TPointIG(118, 30)},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    Buffer b(120, 40);
    b.dc.SetPen(TColorIG(0, 0, 0), c.ancho, c.estilo);
    b.dc.Line(c.a, c.b);
    kt_test::Lienzo16 l(120, 40);
    IDC dc;
    dc.BeginPaint(&l.dc);
    dc.SetPen(TColorIG(0, 0, 0), c.ancho, c.estilo);
    dc.Line(c.a, c.b);
    dc.EndPaint();
    int negros = 0, distintos = 0;
    for (int y = 0; y < 40; y++)
      for (int x = 0; x < 120; x++) {
        negros += b.At(x, y) == kNegro;
        distintos += (b.At(x, y) == kNegro) != (l.At(x, y) == kNegro);
      }
    // The lines are horizontal or vertical, so the larger difference is the length: 116 across, 36
    // down. The limits are then 38 and 104 black pixels, or 12 and 32.
    const int largo = std::max(std::abs(c.b.x - c.a.x), std::abs(c.b.y - c.a.y));
    EXPECT_GT(negros, largo / 3);       // dashes drawn ...
    EXPECT_LT(negros, largo * 9 / 10);  // ... with gaps
    EXPECT_LE(distintos, 4);            // at most the ends of pieces differ
  }
  // A wide dashed pen: pieces and gaps in pen widths along the line.
  Buffer b(200, 20);
  b.dc.SetPen(TColorIG(0, 0, 0), 3, kp::kPsDash);
  b.dc.Line(TPointIG(0, 10), TPointIG(199, 10));
  b.Guarda("idc_guiones_anchos.png");
  EXPECT_EQ(b.At(10, 10), kNegro);   // inside the first dash (54 px)
  // Dash and gap repeat every 54 + 18 = 72 pixels, 18 and 6 pen widths: the gap covers 54 to 71
  // and the next dash starts at 72.
  EXPECT_EQ(b.At(62, 10), kBlanco);  // inside its gap (18 px)
  EXPECT_EQ(b.At(80, 10), kNegro);   // the next dash
}
