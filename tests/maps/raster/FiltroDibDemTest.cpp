// The elevation filter (quantisation, shading, contours across cell
// borders) and the night filter. Expected colours are worked by hand from
// the ocean and mountain ramp (Colores_Hipsometricos takes its defaults in
// the tests' empty program folder) and the RGB565 packing.
#include "maps/raster/FiltroDibDem.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>

#include "AjusteConfig.hpp"
#include "ImagenPrueba.hpp"
#include "services/Config.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "data/graphs/ColorVariable.hpp"

namespace {

using kt_test::AjusteConfig;

// A w x h top-down bitmap of 16-bit little-endian heights z(x, y).
void Alturas(TDibIG& dib, int w, int h, const std::function<int(int, int)>& z) {
  ASSERT_TRUE(dib.Crea(w, -h, 16));
  for (int y = 0; y < h; y++) {
    auto* fila = reinterpret_cast<uint8_t*>(dib.Fila(y));
    for (int x = 0; x < w; x++) {
      const int v = z(x, y);
      fila[2 * x] = static_cast<uint8_t>(v);
      fila[2 * x + 1] = static_cast<uint8_t>(v >> 8);
    }
  }
}

uint16_t Pixel(const TDibIG& dib, int x, int y) { return reinterpret_cast<const uint16_t*>(dib.Fila(y))[x]; }

// White (the 3000 m stop) at brightness f, as RGB565.
uint16_t Blanco(int f) {
  const int c = 255 * f / 256;
  return static_cast<uint16_t>(((c >> 3) << 11) | ((c >> 2) << 5) | (c >> 3));
}

// Heights that are black in the destination.
std::string Negros(const TDibIG& dib) {
  std::string s;
  for (int y = 0; y < dib.AHeight(); y++) {
    for (int x = 0; x < dib.Width(); x++) s += Pixel(dib, x, y) == 0 ? '#' : '.';
    s += '\n';
  }
  return s;
}

TEST(FiltroDibDem, QuantisationByColourStep) {
  const TFiltroDibDem f(true, 500, -9999);
  const struct {
    int salto, v, q;
  } casos[] = {{0, 1, 2},     {0, 57, 57},   {0, 0, 0},      {1, 1, 2},     {100, 1, 2},    {100, 99, 2},
               {100, 100, 100}, {100, 199, 100}, {100, 200, 200}, {100, 0, 0}, {100, -5, 0},   {100, -150, -100}};
  for (const auto& c : casos) {
    SCOPED_TRACE(testing::Message() << "step " << c.salto << " height " << c.v);
    EXPECT_EQ(f.Cuantiza(c.v, c.salto), c.q);
  }
  // Byte order and no-data value.
  const uint8_t celda[2] = {0x01, 0x02};
  EXPECT_EQ(TFiltroDibDem(true, 500, -9999).Altura(celda), 513);
  EXPECT_EQ(TFiltroDibDem(false, 500, -9999).Altura(celda), 258);
  EXPECT_EQ(TFiltroDibDem(true, 500, 513).Altura(celda), -1);
}

TEST(FiltroDibDem, BrightnessFromTheVerticalDifference) {
  const struct {
    int a, b, divisor, f;
  } casos[] = {{0, 0, 500, 156},   {305, 0, 500, 0},  {1000, 0, 500, 0}, {304, 0, 500, 1},
               {-196, 0, 500, 256}, {-5000, 0, 500, 256}, {-195, 0, 500, 255}, {152, 0, 250, 1}};
  for (const auto& c : casos) {
    SCOPED_TRACE(testing::Message() << c.a << " - " << c.b << " / " << c.divisor);
    EXPECT_EQ(TFiltroDibDem::Brillo(c.a, c.b, c.divisor), c.f);
  }
}

TEST(FiltroDibDem, ColoursFlatAndSlopedGridsWithAndWithoutShading) {
  AjusteConfig<TfloatConfig, double> salto(config_global.Salto_Color_Todo_DEM, 0.0);
  AjusteConfig<TboolConfig, bool> curvas(config_global.Pintar_Curvas_Nivel_DEM, false);
  TFiltroDibDem filtro(true, 500, -9999);
  TDibIG plano, destino;
  Alturas(plano, 4, 3, [](int, int) { return 3000; });
  {
    AjusteConfig<TboolConfig, bool> sombreado(config_global.Sombreado_Todo_DEM, true);
    ASSERT_TRUE(filtro.Aplica(plano, destino, nullptr));
    EXPECT_EQ(destino.Bits_Per_Pixel(), 16);
    EXPECT_EQ(destino.Height(), -3);
    EXPECT_EQ(Pixel(destino, 2, 1), Blanco(156));
    EXPECT_EQ(Pixel(destino, 0, 0), Blanco(156));
  }
  {
    AjusteConfig<TboolConfig, bool> sombreado(config_global.Sombreado_Todo_DEM, false);
    ASSERT_TRUE(filtro.Aplica(plano, destino, nullptr));
    EXPECT_EQ(Pixel(destino, 2, 1), Blanco(230));
  }
  // A column: above the middle pixel 3305 m and below it 3000 m; the
  // middle is the 3000 m stop (white). a - b = 305: black. In the first
  // row a is the pixel itself and the divisor 250: (3305 - 3000) halves
  // nothing, s clamps to 0 below it... checked through Brillo's cases.
  AjusteConfig<TboolConfig, bool> sombreado(config_global.Sombreado_Todo_DEM, true);
  TDibIG columna;
  Alturas(columna, 1, 3, [](int, int y) { return y == 0 ? 3305 : 3000; });
  ASSERT_TRUE(filtro.Aplica(columna, destino, nullptr));
  EXPECT_EQ(Pixel(destino, 0, 1), 0);
  Alturas(columna, 1, 3, [](int, int y) { return y == 0 ? 2804 : 3000; });  // a - b = -196
  ASSERT_TRUE(filtro.Aplica(columna, destino, nullptr));
  EXPECT_EQ(Pixel(destino, 0, 1), Blanco(256));
  // Not a bitmap of heights.
  TDibIG rgb;
  ASSERT_TRUE(rgb.Crea(2, 2, 24));
  EXPECT_FALSE(filtro.Aplica(rgb, destino, nullptr));
  EXPECT_EQ(filtro.Test_Salida(rgb), 24);
}

TEST(FiltroDibDem, ContoursNeedAStepAboveFiveAndStayOnTheHigherSide) {
  AjusteConfig<TboolConfig, bool> sombreado(config_global.Sombreado_Todo_DEM, false);
  AjusteConfig<TboolConfig, bool> curvas(config_global.Pintar_Curvas_Nivel_DEM, true);
  TFiltroDibDem filtro(true, 500, -9999);
  TDibIG escalon, destino;
  Alturas(escalon, 8, 6, [](int x, int) { return x < 4 ? 1100 : 2200; });
  {
    AjusteConfig<TfloatConfig, double> salto(config_global.Salto_Color_Todo_DEM, 5.0);
    EXPECT_FALSE(filtro.Quiere_Vecinos());
    ASSERT_TRUE(filtro.Aplica(escalon, destino, nullptr));
    EXPECT_EQ(Negros(destino), "........\n........\n........\n........\n........\n........\n");
  }
  AjusteConfig<TfloatConfig, double> salto(config_global.Salto_Color_Todo_DEM, 6.0);
  EXPECT_TRUE(filtro.Quiere_Vecinos());
  ASSERT_TRUE(filtro.Aplica(escalon, destino, nullptr));
  // Column 4 is the higher side; rows 1..4 are tested (the outer ring is
  // not, without neighbours).
  EXPECT_EQ(Negros(destino), "........\n....#...\n....#...\n....#...\n....#...\n........\n");
}

TEST(FiltroDibDem, LoneCellRingNeverBlackButNeighboursContinueContours) {
  AjusteConfig<TboolConfig, bool> sombreado(config_global.Sombreado_Todo_DEM, false);
  AjusteConfig<TboolConfig, bool> curvas(config_global.Pintar_Curvas_Nivel_DEM, true);
  AjusteConfig<TfloatConfig, double> salto(config_global.Salto_Color_Todo_DEM, 100.0);
  TFiltroDibDem filtro(true, 500, -9999);
  // A peak in the middle of a 5 x 5 cell rising to the border everywhere:
  // every pixel is higher than some neighbour.
  TDibIG pico, destino;
  Alturas(pico, 5, 5, [](int x, int y) { return 1000 + 300 * (std::abs(x - 2) + std::abs(y - 2)); });
  ASSERT_TRUE(filtro.Aplica(pico, destino, nullptr));
  // The corners of the tested area (1..3 x 1..3) are not tested either.
  EXPECT_EQ(Negros(destino), ".....\n..#..\n.#.#.\n..#..\n.....\n");

  // A flat cell at 2200 m; the cell above ends at 1100 m.
  TDibIG plano, arriba;
  Alturas(plano, 6, 4, [](int, int) { return 2200; });
  Alturas(arriba, 6, 3, [](int, int) { return 1100; });
  ASSERT_TRUE(filtro.Aplica(plano, destino, nullptr));
  EXPECT_EQ(Negros(destino), "......\n......\n......\n......\n");
  const TDibIG* vecinos[4] = {&arriba, nullptr, nullptr, nullptr};
  ASSERT_TRUE(filtro.Aplica(plano, destino, vecinos));
  // The first row is tested now; its ends are corners of the tested area.
  EXPECT_EQ(Negros(destino), "..##..\n......\n......\n......\n");
  // A neighbour of another width does not adjoin: nothing is continued.
  TDibIG ancho;
  Alturas(ancho, 7, 3, [](int, int) { return 1100; });
  const TDibIG* otros[4] = {&ancho, nullptr, nullptr, nullptr};
  ASSERT_TRUE(filtro.Aplica(plano, destino, otros));
  EXPECT_EQ(Negros(destino), "......\n......\n......\n......\n");
  // Left and right neighbours lower: the first and last columns turn black.
  TDibIG alto, lado;
  Alturas(alto, 6, 6, [](int, int) { return 2200; });
  Alturas(lado, 2, 6, [](int, int) { return 1100; });
  const TDibIG* lados[4] = {nullptr, nullptr, &lado, &lado};
  ASSERT_TRUE(filtro.Aplica(alto, destino, lados));
  EXPECT_EQ(Negros(destino), "......\n......\n#....#\n#....#\n......\n......\n");
}

TEST(FiltroDibNocturno, HalvesEightAndTwentyFourBitImagesOnlyAtNight) {
  TFiltroDibNocturno& filtro = Filtro_Nocturno;
  TDibIG ocho, veinticuatro, dieciseis, destino;
  uint32_t paleta[256];
  for (int i = 0; i < 256; i++) paleta[i] = (255u - i) << 16 | static_cast<uint32_t>(i) << 8 | 0x81;
  ASSERT_TRUE(ocho.Crea(3, 2, 8, 256, paleta));
  ocho.SetPixel(1, 1, 7u);
  ASSERT_TRUE(veinticuatro.Crea(3, 2, 24));
  veinticuatro.SetAllPixels(TColorIG(201, 100, 7));
  ASSERT_TRUE(dieciseis.Crea(3, 2, 16));
  {
    AjusteConfig<TboolConfig, bool> noche(config_global.Vision_Nocturna, false);
    EXPECT_EQ(filtro.Test_Salida(ocho), -1);
    EXPECT_FALSE(filtro.Aplica(ocho, destino, nullptr));
  }
  AjusteConfig<TboolConfig, bool> noche(config_global.Vision_Nocturna, true);
  EXPECT_EQ(filtro.Test_Salida(ocho), 8);
  ASSERT_TRUE(filtro.Aplica(ocho, destino, nullptr));
  EXPECT_EQ(destino.Bits_Per_Pixel(), 8);
  EXPECT_EQ(destino.GetPixelIndex(1, 1), 7u);
  EXPECT_EQ(destino.GetPixel(1, 1).color, TColorIG((255 - 7) / 2, 7 / 2, 0x81 / 2).color);
  EXPECT_EQ(destino.GetPallete()[200].rgbRed, (255 - 200) / 2);
  EXPECT_EQ(destino.GetPallete()[0].rgbReserved, 0);

  EXPECT_EQ(filtro.Test_Salida(veinticuatro), 24);
  veinticuatro.Aplica_Filtro(&filtro);
  EXPECT_EQ(veinticuatro.Bits_Per_Pixel(), 24);
  EXPECT_EQ(veinticuatro.GetPixel(2, 1).color, TColorIG(100, 50, 3).color);

  EXPECT_EQ(filtro.Test_Salida(dieciseis), 16);
  EXPECT_FALSE(filtro.Aplica(dieciseis, destino, nullptr));
  dieciseis.SetAllPixels(TColorIG(255, 255, 255));
  const uint32_t antes = dieciseis.GetPixel(0, 0).color;
  dieciseis.Aplica_Filtro(&filtro);
  EXPECT_EQ(dieciseis.GetPixel(0, 0).color, antes);
  EXPECT_GT(dieciseis.GetPixel(0, 0).Red(), 240);
}

// The filter over a synthetic relief, written to PNG for looking at.
TEST(FiltroDibDem, RendersAShadedReliefWithContours) {
  AjusteConfig<TboolConfig, bool> sombreado(config_global.Sombreado_Todo_DEM, true);
  AjusteConfig<TboolConfig, bool> curvas(config_global.Pintar_Curvas_Nivel_DEM, true);
  AjusteConfig<TfloatConfig, double> salto(config_global.Salto_Color_Todo_DEM, 250.0);
  TFiltroDibDem filtro(true, 500, -9999);
  TDibIG relieve;
  Alturas(relieve, 200, 150, [](int x, int y) {
    const double dx = x - 100.0, dy = y - 75.0;
    return static_cast<int>(3600.0 - 35.0 * std::sqrt(dx * dx + dy * dy));
  });
  relieve.Aplica_Filtro(&filtro);
  ASSERT_EQ(relieve.Bits_Per_Pixel(), 16);
  kt_test::EscribePNG("filtro_dem.png", 200, 150, [&](int x, int y) { return relieve.GetPixel(x, y).color; });
  // The summit is white-ish, the sea (heights below 1) light blue.
  EXPECT_GT(relieve.GetPixel(100, 75).MediaGris(), 120);
  EXPECT_EQ(relieve.GetPixel(199, 0).Red(), 0);
  EXPECT_GT(relieve.GetPixel(199, 0).Blue(), 100);
}

}  // namespace
