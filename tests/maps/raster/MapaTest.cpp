// The map element: defaults, kind flags, remote kind, memory estimate,
// names, zoom limits, turned views, dropping, extent, properties and the
// end-of-load notification. Expected values are the rules of the element
// worked by hand.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "DatumsTest.hpp"
#include "IdiomaMotor.hpp"
#include "data/elements/Campos.hpp"
#include "base/ValCampo.hpp"
#include "data/elements/ComandasFalsas.hpp"
#include "services/IdiomaGPS.hpp"
#include "services/MensajesMotor.hpp"
#include "geodesy/PuntoGrados.hpp"
#include "geodesy/RectCoord.hpp"
#include "graphics/bitmaps/DibIGformat.hpp"
#include "graphics/context/IDC_QuivetGPS.hpp"
#include "maps/raster/Mapa.hpp"
#include "platform/Window.hpp"

namespace kp = kt_platform;

namespace {

// Asks map elements about themselves without drawing them: kind, size, names, limits, extent,
// properties and menus, mostly as tables of inputs and expected answers. The language tables are
// read once for the suite, because several expected texts are taken from Idioma_Mapas and
// Idioma_GPS. Extent and property tests first need a calibrated map, which takes size, projection
// and points, then the fit, then the matrix. The last test follows EvEndChart from its stored
// progress value to the message queued in a window, and to the engine's message callback when
// sending throws.
class MapaTest : public kt_test::ConDatums {
protected:
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }
};

// A geographic map w x h pixels with two calibration points at its corners.
void Calibra_LatLon(TMapa& m, int w, int h, TPuntoGrados arriba_izq, TPuntoGrados abajo_der) {
  m.nombre = "C:\\maps\\world.imp";
  m.nombre_imagen = "C:\\maps\\world.bmp";
  m.ancho = w;
  m.alto = h;
  // The kind of projection is chosen before the fit, which works from it and the two points. Two
  // opposite corners are enough here, and a new map already has two point entries, so none is
  // added.
  ASSERT_TRUE(m.proyeccion.SetTipo(PROY_LATLON));
  m.puntos[0].pixel = vector2D(0, 0);
  m.puntos[0].coord = arriba_izq;
  m.puntos[1].pixel = vector2D(w, h);
  m.puntos[1].coord = abajo_der;
  DString error;
  ASSERT_TRUE(m.Ajusta_Proyeccion(error)) << error.c_str();
  ASSERT_TRUE(m.Crea_Matriz_Transformacion());
}

// In a new map -1 stands for "not set" in the size and in both zoom limits, so 0 remains usable as
// a real value.
TEST_F(MapaTest, NewMapDefaults) {
  TMapa m(nullptr);
  EXPECT_EQ(m.tipo, TIPO_MAPA);
  EXPECT_EQ(m.ancho, -1);
  EXPECT_EQ(m.alto, -1);
  EXPECT_FALSE(m.Tiene_Imagen());
  EXPECT_FALSE(m.Es_Vectorial());
  EXPECT_EQ(m.Get_Flags_Tipo(), 0u);
  EXPECT_EQ(m.color_transparente, 8995607);
  EXPECT_EQ(m.opacidad, 1.0);
  EXPECT_EQ(m.zoom_max, -1.0f);
  EXPECT_EQ(m.zoom_min, -1.0f);
  EXPECT_EQ(m.puntos.Numero(), 2);
  EXPECT_TRUE(m.Visible());
  EXPECT_TRUE(m.Esta_Vacio());
  EXPECT_EQ(m.Memoria_Uso(), 0);
  TRectCoord r;
  // The answer alone does not tell whether the box holds anything: a caller has to look at
  // `rellenado` too.
  EXPECT_TRUE(m.Incre_Extremos(r)) << "an empty map answers true";
  EXPECT_FALSE(r.rellenado) << "and adds nothing";
}

// The expected values are sums of bits. A vector name gives 4, an image name 8, and the remote row
// adds 64; bit 1 (value 2) is set unless bit 0 is. So the remote image makes 8 + 64 + 2 = 74,
// while the image read with 1 | 2 | 4 makes 8 + 1 = 9: bit 0 is kept and the stale 2 and 4 are
// dropped.
TEST_F(MapaTest, KindFlags) {
  struct Caso {
    const char* legend;
    const char* imagen;
    const char* vectorial;
    unsigned char remoto;
    uint32_t leidos;
    uint32_t esperado;
  } casos[] = {
      {"vector name alone", "", "C:\\m\\a.mpvf", 0, 0, 6},
      {"image name with remote flag", "http://h/x.png", "", 1, 0, 74},
      {"bit 0 read as set survives, suppresses bit 1", "a.bmp", "", 0, 1 | 2 | 4, 9},
      {"nothing", "", "", 0, 0, 2},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TMapa m(nullptr);
    m.nombre_imagen = c.imagen;
    m.nombre_vectorial = c.vectorial;
    m.remoto = c.remoto;
    // The flags as read go in before the calculation, because it carries bit 0 over from them.
    m.flags_tipo = c.leidos;
    m.Calcula_Flags_Tipo();
    EXPECT_EQ(m.Get_Flags_Tipo(), c.esperado);
  }
}

// Each step changes one condition. Without the remote flag the kind is 0; with it, 2; kind 3 also
// needs an image object and a name starting with lower-case "http".
TEST_F(MapaTest, RemoteKindOfAnHttpImage) {
  TMapa m(nullptr);
  m.nombre_imagen = "http://tiles.example/map.png";
  EXPECT_EQ(m.Tipo_Remoto(), 0) << "no image object yet";
  m.remoto = 1;
  EXPECT_EQ(m.Tipo_Remoto(), 2);
  m.imagen = new TDibIGformat;
  EXPECT_EQ(m.Tipo_Remoto(), 3);
  m.nombre_imagen = "HTTP://tiles.example/map.png";
  EXPECT_EQ(m.Tipo_Remoto(), 2) << "the prefix test is case-sensitive";
}

// A declared size wins over the estimate, and -1 means none was declared, so a declared 0 really
// counts as 0. Otherwise the size follows from the pixels, as in 1000 * 1000 * 24 / 8 = 3000000,
// except that an ECW image counts nothing whatever its bits.
TEST_F(MapaTest, MemoryEstimate) {
  struct Caso {
    const char* legend;
    const char* imagen;
    int bits;
    int memoria;
    int64_t esperado;
  } casos[] = {
      {"unknown bits count 3", "a.bmp", 0, -1, 1000LL * 1000 * 3 / 8},
      {"24 bits", "a.bmp", 24, -1, 3000000},
      {"ECW", "a.ecw", 24, -1, 0},
      {"declared 0", "a.bmp", 24, 0, 0},
      {"declared", "a.bmp", 24, 1234, 1234},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TMapa m(nullptr);
    m.nombre = "C:\\m\\a.imp";
    m.nombre_imagen = c.imagen;
    m.ancho = m.alto = 1000;
    m.bits_pixel = c.bits;
    m.memoria_uso = c.memoria;
    EXPECT_EQ(m.Memoria_Uso(), c.esperado);
  }
}

// The folder's name replaces the file's only if two things hold: the map has a layers object, even
// an empty one, and the folder ends in .hmap. The steps below take away one condition at a time.
TEST_F(MapaTest, NamesAndHints) {
  TMapa m(nullptr);
  m.nombre = "C:\\maps\\alps.hmap\\mainfile.imp";
  DString s;
  m.Nom__Elemento(s);
  EXPECT_STREQ(s.c_str(), "mainfile.imp") << "no layers";
  m.capas = new TCapasHipermapa;
  m.Nom__Elemento(s);
  EXPECT_STREQ(s.c_str(), "alps.hmap");
  m.nombre = "C:\\maps\\alps\\mainfile.imp";
  m.Nom__Elemento(s);
  EXPECT_STREQ(s.c_str(), "mainfile.imp") << "folder without the hmap extension";

  TMapa r(nullptr);
  r.nombre = "C:\\maps\\town.imp";
  r.Hint_Elemento(s, 2);
  EXPECT_STREQ(s.c_str(), "") << "no image, no vector map";
  r.imagen = new TDibIGformat;
  r.Hint_Elemento(s, 2);
  // The index counts from 0 and is shown from 1, so 2 appears as "(3)". A negative index leaves
  // the second line out.
  EXPECT_STREQ(s.c_str(), "town.imp\r\n(3)");
  r.Hint_Elemento(s, -1);
  EXPECT_STREQ(s.c_str(), "town.imp");
}

// The limits are metres per pixel and both are inclusive: with 5 and 50, the scales 5 and 50 are
// shown, 4.9 and 60 are not. A clear visible bit hides the map even at a scale within them.
TEST_F(MapaTest, ZoomLimitsAndTurnedViews) {
  TMapa m(nullptr);
  EXPECT_TRUE(m.Visible_en_Escala(1e6)) << "both limits -1";
  m.zoom_max = 50;
  m.zoom_min = 0;
  EXPECT_FALSE(m.Visible_en_Escala(60));
  EXPECT_TRUE(m.Visible_en_Escala(50));
  m.zoom_min = 5;
  EXPECT_FALSE(m.Visible_en_Escala(4.9));
  EXPECT_TRUE(m.Visible_en_Escala(5));
  m.Quita_Flag(ELEM_VISIBLE);
  EXPECT_FALSE(m.Visible_en_Escala(10));

  m.imagen = new TDibIGformat;
  struct Caso {
    double angulo;
    bool valido;
  } casos[] = {{0.0004, true}, {0.001, false}, {-0.001, false}, {-0.0004, true}};
  // Giro_Valido also sets which bitmap is drawn: the map's own image for a negligible turn, null
  // for a real one. The sign of the angle does not matter. The last case follows two refused ones,
  // so it shows the pointer being set again.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.angulo);
    EXPECT_EQ(m.Giro_Valido(c.angulo), c.valido);
    EXPECT_EQ(m.imagen_pintada, c.valido ? static_cast<TDibIG*>(m.imagen) : nullptr);
  }
}

// The kind of element decides: a named raster map takes a baliza or a vuelo but refuses a ruta,
// and an empty map refuses the two it is offered. The second argument changes the answer for the
// same element.
TEST_F(MapaTest, Dropping) {
  TElementoGPS ruta(TIPO_RUTA, nullptr), baliza(TIPO_BALIZA, nullptr), vuelo(TIPO_VUELO, nullptr);
  TMapa vacio(nullptr);
  EXPECT_FALSE(vacio.Aceptas_Drag(baliza, true));
  EXPECT_FALSE(vacio.Aceptas_Drag(vuelo, true));
  TMapa raster(nullptr);
  raster.nombre = "C:\\m\\a.imp";
  EXPECT_FALSE(raster.Aceptas_Drag(ruta, true));
  EXPECT_TRUE(raster.Aceptas_Drag(baliza, true));
  EXPECT_TRUE(raster.Aceptas_Drag(vuelo, true));
  EXPECT_FALSE(raster.Aceptas_Drag(baliza, false)) << "only type 35 without dropping";
}

// The edges of a geographic map are meridians and parallels, so the corners already bound it.
// Latitude falls as pixel rows go down, so the lower limit 45 comes from the second point.
TEST_F(MapaTest, ExtentOfALatLonMapIsItsCorners) {
  TMapa m(nullptr);
  Calibra_LatLon(m, 1000, 500, TPuntoGrados(10, 50), TPuntoGrados(20, 45));
  TRectCoord r;
  ASSERT_TRUE(m.Incre_Extremos(r));
  double x1, y1, x2, y2;
  r.Obten_Limites_Grados(x1, y1, x2, y2);
  EXPECT_NEAR(x1, 10, 1e-9);
  EXPECT_NEAR(x2, 20, 1e-9);
  EXPECT_NEAR(y1, 45, 1e-9);
  EXPECT_NEAR(y2, 50, 1e-9);
}

TEST_F(MapaTest, ExtentOfAUtmMapCoversItsCornersAndSideMidpoints) {
  // A UTM map 400 km wide across the central meridian of zone 31 (3 E): its
  // edges are lines of constant grid coordinates, which bow in latitude and
  // longitude, so some side midpoint lies outside the corners' box.
  TMapa m(nullptr);
  m.nombre = "C:\\m\\utm.imp";
  m.nombre_imagen = "C:\\m\\utm.bmp";
  m.ancho = 2000;
  m.alto = 2000;
  ASSERT_TRUE(m.proyeccion.SetTipo(PROY_UTM));
  m.proyeccion.Set_Zona_UTM(TZona(31, 'T'));
  TPuntoUTM a;
  // The central meridian has easting 500000 in UTM, so 300000 and 700000 lie 200 km to either side
  // of it. Along a line of constant northing the latitude peaks at that meridian, which puts the
  // middle of the top edge north of both top corners.
  a.x = 300000;
  a.y = 4700000;
  a.zona = TZona(31, 'T');
  TPuntoUTM b = a;
  b.x = 700000;
  b.y = 4300000;
  m.puntos[0].pixel = vector2D(0, 0);
  m.puntos[0].coord = a;
  m.puntos[1].pixel = vector2D(2000, 2000);
  m.puntos[1].coord = b;
  DString error;
  ASSERT_TRUE(m.Ajusta_Proyeccion(error)) << error.c_str();
  ASSERT_TRUE(m.Crea_Matriz_Transformacion());
  TPuntoCoord e[4], mid[4];
  ASSERT_TRUE(m.Esquinas_Coords(e));
  ASSERT_TRUE(m.Puntos_Medios_Coords(mid));
  TRectCoord esquinas;
  for (const TPuntoCoord& c : e) esquinas.Incre_Punto(c, 0.0, true);
  bool fuera = false;
  for (const TPuntoCoord& c : mid) fuera |= !esquinas.Contiene(c);
  ASSERT_TRUE(fuera) << "the case must exercise the midpoints";
  TRectCoord r;
  ASSERT_TRUE(m.Incre_Extremos(r));
  double x1, y1, x2, y2;
  r.Obten_Limites_Grados(x1, y1, x2, y2);
  // The two arrays decay to pointers in this list and lose their length, hence the fixed count of
  // 4 in the inner loop.
  for (const TPuntoCoord* lista : {e, mid}) {
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      EXPECT_LE(x1, lista[i].x + 1e-9);
      EXPECT_GE(x2, lista[i].x - 1e-9);
      EXPECT_LE(y1, lista[i].y + 1e-9);
      EXPECT_GE(y2, lista[i].y - 1e-9);
    }
  }
}

TEST_F(MapaTest, Properties) {
  TMapa m(nullptr);
  Calibra_LatLon(m, 1000, 500, TPuntoGrados(10, 50), TPuntoGrados(20, 45));
  m.imagen = new TDibIGformat;
  struct Caso {
    TEnumCampo campo;
    bool ok;
    std::string texto;
  } casos[] = {
      {811, true, "Raster Map"},
      {813, true, "1000 x 500"},
      {825, true, "Y up"},
      {12345, false, "Internal Error"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.campo);
    TValCampo v;
    EXPECT_EQ(m.Retorna_Val_Campo_Global(c.campo, v, true, false), c.ok);
    EXPECT_EQ(v.texto.c_str(), c.texto);
  }
  TValCampo v;
  ASSERT_TRUE(m.Retorna_Val_Campo_Global(827, v, true, false));
  EXPECT_EQ(v.numero, 8995607.0);
  // A transparent colour of -1 means there is none: the answer turns false and the text comes from
  // the language table.
  m.color_transparente = -1;
  EXPECT_FALSE(m.Retorna_Val_Campo_Global(827, v, true, false));
  EXPECT_STREQ(v.texto.c_str(), Idioma_GPS[163]);
  // Guards the comparison above, which two empty strings would also pass.
  EXPECT_STRNE(Idioma_GPS[163], "");

  // 815: the map's size in metres from the scale (pixels per metre).
  ASSERT_TRUE(m.Retorna_Val_Campo_Global(815, v, true, false));
  const double s = m.Escala();
  char esperado[96];
  // Pixels divided by pixels per metre give metres: at 0.4 pixels per metre, 1000 pixels are 2500
  // m. The uneven blank before the two units is part of the expected text.
  std::snprintf(esperado, sizeof esperado, "%.0fm x %.0f m", 1000 / s, 500 / s);
  EXPECT_STREQ(v.texto.c_str(), esperado);

  // 826: the map file's folder, shown with '/' between folders.
  const struct {
    const char* legend;
    const char* nombre;
    const char* carpeta;
  } carpetas[] = {
      {"a folder", "\\home\\ana\\Mapas Costa\\world.imp", "/home/ana/Mapas Costa"},
      {"a drive's folder", "C:\\maps\\world.imp", "C:/maps"},
      {"no folder", "world.imp", ""},
  };
  for (const auto& c : carpetas) {
    SCOPED_TRACE(c.legend);
    m.nombre = c.nombre;
    ASSERT_TRUE(m.Retorna_Val_Campo_Global(826, v, true, false));
    EXPECT_STREQ(v.texto.c_str(), c.carpeta);
    // The folder is worked out on a copy: asking for it must not change the separators in the
    // map's own name.
    EXPECT_STREQ(m.nombre.c_str(), c.nombre);
  }

  TMapa vacio(nullptr);
  ASSERT_TRUE(vacio.Retorna_Val_Campo_Global(811, v, true, false));
  EXPECT_STREQ(v.texto.c_str(), Idioma_Mapas[143]);
  ASSERT_TRUE(vacio.Retorna_Val_Campo_Global(825, v, true, false));
  EXPECT_STREQ(v.texto.c_str(), "--");
}

// The summary lists the command numbers in menu order, with a submenu in brackets after its title.
// Forbidding saving removes 329 and both submenus, and a layer of another map also loses 353, the
// close command, since it cannot be closed apart from its parent. The remote map has no 303.
TEST_F(MapaTest, PopupMenu) {
  const std::string cerrar = std::string(Idioma_Mapas[144]) + " (town.imp)";
  const std::string calib = Idioma_Mapas[91];
  const std::string imagen = Idioma_Mapas[145];
  struct Caso {
    const char* legend;
    bool sin_guardar, extra, hijo_de_mapa, remoto;
    std::string resumen;
  } casos[] = {
      {"local raster map", false, false, false, false,
       "354 353 10 329 10 [" + imagen + ": 365] [" + calib + ": 358 357 10 303]"},
      {"remote image, extra flag", false, true, false, true,
       "354 353 368 10 329 123 10 [" + imagen + ": 365] [" + calib + ": 358 357 10]"},
      {"no saving", true, false, false, false, "354 353 10 10"},
      {"layer of a hipermap", true, false, true, false, "354 10 10"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    // Declared before the map that points to it, so that the parent is destroyed last.
    TMapa padre(nullptr);
    TMapa m(c.hijo_de_mapa ? &padre : nullptr);
    m.nombre = "C:\\maps\\town.imp";
    if (c.remoto) {
      m.nombre_imagen = "http://tiles.example/town.png";
      m.imagen = new TDibIGformat;
    }
    kt_test::ComandasFalsas menu;
    EXPECT_TRUE(m.SetMenuPopup(menu, c.sin_guardar, c.extra, -1));
    EXPECT_EQ(menu.Resumen(), c.resumen);
    // The close command is the second entry and carries the file name. A layer's menu has no such
    // entry to compare.
    if (!c.hijo_de_mapa) {
      EXPECT_EQ(menu.Entradas()[1].texto, cerrar);
    }
  }
}

// Each field number is written with a comma after it, the last one too, and the order counts. A
// map not yet loaded offers only six of the fields, in the same order as a loaded map.
TEST_F(MapaTest, PropertyList) {
  struct Caso {
    const char* legend;
    bool no_cargado;
    std::string campos;
  } casos[] = {
      {"loaded raster map", false, "801,811,805,806,812,815,816,807,810,813,814,817,827,833,834,825,"},
      {"map known by its file only", true, "811,805,806,812,815,816,"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TMapa m(nullptr);
    m.no_cargado = c.no_cargado;
    TCampos campos;
    m.Obten_Campos_Props(campos);
    DString texto;
    campos >> texto;
    EXPECT_EQ(texto.c_str(), c.campos);
  }
  TMapa m(nullptr);
  EXPECT_TRUE(m.Campo_Global_Editable(827));
  EXPECT_TRUE(m.Campo_Global_Editable(834));
  EXPECT_FALSE(m.Campo_Global_Editable(805)) << "only a vector map may let it be edited";
  EXPECT_FALSE(m.Campo_Global_Editable(811));
}

// Holds what the message callback last received. The starting values differ from the expected
// ones, so a callback that never ran is noticed.
struct Recibido {
  int codigo = 0;
  std::string texto;
  int tipo = -1;
};

// `ctx` is the pointer registered together with the callback. The text is copied into a string, so
// the test does not depend on how long the engine keeps it.
void Recoge(void* ctx, int codigo, const char* texto, int tipo) {
  auto* r = static_cast<Recibido*>(ctx);
  r->codigo = codigo;
  r->texto = texto;
  r->tipo = tipo;
}

// Throws at the moment of sending, to show that EvEndChart catches the exception, reports it as a
// message and still returns 0.
class ContextoQueFalla : public IDC_QuivetGPS {
public:
  void Envia_Mensaje(unsigned int, uintptr_t) override { throw std::runtime_error("window gone"); }
};

TEST_F(MapaTest, EvEndChartPostsTheRepaintMessage) {
  kp::VentanaHeadless win(240, 320);
  IDC_QuivetGPS dc;
  dc.Init(&win, nullptr);
  TMapa m(nullptr);
  EXPECT_EQ(EvEndChart(&m, 0.5f), 0);
  EXPECT_EQ(win.MensajesEnCola(), 0) << "no notification context";
  m.contexto_aviso = &dc;
  EXPECT_EQ(EvEndChart(&m, 0.25f), 0);
  EXPECT_EQ(m.completado.load(), 0.25);
  EXPECT_EQ(EvEndChart(&m, -1.0f), 0);
  EXPECT_EQ(m.completado.load(), 0.25) << "a negative value is not stored";
  kp::MensajeVentana msg;
  ASSERT_TRUE(win.PeekMessage(msg, true));
  EXPECT_EQ(msg.mensaje, 4u);
  // The message carries the address of a shared value, not the value itself. Two calls were made
  // before this read, with 0.25 and then -1, so even the first message now leads to -1.
  EXPECT_EQ(msg.wParam, reinterpret_cast<uintptr_t>(&Valor_EvEndChart()));
  EXPECT_EQ(msg.lParam, 0);
  EXPECT_EQ(Valor_EvEndChart().load(), -1.0f) << "the last writer wins";

  Recibido r;
  SetCallbackMensajesMotor(Recoge, &r);
  ContextoQueFalla falla;
  m.contexto_aviso = &falla;
  EXPECT_EQ(EvEndChart(&m, 1.0f), 0);
  // The callback is global and points at the local `r`, so it is removed before `r` goes out of
  // scope.
  SetCallbackMensajesMotor(nullptr, nullptr);
  EXPECT_EQ(r.codigo, 11001);
  EXPECT_EQ(r.texto, "EvEndChart undef exception");
  EXPECT_EQ(r.tipo, 1);
}

}  // namespace
