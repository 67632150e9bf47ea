// Polylines drawn with the style of their category layer, through the main
// view's context into its 16-bit back buffer, and a scene of a layer set
// compared with a golden picture (tests/data/mapview/README.md).
#include <gtest/gtest.h>

#include "DatumsTest.hpp"
#include "VistaMapaPrueba.hpp"
#include "maps/vector/CapaPolilineas.hpp"

namespace {

using kt_test::VistaMapaPrueba;
namespace kp = kt_platform;

const TPuntoCoord kCentro(2.17, 41.385, 0.0f);

TPuntoCoord Desde_Centro(double dx, double dy) {
  TPuntoCoord p = kCentro;
  p.Efectua_Offset(vector3D(dx, dy, 0));
  return p;
}

class CapaPinta : public kt_test::ConDatums {
protected:
  void SetUp() override {
    ConDatums::SetUp();
    vista_.Centra(kCentro, 4.0);  // 0.25 m per pixel
  }
  TCapaPolilineas& Capa(int cat) {
    auto* c = new TCapaPolilineas(&set_);
    c->categoria = cat;
    set_.capas.Inserta_En_VectorP(c, -1);
    return *c;
  }
  // A polyline of the set in category `cat`, through points in metres.
  static void Puntos(TPolilineaCoords& p, signed char tipo, int cat,
                     std::initializer_list<std::pair<double, double>> xy) {
    p.tipo_poli = tipo;
    for (const auto& [x, y] : xy) *p.puntos.Nuevo() = Desde_Centro(x, y);
    p.Calcula_Extremos();
    p.Modifica_Campo_Global(CAMPO_POLI_CATEGORIA, "", cat);
  }
  TPointIG Pixel(const TPuntoCoord& c) {
    vector2D q;
    EXPECT_TRUE(vista_.dc.cvar(c, q));
    return TPointIG(Pixel_Redondeado(q.x), Pixel_Redondeado(q.y));
  }

  TCapasPolilineas set_{nullptr};
  VistaMapaPrueba vista_;
};

// A polyline without style of its own takes its layer's width in metres
// and colour; its own colour wins over the layer's.
TEST_F(CapaPinta, LineTakesTheLayerWidth) {
  TCapaPolilineas& capa = Capa(3000);
  capa.atributos.ancho_m = 2.5f;  // 10 pixels
  capa.atributos.color_borde = 0xFF0000;
  TPolilineaCoords p(&set_);
  Puntos(p, POLI_LINEA, 3000, {{-20, 0}, {20, 0}});
  ASSERT_EQ(p.capa, &capa);
  vista_.Dibuja([&](IDC_QuivetGPS& dc) { p.Pinta_Elemento(dc, 0, -1, nullptr); });
  const kp::ColorRef azul = VistaMapaPrueba::En565(TColorIG(0xFF0000));
  const TPointIG c = Pixel(kCentro);
  const int ancho = vista_.Cuenta(azul, TRectIG(c.x, c.y - 20, c.x + 1, c.y + 20));
  EXPECT_GE(ancho, 9);
  EXPECT_LE(ancho, 11);

  capa.atributos.ancho_m = 0.5f;  // 2 pixels
  vista_.Dibuja([&](IDC_QuivetGPS& dc) { p.Pinta_Elemento(dc, 0, -1, nullptr); });
  EXPECT_LE(vista_.Cuenta(azul, TRectIG(c.x, c.y - 20, c.x + 1, c.y + 20)), 3);

  p.Crea_Atributos();
  p.atributos->color_borde = 0x00A000;
  vista_.Dibuja([&](IDC_QuivetGPS& dc) { p.Pinta_Elemento(dc, 0, -1, nullptr); });
  EXPECT_EQ(vista_.Cuenta(azul), 0);
  EXPECT_GT(vista_.Cuenta(VistaMapaPrueba::En565(TColorIG(0x00A000))), 0);
}

// Four points of kind 5 draw one quadrilateral, filled with the layer's
// fill colour.
TEST_F(CapaPinta, FourPointsDrawOneQuadrilateral) {
  TCapaPolilineas& capa = Capa(4000);
  capa.atributos.color_relleno = 0x00FFFF;
  capa.atributos.color_borde = 0x000000;
  TPolilineaCoords p(&set_);
  Puntos(p, POLI_CUADRILATEROS, 4000, {{-10, -10}, {10, -10}, {10, 10}, {-10, 10}});
  vista_.Dibuja([&](IDC_QuivetGPS& dc) { p.Pinta_Elemento(dc, 0, -1, nullptr); });
  const kp::ColorRef amarillo = VistaMapaPrueba::En565(TColorIG(0x00FFFF));
  const TPointIG c = Pixel(kCentro);
  EXPECT_EQ(vista_.At(c.x, c.y), amarillo);
  const TRectIG caja = vista_.Caja(amarillo);
  EXPECT_NEAR(caja.right - caja.left, 80, 3);
  EXPECT_NEAR(caja.bottom - caja.top, 80, 3);
}

// A layer set's scene: a lake area, a road of 16 m, streets of a minimum
// width, a thin path and two quadrilaterals (the last group included),
// each styled only by its layer.
TEST_F(CapaPinta, LayerSceneMatchesTheGoldenImage) {
  vista_.Centra(kCentro, 0.5);  // 2 m per pixel
  TCapaPolilineas& agua = Capa(4000);
  agua.atributos.color_relleno = 0xF0C080;
  agua.atributos.color_borde = 0x804000;
  agua.atributos.opacidad = 1.0f;
  agua.atributos.ancho_m = 4.0f;
  TCapaPolilineas& autopista = Capa(3000);
  autopista.atributos.color_borde = 0x0080FF;
  autopista.atributos.ancho_m = 16.0f;
  TCapaPolilineas& calle = Capa(3020);
  calle.atributos.color_borde = 0x404040;
  calle.atributos.ancho_minimo = 3;
  TCapaPolilineas& senda = Capa(3040);
  senda.atributos.color_borde = 0x0000C0;
  senda.atributos.ancho_minimo = 1;
  TCapaPolilineas& casas = Capa(7000);
  casas.atributos.color_relleno = 0x8080E0;
  casas.atributos.color_borde = 0x202060;

  TPolilineaCoords lago(&set_), via(&set_), calle1(&set_), calle2(&set_), camino(&set_), bloques(&set_);
  Puntos(lago, POLI_AREA, 4000, {{-200, 120}, {-40, 160}, {-20, 260}, {-160, 280}, {-220, 200}, {-200, 120}});
  Puntos(via, POLI_LINEA, 3000, {{-240, 0}, {-80, 20}, {40, -40}, {240, -20}});
  Puntos(calle1, POLI_LINEA, 3020, {{40, -40}, {60, 100}, {200, 140}});
  Puntos(calle2, POLI_LINEA, 3020, {{-80, 20}, {-100, -200}});
  Puntos(camino, POLI_LINEA, 3040, {{-240, -260}, {0, -150}, {240, -280}});
  Puntos(bloques, POLI_CUADRILATEROS, 7000,
         {{100, -120}, {160, -120}, {160, -80}, {100, -80}, {170, -200}, {220, -200}, {220, -140}, {170, -140}});
  vista_.Dibuja([&](IDC_QuivetGPS& dc) {
    for (TPolilineaCoords* p : {&lago, &via, &calle1, &calle2, &camino, &bloques}) p->Pinta_Elemento(dc, 0, -1, nullptr);
  });
  EXPECT_GT(vista_.Cuenta(VistaMapaPrueba::En565(TColorIG(0xF0C080))), 1000) << "the lake is filled";
  EXPECT_GT(vista_.Cuenta(VistaMapaPrueba::En565(TColorIG(0x8080E0))), 500) << "both blocks are filled";
  vista_.ComparaConDorada("mapview", "layers_scene.png", 20);
}

}  // namespace
