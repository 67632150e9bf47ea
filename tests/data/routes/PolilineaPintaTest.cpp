// The polyline drawn through the main view's context into its 16-bit back
// buffer: scale range, single points (cross, label by label size, ring),
// areas (outline or fill by opacity, selected outline), double lines that
// become solid, point thinning, kilometre posts, quadrilaterals, the
// override style record, the drag lines, the tap test, the region, and a
// scene compared with a golden picture (tests/data/mapview/README.md).
#include <gtest/gtest.h>

#include <cmath>

#include "DatumsTest.hpp"
#include "VistaMapaPrueba.hpp"
#include "base/TMatrizNM.hpp"
#include "graphics/context/RegionIG.hpp"
#include "data/routes/PolilineaCoords.hpp"
#include "platform/Region.hpp"

namespace {

using kt_test::VistaMapaPrueba;
namespace kp = kt_platform;

const TPuntoCoord kCentroCalle(2.17, 41.385, 0.0f);

TPuntoCoord Desde_Centro(double dx, double dy) {
  TPuntoCoord p = kCentroCalle;
  p.Efectua_Offset(vector3D(dx, dy, 0));
  return p;
}

const kp::ColorRef kNegro565 = kp::RGBref(0, 0, 0);
const kp::ColorRef kAzul565 = VistaMapaPrueba::En565(TColorIG(0xFF0000));
const kp::ColorRef kVerde565 = VistaMapaPrueba::En565(TColorIG(0x00A000));
const kp::ColorRef kAmarillo = VistaMapaPrueba::En565(TColorIG(0x00FFFF));
const kp::ColorRef kRojoClaro = VistaMapaPrueba::En565(TColoresIG::F_LtRed());
const kp::ColorRef kBlanco565 = VistaMapaPrueba::En565(TColoresIG::F_White());

class PolilineaPinta : public kt_test::ConDatums {
 protected:
  void SetUp() override {
    ConDatums::SetUp();
    vista_.Centra(kCentroCalle, 0.5);  // 2 m per pixel
  }
  // A polyline of kind `tipo` through points given in metres from the centre.
  static void Puntos(TPolilineaCoords& p, signed char tipo, std::initializer_list<std::pair<double, double>> xy) {
    p.tipo_poli = tipo;
    for (const auto& [x, y] : xy) *p.puntos.Nuevo() = Desde_Centro(x, y);
    p.Calcula_Extremos();
    p.Calcula_Longitud();
  }
  void Dibuja(TPolilineaCoords& p, int modo, const TAtributosLinea* sobre = nullptr) {
    vista_.Dibuja([&](IDC_QuivetGPS& dc) { p.Pinta(dc, modo, -1, -1, sobre, true); });
  }
  // The pixel a point is drawn at (rounded).
  TPointIG Pixel(const TPuntoCoord& c) {
    vector2D q;
    EXPECT_TRUE(vista_.dc.cvar(c, q));
    return TPointIG(Pixel_Redondeado(q.x), Pixel_Redondeado(q.y));
  }
  // Pixels of colour c along the row y from x0 to x1 (excluded).
  int Fila(kp::ColorRef c, int y, int x0, int x1) { return vista_.Cuenta(c, TRectIG(x0, y, x1, y + 1)); }

  VistaMapaPrueba vista_;
};

// A style limited to 50 metres per pixel: drawn at 40, not at 60, except
// when selected.
TEST_F(PolilineaPinta, ScaleRange) {
  TPolilineaCoords p;
  Puntos(p, POLI_LINEA, {{-3000, 0}, {3000, 0}});
  p.Crea_Atributos();
  p.atributos->max_m_pixel = 50;
  struct Caso {
    const char* legend;
    double m_por_pixel;
    int modo;
    bool pintada;
  } casos[] = {
      {"40 m/px", 40, 0, true},
      {"60 m/px", 60, 0, false},
      {"60 m/px selected", 60, 1, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    vista_.Centra(kCentroCalle, 1.0 / c.m_por_pixel);
    EXPECT_EQ(p.Visible_en_Escala(vista_.dc), c.m_por_pixel < 50);
    Dibuja(p, c.modo);
    EXPECT_EQ(vista_.Cuenta(kNegro565) > 100, c.pintada);
  }
  // No style record: always.
  TPolilineaCoords q;
  Puntos(q, POLI_LINEA, {{-3000, 0}, {3000, 0}});
  EXPECT_TRUE(q.Visible_en_Escala(vista_.dc));
}

// A single point without name or symbol: a cross of 10 and a 5 x 5 black
// square; selected, a light red ring of radius 5.
TEST_F(PolilineaPinta, SinglePointCrossAndRing) {
  TPolilineaCoords p;
  Puntos(p, POLI_PUNTO, {{0, 0}});
  Dibuja(p, 0);
  const TPointIG c = Pixel(kCentroCalle);
  for (const TPointIG& d : {TPointIG(10, 0), TPointIG(-10, 0), TPointIG(0, 10), TPointIG(0, -10), TPointIG(2, 2),
                            TPointIG(-2, -2), TPointIG(2, -2)})
    EXPECT_EQ(vista_.At(c.x + d.x, c.y + d.y), kNegro565) << d.x << "," << d.y;
  EXPECT_NE(vista_.At(c.x + 3, c.y + 3), kNegro565);
  EXPECT_NE(vista_.At(c.x + 11, c.y), kNegro565);
  EXPECT_EQ(vista_.Cuenta(kRojoClaro), 0);
  Dibuja(p, 1);
  EXPECT_GT(vista_.Cuenta(kRojoClaro, TRectIG(c.x - 7, c.y - 7, c.x + 8, c.y + 8)), 20);
  EXPECT_EQ(vista_.Cuenta(kRojoClaro), vista_.Cuenta(kRojoClaro, TRectIG(c.x - 8, c.y - 8, c.x + 9, c.y + 9)));
}

// A named point with a 4 m label: no label at 1 pixel per metre (6.4 < 8
// pixels), a label at 2; without a label record the name is always drawn.
TEST_F(PolilineaPinta, NamedPointLabelBySize) {
  TPolilineaCoords p;
  Puntos(p, POLI_PUNTO, {{0, 0}});
  p.nombre = "Well";
  p.Crea_Atributos();
  p.atributos->color_borde = 0xFF0000;  // blue
  p.etiqueta = new TEtiquetaPolilinea();
  p.etiqueta->tamanyo = 4;
  struct Caso {
    const char* legend;
    double escala;
    bool rotulado;
  } casos[] = {{"1 px/m", 1.0, false}, {"2 px/m", 2.0, true}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    vista_.Centra(kCentroCalle, c.escala);
    Dibuja(p, 0);
    EXPECT_EQ(vista_.Cuenta(kAzul565) > 10, c.rotulado);
    EXPECT_EQ(vista_.Cuenta(kNegro565), 0) << "a named point has no cross";
  }
  delete p.etiqueta;
  p.etiqueta = nullptr;
  vista_.Centra(kCentroCalle, 1.0);
  Dibuja(p, 0);
  const TPointIG c = Pixel(kCentroCalle);
  const TRectIG caja = vista_.Caja(kAzul565);
  EXPECT_GT(vista_.Cuenta(kAzul565), 10);
  EXPECT_GE(caja.left, c.x);
  EXPECT_GE(caja.top, c.y);
}

// An area with the default opacity is an outline of the minimum width; with
// opacity 1 it is filled and outlined with the full width; selected, it is
// an outline two pixels wider.
TEST_F(PolilineaPinta, AreaOutlineOrFill) {
  TPolilineaCoords p;
  Puntos(p, POLI_AREA, {{-100, -100}, {100, -100}, {100, 100}, {-100, 100}, {-100, -100}});
  p.Crea_Atributos();
  p.atributos->color_borde = 0xFF0000;
  p.atributos->color_relleno = 0x00FFFF;
  p.atributos->ancho_m = 8;  // 4 pixels
  const TPointIG c = Pixel(kCentroCalle);
  const int izquierda = Pixel(Desde_Centro(-100, 0)).x;
  struct Caso {
    const char* legend;
    float opacidad;
    float ancho_m;
    int modo;
    bool relleno;
    int ancho_borde;
  } casos[] = {
      {"default opacity: outline", -1.0f, 8, 0, false, 1},
      {"opaque: filled", 1.0f, 8, 0, true, 4},
      {"selected: outline 2 wider", 1.0f, 0, 1, false, 3},
      {"selected: the width in metres when wider", 1.0f, 8, 1, false, 4},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.legend);
    p.atributos->opacidad = k.opacidad;
    p.atributos->ancho_m = k.ancho_m;
    Dibuja(p, k.modo);
    EXPECT_EQ(vista_.At(c.x, c.y) == kAmarillo, k.relleno);
    EXPECT_EQ(Fila(kAzul565, c.y, izquierda - 6, izquierda + 6), k.ancho_borde);
  }
}

// A "DOUBLE" line narrower than 3 pixels is a solid line in its fill colour;
// wide, both colours show.
TEST_F(PolilineaPinta, DoubleLineBecomesSolidWhenNarrow) {
  TPolilineaCoords p;
  Puntos(p, POLI_LINEA, {{-200, 0}, {200, 0}});
  p.Crea_Atributos();
  p.atributos->estilo_linea = 6;
  p.atributos->color_borde = 0xFF0000;
  p.atributos->color_relleno = 0x00A000;
  const TPointIG c = Pixel(kCentroCalle);
  p.atributos->ancho_m = 4;  // 2 pixels
  Dibuja(p, 0);
  EXPECT_EQ(vista_.Cuenta(kAzul565), 0);
  EXPECT_EQ(vista_.At(c.x, c.y), kVerde565);
  p.atributos->ancho_m = 24;  // 12 pixels
  Dibuja(p, 0);
  EXPECT_GT(vista_.Cuenta(kAzul565), 100);
  EXPECT_EQ(vista_.At(c.x, c.y), kVerde565);
  // A white fill keeps the edge colour.
  p.atributos->color_relleno = 0xFFFFFF;
  p.atributos->ancho_m = 4;
  Dibuja(p, 0);
  EXPECT_EQ(vista_.At(c.x, c.y), kAzul565);
}

// Thinning: about 2 pixels between drawn points; a line of 6000 points at
// least every second point, except selected; the last point always.
TEST_F(PolilineaPinta, PointThinning) {
  struct Caso {
    const char* legend;
    int n;
    double separacion;  // [m]
    int modo;
    int paso;
  } casos[] = {
      {"100 points 1 m apart (0.5 px)", 100, 1.0, 0, 4},
      {"6000 points 50 m apart", 6000, 50.0, 0, 2},
      {"6000 points, inverted", 6000, 50.0, 2, 2},
      {"6000 points, selected", 6000, 50.0, 1, 1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TPolilineaCoords p;
    p.tipo_poli = POLI_LINEA;
    for (int i = 0; i < c.n; i++) *p.puntos.Nuevo() = Desde_Centro(-40 + c.separacion * i, 0);
    p.Calcula_Extremos();
    p.Calcula_Longitud();
    std::vector<TPointIG> dibujados;
    vista_.Dibuja([&](IDC_QuivetGPS& dc) {
      p.Pinta(dc, c.modo, -1, -1, nullptr, true);
      const TPointIG* pts = dc.SetBufferPoints(0);  // the pixel points are left there
      dibujados.assign(pts, pts + (c.n - 2) / c.paso + 2);
    });
    const TPointIG p0 = Pixel(p.puntos[0]);
    EXPECT_EQ(dibujados[0], p0);
    EXPECT_EQ(dibujados[1], Pixel(p.puntos[c.paso]));
    EXPECT_EQ(dibujados.back(), Pixel(p.puntos[c.n - 1])) << "the last point";
  }
}

// Kilometre posts: a light red disc and "pk<value>" for points whose value
// is above -0.5, only below 10 metres per pixel.
TEST_F(PolilineaPinta, KilometrePosts) {
  TPolilineaCoords p;
  Puntos(p, POLI_LINEA, {{-150, 0}, {0, 0}, {150, 0}});
  p.modo_valor_puntos = 2;
  p.puntos[0].aux = 3.0f;
  p.puntos[1].aux = -1.0f;
  p.puntos[2].aux = 4.0f;
  Dibuja(p, 0);
  const TPointIG a = Pixel(p.puntos[0]), b = Pixel(p.puntos[1]), z = Pixel(p.puntos[2]);
  EXPECT_EQ(vista_.At(a.x, a.y), kRojoClaro);
  EXPECT_EQ(vista_.At(z.x, z.y), kRojoClaro);
  EXPECT_NE(vista_.At(b.x, b.y), kRojoClaro);
  EXPECT_GT(vista_.Cuenta(kNegro565, TRectIG(a.x + 3, a.y + 3, a.x + 30, a.y + 20)), 5) << "pk3";
  vista_.Centra(kCentroCalle, 0.05);  // 20 m per pixel
  Dibuja(p, 0);
  EXPECT_EQ(vista_.Cuenta(kRojoClaro), 0);
}

// Quadrilaterals: every complete group of four points is filled.
TEST_F(PolilineaPinta, Quadrilaterals) {
  TPolilineaCoords p;
  Puntos(p, POLI_CUADRILATEROS, {{-100, 10}, {-60, 10}, {-60, 50}, {-100, 50}, {60, 10}, {100, 10}, {100, 50},
                                 {60, 50}});
  p.Crea_Atributos();
  p.atributos->color_relleno = 0x00FFFF;
  Dibuja(p, 0);
  EXPECT_EQ(vista_.At(Pixel(Desde_Centro(-80, 30)).x, Pixel(Desde_Centro(-80, 30)).y), kAmarillo);
  EXPECT_EQ(vista_.At(Pixel(Desde_Centro(80, 30)).x, Pixel(Desde_Centro(80, 30)).y), kAmarillo);
}

// Unset values of the own style are completed by the override; set ones
// stay.
TEST_F(PolilineaPinta, OverrideCompletesUnsetValues) {
  TPolilineaCoords p;
  Puntos(p, POLI_LINEA, {{-200, 0}, {200, 0}});
  TAtributosLinea sobre;
  sobre.color_borde = 0xFF0000;
  sobre.ancho_m = 10;  // 5 pixels
  const TPointIG c = Pixel(kCentroCalle);
  Dibuja(p, 0, &sobre);
  EXPECT_EQ(vista_.Cuenta(kAzul565, TRectIG(c.x, c.y - 8, c.x + 1, c.y + 8)), 5);
  p.Crea_Atributos();
  p.atributos->color_borde = 0x00A000;
  p.atributos->ancho_m = 2;  // 1 pixel
  Dibuja(p, 0, &sobre);
  EXPECT_EQ(vista_.Cuenta(kAzul565), 0);
  EXPECT_EQ(vista_.Cuenta(kVerde565, TRectIG(c.x, c.y - 8, c.x + 1, c.y + 8)), 1);
}

// Dragging point 1 of three: lines from points 0 and 2 to the pointer.
TEST_F(PolilineaPinta, DragLines) {
  TPolilineaCoords p;
  Puntos(p, POLI_LINEA, {{-100, 0}, {0, 100}, {100, 0}});
  TPointIG a, z;  // through cvar, truncated
  vista_.dc.cvar(p.puntos[0], a);
  vista_.dc.cvar(p.puntos[2], z);
  const TPointIG en(120, 250);
  vista_.Dibuja([&](IDC_QuivetGPS& dc) { p.Pinta_Drag(dc, en, 1); });
  EXPECT_EQ(vista_.At(a.x, a.y), kNegro565);
  EXPECT_EQ(vista_.At(z.x, z.y), kNegro565);
  EXPECT_EQ(vista_.At(en.x, en.y), kNegro565);
  EXPECT_EQ(vista_.Cuenta(kNegro565, TRectIG(0, 0, 240, a.y - 1)), 0) << "nothing towards point 1";
  vista_.Dibuja([&](IDC_QuivetGPS& dc) { p.Pinta_Drag(dc, en, 3); });
  EXPECT_EQ(vista_.Cuenta(kNegro565), 0) << "no such point";
}

// Taps: within 10 pixels of a point hit it; 3 pixels from a segment and far
// from its points hit the segment; outside the box never.
TEST_F(PolilineaPinta, TapTest) {
  TPolilineaCoords p;
  Puntos(p, POLI_LINEA, {{-100, -60}, {100, -60}, {100, 60}});
  const TPointIG a = Pixel(p.puntos[0]), b = Pixel(p.puntos[1]);
  struct Caso {
    const char* legend;
    TPointIG toque;
    bool toca;
    int punto, segmento;
  } casos[] = {
      {"9 px right of point 1... inside", TPointIG(b.x - 9, b.y + 1), true, 1, -1},
      {"on point 0", a, true, 0, -1},
      {"3 px below segment 0", TPointIG((a.x + b.x) / 2, a.y - 3), true, -1, 0},
      {"3 px right of segment 1", TPointIG(b.x - 3, b.y - 30), true, -1, 1},
      {"12 px above segment 0", TPointIG((a.x + b.x) / 2, a.y - 12), false, -1, -1},
      {"outside the box, 3 px off", TPointIG((a.x + b.x) / 2, a.y + 3), false, -1, -1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    int primero = 7, punto = 7, segmento = 7;
    EXPECT_EQ(p.Toca_Pantalla(c.toque, primero, punto, vista_.dc, segmento), c.toca);
    if (!c.toca) continue;
    EXPECT_EQ(punto, c.punto);
    EXPECT_EQ(segmento, c.segmento);
    EXPECT_EQ(primero, c.punto > 0 ? c.punto : -1);
    int solo = 7;
    EXPECT_TRUE(p.Toca_en(c.toque, vista_.dc, solo));
    EXPECT_EQ(solo, c.punto);
  }
}

// The region grows by the box of the pixel positions.
TEST_F(PolilineaPinta, RegionOfThePixels) {
  TPolilineaCoords p;
  Puntos(p, POLI_LINEA, {{-100, -60}, {100, 60}});
  TRegionIG rgn;
  p.Anyade_Region(vista_.dc, rgn);
  TPointIG a, b;  // through cvar, truncated
  vista_.dc.cvar(p.puntos[0], a);
  vista_.dc.cvar(p.puntos[1], b);
  const kp::Rect caja = rgn.hRgn()->Caja();
  EXPECT_EQ(caja.left, std::min(a.x, b.x));
  EXPECT_EQ(caja.top, std::min(a.y, b.y));
  EXPECT_TRUE(rgn.hRgn()->Contiene((a.x + b.x) / 2, (a.y + b.y) / 2));
}

// Element drawing: an area, a wide road, a double line, a rail line, a
// named point and kilometre posts.
TEST_F(PolilineaPinta, SceneMatchesTheGoldenImage) {
  TPolilineaCoords lago, carretera, doble, tren, pozo, ruta;
  Puntos(lago, POLI_AREA, {{-200, 120}, {-40, 160}, {-20, 260}, {-160, 280}, {-220, 200}, {-200, 120}});
  lago.Crea_Atributos();
  lago.atributos->opacidad = 1.0f;
  lago.atributos->color_borde = 0x804000;
  lago.atributos->color_relleno = 0xF0C080;
  lago.atributos->ancho_m = 4;
  Puntos(carretera, POLI_LINEA, {{-240, 0}, {-80, 20}, {40, -40}, {240, -20}});
  carretera.Crea_Atributos();
  carretera.atributos->color_borde = 0x0080FF;
  carretera.atributos->ancho_m = 16;
  Puntos(doble, POLI_LINEA, {{-240, -120}, {240, -100}});
  doble.Crea_Atributos();
  doble.atributos->estilo_linea = 6;
  doble.atributos->color_borde = 0x000000;
  doble.atributos->color_relleno = 0x00FFFF;
  doble.atributos->ancho_m = 20;
  Puntos(tren, POLI_LINEA, {{-240, -200}, {0, -230}, {240, -260}});
  tren.Crea_Atributos();
  tren.atributos->estilo_linea = 9;
  tren.atributos->ancho_m = 18;
  Puntos(pozo, POLI_PUNTO, {{120, 140}});
  pozo.nombre = "Well";
  Puntos(ruta, POLI_LINEA_CERRADA, {{60, 60}, {200, 60}, {200, 240}, {60, 240}});
  ruta.modo_valor_puntos = 2;
  for (int i = 0; i < 4; i++) ruta.puntos[i].aux = i == 2 ? -1.0f : static_cast<float>(i + 1);
  vista_.Dibuja([&](IDC_QuivetGPS& dc) {
    for (TPolilineaCoords* p : {&lago, &carretera, &doble, &tren, &pozo, &ruta}) p->Pinta_Elemento(dc, 0, -1, nullptr);
    pozo.Pinta_Elemento(dc, 1, -1, nullptr);
  });
  EXPECT_GT(vista_.Cuenta(VistaMapaPrueba::En565(TColorIG(0xF0C080))), 1000) << "the lake is filled";
  vista_.ComparaConDorada("mapview", "polylines_scene.png", 20);
}

}  // namespace

namespace {

// In perspective a line with a width in metres narrows towards the horizon;
// a line without one is drawn with its minimum width everywhere.
TEST_F(PolilineaPinta, PerspectiveWidthFollowsTheRow) {
  vista_.dc.perspectiva = true;
  vista_.dc.inclinacion = 0.87;
  vista_.dc.Zoom_Escala(1.0, nullptr);
  vista_.dc.Ajusta_Punto_A_Pixel(kCentroCalle, TPointIG(120, 190), nullptr);
  TPolilineaCoords p;
  Puntos(p, POLI_LINEA, {{0, -150}, {0, 600}});
  p.Crea_Atributos();
  p.atributos->color_borde = 0xFF0000;
  p.atributos->ancho_m = 20;
  Dibuja(p, 0);
  const TPointIG cerca = Pixel(Desde_Centro(0, -100)), lejos = Pixel(Desde_Centro(0, 400));
  ASSERT_GT(cerca.y, lejos.y);
  const int ancho_cerca = Fila(kAzul565, cerca.y, 0, 240), ancho_lejos = Fila(kAzul565, lejos.y, 0, 240);
  EXPECT_GT(ancho_cerca, ancho_lejos);
  EXPECT_GE(ancho_lejos, 1);
  p.atributos->ancho_m = -1;
  p.atributos->ancho_minimo = 2;
  Dibuja(p, 0);
  EXPECT_EQ(Fila(kAzul565, cerca.y, 0, 240), 2);
  EXPECT_EQ(Fila(kAzul565, lejos.y, 0, 240), 2);
}

}  // namespace
