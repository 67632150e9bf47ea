// The map popups of both views and the manager pages' lists, context menus
// and map loading, on a headless 240 x 320 view; maps are calibration texts
// with pictures and elevation models BIL grids written in a temporary
// folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "../maps/raster/AjusteConfig.hpp"
#include "../maps/raster/MapaPrueba.hpp"
#include "DatumsTest.hpp"
#include "DialogosMotorGuion.hpp"
#include "IdiomaMotor.hpp"
#include "TestSupport.hpp"
#include "base/DString.hpp"
#include "data/elements/Campos.hpp"
#include "data/routes/Ruta.hpp"
#include "data/tracks/VolGPS.hpp"
#include "data/waypoints/Balizas.hpp"
#include "services/Config.hpp"
#include "document/DatosKartovelQuivet.hpp"
#include "services/IdiomaGPS.hpp"
#include "services/VectorComandas.hpp"
#include "document/VisorKartovelQuivet.hpp"
#include "geodesy/ListaDatums.hpp"
#include "maps/raster/CjtoCharts.hpp"
#include "maps/raster/Dem.hpp"
#include "maps/raster/IndiceMapas.hpp"
#include "maps/raster/Mapa.hpp"
#include "maps/raster/Relieve.hpp"
#include "platform/Window.hpp"

namespace {

// The ids of a list, a popup as -1 followed by its ids and 0.
std::vector<int> Ids_Lista(const TVectorComandas& c) {
  // Nested menus are walked by recursion. The entry's own id goes in first, so the -1 in the
  // results is the id the popup entry itself carries, and only the closing 0 is added here. A
  // popup holding 450 and 868 followed by a plain 10 reads -1, 450, 868, 0, 10.
  std::vector<int> r;
  for (int i = 0; i < c.Numero(); ++i) {
    r.push_back(c[i].id);
    if (c[i].sublista) {
      for (int id : Ids_Lista(*c[i].sublista)) r.push_back(id);
      r.push_back(0);
    }
  }
  return r;
}

// Keeps the list's order, so a test can compare order and load state in one go. Elements without
// the loaded flag get the suffix, which makes "a.imp" and "a.imp (offered)" different strings.
std::vector<std::string> Nombres(VectorP<TElementoGPS>& lista) {
  std::vector<std::string> r;
  for (int i = 0; i < lista.Numero(); ++i) {
    r.push_back(lista[i].nombre.nom_fitx_ext());
    if (!lista[i].Tiene_Flag(TVisor_KartovelQuivet::kElementoCargado)) r.back() += " (offered)";
  }
  return r;
}

// What an element adds as its own popup commands.
std::vector<int> Propias(TElementoGPS& e, bool segundo) {
  // Expected menus are built from the element's own answer, so the tests pin down which commands
  // the view puts around it and where, not the element's ids. The map popup cases pass false for
  // segundo and the manager page cases pass true.
  TVectorComandas c;
  e.SetMenuPopup(c, false, segundo, -1);
  return Ids_Lista(c);
}

// Joins the parts in the order given, without dropping repeats; an id that must appear only once
// has to be left out by the caller.
std::vector<int> Une(std::initializer_list<std::vector<int>> partes) {
  std::vector<int> r;
  for (const auto& p : partes) r.insert(r.end(), p.begin(), p.end());
  return r;
}

// Fixture that links a document and a view on a headless window and starts every test with an
// empty map index. Tests write their own maps and models into the temporary folder through the
// helpers below.
class Listas : public kt_test::ConDatums {
 protected:
  // Runs once before the first test of the suite. The texts must be loaded by then because
  // expected titles and names are taken from Idioma_Windows and Idioma_Menu.
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }
  void SetUp() override {
    ConDatums::SetUp();
    // View and document point at each other, and both links are set before Init is called on the
    // view.
    visor.datos = &doc;
    doc.visor = &visor;
    visor.Init(&ventana);
    // Maps and elevation models are both cleared, so the lists compared later contain only what
    // the test itself opens or indexes.
    doc.indice_mapas->mapas.Vacia(true);
    doc.indice_mapas->dems.Vacia(true);
  }
  void TearDown() override {
    // The view is declared after the document and so is destroyed first; clearing the link here
    // keeps the document from holding a pointer to a dead view.
    doc.visor = nullptr;
    ConDatums::TearDown();
  }
  // Gives a file of the temporary folder in the program's own path form. Names used for opening,
  // for the recent files and for searching open maps all pass through here, so they compare equal.
  TStringNomFitx Interno(const std::string& f) const {
    return TStringNomFitx(kt_platform::FromSystemPath(dir.file(f)).c_str());
  }
  // A 1 km square map of 5 m pixels at the test corner: its calibration
  // text and picture.
  TStringNomFitx Escribe_Mapa(const std::string& base) {
    // 200 pixels at 5 m each give the 1000 m side. The map object below only serves to write the
    // calibration; tests open their own map from the saved file.
    kt_test::Crea_Bmp_Prueba(dir, (base + ".bmp").c_str(), 200, 200, false);
    TMapa m(nullptr);
    kt_test::ColocacionMapa c;
    c.s = 5.0;
    c.en_plano = vector2D(430000, 4582000);
    const TStringNomFitx imp = Interno(base + ".imp");
    kt_test::Calibra_Mapa(m, 200, 200, c, imp.c_str());
    // Set before saving, so that the calibration text can name its picture.
    m.nombre_imagen = Interno(base + ".bmp");
    DString error;
    EXPECT_TRUE(m.Guarda_IMP(imp, error)) << error.c_str();
    return imp;
  }
  // A 3 x 3 geographic grid of 0.001-degree cells centred on c.
  TStringNomFitx Escribe_Modelo(const std::string& n, const TPuntoCoord& c) {
    char cabecera[256];
    // ULXMAP and ULYMAP give the centre of the upper left cell, hence one cell west and one north
    // of c. With c.x at 2.170 the columns lie at 2.169, 2.170 and 2.171, and c falls on the middle
    // cell.
    std::snprintf(cabecera, sizeof cabecera,
                  "BYTEORDER I\nNROWS 3\nNCOLS 3\nNBITS 16\nULXMAP %.6f\nULYMAP %.6f\nXDIM "
                  "0.001\nYDIM 0.001\n"
                  "NODATA -9999\n",
                  c.x - 0.001, c.y + 0.001);
    kt_test::WriteFile(dir.file(n + ".hdr"), cabecera);
    // Nine cells of 16 bits take 18 bytes. Every cell reads 0x0101, that is 257, whichever byte
    // order is used, and so never equals the NODATA value.
    kt_test::WriteFile(dir.file(n + ".bil"), std::string(18, '\x01'));
    kt_test::WriteFile(dir.file(n + ".prj"), "Projection GEOGRAPHIC\nDatum WGS84\n");
    return Interno(n + ".hdr");
  }
  TMapa* Abre_Mapa(const std::string& base) {
    // A function returning a value cannot use ASSERT, so a failed opening is only recorded here;
    // callers that go on to use the map check the pointer themselves.
    TMapa* m = visor.Abrir_Chart(Escribe_Mapa(base).c_str(), 2, true, nullptr);
    EXPECT_NE(m, nullptr);
    return m;
  }

  // Declaration order matters: members are destroyed in reverse, the view before the document and
  // window it refers to, and the temporary folder last.
  kt_test::TempDir dir;
  kt_test::AjusteConfig<TintConfig, int> max_mapas{config_global.Num_Max_Mapas, 5};
  kt_platform::VentanaHeadless ventana{240, 320};
  TDatos_Kartovel_Quivet doc{nullptr};
  TVisor_KartovelQuivet visor;
};

TEST_F(Listas, TheZoomLabelOffersTheScaleRatiosOnly) {
  TMapa* m = Abre_Mapa("m");
  ASSERT_NE(m, nullptr);
  // The probe points below are chosen for a client area 240 pixels wide.
  ASSERT_EQ(visor.dc_propio.GetClientRect().right, 240);
  TVectorComandas c;
  const struct {
    int x, y;
    bool etiqueta;
  } casos[] = {
      {180, 10, true}, {145, 15, true}, {208, 10, false}, {180, 16, false}, {144, 10, false}};
  // The points bracket the label: x 145 is inside and 144 outside, y 15 inside and 16 outside, and
  // the right edge falls between 180 and 208. The same list serves all cases, so ids left from an
  // earlier call would break the exact comparison.
  for (const auto& k : casos) {
    SCOPED_TRACE(testing::Message() << k.x << "," << k.y);
    visor.punto_popup = TPointIG(k.x, k.y);
    visor.seleccionado = nullptr;
    EXPECT_TRUE(visor.SetMenuPopup1(c, false, false, nullptr));
    if (k.etiqueta)
      EXPECT_EQ(Ids_Lista(c), (std::vector<int>{119, 120, 124, 121, 122}));
    else
      EXPECT_EQ(Ids_Lista(c), (std::vector<int>{-1, 450, 868, 0, 10, 805, 235, 10, 329}));
  }
  // Reads the list left by the last case, a point off the label, whose first entry is the popup. A
  // label case placed last would put command 119 here instead.
  EXPECT_STREQ(c[0].nombre.c_str(), (std::string(Idioma_Windows[0]) + "..").c_str());
}

TEST_F(Listas, TheCommonPopupDependsOnTheElementAndTheFlags) {
  ASSERT_NE(Abre_Mapa("m"), nullptr);
  TBalizas* usuario = doc.BalizasUserN();
  auto* w = new TBaliza(usuario);
  usuario->Anyade(*w, -1, false);
  auto* t = new TVolGPS(&doc.vuelos);
  t->nombre = "t.plt";
  ASSERT_TRUE(visor.Anyadir_Vuelo_GPS(t));
  // This reference, and the table row that uses it, must not be touched once abiertos is emptied
  // further down.
  TMapa& m = doc.charts.abiertos[0];
  TVectorComandas c;
  const struct {
    const char* nombre;
    TElementoGPS* e;
    bool sin_ruta, solo;
    std::vector<int> ids;
  } casos[] = {
      {"no element", nullptr, false, false, {-1, 450, 868, 0, 10, 805, 235, 10, 329}},
      {"no element, no route", nullptr, true, false, {-1, 450, 0, 10, 805, 235, 10}},
      {"waypoint", w, true, false, Une({{-1, 868, 0, 10, 805, 235, 10}, Propias(*w, false)})},
      {"map", &m, false, false, Une({{-1, 450, 868, 0, 10, 805, 235, 10}, Propias(m, false)})},
      {"track", t, false, false, Une({{805}, Propias(*t, false)})},
      {"track, its own only", t, false, true, Propias(*t, false)},
  };
  // The qualified call bypasses the view's own override and tests the common part alone. Without a
  // route 868 and 329 disappear, a waypoint also loses 450, a track keeps just 805 before its own
  // commands, and solo leaves the element's commands only.
  for (const auto& k : casos) {
    SCOPED_TRACE(k.nombre);
    EXPECT_TRUE(visor.TVisor_Kartovel_Comun::SetMenuPopup1(c, k.sin_ruta, k.solo, k.e));
    EXPECT_EQ(Ids_Lista(c), k.ids);
  }
  // An empty view offers nothing unless the element's own are asked for.
  doc.charts.abiertos.Vacia(true);
  doc.charts.mostrados.Vacia(false);
  ASSERT_TRUE(visor.EstaVacio());
  // The call still returns true with nothing to offer, so the result alone does not tell whether
  // there is a menu to show.
  EXPECT_TRUE(visor.TVisor_Kartovel_Comun::SetMenuPopup1(c, false, false, nullptr));
  EXPECT_TRUE(Ids_Lista(c).empty());
  EXPECT_TRUE(visor.TVisor_Kartovel_Comun::SetMenuPopup1(c, false, true, t));
  EXPECT_EQ(Ids_Lista(c), Propias(*t, false));
  EXPECT_TRUE(visor.SetMenuPopup1(c, false, false, nullptr));
  EXPECT_TRUE(Ids_Lista(c).empty());
}

TEST_F(Listas, EditingARouteWithAPointedWaypointAddsItToTheRoute) {
  ASSERT_NE(Abre_Mapa("m"), nullptr);
  auto* r = new TRuta(&doc.rutas);
  doc.Anyade_Objeto(r);
  TBaliza w;
  // Well below the zoom label, so the ordinary popup is built rather than the scale ratios.
  visor.punto_popup = TPointIG(100, 200);
  visor.seleccionado = r;
  visor.apuntado = &w;
  TVectorComandas c;
  const struct {
    EEstadoVisor2D estado;
    TElementoGPS* apuntado;
    bool anyade;
  } casos[] = {{ESTADO_EDITANDO_RUTA, &w, true},
               {ESTADO_NORMAL, &w, false},
               {ESTADO_EDITANDO_RUTA, r, false}};
  // Command 456 needs both conditions: the route being edited and a waypoint under the pointer.
  // The second case drops the editing state, the third points at the route itself.
  for (const auto& k : casos) {
    SCOPED_TRACE(k.estado);
    visor.estado = k.estado;
    visor.apuntado = k.apuntado;
    visor.SetMenuPopup1(c, false, false, nullptr);
    const std::vector<int> ids = Ids_Lista(c);
    EXPECT_EQ(!ids.empty() && ids.back() == 456, k.anyade);
  }
  // The waypoint w lives on this test's stack while the view lasts until the fixture is destroyed,
  // so the view must not keep pointing at it.
  visor.estado = ESTADO_NORMAL;
  visor.seleccionado = visor.apuntado = nullptr;
}

TEST_F(Listas, ContextMenusAndColumnsOfTheFourKinds) {
  TMapa* m = Abre_Mapa("m");
  ASSERT_NE(m, nullptr);
  auto* t = new TVolGPS(&doc.vuelos);
  t->nombre = "t.plt";
  ASSERT_TRUE(visor.Anyadir_Vuelo_GPS(t));
  auto* r = new TRuta(&doc.rutas);
  doc.Anyade_Objeto(r);
  TBalizas* usuario = doc.BalizasUserN();
  auto* w = new TBaliza(usuario);
  usuario->Anyade(*w, -1, false);
  // A map the document has never opened; the menu for kind 0 must come out empty for it, as it
  // does for a null element.
  TMapa suelto(nullptr);
  TVectorComandas c;
  const struct {
    const char* nombre;
    int tipo;
    TElementoGPS* e;
    std::vector<int> ids;
  } casos[] = {
      {"open map", 0, m, Une({Propias(*m, true), {340}})},
      {"map not open", 0, &suelto, {}},
      {"no map", 0, nullptr, {}},
      {"track", 1, t, Une({{709, 701}, Propias(*t, true)})},
      {"no track", 1, nullptr, {709, 701}},
      // The element's own commands hold 123 already: offered once.
      {"waypoint", 2, w, Une({{402, 408, 10}, Propias(*w, true), {10, 406, 407, 403}})},
      {"no waypoint", 2, nullptr, {402, 408, 10, 123, 10, 406, 407, 403}},
      // A file's own commands hold 123, 406, 407 and 403: offered once.
      {"waypoint file", 2, usuario, Une({{402, 408, 10}, Propias(*usuario, true)})},
      {"route", 3, r, Une({{803, 801, 10}, Propias(*r, true)})},
      {"unknown kind", 4, r, {}},
  };
  // Kinds 0 to 3 are maps, tracks, waypoints and routes. With a null element, tracks and waypoints
  // still get the commands listed in their rows, while an unknown kind ends with an empty list.
  for (const auto& k : casos) {
    SCOPED_TRACE(k.nombre);
    c.Anyade_Comanda(999);  // the list is filled afresh
    visor.Get_Context_Menu_List(k.tipo, k.e, c);
    EXPECT_EQ(Ids_Lista(c), k.ids);
  }

  const struct {
    int tipo;
    std::string titulo;
    std::vector<int> campos;
  } columnas[] = {{0, "Maps and layers", {802, 805, 826}},
                  {1, DString(Idioma_Menu[7]).Elimina_Umpersand(), {133, 109, 116}},
                  {2, DString(Idioma_Menu[17]).Elimina_Umpersand(), {701, 702, 707}},
                  {3, DString(Idioma_Menu[19]).Elimina_Umpersand(), {1201, 1202}}};
  for (const auto& k : columnas) {
    SCOPED_TRACE(k.tipo);
    TCampos campos;
    DString titulo;
    visor.Get_Lista_Elems_Campos(k.tipo, campos, titulo);
    EXPECT_EQ(titulo.c_str(), k.titulo);
    // Menu texts mark their access key with an ampersand, which has no place in a column title.
    EXPECT_EQ(std::string(titulo.c_str()).find('&'), std::string::npos);
    std::vector<int> codigos;
    for (int i = 0; i < campos.Numero(); ++i) codigos.push_back(campos[i].codigo);
    EXPECT_EQ(codigos, k.campos);
  }

  // The open elements of kinds 1 to 3, loaded.
  for (int tipo : {1, 2, 3}) {
    SCOPED_TRACE(tipo);
    VectorP<TElementoGPS> lista(10, 10, false);
    visor.Get_Lista_Elems(tipo, lista);
    ASSERT_EQ(lista.Numero(), 1);
    // Addresses are compared, so the list must hold the document's own objects and not copies. For
    // kind 2 that is the waypoint, not the file containing it.
    EXPECT_EQ(&lista[0], tipo == 1   ? static_cast<TElementoGPS*>(t)
                         : tipo == 2 ? static_cast<TElementoGPS*>(w)
                                     : r);
    EXPECT_TRUE(lista[0].Tiene_Flag(TVisor_KartovelQuivet::kElementoCargado));
  }
}

TEST_F(Listas, WithoutMapOrCentreTheIndexMapsAreOfferedInThreePasses) {
  // Entries straight into the index: a remote map, a local one without
  // picture and a local one with a picture.
  const struct {
    const char* nombre;
    const char* imagen;
    bool remoto;
  } entradas[] = {{"remote.imp", "http://tiles.example/r.png", true},
                  {"vector.imp", "", false},
                  {"local.imp", "l.bmp", false}};
  // Inserted in the reverse of the expected order, so the result cannot simply follow the index.
  for (const auto& e : entradas) {
    auto* m = new TChartIndex();
    m->nombre = e.nombre;
    m->nombre_imagen = e.imagen;
    m->remoto = e.remoto;
    doc.indice_mapas->mapas.Inserta_En_VectorP(m, -1);
  }
  TPuntoCoord centro;
  // Precondition: with no map open the view has no centre, so position cannot decide what is
  // offered.
  ASSERT_FALSE(visor.GetCoordCentral(centro));
  VectorP<TElementoGPS> lista(10, 10, false);
  visor.Get_Lista_Elems(0, lista);
  EXPECT_EQ(Nombres(lista), (std::vector<std::string>{"local.imp (offered)", "vector.imp (offered)",
                                                      "remote.imp (offered)"}));
}

TEST_F(Listas, MapsAndModelsLoadAndUnloadFromTheList) {
  TMapa* abierto = Abre_Mapa("abierto");
  ASSERT_NE(abierto, nullptr);
  // Indexed but not opened, which is what makes it appear as offered.
  doc.indice_mapas->Anyade_Chart_Lista_Marcos(Escribe_Mapa("ofrecido"));
  TPuntoCoord centro;
  // The model is built around the view's centre, so it covers the place being shown.
  ASSERT_TRUE(visor.GetCoordCentral(centro));
  doc.indice_mapas->Anyade_Chart_Lista_DEMs(Escribe_Modelo("modelo", centro));
  ASSERT_EQ(doc.indice_mapas->dems.Numero(), 1);

  VectorP<TElementoGPS> lista(10, 10, false);
  visor.Get_Lista_Elems(0, lista);
  ASSERT_EQ(Nombres(lista), (std::vector<std::string>{"abierto.imp", "ofrecido.imp (offered)",
                                                      "modelo.hdr (offered)"}));

  // Loading: the map opens, the model opens as a relief, both join the
  // recent files.
  visor.Load_Unload_Element(0, &lista[1]);
  ASSERT_EQ(doc.charts.abiertos.Numero(), 2);
  // The newest file sits at the front, so each load is checked at position 0.
  EXPECT_STREQ(config_global.Recent[0].c_str(), Interno("ofrecido.imp").c_str());
  visor.Load_Unload_Element(0, &lista[2]);
  ASSERT_EQ(doc.relieves.Numero_Relieves(), 1);
  EXPECT_STREQ(config_global.Recent[0].c_str(), Interno("modelo.hdr").c_str());
  // config_global outlives the test, so the entries naming files of the temporary folder are taken
  // out again.
  config_global.Recent.Saca_Archivo(Interno("ofrecido.imp").c_str());
  config_global.Recent.Saca_Archivo(Interno("modelo.hdr").c_str());

  // Now both are open: listed loaded, the model no longer offered.
  lista.Vacia(false);
  visor.Get_Lista_Elems(0, lista);
  std::vector<std::string> nombres = Nombres(lista);
  // Whole strings are compared, so this counts only the loaded entry, without the suffix.
  EXPECT_EQ(std::count(nombres.begin(), nombres.end(), "ofrecido.imp"), 1);
  EXPECT_EQ(std::count(nombres.begin(), nombres.end(), "modelo.hdr (offered)"), 0);

  // Unloading: the relief through the document's removal, the map closed.
  TRelieve* relieve = doc.relieves.Obten_Relieve(0);
  // The same call loads or unloads depending on this flag. It is set by hand because the relief
  // comes straight from the document and not from a filled list.
  relieve->Pon_Flag(TVisor_KartovelQuivet::kElementoCargado);
  visor.Load_Unload_Element(0, relieve);
  EXPECT_EQ(doc.relieves.Numero_Relieves(), 0);
  TMapa* ofrecido = doc.charts.Busca_Mapa_Nombre(Interno("ofrecido.imp"));
  ASSERT_NE(ofrecido, nullptr);
  ofrecido->Pon_Flag(TVisor_KartovelQuivet::kElementoCargado);
  visor.Load_Unload_Element(0, ofrecido);
  // Looked up again by name, since the old pointer must not be used once the map is closed.
  EXPECT_EQ(doc.charts.Busca_Mapa_Nombre(Interno("ofrecido.imp")), nullptr);
  EXPECT_EQ(doc.charts.abiertos.Numero(), 1);
  // Other kinds and other elements are ignored.
  TBaliza w;
  visor.Load_Unload_Element(0, &w);
  visor.Load_Unload_Element(1, abierto);
  EXPECT_EQ(doc.charts.abiertos.Numero(), 1);
}

TEST_F(Listas, TheMapOrderMovesByTheStep) {
  TMapa* a = Abre_Mapa("a");
  TMapa* b = Abre_Mapa("b");
  ASSERT_TRUE(a && b);
  ASSERT_EQ(doc.charts.mostrados.Numero(), 2);
  // Takes whichever map is drawn first, so the test does not depend on where newly opened maps are
  // placed.
  TMapa* primero = &doc.charts.mostrados[0];
  visor.Desplaza_Orden_Elements(1, primero, 1);
  EXPECT_EQ(&doc.charts.mostrados[0], primero) << "kind 1 moves nothing";
  visor.Desplaza_Orden_Elements(0, primero, 1);
  // A step of 1 takes the map from position 0 to position 1, and the other map moves up to 0.
  EXPECT_EQ(&doc.charts.mostrados[1], primero);
  // The map list follows the drawing order the move changed.
  VectorP<TElementoGPS> lista(10, 10, false);
  visor.Get_Lista_Elems(0, lista);
  ASSERT_GE(lista.Numero(), 2);
  EXPECT_EQ(&lista[0], static_cast<TElementoGPS*>(&doc.charts.mostrados[0]));
  EXPECT_EQ(&lista[1], static_cast<TElementoGPS*>(primero));
}

// The options dialog as a user leaves it with another datum chosen.
class OpcionesConDatum : public kt_test::DialogosMotorGuion {
 public:
  explicit OpcionesConDatum(int datum) : datum_(datum) {}
  // Changes only the setting and converts nothing, so any moved coordinate must be the work of the
  // command that opened the dialog.
  void Dialog_Opciones(TDatos_Kartovel&, int) override {
    ++veces;
    config_global.Datum = datum_;
  }
  int veces = 0;

 private:
  int datum_;
};

// File > Options with a new datum: the open track's and route's points,
// and the open map, are given in the new datum.
TEST_F(Listas, ANewDatumInTheOptionsConvertsTheOpenTracksRoutesAndMaps) {
  const int wgs84 = Lista_Datums().Obten_Datum_Str("WGS 84");
  const int ed50 = Lista_Datums().Obten_Datum_Str("European 1950");
  ASSERT_GE(wgs84, 0);
  ASSERT_GE(ed50, 0);
  // Set before the map is opened and the points are made, so that all the data starts in WGS 84.
  kt_test::AjusteConfig<TintConfig, int> datum(config_global.Datum, wgs84);
  TMapa* mapa = Abre_Mapa("mapa");
  ASSERT_NE(mapa, nullptr);
  TPuntoCoord esquina_antes;
  // The corner is recorded before the change, as the map is later compared with its own former
  // position.
  ASSERT_TRUE(mapa->Pixel_a_Coords(vector2D(0, 0), esquina_antes));
  const TPuntoCoord a(2.17, 41.38, 10.0f), b(2.18, 41.39, 20.0f);
  auto* track = new TVolGPS(nullptr);
  for (const TPuntoCoord& p : {a, b}) {
    auto* q = new TPuntVol;
    q->coord = p;
    track->Anyade_Punto(q, -1, false);
  }
  doc.vuelos.vuelos.Inserta_En_VectorP(track, -1);
  auto* ruta = new TRuta(nullptr);
  ruta->Anyade_Punto_Nombre(a, DString("A"));
  ruta->Anyade_Punto_Nombre(b, DString("B"));
  doc.rutas.rutas.Inserta_En_VectorP(ruta, -1);

  // The scripted dialog has to exist before command 501 runs; its counter then proves that the
  // command reached it.
  OpcionesConDatum opciones(ed50);
  ASSERT_TRUE(visor.Ejecuta_Comanda(501, false, nullptr));
  ASSERT_EQ(opciones.veces, 1);
  ASSERT_EQ(int(config_global.Datum), ed50);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    // The expected point is converted from the untouched original. The distance check ensures the
    // conversion really moves it; otherwise unconverted data would pass too. The tolerance of 1e-9
    // degrees is about 0.1 mm on the ground.
    TPuntoCoord esperado = i ? b : a;
    esperado.Convierte_Datum(wgs84, ed50);
    // WGS 84 to ED 50 moves a point in Barcelona by about 100 m.
    ASSERT_GT(esperado.Distancia(i ? b : a, DIST_ESFERA), 50.0);
    EXPECT_NEAR(track->puntos[i].coord.x, esperado.x, 1e-9);
    EXPECT_NEAR(track->puntos[i].coord.y, esperado.y, 1e-9);
    EXPECT_NEAR(ruta->Punto(i).pos.x, esperado.x, 1e-9);
    EXPECT_NEAR(ruta->Punto(i).pos.y, esperado.y, 1e-9);
  }
  TPuntoCoord esquina;
  ASSERT_TRUE(mapa->Pixel_a_Coords(vector2D(0, 0), esquina));
  EXPECT_GT(esquina.Distancia(esquina_antes, DIST_ESFERA), 50.0) << "the map's corner in the new datum";
  // Options left with the same datum convert nothing.
  OpcionesConDatum igual(ed50);
  ASSERT_TRUE(visor.Ejecuta_Comanda(501, false, nullptr));
  TPuntoCoord esperado = a;
  esperado.Convierte_Datum(wgs84, ed50);
  // Still the point converted once from a; a second conversion would shift it by roughly another
  // 100 m and fail.
  EXPECT_NEAR(track->puntos[0].coord.x, esperado.x, 1e-9);
  EXPECT_EQ(igual.veces, 1);
}

}  // namespace
