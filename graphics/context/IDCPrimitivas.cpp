// Drawing primitives of IDC: lines and polylines with the program's own
// line styles, arrows, dimension lines, circles, rectangles, polygons,
// regions and pixels.
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/DString.hpp"
#include "base/VectorI.hpp"
#include "graphics/bitmaps/RasterIG.hpp"
#include "graphics/bitmaps/RasterMatrizIG.hpp"
#include "graphics/context/IDC.hpp"
#include "graphics/context/RegionIG.hpp"
#include "platform/DeviceContext.hpp"

namespace kp = kt_platform;

namespace {

// The program's own styles.
constexpr int kDoble = 6, kDobleGorda = 7, kDobleAlterna = 8, kRail = 9, kDobleRail = 10, kInterior = 1234;

// Width of the brush-coloured stroke laid over a pen-coloured one of width w; what stays uncovered
// forms the two outer lines. For w = 10 kDoble gives max(5, 7) = 7, kDobleGorda 2 and the others
// 5.
int AnchoInterior(int estilo, int w) {
  switch (estilo) {
    case kDoble: return std::max(w / 2, w - 3);
    case kDobleGorda: return w / 4;
    default: return w / 2;
  }
}

}  // namespace

// The points live in a member buffer reused by each call, so the pointer holds only until the next
// one. A negative n counts as zero.
const kp::Punto* IDC::PuntosPlataforma(const TPointIG* pts, int n) {
  puntos_plataforma_.resize(static_cast<size_t>(std::max(n, 0)));
  for (int i = 0; i < n; i++) puntos_plataforma_[i] = kp::Punto{pts[i].x, pts[i].y};
  return puntos_plataforma_.data();
}

namespace {

// The dashes of one segment from a to b on the rasterizer, the pattern's
// phase carried from segment to segment [pixels along the line]. Lengths
// count as the platform's lines count them: steps of the longer axis for
// one-pixel pens, true lengths for wider ones.
void SegmentoDiscontinuo(TRasterIG& r, const kt_platform::PatronGuiones& patron, const TPointIG& a,
                         const TPointIG& b, double& fase) {
  const int ancho = std::max(static_cast<int>(r.ancho_pluma), 1);
  const double dx = b.x - a.x, dy = b.y - a.y;
  // From (0, 0) to (30, 40) a one-pixel pen counts 40 steps, a wider one 50 pixels.
  const double largo = ancho == 1 ? std::max(std::fabs(dx), std::fabs(dy)) : std::hypot(dx, dy);
  // Keeps punto from dividing by zero; the phase stays as it was.
  if (largo == 0) return;
  auto punto = [&](double s) {
    return TPointIG(a.x + static_cast<int>(std::lround(dx * s / largo)), a.y + static_cast<int>(std::lround(dy * s / largo)));
  };
  kt_platform::Recorre_Guiones(patron, ancho, largo, fase, [&](double s, double paso) {
    // One-pixel dashes stop a step early, as both end pixels belong to the dash: s = 10 and paso =
    // 4 run from step 10 to step 13.
    r.Line(punto(s), punto(s + paso - (ancho == 1 ? 1 : 0)));
  });
}

}  // namespace

// The lines of this class end up here, apart from the blended and trapezoid ones. Without a
// rasterizer the platform draws them with its selected pen; with one, the pen's pattern decides
// between dashes and solid segments.
void IDC::PolylineDIR(const TPointIG* pts, int n) {
  if (n < 2) return;
  if (!raster_) {
    if (hdc_) hdc_->Polyline(PuntosPlataforma(pts, n), n);
    return;
  }
  const kt_platform::PatronGuiones patron = kt_platform::PatronDeEstilo(raster_->estilo_pluma);
  if (patron.n > 0) {
    // Set once for the whole polyline, so that the pattern runs on round the corners instead of
    // starting again at each point.
    double fase = 0;
    for (int i = 1; i < n; i++) SegmentoDiscontinuo(*raster_, patron, pts[i - 1], pts[i], fase);
    return;
  }
  // Wide segments leave an open wedge where they meet at an angle. Above 6 pixels a disc fills
  // each vertex: the loop does the start of each segment and the line after it the last point.
  const bool juntas = raster_->ancho_pluma > 6;
  for (int i = 1; i < n; i++) {
    raster_->Line(pts[i - 1], pts[i]);
    if (juntas) raster_->JoinDisc(pts[i - 1]);
  }
  if (juntas) raster_->JoinDisc(pts[n - 1]);
}

// The current position is kept in this object only; the platform's context is not told.
void IDC::MoveTo(int x, int y) {
  pos_x_ = x;
  pos_y_ = y;
}

void IDC::LineTo(int x, int y) {
  // The segment runs from the new point back to the old one, so a dash pattern begins at the new
  // end.
  const TPointIG p[2] = {TPointIG(x, y), TPointIG(pos_x_, pos_y_)};
  PolylineDIR(p, 2);
  MoveTo(x, y);
}

// Leaves the current position of MoveTo and LineTo alone.
void IDC::Line(const TPointIG& a, const TPointIG& b) {
  const TPointIG p[2] = {a, b};
  PolylineDIR(p, 2);
}

// Works from pos16_, a position separate from the one MoveTo sets.
void IDC::LineTo16(const vector2D& p) {
  Line(pos16_, p);
  pos16_ = p;
}

// Only horizontal spans: the second y is ignored. Without a rasterizer nothing is drawn.
void IDC::LineAlpha(int x1, int y1, int x2, int, int alpha) {
  if (raster_) HSpanAlpha(*raster_, TPointIG(x1, y1), x2, alpha);
}

// The rasterizer fills the shape. Otherwise three lines suggest it: the axis, and one from p1 to
// each side of p2, (w2 - w1) / 2 away. With widths 2 and 10 the side lines end 4 pixels off the
// axis.
void IDC::LineTrapezoid(const TPointIG& p1, int w1, const TPointIG& p2, int w2) {
  if (raster_) {
    raster_->Trapezoid(p1, w1, p2, w2);
    return;
  }
  Line(p1, p2);
  // Equal points give no direction to set the sides across.
  if (p1 == p2) return;
  const double a = std::atan2(p2.y - p1.y, p2.x - p1.x) + M_PI / 2;
  const int h = (w2 - w1) / 2;
  const vector2D o(h * std::cos(a), h * std::sin(a));
  const vector2D q(p2.x, p2.y);
  Line(p1, TPointIG(q + o));
  Line(p1, TPointIG(q - o));
}

// Ties (or, for the alternate double style, dashes) along each segment.
void IDC::TraviesasOGuiones(const TPointIG* pts, int n, int w, int ancho_trazo, bool guiones, const TColorIG& color) {
  // Marks stand at least 20 pixels apart, or one stroke width when that is more. Segments that go
  // no further than this on either axis get none.
  const int espacio = std::max(20, w);
  for (int i = 1; i < n; i++) {
    const vector2D a(pts[i - 1].x, pts[i - 1].y), d(pts[i].x - pts[i - 1].x, pts[i].y - pts[i - 1].y);
    if (std::abs(d.x) <= espacio && std::abs(d.y) <= espacio) continue;
    const double largo = std::hypot(d.x, d.y);
    const int k = static_cast<int>(largo / espacio);
    if (k < 1) continue;
    // The step is stretched to divide the segment evenly: 110 pixels at a spacing of 20 give k = 5
    // and steps of 22. Marks begin at the segment's start and leave out its end, where the next
    // segment puts its first.
    const vector2D paso = d * (1.0 / k);
    // Perpendicular to the segment and w long, so a tie reaches w to each side of the line.
    const vector2D t = vector2D(-d.y, d.x) * (w / largo);
    PlumaSolida(color, ancho_trazo);
    vector2D anterior = a;
    for (int j = 0; j < k; j++) {
      const vector2D q = a + paso * j;
      if (guiones) {
        // Every other stretch is drawn, back from an odd mark to the one before: with k = 5,
        // stretches 0-1 and 2-3.
        if (j % 2 == 1) {
          const TPointIG s[2] = {TPointIG(anterior), TPointIG(q)};
          PolylineDIR(s, 2);
        }
      } else {
        const TPointIG s[2] = {TPointIG(q - t), TPointIG(q + t)};
        PolylineDIR(s, 2);
      }
      anterior = q;
    }
  }
}

// Builds the program's own styles from several plain strokes laid over each other, the later
// covering the earlier. Other styles, and double ones under 3 pixels wide, fall through to a
// coloured or plain polyline.
void IDC::Polyline(const TPointIG* pts, int n, const TColorIG* colors, int w) {
  if (n < 2 || !pts) return;
  const int estilo = estilo_propio_;
  if (estilo >= 6) {
    // Copied first because the SetPen calls below replace the current pen, and the later strokes
    // still need both colours.
    const TColorIG pluma(static_cast<int>(color_pluma_)), brocha(static_cast<int>(color_brocha_));
    if (estilo == kInterior) {
      // Only the inside of a double line, in the brush colour: w = 10 gives 6, w = 6 gives 3.
      SetPen(brocha, std::max(w / 2, w - 4), 0, -1);
      PolylineDIR(pts, n);
      // The style is written back after the helper pens, so the next Polyline still sees it.
      estilo_propio_ = estilo;
      return;
    }
    if (estilo == kRail) {
      // For w = 12 the rail is 4 pixels wide and its ties 3, reaching 12 to each side.
      SetPen(pluma, w / 3, 0, -1);
      PolylineDIR(pts, n);
      TraviesasOGuiones(pts, n, w, w / 4, false, pluma);
      estilo_propio_ = estilo;
      return;
    }
    if ((estilo == kDoble || estilo == kDobleGorda || estilo == kDobleAlterna || estilo == kDobleRail) && w >= 3) {
      // The outer stroke must come first, with the pen already selected; the narrower brush stroke
      // then hollows it out, and ties or dashes go on top.
      PolylineDIR(pts, n);
      SetPen(brocha, AnchoInterior(estilo, w), 0, -1);
      PolylineDIR(pts, n);
      if (estilo == kDobleAlterna) TraviesasOGuiones(pts, n, w, w * 2 / 3, true, pluma);
      if (estilo == kDobleRail) TraviesasOGuiones(pts, n, w, w / 4, false, pluma);
      estilo_propio_ = estilo;
      return;
    }
  }
  // colors needs n entries: entry i paints the segment that ends at point i, and entry 0 is not
  // used. Each segment is a polyline of its own, so the pen can change between them.
  if (colors) {
    MoveTo(pts[0]);
    for (int i = 1; i < n; i++) {
      PlumaSolida(colors[i], w);
      LineTo(pts[i]);
    }
    return;
  }
  PolylineDIR(pts, n);
}

// pts holds the polylines one after another. A line of one point is not drawn but is still stepped
// over; a negative count moves nothing.
void IDC::PolyPolyline(const TPointIG* pts, const int* counts, int k) {
  for (int i = 0; i < k; i++) {
    Polyline(pts, counts[i], nullptr, 1);
    pts += std::max(counts[i], 0);
  }
}

void IDC::RetornaStringTipoLineas(Vector<DString>& v) {
  // A name's place in the list is its style number: SOLID is 0, DOUBLE is 6 as kDoble, and DOUBLE
  // RAIL is 10 as kDobleRail. The order must follow those constants; kInterior has no name here.
  static const char* const nombres[] = {"SOLID",  "DASH",       "DOT",    "DASHDOT",          "DASHDOTDOT", "NULL",
                                        "DOUBLE", "DOUBLE FAT", "DOUBLE ALTERNATE", "RAIL", "DOUBLE RAIL"};
  v.Vacia(true);
  for (const char* n : nombres) {
    const DString s(n);
    v.Inserta(&s);
  }
}

void IDC::RetornaStringTexturas(Vector<DString>& v) {
  v.Vacia(true);
  for (const char* n : {"bsSolid", "bsClear"}) {
    const DString s(n);
    v.Inserta(&s);
  }
}

void IDC::Cruz(const TPointIG& c, int s) {
  Line(c.x - s, c.y, c.x + s, c.y);
  Line(c.x, c.y - s, c.x, c.y + s);
}

// Fills the shared point buffer with a closed ring and returns its number of points, one more than
// the sides. Radius 10 gives 16 sides, 300 gives 32 and 301 gives 128.
int IDC::SetBufferPointsCircle(const TPointIG& c, int r) {
  const int n = r < 16 ? 16 : (r <= 300 ? 32 : (r <= 600 ? 128 : 256));
  TPointIG* p = SetBufferPoints(n + 1);
  for (int i = 0; i <= n; i++) {
    const double a = 2 * M_PI * i / n;
    p[i] = TPointIG(c.x + static_cast<int>(r * std::cos(a)), c.y + static_cast<int>(r * std::sin(a)));
  }
  // The last point is copied from the first, so the ring closes whatever the rounding of sine and
  // cosine.
  p[n] = p[0];
  return n + 1;
}

void IDC::Circle(const TPointIG& c, double r) {
  // The radius is cut to whole pixels: 9.8 draws as 9. The points must be used before anything
  // refills puntos_.
  const int n = SetBufferPointsCircle(c, static_cast<int>(r));
  Polyline(puntos_, n, nullptr, 1);
}

void IDC::CircleSolid(const TPointIG& c, double r) {
  if (r <= 1.0) return;
  if (raster_) {
    raster_->Disc(c, static_cast<int>(r));
    return;
  }
  const int n = SetBufferPointsCircle(c, static_cast<int>(r));
  Polygon(puntos_, n);
}

void IDC::Rectangle(const TRectIG& r) {
  if (raster_) {
    raster_->FillRect(r);
  } else if (hdc_) {
    hdc_->Rectangle(r.left, r.top, r.right, r.bottom);
  }
}

// Outline only, drawn with the current pen; the current position ends at the top left corner.
void IDC::Rectangle_Vacio(const TRectIG& r) {
  MoveTo(r.left, r.top);
  LineTo(r.right, r.top);
  LineTo(r.right, r.bottom);
  LineTo(r.left, r.bottom);
  LineTo(r.left, r.top);
}

void IDC::Polygon(const TPointIG* pts, int n) {
  if (hdc_ && pts && n > 0) hdc_->Polygon(PuntosPlataforma(pts, n), n);
}

// Fills row by row with the even-odd rule, blending each span on the rasterizer. The form of the
// opacity test also turns away a NaN.
void IDC::AlphaBlend_Polygon(const TPointIG* pts, int n, double opacidad) {
  if (!raster_ || !pts || n < 3 || !(opacidad > 0.0)) return;
  // Opacity on a scale of 256: 0.5 gives 128, and 1 or more gives 256.
  const int alpha = static_cast<int>(std::min(opacidad, 1.0) * 256.0);
  int y0 = pts[0].y, y1 = pts[0].y;
  for (int i = 1; i < n; i++) {
    y0 = std::min(y0, pts[i].y);
    y1 = std::max(y1, pts[i].y);
  }
  y0 = std::max(y0, static_cast<int>(raster_->clip.top));
  // The clip's bottom is exclusive, so the last row is one above it.
  y1 = std::min(y1, static_cast<int>(raster_->clip.bottom) - 1);
  if (y0 > y1) return;
  // The blended span writes the pen colour: the brush colour stands in for
  // it while the polygon is filled.
  const uint16_t pluma = raster_->color_pluma;
  const uint32_t pluma_dada = raster_->color_pluma_dado;
  raster_->SetPenColor(TColorIG(static_cast<int>(raster_->color_brocha_dado)));
  std::vector<double> cortes;
  for (int y = y0; y <= y1; y++) {
    // Rows are sampled at half heights. Vertices lie on whole ones, so a row never passes through
    // a vertex, horizontal edges are skipped, and the number of cuts is even.
    const double yc = y + 0.5;
    cortes.clear();
    for (int i = 0; i < n; i++) {
      const TPointIG& a = pts[i];
      const TPointIG& b = pts[(i + 1) % n];
      if ((a.y <= yc) == (b.y <= yc)) continue;
      // An edge from (0, 0) to (10, 4) meets row 1, sampled at 1.5, at x = 3.75.
      cortes.push_back(a.x + (yc - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y));
    }
    std::sort(cortes.begin(), cortes.end());
    for (size_t k = 0; k + 1 < cortes.size(); k += 2) {
      // Takes the pixels whose centres lie between two cuts: 3.75 and 8.2 give pixels 4 to 7. The
      // limits of 1e9 keep the conversion to int in range.
      const double xa = std::ceil(std::max(cortes[k] - 0.5, -1e9));
      const double xb = std::floor(std::min(cortes[k + 1] - 0.5, 1e9));
      if (xb < xa) continue;
      HSpanAlpha(*raster_, TPointIG(static_cast<int>(xa), y), static_cast<int>(xb), alpha);
    }
  }
  // Both forms of the pen colour go back as they were. The early returns all come before the
  // change, so they have nothing to restore.
  raster_->color_pluma = pluma;
  raster_->color_pluma_dado = pluma_dada;
}

// Only the first polygon takes the caller's brush: it turns white after each one, and remains
// white on return.
void IDC::PolyPolygon(const TPointIG* pts, const int* counts, int k) {
  for (int i = 0; i < k; i++) {
    Polygon(pts, counts[i]);
    pts += std::max(counts[i], 0);
    SetBrush(TColoresIG::F_White());
  }
}

void IDC::RellenaCliente() {
  const TRectIG r = GetClientRect();
  if (raster_) {
    raster_->FillRect(r);
  } else if (hdc_) {
    hdc_->Rectangle(r.left, r.top, r.right, r.bottom);
  }
}

void IDC::Pinta_Region(TRegionIG& rgn) {
  SelectClipRgn(rgn);
  if (raster_) {
    // The rasterizer clips to one rectangle: fill each of the region's.
    for (const kp::Rect& r : rgn.hRgn()->Rects()) raster_->FillRect(TRectIG(r));
  } else {
    // The clip selected above confines this fill of the whole client area to the region, so it
    // must come before Fin_SelectClipRgn.
    RellenaCliente();
  }
  Fin_SelectClipRgn();
}

// The rasterizer is cleared directly, with no brush or pen set here. On the platform's road both
// take the colour, so the rectangle's outline matches its inside, and they stay selected
// afterwards.
void IDC::Clear(const TColorIG& c) {
  if (raster_) {
    raster_->Clear(c);
    return;
  }
  SetBrush(c);
  SetPen(c, 1, 0, -1);
  RellenaCliente();
}

void IDC::Borra_Fondo(const TColorIG& c) {
  SetBrush(c);
  PlumaSolida(c, 1);
  RellenaCliente();
}

void IDC::SetPixel(int x, int y, const TColorIG& c) {
  if (hdc_) hdc_->SetPixel(x, y, c.Word() & 0xFFFFFF);
}

TColorIG IDC::GetPixel(const TPointIG& p) const {
  // Without a context the result is made from kColorInvalido, not from a real pixel.
  return TColorIG(static_cast<int>(hdc_ ? hdc_->GetPixel(p.x, p.y) : kp::kColorInvalido));
}

// The margin widens the view on all sides: with a margin of 10, a point at x = -5 still counts as
// visible.
bool IDC::Punto_Visible(TPointIG& p, double margin) const {
  int w = 0, h = 0;
  Obten_Tamany_View(w, h);
  return !(p.x + margin < 0 || p.y + margin < 0 || p.x - margin > w || p.y - margin > h);
}

// Draws a head at the end of the line or, when centred, halfway along it. A centred arrow does not
// draw the shaft, only a tail if one is asked for.
void IDC::Flecha(const TPointIG& from, const TPointIG& to, int head, int, bool filled, bool centred, int tail,
                 double angle) {
  if (!centred) Line(from, to);
  const TPointIG d = to - from;
  if (d.x == 0 && d.y == 0) return;
  const double dir = std::atan2(d.y, d.x);
  const vector2D u(std::cos(dir), std::sin(dir));
  TPointIG punta = to;
  if (centred) {
    // Puts the middle of the head at the middle of the line: with a length of 100 and a head of
    // 10, m is 45 and the head lies between 45 and 55. The cap by m keeps the tail from running
    // past the start.
    const double m = (d.Modulo() - head) * 0.5;
    punta = TPointIG(vector2D(to.x, to.y) - u * m);
    if (tail > 0) Line(punta, TPointIG(vector2D(punta.x, punta.y) - u * std::min<double>(head + tail, m)));
  }
  const vector2D t(punta.x, punta.y);
  // The barbs go back from the tip, head pixels long, turned by angle to each side. A head of 20
  // at 0.25 rad ends about 19 pixels back and 5 aside.
  const TPointIG b1(t - vector2D(std::cos(dir + angle), std::sin(dir + angle)) * head);
  const TPointIG b2(t - vector2D(std::cos(dir - angle), std::sin(dir - angle)) * head);
  if (filled) {
    const TPointIG tri[3] = {punta, b1, b2};
    Polygon(tri, 3);
    return;
  }
  MoveTo(punta);
  LineTo(b1);
  MoveTo(punta);
  LineTo(b2);
}

void IDC::DobleFlecha(const TPointIG& from, const TPointIG& to, int head, int i, bool filled) {
  Flecha(from, to, head, i, filled, false, -1, 0.25);
  Flecha(to, from, head, i, filled, false, -1, 0.25);
}

// Draws the dimension line parallel to p1-p2 at a distance of offset, with a head at both ends,
// and joins it to the measured points.
void IDC::CotaLineal(const TPointIG& p1, const TPointIG& p2, int head, int i, bool filled, const char* text,
                     int offset, bool side) {
  const TPointIG d = p2 - p1;
  // The normal, brought to length offset below. For (0, 0) to (100, 0) and offset 10 it is (0,
  // -10); with side false it is (0, 10).
  TPointIG n(d.y, -d.x);
  const double largo = n.Modulo();
  // Points that coincide give no normal, and the scaling below would divide by zero.
  if (largo <= 0.1) return;
  n *= offset / largo;
  if (!side) n = TPointIG(-n.x, -n.y);
  const TPointIG q1 = p1 + n, q2 = p2 + n;
  Flecha(q1, q2, head, i, filled, false, -1, 0.25);
  Flecha(q2, q1, head, i, filled, false, -1, 0.25);
  Line(p1, q1);
  Line(p2, q2);
  TPointIG medio = q1 + q2;
  medio *= 0.5;
  if (text) TextOut(medio, text);
}
