/*
 * Exercises the TDibIG bitmap itself: header and palette set-up, pixel access at each depth,
 * copying and swapping, filters, image loading and drawing through device contexts. Most tests
 * build a bitmap with Crea, change it through one interface and read it back through another, so
 * that SetPixel is checked against raw bytes from Fila, or a context against GetPixel. Pixel rows
 * are counted in memory order: a positive height means bottom-up, with image row 0 in the last
 * memory row, and a negative height means top-down. Empty bitmaps are tried as well, and calls on
 * them must do nothing or return null, zero or false.
 */
#include "graphics/bitmaps/DibIG.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "DibIGTestSupport.hpp"
#include "base/DString.hpp"
#include "graphics/bitmaps/FiltroDib.hpp"
#include "platform/DeviceContext.hpp"

namespace {

using kt_dib_test::Nombre;

TEST(DibIG, RowSizesAndColourCounts) {
  // Rows are rounded up to four bytes: three 24-bit pixels take 9 bytes and are stored in 12, ten
  // 1-bit pixels take 2 and are stored in 4.
  EXPECT_EQ(12, TDibIG::ScanBytes(3, 24));
  EXPECT_EQ(4, TDibIG::ScanBytes(10, 1));
  EXPECT_EQ(12, TDibIG::ScanBytes(5, 16));
  EXPECT_EQ(4, TDibIG::ScanBytes(7, 2));
  struct Caso {
    int bits;
    // -1 comes back for 2 bits as well as for 3 and 0, although Crea accepts 2 bits and makes a
    // four-entry table. NColors therefore does not tell which depths Crea takes; 0 marks a depth
    // without a table.
    long n;
  } casos[] = {{1, 2}, {2, -1}, {4, 16}, {8, 256}, {16, 0}, {24, 0}, {32, 0}, {3, -1}, {0, -1}};
  for (const auto& c : casos) EXPECT_EQ(c.n, NColors(c.bits)) << c.bits;
}

TEST(DibIG, CreaBuildsTheHeaderOfEachDepth) {
  struct Caso {
    int bits;
    // 3 is BI_BITFIELDS: at 16 bits the header is accompanied by the three colour masks that
    // GetMascaras returns.
    uint32_t compresion;
    int colores;
    uint32_t imagen;  // [bytes] of 5 rows of 11 pixels
  } casos[] = {{1, 0, 2, 20}, {2, 0, 4, 20}, {4, 0, 16, 40}, {8, 0, 256, 60},
               {16, 3, 0, 120}, {24, 0, 0, 180}, {32, 0, 0, 220}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.bits);
    TDibIG dib;
    ASSERT_TRUE(dib.Crea(11, -5, c.bits));
    const TBitmapInfoHeaderIG* h = dib.GetInfo();
    EXPECT_EQ(40u, h->biSize);
    EXPECT_EQ(-5, dib.Height());
    EXPECT_EQ(5, dib.AHeight());
    EXPECT_EQ(1, h->biPlanes);
    EXPECT_EQ(c.compresion, h->biCompression);
    EXPECT_EQ(c.imagen, h->biSizeImage);
    EXPECT_EQ(c.imagen, dib.BitsSize());
    // MemoriaUsada leaves out row padding and rounds down. At 4 bits, 11 * 5 * 4 / 8 gives 27
    // bytes, while BitsSize counts five rows of 8 bytes, 40 in total.
    EXPECT_EQ(11 * 5 * c.bits / 8, dib.MemoriaUsada());
    EXPECT_EQ(c.colores, dib.NumColoresPaleta());
    // Without a palette argument entry i is the grey of value i, even in short tables: entry 1 of
    // a 1-bit bitmap is (1, 1, 1), almost black, not white.
    for (int i = 0; i < c.colores; ++i) EXPECT_EQ(TColorIG(i, i, i).color, TColorIG(dib.GetPallete()[i]).color);
    EXPECT_EQ(c.bits == 16, dib.GetMascaras() != nullptr);
  }
  TDibIG dib;
  ASSERT_TRUE(dib.Crea(2, 2, 16));
  EXPECT_EQ(0xF800u, dib.GetMascaras()[0]);
  EXPECT_EQ(0x07E0u, dib.GetMascaras()[1]);
  EXPECT_EQ(0x001Fu, dib.GetMascaras()[2]);
}

TEST(DibIG, CreaKeepsASameSizedBitmapAndRefusesBadSizes) {
  TDibIG dib;
  ASSERT_TRUE(dib.Crea(4, 4, 24));
  dib.SetPixel(1, 1, TColorIG(9, 8, 7));
  // Asking again for the same size and depth keeps the old pixels, so a caller that wants a blank
  // bitmap must clear it. The change of width further down starts from zero.
  ASSERT_TRUE(dib.Crea(4, 4, 24));
  EXPECT_EQ(TColorIG(9, 8, 7).color, dib.GetPixel(1, 1).color);
  ASSERT_TRUE(dib.Crea(5, 4, 24));
  EXPECT_EQ(0u, dib.GetPixel(1, 1).color);

  struct Caso {
    const char* legend;
    // INT32_MIN has no positive counterpart in 32 bits, so its row count cannot be formed by a
    // plain negation. The last case would need 40,000,000,000 bytes of pixels.
    int w, h, bits;
  } casos[] = {{"3 bits", 4, 4, 3},          {"width 0", 0, 4, 24},
               {"height 0", 4, 0, 24},       {"negative width", -4, 4, 24},
               {"height -2^31", 4, INT32_MIN, 8}, {"above the memory limit", 100000, 100000, 32}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    // On the first pass dib still holds the 5 x 4 bitmap, so a refused size must also drop what
    // was there.
    EXPECT_FALSE(dib.Crea(c.w, c.h, c.bits));
    EXPECT_EQ(nullptr, dib.GetInfo());
    EXPECT_EQ(0, dib.Width());
    EXPECT_EQ(0, dib.Bits_Per_Pixel());
    EXPECT_EQ(nullptr, dib.Fila(0));
  }
}

TEST(DibIG, CreaWithAPalette) {
  const uint32_t paleta[3] = {0x00112233, 0xFF445566, 0x00778899};
  TDibIG dib;
  ASSERT_TRUE(dib.Crea(3, 3, 4, 3, paleta));
  EXPECT_EQ(3, dib.NumColoresPaleta());
  EXPECT_EQ(TColorIG(0x11, 0x22, 0x33).color, TColorIG(dib.GetPallete()[0]).color);
  EXPECT_EQ(0, dib.GetPallete()[1].rgbReserved);  // the top byte is not taken
  int n = 0;
  // GetPalete hands over an array that the caller must free with delete[], and sets n to the
  // number of palette entries.
  std::unique_ptr<uint32_t[]> copia(dib.GetPalete(n));
  ASSERT_EQ(3, n);
  EXPECT_EQ(0x00445566u, copia[1]);
  TDibIG d16;
  ASSERT_TRUE(d16.Crea(2, 2, 16));
  // At 16 bits the array holds the three masks while n is 0, so n cannot serve as the array's
  // length.
  std::unique_ptr<uint32_t[]> mascaras(d16.GetPalete(n));
  EXPECT_EQ(0, n);
  ASSERT_NE(nullptr, mascaras);
  EXPECT_EQ(0x07E0u, mascaras[1]);
  TDibIG d24;
  ASSERT_TRUE(d24.Crea(2, 2, 24));
  EXPECT_EQ(nullptr, std::unique_ptr<uint32_t[]>(d24.GetPalete(n)));
}

TEST(DibIG, PixelsOutsideTheBitmap) {
  for (int bits : {1, 2, 4, 8, 16, 24, 32}) {
    SCOPED_TRACE(bits);
    TDibIG dib;
    ASSERT_TRUE(dib.Crea(5, 3, bits));
    // White leaves non-zero pixels everywhere, so a 0 read outside the bitmap cannot be the value
    // of a neighbour.
    dib.SetAllPixels(TColorIG(255, 255, 255));
    const std::vector<uint8_t> antes(dib.GetBits(), dib.GetBits() + dib.BitsSize());
    for (auto [x, y] : {std::pair{5, 0}, {-1, 0}, {0, 3}, {0, -1}, {INT32_MAX, INT32_MAX}}) {
      dib.SetPixel(x, y, TColorIG(1, 2, 3));
      dib.SetPixel(x, y, 1u);
      EXPECT_EQ(0u, dib.GetPixel(x, y).color);
      EXPECT_EQ(0u, dib.GetPixelIndex(x, y));
    }
    // The comparison takes in the row padding. At 4 bits x = 5 still falls inside the four-byte
    // row, so a stray write there would damage no pixel and show up only here.
    EXPECT_EQ(0, std::memcmp(antes.data(), dib.GetBits(), antes.size()));
  }
  TDibIG vacio;
  EXPECT_EQ(0u, vacio.GetPixel(0, 0).color);
  vacio.SetPixel(0, 0, TColorIG(1, 1, 1));
  vacio.SetAllPixels(TColorIG(1, 1, 1));
}

TEST(DibIG, IndexedPixelsAndTheirBytes) {
  struct Caso {
    int bits;
    int x;
    unsigned valor;
    // The leftmost pixel sits in the high bits. For 2 bits and x 5, the byte is 5 / 4 = 1 and the
    // pixel is the second in it, so value 1 is shifted by four and gives 0x10.
    int byte;         // byte of row 0 that holds it
    uint8_t esperado; // that byte afterwards, from a zero row
  } casos[] = {
      {1, 0, 1, 0, 0x80}, {1, 7, 1, 0, 0x01}, {1, 9, 1, 1, 0x40},  {2, 0, 3, 0, 0xC0}, {2, 3, 2, 0, 0x02},
      {2, 5, 1, 1, 0x10}, {4, 0, 9, 0, 0x90}, {4, 1, 9, 0, 0x09},  {4, 6, 15, 3, 0xF0}, {8, 4, 200, 4, 200},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(testing::Message() << c.bits << " bits, x " << c.x);
    TDibIG dib;
    ASSERT_TRUE(dib.Crea(13, 2, c.bits));
    dib.SetPixelIndex(c.x, 0, c.valor);
    EXPECT_EQ(c.valor, dib.GetPixelIndex(c.x, 0));
    EXPECT_EQ(c.esperado, dib.Fila(0)[c.byte]);
    for (int x = 0; x < 13; ++x)
      if (x != c.x) {
        EXPECT_EQ(0u, dib.GetPixelIndex(x, 0)) << x;
      }
    // Writing 0 must clear the old bits; a store that merely combined the new value with the byte
    // would pass the checks above and fail here.
    dib.SetPixel(c.x, 0, 0u);
    EXPECT_EQ(0, dib.Fila(0)[c.byte]);
  }
  TDibIG d16, d24;
  ASSERT_TRUE(d16.Crea(3, 1, 16));
  d16.SetPixel(2, 0, 0xBEEFu);
  EXPECT_EQ(0xBEEFu, d16.GetPixelIndex(2, 0));
  // Words are stored low byte first: pixel 2 begins at byte 4, which holds 0xEF of 0xBEEF.
  EXPECT_EQ(0xEF, d16.Fila(0)[4]);
  ASSERT_TRUE(d24.Crea(3, 1, 24));
  d24.SetPixel(1, 0, 0xFFu);  // no index at 24 bits
  EXPECT_EQ(0u, d24.GetPixelIndex(1, 0));
  EXPECT_EQ(0u, d24.GetPixel(1, 0).color);
}

TEST(DibIG, ColoursOfEachDepth) {
  TDibIG d16;
  ASSERT_TRUE(d16.Crea(2, 2, 16));
  d16.SetPixel(0, 0, TColorIG(255, 0, 0));
  EXPECT_EQ(TColorIG(248, 0, 0).color, d16.GetPixel(0, 0).color);
  EXPECT_EQ(0xF800u, d16.GetPixelIndex(0, 0));
  d16.SetPixel(1, 1, TColorIG(0, 255, 7));
  EXPECT_EQ(TColorIG(0, 252, 0).color, d16.GetPixel(1, 1).color);

  for (int bits : {24, 32}) {
    TDibIG d;
    ASSERT_TRUE(d.Crea(2, 2, bits));
    // At 24 bits the index is 3, the blue byte of (1, 1), which SetPixel overwrites. At 32 bits it
    // is 4 + 3 = 7, which SetPixel must leave alone.
    d.Fila(1)[bits / 8 + 3 * (bits == 32)] = 0x5A;  // the fourth byte of (1, 1) at 32 bits
    d.SetPixel(1, 1, TColorIG(10, 20, 30));
    EXPECT_EQ(TColorIG(10, 20, 30).color, d.GetPixel(1, 1).color) << bits;
    EXPECT_EQ(30, d.Fila(1)[bits / 8]);  // blue first
    if (bits == 32) {
      EXPECT_EQ(0x5A, d.Fila(1)[7]);
    }
  }
  // Palette depths store the nearest entry.
  const uint32_t paleta[4] = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};  // black, red, green, blue
  TDibIG d4;
  ASSERT_TRUE(d4.Crea(3, 1, 4, 4, paleta));
  d4.SetPixel(0, 0, TColorIG(200, 30, 10));
  EXPECT_EQ(1u, d4.GetPixelIndex(0, 0));
  EXPECT_EQ(TColorIG(255, 0, 0).color, d4.GetPixel(0, 0).color);
}

TEST(DibIG, IndexColorPal) {
  const uint32_t paleta[5] = {0x000000, 0x646464, 0xC8C8C8, 0x646464, 0xFFFFFF};  // greys 0, 100, 200, 100, 255
  TDibIG dib;
  ASSERT_TRUE(dib.Crea(1, 1, 8, 5, paleta));
  struct Caso {
    const char* legend;
    TColorIG c;
    bool cercano;
    int esperado;
  } casos[] = {
      {"exact, first of equal ones", TColorIG(100, 100, 100), false, 1},
      {"nearer to 200", TColorIG(160, 160, 160), true, 2},
      {"tie 100/200 takes the lower index", TColorIG(150, 150, 150), true, 1},
      {"not present, not nearest", TColorIG(150, 150, 150), false, 0},
      {"white", TColorIG(250, 255, 255), true, 4},
  };
  // With cercano false an absent colour gives 0, the same answer as a match at entry 0, so the
  // index alone does not separate the two.
  for (const auto& c : casos) EXPECT_EQ(c.esperado, dib.IndexColorPal(c.c, c.cercano)) << c.legend;
  TDibIG d24;
  ASSERT_TRUE(d24.Crea(1, 1, 24));
  EXPECT_EQ(0, d24.IndexColorPal(TColorIG(0, 0, 0), true));
  EXPECT_EQ(1, d24.IndexColorPal(TColorIG(0, 0, 1), false));
}

TEST(DibIG, SetAllPixelsOfEachDepth) {
  const TColorIG c(0x12, 0x34, 0x56);
  for (int bits : {1, 2, 4, 8, 16, 24, 32}) {
    SCOPED_TRACE(bits);
    TDibIG dib;
    ASSERT_TRUE(dib.Crea(7, -3, bits));
    // Entry 1 exists even at 1 bit. Setting it to the colour first makes the nearest-entry search
    // exact, so palette depths can be held to the same result as 24 bits.
    if (bits <= 8) dib.SetColorIndex(1, c);
    dib.SetAllPixels(c);
    const TColorIG esperado = bits == 16 ? TColorIG(0x10, 0x34, 0x50) : c;
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 7; ++x) EXPECT_EQ(esperado.color, dib.GetPixel(x, y).color) << x << "," << y;
  }
  TDibIG d8;
  ASSERT_TRUE(d8.Crea(3, 2, 8));
  d8.SetAllBytes(7);
  EXPECT_EQ(7u, d8.GetPixelIndex(2, 1));
  EXPECT_EQ(0, d8.Fila(1)[3]);  // padding untouched
}

TEST(DibIG, PaletteHelpers) {
  TDibIG dib;
  ASSERT_TRUE(dib.Crea(2, 2, 8));
  EXPECT_TRUE(dib.EsSoloGrises());
  dib.SetColorIndex(3, TColorIG(1, 2, 3));
  dib.SetColorIndex(256, TColorIG(1, 2, 3));  // outside the table: ignored
  dib.SetColorIndex(-1, TColorIG(1, 2, 3));
  EXPECT_FALSE(dib.EsSoloGrises());
  dib.Crea_Paleta_Grises();
  EXPECT_TRUE(dib.EsSoloGrises());
  EXPECT_EQ(TColorIG(3, 3, 3).color, TColorIG(dib.GetPallete()[3]).color);
  TDibIG d4, d24;
  ASSERT_TRUE(d4.Crea(2, 2, 4));
  // One step away from a grey, so a rewritten entry could not pass unnoticed.
  d4.SetColorIndex(0, TColorIG(9, 9, 10));
  d4.Crea_Paleta_Grises();  // only 256-entry tables
  EXPECT_EQ(TColorIG(9, 9, 10).color, TColorIG(d4.GetPallete()[0]).color);
  ASSERT_TRUE(d24.Crea(2, 2, 24));
  EXPECT_FALSE(d24.EsSoloGrises());
  EXPECT_FALSE(TDibIG().EsSoloGrises());
}

TEST(DibIG, RgbQuadConversions) {
  TRgbQuadIG q;
  q = TColorIG(0x0A, 0x0B, 0x0C);
  EXPECT_EQ(0x0C, q.rgbBlue);
  EXPECT_EQ(0x0A, q.rgbRed);
  // The two words have opposite byte orders: color keeps red in the lowest byte, while Palabra has
  // blue there and the reserved byte on top.
  EXPECT_EQ(0x000C0B0Au, TColorIG(q).color);
  EXPECT_TRUE(q == TColorIG(0x0A, 0x0B, 0x0C));
  q.rgbReserved = 7;
  // Equality ignores the reserved byte, although Palabra includes it.
  EXPECT_TRUE(q == TColorIG(0x0A, 0x0B, 0x0C));
  EXPECT_EQ(0x070A0B0Cu, q.Palabra());
}

TEST(DibIG, SwapRedBlue) {
  for (int bits : {24, 32}) {
    TDibIG dib;
    ASSERT_TRUE(dib.Crea(3, 2, bits));
    dib.SetPixel(2, 1, TColorIG(1, 2, 3));
    dib.Invierte_Rojo_Azul();
    EXPECT_EQ(TColorIG(3, 2, 1).color, dib.GetPixel(2, 1).color) << bits;
  }
}

TEST(DibIG, AsignaAndSwap) {
  TDibIG a, b;
  ASSERT_TRUE(a.Crea(5, -4, 4));
  a.SetColorIndex(2, TColorIG(50, 60, 70));
  a.SetPixel(3, 2, 2u);
  ASSERT_TRUE(b.Asigna(a));
  EXPECT_EQ(-4, b.Height());
  EXPECT_EQ(TColorIG(50, 60, 70).color, b.GetPixel(3, 2).color);
  EXPECT_NE(a.GetBits(), b.GetBits());
  a.SetPixel(3, 2, 0u);
  EXPECT_EQ(2u, b.GetPixelIndex(3, 2));
  // Assigning a bitmap to itself must keep its pixels; releasing the old memory before copying
  // would lose them.
  ASSERT_TRUE(b.Asigna(b));
  EXPECT_EQ(2u, b.GetPixelIndex(3, 2));

  TDibIG c;
  ASSERT_TRUE(c.Crea(1, 1, 24));
  c.color = 99;
  // Everything but color changes sides, so b shows its own -1 and c keeps 99.
  c.Swap(b);
  EXPECT_EQ(4, c.Bits_Per_Pixel());
  EXPECT_EQ(24, b.Bits_Per_Pixel());
  EXPECT_EQ(99, c.color);  // the colour word stays
  EXPECT_EQ(-1, b.color);
  // Assigning an empty bitmap counts as success and leaves the target empty.
  ASSERT_TRUE(c.Asigna(TDibIG()));
  EXPECT_EQ(nullptr, c.GetInfo());
}

TEST(DibIG, PixelBufferDescriptor) {
  TDibIG dib;
  EXPECT_FALSE(dib.Buffer_Pixeles().Valido());
  ASSERT_TRUE(dib.Crea(6, 3, 8));
  dib.SetColorIndex(5, TColorIG(1, 2, 3));
  dib.SetPixel(4, 2, 5u);  // memory row 2: the image's top row
  kt_platform::PixelBuffer b = dib.Buffer_Pixeles();
  ASSERT_TRUE(b.Valido());
  EXPECT_EQ(6, b.width);
  EXPECT_EQ(3, b.height);
  EXPECT_EQ(8, b.stride);
  EXPECT_TRUE(b.bottom_up);
  // Fila of the descriptor counts from the top of the image, unlike TDibIG::Fila: in this
  // bottom-up bitmap of three rows, its row 0 is memory row 2.
  EXPECT_EQ(5, b.Fila(0)[4]);
  ASSERT_EQ(256, b.num_colores);
  EXPECT_EQ(0x00010203u, b.colores[5]);
  ASSERT_TRUE(dib.Crea(6, -3, 16));
  EXPECT_FALSE(dib.Buffer_Pixeles().bottom_up);
  EXPECT_EQ(nullptr, dib.Buffer_Pixeles().colores);
}

// A filter that inverts 24-bit bitmaps and says how it was used.
class FiltroNegativo : public TFiltroDib {
public:
  // Returned by Test_Salida, which Aplica_Filtro consults first. In the cases below 0 keeps the
  // filter from running, while 24 and -1 let it run.
  int salida = 24;
  bool resultado = true;
  int llamadas = 0;
  bool Aplica(const TDibIG& origen, TDibIG& destino, const TDibIG* const* vecinos) override {
    ++llamadas;
    EXPECT_EQ(nullptr, vecinos);
    // On failure destino may be left empty, so the caller has to keep the original bitmap until
    // Aplica returns true.
    if (!resultado || !destino.Asigna(origen)) return false;
    for (int y = 0; y < destino.AHeight(); ++y)
      for (int x = 0; x < destino.Width(); ++x) destino.SetPixel(x, y, destino.GetPixel(x, y).Negative());
    return true;
  }
  int Test_Salida(const TDibIG&) const override { return salida; }
};

TEST(DibIG, FiltersReplaceTheBitmapOnlyOnSuccess) {
  struct Caso {
    const char* legend;
    int salida;
    bool resultado;
    int llamadas;
    // Expected color word, red in the low byte: (1, 2, 3) is 0x030201, and the exclusive or with
    // 0xFFFFFF gives its negative.
    uint32_t color;
  } casos[] = {
      {"applied", 24, true, 1, 0xFFFFFF ^ 0x030201},
      {"output test 0: not run", 0, true, 0, 0x030201},
      {"filter fails: kept", -1, false, 1, 0x030201},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    TDibIG dib;
    ASSERT_TRUE(dib.Crea(2, 2, 24));
    dib.SetAllPixels(TColorIG(1, 2, 3));
    FiltroNegativo f;
    f.salida = c.salida;
    f.resultado = c.resultado;
    dib.Aplica_Filtro(&f);
    EXPECT_EQ(c.llamadas, f.llamadas);
    EXPECT_EQ(c.color, dib.GetPixel(1, 1).color);
  }
  FiltroNegativo f;
  TDibIG vacio;
  vacio.Aplica_Filtro(&f);
  EXPECT_EQ(0, f.llamadas);
  EXPECT_FALSE(f.Quiere_Vecinos());
}

TEST(DibIG, ShellLoaderReadsPngAndJpeg) {
  struct Caso {
    const char* fichero;
    // A palette PNG arrives as 24-bit colour, not as an indexed bitmap; alpha raises the depth to
    // 32.
    int bits;
  } casos[] = {{"im-rgb.png", 24}, {"im-rgba.png", 32}, {"im-palette.png", 24}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.fichero);
    TDibIG dib;
    DString error;
    ASSERT_TRUE(dib.Crea_Usando_SHLoadImageFile(Nombre(kt_dib_test::Fixture(c.fichero)), error)) << error.c_str();
    EXPECT_EQ(c.bits, dib.Bits_Per_Pixel());
    EXPECT_EQ(7, dib.Height());
    const auto ref = kt_test::LeePixelesIM(kt_test::ReadFile(kt_dib_test::Fixture(std::string(c.fichero) + ".txt")));
    EXPECT_EQ(0, kt_dib_test::ComparaConIM(dib, ref));
  }
  TDibIG jpg;
  DString error;
  // JPEG is lossy, so loading and width are checked but not exact colours.
  EXPECT_TRUE(jpg.Crea_Usando_SHLoadImageFile(Nombre(kt_dib_test::Fixture("im-rgb.jpg")), error));
  EXPECT_EQ(13, jpg.Width());

  kt_test::TempDir dir;
  kt_test::WriteFile(dir.file("broken.jpg"), "\xFF\xD8\xFF\xE0 not really");
  TDibIG dib;
  ASSERT_TRUE(dib.Crea(2, 2, 24));
  EXPECT_FALSE(dib.Crea_Usando_SHLoadImageFile(Nombre(dir.file("broken.jpg")), error));
  EXPECT_STREQ("error in loadImageFile jpg", error.c_str());
  EXPECT_FALSE(dib.Crea_Usando_SHLoadImageFile(Nombre(dir.file("none.PNG")), error));
  // The message repeats the extension as the file name spells it, capitals included.
  EXPECT_STREQ("error in loadImageFile PNG", error.c_str());
  EXPECT_FALSE(dib.Crea_Usando_SHLoadImageFile(Nombre(kt_dib_test::Fixture("im-24bit.bmp")), error));
}

}  // namespace

namespace {

TEST(DibIG, DeviceContextsDrawIntoTheSection) {
  TDibIG dib;
  EXPECT_EQ(nullptr, dib.Get_HBITMAP());
  EXPECT_EQ(nullptr, dib.Get_memDC(nullptr));
  ASSERT_TRUE(dib.Crea(10, 6, 24));  // bottom-up: image row 0 is memory row 5
  kt_platform::ContextoDispositivo* dc = dib.Get_memDC(nullptr);
  ASSERT_NE(nullptr, dc);
  EXPECT_EQ(dc, dib.Get_memDC(nullptr));  // made once
  EXPECT_EQ(dib.Get_HBITMAP(), dc->BitmapActual());
  // Context and bitmap share memory, so a write on either side is seen by the other without a
  // copy. The context counts rows from the top: its row 0 is memory row 6 - 1 - 0 = 5.
  dc->SetPixel(2, 0, TColorIG(200, 10, 20).color);
  EXPECT_EQ(TColorIG(200, 10, 20).color, dib.GetPixel(2, 5).color);
  dib.SetPixel(7, 5, TColorIG(1, 2, 3));
  EXPECT_EQ(TColorIG(1, 2, 3).color, dc->GetPixel(7, 0));

  // A palette bitmap: the section's table follows the bitmap's.
  TDibIG pal;
  ASSERT_TRUE(pal.Crea(4, -4, 8));
  pal.SetColorIndex(9, TColorIG(0, 128, 255));
  pal.SetPixel(1, 1, 9u);
  kt_platform::ContextoDispositivo* dc_pal = pal.Get_memDC(dc);
  ASSERT_NE(nullptr, dc_pal);
  EXPECT_EQ(TColorIG(0, 128, 255).color, dc_pal->GetPixel(1, 1));
  pal.SetColorIndex(9, TColorIG(0, 129, 255));
  // The same context comes back, and the new colour of entry 9 is read after this call. Reading it
  // without asking for the context again is not covered here.
  EXPECT_EQ(dc_pal, pal.Get_memDC(nullptr));
  EXPECT_EQ(TColorIG(0, 129, 255).color, dc_pal->GetPixel(1, 1));
  EXPECT_TRUE(dc->BitBlt(0, 0, 4, 4, dc_pal, 0, 0, kt_platform::kSrcCopy));
  // The blit puts pixel (1, 1) at image row 1, which is memory row 6 - 1 - 1 = 4 of the bottom-up
  // target.
  EXPECT_EQ(TColorIG(0, 129, 255).color, dib.GetPixel(1, 4).color);

  // Swapping takes the context along; deleting releases it.
  TDibIG otro;
  otro.Swap(dib);
  EXPECT_EQ(dc, otro.Get_memDC(nullptr));
  EXPECT_EQ(nullptr, dib.Get_memDC(nullptr));
  // From here on dc must not be used, since the bitmap that owned it has released it.
  otro.Deletea();
  EXPECT_EQ(nullptr, otro.Get_HBITMAP());
  ASSERT_TRUE(otro.Crea(3, 3, 16));
  EXPECT_NE(nullptr, otro.Get_memDC(nullptr));
}

TEST(DibIG, DeviceContextOverCallerMemory) {
  std::vector<uint8_t> memoria(3 * 16, 0);
  TDibIG dib;
  // The pixels stay in memoria, which is declared first and so outlives dib. Its rows are 16 bytes
  // apart, more than the 12 that five 16-bit pixels need, so the given distance has to be
  // respected.
  ASSERT_TRUE(dib.Crea3(5, -3, 16, 0, nullptr, memoria.data(), 16));
  kt_platform::ContextoDispositivo* dc = dib.Get_memDC(nullptr);
  ASSERT_NE(nullptr, dc);
  dc->SetPixel(4, 2, TColorIG(255, 0, 0).color);
  // Row 2 starts at byte 32 and pixel 4 at byte 8 of it; the high byte of its word follows at 9.
  // Red 255 is the word 0xF800.
  EXPECT_EQ(0xF8, memoria[2 * 16 + 9]);  // high byte of the RGB565 word of (4, 2)
  EXPECT_EQ(TColorIG(248, 0, 0).color, dib.GetPixel(4, 2).color);
}

}  // namespace
