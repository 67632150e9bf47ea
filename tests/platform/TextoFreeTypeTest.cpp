// The FreeType text renderer and DrawText on 16-bit bitmaps: font choice,
// extents, opaque and transparent backgrounds, underline, rotation against
// a golden image, and the DrawText subset.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "ImagenPrueba.hpp"
#include "TextoPrueba.hpp"
#include "TestSupport.hpp"
#include "platform/DeviceContext.hpp"
#include "platform/DrawText.hpp"
#include "platform/ImageFile.hpp"
#include "platform/LogFont.hpp"
#include "platform/TextoFreeType.hpp"

namespace kp = kt_platform;
using kt_test::At;
using kt_test::kBlanco;
using kt_test::kNegro;
using kt_test::Texto;

namespace {

// A grey of the 16-bit format (its channels are widened from 5 and 6 bits).
bool Gris(kp::ColorRef p) {
  const int r = p & 0xFF, g = p >> 8 & 0xFF, b = p >> 16 & 0xFF;
  return std::abs(r - g) <= 8 && std::abs(b - g) <= 8 && r == b;
}

TEST_F(Texto, FaceNamesChooseLiberationFiles) {
  struct Caso {
    const wchar_t* cara;
    int peso;
    bool cursiva;
    const char* archivo;
  };
  const Caso casos[] = {
      {L"Arial", 400, false, "LiberationSans-Regular.ttf"},
      {L"Tahoma", 700, false, "LiberationSans-Bold.ttf"},
      {L"Times New Roman", 400, true, "LiberationSerif-Italic.ttf"},
      {L"Courier New", 700, true, "LiberationMono-BoldItalic.ttf"},
      {L"", 400, false, "LiberationSans-Regular.ttf"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.archivo);
    kp::DescripcionFuente d;
    d.cara = c.cara;
    d.peso = c.peso;
    d.cursiva = c.cursiva;
    const std::string a = kp::DibujanteFreeType::ArchivoFuente(d);
    EXPECT_EQ(a.substr(a.rfind('/') + 1), c.archivo);
    EXPECT_NE(kp::DibujanteFreeType::ArchivoRespaldo(d).find("DejaVu"), std::string::npos);
  }
}

TEST_F(Texto, ExtentFollowsTheHeightRule) {
  Prepara(10, 10);
  int w = 0, h = 0;
  Fuente(Arial(20));  // cell height
  ASSERT_TRUE(dc_.GetTextExtent(L"Hello", w, h));
  EXPECT_EQ(h, 20);
  const int ancho20 = w;
  Fuente(Arial(-20));  // character height: a taller cell
  ASSERT_TRUE(dc_.GetTextExtent(L"Hello", w, h));
  EXPECT_EQ(h, 22);  // Liberation Sans: ascent 1854 / 2048 x 20 and descent 434 / 2048 x 20, each rounded
  EXPECT_GT(w, ancho20);
  ASSERT_TRUE(dc_.GetTextExtent(L"", w, h));
  EXPECT_EQ(w, 0);
  // Characters Liberation lacks come from DejaVu.
  Fuente(Arial(20));
  int w_flecha = 0;
  ASSERT_TRUE(dc_.GetTextExtent(L"\x2B95", w_flecha, h));
  EXPECT_GT(w_flecha, 0);
}

TEST_F(Texto, OpaqueTextFillsItsExtent) {
  Prepara(120, 40);
  Fuente(Arial(16));
  dc_.SetBkMode(kp::kOpaco);
  dc_.SetBkColor(0x00FF00);
  dc_.SetTextColor(0);
  int w = 0, h = 0;
  ASSERT_TRUE(dc_.GetTextExtent(L"Route 66", w, h));
  ASSERT_TRUE(dc_.TextOut(10, 12, L"Route 66"));
  Guarda("texto_opaco.png");
  const kp::Rect caja{10, 12, 10 + w, 12 + h};
  // Every pixel of the cell is the green background, black ink or the two
  // blended at a glyph's edge.
  EXPECT_EQ(CuentaSi(caja, [](kp::ColorRef p) { return (p & 0xFF00FF) == 0; }), w * h);
  EXPECT_GT(CuentaSi(caja, [](kp::ColorRef p) { return (p >> 8 & 0xFF) < 0x80; }), w * h / 10);
  EXPECT_EQ(Cuenta(kBlanco, kp::Rect{0, 0, 120, 40}), 120 * 40 - w * h);
}

TEST_F(Texto, TransparentTextLeavesTheBackgroundAndUnderlines) {
  Prepara(120, 40);
  kp::LOGFONTW lf = Arial(16);
  dc_.SetBkMode(kp::kTransparente);
  dc_.SetTextColor(0);
  Fuente(lf);
  ASSERT_TRUE(dc_.TextOut(4, 4, L"ii"));
  int w = 0, h = 0;
  dc_.GetTextExtent(L"ii", w, h);
  // Black ink blended into white: greys only.
  EXPECT_EQ(CuentaSi(kp::Rect{0, 0, 120, 40}, [](kp::ColorRef p) { return Gris(p); }), 120 * 40);
  // The row under the baseline is empty without underline and full with it.
  const int debajo = 4 + h - 2;
  const int sin = Cuenta(kNegro, kp::Rect{4, debajo - 1, 4 + w, debajo + 1});
  lf.lfUnderline = 1;
  Fuente(lf);
  dc_.TextOut(4, 4, L"ii");
  Guarda("texto_subrayado.png");
  const int con = Cuenta(kNegro, kp::Rect{4, 4 + h - 5, 4 + w, 4 + h});
  EXPECT_EQ(sin, 0);
  EXPECT_GE(con, w);
}

// The golden picture was made by this renderer with fonts-liberation
// 1:1.07.4-11 (Debian 12); regenerate with KARTOVEL_REGENERA_DORADAS=1
// after a font package change and look at it.
TEST_F(Texto, RotatedLabelMatchesTheGoldenImage) {
  Prepara(160, 120);
  kp::LOGFONTW lf = Arial(18);
  lf.lfEscapement = lf.lfOrientation = 300;  // 30 degrees counter-clockwise, characters along the line
  lf.lfWeight = 700;
  lf.lfQuality = kp::kCalidadSinSuavizado;  // one-bit glyphs, as the picture was drawn
  Fuente(lf);
  dc_.SetBkMode(kp::kTransparente);
  dc_.SetTextColor(0x800000);
  ASSERT_TRUE(dc_.TextOut(12, 80, L"Kartovel 45\xB0"));
  Guarda("texto_girado.png");
  const std::string dorada = kt_test::DataPath("text/rotated_label.png");
  if (std::getenv("KARTOVEL_REGENERA_DORADAS")) Guarda(dorada);
  const std::string bytes = kt_test::ReadFile(dorada);
  kp::ImagenDecodificada img;
  std::string error;
  ASSERT_TRUE(kp::DecodificaImagen(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), img, error)) << error;
  ASSERT_EQ(img.ancho, 160);
  ASSERT_EQ(img.alto, 120);
  int distintos = 0, tinta = 0;
  for (int y = 0; y < 120; y++) {
    for (int x = 0; x < 160; x++) {
      const uint8_t* p = &img.pixeles[static_cast<size_t>((y * 160 + x) * img.bits / 8)];
      const kp::ColorRef esperado = kp::RGBref(p[2], p[1], p[0]);
      distintos += At(Px(), x, y) != esperado;
      tinta += esperado != kBlanco;
    }
  }
  EXPECT_GT(tinta, 300);
  EXPECT_LE(distintos, 40) << "pixels differing from the golden image (of " << tinta << " inked)";
}

TEST_F(Texto, DrawTextSubset) {
  Prepara(200, 100);
  Fuente(Arial(14));
  dc_.SetBkMode(kp::kTransparente);
  int w_linea = 0, h = 0;
  dc_.GetTextExtent(L"second line", w_linea, h);

  struct Caso {
    const char* legend;
    const wchar_t* texto;
    kp::Rect r;
    unsigned flags;
    kp::Rect esperado;
  };
  const Caso casos[] = {
      {"line breaks: widest line, two lines", L"one\r\nsecond line", {10, 10, 20, 20}, kp::kDtCalcRect,
       {10, 10, 10 + w_linea, 10 + 2 * h}},
      {"single line keeps LF on the line", L"a\nb", {0, 0, 100, 5}, kp::kDtCalcRect | kp::kDtSingleLine,
       {0, 0, -1, h}},
      {"word break inside the width", L"one two three four five six", {0, 0, 60, 0},
       kp::kDtCalcRect | kp::kDtWordBreak, {0, 0, 60, -1}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    kp::Rect r = c.r;
    const int alto = kp::DrawText(dc_, c.texto, r, c.flags);
    EXPECT_EQ(r.left, c.esperado.left);
    EXPECT_EQ(r.top, c.esperado.top);
    if (c.esperado.right >= 0) {
      EXPECT_EQ(r.right, c.esperado.right);
    }
    if (c.esperado.bottom >= 0) {
      EXPECT_EQ(r.bottom, c.esperado.bottom);
    }
    EXPECT_EQ(alto, r.bottom - r.top);
    EXPECT_EQ(Cuenta(kNegro, kp::Rect{0, 0, 200, 100}), 0);  // measuring draws nothing
  }
  kp::Rect roto{0, 0, 60, 0};
  EXPECT_GE(kp::DrawText(dc_, L"one two three four five six", roto, kp::kDtCalcRect | kp::kDtWordBreak), 3 * h);

  // Centred and right-aligned lines.
  kp::Rect r{0, 0, 200, 100};
  kp::DrawText(dc_, L"second line", r, kp::kDtCenter | kp::kDtSingleLine | kp::kDtVCenter);
  Guarda("texto_drawtext.png");
  const int x0 = (200 - w_linea) / 2, y0 = (100 - h) / 2;
  EXPECT_EQ(Cuenta(kNegro, kp::Rect{0, 0, x0, 100}), 0);
  EXPECT_EQ(Cuenta(kNegro, kp::Rect{x0 + w_linea, 0, 200, 100}), 0);
  EXPECT_GT(Cuenta(kNegro, kp::Rect{x0, y0, x0 + w_linea, y0 + h}), 20);
  kp::Rect derecha{0, 0, 200, 100};
  kp::DrawText(dc_, L"x", derecha, kp::kDtRight);
  int wx = 0;
  dc_.GetTextExtent(L"x", wx, h);
  EXPECT_GT(Cuenta(kNegro, kp::Rect{200 - wx, 0, 200, h}), 0);
}

TEST(TextoSinDibujante, DrawTextWithoutRendererDrawsNothing) {
  kp::Registra_DibujanteTexto(nullptr);
  kp::ContextoDispositivo dc;
  kp::Rect r{0, 0, 10, 10};
  EXPECT_EQ(kp::DrawText(dc, L"abc", r, kp::kDtCalcRect), 0);
  EXPECT_EQ(r.right, 10);
}

}  // namespace
