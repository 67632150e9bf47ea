// Device contexts over 64 x 64 targets: selection, modes, pixels, lines of
// every width and dash style, rectangles, polygons, clipping and blits. A
// failing picture comparison writes "dc-<case>.png" (drawn, expected and
// the differing pixels) into the test folder.
#include "platform/DeviceContext.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <utility>

#include "ImagenPrueba.hpp"
#include "platform/PixelAccess.hpp"
#include "platform/TextDrawing.hpp"
#include "platform/Window.hpp"

namespace kt_platform {
namespace {

// Draws into small 16-bit bitmaps and compares the result pixel by pixel with a function that
// gives the expected colour at each place. Expected colours pass through the same quantisation as
// the target, so a test can name colours that 16 bits cannot hold. The fixtures select a bitmap
// into a context and paint it white before each test. Pens and brushes are selected by pointer, so
// tests put a fixture or stock object back before a local one goes out of scope.
constexpr int kLado = 64;
// Colours a 16-bit target holds exactly (white reads back as 248, 252, 248).
constexpr ColorRef kBlanco = RGBref(248, 252, 248), kNegro = 0, kRojo = RGBref(248, 0, 0),
                   kAzul = RGBref(0, 0, 248), kVerde = RGBref(0, 252, 0);

using Mapa = std::function<ColorRef(int, int)>;

::testing::AssertionResult MismaImagen(const ContextoDispositivo& dc, const Mapa& esperado, const std::string& nombre) {
  // The count is raised only for pixels that differ, because && stops before it otherwise. px and
  // py therefore keep the first difference in row order.
  int distintos = 0, px = -1, py = -1;
  for (int y = 0; y < kLado; y++)
    for (int x = 0; x < kLado; x++)
      if (dc.GetPixel(x, y) != CuantizaColor(dc.Destino(), esperado(x, y)) && distintos++ == 0) {
        px = x;
        py = y;
      }
  if (!distintos) return ::testing::AssertionSuccess();
  const std::string ruta = std::filesystem::absolute("dc-" + nombre + ".png").string();
  constexpr int z = 4;
  // Each pixel becomes a 4 x 4 square, so the picture is 3 * 256 + 2 * 4 = 776 wide and 256 high.
  kt_test::EscribePNG(ruta, 3 * kLado * z + 2 * z, kLado * z, [&](int x, int y) -> uint32_t {
    // A panel and its separator take 260 columns. Column 256 gives panel 0 and cx 64, which is
    // past the bitmap and so painted grey; column 260 gives panel 1 and cx 0.
    const int panel = x / (kLado * z + z), cx = (x % (kLado * z + z)) / z, cy = y / z;
    if (cx >= kLado) return 0x808080;
    const ColorRef a = dc.GetPixel(cx, cy), e = CuantizaColor(dc.Destino(), esperado(cx, cy));
    // The third panel is white where the two images differ and black where they agree.
    return panel == 0 ? a : panel == 1 ? e : (a == e ? 0 : 0xFFFFFF);
  });
  return ::testing::AssertionFailure() << distintos << " pixels differ, first at (" << px << ", " << py
                                       << "); picture: " << ruta;
}

// Names the picture after the running test, so failures of different tests do not overwrite each
// other. It works only inside a test, as current_test_info is null elsewhere.
std::string Nombre() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }

// A memory context over a white 64 x 64 16-bit bitmap.
class ContextoMemoria : public ::testing::Test {
 protected:
  // Declared before dc, so the bitmap is destroyed after the context that has it selected.
  std::unique_ptr<Bitmap> bmp = Bitmap::CreaCompatible(kLado, kLado);
  ContextoDispositivo dc;
  Brocha blanca{kBlanco};
  Pluma roja{kPsSolid, 1, kRojo};
  Brocha azul{kAzul};

  void SetUp() override {
    // Selecciona returns the object selected before, and null when it refuses, so a non-null
    // result means the bitmap is in place.
    ASSERT_NE(dc.Selecciona(bmp.get()), nullptr);
    dc.FillRect(Rect{0, 0, kLado, kLado}, &blanca);
    dc.Selecciona(&roja);
  }
  void TearDown() override {
    // roja and azul are destroyed before dc, being declared after it. Selecting stock objects
    // first keeps the context from holding pointers to them.
    dc.Selecciona(ObjetoStock(7));
    dc.Selecciona(ObjetoStock(0));
  }
};

TEST(ObjetosGdi, StockObjects) {
  EXPECT_EQ(ObjetoStock(0)->Tipo(), TipoObjeto::kBrocha);
  EXPECT_TRUE(static_cast<Brocha*>(ObjetoStock(5))->Nula());
  EXPECT_EQ(static_cast<Pluma*>(ObjetoStock(8))->estilo, kPsNull);
  EXPECT_EQ(ObjetoStock(13)->Tipo(), TipoObjeto::kFuente);
  EXPECT_TRUE(ObjetoStock(7)->EsStock());
  // Number 9 has no object, so callers can get null for a number between valid ones.
  EXPECT_EQ(ObjetoStock(9), nullptr);
  // Both calls give the same pointer: stock objects are shared, not made anew.
  EXPECT_EQ(ObjetoStock(0), ObjetoStock(0));
}

TEST(ObjetosGdi, DibSections) {
  // Ten pixels of 24 bits take 30 bytes, which padding raises to 32. A positive height gives rows
  // stored from the bottom up.
  auto b = Bitmap::CreaDibSeccion(10, 5, 24);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->Pixeles().stride, 32);  // rows padded to 4 bytes
  EXPECT_TRUE(b->Pixeles().bottom_up);
  EXPECT_EQ(b->Pixeles().height, 5);
  // A negative height asks for rows stored from the top down.
  auto t = Bitmap::CreaDibSeccion(3, -2, 8);
  ASSERT_TRUE(t);
  EXPECT_FALSE(t->Pixeles().bottom_up);
  EXPECT_EQ(t->NumColores(), 256);
  EXPECT_EQ(t->Colores()[255], 0xFFFFFFu);  // greys without a table
  EXPECT_EQ(t->Colores()[1], 0x010101u);
  const uint32_t dos[2] = {0x0000FF, 0xFF0000};  // blue, red (blue in the lowest byte)
  auto p = Bitmap::CreaDibSeccion(8, 1, 4, dos, 2);
  EXPECT_EQ(p->Colores()[1], 0xFF0000u);
  // A 4-bit bitmap has 16 entries; those beyond the two given are zero.
  EXPECT_EQ(p->Colores()[2], 0u);
  // The table keeps blue in the lowest byte and ColorRef keeps red there, so 0xFF0000 in the table
  // reads back as RGBref(255, 0, 0).
  EXPECT_EQ(ColorDeValor(p->Pixeles(), 1), RGBref(255, 0, 0));
  EXPECT_FALSE(Bitmap::CreaDibSeccion(10, 10, 3));
  EXPECT_FALSE(Bitmap::CreaDibSeccion(0, 10, 8));
  // This would need 400,000 bytes a row and 40 GB in all, a size that does not fit in 32 bits
  // either.
  EXPECT_FALSE(Bitmap::CreaDibSeccion(100000, 100000, 32));  // beyond the memory cap
  EXPECT_FALSE(Bitmap::Envuelve(PixelBuffer{}));
}

TEST(ObjetosGdi, PackedDepthsRoundTrip) {
  for (int bits : {1, 2, 4, 8, 16, 24, 32}) {
    SCOPED_TRACE(bits);
    auto b = Bitmap::CreaDibSeccion(13, 3, bits);
    const PixelBuffer& p = b->Pixeles();
    const uint32_t tope = MascaraValor(bits);
    // The product wraps at 32 bits. The multiplier is 1 modulo 16, so at 1, 2 and 4 bits the value
    // is x modulo 2, 4 or 16 and pixels next to each other in a byte differ. All are written
    // before any is read, so a write that spoils its neighbour shows.
    for (int x = 0; x < 13; x++) PonValor(p, x, 1, (x * 2654435761u) & tope);
    for (int x = 0; x < 13; x++) EXPECT_EQ(LeeValor(p, x, 1), (x * 2654435761u) & tope) << x;
    for (int x = 0; x < 13; x++) EXPECT_EQ(LeeValor(p, x, 0), 0u);  // neighbours untouched
  }
  // Row 0 of the image of a bottom-up bitmap is the last row in memory.
  auto b = Bitmap::CreaDibSeccion(2, 3, 8);
  PonValor(b->Pixeles(), 0, 0, 7);
  EXPECT_EQ(b->Pixeles().pixels[2 * b->Pixeles().stride], 7);
}

TEST(ObjetosGdi, NearestPaletteEntry) {
  const uint32_t tabla[3] = {0x000000, 0x808080, 0x808080};
  auto b = Bitmap::CreaDibSeccion(1, 1, 2, tabla, 3);
  // Each channel is 28 away from 0x80 (128) and 100 away from black, so grey wins, and entry 1 is
  // taken before its equal, entry 2.
  EXPECT_EQ(ValorDeColor(b->Pixeles(), RGBref(100, 100, 100)), 1u);  // first of equal entries
  EXPECT_EQ(ValorDeColor(b->Pixeles(), RGBref(20, 0, 0)), 0u);
  EXPECT_EQ(ValorDeColor(b->Pixeles(), 0xFFFFFF), 3u - 2u);  // nearest is grey, never past the table
}

TEST_F(ContextoMemoria, SelectionGivesBackThePrevious) {
  Pluma otra(kPsSolid, 3, kVerde);
  EXPECT_EQ(dc.Selecciona(&otra), &roja);
  EXPECT_EQ(dc.Selecciona(&roja), &otra);
  // Selecting a brush returns the previous brush, although a pen was selected last: each kind of
  // object has its own place in the context.
  EXPECT_EQ(dc.Selecciona(&azul), ObjetoStock(0));
  EXPECT_EQ(dc.BrochaActual(), &azul);
  ContextoDispositivo otro;
  // A bitmap can be in one context at a time. The refusal leaves otro with its initial bitmap.
  EXPECT_EQ(otro.Selecciona(bmp.get()), nullptr);  // selected into dc already
  EXPECT_EQ(otro.BitmapActual(), ObjetoStock(kStockBitmapInicial));
  auto segundo = Bitmap::CreaCompatible(4, 4);
  // Selecting another bitmap is what releases bmp, so that otro can take it on the next line.
  EXPECT_EQ(dc.Selecciona(segundo.get()), bmp.get());
  EXPECT_EQ(otro.Selecciona(bmp.get()), ObjetoStock(kStockBitmapInicial));  // free again
  segundo.reset();  // a selected bitmap going away leaves the stock bitmap
  EXPECT_EQ(dc.BitmapActual(), ObjetoStock(kStockBitmapInicial));
  dc.Selecciona(&otra);
  dc.LineTo(10, 10);  // draws into the 1 x 1 bitmap, harmlessly
  dc.Selecciona(&roja);
  PixelBuffer fb;
  std::vector<uint8_t> mem(64);
  fb.pixels = mem.data();
  fb.width = 4;
  fb.height = 4;
  fb.stride = 16;
  fb.bits = 32;
  // A context over a given pixel buffer is not a memory context, even though this buffer is
  // ordinary memory of 4 rows of 16 bytes.
  ContextoDispositivo ventana(fb);
  EXPECT_EQ(ventana.Selecciona(bmp.get()), nullptr);  // bitmaps only into memory contexts
}

TEST_F(ContextoMemoria, ColoursAndModesGiveBackThePrevious) {
  EXPECT_EQ(dc.SetTextColor(kRojo), kNegro);
  EXPECT_EQ(dc.SetTextColor(kAzul), kRojo);
  EXPECT_EQ(dc.SetBkColor(kVerde), 0xFFFFFFu);
  EXPECT_EQ(dc.SetBkMode(kTransparente), kOpaco);
  // An unknown mode returns 0 and changes nothing, as the next line confirms.
  EXPECT_EQ(dc.SetBkMode(7), 0);
  EXPECT_EQ(dc.GetBkMode(), kTransparente);
  EXPECT_EQ(dc.SetROP2(kR2NotXorPen), kR2CopyPen);
  // The drawing modes run from 1 to 16, so 17 is refused; the mode set before it is still there on
  // the next line.
  EXPECT_EQ(dc.SetROP2(17), 0);
  EXPECT_EQ(dc.SetROP2(kR2CopyPen), kR2NotXorPen);
  EXPECT_EQ(dc.SetPolyFillMode(kSinuoso), kAlternado);
}

TEST_F(ContextoMemoria, PixelsAreQuantisedAndBounded) {
  // Red and blue keep 5 bits and green keeps 6: 255 becomes 248, 130 becomes 128 and 7 becomes 0.
  // The return value is the colour stored, not the one asked for.
  EXPECT_EQ(dc.SetPixel(3, 4, RGBref(255, 130, 7)), RGBref(248, 128, 0));
  EXPECT_EQ(dc.GetPixel(3, 4), RGBref(248, 128, 0));
  EXPECT_EQ(dc.SetPixel(64, 0, kRojo), kColorInvalido);
  EXPECT_EQ(dc.GetPixel(-1, 0), kColorInvalido);
  Region r(Rect{10, 10, 20, 20});
  dc.SelectClipRgn(&r);
  // Outside the clip region the answer is the same as outside the bitmap, and nothing is drawn.
  EXPECT_EQ(dc.SetPixel(5, 5, kRojo), kColorInvalido);
  EXPECT_EQ(dc.SetPixel(15, 15, kRojo), kRojo);
  // Null removes the clip, so the pixel refused above can now be set.
  dc.SelectClipRgn(nullptr);
  EXPECT_EQ(dc.SetPixel(5, 5, kRojo), kRojo);
}

TEST_F(ContextoMemoria, ThinLinesLeaveOutTheLastPoint) {
  dc.MoveTo(2, 2);
  dc.LineTo(12, 2);
  dc.LineTo(12, 8);  // the joint (12, 2) is drawn once, by the second segment
  const Punto diag[] = {{20, 20}, {25, 25}};
  dc.Polyline(diag, 2);
  // MoveTo returns the position it replaces. It is still the end of the last LineTo, (12, 8), so
  // Polyline does not move the current position.
  EXPECT_EQ(dc.MoveTo(0, 0).y, 8);
  EXPECT_TRUE(MismaImagen(dc, [](int x, int y) {
    // The first segment draws x 2 to 11, the second draws y 2 to 7 at x 12, and the diagonal stops
    // at (24, 24).
    const bool on = (y == 2 && x >= 2 && x <= 12) || (x == 12 && y >= 2 && y < 8) || (x == y && x >= 20 && x < 25);
    return on ? kRojo : kBlanco;
  }, Nombre()));
}

TEST_F(ContextoMemoria, WideLinesCoverTheirWidth) {
  struct {
    const char* legend;
    // The band starts at 30 - width / 2, so an even width has its extra row above the line: 4
    // covers 28 to 31, with two rows above y = 30 and one below.
    int width, first, last;  // rows of a horizontal line at y = 30
  } casos[] = {{"2", 2, 29, 30}, {"3", 3, 29, 31}, {"4", 4, 28, 31}, {"7", 7, 27, 33}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    dc.FillRect(Rect{0, 0, kLado, kLado}, &blanca);
    // The pen lives for one round only, so roja is selected again before the round ends.
    Pluma p(kPsSolid, c.width, kAzul);
    dc.Selecciona(&p);
    dc.MoveTo(20, 30);
    dc.LineTo(40, 30);
    dc.Selecciona(&roja);
    for (int y = 0; y < kLado; y++) EXPECT_EQ(dc.GetPixel(30, y) == kAzul, y >= c.first && y <= c.last) << y;
    // Round ends: the band reaches past the end points by half the width.
    EXPECT_EQ(dc.GetPixel(40 + c.width / 2 - (c.width % 2 == 0), 30) == kAzul, true);
    // For width 7 the last blue column is 43 and 44 must be white. For width 2 they are 40 and 42,
    // and column 41 is not checked.
    EXPECT_EQ(dc.GetPixel(41 + c.width / 2, 30), kBlanco);
  }
}

TEST_F(ContextoMemoria, DashStylesAndBackgroundMode) {
  struct {
    const char* legend;
    int style;
    // The runs may end before the line does; the longest list adds up to 48 of the 60 pixels
    // drawn.
    std::vector<int> runs;  // alternating on, off lengths from x = 0
  } casos[] = {
      {"dash", kPsDash, {18, 6, 18, 6}},
      {"dot", kPsDot, {3, 3, 3, 3, 3, 3}},
      {"dash dot", kPsDashDot, {9, 6, 3, 6, 9, 6}},
      {"dash dot dot", kPsDashDotDot, {9, 3, 3, 3, 3, 3, 9}},
  };
  for (const auto& c : casos) {
    for (int modo : {kTransparente, kOpaco}) {
      SCOPED_TRACE(std::string(c.legend) + (modo == kOpaco ? " opaque" : " transparent"));
      dc.FillRect(Rect{0, 0, kLado, kLado}, &blanca);
      dc.SetBkMode(modo);
      // Green differs from the white bitmap, so a painted gap can be told from one left alone.
      dc.SetBkColor(kVerde);
      Pluma p(c.style, 1, kRojo);
      dc.Selecciona(&p);
      dc.MoveTo(0, 10);
      dc.LineTo(60, 10);
      dc.Selecciona(&roja);
      int x = 0;
      // Even entries are pen and odd ones gaps: for the plain dash, x 0 to 17 is red and 18 to 23
      // is a gap. x runs on across the entries.
      for (size_t i = 0; i < c.runs.size(); i++)
        for (int k = 0; k < c.runs[i]; k++, x++)
          ASSERT_EQ(dc.GetPixel(x, 10), i % 2 == 0 ? kRojo : (modo == kOpaco ? kVerde : kBlanco)) << x;
    }
  }
  // A wide dashed pen repeats the pattern in pen widths, with round ends.
  dc.FillRect(Rect{0, 0, kLado, kLado}, &blanca);
  // The mode is still opaque with a green background from the last round. The white pixel expected
  // at 14 therefore also shows that a wide pen does not paint its gaps.
  Pluma ancha(kPsDot, 3, kAzul);
  dc.Selecciona(&ancha);
  dc.MoveTo(2, 40);
  dc.LineTo(60, 40);
  dc.Selecciona(&roja);
  EXPECT_EQ(dc.GetPixel(6, 40), kAzul);    // first dot, 9 long
  EXPECT_EQ(dc.GetPixel(14, 40), kBlanco); // gap from 11 (+1.5 round end) to 20
  EXPECT_EQ(dc.GetPixel(22, 40), kAzul);   // second dot
}

TEST_F(ContextoMemoria, NullPenDrawsNothing) {
  dc.Selecciona(ObjetoStock(8));
  dc.MoveTo(0, 0);
  dc.LineTo(50, 50);
  dc.Selecciona(&roja);
  EXPECT_TRUE(MismaImagen(dc, [](int, int) { return kBlanco; }, Nombre()));
}

// The rubber band: drawn twice in not-xor mode, everything is as before,
// even where a wide polyline overlaps itself.
TEST_F(ContextoMemoria, NotXorTwiceRestores) {
  // A diagonal of changing colours makes the backdrop uneven, so restoring it takes more than
  // going back to white.
  for (int x = 0; x < kLado; x++) dc.SetPixel(x, x / 2, RGBref(x * 4, 255 - x * 4, 60));
  std::vector<ColorRef> antes;
  for (int y = 0; y < kLado; y++)
    for (int x = 0; x < kLado; x++) antes.push_back(dc.GetPixel(x, y));
  dc.SetROP2(kR2NotXorPen);
  const Punto zigzag[] = {{5, 5}, {50, 40}, {10, 45}, {55, 8}, {20, 20}};
  // Both a thin and a wide pen are tried, as a wide stroke can cover the same pixel from several
  // segments.
  for (int w : {1, 6}) {
    Pluma p(kPsSolid, w, RGBref(200, 40, 90));
    dc.Selecciona(&p);
    dc.Polyline(zigzag, 5);
    // The point (27, 22) lies on the first segment, at about 5 + 22 * 35 / 45 = 22.1. Without this
    // check a Polyline that drew nothing would pass.
    EXPECT_NE(dc.GetPixel(27, 22), antes[22 * kLado + 27]);  // visible in between
    dc.Polyline(zigzag, 5);
    dc.Selecciona(&roja);
    for (int y = 0; y < kLado; y++)
      for (int x = 0; x < kLado; x++) ASSERT_EQ(dc.GetPixel(x, y), antes[static_cast<size_t>(y) * kLado + x]) << w;
  }
  // Not-xor of white pen over white shows white; black over white shows black.
  dc.FillRect(Rect{0, 0, kLado, kLado}, &blanca);
  Pluma negra(kPsSolid, 1, kNegro);
  dc.Selecciona(&negra);
  dc.MoveTo(0, 0);
  dc.LineTo(10, 0);
  dc.Selecciona(&roja);
  EXPECT_EQ(dc.GetPixel(5, 0), kNegro);
  dc.SetROP2(kR2CopyPen);
}

TEST_F(ContextoMemoria, RectangleOutlineAndInterior) {
  dc.Selecciona(&azul);
  // Right and bottom are left out, so the outline runs through column 19 and row 15, inside the
  // given rectangle.
  dc.Rectangle(10, 10, 20, 16);
  dc.Selecciona(ObjetoStock(8));
  dc.Rectangle(30, 30, 35, 33);  // null pen: the brush covers the whole rectangle
  // The null brush goes in while the null pen is still selected; roja then brings the outline back
  // for the third rectangle.
  dc.Selecciona(ObjetoStock(5));
  dc.Selecciona(&roja);
  dc.Rectangle(40, 40, 44, 44);  // null brush: outline only
  dc.Selecciona(ObjetoStock(0));
  EXPECT_TRUE(MismaImagen(dc, [](int x, int y) {
    if (x >= 10 && x < 20 && y >= 10 && y < 16)
      return (x == 10 || x == 19 || y == 10 || y == 15) ? kRojo : kAzul;
    if (x >= 30 && x < 35 && y >= 30 && y < 33) return kAzul;
    if (x >= 40 && x < 44 && y >= 40 && y < 44) return (x == 40 || x == 43 || y == 40 || y == 43) ? kRojo : kBlanco;
    return kBlanco;
  }, Nombre()));
}

TEST_F(ContextoMemoria, PolygonFillModes) {
  // A pentagram: its centre is crossed twice (left out by the alternate
  // rule, filled by the winding rule).
  const Punto estrella[] = {{32, 2}, {50, 58}, {4, 22}, {60, 22}, {14, 58}};
  // With the null pen only the fill is drawn, so no outline can hide what the fill rule does.
  dc.Selecciona(ObjetoStock(8));
  dc.Selecciona(&azul);
  dc.Polygon(estrella, 5);
  EXPECT_EQ(dc.GetPixel(32, 32), kBlanco);
  EXPECT_EQ(dc.GetPixel(32, 10), kAzul);  // a point of the star
  dc.SetPolyFillMode(kSinuoso);
  // Drawn over the first star without clearing, since only the centre should change.
  dc.Polygon(estrella, 5);
  EXPECT_EQ(dc.GetPixel(32, 32), kAzul);
  // A square polygon fills left and top edges, leaves right and bottom.
  dc.FillRect(Rect{0, 0, kLado, kLado}, &blanca);
  const Punto cuadro[] = {{10, 10}, {20, 10}, {20, 20}, {10, 20}};
  // The fill covers 10 to 19 both ways. Polygons that share an edge therefore do not draw it
  // twice.
  dc.Polygon(cuadro, 4);
  dc.Selecciona(&roja);
  dc.Selecciona(ObjetoStock(0));
  EXPECT_TRUE(MismaImagen(dc, [](int x, int y) {
    return x >= 10 && x < 20 && y >= 10 && y < 20 ? kAzul : kBlanco;
  }, Nombre()));
}

TEST_F(ContextoMemoria, ClipRegionOfTwoRectangles) {
  Region a(Rect{0, 0, 20, 20}), b(Rect{30, 30, 64, 40}), r;
  // The union of two rectangles that do not touch cannot be a single one, so the result is
  // reported as complex.
  r.Combina(a, b, Region::kOr);
  EXPECT_EQ(dc.SelectClipRgn(&r), Region::kCompleja);
  EXPECT_EQ(dc.GetClipBox().right, 64);
  Pluma ancha(kPsSolid, 5, kRojo);
  dc.Selecciona(&ancha);
  dc.Selecciona(&azul);
  // The rectangle reaches past the bitmap on every side, so its 5-wide outline falls outside and
  // only the blue interior can show.
  dc.Rectangle(-10, -10, 100, 100);
  dc.MoveTo(0, 0);
  dc.LineTo(63, 63);
  dc.Selecciona(&roja);
  dc.Selecciona(ObjetoStock(0));
  for (int y = 0; y < kLado; y++)
    for (int x = 0; x < kLado; x++)
      if (!r.Contiene(x, y)) {
        ASSERT_EQ(dc.GetPixel(x, y), kBlanco) << x << "," << y;
      }
  EXPECT_EQ(dc.GetPixel(10, 10), kRojo);  // the diagonal
  EXPECT_EQ(dc.GetPixel(50, 35), kAzul);  // the rectangle's inside
}

TEST_F(ContextoMemoria, FarAwayCoordinatesStayCheap) {
  // The ends are 4,000,000,000 apart, more than a 32-bit int holds, and a walk along every pixel
  // would take that many steps.
  const Punto lejos[] = {{-2000000000, 32}, {2000000000, 33}};
  Pluma ancha(kPsDash, 4, kAzul);
  dc.Selecciona(&ancha);
  dc.Polyline(lejos, 2);
  dc.Selecciona(&roja);
  dc.Polyline(lejos, 2);
  int cuenta = 0;
  for (int x = 0; x < kLado; x++) cuenta += dc.GetPixel(x, 32) != kBlanco;
  EXPECT_GT(cuenta, 0);
  auto fuente = Bitmap::CreaCompatible(4, 4);
  ContextoDispositivo org;
  org.Selecciona(fuente.get());
  // Sizes near the limits of int, mirrored in both source and target, where adding position and
  // size overflows 32 bits. Only a true result is asked for, not a picture.
  EXPECT_TRUE(dc.StretchBlt(-2147483647, 2147483647, 2147483647, -2147483647, org, 2147483647, 0,
                            -2147483647, 2147483647, kSrcCopy));
  const Punto enorme[] = {{-2000000000, -2000000000}, {2000000000, 10}, {0, 2000000000}};
  dc.Selecciona(&azul);
  // The polygon and the rectangle have no check after them: the test is that both calls return.
  dc.Polygon(enorme, 3);
  dc.Rectangle(-2000000000, -2000000000, 2000000000, 2000000000);
  dc.Selecciona(ObjetoStock(0));
}

// The target bitmap is declared before the contexts and outlives them. The sources are locals that
// end while still selected into org, which works because a selected bitmap that goes away leaves
// the stock one in its place.
class Blits : public ::testing::Test {
 protected:
  std::unique_ptr<Bitmap> destino = Bitmap::CreaCompatible(kLado, kLado);
  ContextoDispositivo dc, org;
  Brocha blanca{kBlanco};
  void SetUp() override {
    dc.Selecciona(destino.get());
    dc.FillRect(Rect{0, 0, kLado, kLado}, &blanca);
  }
};

// An 8-bit bottom-up source with a 4-entry table: column x, row y holds
// index (x + y) % 4, so the rows as seen from the top are easy to check.
std::unique_ptr<Bitmap> Fuente8() {
  const uint32_t tabla[4] = {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF};  // blue, green, red, white
  auto b = Bitmap::CreaDibSeccion(8, 6, 8, tabla, 4);
  // PonValor counts rows from the top of the image, so the bottom-up storage does not turn the
  // pattern over.
  for (int y = 0; y < 6; y++)
    for (int x = 0; x < 8; x++) PonValor(b->Pixeles(), x, y, static_cast<uint32_t>((x + y) % 4));
  return b;
}

// Coordinates must lie within the source: a negative sum would give a negative index.
ColorRef ColorFuente8(int x, int y) {
  const ColorRef c[4] = {kAzul, kVerde, kRojo, kBlanco};  // as a 16-bit target holds them
  return c[(x + y) % 4];
}

TEST_F(Blits, CopyConvertsAndClipsAtTheSource) {
  auto fuente = Fuente8();
  org.Selecciona(fuente.get());
  EXPECT_TRUE(dc.BitBlt(10, 20, 20, 20, &org, 0, 0, kSrcCopy));  // only 8 x 6 exist
  // Target pixel (0, 0) gets source pixel (3, 2), which leaves 5 x 4 pixels visible.
  EXPECT_TRUE(dc.BitBlt(-3, -2, 8, 6, &org, 0, 0, kSrcCopy));     // partly off the target
  EXPECT_TRUE(MismaImagen(dc, [](int x, int y) {
    if (x >= 10 && x < 18 && y >= 20 && y < 26) return ColorFuente8(x - 10, y - 20);
    if (x < 5 && y < 4) return ColorFuente8(x + 3, y + 2);
    return kBlanco;
  }, Nombre()));
  // An unknown raster operation and a missing source are both reported as false.
  EXPECT_FALSE(dc.BitBlt(0, 0, 4, 4, &org, 0, 0, 0x12345678));
  EXPECT_FALSE(dc.BitBlt(0, 0, 4, 4, nullptr, 0, 0, kSrcCopy));
}

TEST_F(Blits, SameFormatCopyIsExact) {
  auto fuente = Bitmap::CreaCompatible(16, 16);
  for (int y = 0; y < 16; y++)
    for (int x = 0; x < 16; x++) PonValor(fuente->Pixeles(), x, y, static_cast<uint32_t>(x * 4099 + y * 77));
  org.Selecciona(fuente.get());
  // The clip ends at column 40 and row 26, which leaves 10 x 6 of the 16 x 16 pixels.
  Region clip(Rect{0, 0, 40, 26});
  dc.SelectClipRgn(&clip);
  dc.BitBlt(30, 20, 16, 16, &org, 0, 0, kSrcCopy);
  for (int y = 0; y < kLado; y++)
    for (int x = 0; x < kLado; x++) {
      const bool dentro = x >= 30 && x < 40 && y >= 20 && y < 26;
      // Compares stored values instead of colours, so a detour through a colour conversion that
      // changed any bit would show. White is 0xFFFF.
      ASSERT_EQ(LeeValor(destino->Pixeles(), x, y),
                dentro ? static_cast<uint32_t>((x - 30) * 4099 + (y - 20) * 77) & 0xFFFF : 0xFFFFu)
          << x << "," << y;
    }
}

TEST_F(Blits, RasterOperations) {
  auto fuente = Bitmap::CreaCompatible(1, 1);
  org.Selecciona(fuente.get());
  // All three channels fit 16 bits exactly, so the expected results can be worked out by hand.
  org.SetPixel(0, 0, RGBref(0xF0, 0x0C, 0x18));
  // Results keep 5, 6 and 5 bits. For "not copy", red 0xF0 inverts to 0x0F and is kept as 0x08,
  // and green 0x0C inverts to 0xF3 and is kept as 0xF0.
  struct {
    const char* legend;
    uint32_t rop;
    ColorRef antes, despues;
  } casos[] = {
      {"copy", kSrcCopy, kBlanco, RGBref(0xF0, 0x0C, 0x18)},
      {"and", kSrcAnd, RGBref(0x98, 0xFC, 0x08), RGBref(0x90, 0x0C, 0x08)},
      {"paint (or)", kSrcPaint, RGBref(0x08, 0x30, 0x00), RGBref(0xF8, 0x3C, 0x18)},
      {"invert (xor)", kSrcInvert, RGBref(0xF8, 0x0C, 0x00), RGBref(0x08, 0x00, 0x18)},
      {"not copy", kNotSrcCopy, kBlanco, RGBref(0x08, 0xF0, 0xE0)},
      {"destination invert", kDstInvert, RGBref(0xF8, 0, 0), RGBref(0, 0xFC, 0xF8)},
      {"blackness", kBlackness, kBlanco, kNegro},
      {"whiteness", kWhiteness, kNegro, RGBref(0xF8, 0xFC, 0xF8)},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    dc.SetPixel(5, 5, c.antes);
    EXPECT_TRUE(dc.BitBlt(5, 5, 1, 1, &org, 0, 0, c.rop));
    EXPECT_EQ(dc.GetPixel(5, 5), c.despues);
  }
}

TEST_F(Blits, NearestStretchAndMirror) {
  auto fuente = Fuente8();
  org.Selecciona(fuente.get());
  EXPECT_TRUE(dc.StretchBlt(0, 0, 16, 12, org, 0, 0, 8, 6, kSrcCopy));      // twice as large
  // A negative width runs left from x = 40, covering 32 to 39, and source column 0 lands on column
  // 39.
  EXPECT_TRUE(dc.StretchBlt(40, 0, -8, 6, org, 0, 0, 8, 6, kSrcCopy));      // mirrored left-right
  EXPECT_TRUE(dc.StretchBlt(20, 30, 4, 3, org, 0, 0, 8, 6, kSrcCopy));      // halved
  EXPECT_TRUE(MismaImagen(dc, [](int x, int y) {
    if (x < 16 && y < 12) return ColorFuente8(x / 2, y / 2);
    if (x >= 32 && x < 40 && y < 6) return ColorFuente8(39 - x, y);
    // Halving takes the source pixel under the centre of each target pixel: (0 + 0.5) * 2 = 1 for
    // the first column and 1.5 * 2 = 3 for the second.
    if (x >= 20 && x < 24 && y >= 30 && y < 33) return ColorFuente8(2 * (x - 20) + 1, 2 * (y - 30) + 1);
    return kBlanco;
  }, Nombre()));
}

TEST_F(Blits, TransparentColourLeftOut) {
  auto fuente = Fuente8();
  org.Selecciona(fuente.get());
  // The key has green 252 and the source table has 255, yet the green pixels must still be left
  // out.
  EXPECT_TRUE(dc.TransparentImage(0, 0, 8, 6, org, 0, 0, 8, 6, kVerde));
  // A 16-bit source compares the key as the source holds it.
  auto f16 = Bitmap::CreaCompatible(2, 1);
  ContextoDispositivo o16;
  o16.Selecciona(f16.get());
  o16.SetPixel(0, 0, RGBref(250, 3, 3));
  o16.SetPixel(1, 0, kAzul);
  // Both the stored pixel and the key quantise to (248, 0, 0), so they match. Two source pixels
  // stretched to four make columns 20 and 21 transparent and 22 and 23 blue.
  EXPECT_TRUE(dc.TransparentImage(20, 20, 4, 2, o16, 0, 0, 2, 1, RGBref(252, 1, 6)));
  EXPECT_TRUE(MismaImagen(dc, [](int x, int y) {
    if (x < 8 && y < 6) return ColorFuente8(x, y) == kVerde ? kBlanco : ColorFuente8(x, y);
    if (x >= 20 && x < 24 && y >= 20 && y < 22) return x >= 22 ? kAzul : kBlanco;
    return kBlanco;
  }, Nombre()));
}

TEST(VentanaHeadless, FrameBufferAndContexts) {
  VentanaHeadless v(40, 30);
  int w, h;
  v.ClientSize(w, h);
  EXPECT_EQ(w, 40);
  EXPECT_EQ(h, 30);
  EXPECT_EQ(v.FrameBuffer().bits, kBitsPantalla);
  EXPECT_FALSE(v.FrameBuffer().bottom_up);
  ContextoDispositivo* dc = v.GetDC();
  EXPECT_EQ(dc->GetPixel(39, 29), kBlanco);
  Pluma p(kPsSolid, 1, kRojo);
  dc->Selecciona(&p);
  dc->MoveTo(0, 5);
  dc->LineTo(40, 5);
  // Red fills the top 5 of the 16 bits, giving 0xF800. Column 39 is the last one drawn, as the end
  // point 40 is left out.
  EXPECT_EQ(LeeValor(v.FrameBuffer(), 39, 5), 0xF800u);
  // The context taken before the resize stays in use after it, and the old drawing is not carried
  // over.
  v.Redimensiona(100, 50);
  EXPECT_EQ(v.GetClientRect().right, 100);
  EXPECT_EQ(dc->GetPixel(39, 5), kBlanco);  // a new white buffer
  dc->MoveTo(0, 49);
  dc->LineTo(100, 49);  // the context follows the new size
  EXPECT_EQ(LeeValor(v.FrameBuffer(), 99, 49), 0xF800u);
  // The local pen must leave the context before the context is released.
  dc->Selecciona(ObjetoStock(7));
  EXPECT_EQ(v.ContextosAbiertos(), 1);
  EXPECT_TRUE(v.ReleaseDC(dc));
  // A second release is refused and does not lower the count of open contexts again.
  EXPECT_FALSE(v.ReleaseDC(dc));
  EXPECT_EQ(v.ContextosAbiertos(), 0);
  // Sizes of zero or less give a window with no pixels, where drawing and reading must still be
  // harmless.
  VentanaHeadless vacia(-5, 0);
  ContextoDispositivo* d = vacia.GetDC();
  d->LineTo(10, 10);  // nothing to draw into, nothing happens
  EXPECT_EQ(d->GetPixel(0, 0), kColorInvalido);
}

// Stands in for a real text renderer with a result that is easy to check: one pixel per character
// in the text colour, and a fixed size of 6 x 10 for each character.
class DibujanteFalso : public DibujanteTexto {
 public:
  bool Dibuja(ContextoDispositivo& dc, int x, int y, const std::wstring& texto) override {
    for (size_t i = 0; i < texto.size(); i++) dc.MezclaPixel(x + static_cast<int>(i), y, dc.GetTextColor());
    return true;
  }
  bool Extension(const ContextoDispositivo&, const std::wstring& texto, int& ancho, int& alto) override {
    ancho = static_cast<int>(texto.size()) * 6;
    alto = 10;
    return true;
  }
};

TEST_F(ContextoMemoria, TextGoesToTheRegisteredRenderer) {
  int w = 1, h = 1;
  // Without a renderer both calls fail, and the measured width is set to 0 instead of keeping its
  // old value of 1.
  EXPECT_FALSE(dc.TextOut(0, 0, L"abc"));
  EXPECT_FALSE(dc.GetTextExtent(L"abc", w, h));
  EXPECT_EQ(w, 0);
  DibujanteFalso falso;
  Registra_DibujanteTexto(&falso);
  dc.SetTextColor(kAzul);
  EXPECT_TRUE(dc.TextOut(5, 6, L"abc"));
  EXPECT_TRUE(dc.GetTextExtent(L"abc", w, h));
  // The registration holds a pointer to a local object, so it is taken back before that object
  // ends, and before the checks.
  Registra_DibujanteTexto(nullptr);
  EXPECT_EQ(w, 18);
  // Three characters from x = 5 cover columns 5 to 7, so column 8 stays white.
  EXPECT_EQ(dc.GetPixel(7, 6), kAzul);
  EXPECT_EQ(dc.GetPixel(8, 6), kBlanco);
}

// Random strokes, fills and blits anywhere: nothing outside the clip
// region changes, whatever the coordinates (and ASan sees no stray write).
TEST_F(ContextoMemoria, NothingOutsideTheClip) {
  // The fixed seed repeats the same sequence on each run of a build, so a failing round can be
  // reached again.
  std::mt19937 rng(9);
  std::uniform_int_distribution<int> c(-100, 170), w(0, 30), estilo(0, 5), sz(-40, 40);
  auto fuente = Fuente8();
  ContextoDispositivo org;
  org.Selecciona(fuente.get());
  for (int vuelta = 0; vuelta < 40; vuelta++) {
    dc.FillRect(Rect{0, 0, kLado, kLado}, &blanca);
    // The remainder keeps the sign, so left lies between -39 and 39 and right between -23 and 63.
    // The first rectangle can thus be partly off the bitmap, or empty or inverted.
    Region a(Rect{c(rng) % 40, c(rng) % 40, 20 + c(rng) % 44, 20 + c(rng) % 44}), b(Rect{5, 40, 60, 50}), r;
    r.Combina(a, b, vuelta % 2 ? Region::kXor : Region::kOr);
    dc.SelectClipRgn(&r);
    // Every third round, starting with the first, draws in not-xor mode.
    dc.SetROP2(vuelta % 3 ? kR2CopyPen : kR2NotXorPen);
    for (int i = 0; i < 12; i++) {
      Pluma p(estilo(rng), w(rng), RGBref(0, 0, 0));
      dc.Selecciona(&p);
      const Punto pts[4] = {{c(rng), c(rng)}, {c(rng), c(rng)}, {c(rng), c(rng)}, {c(rng), c(rng)}};
      switch (i % 5) {
        case 0: dc.Polyline(pts, 4); break;
        case 1: dc.Polygon(pts, 4); break;
        case 2: dc.Rectangle(pts[0].x, pts[0].y, pts[1].x, pts[1].y); break;
        // The source starts at (-2, -1), outside its bitmap, and the sizes can be negative or
        // zero, so clipping at the source and mirroring are tried together.
        case 3: dc.StretchBlt(pts[0].x, pts[0].y, sz(rng), sz(rng), org, -2, -1, sz(rng), sz(rng), kSrcCopy); break;
        default: dc.TransparentImage(pts[0].x, pts[0].y, sz(rng), sz(rng), org, 0, 0, 8, 6, kRojo); break;
      }
      dc.Selecciona(&roja);
    }
    // The clip has to go before the next round, whose white fill must reach the whole bitmap.
    dc.SelectClipRgn(nullptr);
    for (int y = 0; y < kLado; y++)
      for (int x = 0; x < kLado; x++)
        if (!r.Contiene(x, y)) {
          ASSERT_EQ(dc.GetPixel(x, y), RGBref(248, 252, 248)) << "round " << vuelta << " at " << x << "," << y;
        }
  }
  dc.SetROP2(kR2CopyPen);
}

// With KARTOVEL_TEST_IMAGENES set, writes "dc-galeria.png" to look at.
TEST_F(ContextoMemoria, Galeria) {
  if (!std::getenv("KARTOVEL_TEST_IMAGENES")) GTEST_SKIP() << "set KARTOVEL_TEST_IMAGENES to write the picture";
  const Punto estrella[] = {{32, 2}, {50, 58}, {4, 22}, {60, 22}, {14, 58}};
  Brocha amarilla(RGBref(255, 220, 0));
  Pluma borde(kPsSolid, 3, RGBref(0, 0, 160));
  dc.Selecciona(&amarilla);
  dc.Selecciona(&borde);
  dc.SetPolyFillMode(kSinuoso);
  dc.Polygon(estrella, 5);
  Pluma guion(kPsDash, 1, kNegro), gruesa(kPsDashDot, 4, RGBref(200, 0, 0));
  dc.Selecciona(&guion);
  dc.MoveTo(0, 62);
  dc.LineTo(63, 40);
  dc.Selecciona(&gruesa);
  const Punto zig[] = {{2, 4}, {20, 14}, {2, 30}};
  dc.Polyline(zig, 3);
  auto fuente = Fuente8();
  ContextoDispositivo org;
  org.Selecciona(fuente.get());
  dc.StretchBlt(44, 44, 16, 12, org, 0, 0, 8, 6, kSrcCopy);
  dc.Selecciona(&roja);
  dc.Selecciona(ObjetoStock(0));
  // The comparison with plain white is meant to fail, because MismaImagen writes its picture only
  // when pixels differ.
  EXPECT_FALSE(MismaImagen(dc, [](int, int) { return kBlanco; }, "galeria"));
}

}  // namespace
}  // namespace kt_platform
