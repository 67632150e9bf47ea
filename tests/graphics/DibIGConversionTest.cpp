/*
 * Converts TDibIG bitmaps between depths and compares their pixels with the colours read
 * beforehand. ConvertDIB_Bits is used in two forms: with one argument it replaces the bitmap
 * itself, with two it fills a second bitmap and leaves the source alone. Colours expected after a
 * move to 16 bits pass through Cuantiza565, because that depth drops low bits. Pairs without a
 * conversion must keep depth and colours. The last test writes a converted bitmap to disk and
 * compares it with what ImageMagick reads.
 */
#include <gtest/gtest.h>

#include <string>

#include "DibIGTestSupport.hpp"
#include "base/FicheroQOR.hpp"
#include "graphics/bitmaps/DibIG.hpp"

namespace {

using kt_dib_test::Fixture;
using kt_dib_test::LeeBmp;

// Clears the low three bits of red and blue and the low two of green, as a store at 16 bits does:
// (200, 100, 50) becomes (200, 100, 48).
TColorIG Cuantiza565(const TColorIG& c) { return TColorIG(c.Red() & 0xF8, c.Green() & 0xFC, c.Blue() & 0xF8); }

// A 24-bit bitmap with every pixel different.
void Llena(TDibIG& dib, int bits, int alto = 7) {
  ASSERT_TRUE(dib.Crea(13, alto, bits));
  for (int y = 0; y < dib.AHeight(); ++y)
    for (int x = 0; x < 13; ++x) dib.SetPixel(x, y, TColorIG(x * 19 + 3, y * 37 + 1, (x * y * 11) & 255));
}

TEST(DibIGConversion, DeepDepthsPixelByPixel) {
  struct Caso {
    const char* legend;
    int desde, hasta;
    bool cuantiza;  // the result holds the RGB565 quantisation of the source
  } casos[] = {
      {"24 -> 16", 24, 16, true}, {"32 -> 16", 32, 16, true}, {"32 -> 24", 32, 24, false},
      {"16 -> 24", 16, 24, false}, {"top-down 24 -> 16", 24, 16, true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    const int alto = std::string(c.legend).find("top-down") == 0 ? -7 : 7;
    TDibIG dib, fuente;
    Llena(dib, c.desde, alto);
    // The conversion below works in place, so this copy keeps the source colours for the
    // comparison. For 16 -> 24 it already holds quantised pixels, hence no second quantisation in
    // the table.
    ASSERT_TRUE(fuente.Asigna(dib));
    dib.ConvertDIB_Bits(c.hasta);
    EXPECT_EQ(c.hasta, dib.Bits_Per_Pixel());
    EXPECT_EQ(alto, dib.Height());
    EXPECT_EQ(13, dib.Width());
    EXPECT_EQ(dib.BitsSize(), dib.GetInfo()->biSizeImage);
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 13; ++x) {
        const TColorIG s = fuente.GetPixel(x, y);
        EXPECT_EQ((c.cuantiza ? Cuantiza565(s) : s).color, dib.GetPixel(x, y).color) << x << "," << y;
      }
  }
}

// 16-bit pixels are RGB565 both ways: 16 -> 24 gives back exactly what
// GetPixel shows, for every 16-bit value.
TEST(DibIGConversion, SixteenToTwentyFourReads565) {
  TDibIG dib;
  ASSERT_TRUE(dib.Crea(256, 256, 16));
  // The unsigned overload stores the raw word, and 256 x 256 pixels hold each 16-bit value once:
  // 0x1234 goes to x 0x34, y 0x12.
  for (unsigned v = 0; v < 65536; ++v) dib.SetPixel(v % 256, v / 256, v);
  TDibIG copia;
  ASSERT_TRUE(copia.Asigna(dib));
  dib.ConvertDIB_16_24();
  ASSERT_EQ(24, dib.Bits_Per_Pixel());
  int malos = 0;
  for (unsigned v = 0; v < 65536; ++v) {
    TColorIG esperado;
    esperado.Lee16bits(static_cast<uint16_t>(v));
    malos += dib.GetPixel(v % 256, v / 256) != esperado || copia.GetPixel(v % 256, v / 256) != esperado;
  }
  EXPECT_EQ(0, malos);
  dib.ConvertDIB_24_16();
  for (unsigned v = 0; v < 65536; v += 97) EXPECT_EQ(v, dib.GetPixelIndex(v % 256, v / 256));
}

TEST(DibIGConversion, PaletteFixturesTo24And16) {
  for (const char* fichero : {"im-1bit.bmp", "im-4bit.bmp", "im-8bit.bmp", "gray-2bit.bmp"}) {
    SCOPED_TRACE(fichero);
    TDibIG pal;
    ASSERT_TRUE(LeeBmp(pal, Fixture(fichero)));
    TDibIG d24, d16;
    pal.ConvertDIB_Bits(24, d24);
    pal.ConvertDIB_Bits(16, d16);
    const bool uno = pal.Bits_Per_Pixel() == 1;
    EXPECT_EQ(uno ? 1 : 24, d24.Bits_Per_Pixel());  // 1-bit bitmaps are not converted
    EXPECT_EQ(uno ? 1 : 16, d16.Bits_Per_Pixel());
    for (int y = 0; y < pal.AHeight(); ++y)
      for (int x = 0; x < pal.Width(); ++x) {
        EXPECT_EQ(pal.GetPixel(x, y).color, d24.GetPixel(x, y).color) << x << "," << y;
        EXPECT_EQ((uno ? pal.GetPixel(x, y) : Cuantiza565(pal.GetPixel(x, y))).color, d16.GetPixel(x, y).color);
      }
  }
}

TEST(DibIGConversion, InPlaceTableAndUnchangedPairs) {
  struct Caso {
    // resultado is the depth after the call, which can be the starting one: 8 -> 32 converts,
    // while 4, 16 and 24 -> 32, 24 -> 8 and the 1-bit sources stay as they were.
    int desde, hasta, resultado;
  } casos[] = {
      {1, 24, 1}, {1, 16, 1},  {2, 24, 24},  {4, 24, 24},  {8, 24, 24},  {4, 16, 16},  {8, 16, 16},
      {8, 32, 32}, {4, 32, 4}, {24, 32, 24}, {16, 32, 16}, {24, 8, 24}, {16, 16, 16}, {32, 32, 32},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(testing::Message() << c.desde << " -> " << c.hasta);
    TDibIG dib;
    ASSERT_TRUE(dib.Crea(5, 3, c.desde));
    if (c.desde <= 8) {
      dib.SetColorIndex(1, TColorIG(200, 100, 50));
      dib.SetPixel(4, 2, 1u);
    } else {
      // Blue is 48 because its low three bits are clear, so a 16-bit source stores the colour
      // without loss.
      dib.SetPixel(4, 2, TColorIG(200, 100, 48));
    }
    const TColorIG antes = dib.GetPixel(4, 2);
    dib.ConvertDIB_Bits(c.hasta);
    EXPECT_EQ(c.resultado, dib.Bits_Per_Pixel());
    const TColorIG despues = dib.GetPixel(4, 2);
    EXPECT_EQ((c.resultado == 16 ? Cuantiza565(antes) : antes).color, despues.color);
  }
  TDibIG vacio;
  vacio.ConvertDIB_Bits(16);
  EXPECT_EQ(0, vacio.Bits_Per_Pixel());
}

TEST(DibIGConversion, EightBitsTo32KeepTheTableWord) {
  TDibIG dib;
  ASSERT_TRUE(dib.Crea(3, 1, 8));
  dib.GetPallete()[7].rgbReserved = 0x80;
  dib.SetColorIndex(7, TColorIG(1, 2, 3));
  // Written again after SetColorIndex, so the check does not depend on whether that call keeps the
  // reserved byte.
  dib.GetPallete()[7].rgbReserved = 0x80;
  dib.SetPixel(2, 0, 7u);
  dib.ConvierteDIB_Pal_32();
  ASSERT_EQ(32, dib.Bits_Per_Pixel());
  EXPECT_EQ(TColorIG(1, 2, 3).color, dib.GetPixel(2, 0).color);
  // Byte 11 is 4 * 2 + 3, the fourth byte of pixel 2, which takes the reserved byte of its table
  // entry.
  EXPECT_EQ(0x80, dib.Fila(0)[11]);
}

TEST(DibIGConversion, CopyingConversionLeavesTheSource) {
  TDibIG dib, out;
  Llena(dib, 24);
  dib.ConvertDIB_Bits(16, out);
  EXPECT_EQ(24, dib.Bits_Per_Pixel());
  EXPECT_EQ(16, out.Bits_Per_Pixel());
  dib.ConvertDIB_Bits(24, out);
  EXPECT_EQ(24, out.Bits_Per_Pixel());
  EXPECT_EQ(dib.GetPixel(12, 6).color, out.GetPixel(12, 6).color);
  EXPECT_NE(dib.GetBits(), out.GetBits());
}

TEST(DibIGConversion, Greys) {
  TDibIG d24, g;
  Llena(d24, 24);
  d24.ConvertDIB_Grises(g);
  ASSERT_EQ(8, g.Bits_Per_Pixel());
  EXPECT_TRUE(g.EsSoloGrises());
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 13; ++x) {
      const int m = d24.GetPixel(x, y).MediaGris();
      EXPECT_EQ(TColorIG(m, m, m).color, g.GetPixel(x, y).color);
    }
  TDibIG d32, g32;
  ASSERT_TRUE(LeeBmp(d32, Fixture("im-32bit.bmp")));
  d32.ConvertDIB_Grises(g32);
  ASSERT_EQ(32, g32.Bits_Per_Pixel());
  for (int x = 0; x < 13; ++x) {
    const int m = d32.GetPixel(x, 3).MediaGris();
    EXPECT_EQ(TColorIG(m, m, m).color, g32.GetPixel(x, 3).color);
    EXPECT_EQ(d32.Fila(3)[4 * x + 3], g32.Fila(3)[4 * x + 3]);  // alpha kept
  }
}

// A 16-bit bitmap made by conversion is written with its RGB565 masks, so
// other programs read the same colours (ImageMagick widens 5 and 6 bits by
// scaling, hence the comparison at field precision).
TEST(DibIGConversion, Converted16BitFilesReadByImageMagick) {
  kt_test::TempDir dir;
  TDibIG dib;
  ASSERT_TRUE(LeeBmp(dib, Fixture("im-24bit.bmp")));
  dib.ConvertDIB_Bits(16);
  TFicheroQOR f;
  ASSERT_TRUE(f.Abre(kt_dib_test::Nombre(dir.file("c.bmp")), FQ_WRITE | FQ_BINARY));
  ASSERT_TRUE(dib.Save_BMP_FicheroQOR(f, true, nullptr));
  f.Cierra();
  const auto im = kt_test::LeeConImageMagick(dir.file("c.bmp"));
  // Stops here if ImageMagick returned no pixels; the loop below would otherwise pass without
  // comparing anything.
  ASSERT_EQ(91u, im.size());
  for (const auto& p : im) {
    const TColorIG c = kt_dib_test::PixelImagen(dib, p.x, p.y);
    // Scales the 8-bit value back to its 5-bit field with rounding. Field 25 (red 200) is widened
    // to 206, and (206 * 31 + 127) / 255 gives 25 again.
    EXPECT_EQ(c.Red() >> 3, (p.r * 31 + 127) / 255);
    EXPECT_EQ(c.Green() >> 2, (p.g * 63 + 127) / 255);
    EXPECT_EQ(c.Blue() >> 3, (p.b * 31 + 127) / 255);
  }
}

}  // namespace
