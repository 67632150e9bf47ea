// Route painting into a map view's 16-bit back buffer (UTM zone 31 north up
// at 0.5 pixels per metre): routes are laid out in pixels, painted and read
// back. Covers arrows against lines, legs with an end on screen, legs after
// a leg polyline, the visible bit, the FAI rule, the selected point, the
// triangle overlay, and a golden picture of a contest triangle route.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "LienzoMapa.hpp"
#include "RutaPrueba.hpp"
#include "data/routes/Ruta.hpp"
#include "data/routes/RutaOnRoad.hpp"
#include "services/Config.hpp"
#include "data/routes/PolilineaCoords.hpp"

namespace {

constexpr int kW = 800, kH = 480;
constexpr uint32_t kAzul = 0xFF0000;  // the route colour of the fixture

class PintaRuta : public kt_test::ConRutas {
protected:
  void SetUp() override {
    ConRutas::SetUp();
    lienzo_ = std::make_unique<kt_test::LienzoMapa>(kW, kH, 0.5);
  }

  // A route through the given pixels.
  std::unique_ptr<TRuta> Ruta(const std::vector<vector2D>& pixeles) {
    auto r = std::make_unique<TRuta>();
    for (size_t i = 0; i < pixeles.size(); i++) {
      DString nombre;
      nombre.Dsprintf("R%d", static_cast<int>(i));
      r->Anyade_Punto_Nombre(lienzo_->Posicion(pixeles[i].x, pixeles[i].y), nombre);
    }
    return r;
  }
  static std::vector<vector2D> Fila(int n, double y, double x0 = 20, double paso = 35) {
    std::vector<vector2D> v;
    for (int i = 0; i < n; i++) v.push_back({x0 + paso * i, y});
    return v;
  }

  // Legs only (points not drawn).
  void Tramos(TRuta& r, int resalte = 0) {
    lienzo_->Pinta([&](IDC_Kartovel& dc) { r.Pinta(dc, resalte, 0, 0, -1, false); });
  }
  // A painted pixel in the 5 x 5 square around (x, y).
  bool Algo_Cerca(int x, int y) const {
    for (int dy = -2; dy <= 2; dy++) {
      for (int dx = -2; dx <= 2; dx++) {
        if (!lienzo_->Blanco(x + dx, y + dy)) return true;
      }
    }
    return false;
  }
  // Whether leg a -> b (left to right, level) ends in an arrow head: the
  // head's wings run back from b at 0.25 rad, 20 px long.
  bool Con_Flecha(const vector2D& b) const { return Algo_Cerca(static_cast<int>(b.x) - 10, static_cast<int>(b.y) - 4); }

  std::unique_ptr<kt_test::LienzoMapa> lienzo_;
};

TEST_F(PintaRuta, ArrowsUpTo20PointsWithoutGuidance) {
  const struct {
    const char* legend;
    int n;
    bool guia, flechas;
  } casos[] = {
      {"20 points: arrows", 20, false, true},
      {"21 points: lines", 21, false, false},
      {"20 points with a guidance table: lines", 20, true, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    const auto pixeles = Fila(c.n, 240);
    auto r = Ruta(pixeles);
    if (c.guia) r->puntos_onroad = new TVectorOnRoad;
    Tramos(*r);
    EXPECT_EQ(r->color, kAzul);
    EXPECT_TRUE(lienzo_->Es(static_cast<int>(pixeles[5].x) + 17, 240, kAzul)) << "the leg is drawn";
    EXPECT_EQ(Con_Flecha(pixeles[5]), c.flechas);
    EXPECT_FALSE(Algo_Cerca(static_cast<int>(pixeles[5].x) - 10, 230)) << "nothing else";
  }
}

TEST_F(PintaRuta, StraightLegsNeedAnEndOnScreen) {
  // Leg 0-1 comes into the view, leg 1-2 leaves it, leg 2-3 crosses it
  // with both ends outside, leg 3-4 comes back in.
  auto r = Ruta({{-300, 100}, {400, 100}, {-100, 200}, {900, 200}, {600, 300}});
  for (int i = 0; i < 20; i++) r->Anyade_Punto_Nombre(lienzo_->Posicion(2000 + i, 2000), DString("far"));  // lines
  Tramos(*r);
  EXPECT_TRUE(lienzo_->Es(100, 100, kAzul)) << "the first leg ends inside";
  EXPECT_TRUE(lienzo_->Es(150, 150, kAzul)) << "the previous leg found its start inside";
  EXPECT_TRUE(lienzo_->Blanco(600, 200)) << "both ends outside: not drawn";
  EXPECT_TRUE(lienzo_->Es(750, 250, kAzul)) << "the leg back in ends inside";

  // The first leg painted counts only its own end.
  auto fuera = Ruta({{300, 240}, {-500, 240}});
  Tramos(*fuera);
  EXPECT_EQ(lienzo_->Pintados(), 0);
}

TEST_F(PintaRuta, ALegAfterALegPolylineIsDrawnThoughBothEndsAreOutside) {
  auto r = Ruta({{100, 50}, {-100, 200}, {900, 200}, {400, 400}});
  // Point 0 carries a leg polyline to point 1 through the view.
  auto* p = new TPolilineaCoords();
  for (const vector2D& v : std::vector<vector2D>{{100, 50}, {300, 120}, {-100, 200}}) {
    p->puntos.Inserta(new TPuntoCoord(lienzo_->Posicion(v.x, v.y)), -1);
  }
  r->Pon_Polilinea_Tramo(p, 0);
  Tramos(*r);
  EXPECT_FALSE(lienzo_->Blanco(200, 85)) << "the leg polyline";
  EXPECT_TRUE(lienzo_->Es(400, 200, kAzul)) << "the straight leg after the polyline";
  // The same legs without the polyline: neither is drawn.
  auto recta = Ruta({{100, 50}, {-100, 200}, {900, 200}, {400, 400}});
  Tramos(*recta);
  EXPECT_TRUE(lienzo_->Blanco(400, 200));
  EXPECT_TRUE(lienzo_->Es(650, 300, kAzul)) << "the last leg ends inside";
}

TEST_F(PintaRuta, HiddenRouteDrawsNothingNotEvenItsPoints) {
  auto r = Ruta(Fila(5, 240, 100, 100));
  r->Quita_Flag(ELEM_VISIBLE);
  lienzo_->Pinta([&](IDC_Kartovel& dc) { r->Pinta_Elemento(dc, 0, 0, nullptr); });
  EXPECT_EQ(lienzo_->Pintados(), 0);
  r->Pon_Flag(ELEM_VISIBLE);
  lienzo_->Pinta([&](IDC_Kartovel& dc) { r->Pinta_Elemento(dc, 0, 0, nullptr); });
  EXPECT_GT(lienzo_->Pintados(), 300);
}

TEST_F(PintaRuta, FaiTriangleWithoutStraightLegsKeepsItsOverlay) {
  // Start, three turn points, finish: a 5-point triangle route.
  auto r = Ruta({{380, 420}, {400, 80}, {700, 400}, {100, 400}, {420, 420}});
  r->tipo_fai = RUTA_FAI_TRIANGULO;
  ASSERT_GE(r->Distancia_FAI(), 2.0);
  Tramos(*r);
  EXPECT_EQ(lienzo_->Pintados(), 0) << "no straight legs";
  r->triangulo = 1;
  Tramos(*r);
  // The sides 1-2, 2-3 and 3-1 in green, start to finish in light red.
  EXPECT_TRUE(lienzo_->Es(550, 240, 0x00AA00));
  EXPECT_TRUE(lienzo_->Es(400, 400, 0x00AA00));
  EXPECT_TRUE(lienzo_->Es(250, 240, 0x00AA00));
  EXPECT_TRUE(lienzo_->Es(400, 420, 0x0000FF));
}

TEST_F(PintaRuta, SelectedPoint) {
  auto r = Ruta({{100, 240}, {300, 240}, {500, 240}});
  const struct {
    const char* legend;
    int i;
    bool linea;
  } casos[] = {{"middle point: rings and its leg", 1, true}, {"last point: rings only", 2, false}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    lienzo_->Pinta([&](IDC_Kartovel& dc) { r->Pinta_Punto_Seleccionado(dc, c.i); });
    const int x = 100 + 200 * c.i;
    for (int radio : {3, 6, 9}) EXPECT_TRUE(lienzo_->Es(x, 240 - radio, 0x0000FF)) << radio;
    EXPECT_EQ(lienzo_->Es(x + 100, 240, kAzul), c.linea);
  }
  lienzo_->Pinta([&](IDC_Kartovel& dc) { r->Pinta_Punto_Seleccionado(dc, 3); });
  EXPECT_EQ(lienzo_->Pintados(), 0);
}

// The waypoint settings the picture depends on, held at their defaults for
// the test (other test programs change them in the shared store for their
// own scope).
class AjustesBalizas {
public:
  AjustesBalizas()
      : fuente_(config_global.Fuente_Balizas.f()), circulo_(config_global.Draw_Circle),
        color_(config_global.Circle_Color), grosor_(config_global.Circle_Thinkness),
        miniatura_(config_global.Ver_Mapa_Miniatura) {
    config_global.Fuente_Balizas = TLogFont();
    config_global.Draw_Circle = true;
    config_global.Circle_Color = 0xFF0000;
    config_global.Circle_Thinkness = 1;
    config_global.Ver_Mapa_Miniatura = false;
  }
  ~AjustesBalizas() {
    config_global.Fuente_Balizas = fuente_;
    config_global.Draw_Circle = circulo_;
    config_global.Circle_Color = color_;
    config_global.Circle_Thinkness = grosor_;
    config_global.Ver_Mapa_Miniatura = miniatura_;
  }
  AjustesBalizas(const AjustesBalizas&) = delete;
  AjustesBalizas& operator=(const AjustesBalizas&) = delete;

private:
  TLogFont fuente_;
  bool circulo_;
  int color_, grosor_;
  bool miniatura_;
};

TEST_F(PintaRuta, TriangleRouteMatchesTheGoldenImage) {
  AjustesBalizas ajustes;
  kt_test::LienzoMapa lienzo(320, 240, 0.2);
  auto r = std::make_unique<TRuta>();
  const vector2D px[] = {{60, 200}, {150, 30}, {280, 190}, {40, 150}, {90, 215}};
  for (int i = 0; i < 5; i++) {
    DString nombre;
    nombre.Dsprintf("TP%d", i);
    r->Anyade_Punto_Nombre(lienzo.Posicion(px[i].x, px[i].y), nombre);
  }
  r->triangulo = 1;
  r->ancho_linea = 2;
  lienzo.Pinta([&](IDC_Kartovel& dc) {
    r->Pinta_Elemento(dc, 2, 0, nullptr);
    r->Pinta_Punto_Seleccionado(dc, 2);
  });
  lienzo.ComparaConDorada("mapview/route_painted.png");
}

}  // namespace
