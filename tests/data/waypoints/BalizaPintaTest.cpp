// Waypoints and waypoint files drawn through the main view's context into
// its 16-bit back buffer: label placement, the proximity circle and its
// segment count, icons and their size, selection marks, the list's limits
// on how much it draws, new waypoints drawn at once, the drag line, and a
// scene compared with a golden picture (tests/data/mapview/README.md), and
// a list drawn without the memory it needs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "BalizasPrueba.hpp"
#include "MemoriaLimitada.hpp"
#include "VistaMapaPrueba.hpp"
#include "base/TMatrizNM.hpp"
#include "data/waypoints/Balizas.hpp"
#include "services/Config.hpp"
#include "graphics/bitmaps/DibIGyMask.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "platform/Paths.hpp"

namespace {

using kt_test::VistaMapaPrueba;

const TPuntoCoord kCentro(2.17, 41.385, 0.0f);

// The position dx metres east and dy metres north of the centre.
TPuntoCoord Desde_Centro(double dx, double dy) {
  TPuntoCoord p = kCentro;
  p.Efectua_Offset(vector3D(dx, dy, 0));
  return p;
}

// A 24-bit BMP of w x h: a green square on magenta (its bottom-right pixel,
// the transparent colour), a 2-pixel margin.
std::string BMP_Icono(int w, int h) {
  const int fila = (w * 3 + 3) / 4 * 4;
  std::string b(54 + fila * h, '\0');
  auto le32 = [&b](int at, uint32_t v) {
    for (int i = 0; i < 4; i++) b[at + i] = static_cast<char>(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  le32(2, static_cast<uint32_t>(b.size()));
  le32(10, 54);
  le32(14, 40);
  le32(18, static_cast<uint32_t>(w));
  le32(22, static_cast<uint32_t>(h));
  b[26] = 1;
  b[28] = 24;
  for (int y = 0; y < h; y++) {
    for (int x = 0; x < w; x++) {
      const bool verde = x >= 2 && y >= 2 && x < w - 2 && y < h - 2;
      char* p = &b[54 + y * fila + x * 3];
      p[0] = verde ? 0 : '\xff';     // blue
      p[1] = verde ? '\xc0' : 0;     // green
      p[2] = verde ? 0 : '\xff';     // red
    }
  }
  return b;
}

class BalizaPinta : public kt_test::ConBalizas {
 protected:
  void SetUp() override {
    ConBalizas::SetUp();
    fuente_ = config_global.Fuente_Balizas.f();
    TLogFont f = fuente_;
    f.alto = 13;
    f.peso = 700;
    config_global.Fuente_Balizas = f;
    circulo_ = config_global.Draw_Circle;
    color_circulo_ = config_global.Circle_Color;
    grosor_ = config_global.Circle_Thinkness;
    config_global.Draw_Circle = true;
    config_global.Circle_Color = 0x00A000;  // green
    config_global.Circle_Thinkness = 1;
    vista_.Centra(kCentro, 0.5);  // 2 m per pixel
  }
  void TearDown() override {
    config_global.Fuente_Balizas = fuente_;
    config_global.Draw_Circle = circulo_;
    config_global.Circle_Color = color_circulo_;
    config_global.Circle_Thinkness = grosor_;
    ConBalizas::TearDown();
  }

  // A waypoint of colour blue without icon image, at the centre.
  static void Prepara(TBaliza& w, const char* nombre, uint8_t flags) {
    w.nom = nombre;
    w.pos = kCentro;
    w.icono.Vacia();
    w.color = 0xFF0000;  // blue
    w.flags_presentacion = flags;
  }

  VistaMapaPrueba vista_;
  const kt_platform::ColorRef azul_ = VistaMapaPrueba::En565(TColorIG(0xFF0000));
  const kt_platform::ColorRef verde_ = VistaMapaPrueba::En565(TColorIG(0x00A000));

 private:
  TLogFont fuente_;
  bool circulo_ = true;
  int color_circulo_ = 0, grosor_ = 1;
};

// The label stands where Posiciona_Rect_Texto puts it, 9 pixels from the
// point; without a symbol it is centred on the point.
TEST_F(BalizaPinta, LabelPlacementInTheBuffer) {
  struct Caso {
    const char* legend;
    int posicion;
    uint8_t flags;
    int esperada;  // the placement the label must follow
  } casos[] = {
      {"above", WPT_TEXTO_ARRIBA, WPT_VER_NOMBRE | WPT_VER_ICONO, WPT_TEXTO_ARRIBA},
      {"below", WPT_TEXTO_ABAJO, WPT_VER_NOMBRE | WPT_VER_ICONO, WPT_TEXTO_ABAJO},
      {"left", WPT_TEXTO_IZQUIERDA, WPT_VER_NOMBRE | WPT_VER_ICONO, WPT_TEXTO_IZQUIERDA},
      {"right", WPT_TEXTO_DERECHA, WPT_VER_NOMBRE | WPT_VER_ICONO, WPT_TEXTO_DERECHA},
      {"setting (right)", WPT_TEXTO_CONFIG, WPT_VER_NOMBRE | WPT_VER_ICONO, WPT_TEXTO_DERECHA},
      {"no symbol: centred", WPT_TEXTO_ARRIBA, WPT_VER_NOMBRE, WPT_TEXTO_CENTRO},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TBaliza w;
    Prepara(w, "HILL", c.flags);
    w.pos_texto = c.posicion;
    TPointIG p;
    TSizeIG size;
    vista_.Dibuja([&](IDC_QuivetGPS& dc) {
      w.Pinta(dc, true, true, 0, true);
      ASSERT_TRUE(dc.cvar(w.pos, p));
      size = dc.GetTextExtent("HILL");  // the label's font is still selected
    });
    TRectIG esperado;
    Posiciona_Rect_Texto(c.esperada, esperado, p, size, 9);
    // The cross covers the point +-3; everything else blue is the label.
    const TRectIG cruz(p.x - 3, p.y - 3, p.x + 4, p.y + 4);
    int fuera = 0, dentro = 0;
    for (int y = 0; y < 320; y++)
      for (int x = 0; x < 240; x++) {
        if (vista_.At(x, y) != azul_) continue;
        const TPointIG q(x, y);
        if (c.flags & WPT_VER_ICONO && cruz.Contains(q)) continue;
        if (esperado.Contains(q))
          dentro++;
        else
          fuera++;
      }
    EXPECT_GT(dentro, 30) << "label drawn";
    EXPECT_EQ(fuera, 0) << "label outside " << esperado.left << "," << esperado.top;
    if (c.flags & WPT_VER_ICONO) {
      EXPECT_EQ(vista_.Cuenta(azul_, cruz), 13) << "cross";
    }
  }
}

// The circle is drawn from 5 pixels on, with r / 2 segments kept within 8
// and 2500; its points lie on the circle.
TEST_F(BalizaPinta, ProximityCircleSegments) {
  struct Caso {
    const char* legend;
    float radio;  // [m], at 0.5 pixels per metre
    int segmentos;  // 0: not drawn
  } casos[] = {
      {"4 pixels: not drawn", 8.0f, 0},
      {"5 pixels: 8 segments", 10.0f, 8},
      {"100 pixels: 50 segments", 200.0f, 50},
      {"6000 pixels: 2500 segments", 12000.0f, 2500},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TBaliza w;
    Prepara(w, "", WPT_VER_RADIO);
    w.radio = c.radio;
    int n = 0;
    TPointIG p;
    double lejos = 0, cerca = 1e9;
    vista_.Dibuja([&](IDC_QuivetGPS& dc) {
      w.Pinta(dc, true, true, 0, true);
      ASSERT_TRUE(dc.cvar(w.pos, p));
      // The circle's points are left in the context's point buffer.
      const TPointIG* pts = dc.SetBufferPoints(0);
      for (int j = 1; j <= 2600 && j < dc.Capacidad_Points(); j++)
        if (pts[j] == pts[0]) {
          n = j;
          break;
        }
      for (int j = 0; j < n; j++) {
        const double d = std::hypot(pts[j].x - p.x, pts[j].y - p.y);
        lejos = std::max(lejos, d);
        cerca = std::min(cerca, d);
      }
    });
    const int verdes = vista_.Cuenta(verde_);
    if (c.segmentos == 0) {
      EXPECT_EQ(verdes, 0);
      continue;
    }
    EXPECT_EQ(n, c.segmentos);
    const double r = c.radio * 0.5;
    // Pixel rounding of the centre and of each point.
    EXPECT_NEAR(lejos, r, 1.5);
    EXPECT_NEAR(cerca, r, 1.5);
    if (r < 200) EXPECT_GT(verdes, 20);
    else EXPECT_EQ(verdes, 0) << "wholly outside the view";
  }
  // Without its display flag, or with the setting off, no circle.
  TBaliza w;
  Prepara(w, "", WPT_VER_NOMBRE);
  w.radio = 200;
  vista_.Dibuja([&](IDC_QuivetGPS& dc) { w.Pinta(dc, true, true, 0, true); });
  EXPECT_EQ(vista_.Cuenta(verde_), 0);
  config_global.Draw_Circle = false;
  w.flags_presentacion = WPT_VER_RADIO;
  vista_.Dibuja([&](IDC_QuivetGPS& dc) { w.Pinta(dc, true, true, 0, true); });
  EXPECT_EQ(vista_.Cuenta(verde_), 0);
}

// A 32 x 32 icon image is drawn at 16 x 16 for a Garmin symbol, whole for
// symbol 0; its transparent colour is left out.
TEST_F(BalizaPinta, IconImageSize) {
  kt_test::TempDir dir;
  kt_test::WriteFile(dir.file("flag32.bmp"), BMP_Icono(32, 32));
  TBalizas lista;
  lista.nombre = kt_platform::FromSystemPath(dir.file("list.wpt")).c_str();
  const kt_platform::ColorRef verde_icono = VistaMapaPrueba::En565(TColorIG(0, 0xC0, 0));
  const kt_platform::ColorRef magenta = VistaMapaPrueba::En565(TColorIG(255, 0, 255));
  for (int simbolo : {18, 0}) {
    SCOPED_TRACE(simbolo);
    TBaliza* w = new TBaliza(&lista);
    Prepara(*w, "", WPT_VER_ICONO);
    w->icono = "flag32";
    w->simbolo = simbolo;
    lista.Anyade(*w, -1, false);
    vista_.Dibuja([&](IDC_QuivetGPS& dc) { w->Pinta(dc, true, true, 0, true); });
    ASSERT_FALSE(w->icono_fallido);
    ASSERT_NE(w->dib, nullptr);
    const TRectIG caja = vista_.Caja(verde_icono);
    // Scaled down to 16, the 28-pixel square inside the margin is 14 wide.
    const int lado = simbolo ? 14 : 28;
    EXPECT_NEAR(caja.Width(), lado, 1);
    EXPECT_NEAR(caja.Height(), lado, 1);
    EXPECT_EQ(vista_.Cuenta(magenta), 0);
    lista.Elimina(0);
  }
  // A missing image leaves the cross.
  TBaliza* w = new TBaliza(&lista);
  Prepara(*w, "", WPT_VER_ICONO);
  w->icono = "no_such_icon";
  lista.Anyade(*w, -1, false);
  vista_.Dibuja([&](IDC_QuivetGPS& dc) { w->Pinta(dc, true, true, 0, true); });
  EXPECT_TRUE(w->icono_fallido);
  EXPECT_EQ(vista_.Cuenta(azul_), 13);  // two 7-pixel strokes sharing the centre
  // So does a Garmin icon file without a readable image.
  kt_test::WriteFile(dir.file("iconGarmin18.ico"), std::string(6, '\0'));
  const DString antes = config_global.IconsPlay.Copia();
  config_global.IconsPlay = kt_platform::FromSystemPath(dir.path()).c_str();
  TIconIG ic;
  EXPECT_TRUE(w->Carga_Icono(ic));
  w->simbolo = 19;
  EXPECT_FALSE(w->Carga_Icono(ic));
  w->simbolo = 18;
  vista_.Dibuja([&](IDC_QuivetGPS& dc) { w->Pinta(dc, true, true, 0, true); });
  EXPECT_EQ(vista_.Cuenta(azul_), 13);
  // A readable one (ImageMagick's, a red disc) is drawn instead of the cross.
  kt_test::WriteFile(dir.file("iconGarmin18.ico"), kt_test::ReadFile(kt_test::DataPath("bmp/im-multi.ico")));
  vista_.Dibuja([&](IDC_QuivetGPS& dc) { w->Pinta(dc, true, true, 0, true); });
  config_global.IconsPlay = antes;
  EXPECT_EQ(vista_.Cuenta(azul_), 0);
  EXPECT_GT(vista_.Cuenta(VistaMapaPrueba::En565(TColorIG(200, 30, 40))), 200);
}

// Selection marks: a light red disc (bit 1), black and white rings (bit 0);
// a plain draw is one black pixel.
TEST_F(BalizaPinta, SelectionMarksAndPlainPixel) {
  TBaliza w;
  Prepara(w, "", 0);
  TPointIG p;
  vista_.Dibuja([&](IDC_QuivetGPS& dc) {
    w.Pinta_Elemento(dc, 3, -1, nullptr);
    dc.cvar(w.pos, p);
  });
  const kt_platform::ColorRef rojo = VistaMapaPrueba::En565(TColoresIG::F_LtRed());
  EXPECT_EQ(vista_.At(p.x + 2, p.y), rojo);
  EXPECT_EQ(vista_.At(p.x + 10, p.y), kt_platform::RGBref(0, 0, 0));
  EXPECT_EQ(vista_.At(p.x, p.y - 14), kt_platform::RGBref(0, 0, 0));
  EXPECT_GT(vista_.Cuenta(kt_platform::RGBref(0, 0, 0)), 100);

  vista_.Dibuja([&](IDC_QuivetGPS& dc) { w.Pinta(dc, true, true, 0, false); });
  EXPECT_EQ(vista_.Cuenta(kt_platform::RGBref(0, 0, 0)), 1);
  EXPECT_EQ(vista_.At(p.x, p.y), kt_platform::RGBref(0, 0, 0));

  // Not visible at this zoom: nothing.
  w.visibilidad = 100;  // up to 1 m per pixel
  vista_.Dibuja([&](IDC_QuivetGPS& dc) { w.Pinta(dc, true, true, 3, true); });
  EXPECT_EQ(vista_.Cuenta(VistaMapaPrueba::En565(TColoresIG::F_White())), 240 * 320);
}

// The list's limits: hidden lists, quick paints of more than 20, labels
// only up to 10 shown waypoints, unnamed waypoints without icon skipped
// on request.
TEST_F(BalizaPinta, ListDrawingLimits) {
  auto Llena = [](TBalizas& b, int n) {
    for (int i = 0; i < n; i++) {
      TBaliza* w = new TBaliza(&b);
      Prepara(*w, "WPT", WPT_VER_NOMBRE | WPT_VER_ICONO);
      w->pos = Desde_Centro(-200 + 40 * (i % 10), -200 + 40 * (i / 10));
      b.Anyade(*w, -1, false);
    }
  };
  auto Azules = [this](TBalizas& b, bool rapido, bool con_nombre) {
    vista_.Dibuja([&](IDC_QuivetGPS& dc) { b.Pinta(dc, rapido, con_nombre); });
    return vista_.Cuenta(azul_);
  };
  TBalizas diez, once;
  Llena(diez, 10);
  Llena(once, 11);
  const int cruces10 = 10 * 13;
  EXPECT_GT(Azules(diez, false, false), cruces10 + 10 * 30) << "labels";
  EXPECT_EQ(Azules(diez, true, false), cruces10) << "quick: no labels";
  EXPECT_EQ(Azules(once, false, false), 11 * 13) << "more than 10 shown: no labels";
  TBalizas veintiuno;
  Llena(veintiuno, 21);
  EXPECT_EQ(Azules(veintiuno, true, false), 0) << "quick paint of more than 20";
  EXPECT_EQ(Azules(veintiuno, false, false), 21 * 13);
  diez.Quita_Flag(ELEM_VISIBLE);
  EXPECT_EQ(Azules(diez, false, false), 0) << "hidden list";
  diez.Pon_Flag(ELEM_VISIBLE);
  diez[3].Quita_Flag(ELEM_VISIBLE);
  diez[4].nom.Vacia();
  EXPECT_EQ(Azules(diez, true, true), 8 * 13) << "hidden waypoint, and an unnamed one without icon";
  // A waypoint off the view is not drawn.
  diez[5].pos = Desde_Centro(5000, 0);
  EXPECT_EQ(Azules(diez, true, false), 8 * 13);
  // Moving view with more than 100 waypoints: no labels; more than 500: none.
  TBalizas muchas;
  Llena(muchas, 101);
  for (int i = 0; i < 101; i++) muchas[i].pos = Desde_Centro(-10000, 0);
  muchas[0].pos = kCentro;
  vista_.dc.moviendo = true;
  EXPECT_EQ(Azules(muchas, false, false), 13);
  Llena(muchas, 400);
  EXPECT_EQ(Azules(muchas, false, false), 0);
  vista_.dc.moviendo = false;
}

// A new waypoint by default: a free name, the icon given, appended, the list
// modified, and drawn at once.
TEST_F(BalizaPinta, NewDefaultWaypointIsDrawnAtOnce) {
  TBalizas b;
  kt_test::ConBalizas::Nueva(b, "wpt900", 2.0, 41.0, 0);
  TBaliza* w = nullptr;
  config_global.Color = 0xFF0000;
  vista_.Dibuja([&](IDC_QuivetGPS& dc) { w = b.NuevaBalizaDefault(dc, Desde_Centro(20, 20), "flag"); });
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(b.Numero(), 2);
  EXPECT_EQ(&b[1], w);
  EXPECT_EQ(w->padre, &b);
  EXPECT_EQ(std::string(w->nom.c_str()).substr(0, 3), "wpt");
  EXPECT_EQ(w->nom.strlen(), 6u);
  EXPECT_STREQ(w->icono.c_str(), "flag");
  EXPECT_TRUE(b.Modificado());
  EXPECT_GT(vista_.Cuenta(azul_), 30) << "its cross and name";
  vista_.Dibuja([&](IDC_QuivetGPS& dc) { w = b.NuevaBalizaDefault(dc, Desde_Centro(-20, 20), ""); });
  EXPECT_STREQ(w->icono.c_str(), "Waypoint") << "the setting";
}

// Dragging: a black line from the waypoint to the pointer.
TEST_F(BalizaPinta, DragLine) {
  TBaliza w;
  Prepara(w, "", 0);
  TPointIG p;
  vista_.Dibuja([&](IDC_QuivetGPS& dc) {
    dc.cvar(w.pos, p);
    w.Pinta_Drag(dc, TPointIG(p.x + 50, p.y), 0);
  });
  EXPECT_EQ(vista_.Cuenta(kt_platform::RGBref(0, 0, 0)), 51);
  EXPECT_EQ(vista_.At(p.x + 25, p.y), kt_platform::RGBref(0, 0, 0));
}

// A waypoint file as the map shows it: labels on each side, a description,
// an altitude, an opaque label, a link, a proximity circle, a selected one.
TEST_F(BalizaPinta, SceneMatchesTheGoldenImage) {
  TBalizas b;
  struct Wpt {
    const char* nombre;
    const char* descripcion;
    double dx, dy;  // [m] from the centre
    int posicion;
    uint8_t flags;
    uint32_t color;
    bool transparente;
    float altura;
  } wpts[] = {
      {"Summit", "Trig point", -120, 220, WPT_TEXTO_DERECHA, WPT_VER_DEFECTO, 0x0000C0, true, 512},
      {"Spring", "", 80, 180, WPT_TEXTO_ARRIBA, WPT_VER_NOMBRE | WPT_VER_ICONO | WPT_VER_ALTURA, 0xC00000, true, 431},
      {"Hut", "Open all year", 60, 40, WPT_TEXTO_IZQUIERDA, WPT_VER_DEFECTO, 0x008000, false, 0},
      {"Bridge", "", -100, -80, WPT_TEXTO_ABAJO, WPT_VER_NOMBRE | WPT_VER_ICONO, 0x800080, true, 0},
      {"Cave", "Bring a lamp", 40, -200, WPT_TEXTO_DERECHA, WPT_VER_NOMBRE | WPT_VER_DESCRIPCION, 0x000000, true, 0},
  };
  for (const Wpt& d : wpts) {
    TBaliza* w = new TBaliza(&b);
    w->nom = d.nombre;
    w->descripcion = d.descripcion;
    w->pos = Desde_Centro(d.dx, d.dy);
    w->pos.altura = d.altura;
    w->icono.Vacia();
    w->pos_texto = d.posicion;
    w->flags_presentacion = d.flags;
    w->color = d.color;
    w->texto_transp = d.transparente;
    w->color_fondo = 0xA0FFFF;  // light yellow
    w->radio = 60;
    b.Anyade(*w, -1, false);
  }
  b[2].link = "http://example.org/hut";
  b[2].flags_presentacion |= WPT_VER_LINK;
  vista_.Dibuja([&](IDC_QuivetGPS& dc) {
    b.Pinta_Elemento(dc, 4, -1, nullptr);
    b[1].Pinta_Elemento(dc, 3, -1, nullptr);
  });
  EXPECT_GT(vista_.Cuenta(verde_), 100) << "circles of 30 pixels";
  EXPECT_GT(vista_.Cuenta(VistaMapaPrueba::En565(TColorIG(0xA0FFFF))), 100) << "opaque label";
  vista_.ComparaConDorada("mapview", "waypoints_scene.png", 20);
}

// A waypoint file in the view of a lat/long map (the view counts that
// projection in metres, 0.5 pixels to the metre: the view is 480 m wide in
// the plane, some 256 m on the ground at 57.7 N). A waypoint whose point is
// in the view shows however wide its proximity circle is; one off the view
// does not, even when its circle reaches into it.
TEST_F(BalizaPinta, ListShowsWaypointsWhoseCircleIsWiderThanTheView) {
  TProyeccion latlon;
  latlon.SetTipo(PROY_LATLON);
  vista_.dc.Set_Proyeccion(latlon);
  ASSERT_TRUE(vista_.dc.Proyeccion()->Usa_Unidad_Metros());
  const TPuntoCoord centro(11.9676, 57.7031, 0.0f);
  vista_.Centra(centro, 0.5);
  struct Caso {
    const char* legend;
    double este;   // [m] east of the centre
    float radio;   // proximity radius [m]
    uint8_t flags;
    bool pintada;
  } casos[] = {
      {"no circle", 0, 400, WPT_VER_NOMBRE | WPT_VER_ICONO, true},
      {"a circle inside the view", 0, 20, WPT_VER_DEFECTO, true},
      {"the default circle, wider than the view", 0, 400, WPT_VER_DEFECTO, true},
      {"at the right edge, its circle past it", 120, 20, WPT_VER_DEFECTO, true},
      {"off the view, its circle reaching into it", 300, 400, WPT_VER_DEFECTO, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TBalizas b;
    TBaliza* w = new TBaliza(&b);
    Prepara(*w, "WPT", c.flags);
    w->pos = centro;
    w->pos.Efectua_Offset(vector3D(c.este, 0, 0));
    w->radio = c.radio;
    b.Anyade(*w, -1, false);
    TPointIG p;
    vista_.Dibuja([&](IDC_QuivetGPS& dc) {
      dc.cvar(w->pos, p);
      b.Pinta_Elemento(dc, 4, -1, nullptr);
    });
    // The cross: 13 pixels of the waypoint's colour round its point.
    EXPECT_EQ(vista_.Cuenta(azul_, TRectIG(p.x - 4, p.y - 4, p.x + 5, p.y + 5)) == 13, c.pintada)
        << "point " << p.x << ", " << p.y;
  }
}

}  // namespace

// A list's paint without the memory it needs (MemoriaLimitada.hpp: a child
// process whose large blocks are refused), as a file of millions of
// waypoints meets it:
//  - 90,000 waypoints off the view and 3 in it: the 3 are drawn, with
//    memory for the waypoints in view only (a buffer for the whole list,
//    720 KB, was refused and the paint failed);
//  - 90,000 waypoints in the view: none of them is drawn, what the view
//    draws before and after the list is, and of two paints the first tells
//    the window once (WM_BALIZAS_SIN_MEMORIA); the exception of the former
//    paint left the view blank.
TEST_F(BalizaPinta, AListWithoutMemoryIsLeftOutAndToldOnce) {
  constexpr int kMuchas = 90000;
  auto Llena = [](TBalizas& b, int n, const TPuntoCoord& donde) {
    for (int i = 0; i < n; i++) {
      TBaliza* w = new TBaliza(&b);
      Prepara(*w, "WPT", WPT_VER_ICONO);
      w->pos = donde;
      b.Anyade(*w, -1, false);
    }
  };
  const kt_platform::ColorRef rojo = VistaMapaPrueba::En565(TColorIG(0x0000FF));
  const kt_platform::ColorRef blanco = VistaMapaPrueba::En565(TColorIG(0xFFFFFF));
  // The list between two red squares, top left and bottom right.
  auto Dibuja = [&](TBalizas& b) {
    vista_.Dibuja([&](IDC_QuivetGPS& dc) {
      dc.SetPen(TColorIG(0x0000FF), 1, 0);
      dc.SetBrush(TColorIG(0x0000FF));
      dc.Rectangle(TRectIG(0, 0, 20, 20));
      b.Pinta(dc, false, false);
      dc.Rectangle(TRectIG(220, 300, 240, 320));
    });
  };
  auto Avisos = [&] {
    int n = 0;
    kt_platform::MensajeVentana m;
    while (vista_.ventana.PeekMessage(m, true)) n += m.mensaje == WM_BALIZAS_SIN_MEMORIA;
    return n;
  };
  kt_test::HijoMemoriaLimitada hijo;
  EXPECT_EXIT(
      {
        TBalizas pocas;
        TBalizas muchas;
        Llena(pocas, kMuchas, Desde_Centro(-100000, 0));
        for (int i = 0; i < 3; i++) Llena(pocas, 1, Desde_Centro(-60 + 60 * i, 0));
        Llena(muchas, kMuchas, kCentro);
        TBalizas una;
        Llena(una, 1, kCentro);
        Dibuja(una);  // the context's buffers, and the waypoint's circle
        Avisos();
        kt_test::Limita_Memoria();
        Dibuja(pocas);
        if (vista_.Cuenta(azul_) != 3 * 13) {
          std::fprintf(stderr, "%d blue pixels of 3 waypoints in view\n", vista_.Cuenta(azul_));
          std::_Exit(2);
        }
        for (int vez = 0; vez < 2; vez++) {
          Dibuja(muchas);
          // White but for the two squares: nothing of the list.
          const int otros = 240 * 320 - 800 - vista_.Cuenta(blanco);
          const int antes = vista_.Cuenta(rojo, TRectIG(0, 0, 20, 20));
          const int despues = vista_.Cuenta(rojo, TRectIG(220, 300, 240, 320));
          if (otros != 0 || antes != 400 || despues != 400) {
            std::fprintf(stderr, "paint %d: %d pixels drawn, %d and %d red\n", vez, otros, antes, despues);
            std::_Exit(3);
          }
        }
        const int avisos = Avisos();
        if (avisos != 1) {
          std::fprintf(stderr, "%d notices\n", avisos);
          std::_Exit(4);
        }
        std::_Exit(0);
      },
      testing::ExitedWithCode(0), "");
}
