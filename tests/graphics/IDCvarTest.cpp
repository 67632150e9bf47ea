// The transform family: matrix conversions with and without perspective,
// the matrix stack, IDCdir's y flip, perspective clipping, width-scaled
// polylines and the interval map.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ColoresIDC.hpp"
#include "IDCTestSupport.hpp"
#include "base/ErrorQOR.hpp"
#include "graphics/context/IDCvar.hpp"
#include "graphics/context/TranformacionIntervals.hpp"
#include "platform/Window.hpp"

namespace kp = kt_platform;

namespace {

using kt_test::kBlanco;

// A matrix context of scale 2 (the scale the width-scaled polylines use).
class Matriz : public IDCmatrix {
 public:
  // A constant that does not follow the matrix, so pushing transforms leaves the width of scaled
  // lines unchanged.
  double Escala() const override { return 2.0; }
};

TMatriz3 Perspectiva(double w_por_y) {
  // w = 1 + w_por_y * y: rows with w <= 0 lie behind the viewer.
  TMatriz3 m;
  // The last matrix row produces w, and the rest stays the identity. With -0.01, y = 50 gives w =
  // 0.5, which doubles both coordinates on division.
  m.m[2][1] = w_por_y;
  return m;
}

TEST(IDCdir, FlipsYInsideTheDrawingArea) {
  IDCdir dc;
  dc.ancho = 320.9;
  dc.alto = 240.0;
  int w = 0, h = 0;
  dc.Obten_Tamany_View(w, h);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 240);
  EXPECT_EQ(dc.GetClientRect(), TRectIG(0, 0, 320, 240));

  TPointIG p;
  EXPECT_TRUE(dc.cvar(vector2D(10.7, 0.2), p));
  // The row is 240 - 0.2 = 239.8 with its fraction dropped. The double form below returns the same
  // whole pixel, not 239.8.
  EXPECT_EQ(p, TPointIG(10, 239));
  vector2D q;
  EXPECT_TRUE(dc.cvar(vector2D(10.7, 0.2), q));
  EXPECT_DOUBLE_EQ(q.x, 10.0);
  EXPECT_DOUBLE_EQ(q.y, 239.0);
  EXPECT_TRUE(dc.cvar_inv(TPointIG(10, 239), q));
  EXPECT_DOUBLE_EQ(q.x, 10.0);
  // The inverse starts from the whole row, 240 - 239 = 1, so the original 0.2 is not recovered.
  EXPECT_DOUBLE_EQ(q.y, 1.0);
  EXPECT_DOUBLE_EQ(dc.Escala(), 1.0);
}

TEST(IDCdir, AssignmentCopiesSizesAndTransform) {
  IDCdir a;
  a.ancho = 50;
  a.alto = 60;
  a.Empila_Transformacion(TMatriz3Desp(vector2D(3, 4)), false);
  IDCdir b;
  b = a;
  EXPECT_DOUBLE_EQ(b.ancho, 50);
  EXPECT_DOUBLE_EQ(b.alto, 60);
  EXPECT_EQ(b.matrices_guardadas.Numero(), 1);
  EXPECT_DOUBLE_EQ(b.matriz.m[0][2], 3.0);
  // Popping the copy must bring back the identity saved in its own stack, and the depth of a
  // checked below must not change with it.
  b.Desempila_Transformacion();
  EXPECT_DOUBLE_EQ(b.matriz.m[0][2], 0.0);
  EXPECT_EQ(a.matrices_guardadas.Numero(), 1) << "the copy's stack is its own";
}

TEST(IDCdir, DrawsDoublePolylinesWithYUp) {
  kt_test::Lienzo16 l(20, 20);
  IDCdir dc;
  // The height has to match the canvas, because the flip subtracts y from it: 20 - 2 = 18.
  dc.ancho = dc.alto = 20;
  dc.BeginPaint(&l.dc);
  dc.SetPen(TColorIG(0, 0, 0), 1, 0);
  const vector2D linea[2] = {vector2D(2, 2), vector2D(12, 2)};
  dc.PolylineD(linea, 2, nullptr, 1);
  dc.MoveToD(2, 15);
  dc.LineToD(2, 5);
  dc.EndPaint();
  kt_test::GuardaPNG565("idcdir_polyline.png", l.Pixeles());
  EXPECT_NE(l.At(6, 18), kBlanco) << "user y 2 is pixel row 18";
  EXPECT_EQ(l.At(6, 2), kBlanco);
  // The second line runs from y 15 to y 5 at x = 2, which is rows 5 to 15, so row 10 lies in its
  // middle.
  EXPECT_NE(l.At(2, 10), kBlanco);
}

TEST(IDCmatrix, PushAndPopKeepMatrixAndInversePaired) {
  Matriz dc;
  TPointIG p;
  dc.Empila_Transformacion(TMatriz3Desp(vector2D(5, 0)), false);
  EXPECT_TRUE(dc.cvar(vector2D(0, 0), p));
  EXPECT_EQ(p, TPointIG(5, 0));
  vector2D q;
  // No call to Calcula_Inversa is needed here, since the push has already brought the inverse into
  // line with the new matrix.
  EXPECT_TRUE(dc.cvar_inv(TPointIG(5, 0), q));
  EXPECT_NEAR(q.x, 0.0, 1e-12);
  dc.Desempila_Transformacion();
  EXPECT_TRUE(dc.cvar(vector2D(0, 0), p));
  EXPECT_EQ(p, TPointIG(0, 0));
  EXPECT_TRUE(dc.cvar_inv(vector2D(7, 1), q));
  EXPECT_NEAR(q.x, 7.0, 1e-12);
}

TEST(IDCmatrix, PushOrderDecidesWhichTransformComesFirst) {
  struct Caso {
    const char* legend;
    bool antes;
    vector2D esperado;
  };
  // Scale by 2, then push a translation by (10, 0): applied first (antes
  // false) it is scaled too; applied last it is not.
  const Caso casos[] = {
      {"translation applied first", false, vector2D(22, 2)},
      {"translation applied last", true, vector2D(12, 2)},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    Matriz dc;
    dc.Empila_Transformacion(TMatrizEscala(2.0), false);
    dc.Empila_Transformacion(TMatriz3Desp(vector2D(10, 0)), c.antes);
    vector2D q;
    dc.cvar_matrix(vector2D(1, 1), q);
    EXPECT_NEAR(q.x, c.esperado.x, 1e-12);
    EXPECT_NEAR(q.y, c.esperado.y, 1e-12);
    // The inverse follows every push.
    vector2D r;
    dc.cvar_inv_matrix(q, r);
    EXPECT_NEAR(r.x, 1.0, 1e-12);
    EXPECT_NEAR(r.y, 1.0, 1e-12);
    EXPECT_EQ(dc.matrices_guardadas.Numero(), 2);
  }
}

TEST(IDCmatrix, PopOfAnEmptyStackRaisesTheContainerError) {
  Matriz dc;
  std::string texto;
  try {
    dc.Desempila_Transformacion();
  } catch (const TErrorQOR& e) {
    texto = e.Texto();
  }
  // If nothing were thrown the text would still be empty and this comparison would fail, so it
  // checks for the exception as well as for its content.
  EXPECT_EQ(texto, "VDGerr:7");
}

TEST(IDCmatrix, StackGrowsPastItsFirstCapacity) {
  Matriz dc;
  for (int i = 1; i <= 12; i++) dc.Empila_Transformacion(TMatriz3Desp(vector2D(1, 0)), false);
  vector2D q;
  dc.cvar_matrix(vector2D(0, 0), q);
  EXPECT_NEAR(q.x, 12.0, 1e-12);
  // The matrix saved by each push must survive the growth of the stack. Every pop is checked,
  // since a wrong entry in the middle would not show in the final state.
  for (int i = 11; i >= 0; i--) {
    dc.Desempila_Transformacion();
    dc.cvar_matrix(vector2D(0, 0), q);
    EXPECT_NEAR(q.x, i, 1e-12);
  }
}

TEST(IDCmatrix, SavedViewRestoresMatrixAndInverseOnly) {
  Matriz dc;
  dc.Empila_Transformacion(TMatriz3Desp(vector2D(4, 4)), false);
  TVistaIDC vista;
  dc.Guarda_Vista(vista);
  dc.matriz = TMatrizEscala(3.0);
  dc.Calcula_Inversa();
  dc.Restaura_Vista(vista);
  EXPECT_DOUBLE_EQ(dc.matriz.m[0][2], 4.0);
  EXPECT_DOUBLE_EQ(dc.inversa.m[0][2], -4.0);
  // The saved view holds no stack, so the transform pushed before saving is still there to be
  // popped afterwards.
  EXPECT_EQ(dc.matrices_guardadas.Numero(), 1);
}

TEST(IDCmatrix, SetMatrizLeavesTheInverseUntilTheNextPush) {
  Matriz dc;
  dc.SetMatrizTransf3(TMatriz3Desp(vector2D(9, 0)));
  // Between these two calls the inverse belongs to the old matrix, so cvar_inv must not be relied
  // on after SetMatrizTransf3 alone. Pushing even an identity computes it again, giving -9.
  EXPECT_DOUBLE_EQ(dc.inversa.m[0][2], 0.0);
  dc.Empila_Transformacion(TMatriz3(), false);
  EXPECT_DOUBLE_EQ(dc.inversa.m[0][2], -9.0);
}

TEST(IDCmatrix, PixelsRoundHalfUpByTruncation) {
  struct Caso {
    const char* legend;
    vector2D in;
    TPointIG px;
  };
  // Half is added and the fraction is then cut towards zero. So 2.49 becomes 2.99 and then 2,
  // while -1.7 becomes -1.2 and then -1, and -0.7 becomes -0.2 and then 0. Values too large for an
  // int are held at plus or minus 2000000000.
  const Caso casos[] = {
      {"below half", vector2D(1.4, 2.49), TPointIG(1, 2)},
      {"half and above", vector2D(1.5, 2.9), TPointIG(2, 3)},
      {"small negatives go to zero", vector2D(-0.7, -0.2), TPointIG(0, 0)},
      {"negatives", vector2D(-1.7, -3.0), TPointIG(-1, -2)},
      {"far away stays in range", vector2D(1e300, -1e300), TPointIG(2000000000, -2000000000)},
  };
  Matriz dc;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TPointIG p;
    dc.cvar_matrix(c.in, p);
    EXPECT_EQ(p, c.px);
    const vector2Df f{static_cast<float>(c.in.x), static_cast<float>(c.in.y)};
    if (std::fabs(c.in.x) < 1e30) {
      EXPECT_TRUE(dc.cvar_matrix(f, p));
      EXPECT_EQ(p, c.px);
    }
  }
}

// A 2D point is refused once w is zero or less. At y = 50, w is 0.5 and (10, 50) becomes (20,
// 100); at y = 100, w is exactly 0; at y = 150 it is -0.5.
TEST(IDCmatrix, PointsBehindTheViewerAreRefused) {
  Matriz dc;
  dc.perspectiva = true;
  dc.matriz = Perspectiva(-0.01);  // w <= 0 from y = 100 on
  dc.Calcula_Inversa();
  vector2D q;
  TPointIG p;
  EXPECT_TRUE(dc.cvar_matrix(vector2D(10, 50), q));
  EXPECT_NEAR(q.x, 20.0, 1e-9);  // w = 0.5
  EXPECT_NEAR(q.y, 100.0, 1e-9);
  EXPECT_FALSE(dc.cvar_matrix(vector2D(10, 150), q));
  EXPECT_FALSE(dc.cvar_matrix(vector2D(10, 100), p));
  // The same point as a vector3D answers true (slots 1 and 2).
  EXPECT_TRUE(dc.cvar_matrix(vector3D(10, 150, 7), q));
  EXPECT_TRUE(dc.cvar_matrix(vector3D(10, 150, 7), p));
  vector3D h;
  // This form returns the coordinates before the division, so it can answer true behind the
  // viewer. The caller has to look at the sign of h.z.
  EXPECT_TRUE(dc.cvarw_matrix(vector2D(10, 150), h));
  EXPECT_NEAR(h.z, -0.5, 1e-12);
}

TEST(IDCmatrix, PerspectiveInverseRoundTrip) {
  Matriz dc;
  dc.perspectiva = true;
  // Applied from right to left: the scale makes (60, 180) of the point, w is 1 - 0.002 * 180 =
  // 0.64, and the division gives (93.75, 281.25). The shift then puts it at (193.75, 331.25).
  dc.matriz = TMatriz3Desp(vector2D(100, 50)) * Perspectiva(-0.002) * TMatrizEscala(1.5);
  ASSERT_TRUE(dc.Calcula_Inversa());
  const vector2D punto(40, 120);
  vector2D pantalla;
  ASSERT_TRUE(dc.cvar_matrix(punto, pantalla));
  vector2D r;
  dc.cvar_inv_matrix(pantalla, r);
  EXPECT_NEAR(r.x, 40.0, 1e-9);
  EXPECT_NEAR(r.y, 120.0, 1e-9);
  // From a whole pixel: the same as the double form of that pixel.
  const TPointIG pixel(static_cast<int>(pantalla.x), static_cast<int>(pantalla.y));
  vector2D d, e;
  dc.cvar_inv_matrix(vector2D(pixel.x, pixel.y), d);
  dc.cvar_inv_matrix(pixel, e);
  // A pixel stands for its whole coordinates, with no half-pixel shift, so the integer and double
  // forms must agree.
  EXPECT_NEAR(d.x, e.x, 1e-9);
  EXPECT_NEAR(d.y, e.y, 1e-9);
  vector3D h;
  dc.cvar_inv_matrix(pixel, h);
  EXPECT_NEAR(h.x, e.x, 1e-9);
  // Without perspective the 3D form has z = 0.
  dc.perspectiva = false;
  dc.cvar_inv_matrix(pixel, h);
  EXPECT_DOUBLE_EQ(h.z, 0.0);
}

TEST(IDCvar, ClipLineDividesOnlyUnderPerspective) {
  Matriz dc;
  TPointIG a, b;
  // Without perspective the third component is ignored, even when negative, and the fractions are
  // cut towards zero: 10.9 gives 10 and -4.9 gives -4.
  EXPECT_EQ(dc.ClipLineW(vector3D(10.9, -4.9, -1), vector3D(3, 4, -2), a, b), 1);
  EXPECT_EQ(a, TPointIG(10, -4));
  EXPECT_EQ(b, TPointIG(3, 4));
  dc.perspectiva = true;
  // With perspective each end is divided by its own w: (10 / 2, 4 / 2) and (30 / 0.5, 9 / 0.5).
  EXPECT_EQ(dc.ClipLineW(vector3D(10, 4, 2), vector3D(30, 9, 0.5), a, b), 1);
  EXPECT_EQ(a, TPointIG(5, 2));
  EXPECT_EQ(b, TPointIG(60, 18));
  // Both ends lie behind the viewer, so there is nothing to draw and the result is 0.
  EXPECT_EQ(dc.ClipLineW(vector3D(10, 4, -2), vector3D(30, 9, -0.5), a, b), 0);
}

TEST(IDCvar, InvalidPointsAreMovedOntoTheRow) {
  struct Caso {
    const char* legend;
    std::vector<TPointIG> in;
    std::vector<char> valido;
    int fila;
    bool closed;
    std::vector<TPointIG> out;
  };
  // An invalid point slides along the line to a valid neighbour until it meets the given row. In
  // the closed case the first point uses the last one, so x stays 4; towards the next point it
  // would have been 4 + 46 * 20 / 80 = 15.5. A neighbour on the same row gives no crossing, and
  // the point is left alone.
  const Caso casos[] = {
      {"no valid point: straight to the row",
       {{1, 5}, {2, -40}, {3, 90}},
       {0, 0, 0},
       10,
       false,
       {{1, 10}, {2, 10}, {3, 10}}},
      {"towards the valid previous point",
       {{0, 0}, {10, -20}},
       {1, 0},
       -10,
       false,
       // The line (0, 0)-(10, -20) meets row -10 at x = 5.
       {{0, 0}, {5, -10}}},
      {"first point towards the next when open",
       {{10, -20}, {0, 0}},
       {0, 1},
       -10,
       false,
       {{5, -10}, {0, 0}}},
      {"first point towards the last when closed",
       {{4, -30}, {50, 50}, {4, 0}},
       {0, 1, 1},
       -10,
       true,
       {{4, -10}, {50, 50}, {4, 0}}},
      {"same row as its neighbour stays",
       {{0, 3}, {8, 3}},
       {1, 0},
       -10,
       false,
       {{0, 3}, {8, 3}}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    Matriz dc;
    const int n = static_cast<int>(c.in.size());
    // Both buffers come from the context and are filled in place. The clip call takes no points as
    // arguments: it reads these buffers and writes the moved points back into the first one.
    TPointIG* pts = dc.SetBufferPoints(n);
    char* flags = dc.SetBufferAuxW(n);
    for (int i = 0; i < n; i++) {
      pts[i] = c.in[static_cast<size_t>(i)];
      flags[i] = c.valido[static_cast<size_t>(i)];
    }
    dc.BuffersClipPerspectiveYDownW(n, c.fila, c.closed);
    for (int i = 0; i < n; i++) {
      EXPECT_EQ(pts[i], c.out[static_cast<size_t>(i)]) << "point " << i;
    }
  }
}

TEST(IDCvar, WidthScaledPolylineSkipsWhatLiesAboveTheHorizon) {
  // Drawn by the rasterizer of a double-buffered window paint.
  kp::VentanaHeadless win(40, 40);
  Matriz dc;
  dc.Set_hDC_WIN(&win);
  dc.BeginPaintDBuffer(dc.Obten_hdc(), &win);
  dc.Borra_Fondo(TColorIG(255, 255, 255));
  dc.SetPen(TColorIG(0, 0, 0), 1, 0);
  dc.SetBrush(TColorIG(0, 0, 0));
  dc.perspectiva = true;
  dc.y_horizonte = 20;
  // The lowest point touches row 20, the horizon row itself, so this also checks that a segment
  // ending there is left out.
  TPointIG arriba[3] = {{2, 5}, {30, 10}, {35, 20}};
  dc.PolylineGvar(arriba, 3, 1.0, 1);
  TPointIG abajo[2] = {{5, 30}, {35, 30}};
  dc.PolylineGvar(abajo, 2, 2.0, 1);  // 2 user units at scale 2: 4 pixels wide
  // The double-buffered paint is finished before the frame buffer is read below.
  dc.EndPaintDBuffer(nullptr);
  const kp::PixelBuffer& fb = win.FrameBuffer();
  kt_test::GuardaPNG565("idcvar_polylinegvar.png", fb);
  int tinta_arriba = 0, alto = 0;
  for (int y = 0; y < 40; y++) {
    for (int x = 0; x < 40; x++) {
      const bool tinta = kt_test::Pixel565(fb, x, y) != kBlanco;
      if (y <= 20) tinta_arriba += tinta;
      // The lower line is horizontal and crosses column 20 well away from its ends, so the ink in
      // this column measures its thickness. The checks allow one pixel either way around the
      // expected 4.
      if (x == 20) alto += tinta;
    }
  }
  EXPECT_EQ(tinta_arriba, 0) << "every segment of the first line lies at or above the horizon row";
  EXPECT_GE(alto, 3);
  EXPECT_LE(alto, 5);
  EXPECT_NE(kt_test::Pixel565(fb, 20, 30), kBlanco);
  EXPECT_EQ(dc.GetYHorizonte(), 20);
  dc.perspectiva = false;
  // The horizon counts under perspective alone. Without it the answer is 0, whatever y_horizonte
  // was set to before.
  EXPECT_EQ(dc.GetYHorizonte(), 0);
}

TEST(TTranformacionIntervals, MapsOneIntervalOntoAnother) {
  // The factor is (200 - 100) / (10 - 0) = 10, so 5 goes to 5 * 10 + 100 = 150 and comes back as
  // 5.
  const TTranformacionIntervals t(0, 10, 100, 200);
  EXPECT_DOUBLE_EQ(t.Trans(5), 150.0);
  EXPECT_DOUBLE_EQ(t.TransInv(150), 5.0);
  EXPECT_DOUBLE_EQ(t.Trans(0), 100.0);
  // A source interval given backwards is allowed: its first end, 10, still maps to the first end
  // of the target, 100.
  const TTranformacionIntervals inversa(10, 0, 100, 200);
  EXPECT_DOUBLE_EQ(inversa.Trans(10), 100.0);
  TTranformacionIntervals d;
  EXPECT_DOUBLE_EQ(d.factor, 1.0);
  EXPECT_DOUBLE_EQ(d.offset, 0.0);
  // The source interval has no length, so dividing by it is not possible, and the factor becomes
  // 0.
  d.Init(3, 3, 0, 7);
  EXPECT_DOUBLE_EQ(d.factor, 0.0);
  EXPECT_DOUBLE_EQ(d.offset, 0.0);
}

}  // namespace
