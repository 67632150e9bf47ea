/*
 * Checks the GIF reader against ImageMagick's decoding of the same files, against hand-built LZW
 * streams and against files it must refuse. Lee_GIF_Dib takes a path and gives back an error text,
 * while Decodifica_GIF takes an open file and is fed from memory, so that a test can choose single
 * codes. Images come out bottom-up, so matching a raw row to ImageMagick's row y means using
 * AHeight() - 1 - y. The tests share no state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DibIGTestSupport.hpp"
#include "base/DString.hpp"
#include "base/FicheroQOR.hpp"
#include "base/FicheroQORdatos.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "graphics/bitmaps/LectorGIF.hpp"

namespace {

using kt_dib_test::ComparaConIM;
using kt_dib_test::Nombre;
using kt_dib_test::PixelImagen;

std::string Gif(const std::string& nombre) { return kt_test::DataPath("gif/" + nombre); }

::testing::AssertionResult LeeGif(TDibIG& dib, const std::string& ruta) {
  DString error;
  if (Lee_GIF_Dib(Nombre(ruta), dib, error)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << ruta << ": " << error.c_str();
}

// Taking bytes by value gives a writable buffer that outlives f, whether or not f keeps a pointer
// into it.
bool LeeBytes(TDibIG& dib, std::string bytes) {
  TFicheroQORdatos f(FQ_READ | FQ_BINARY, bytes.data(), static_cast<int>(bytes.size()));
  return Decodifica_GIF(f, dib);
}

// A GIF89a of w x 1 pixels with a 4-entry global table (black, red, green,
// blue), code size 2 and the given LZW data bytes in one sub-block.
std::string GifMinimo(int w, std::vector<uint8_t> datos, int code_size = 2) {
  std::string b = "GIF89a";
  // Flag byte 0x81 announces a global table of 2^(1+1) = 4 entries. The high bytes of width and
  // height are fixed at 0, so w must stay within 255.
  b += {char(w), 0, 1, 0, char(0x81), 0, 0};
  // The explicit length keeps the embedded zero bytes; without it the string would end at the
  // first one.
  b += std::string("\0\0\0\xFF\0\0\0\xFF\0\0\0\xFF", 12);
  // The last byte is the sub-block length, so datos may hold at most 255 bytes. When datos is
  // empty, that 0 already ends the list of blocks.
  b += {',', 0, 0, 0, 0, char(w), 0, 1, 0, 0, char(code_size), char(datos.size())};
  b.append(datos.begin(), datos.end());
  b += {0, ';'};
  return b;
}

TEST(LectorGIF, ImageMagickFilesReadAsImageMagickDecodesThem) {
  struct Caso {
    const char* legend;
    const char* fichero;
    int bits;
    int colores;
  } casos[] = {
      {"2 colours", "im-2col", 1, 2},
      {"16 colours", "im-16col", 4, 16},
      {"256 colours", "im-256col", 8, 256},
      {"16 colours interlaced", "im-16col-interlaced", 4, 16},
      {"256 colours interlaced", "im-256col-interlaced", 8, 256},
      {"GIF87a", "im-16col-87a", 4, 16},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TDibIG dib;
    ASSERT_TRUE(LeeGif(dib, Gif(std::string(c.fichero) + ".gif")));
    EXPECT_EQ(dib.Bits_Per_Pixel(), c.bits);
    EXPECT_EQ(dib.NumColoresPaleta(), c.colores);
    EXPECT_GT(dib.Height(), 0) << "rows bottom-up";
    const auto ref = kt_test::LeePixelesIM(kt_test::ReadFile(Gif(std::string(c.fichero) + ".txt")));
    // An empty reference would leave nothing to compare, so it has to stop the test here.
    ASSERT_FALSE(ref.empty());
    EXPECT_EQ(ComparaConIM(dib, ref), 0);
  }
}

TEST(LectorGIF, InterlacedEqualsPlain) {
  for (const char* base : {"im-16col", "im-256col"}) {
    SCOPED_TRACE(base);
    TDibIG plano, entrelazado;
    ASSERT_TRUE(LeeGif(plano, Gif(std::string(base) + ".gif")));
    ASSERT_TRUE(LeeGif(entrelazado, Gif(std::string(base) + "-interlaced.gif")));
    ASSERT_EQ(plano.Width(), entrelazado.Width());
    ASSERT_EQ(plano.Height(), entrelazado.Height());
    // Colours are compared, not indexes, so the two files may order their palettes differently.
    // The sizes are asserted first because one image's bounds serve for both.
    for (int y = 0; y < plano.AHeight(); ++y)
      for (int x = 0; x < plano.Width(); ++x)
        ASSERT_EQ(plano.GetPixel(x, y).color, entrelazado.GetPixel(x, y).color) << x << "," << y;
  }
}

// 160 x 120 pixels of noise: the code table fills and the encoder clears it.
TEST(LectorGIF, FullCodeTableAndClearCodes) {
  TDibIG dib;
  ASSERT_TRUE(LeeGif(dib, Gif("im-noise.gif")));
  const std::string ppm = kt_test::ReadFile(Gif("im-noise.ppm"));
  const std::string cabecera = "P6\n160 120\n255\n";
  ASSERT_EQ(ppm.compare(0, cabecera.size(), cabecera), 0);
  ASSERT_EQ(dib.Width(), 160);
  ASSERT_EQ(dib.AHeight(), 120);
  int malos = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 160; ++x) {
      // PPM rows run from the top, three bytes per pixel without padding: pixel (2, 1) starts at
      // 15 + 3 * (160 + 2) = 501.
      const size_t p = cabecera.size() + 3 * (static_cast<size_t>(y) * 160 + x);
      const TColorIG c = PixelImagen(dib, x, y);
      const TColorIG esperado{static_cast<uint8_t>(ppm[p]), static_cast<uint8_t>(ppm[p + 1]),
                              static_cast<uint8_t>(ppm[p + 2])};
      // malos grows only for a differing pixel and counts them all, but just the first four are
      // reported singly.
      if (c.color != esperado.color && ++malos < 5) ADD_FAILURE() << "pixel " << x << "," << y;
    }
  EXPECT_EQ(malos, 0);
}

TEST(LectorGIF, TransparentIndexShapesTheColourTable) {
  TDibIG dib;
  ASSERT_TRUE(LeeGif(dib, Gif("im-16col-transparent.gif")));
  EXPECT_EQ(dib.Bits_Per_Pixel(), 4);
  // ImageMagick made the colour of pixel (0, 0) transparent; every other
  // pixel keeps its colour.
  const auto ref = kt_test::LeePixelesIM(kt_test::ReadFile(Gif("im-16col-transparent.txt")));
  // Row 0 of the picture is the last raw row. The index found there is the one that pixels with
  // alpha 0 must share.
  const unsigned indice = dib.GetPixelIndex(0, dib.AHeight() - 1);
  int opacos = 0;
  for (const auto& p : ref) {
    const int fila = dib.AHeight() - 1 - p.y;
    if (p.a == 0) {
      EXPECT_EQ(dib.GetPixelIndex(p.x, fila), indice) << p.x << "," << p.y;
      continue;
    }
    ++opacos;
    const TColorIG c = dib.GetPixel(p.x, fila);
    EXPECT_EQ(c.color, TColorIG(p.r, p.g, p.b).color) << p.x << "," << p.y;
  }
  EXPECT_GT(opacos, 0);
}

TEST(LectorGIF, ColourTableWithTransparency) {
  std::vector<uint8_t> rgb(3 * 256);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i % 250);  // never white
  uint32_t tabla[256];
  struct Caso {
    const char* legend;
    int n, transparente, entradas;
    uint32_t entrada_255;
  } casos[] = {
      {"no transparency keeps the file's entries", 16, -1, 16, 0},
      {"16 entries padded with white", 16, 3, 256, 0xFFFFFF},
      {"256 entries without white: the last becomes white", 256, 3, 256, 0xFFFFFF},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    // Zeroed before each case, so entry 255 still reads 0 when only 16 entries are written.
    std::fill(tabla, tabla + 256, 0u);
    EXPECT_EQ(Tabla_Colores_GIF(rgb.data(), c.n, c.transparente, tabla), c.entradas);
    // Entry 2 comes from bytes 6, 7 and 8, which pins red to the high byte: 0x060708.
    EXPECT_EQ(tabla[2], 6u << 16 | 7u << 8 | 8u);
    EXPECT_EQ(tabla[255], c.entrada_255);
    if (c.n == 16 && c.transparente >= 0) {
      for (int i = 16; i < 256; ++i) EXPECT_EQ(tabla[i], 0xFFFFFFu) << i;
    }
  }
  // A table that holds white keeps its entry 255.
  rgb[3 * 10] = rgb[3 * 10 + 1] = rgb[3 * 10 + 2] = 255;
  Tabla_Colores_GIF(rgb.data(), 256, 0, tabla);
  // Entry 255 comes from bytes 765 to 767, and 765 % 250 = 15, so this is still the file's own
  // colour and not white.
  EXPECT_EQ(tabla[255], 15u << 16 | 16u << 8 | 17u);
}

TEST(LectorGIF, CraftedCodes) {
  // Codes of 3 bits, least significant first. Table: 0..3 colours, 4 clear,
  // 5 end, 6 the first free slot.
  struct Caso {
    const char* legend;
    // The bytes 0x8C 0x0B form 0x0B8C, which read three bits at a time from the low end gives 4,
    // 1, 6, 5.
    std::vector<uint8_t> datos;
    int code_size;
    bool ok;
    std::vector<unsigned> pixeles;  // colour indexes of the line
  } casos[] = {
      // clear, 1, 6 (the free slot: "1" then its first pixel), end
      {"a code equal to the free slot", {0x8C, 0x0B}, 2, true, {1, 1, 1}},
      // clear, 7 (beyond the free slot 6)
      {"a code above the free slot", {0x3C, 0x00}, 2, false, {0, 0, 0}},
      // clear, 2, 7 (beyond the free slot 6)
      {"a bad code after a good one", {0xD4, 0x01}, 2, false, {0, 0, 0}},
      // clear, 3, 2, end: the data end without a full line
      {"a short last line", {0x9C, 0x0A}, 2, true, {3, 2, 0}},
      {"code size 10 stops at once", {0x00}, 10, true, {0, 0, 0}},
      {"no data at all", {}, 2, true, {0, 0, 0}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TDibIG dib;
    EXPECT_EQ(LeeBytes(dib, GifMinimo(3, c.datos, c.code_size)), c.ok);
    // The image has its size even when decoding fails, and pixels that no code reached read as
    // index 0. After the bad code that follows a good one, the decoded 2 must not show either.
    ASSERT_EQ(dib.Width(), 3);
    for (int x = 0; x < 3; ++x) EXPECT_EQ(dib.GetPixelIndex(x, 0), c.pixeles[x]) << x;
  }
}

TEST(LectorGIF, FilesRefusedWithTheirTexts) {
  kt_test::TempDir dir;
  const std::string no_gif = dir.file("no.gif");
  kt_test::WriteFile(no_gif, "GIF7a not really");
  const std::string sin_imagen = dir.file("vacio.gif");
  // Flags 0 mean no colour table, so the trailer follows the 13 header bytes directly. The zeros
  // inside make the length 14 necessary.
  kt_test::WriteFile(sin_imagen, std::string("GIF89a\x01\0\x01\0\0\0\0;", 14));
  const std::string malo = dir.file("malo.gif");
  kt_test::WriteFile(malo, GifMinimo(3, {0x3C, 0x00}));
  struct Caso {
    const char* legend;
    std::string ruta;
    const char* texto;
  } casos[] = {
      {"missing file", dir.file("falta.gif"), "Error opening gif:"},
      {"not GIF8", no_gif, "Error 2 opening gif "},
      {"no image", sin_imagen, "Error 2 opening gif "},
      {"bad code", malo, "Error 2 opening gif "},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TDibIG dib;
    DString error;
    const TStringNomFitx nombre = Nombre(c.ruta);
    EXPECT_FALSE(Lee_GIF_Dib(nombre, dib, error));
    // A file that cannot be opened gets a different text from one that opens but does not decode;
    // both end with the path.
    EXPECT_EQ(std::string(error.c_str()), std::string(c.texto) + nombre.c_str());
  }
}

TEST(LectorGIF, ReReadingReplacesTheColourTable) {
  TDibIG dib;
  ASSERT_TRUE(LeeGif(dib, Gif("im-16col.gif")));
  const TColorIG antes = PixelImagen(dib, 0, 0);
  // Anything left over from this file would show below as a changed colour or a palette count
  // other than 16.
  ASSERT_TRUE(LeeGif(dib, Gif("im-16col-transparent.gif")));
  ASSERT_TRUE(LeeGif(dib, Gif("im-16col.gif")));
  EXPECT_EQ(PixelImagen(dib, 0, 0).color, antes.color);
  EXPECT_EQ(dib.NumColoresPaleta(), 16);
}

}  // namespace
