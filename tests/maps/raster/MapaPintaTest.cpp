// Drawing a map into a 16-bit 800 x 480 view over the map test picture
// (tools/bmp/make-map-bmp), whose colours RGB565 holds exactly: copies at one
// and two view pixels per picture pixel against the picture itself and
// ImageMagick's `convert -sample 200%`, both row orders, turned views through
// the rasterizer's matrix, outlines and the cases that draw nothing. The
// pictures drawn are left in the working folder as PNG files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "DatumsTest.hpp"
#include "IdiomaMotor.hpp"
#include "LienzoMapa.hpp"
#include "MapaPrueba.hpp"
#include "TestSupport.hpp"
#include "base/DString.hpp"
#include "services/Config.hpp"
#include "graphics/VisorFalso.hpp"
#include "graphics/bitmaps/ParamsSubTDib.hpp"
#include "maps/raster/Mapa.hpp"
#include "platform/ImageFile.hpp"

namespace {

using kt_test::ColocacionMapa;
using kt_test::LienzoMapa;

// Places a calibrated map picture in a UTM plane, draws it through TMapa into a 16-bit canvas and
// compares the pixels with colours computed from picture coordinates. The order of steps matters:
// the canvas comes first, since Plano reads from its context the plane point that the placement
// pins a picture pixel to, and the map is built last from that placement. The fixture writes the
// picture in both row orders for each test, and one expected result serves both. Two tests leave
// this path: one draws through a hand-built context without a target, the other reads a large
// image from a fake viewer.
constexpr int kAncho = 800, kAlto = 480;  // the view
constexpr int kImgW = 1200, kImgH = 800;  // the picture

class MapaPinta : public kt_test::ConDatums {
 protected:
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }
  // The base SetUp must be called by hand, because gtest runs only this override. The two pictures
  // are written anew for each test.
  void SetUp() override {
    ConDatums::SetUp();
    bmp_[0] = kt_test::Crea_Bmp_Prueba(dir_, "abajo_arriba.bmp", kImgW, kImgH, false);
    bmp_[1] = kt_test::Crea_Bmp_Prueba(dir_, "arriba_abajo.bmp", kImgW, kImgH, true);
  }

  // A map of the picture (bottom-up or top-down rows) placed by c.
  std::unique_ptr<TMapa> Mapa(bool topdown, const ColocacionMapa& c) {
    auto m = std::make_unique<TMapa>(nullptr);
    kt_test::Calibra_Mapa(*m, kImgW, kImgH, c);
    kt_test::Carga_Imagen(*m, bmp_[topdown]);
    return m;
  }

  // The plane point [m] at view pixel (u, v).
  static vector2D Plano(const IDC_Kartovel& dc, double u, double v) {
    // Gives the plane point under a view pixel without knowing where the view is centred. The
    // context must already have its projection, centre and scale.
    return dc.inversa * vector2D(u, v);
  }

  static uint16_t C16(const TColorIG& c) { return c.Col16bits(); }

  kt_test::TempDir dir_;
  // Indexed by the bool `topdown`: 0 holds the bottom-up file, 1 the top-down one. SetUp must keep
  // that order.
  std::string bmp_[2];
};

// Every view pixel against the picture pixel `desde` + (u, v) / escala.
int Distintos_De_Recorte(const LienzoMapa& l, int x0, int y0, int escala) {
  // Integer division repeats each picture pixel: with escala 2, columns u = 0 and 1 both expect
  // x0, columns 2 and 3 expect x0 + 1. It fits upright copies only, with (x0, y0) at the view's
  // top left corner.
  int n = 0;
  for (int v = 0; v < l.alto; ++v)
    for (int u = 0; u < l.ancho; ++u)
      n += l.At(u, v) != kt_test::Color_Prueba(x0 + u / escala, y0 + v / escala).Col16bits();
  return n;
}

// Picture pixel (150, 100) is pinned to view pixel (0, 0), so the last view pixel (799, 479) shows
// (949, 579), still inside the picture. The offset also exposes a row order mix-up: row 699 in
// place of row 100 would give green 236, not 144.
TEST_F(MapaPinta, OnePixelPerPixelIsTheCropAndBothRowOrdersDrawAlike) {
  for (bool topdown : {false, true}) {
    SCOPED_TRACE(topdown ? "top-down rows" : "bottom-up rows");
    LienzoMapa l(kAncho, kAlto, 1.0);
    ColocacionMapa c;
    c.en_plano = Plano(l.dc, 0, 0);
    c.en_pixel = vector2D(150, 100);
    auto m = Mapa(topdown, c);
    l.Pinta([&](IDC_Kartovel& dc) {
      DString error;
      EXPECT_TRUE(m->Pinta_Mapa(dc, error, nullptr, nullptr));
    });
    l.GuardaPNG(topdown ? "map_1to1_topdown.png" : "map_1to1.png");
    // No tolerance is needed: red and blue are multiples of 8 and green of 4, so packing to 5-6-5
    // bits drops only zeros.
    EXPECT_EQ(Distintos_De_Recorte(l, 150, 100, 1), 0);
  }
}

TEST_F(MapaPinta, TwoPixelsPerPixelEqualsImageMagickSample) {
  // ImageMagick's nearest-pixel doubling of the same crop.
  const std::string muestra = dir_.file("muestra.png");
  // The 400 x 240 crop doubles to exactly 800 x 480. `+repage` discards the crop's offset so that
  // the result starts at (0, 0). The bottom-up file alone serves as source, since both files hold
  // the same picture.
  const std::string orden =
      "convert " + bmp_[0] + " -crop 400x240+150+100 +repage -sample 200% PNG24:" + muestra;
  ASSERT_EQ(std::system(orden.c_str()), 0) << orden;
  kt_platform::ImagenDecodificada esperada;
  std::string error_png;
  ASSERT_TRUE(
      kt_platform::CargaImagenFichero(kt_platform::FromSystemPath(muestra), esperada, error_png))
      << error_png;
  // The size is checked before the loop below, which uses kAncho as the row length of the decoded
  // picture.
  ASSERT_EQ(esperada.ancho, kAncho);
  ASSERT_EQ(esperada.alto, kAlto);
  for (bool topdown : {false, true}) {
    SCOPED_TRACE(topdown ? "top-down rows" : "bottom-up rows");
    // Two view pixels per metre, with the map left at one metre per pixel, make two view pixels
    // per picture pixel.
    LienzoMapa l(kAncho, kAlto, 2.0);
    ColocacionMapa c;
    c.en_plano = Plano(l.dc, 0, 0);
    c.en_pixel = vector2D(150, 100);
    auto m = Mapa(topdown, c);
    l.Pinta([&](IDC_Kartovel& dc) {
      DString error;
      EXPECT_TRUE(m->Pinta_Mapa(dc, error, nullptr, nullptr));
    });
    l.GuardaPNG(topdown ? "map_2to1_topdown.png" : "map_2to1.png");
    int distintos = 0;
    for (int y = 0; y < kAlto; ++y)
      for (int x = 0; x < kAncho; ++x) {
        // Rows are taken as top-down and unpadded, with blue first. At 24 bits, pixel (10, 1)
        // starts at byte (800 + 10) * 24 / 8 = 2430.
        const uint8_t* p =
            &esperada.pixeles[static_cast<size_t>((y * kAncho + x) * esperada.bits / 8)];
        distintos += l.At(x, y) != TColorIG(p[2], p[1], p[0]).Col16bits();
      }
    EXPECT_EQ(distintos, 0);
  }
}

// Columns whose red channel (the picture's x) changes down the column: none
// for an upright copy, many for a turned one.
int Columnas_Torcidas(const LienzoMapa& l) {
  int n = 0;
  for (int u = 0; u < l.ancho; ++u) {
    // The top 5 bits of the word are red, which for this picture equals x modulo 32, so a step to
    // the neighbouring picture column always shows.
    const uint16_t rojo = l.At(u, 0) >> 11;
    for (int v = 1; v < l.alto; ++v)
      if ((l.At(u, v) >> 11) != rojo) {
        ++n;
        break;
      }
  }
  return n;
}

TEST_F(MapaPinta, TurnedViewsDrawUprightUnderAThousandthAndThroughTheMatrixAbove) {
  struct Caso {
    const char* legend;
    double giro;
    bool torcido;
  } casos[] = {
      {"0.0009 rad counts as upright", 0.0009, false},
      {"0.002 rad turns the picture", 0.002, true},
      {"0.3 rad turns the picture", 0.3, true},
  };
  for (const Caso& k : casos) {
    for (bool topdown : {false, true}) {
      SCOPED_TRACE(std::string(k.legend) + (topdown ? ", top-down rows" : ", bottom-up rows"));
      LienzoMapa l(kAncho, kAlto, 1.0);
      ColocacionMapa c;
      c.giro = k.giro;
      // Off the pixel grid, so that a turned column does cross pixel edges.
      c.en_plano = Plano(l.dc, 400, 240);
      c.en_pixel = vector2D(600.3, 400.3);
      auto m = Mapa(topdown, c);
      // The sign flips because the plane's y grows upwards and the view's downwards. Below the
      // threshold the answer is 0 and not the small angle: 0.0009 would miss the 1e-6 tolerance.
      EXPECT_NEAR(m->Angulo_en_Vista(l.dc), k.giro < 0.001 ? 0.0 : -k.giro, 1e-6)
          << "rows run down the view";
      l.Pinta([&](IDC_Kartovel& dc) {
        DString error;
        EXPECT_TRUE(m->Pinta_Mapa(dc, error, nullptr, nullptr));
      });
      // Only one row order is saved, because the name carries just the angle (0.3 gives
      // map_turned_0.300000.png) and the second file would overwrite the first.
      if (topdown) l.GuardaPNG(std::string("map_turned_") + std::to_string(k.giro) + ".png");
      if (!k.torcido) {
        // Followed exactly, 0.0009 rad would drift 0.43 pixels down 480 rows and bend many
        // columns, so a count of 0 shows that the turn was dropped.
        EXPECT_EQ(Columnas_Torcidas(l), 0);
        continue;
      }
      // At 0.002 rad a column drifts 480 * 0.002 = 0.96 picture pixels, so nearly every column
      // crosses a pixel edge; half of them is a wide margin.
      EXPECT_GT(Columnas_Torcidas(l), kAncho / 2);
      // Each view pixel's centre taken back to the picture; nearest pixel,
      // allowing a quarter pixel of rounding.
      int fuera = 0;
      for (int v = 0; v < kAlto; ++v)
        for (int u = 0; u < kAncho; ++u) {
          // Even at 0.3 rad the view's corners stay within about 453 by 348 pixels of the pinned
          // point, which has nearly 600 by 400 around it, so every view pixel has a picture colour
          // to match.
          const vector2D p = c.Pixel(Plano(l.dc, u + 0.5, v + 0.5));
          bool igual = false;
          for (double dx : {-0.25, 0.0, 0.25})
            for (double dy : {-0.25, 0.0, 0.25})
              igual |= l.At(u, v) == kt_test::Color_Prueba(static_cast<int>(std::floor(p.x + dx)),
                                                           static_cast<int>(std::floor(p.y + dy)))
                                         .Col16bits();
          fuera += !igual;
        }
      // The limit is 1920 of 384000 pixels, half a percent.
      EXPECT_LT(fuera, kAncho * kAlto / 200) << "pixels not from the turned picture";
    }
  }
}

TEST_F(MapaPinta, OutlinesByFlagAsPolygonOrCorners) {
  // The picture at 0.1 m per pixel: 120 x 80 view pixels from (100, 100).
  const uint16_t marco = TColorIG(config_global.Color_Marco_Mapas.GetValor()).Col16bits();
  struct Caso {
    const char* legend;
    int flags;
    int forma;  // 0 rectangle polygon, 1 triangle polygon, 2 corners only
    uint16_t color;
  } casos[] = {
      {"flag 1: light red", 1, 0, TColoresIG::F_LtRed().Col16bits()},
      {"flag 2: light blue", 2, 0, TColoresIG::F_LtBlue().Col16bits()},
      {"flag 4: the frame colour setting and the content", 4, 0, marco},
      {"a triangle polygon", 1, 1, TColoresIG::F_LtRed().Col16bits()},
      {"no polygon: the corners", 1, 2, TColoresIG::F_LtRed().Col16bits()},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.legend);
    LienzoMapa l(kAncho, kAlto, 1.0);
    ColocacionMapa c;
    c.s = 0.1;
    // en_pixel stays at (0, 0), so the picture's top left corner lands on view pixel (100, 100)
    // and its bottom right one on (220, 180).
    c.en_plano = Plano(l.dc, 100, 100);
    auto m = Mapa(false, c);
    if (k.forma == 1) {
      // The triangle leaves out the bottom right corner: its long side runs from (220, 100) to
      // (100, 180) in the view, through (160, 140), and nothing runs down the right edge. It is
      // given in picture pixels, so it must be converted to coordinates before drawing.
      m->poligono_pixels = {vector2D(0, 0), vector2D(kImgW, 0), vector2D(0, kImgH)};
      m->Poligono_Pixel_a_Coords();
    } else if (k.forma == 2) {
      m->nombre_vectorial = "C:\\maps\\m.mpv";  // its polygon comes from the vector map
    }
    l.Pinta([&](IDC_Kartovel& dc) { m->Pinta_Elemento(dc, k.flags, 0, nullptr); });
    l.GuardaPNG(std::string("map_outline_") + std::to_string(k.flags) + "_" +
                std::to_string(k.forma) + ".png");
    // Searching the 3 x 3 neighbourhood accepts a line that rounding moved by one pixel.
    auto Cerca = [&](int x, int y) {
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (l.At(x + dx, y + dy) == k.color) return true;
      return false;
    };
    EXPECT_TRUE(Cerca(220, 100)) << "top right corner";
    EXPECT_TRUE(Cerca(100, 180)) << "bottom left corner";
    EXPECT_EQ(Cerca(220, 140), k.forma != 1) << "middle of the right edge";
    EXPECT_EQ(Cerca(160, 140), k.forma == 1) << "middle of the diagonal";
    // (150, 120) lies inside both the rectangle and the triangle and off every outline, so it
    // stays white unless flag 4 draws the picture.
    EXPECT_EQ(l.Blanco(150, 120), (k.flags & 4) == 0) << "content";
  }
}

TEST_F(MapaPinta, MapsThatDrawNoContent) {
  struct Caso {
    const char* legend;
    void (*prepara)(TMapa&);
  } casos[] = {
      {"shown bit clear", [](TMapa& m) { m.Quita_Flag(ELEM_VISIBLE); }},
      {"zoom limits exclude 1 m per pixel", [](TMapa& m) { m.zoom_max = 0.5f; }},
      {"hipermap with a map layer",
       [](TMapa& m) {
         m.capas = new TCapasHipermapa;
         m.capas->mapas.Inserta_En_VectorP(new TMapa(&m), -1);
       }},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.legend);
    LienzoMapa l(kAncho, kAlto, 1.0);
    ColocacionMapa c;
    c.en_plano = Plano(l.dc, 0, 0);
    auto m = Mapa(false, c);
    // The change is made on a calibrated map with its image loaded and filling the view, so it is
    // the only reason for drawing nothing.
    k.prepara(*m);
    // Starts as true so that the false expected below must come from the call.
    bool pintado = true;
    l.Pinta([&](IDC_Kartovel& dc) {
      DString error;
      pintado = m->Pinta_Mapa(dc, error, nullptr, nullptr);
    });
    EXPECT_FALSE(pintado);
    EXPECT_EQ(l.Pintados(), 0);
  }
}

// The picture starts at view column 2000 of an 800 wide view, so no part overlaps. Pinta_Imagen is
// called directly to show that it answers false by itself.
TEST_F(MapaPinta, ImageOutsideTheClientAnswersFalse) {
  LienzoMapa l(kAncho, kAlto, 1.0);
  ColocacionMapa c;
  c.en_plano = Plano(l.dc, 2000, 100);
  auto m = Mapa(false, c);
  bool pintado = true;
  TRectIG o, d;
  l.Pinta([&](IDC_Kartovel& dc) {
    DString error;
    EXPECT_FALSE(m->Rectangulos_Dibujo(dc, o, d));
    pintado = m->Pinta_Imagen(dc, error, nullptr, nullptr);
  });
  EXPECT_FALSE(pintado);
  EXPECT_EQ(l.Pintados(), 0);
}

TEST_F(MapaPinta, ATurnedImageWithoutTheRasterizerIsLeftUndrawnAsDone) {
  IDC_Kartovel dc;  // never bound to a target: no rasterizer
  dc.usa_rect_fijo = true;
  dc.rect_fijo = TRectIG(0, 0, kAncho, kAlto);
  dc.matriz_base.m[1][1] = -1.0;
  // The projection is set before the centre, which is given in degrees and lies in zone 31 (0 to 6
  // E). Plano needs both.
  TProyeccion utm = kt_test::Utm31();
  dc.Set_Proyeccion(utm);
  dc.Centra_En(TPuntoCoord(2.17, 41.385), 1.0);
  ColocacionMapa c;
  c.giro = 0.3;
  c.en_plano = Plano(dc, 400, 240);
  c.en_pixel = vector2D(600, 400);
  auto m = Mapa(false, c);
  DString error;
  // The answer is true although nothing is drawn, unlike the image outside the view, which answers
  // false.
  EXPECT_TRUE(m->Pinta_Imagen(dc, error, nullptr, nullptr));
  EXPECT_EQ(m->imagen_pintada, nullptr) << "no turned copy is made";
}

TEST_F(MapaPinta, ALargeImageServesTheZoneAndTheCallerGetsTheResults) {
  // Declared first so that it is in place when the image is read and is destroyed after the map
  // that uses it.
  kt_test::FabricaVisoresFalsa fabrica(5000, 3000);
  LienzoMapa l(kAncho, kAlto, 1.0);
  ColocacionMapa c;
  c.en_plano = Plano(l.dc, 0, 0);
  c.en_pixel = vector2D(1000, 1000);
  TMapa m(nullptr);
  kt_test::Calibra_Mapa(m, 5000, 3000, c);
  m.imagen = new TDibIGformat;
  DString error;
  ASSERT_TRUE(m.imagen->Lee(TStringNomFitx("m.ecw"), error, nullptr)) << error.c_str();
  ASSERT_TRUE(m.imagen->EsDinamico());
  TParamsSubTDib p;
  bool pintado = false;
  l.Pinta([&](IDC_Kartovel& dc) { pintado = m.Pinta_Mapa(dc, error, nullptr, &p); });
  EXPECT_TRUE(pintado);
  EXPECT_EQ(p.modo_resultado, 1) << "the zone came back as a bitmap";
  EXPECT_DOUBLE_EQ(p.completo, 1.0);
  EXPECT_DOUBLE_EQ(m.completado.load(), 1.0);
  EXPECT_EQ(p.dib, nullptr) << "the drawing's own bitmap is not handed out";
  EXPECT_EQ(p.dc, nullptr);
  // The view shows picture columns 1000 to 1799 and rows 1000 to 1479, all inside 5000 x 3000, so
  // no view pixel may stay blank.
  EXPECT_EQ(l.Pintados(), kAncho * kAlto);
}

}  // namespace
