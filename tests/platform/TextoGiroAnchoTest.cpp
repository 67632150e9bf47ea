// What the font record and the target change in drawn text: escapement and
// orientation, the average width, anti-aliasing on true-colour targets
// against one-bit glyphs on masks, palettes and mix modes, the glyph cache,
// and DrawText's clipping to its rectangle.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "TextoPrueba.hpp"
#include "platform/DrawText.hpp"

using kt_test::At;
using kt_test::Texto;

namespace {

TEST_F(Texto, EscapementTurnsTheLineOrientationEachCharacter) {
  // "IIII": upright, each I a tall thin bar; turned by a quarter, a flat one.
  struct Caso {
    const char* legend;
    int escapement, orientacion;
    bool ancha, alta;  // ink wider / taller than 12 pixels
  };
  const Caso casos[] = {
      {"upright on a level line", 0, 0, true, true},
      {"flat characters on a level line", 0, 900, true, false},
      {"turned line and characters", 900, 900, true, true},
      {"upright characters up a turned line", 900, 0, false, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    Prepara(120, 120);
    kp::LOGFONTW lf = Arial(-20);
    lf.lfEscapement = c.escapement;
    lf.lfOrientation = c.orientacion;
    Fuente(lf);
    dc_.SetBkMode(kp::kTransparente);
    ASSERT_TRUE(dc_.TextOut(50, 60, L"IIII"));
    Guarda(std::string("texto_giro_") + std::to_string(c.escapement) + "_" + std::to_string(c.orientacion) + ".png");
    const kp::Rect t = Tinta(Blanco());
    EXPECT_EQ(t.right - t.left > 12, c.ancha) << t.right - t.left;
    EXPECT_EQ(t.bottom - t.top > 12, c.alta) << t.bottom - t.top;
  }
}

TEST_F(Texto, WidthScalesTheCharactersAcross) {
  Prepara(400, 60);
  // Liberation Sans: average character 1176 / 2048 em, 11.5 pixels at 20.
  struct Caso {
    const char* legend;
    int ancho;
    double razon;  // extent against the natural one
  };
  const Caso casos[] = {{"natural", 0, 1.0}, {"condensed", 6, 6 / 11.48}, {"widened", 23, 23 / 11.48}};
  int natural = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    kp::LOGFONTW lf = Arial(-20);
    lf.lfWidth = c.ancho;
    Fuente(lf);
    int w = 0, h = 0;
    ASSERT_TRUE(dc_.GetTextExtent(L"Condensed labels", w, h));
    EXPECT_EQ(h, 22);  // the height does not change
    if (c.ancho == 0) natural = w;
    EXPECT_NEAR(static_cast<double>(w) / natural, c.razon, 0.08);
  }
  // The drawn ink follows the extent.
  kp::LOGFONTW lf = Arial(-20);
  lf.lfWidth = 6;
  Fuente(lf);
  dc_.SetBkMode(kp::kTransparente);
  int w = 0, h = 0;
  dc_.GetTextExtent(L"Condensed labels", w, h);
  dc_.TextOut(10, 10, L"Condensed labels");
  Guarda("texto_estrecho.png");
  const kp::Rect t = Tinta(Blanco());
  EXPECT_LE(t.right, 10 + w + 1);
  EXPECT_GE(t.right - t.left, w - 4);
  EXPECT_GE(t.bottom - t.top, 14);
}

// True-colour targets in the copy mode blend grey glyphs; masks, palettes,
// the other mix modes and non-antialiased fonts get one-bit glyphs, the
// same pixels on each.
TEST_F(Texto, AntiAliasedOnTrueColourOneBitElsewhere) {
  struct Caso {
    const char* legend;
    int bits, rop2;
    bool sin_suavizado;
    bool grises;
  };
  const Caso casos[] = {
      {"16 bits", 16, kp::kR2CopyPen, false, true},  {"24 bits", 24, kp::kR2CopyPen, false, true},
      {"32 bits", 32, kp::kR2CopyPen, false, true},  {"16 bits, non-antialiased font", 16, kp::kR2CopyPen, true, false},
      {"1-bit mask", 1, kp::kR2CopyPen, false, false}, {"8-bit palette", 8, kp::kR2CopyPen, false, false},
      {"16 bits, not-xor", 16, kp::kR2NotXorPen, false, false},
  };
  std::vector<bool> una_referencia;  // the one-bit glyphs' pixels, from the first case that has them
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    Prepara(160, 40, c.bits);
    kp::LOGFONTW lf = Arial(-18);
    if (c.sin_suavizado) lf.lfQuality = kp::kCalidadSinSuavizado;
    Fuente(lf);
    dc_.SetBkMode(kp::kTransparente);
    dc_.SetTextColor(0);
    // not-xor of black over white gives black, as copying does
    dc_.SetROP2(c.rop2);
    ASSERT_TRUE(dc_.TextOut(6, 8, L"Kartovel 45"));
    Guarda(std::string("texto_") + std::to_string(c.bits) + "_" + std::to_string(c.rop2) + (c.sin_suavizado ? "_mono" : "") + ".png");
    const kp::ColorRef blanco = Blanco(), negro = kp::CuantizaColor(Px(), 0);
    const int intermedios = CuentaSi(kp::Rect{0, 0, 160, 40}, [&](kp::ColorRef p) { return p != blanco && p != negro; });
    const int negros = Cuenta(negro, kp::Rect{0, 0, 160, 40});
    EXPECT_GT(negros, 60);
    if (c.grises) {
      EXPECT_GT(intermedios, 60);
      continue;
    }
    EXPECT_EQ(intermedios, 0);
    std::vector<bool> tinta;
    for (int y = 0; y < 40; y++)
      for (int x = 0; x < 160; x++) tinta.push_back(At(Px(), x, y) == negro);
    if (una_referencia.empty()) una_referencia = tinta;
    EXPECT_TRUE(tinta == una_referencia) << "one-bit glyphs differ between targets";
  }
}

TEST_F(Texto, XorTextDrawnTwiceLeavesTheTargetAsItWas) {
  Prepara(160, 40);
  const kp::Brocha fondo(0x3060C0);
  dc_.FillRect(kp::Rect{0, 0, 80, 40}, &fondo);
  std::vector<kp::ColorRef> antes;
  for (int y = 0; y < 40; y++)
    for (int x = 0; x < 160; x++) antes.push_back(At(Px(), x, y));
  Fuente(Arial(-18));
  dc_.SetBkMode(kp::kTransparente);
  dc_.SetTextColor(0xFFFFFF);
  dc_.SetROP2(kp::kR2XorPen);
  dc_.TextOut(6, 8, L"Rubber band");
  int cambiados = 0;
  for (int y = 0; y < 40; y++)
    for (int x = 0; x < 160; x++) cambiados += At(Px(), x, y) != antes[static_cast<size_t>(y * 160 + x)];
  EXPECT_GT(cambiados, 60);
  dc_.TextOut(6, 8, L"Rubber band");
  for (int y = 0; y < 40; y++)
    for (int x = 0; x < 160; x++) ASSERT_EQ(At(Px(), x, y), antes[static_cast<size_t>(y * 160 + x)]) << x << "," << y;
}

// Blending puts each pixel between the text colour and what was there.
TEST_F(Texto, BlendedPixelsLieBetweenTextAndBackground) {
  Prepara(160, 40, 24);
  const kp::Brocha azul(0xC00000);
  dc_.FillRect(kp::Rect{0, 0, 160, 40}, &azul);
  Fuente(Arial(-18));
  dc_.SetBkMode(kp::kTransparente);
  dc_.SetTextColor(0x0000FF);  // red
  dc_.TextOut(6, 8, L"Blend 88");
  Guarda("texto_mezcla.png");
  int mezclados = 0;
  for (int y = 0; y < 40; y++) {
    for (int x = 0; x < 160; x++) {
      const kp::ColorRef p = At(Px(), x, y);
      const int r = p & 0xFF, g = p >> 8 & 0xFF, b = p >> 16 & 0xFF;
      ASSERT_EQ(g, 0);
      ASSERT_NEAR(r + b * 255.0 / 0xC0, 255, 2) << x << "," << y;  // r / 255 + b / 0xC0 = 1
      mezclados += r > 0 && b > 0;
    }
  }
  EXPECT_GT(mezclados, 40);
}

// The cache hands back the glyph each call asks for: a renderer that has
// drawn every label before draws them as a new one does.
TEST_F(Texto, CachedGlyphsDrawAsFreshOnes) {
  struct Etiqueta {
    int x, y, angulo, ancho, alto;
    bool mono;
    const wchar_t* texto;
  };
  const Etiqueta etiquetas[] = {{10, 10, 0, 0, 14, false, L"Main Street"},   {10, 40, 0, 5, 14, false, L"Main Street"},
                                {10, 70, 0, 0, 14, true, L"Main Street"},    {150, 100, 450, 0, 14, false, L"Main Street"},
                                {150, 100, 300, 0, 14, false, L"Main Street"}, {40, 150, 1800, 0, 16, false, L"Via Roma"},
                                {200, 40, 2700, 0, 12, false, L"Rue \xC9loi"}};
  auto Pinta = [&](kp::DibujanteFreeType& d, std::vector<kp::ColorRef>& px) {
    Prepara(300, 200);
    kp::Registra_DibujanteTexto(&d);
    dc_.SetBkMode(kp::kTransparente);
    for (const Etiqueta& e : etiquetas) {
      kp::LOGFONTW lf = Arial(e.alto);
      lf.lfWidth = e.ancho;
      lf.lfEscapement = lf.lfOrientation = e.angulo;
      if (e.mono) lf.lfQuality = kp::kCalidadSinSuavizado;
      Fuente(lf);
      dc_.TextOut(e.x, e.y, e.texto);
    }
    px.clear();
    for (int y = 0; y < 200; y++)
      for (int x = 0; x < 300; x++) px.push_back(At(Px(), x, y));
  };
  kp::DibujanteFreeType usado, nuevo;
  std::vector<kp::ColorRef> primera, segunda, fresca;
  Pinta(usado, primera);
  Pinta(usado, segunda);
  Guarda("texto_cache.png");
  Pinta(nuevo, fresca);
  EXPECT_TRUE(primera == segunda);
  EXPECT_TRUE(segunda == fresca);
}

TEST_F(Texto, DrawTextClipsToItsRectangleUnlessAskedNot) {
  struct Caso {
    const char* legend;
    unsigned flags;
    bool recorte_previo;  // the context clips to the left half first
    kp::Rect dentro;      // where ink may be
  };
  const kp::Rect celda{20, 10, 80, 30};
  const Caso casos[] = {
      {"clipped to the cell", kp::kDtSingleLine | kp::kDtVCenter, false, celda},
      {"not clipped", kp::kDtSingleLine | kp::kDtVCenter | kp::kDtNoClip, false, {0, 0, 200, 40}},
      {"within the context's own clip", kp::kDtSingleLine | kp::kDtVCenter, true, {20, 10, 50, 30}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    Prepara(200, 40);
    Fuente(Arial(16));
    dc_.SetBkMode(kp::kOpaco);
    dc_.SetBkColor(0x00FF00);
    const kp::Region mitad(kp::Rect{0, 0, 50, 40});
    if (c.recorte_previo) dc_.SelectClipRgn(&mitad);
    kp::Rect r = celda;
    kp::DrawText(dc_, L"A list cell text far too long", r, c.flags);
    Guarda(std::string("texto_recorte_") + std::to_string(&c - casos) + ".png");
    const kp::Rect t = Tinta(Blanco());
    EXPECT_GE(t.left, c.dentro.left);
    EXPECT_GE(t.top, c.dentro.top);
    EXPECT_LE(t.right, c.dentro.right);
    EXPECT_LE(t.bottom, c.dentro.bottom);
    EXPECT_GT(t.right - t.left, 20);
    // The context's clip is what it was before.
    kp::Region ahora;
    EXPECT_EQ(dc_.GetClipRgn(ahora), c.recorte_previo ? 1 : 0);
    if (c.recorte_previo) {
      EXPECT_TRUE(ahora == mitad);
    }
    if (!(c.flags & kp::kDtNoClip) && !c.recorte_previo) {
      EXPECT_EQ(t.right, celda.right);
    }
    dc_.SelectClipRgn(nullptr);
  }
}

}  // namespace
