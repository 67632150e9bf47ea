// The scale bar with kilometres ("Km") and metres as the user's length units: the
// rounded length and label for tentative bars of known ground length, the
// bar's span, its place by the corner flag and pixel factor, and a golden
// picture (tests/data/mapview/scale_bar.png, made by this test with
// KARTOVEL_REGENERA_DORADAS=1 and looked at).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "DatumsTest.hpp"
#include "LienzoMapa.hpp"
#include "UnidadesPrueba.hpp"
#include "base/DString.hpp"
#include "services/Config.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "maps/raster/BarraEscala.hpp"

namespace {

class BarraEscala : public kt_test::ConDatums {
 protected:
  void SetUp() override {
    ConDatums::SetUp();
    unidades_.Instala();  // the default units: kilometres, and metres for short lengths
  }
  void TearDown() override {
    unidades_.Quita();
    ConDatums::TearDown();
  }

  // The ground distance between two view points [m].
  static double Distancia(const kt_test::LienzoMapa& l, const TPointIG& a, const TPointIG& b) {
    TPuntoCoord ca, cb;
    EXPECT_TRUE(l.dc.cvar_inv(a, ca));
    EXPECT_TRUE(l.dc.cvar_inv(b, cb));
    return ca.Distancia(cb, DIST_ESFERA);
  }

  // The box of the black pixels in rows [y0, y1).
  static TRectIG Caja_Negra(const kt_test::LienzoMapa& l, int y0, int y1) {
    TRectIG r(100000, 100000, -1, -1);
    for (int y = std::max(0, y0); y < std::min(l.alto, y1); ++y)
      for (int x = 0; x < l.ancho; ++x)
        if (l.Es(x, y, 0x000000)) {
          r.left = std::min(r.left, x);
          r.right = std::max(r.right, x + 1);
          r.top = std::min(r.top, y);
          r.bottom = std::max(r.bottom, y + 1);
        }
    return r;
  }

  kt_test::UnidadesPrueba unidades_;
};

TEST_F(BarraEscala, RoundedLengthsAndTheSpanOfTheBar) {
  struct Caso {
    const char* legend;
    double medida;  // ground length of the tentative 50-pixel bar [m]
    const char* texto;
    double metros;
  } casos[] = {
      {"1300 m rounds up to 1500 m", 1300, "1500 m", 1500},
      {"1200 m rounds down to 1000 m", 1200, "1000 m", 1000},
      {"1.8 km is shown in metres", 1800, "2000 m", 2000},
      {"2.2 km stays in kilometres", 2200, "2 Km", 2000},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.legend);
    kt_test::LienzoMapa l(300, 100, 50.0 / k.medida);
    const TPointIG p(10, 86);
    TPointIG q(60, 86);
    ASSERT_NEAR(Distancia(l, p, q), k.medida, k.medida * 0.005)
        << "the view's own scale (UTM's factor aside)";
    DString texto;
    double metros = 0.0;
    ASSERT_TRUE(Calcula_Barra_Escala(texto, metros, p, q, l.dc));
    EXPECT_STREQ(texto.c_str(), k.texto);
    EXPECT_DOUBLE_EQ(metros, k.metros);
    EXPECT_EQ(q.y, 86);
    const double metros_pixel = k.medida / 50.0;
    EXPECT_NEAR(Distancia(l, p, q), k.metros, metros_pixel) << "the bar spans the rounded length";
  }
}

TEST_F(BarraEscala, NoBarWithoutAMeasurableLength) {
  kt_test::LienzoMapa l(300, 100, 1.0);
  DString texto;
  double metros = -1.0;
  TPointIG q(10, 50);
  EXPECT_FALSE(Calcula_Barra_Escala(texto, metros, TPointIG(10, 50), q, l.dc))
      << "both ends at one place";
  l.dc.Proyeccion_NULL();
  q = TPointIG(60, 50);
  EXPECT_FALSE(Calcula_Barra_Escala(texto, metros, TPointIG(10, 50), q, l.dc)) << "no coordinates";
  l.Pinta([](IDC_Kartovel& dc) { Pinta_Barra_Escala(dc, true); });
  EXPECT_EQ(l.Pintados(), 0);
}

TEST_F(BarraEscala, PlaceByCornerFlagAndPixelFactor) {
  struct Caso {
    const char* legend;
    bool esquina;
    int factor;
    int izquierda;  // of the bar and its ticks
  } casos[] = {
      {"corner flag: 10 from the left", true, 1, 10},
      {"no flag: 60 from the right", false, 1, 300 - 60},
      {"factor 2, corner flag", true, 2, 20},
      {"factor 2, no flag", false, 2, 300 - 120},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.legend);
    // 1300 m per tentative bar at factor 1, as above.
    kt_test::LienzoMapa l(300, 100, 50.0 / 1300.0 * k.factor);
    l.dc.multiplicador = k.factor;
    l.Pinta([&](IDC_Kartovel& dc) { Pinta_Barra_Escala(dc, k.esquina); });
    const int f = k.factor, y = 100 - 14 * f;
    const int tentativa = k.esquina ? 10 * f : 300 - 60 * f;
    const double medida = Distancia(l, TPointIG(tentativa, y), TPointIG(tentativa + 50 * f, y));
    const TRectIG barra = Caja_Negra(l, y - 5 * f, y + 13 * f + 1);
    EXPECT_EQ(barra.left, k.izquierda);
    EXPECT_EQ(barra.top, y - 5 * f) << "ticks from 5 f above the bar";
    EXPECT_EQ(barra.bottom, y + 13 * f + 1) << "to 13 f below its top";
    EXPECT_EQ(barra.Width(), static_cast<int>(50 * f * 1500 / medida) + 1)
        << "1500 m, both ticks drawn";
    // The cells of the top row: black, white, black, white from the left.
    const int w = barra.Width() - 1, medio = y + 2 * f;
    EXPECT_TRUE(l.Es(k.izquierda + w / 8, medio, 0x000000));
    EXPECT_TRUE(l.Es(k.izquierda + 3 * w / 8, medio, 0xFFFFFF));
    EXPECT_TRUE(l.Es(k.izquierda + 3 * w / 8, medio + 4 * f, 0x000000))
        << "the bottom row the opposite";
    const TRectIG texto = Caja_Negra(l, y - 16 * f, y - 16 * f + 14 * f);
    EXPECT_GT(texto.Height(), 6 * f) << "the label above the bar, its height by the factor";
  }
}

TEST_F(BarraEscala, GoldenPicture) {
  kt_test::LienzoMapa l(200, 60, 50.0 / 1300.0);
  l.Pinta([](IDC_Kartovel& dc) { Pinta_Barra_Escala(dc, true); });
  l.ComparaConDorada("mapview/scale_bar.png", 10);
}

TEST_F(BarraEscala, TheSettingSwitchesTheViewsBar) {
  const bool antes = config_global.Map_Scale_Roler;
  for (bool activo : {true, false}) {
    SCOPED_TRACE(activo ? "on" : "off");
    config_global.Map_Scale_Roler = activo;
    kt_test::LienzoMapa l(200, 60, 50.0 / 1300.0);
    l.Pinta([](IDC_Kartovel& dc) { Pinta_Barra_Escala_Visor(dc, false); });
    EXPECT_EQ(l.Pintados() > 0, activo);
  }
  config_global.Map_Scale_Roler = antes;
}

}  // namespace
