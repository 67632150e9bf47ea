// Drawing of mobiles on a headless 240 x 320 map view over UTM: reviewed
// golden pictures of every overlay, a fleet and the missing-icon crosses,
// and the drawing rules checked on the pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "FlotaPrueba.hpp"
#include "VistaMapaPrueba.hpp"
#include "data/routes/Ruta.hpp"
#include "services/Config.hpp"
#include "graphics/context/ColorIG.hpp"
#include "movingmap/ControlFlota.hpp"
#include "movingmap/DatosMovilMovingMap.hpp"
#include "platform/Paths.hpp"
#include "platform/TextoFreeType.hpp"

namespace kp = kt_platform;

namespace {

constexpr double kPi = 3.14159265358979323846;
const double kLon = 3.0, kLat = 45.0;
// The 240 x 320 view spans 2400 m by 3200 m at this scale, so 10 m is one pixel; the pixel sizes
// expected by the tests follow from it, except in Anillos, which uses a smaller scale.
constexpr double kEscala = 0.1;  // pixels per metre

// Every drawing setting a test changes, restored afterwards.
struct Ajustes {
  // Member initialisers run before the constructor body, so these fields hold the settings as they
  // were before the body overwrites them. A setting that a test changes needs both a field here
  // and a line in the destructor, or its value leaks into later tests. The strings are kept as
  // copies made with Copia.
  DString nom = config_global.Nom_Bitmap_MovingMap.Copia(), dir = config_global.dir_icons__movingmap_2.Copia(),
          nick = config_global.GPRS_Sending_Nick.Copia();
  double cursor = config_global.Cursor_Size, rv = config_global.Radio_Anillo_Variable,
         rf = config_global.Radio_Anillo_Fijo;
  bool uav = config_global.Usar_Anillo_Variable, uaf = config_global.Usar_Anillo_Fijo,
       ulp = config_global.Usar_Linea_Proa, upp = config_global.Usar_Paralelas_Proa,
       mrg = config_global.Mostrar_Radio_Giro, mv = config_global.Mostrar_Vectores_Vel_Accel,
       vw = config_global.View_Wind_Arrow, el = config_global.Elastic_Line, pb = config_global.Pintar_en_BitmapBase,
       vn = config_global.Vision_Nocturna, gt = config_global.GravarTrack_MovingMap;
  // Numero_Anillos_Variable and Pixels_Linea_Proa, like Radio_Anillo_Variable, are saved and
  // restored but get no default from the constructor. A test whose picture depends on one of them
  // has to set it, or it draws with whatever value was there before.
  int nav = config_global.Numero_Anillos_Variable, plp = config_global.Pixels_Linea_Proa,
      orm = config_global.OffRoadOnRoadMode, col = config_global.Color_Lineas_Aux_MovingMap,
      gro = config_global.Grosor_Lineas_Aux_MovingMap;
  Ajustes() {
    // Everything off but what a test switches on.
    config_global.Nom_Bitmap_MovingMap = "A1_red.bmp";
    // The icons come from the test resources, not from the temporary program folder that SetUp
    // fills with the two internal bitmaps.
    config_global.dir_icons__movingmap_2 = kp::FromSystemPath(kt_test::ResourcePath("symbols/movingmap/")).c_str();
    config_global.GPRS_Sending_Nick = "";
    config_global.Cursor_Size = 1.0;
    config_global.Usar_Anillo_Variable = false;
    config_global.Usar_Anillo_Fijo = false;
    config_global.Radio_Anillo_Fijo = 0.0;
    config_global.Usar_Linea_Proa = false;
    config_global.Usar_Paralelas_Proa = false;
    config_global.Mostrar_Radio_Giro = false;
    config_global.Mostrar_Vectores_Vel_Accel = false;
    config_global.View_Wind_Arrow = false;
    config_global.Elastic_Line = false;
    config_global.Pintar_en_BitmapBase = true;
    config_global.Vision_Nocturna = false;
    config_global.OffRoadOnRoadMode = 0;
    config_global.Color_Lineas_Aux_MovingMap = 0;
    config_global.Grosor_Lineas_Aux_MovingMap = 1;
    config_global.GravarTrack_MovingMap = false;
  }
  // Objects of this type can be nested: each puts back what it found when it was built, so an
  // inner one returns to the state of the outer one as long as they are destroyed in reverse
  // order.
  ~Ajustes() {
    config_global.Nom_Bitmap_MovingMap = nom.c_str();
    config_global.dir_icons__movingmap_2 = dir.c_str();
    config_global.GPRS_Sending_Nick = nick.c_str();
    config_global.Cursor_Size = cursor;
    config_global.Radio_Anillo_Variable = rv;
    config_global.Radio_Anillo_Fijo = rf;
    config_global.Usar_Anillo_Variable = uav;
    config_global.Usar_Anillo_Fijo = uaf;
    config_global.Usar_Linea_Proa = ulp;
    config_global.Usar_Paralelas_Proa = upp;
    config_global.Mostrar_Radio_Giro = mrg;
    config_global.Mostrar_Vectores_Vel_Accel = mv;
    config_global.View_Wind_Arrow = vw;
    config_global.Elastic_Line = el;
    config_global.Pintar_en_BitmapBase = pb;
    config_global.Vision_Nocturna = vn;
    config_global.GravarTrack_MovingMap = gt;
    config_global.Numero_Anillos_Variable = nav;
    config_global.Pixels_Linea_Proa = plp;
    config_global.OffRoadOnRoadMode = orm;
    config_global.Color_Lineas_Aux_MovingMap = col;
    config_global.Grosor_Lineas_Aux_MovingMap = gro;
  }
};

// The position `este` and `norte` metres from the view's centre.
TPuntoCoord En(double este, double norte) {
  // One degree of latitude is taken as 111132 m and one of longitude as 111320 m times the cosine
  // of the latitude, about 78715 m at 45 degrees. En(500, 0) is therefore 0.00635 degrees east of
  // kLon. This flat approximation suits offsets of a few kilometres. Longitude is the first
  // coordinate and latitude the second.
  return TPuntoCoord(kLon + este / (111320.0 * std::cos(kLat * kPi / 180)), kLat + norte / 111132.0, 100);
}

// Expected colours pass through En565 before they are looked for among the view's pixels, because
// the counts and boxes take this converted form and not a TColorIG.
kp::ColorRef C(const TColorIG& c) { return kt_test::VistaMapaPrueba::En565(c); }

// Fixture for drawing tests. The usual order is: switch settings on, place mobiles with Movil,
// adjust their fields, set the view with Vista, paint inside vista_.Dibuja, then check pixels or
// compare with a golden picture. Fields of a mobile are changed after Movil, since Movil resets
// some of them.
class PintaMovil : public kt_test::FlotaPrueba {
protected:
  // Text drawing is prepared once for the whole suite, before its first test, because the labels
  // need it.
  static void SetUpTestSuite() { kp::Asegura_DibujanteTexto(); }
  void SetUp() override {
    FlotaPrueba::SetUp();
    // The extra bitmaps in the program folder.
    namespace fs = std::filesystem;
    const fs::path internos = fs::path(dir_.path()) / "symbols" / "internal";
    fs::create_directories(internos);
    // This form of copy_file throws if the source is missing or the target already exists, so a
    // bad resource stops the test in its setup instead of showing up later as a different picture.
    for (const char* f : {"colision.bmp", "error.bmp"})
      fs::copy_file(kt_test::ResourcePath(std::string("symbols/internal/") + f), internos / f);
    // Created last, after the base class has finished its own setup, and destroyed first in
    // TearDown, so the two levels of setup unwind in reverse order.
    ajustes_ = std::make_unique<Ajustes>();
  }
  void TearDown() override {
    ajustes_.reset();
    FlotaPrueba::TearDown();
  }

  // A mobile of the fleet at (este, norte) [m] from the centre; "" the own
  // receiver.
  TDatosMovilMovingMap& Movil(double este, double norte, const char* nombre = "", double atras = 0) {
    // The mobile is made by feeding the fleet a fix, then found again by its identifier. A second
    // call with the same name is a further fix for the same mobile, which the straight route test
    // relies on. The tests hold the returned reference while they add other mobiles.
    const TPuntoCoord p = En(este, norte);
    // The first argument is 0 for the own receiver and 2 for a named member. The value of atras
    // goes straight to Fix: the silent members use 601 and 700, and the route test passes 5 and
    // then 0 for two fixes in succession.
    EXPECT_TRUE(Flota().AnyadePuntos(nombre[0] ? 2 : 0, Fix(p.x, p.y, 100, nombre, atras)));
    TDatosMovilMovingMap* m = nullptr;
    for (int i = 0; i < Flota().Numero_Moviles(); i++)
      if (Flota()[i].identificador == nombre) m = &Flota()[i];
    EXPECT_NE(m, nullptr);
    // Course and speed are set to known values after the fix, so that nothing worked out from the
    // fixes reaches the picture. A heading of -1 means that none is set, and the icon then turns
    // to the course.
    m->rumbo = 0;
    m->rumbo_proa = -1;
    m->velocidad = 0;
    return *m;
  }

  void Vista(double rumbo_vista = 0) {
    // The rotation is in radians. With the view centred on En(0, 0), that position falls on pixel
    // (120, 160), the middle of the view.
    vista_.dc.rumbo = rumbo_vista;
    vista_.Centra(En(0, 0), kEscala);
  }

  kt_test::VistaMapaPrueba vista_;
  std::unique_ptr<Ajustes> ajustes_;
};

}  // namespace

TEST_F(PintaMovil, TodasLasCapas) {
  config_global.Usar_Anillo_Variable = true;
  // The second ring has twice the radius of the first, so these two are 20 and 40 pixels in radius
  // and the fixed ring of 500 m lies outside them at 50.
  config_global.Radio_Anillo_Variable = 200.0;
  config_global.Numero_Anillos_Variable = 2;
  config_global.Usar_Anillo_Fijo = true;
  config_global.Radio_Anillo_Fijo = 500.0;
  config_global.Usar_Linea_Proa = true;
  config_global.Usar_Paralelas_Proa = true;
  // A negative length is in metres on the ground: -1000 gives 1000 m, or 100 pixels at this scale.
  config_global.Pixels_Linea_Proa = -1000;
  config_global.Mostrar_Radio_Giro = true;
  config_global.Mostrar_Vectores_Vel_Accel = true;
  config_global.View_Wind_Arrow = true;
  config_global.Color_Lineas_Aux_MovingMap = 0x0000C0;  // dark red
  TDatosMovilMovingMap& m = Movil(0, 0, "UNIT7");
  m.mensaje = "QRV 145.500";
  m.rumbo = 0.5;
  m.velocidad = 20;
  // 600 m is a circle of 60 pixels in radius. It is drawn because that is under the limit of 1000
  // pixels and the speed of 20 is above the minimum of 1.
  m.radio_giro = 600;
  m.acel_longitudinal = 0.5;
  m.acel_lateral = 0.6;
  m.viento_velocidad = 5;
  m.viento_direccion = 4.0;
  // Off the route, heading for its point 1; point 2 gets the next-leg arrow.
  TRuta ruta(nullptr);
  ruta.Anyade_Punto_Nombre(En(-600, -800), "A");
  ruta.Anyade_Punto_Nombre(En(-500, 1200), "B");
  ruta.Anyade_Punto_Nombre(En(600, 1400), "C");
  // The navigation state is written by hand instead of being reached through fixes, so the picture
  // depends on these values alone. The whole part of indice_tramo_ruta is the leg: 0.4 lies on leg
  // 0, which ends at point 1, the target set here. A count above 0 means off the route.
  m.ruta_navegada = &ruta;
  m.baliza_objetivo = &ruta.Punto(1);
  m.indice_tramo_ruta = 0.4;
  m.cuenta_fuera_ruta = 3;
  // The glide meets the ground 700 m ahead.
  m.corte.valido = true;
  m.corte.distancia_contacto = 700;
  // 330 m east and 600 m north is a bearing of 28.8 degrees, in line with the course of 0.5 rad,
  // which is 28.6 degrees.
  m.corte.punto_contacto = En(330, 600);
  Flota().Cambia_Seleccionado(&m);
  for (double rumbo_vista : {0.0, 30.0}) {
    SCOPED_TRACE(rumbo_vista);
    Vista(rumbo_vista * kPi / 180);
    vista_.Dibuja([&](IDC_QuivetGPS& dc) { EXPECT_TRUE(m.Pinta(dc, true, true)); });
    vista_.ComparaConDorada("movingmap", rumbo_vista == 0 ? "movil_capas.png" : "movil_capas_30.png", 30);
    // The icon turned to the course plus the view's rotation.
    EXPECT_NEAR(m.rotacion_icono, Diferencia_Rumbos(0.5, -rumbo_vista * kPi / 180), 1e-9);
  }
  // The route is a local of this test and the mobile outlives it, so both pointers into the route
  // are cleared before it is destroyed.
  m.ruta_navegada = nullptr;
  m.baliza_objetivo = nullptr;
}

TEST_F(PintaMovil, FlotaDeTres) {
  Movil(0, 0);
  TDatosMovilMovingMap& a = Movil(-600, 800, "ALFA");
  TDatosMovilMovingMap& b = Movil(500, -700, "B2");
  b.nombre_mostrado = "Bravo";
  a.rumbo = 1.2;
  b.rumbo = 3.5;
  config_global.GPRS_Sending_Nick = "yo";
  Flota().Cambia_Seleccionado(&a);
  Vista();
  // Painting goes through the fleet here, not through one mobile, so the picture covers all three
  // with their labels and the selected one.
  vista_.Dibuja([&](IDC_QuivetGPS& dc) { Flota().Pinta(dc); });
  vista_.ComparaConDorada("movingmap", "flota_tres.png", 30);
}

TEST_F(PintaMovil, IconoQueFalta) {
  config_global.Nom_Bitmap_MovingMap = "no_existe.bmp";
  TDatosMovilMovingMap& m = Movil(0, 0);
  // 900 m north is 90 pixels up, at (120, 70). The two 40 x 40 areas counted below are centred on
  // this mobile and on the own receiver at (120, 160), and do not overlap.
  TDatosMovilMovingMap& n = Movil(0, 900, "SILENT", 700);
  Vista();
  vista_.Dibuja([&](IDC_QuivetGPS& dc) {
    m.Pinta(dc, false, false);
    n.Pinta(dc, false, false);
  });
  vista_.ComparaConDorada("movingmap", "movil_cruces.png", 10);
  // The own receiver's crosses are black, the silent member's light red.
  EXPECT_GT(vista_.Cuenta(C(TColoresIG::F_Black()), TRectIG(100, 140, 140, 180)), 50);
  EXPECT_GT(vista_.Cuenta(C(TColoresIG::F_LtRed()), TRectIG(100, 50, 140, 90)), 50);
}

// Along a straight route the navigation step aims at the next route point
// and counts the mobile off route: the line to that point, 500 m east, is
// drawn light red over its yellow.
TEST_F(PintaMovil, StraightRouteLineToTheNextPoint) {
  TRuta ruta(nullptr);
  ruta.Anyade_Punto_Nombre(En(-1000, 0), "A");
  ruta.Anyade_Punto_Nombre(En(500, 0), "B");
  // The first fix, 20 m west of the centre, creates the mobile so that navigation can be started
  // on it. The fix at the centre then arrives with the route already set and updates that same
  // mobile.
  Movil(-20, 0, "", 5);
  Flota()[0].Ini_Navegacion(&ruta, 1);
  TDatosMovilMovingMap& m = Movil(0, 0);
  ASSERT_EQ(&ruta.Punto(1), m.baliza_objetivo);
  EXPECT_GT(m.cuenta_fuera_ruta, 0);
  Vista();
  vista_.Dibuja([&](IDC_QuivetGPS& dc) { m.Pinta(dc, false, false); });
  TPointIG medio;
  // 350 m east is 35 pixels right of the centre, at x = 155. The area sampled around it runs from
  // 145 to 165, between the icon at 120 and the route point at 170, so what it counts is the line
  // itself.
  vista_.dc.cvar(En(350, 0), medio);
  EXPECT_GT(vista_.Cuenta(C(TColoresIG::F_LtRed()), TRectIG(medio.x - 10, medio.y - 3, medio.x + 10, medio.y + 3)), 30);
  EXPECT_GT(vista_.Cuenta(C(TColoresIG::F_Yellow()), TRectIG(medio.x - 10, medio.y - 3, medio.x + 10, medio.y + 3)), 10);
  // Navigation is ended while the local route still exists, because the mobile lives on after it.
  m.Reset_Navegacion();
}

namespace {

// A w x h icon file of one colour (its bottom-right pixel magenta, the
// transparent key), 24-bit bottom-up.
std::string Icono(const std::string& carpeta, int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  // BMP rows are padded to a multiple of 4 bytes. A width of 20 needs 60 bytes and stays at 60; a
  // width of 21 needs 63 and becomes 64. The padding bytes keep the zeros the buffer starts with.
  const int fila = (w * 3 + 3) & ~3;
  std::string d(static_cast<size_t>(fila * h), '\0');
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      const bool clave = y == 0 && x == w - 1;  // bottom-up: row 0 is the bottom
      char* p = &d[static_cast<size_t>(y * fila + x * 3)];
      // BMP stores each pixel as blue, green, red, so b goes first.
      p[0] = static_cast<char>(clave ? 255 : b);
      p[1] = static_cast<char>(clave ? 0 : g);
      p[2] = static_cast<char>(clave ? 255 : r);
    }
  // Writes the low n bytes of v with the lowest first, as BMP headers require: le(24, 2) gives the
  // bytes 24 and 0.
  auto le = [](uint32_t v, int n) {
    std::string s;
    for (int i = 0; i < n; i++) s += static_cast<char>((v >> (8 * i)) & 255);
    return s;
  };
  // The file header takes 14 bytes and the information header 40, so the pixels start at 54. For a
  // 20 x 20 icon the data is 1200 bytes and the file 1254. The positive height is what marks the
  // rows as bottom-up.
  const std::string cab = "BM" + le(54 + d.size(), 4) + le(0, 4) + le(54, 4) + le(40, 4) + le(w, 4) + le(h, 4) +
                          le(1, 2) + le(24, 2) + le(0, 4) + le(d.size(), 4) + le(2835, 4) + le(2835, 4) + le(0, 4) +
                          le(0, 4);
  const std::string f = carpeta + "/azul.bmp";
  kt_test::WriteFile(f, cab + d);
  return f;
}

const TColorIG kVerde(0x00C000);  // the overlay pen of the rule cases

}  // namespace

TEST_F(PintaMovil, ReglasDelDibujo) {
  config_global.Color_Lineas_Aux_MovingMap = static_cast<int>(kVerde.color);
  const kp::ColorRef verde = C(kVerde);
  // One drawing rule: prepara changes the settings and the mobile before the paint, and comprueba
  // reads the mobile and the pixels after it. The checks capture the view by reference, so they
  // see the picture just painted.
  struct Caso {
    const char* que;
    std::function<void(TDatosMovilMovingMap&)> prepara;
    std::function<void(TDatosMovilMovingMap&)> comprueba;
    double escala = kEscala;
  };
  const std::string icono = kp::FromSystemPath(Icono(dir_.path(), 20, 20, 0, 0, 255)).c_str();
  const Caso casos[] = {
      {"negative heading: the course",
       [](TDatosMovilMovingMap& m) { m.rumbo = 1.0; },
       [](TDatosMovilMovingMap& m) { EXPECT_NEAR(m.rotacion_icono, 1.0, 1e-9); }},
      {"heading when set",
       [](TDatosMovilMovingMap& m) {
         m.rumbo = 1.0;
         m.rumbo_proa = 2.0;
       },
       [](TDatosMovilMovingMap& m) { EXPECT_NEAR(m.rotacion_icono, 2.0, 1e-9); }},
      {"Cursor_Size 1.5, silent member: 30 x 30 icon, error bitmap unscaled",
       [&](TDatosMovilMovingMap& m) {
         config_global.Cursor_Size = 1.5;
         m.fichero_icono = icono.c_str();
       },
       [&](TDatosMovilMovingMap&) {
         // TColorIG keeps blue in its high byte, so 0xFF0000 is the blue of the icon file. The
         // single transparent corner pixel does not shrink the box, which should be 20 x 1.5 = 30
         // on each side.
         const TRectIG azul = vista_.Caja(C(TColorIG(0xFF0000)));
         EXPECT_EQ(azul.Width(), 30);
         EXPECT_EQ(azul.Height(), 30);
         const TRectIG rojo = vista_.Caja(C(TColorIG(0x0000E6)));  // the error bitmap's red
         EXPECT_GT(rojo.Width(), 5);
         EXPECT_LE(rojo.Width(), 16);
         EXPECT_LE(rojo.Height(), 16);
       }},
      {"heading line of -500: 500 m",
       [](TDatosMovilMovingMap&) {
         config_global.Usar_Linea_Proa = true;
         config_global.Pixels_Linea_Proa = -500;
       },
       [&](TDatosMovilMovingMap& m) {
         const TRectIG r = vista_.Caja(verde);
         // 500 m at 0.1 pixels per metre is 50 pixels. Course and view rotation are both 0, so the
         // line runs straight up and its height is its length. The bottom of the box is exclusive,
         // hence the - 1 to reach the lowest pixel, which is the mobile's own.
         EXPECT_NEAR(r.Height(), 50, 1);
         EXPECT_EQ(r.bottom - 1, m.pant.y);
       }},
      {"turn circle over 1000 px: none",
       [](TDatosMovilMovingMap& m) {
         config_global.Mostrar_Radio_Giro = true;
         m.velocidad = 20;
         // 10001 m is 1000.1 pixels, just over the limit. The speed of 20 would allow the circle,
         // so only its size can suppress it.
         m.radio_giro = 10001;
       },
       [&](TDatosMovilMovingMap&) { EXPECT_EQ(vista_.Cuenta(verde), 0); }},
      {"turn circle below speed 1: none",
       [](TDatosMovilMovingMap& m) {
         config_global.Mostrar_Radio_Giro = true;
         // Just below 1, with a radius of 300 m that the next case does draw, so only the speed
         // can suppress the circle.
         m.velocidad = 0.9;
         m.radio_giro = 300;
       },
       [&](TDatosMovilMovingMap&) { EXPECT_EQ(vista_.Cuenta(verde), 0); }},
      {"turn circle of 30 px to the right",
       [](TDatosMovilMovingMap& m) {
         config_global.Mostrar_Radio_Giro = true;
         m.velocidad = 5;
         m.radio_giro = 300;
       },
       [&](TDatosMovilMovingMap& m) {
         const TRectIG r = vista_.Caja(verde);
         // A radius of 300 m is 30 pixels, and both edges count, so the width is 2 x 30 + 1 = 61.
         // The circle passes through the mobile, which heads north, so a turn to the right has its
         // left edge at the mobile.
         EXPECT_NEAR(r.Width(), 61, 2);
         EXPECT_NEAR(r.left, m.pant.x, 1);  // the centre lies 30 px east
       }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    // Built anew for each case, it sets the defaults again and, at the end of the iteration,
    // undoes what prepara changed.
    Ajustes a;
    // The constructor of a has just set the overlay colour to 0, so the green that the checks look
    // for has to be set again.
    config_global.Color_Lineas_Aux_MovingMap = static_cast<int>(kVerde.color);
    // The icon size case needs a silent member, hence the 601, which all the cases share.
    TDatosMovilMovingMap& m = Movil(0, 0, "M", 601);
    // This has to follow Movil, which would overwrite the course, heading and speed that a case
    // sets.
    c.prepara(m);
    Vista();
    vista_.Dibuja([&](IDC_QuivetGPS& dc) { EXPECT_TRUE(m.Pinta(dc, false, true)); });
    c.comprueba(m);
    Flota().Desactiva_Todos(vista_.dc);
  }
}

TEST_F(PintaMovil, Anillos) {
  config_global.Color_Lineas_Aux_MovingMap = static_cast<int>(kVerde.color);
  config_global.Usar_Anillo_Variable = true;
  config_global.Radio_Anillo_Variable = 1000.0;
  config_global.Numero_Anillos_Variable = 3;
  TDatosMovilMovingMap& m = Movil(0, 0);
  // Paints with the given fixed ring and returns the number of overlay pixels. The variable rings
  // stay the same between calls, so a change in the count comes from the fixed ring.
  auto verdes = [&](bool fijo, double radio) {
    config_global.Usar_Anillo_Fijo = fijo;
    config_global.Radio_Anillo_Fijo = radio;
    // At 0.035 pixels per metre the rings of 1000, 2000 and 3000 m have radii of 35, 70 and 105
    // pixels and fit in the half width of 120; at the usual scale the third would be 300. The ring
    // of 1500 m, at 52.5, falls clear of them and is about 330 pixels round, well over the 100
    // asked for.
    vista_.Centra(En(0, 0), 0.035);
    vista_.Dibuja([&](IDC_QuivetGPS& dc) { m.Pinta(dc, false, false); });
    return vista_.Cuenta(C(kVerde));
  };
  const int tres = verdes(false, 0);
  EXPECT_GT(tres, 300);
  // Within 1 m of the second ring: no fixed ring on top of it.
  EXPECT_EQ(verdes(true, 2000.5), tres);
  // 1500 m: a fourth ring.
  EXPECT_GT(verdes(true, 1500.0), tres + 100);
}

TEST_F(PintaMovil, Etiquetas) {
  TDatosMovilMovingMap& propio = Movil(0, 0);
  TDatosMovilMovingMap& b = Movil(0, 0, "B2");
  TDatosMovilMovingMap& bravo = Movil(0, 0, "Bravo");
  b.nombre_mostrado = "Bravo";
  Vista();
  // Draws the mobile at a fixed point, whatever its position, and returns the pixels of the area
  // under the icon as text. Two labels can then be compared whole, without knowing how the letters
  // are drawn.
  auto etiqueta = [&](TDatosMovilMovingMap& m, bool varios) {
    vista_.Dibuja([&](IDC_QuivetGPS& dc) { m.Dibuja_Icono_Movil(TPointIG(120, 100), dc, false, true, 0, 0, varios); });
    std::string px;
    for (int y = 112; y < 140; y++)
      for (int x = 60; x < 180; x++) px += std::to_string(vista_.At(x, y)) + ",";
    return px;
  };
  const std::string vacio = etiqueta(propio, false);
  const std::string zevur = etiqueta(propio, true);
  EXPECT_NE(vacio, zevur);  // the own receiver is labelled only among several
  EXPECT_EQ(etiqueta(b, false), etiqueta(bravo, false));  // the display name replaces the identifier
  EXPECT_NE(etiqueta(b, false), zevur);
}

TEST_F(PintaMovil, EnCarretera) {
  config_global.Color_Lineas_Aux_MovingMap = static_cast<int>(kVerde.color);
  config_global.Usar_Linea_Proa = true;
  config_global.OffRoadOnRoadMode = 1;
  TDatosMovilMovingMap& m = Movil(0, 0);
  TRuta ruta(nullptr);
  ruta.Anyade_Punto_Nombre(En(100, -1000), "A");
  ruta.Anyade_Punto_Nombre(En(100, 1000), "B");
  m.ruta_navegada = &ruta;
  // The target is the mobile's own siguiente_baliza_ruta, placed 100 m east on the route's only
  // leg, which runs north. The mobile should be drawn there, 10 pixels right of its real position.
  m.baliza_objetivo = &m.siguiente_baliza_ruta;
  m.siguiente_baliza_ruta.pos = En(100, 0);
  // The drawing goes by this field and does not measure the distance itself: the mobile is really
  // 100 m from the leg, yet 10 puts it on the route and 25 leaves it in its place.
  m.distancia_fuera_ruta = 10.0;
  Vista();
  vista_.Dibuja([&](IDC_QuivetGPS& dc) { m.Pinta(dc, false, false); });
  TPointIG en_ruta;
  vista_.dc.cvar(En(100, 0), en_ruta);
  EXPECT_EQ(m.pant.x, en_ruta.x);
  EXPECT_EQ(m.pant.y, en_ruta.y);
  EXPECT_EQ(vista_.Cuenta(C(kVerde)), 0);  // no heading line
  // 25 m away: drawn at its own position.
  m.distancia_fuera_ruta = 25.0;
  vista_.Dibuja([&](IDC_QuivetGPS& dc) { m.Pinta(dc, false, false); });
  EXPECT_NEAR(m.pant.x, 120, 1);
  m.ruta_navegada = nullptr;
  m.baliza_objetivo = nullptr;
}

TEST_F(PintaMovil, CapasInvertidasSeBorran) {
  TDatosMovilMovingMap& m = Movil(0, 0);
  m.rumbo = 0.7;
  m.velocidad = 10;
  m.radio_giro = 400;
  m.acel_longitudinal = 0.6;
  m.viento_velocidad = 4;
  // Slanted bands that change colour every 16 rows, so the overlays cross many different values
  // and restoring them is tested on more than a plain background. The band at y = 16, for
  // instance, has the colour 0x203040 + 0x102030 = 0x305070.
  auto fondo = [](IDC_QuivetGPS& dc) {
    for (int y = 0; y < 320; y += 16) {
      dc.SetPen(TColorIG(static_cast<uint32_t>(0x203040 + y * 0x10203)), 9, 0);
      dc.Line(TPointIG(0, y), TPointIG(240, y + 40));
    }
  };
  auto pixeles = [&] {
    std::vector<kp::ColorRef> v;
    for (int y = 0; y < 320; y++)
      for (int x = 0; x < 240; x++) v.push_back(vista_.At(x, y));
    return v;
  };
  // Pixels that differ outside the icon, which each paint draws plainly
  // again (the overlays crossing it are the part of it that is inverted).
  auto distintos = [&](const std::vector<kp::ColorRef>& a, const std::vector<kp::ColorRef>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size(); i++) {
      // The pixels were stored row by row, 240 to a row: index 38520 is x = 120, y = 160.
      const int x = static_cast<int>(i % 240), y = static_cast<int>(i / 240);
      if (std::abs(x - m.pant.x) <= 15 && std::abs(y - m.pant.y) <= 15) continue;
      n += a[i] != b[i];
    }
    return n;
  };
  Vista();
  // The map and the icon alone.
  vista_.Dibuja([&](IDC_QuivetGPS& dc) {
    fondo(dc);
    m.Pinta(dc, false, false);
  });
  // The reference is taken while the overlays are still switched off; the settings below turn them
  // on for the next two pictures.
  const std::vector<kp::ColorRef> solo = pixeles();
  config_global.Pintar_en_BitmapBase = false;
  config_global.Usar_Anillo_Variable = true;
  config_global.Radio_Anillo_Variable = 300.0;
  config_global.Numero_Anillos_Variable = 2;
  config_global.Usar_Anillo_Fijo = true;
  config_global.Radio_Anillo_Fijo = 450.0;
  config_global.Usar_Linea_Proa = true;
  config_global.Usar_Paralelas_Proa = true;
  config_global.Pixels_Linea_Proa = 90;
  config_global.Mostrar_Radio_Giro = true;
  config_global.Mostrar_Vectores_Vel_Accel = true;
  config_global.View_Wind_Arrow = true;
  config_global.Grosor_Lineas_Aux_MovingMap = 2;
  // Once: the overlays show.
  vista_.Dibuja([&](IDC_QuivetGPS& dc) {
    fondo(dc);
    m.Pinta(dc, false, false);
  });
  // Without this check the comparison below would also pass if no overlay had been drawn.
  EXPECT_GT(distintos(pixeles(), solo), 300);
  // Twice: the map underneath comes back.
  vista_.Dibuja([&](IDC_QuivetGPS& dc) {
    fondo(dc);
    m.Pinta(dc, false, false);
    // The second paint must find the mobile and the settings unchanged: inverting the same pixels
    // twice gives back their first value, while a shifted overlay would leave both traces.
    m.Pinta(dc, false, false);
  });
  EXPECT_EQ(distintos(pixeles(), solo), 0);
}

TEST_F(PintaMovil, TramoIncremental) {
  TVolGPS track(nullptr);
  config_global.GravarTrack_MovingMap = true;
  TDatosMovilMovingMap& propio = Movil(0, 0);
  TDatosMovilMovingMap& otro = Movil(0, 300, "N1");
  for (TDatosMovilMovingMap* m : {&propio, &otro}) {
    TVolGPS* v = new TVolGPS(nullptr);
    for (int i = 0; i < 5; i++) {
      auto* p = new TPuntVol;
      // Five points from (-400, -300) to (0, -60), 10 pixels apart across the view. Both mobiles
      // get the same track, so the place of a painted line cannot tell whose it is;
      // ultimo_punto_pintado does.
      p->coord = En(-400 + 100 * i, -300 + i * 60);
      v->Anyade_Punto(p, -1, false);
    }
    v->color = 0xFF0000;
    m->vuelo = v;
  }
  Vista();
  vista_.Dibuja([&](IDC_QuivetGPS& dc) {
    propio.Pinta_Nuevo(dc, false, true);
    otro.Pinta_Nuevo(dc, false, true);
  });
  // The points are numbered 0 to 4, and after one paint the mark stands at 3, one before the last.
  EXPECT_EQ(propio.vuelo->ultimo_punto_pintado, 3);
  EXPECT_EQ(otro.vuelo->ultimo_punto_pintado, -1);  // a named member's track is not painted here
  EXPECT_GT(vista_.Cuenta(C(TColorIG(0xFF0000))), 20);
  for (TDatosMovilMovingMap* m : {&propio, &otro}) {
    // The test made these tracks and frees them itself. The pointer is cleared because the mobile
    // stays in the fleet after this and must not keep a freed track.
    delete m->vuelo;
    m->vuelo = nullptr;
  }
}
