// The FreeType text renderer and DrawText on 16-bit bitmaps: font choice,
// extents, opaque and transparent backgrounds, underline, rotation against
// a golden image, and the DrawText subset.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "ImagenPrueba.hpp"
#include "TestSupport.hpp"
#include "platform/DeviceContext.hpp"
#include "platform/DrawText.hpp"
#include "platform/ImageFile.hpp"
#include "platform/LogFont.hpp"
#include "platform/TextoFreeType.hpp"

namespace kp = kt_platform;

namespace {

constexpr kp::ColorRef kBlanco = 0xF8FCF8, kNegro = 0, kVerde = 0x00FC00;

kp::ColorRef At(const kp::PixelBuffer& b, int x, int y) {
  return kp::ColorDe565(reinterpret_cast<const uint16_t*>(b.Fila(y))[x]);
}

// A white 16-bit bitmap with a context and the FreeType renderer.
class Texto : public testing::Test {
 protected:
  void Prepara(int w, int h) {
    bmp_ = kp::Bitmap::CreaCompatible(w, h);
    dc_.Selecciona(bmp_.get());
    const kp::Brocha blanca(0xFFFFFF);
    dc_.FillRect(kp::Rect{0, 0, w, h}, &blanca);
    kp::Registra_DibujanteTexto(&dibujante_);
  }
  void TearDown() override {
    kp::Registra_DibujanteTexto(nullptr);
    dc_.Selecciona(kp::ObjetoStock(13));
    dc_.Selecciona(kp::ObjetoStock(kp::kStockBitmapInicial));
  }
  void Fuente(const kp::LOGFONTW& lf) {
    fuente_ = std::make_unique<kp::Fuente>(kp::DescripcionDeLogFont(lf));
    dc_.Selecciona(fuente_.get());
  }
  static kp::LOGFONTW Arial(int alto) {
    kp::LOGFONTW lf;
    lf.lfHeight = alto;
    wcscpy(lf.lfFaceName, L"Arial");
    return lf;
  }
  const kp::PixelBuffer& Px() const { return bmp_->Pixeles(); }
  void Guarda(const std::string& nombre) const {
    kt_test::EscribePNG(nombre, Px().width, Px().height, [this](int x, int y) { return At(Px(), x, y); });
  }
  int Cuenta(kp::ColorRef c, const kp::Rect& r) const {
    int n = 0;
    for (int y = r.top; y < r.bottom; y++)
      for (int x = r.left; x < r.right; x++) n += At(Px(), x, y) == c;
    return n;
  }

  kp::DibujanteFreeType dibujante_;
  std::unique_ptr<kp::Bitmap> bmp_;
  std::unique_ptr<kp::Fuente> fuente_;
  kp::ContextoDispositivo dc_;
};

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
  EXPECT_EQ(Cuenta(kVerde, caja) + Cuenta(kNegro, caja), w * h);
  EXPECT_GT(Cuenta(kNegro, caja), w * h / 10);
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
  EXPECT_EQ(Cuenta(kNegro, kp::Rect{0, 0, 120, 40}) + Cuenta(kBlanco, kp::Rect{0, 0, 120, 40}), 120 * 40);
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
  lf.lfEscapement = 300;  // 30 degrees counter-clockwise
  lf.lfWeight = 700;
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
    if (c.esperado.right >= 0) EXPECT_EQ(r.right, c.esperado.right);
    if (c.esperado.bottom >= 0) EXPECT_EQ(r.bottom, c.esperado.bottom);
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
