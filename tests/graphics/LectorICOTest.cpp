// Icon files (.ico) written by ImageMagick and Pillow, read into an image
// and its mask, the symbols and waypoints drawn from them, and damaged
// icon files.
#include <gtest/gtest.h>

#include <string>

#include "DibIGTestSupport.hpp"
#include "IDCTestSupport.hpp"
#include "base/DString.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "graphics/bitmaps/DibIGyMask.hpp"
#include "graphics/bitmaps/LectorICO.hpp"
#include "graphics/context/IDC.hpp"

namespace {

using kt_dib_test::Fixture;
using kt_dib_test::Nombre;

bool Decodifica(const std::string& bytes, TDibIG& img, TDibIG& mask, DString& error) {
  return Decodifica_ICO(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), img, mask, error);
}

TEST(LectorICO, FilesOfOtherProgramsReadAsTheyReadThem) {
  struct Caso {
    const char* fichero;
    const char* lectura;  // ImageMagick's reading of the image chosen
  } casos[] = {
      {"im-multi.ico", "im-multi.txt"},   // 48, 32, 16 px at 32 bits: the 32 px one
      {"im-4bit.ico", "im-4bit-ico.txt"},  // palette and AND mask
      {"pil-png.ico", "pil-png.txt"},      // a PNG image
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.fichero);
    TDibIG img, mask;
    DString error;
    ASSERT_TRUE(Decodifica(kt_test::ReadFile(Fixture(c.fichero)), img, mask, error)) << error.c_str();
    EXPECT_EQ(32, img.Width());
    EXPECT_EQ(-32, img.Height());  // top-down
    EXPECT_EQ(24, img.Bits_Per_Pixel());
    EXPECT_EQ(1, mask.Bits_Per_Pixel());
    int transparentes = 0, malos = 0;
    for (const auto& p : kt_test::LeePixelesIM(kt_test::ReadFile(Fixture(c.lectura)))) {
      const bool t = p.a < 128;
      transparentes += t;
      const TColorIG col = img.GetPixel(p.x, p.y);
      const bool bien = mask.GetPixelIndex(p.x, p.y) == unsigned(t) &&
                        (t ? col.color == TColorIG(0, 0, 0).color
                           : col.Red() == p.r && col.Green() == p.g && col.Blue() == p.b);
      if (!bien && ++malos <= 5) ADD_FAILURE() << "pixel " << p.x << "," << p.y;
    }
    EXPECT_GT(transparentes, 100);  // the corners around the disc
    EXPECT_LT(transparentes, 900);
  }
}

TEST(LectorICO, DamagedFilesAreRefused) {
  const std::string bueno = kt_test::ReadFile(Fixture("im-4bit.ico"));
  auto con = [](std::string b, size_t pos, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b[pos + i] = static_cast<char>(v >> (8 * i));
    return b;
  };
  const size_t dib = 22;  // the only image follows its directory entry
  struct Caso {
    const char* legend;
    std::string bytes;
    const char* error;
  } casos[] = {
      {"empty", "", "Not an icon file"},
      {"a cursor (type 2)", con(bueno, 2, 2, 2), "Not an icon file"},
      {"no image", con(bueno, 4, 0, 2), "Icon directory cut short"},
      {"directory beyond the file", con(bueno, 4, 5000, 2), "Icon directory cut short"},
      {"image beyond the file", con(bueno, 18, 0xFFFFFFF0u, 4), "Icon image outside the file"},
      {"image larger than the file", con(bueno, 14, 0x7FFFFFFF, 4), "Icon image outside the file"},
      {"width 0", con(bueno, dib + 4, 0, 4), "Icon image size"},
      {"width 100000", con(bueno, dib + 4, 100000, 4), "Icon image size"},
      {"negative height", con(bueno, dib + 8, 0xFFFFFFC0u, 4), "Icon image size"},
      {"3 bits per pixel", con(bueno, dib + 14, 3, 2), "Icon image depth"},
      {"run-length image", con(bueno, dib + 16, 2, 4), "Compressed icon images are not supported"},
      {"header size past the image", con(bueno, dib, 100000, 4), "Icon image header size"},
      {"pixels cut", bueno.substr(0, bueno.size() - 200), "Icon image outside the file"},
      {"damaged PNG", con(kt_test::ReadFile(Fixture("pil-png.ico")), 22 + 20, 0x7FFFFFFF, 4), nullptr},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TDibIG img, mask;
    ASSERT_TRUE(img.Crea(2, 2, 24));
    DString error;
    EXPECT_FALSE(Decodifica(c.bytes, img, mask, error));
    if (c.error) EXPECT_STREQ(c.error, error.c_str());
    else EXPECT_FALSE(error.IsEmpty());
    EXPECT_EQ(0, img.Bits_Per_Pixel());
    EXPECT_EQ(0, mask.Bits_Per_Pixel());
  }
}

// A symbol read from an icon file is keyed like a bitmap symbol: its
// transparent pixels hold a colour that no visible pixel has.
TEST(LectorICO, IconSymbolIsKeyedByAColourOfItsOwn) {
  TDibIGyMask s;
  DString error;
  ASSERT_TRUE(s.Lee(Nombre(Fixture("im-multi.ico")), error));
  ASSERT_FALSE(s.Es_Vacio());
  EXPECT_EQ(32, s.Width());
  const uint16_t clave = s.color_transparente().Col16bits();
  int claves = 0;
  for (int y = 0; y < s.AHeight(); ++y)
    for (int x = 0; x < s.Width(); ++x) {
      const bool t = s.Mask().GetPixelIndex(x, y) == 1;
      claves += t;
      EXPECT_EQ(t, s.Dib().GetPixel(x, y).Col16bits() == clave) << x << "," << y;
    }
  EXPECT_GT(claves, 100);

  TIconIG icono;
  EXPECT_TRUE(icono.Carga(Nombre(Fixture("pil-png.ico")), 0));
  EXPECT_FALSE(icono.Cargado());  // no platform handle
  ASSERT_NE(nullptr, icono.imagen);
  ASSERT_NE(nullptr, icono.mascara);
  TIconIG copia(icono);
  EXPECT_NE(copia.imagen, icono.imagen);
}

// The icon drawn by the context: its 32 × 32 box at the point, the ground
// left where the icon is transparent.
TEST(LectorICO, ContextDrawsTheIconOverTheGround) {
  TIconIG icono;
  ASSERT_TRUE(icono.Carga(Nombre(Fixture("im-multi.ico")), 0));
  kt_test::Lienzo16 l(64, 64);
  IDC dc;
  dc.BeginPaint(&l.dc);
  dc.DrawIconIG(TPointIG(16, 16), icono);
  dc.EndPaint();
  kt_test::GuardaPNG565("ico_dibujado.png", l.Pixeles());
  const kt_platform::ColorRef blanco = 0xF8FCF8;
  EXPECT_EQ(blanco, l.At(17, 17));  // a transparent corner of the icon
  EXPECT_EQ(blanco, l.At(5, 5));    // outside the box
  const kt_platform::ColorRef centro = l.At(32, 32);
  EXPECT_EQ(kt_platform::RGBref(16, 88, 216), centro);  // the blue square (565)
  const kt_platform::ColorRef disco = l.At(32, 26);  // the red disc, resampled by ImageMagick
  EXPECT_EQ(200u, disco & 0xFF);
  EXPECT_LT(disco >> 16 & 0xFF, 64u);
}

}  // namespace
