// The main page on the headless window with the default skin of
// resources/: its elements and bindings, the tool bar and context menus
// built from command lists, the status strip, the arrangements, the skin
// modes, keys, the photo viewer and the close box, against a view double.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ProgramaPrueba.hpp"
#include "TestSupport.hpp"
#include "app/pages/Gadgets.hpp"
#include "app/pages/PageMain.hpp"
#include "app/pages/PagesInicio.hpp"
#include "app/uiengine/PDAUIEngineElementMenu.hpp"
#include "app/uiengine/PDAUIEngineResource.hpp"
#include "app/uiengine/PDAUIEngineWidgets.hpp"
#include "gps/ThreadTiempoReal.hpp"
#include "services/Comandas.hpp"
#include "services/Config.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "platform/ImageFile.hpp"
#include "platform/RuedaRaton.hpp"
#include "platform/Window.hpp"

namespace {

namespace kp = kt_platform;
using kt_test::ProgramaPrueba;

// Settings the page reads, put back at the end of a test.
struct AjustesPagina {
  // The default initialisers of modo, noche and continuo run before this body, so they already
  // hold the settings found when the three fields are overwritten here. Filling them inside the
  // body after these lines would save the test's own values instead.
  AjustesPagina() {
    config_global.OffRoadOnRoadMode = 1;
    config_global.Vision_Nocturna = false;
    config_global.Continuous_Zoom = false;
  }
  // Runs on an early ASSERT return as well. The tests declare this object before the program and
  // the page, so the settings go back after both of those are destroyed.
  ~AjustesPagina() {
    config_global.OffRoadOnRoadMode = modo;
    config_global.Vision_Nocturna = noche;
    config_global.Continuous_Zoom = continuo;
  }
  int modo = config_global.OffRoadOnRoadMode;
  bool noche = config_global.Vision_Nocturna;
  bool continuo = config_global.Continuous_Zoom;
};

// The program's main command list for one test.
struct ListaMenu {
  // Writes through WayrixApp, so a ProgramaPrueba has to exist already, and the page must be
  // pushed afterwards to find these commands when it builds its tool bar.
  explicit ListaMenu(std::vector<int> ids) {
    TVectorComandas l;
    for (int id : ids) l.Anyade_Comanda(id);
    WayrixApp->engineInterface.comandas_menu->Asigna(l);
  }
  // Leaves the list empty; it does not bring back what was there before. Declared after the
  // program, it is destroyed first, while WayrixApp can still be used.
  ~ListaMenu() {
    TVectorComandas vacia;
    WayrixApp->engineInterface.comandas_menu->Asigna(vacia);
  }
};

// A null element gives a text that matches no expected label, so a missing element shows up as a
// failed comparison and not as a crash.
std::string Texto(const TPDAUIEngineElement* e) { return e ? e->label.c_str() : "<missing>"; }

// The source matters for menu commands: the night test hangs a TItemComanda on the source's
// userData to say which command the item stands for. Commands known by their text alone leave it
// null.
TPDAUIEngineCommand Comando(const char* texto, TPDAUIEngineElement* fuente = nullptr) {
  TPDAUIEngineCommand c;
  c.command = texto;
  c.source = fuente;
  return c;
}

// The skin holds a bare page element, so each lookup fails and raises a message box. The inner
// block destroys the page before the program it points to.
TEST(PaginaPrincipal, EmptyPageReportsEveryElementWithTheGadgetsBoxLast) {
  kt_test::TempDir skins;
  kt_test::WriteFile(skins.file("default/pageMain.xml"), "<page/>");
  AjustesPagina ajustes;
  ProgramaPrueba p("240x320", "96", skins.path());
  {
    TPageMain page(&p.app);
    p.Apila(page);
    std::vector<std::string> vistos;
    for (const auto& c : p.cajas.cajas) vistos.push_back(c.texto);
    const char* ids[] = {"btnZoomIn", "btnZoomOut", "btnPages", "btn3D", "ctmContextMenu", "boxGadgetVisor2D",
                         "boxGadgetPolivalentData", "boxGadgetPolivalentDataFullScreen", "boxGadgetGraficaRuta",
                         "boxGadgetGraficaTrack", "boxMainPanel", "boxMainPanelHeader", "tlbMainToolBar",
                         "lblCurrentName", "lblNextName", "lblDistanceValue", "pgbLevelSatellite", "imgSatellite",
                         "pgbLevelBattery", "imgNextIcon", "boxMainFotoView", "boxGadgets"};
    std::vector<std::string> esperados;
    for (const char* id : ids) esperados.push_back(std::string("Element '") + id + "' not found in xml");
    // Compares the whole list, so the order of the lookups counts too, and so does any extra box
    // raised while loading.
    EXPECT_EQ(vistos, esperados);
    // Nothing else goes wrong without the elements.
    page.OnCommand(Comando("changeView"));
    page.OnCommand(Comando("showGadgetVisor2DContextMenu"));
    page.OnKeyUp(0x26);
    p.Desapila(page);
  }
}

// Follows the bindings through one life of the page: the photo hook appears with the constructor,
// the messages and the timer with the push, and they go again with Desapila and the destructor
// respectively.
TEST(PaginaPrincipal, LoadBuildsGadgetsBindingsAndToolBar) {
  AjustesPagina ajustes;
  ProgramaPrueba p;
  ListaMenu menu({101, 102});
  {
    TPageMain page(&p.app);
    // Checked before Apila, which is what ties the hook to the constructor and not to loading.
    EXPECT_EQ(p.vista.foto_usuario, reinterpret_cast<uintptr_t>(&page)) << "photo viewer set at construction";
    p.Apila(page);
    EXPECT_TRUE(p.cajas.cajas.empty());
    EXPECT_FALSE(page.arrowKeysChangeFocus) << "the arrows zoom";
    ASSERT_TRUE(page.gadgetVisor2D && page.gadgetPolivalentData && page.gadgetPolivalentDataFullScreen &&
                page.gadgetGraficaRuta && page.gadgetGraficaTrack);
    EXPECT_EQ(page.gadgetVisor2D->parent, page.boxGadgetVisor2D);
    EXPECT_EQ(page.gadgetVisor2D->flex, 1);
    EXPECT_STREQ(page.gadgetVisor2D->contextCommand.c_str(), "showGadgetVisor2DContextMenu");
    EXPECT_STREQ(page.gadgetPolivalentDataFullScreen->contextCommand.c_str(), "showGadgetPolivalentDataContextMenu");
    EXPECT_STREQ(page.gadgetGraficaTrack->contextCommand.c_str(), "showGadgetGraficaTrackContextMenu");
    EXPECT_FALSE(page.boxGadgetPolivalentDataFullScreen->visible);
    EXPECT_FALSE(page.ctmContextMenu->visible);
    // The notifications in order, then the timer; external control's
    // commands and the close box too.
    std::vector<unsigned> mensajes;
    for (int i = 0; i < p.app.uiEngine->messageCommands.Numero(); i++)
      mensajes.push_back(p.app.uiEngine->messageCommands[i].number);
    // An exact, ordered comparison: a new binding in the page has to be added here at its place,
    // and the count of nine in the night test changes with it.
    EXPECT_EQ(mensajes, (std::vector<unsigned>{5202, 6102, 6103, 6114, 4, 6120, 17698, 0x111, 0x10}));
    ASSERT_EQ(p.app.uiEngine->timerCommands.Numero(), 1);
    EXPECT_EQ(p.app.uiEngine->timerCommands[0].number, 1u);
    // One registered item for each of the two commands in the ListaMenu above, 101 and 102.
    EXPECT_EQ(page.registeredItems.Numero(), 2);
    EXPECT_EQ(page.tlbMainToolBar->children.Numero(), 2);
    p.Desapila(page);
    EXPECT_EQ(p.app.uiEngine->messageCommands.Numero(), 0) << "no binding left after Unload";
    EXPECT_EQ(p.app.uiEngine->timerCommands.Numero(), 0);
  }
  EXPECT_EQ(p.vista.foto_hook, nullptr) << "photo viewer removed by the destructor";
}

// An id that has an icon and one that has none.
int ConIcono() {
  // Takes the lowest id that qualifies, so the tests do not depend on one particular command
  // keeping its icon; -1 means that the range holds none.
  for (int id = 100; id < 3000; id++)
    if (IDiconComanda(id, false) != -1) return id;
  return -1;
}
// Command 509 is left out because it becomes the heading of the recent files sub-menu, as the next
// test shows, and so cannot stand for a plain item.
int SinIcono() {
  for (int id = 100; id < 3000; id++)
    if (id != 509 && id != 10 && IDiconComanda(id, false) == -1) return id;
  return -1;
}

// Builds a menu from each list and spells its children as a word, one letter per child, so that
// order, visibility and the choice of icon or label are compared in one go.
TEST(PaginaPrincipal, CommandMenuBuilder) {
  AjustesPagina ajustes;
  const int I = ConIcono(), N = SinIcono(), S = COMANDA_SEPARADOR;
  ASSERT_NE(I, -1);
  ASSERT_NE(N, -1);
  struct Caso {
    const char* nombre;
    std::vector<int> ids;
    bool solo_iconos;
    // Per child: "s" a visible separator, "-" a hidden one, "i" an item
    // with icon, "t" an item with label and no icon, "I" an icon with an
    // empty label.
    std::string forma;
  };
  // In the first case the separators at places 0 and 2 are shown, the one at 3 is hidden because
  // it follows another, and the one at 5 because nothing comes after it: "sis-t-". A leading
  // separator stays visible. With icons only, the command without an icon keeps its label, hence
  // the t in "ItI".
  const Caso casos[] = {
      {"separators", {S, I, S, S, N, S}, false, "sis-t-"},
      {"leading pair", {S, S, N}, false, "s-t"},
      {"icons only", {I, N, I}, true, "ItI"},
      {"labels kept", {I, N}, false, "it"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    ProgramaPrueba p;
    TPageMain page(&p.app);
    p.Apila(page);
    TVectorComandas lista;
    for (int id : c.ids) lista.Anyade_Comanda(id);
    auto* menu = new TPDAUIEngineElementMenu;
    page.AddChild(menu, nullptr);
    page.BuildCommandMenu(menu, lista, 0, false, c.solo_iconos, "menuItemClicked");
    std::string forma;
    for (int i = 0; i < menu->children.Numero(); i++) {
      TPDAUIEngineElement& e = menu->children[i];
      // Separators are sorted out first, since the cast to a menu item below would fail for them.
      // The margins are checked for hidden ones too.
      if (dynamic_cast<TPDAUIEngineElementSeparator*>(&e)) {
        forma += e.visible ? "s" : "-";
        EXPECT_EQ(e.marginLeft, 22);
        EXPECT_EQ(e.marginRight, 8);
        continue;
      }
      auto* item = dynamic_cast<TPDAUIEngineElementMenuItem*>(&e);
      ASSERT_NE(item, nullptr);
      EXPECT_FALSE(item->showCheck) << "no check column at depth 0";
      EXPECT_STREQ(item->command.c_str(), "menuItemClicked");
      // The item points at the list's own entry, not at a copy, so the list must outlive any use
      // of the item. The index i fits both sides because a hidden separator still takes up a
      // child.
      EXPECT_EQ(static_cast<TItemComanda*>(item->userData), &lista[i]);
      forma += item->image ? (item->label.IsEmpty() ? "I" : "i") : "t";
      if (item->image) {
        // The icon's cell of the strip, read whole from the file.
        EXPECT_EQ(item->image->Width(), 16);
        const std::string png = kt_test::ReadFile(kt_test::ResourcePath("symbols/skins/default/toolbar_vanto_qv.png"));
        kp::ImagenDecodificada tira;
        std::string error;
        ASSERT_TRUE(kp::DecodificaImagen(reinterpret_cast<const uint8_t*>(png.data()), png.size(), tira, error));
        // The strip is one row of cells 16 pixels wide, so icon 3, for example, starts at column
        // 48.
        const int x0 = 16 * IDiconComanda(lista[i].id, false);
        int distintos = 0, primera = -1;
        for (int y = 0; y < 16; y++)
          for (int x = 0; x < 16; x++) {
            // Pixels are taken as packed with no padding between rows: at 24 bits per pixel, pixel
            // 10 starts at byte 30. The three colour bytes are then handed to TColorIG in reverse
            // order.
            const uint8_t* q = &tira.pixeles[static_cast<size_t>((y * tira.ancho + x0 + x) * tira.bits / 8)];
            const bool d = item->image->GetPixel(x, y).color != TColorIG(q[2], q[1], q[0]).color;
            if (d && primera < 0) primera = y * 16 + x;
            distintos += d;
          }
        // One expectation for all 256 pixels keeps a failure readable. The position packs row and
        // column: "first at 35" means row 2, column 3.
        EXPECT_EQ(distintos, 0) << "first at " << primera;
      }
    }
    EXPECT_EQ(forma, c.forma);
    p.Desapila(page);
  }
}

// Covers what the builder does with texts given by the caller, with a nested list and with command
// 509, whose sub-menu is filled from the recent files.
TEST(PaginaPrincipal, BuilderNamesSubMenusAndRecentFiles) {
  AjustesPagina ajustes;
  ProgramaPrueba p;
  // The file added last comes first in the menu, so a.gpx is expected as number 1 and b.trk as
  // number 2.
  config_global.Recent.Nuevo_Archivo("\\data\\tracks\\b.trk");
  config_global.Recent.Nuevo_Archivo("\\data\\a.gpx");
  TPageMain page(&p.app);
  p.Apila(page);
  const int I = ConIcono();
  TVectorComandas lista;
  // The id has an icon on purpose: the text "AAA" alone is what keeps the icon away, and the label
  // then stays although icons only is asked for.
  lista.Anyade_Comanda(I, false, "AAA");
  lista.Anyade_Comanda(509);
  auto* sub = new TVectorComandas;
  sub->Anyade_Comanda(I, false, "&open it");
  lista.Anyade_Popup("More", sub);
  p.vista.ocultos[509] = false;
  // The view double answers by command id, so AAA comes out disabled because it carries this id.
  p.vista.inactivos[I] = true;
  auto* menu = new TPDAUIEngineElementMenu;
  page.AddChild(menu, nullptr);
  // The page may have registered items of its own already, so the check further down uses the
  // difference.
  const int registrados = page.registeredItems.Numero();
  page.BuildCommandMenu(menu, lista, 0, true, true, "menuItemClicked");
  ASSERT_EQ(menu->children.Numero(), 3);
  auto* aaa = static_cast<TPDAUIEngineElementMenuItem*>(&menu->children[0]);
  EXPECT_EQ(Texto(aaa), "AAA");
  EXPECT_EQ(aaa->image, nullptr) << "AAA gets no icon";
  EXPECT_FALSE(aaa->enabled);
  // The heading's sub-menu: hidden, bordered, labels kept below depth 0
  // with their check column.
  auto* mas = static_cast<TPDAUIEngineElementMenuItem*>(&menu->children[2]);
  ASSERT_NE(mas->Submenu(), nullptr);
  EXPECT_FALSE(mas->Submenu()->visible);
  EXPECT_EQ(mas->Submenu()->border.width, 1);
  auto* dentro = static_cast<TPDAUIEngineElementMenuItem*>(&mas->Submenu()->children[0]);
  // The ampersand is dropped from "&open it" and the first letter is raised.
  EXPECT_EQ(Texto(dentro), "Open it");
  EXPECT_NE(dentro->image, nullptr);
  EXPECT_TRUE(dentro->showCheck);
  // The four are AAA, the recent files heading, the More heading and the item inside it; sub-menu
  // items are registered as well, and so follow the state refresh.
  EXPECT_EQ(page.registeredItems.Numero(), registrados + 4);

  page.RefreshCommandStates();
  auto* recientes = page.FindElementById("mnuRecentFiles");
  ASSERT_NE(recientes, nullptr);
  // The recent files box hangs from the second entry, the one made from command 509.
  EXPECT_EQ(recientes->parent, &menu->children[1]);
  auto* caja = static_cast<TPDAUIEngineElementMenu*>(recientes);
  EXPECT_FALSE(caja->visible);
  // Two is a lower bound, as the list of recent files is global and may hold others; the two added
  // above come first.
  ASSERT_GE(caja->children.Numero(), 2);
  struct Esperado {
    const char* etiqueta;
    const char* comando;
  };
  // Labels count from 1 while commands count from 0, so "2 b.trk" raises openRecentFile1. The
  // label shows the file name without its folder.
  const Esperado esperados[] = {{"1 a.gpx", "openRecentFile0"}, {"2 b.trk", "openRecentFile1"}};
  for (int i = 0; i < 2; i++) {
    SCOPED_TRACE(i);
    auto* it = static_cast<TPDAUIEngineElementMenuItem*>(&caja->children[i]);
    EXPECT_EQ(Texto(it), esperados[i].etiqueta);
    EXPECT_STREQ(it->command.c_str(), esperados[i].comando);
    EXPECT_FALSE(it->showCheck);
    EXPECT_FALSE(it->imageColumn);
    EXPECT_FALSE(it->checked);
  }
  // A recent file raises 510 + n; a number that is no number runs 510.
  p.vista.respuesta = 1;
  // The digits after the name are added to 510: 1 gives 511, while "x" counts as 0 and gives 510.
  page.OnCommand(Comando("openRecentFile1"));
  page.OnCommand(Comando("openRecentFilex"));
  EXPECT_EQ(p.vista.comandas, (std::vector<int>{511, 510}));
  // AjustesPagina does not cover the recent files, so the two entries are taken out here to keep
  // them from later tests.
  config_global.Recent.Saca_Archivo("\\data\\a.gpx");
  config_global.Recent.Saca_Archivo("\\data\\tracks\\b.trk");
  p.Desapila(page);
}

// Sets fields in the view double by number, calls RefreshStatus and reads the elements back. It
// does so at both screen factors, because images and widths scale with the screen.
TEST(PaginaPrincipal, StatusStripFollowsTheDocument) {
  AjustesPagina ajustes;
  for (int factor : {1, 2}) {
    SCOPED_TRACE(factor);
    ProgramaPrueba p(factor == 1 ? "240x320" : "480x640", factor == 1 ? "96" : "192");
    TPageMain page(&p.app);
    p.Apila(page);
    ASSERT_EQ(UIEngineScreenFactor, factor);
    struct Caso {
      double satelites, bateria;
      int nivel, carga;
    };
    // Three satellites give 49 and six give 99, so the bar is not yet full at six; seven is held
    // at 100 and -2 at 0. The battery loses its sign, -40 showing as 40, and its fraction, 12.9
    // showing as 12.
    const Caso casos[] = {{3, -40, 49, 40}, {6, 80, 99, 80}, {7, 0, 100, 0}, {-2, 12.9, 0, 12}};
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.satelites);
      // A field is a value, a text and a unit: the bars are driven by the value of 90 and 98, the
      // name labels by the text of 46 and 308.
      p.vista.campos[90] = {c.satelites, "", 0};
      p.vista.campos[98] = {c.bateria, "", 0};
      page.RefreshStatus();
      EXPECT_EQ(page.pgbLevelSatellite->value, c.nivel);
      EXPECT_EQ(page.pgbLevelBattery->value, c.carga);
    }
    p.vista.campos[46] = {0, "Main Street", 0};
    p.vista.campos[308] = {0, "Bridge Road", 0};
    // The label joins the field's text with the name of its unit, here unit 11, giving "12.5 Km".
    p.vista.campos[300] = {12.5, "12.5", 11};
    p.vista.campos[330] = {4, "", 0};
    page.RefreshStatus();
    EXPECT_EQ(Texto(page.lblCurrentName), "Main Street");
    EXPECT_EQ(Texto(page.lblNextName), "Bridge Road");
    EXPECT_EQ(Texto(page.lblDistanceValue), "12.5 Km");
    // The longer distance is not clipped: its label has the width it needs.
    EXPECT_EQ(page.lblDistanceValue->width, page.lblDistanceValue->GetPreferredWidth(page.lblDistanceValue->height));
    // Whole cells of the state list, enlarged with the screen.
    ASSERT_NE(page.imgSatellite->image, nullptr);
    EXPECT_EQ(page.imgSatellite->image->Width(), 22 * factor);
    TDibIG* lista = LoadImageResource(&page.resourceCache, "pageMainSatelliteImageList.png");
    ASSERT_NE(lista, nullptr);
    // The expected picture is cell 4 of the list, the value given to field 330. Cells are 22
    // pixels wide times the factor, so it starts at column 88 at factor 1 and at column 176 at
    // factor 2.
    int distintos = 0;
    for (int y = 0; y < 22 * factor; y++)
      for (int x = 0; x < 22 * factor; x++)
        distintos += page.imgSatellite->image->GetPixel(x, y).color != lista->GetPixel(4 * 22 * factor + x, y).color;
    EXPECT_EQ(distintos, 0);
    // A unit with no name shows the value alone.
    p.vista.campos[300] = {3, "3", 999};
    page.RefreshStatus();
    // The blank between value and unit stays even with no unit name, so the label is "3 " and not
    // "3".
    EXPECT_EQ(Texto(page.lblDistanceValue), "3 ");

    EXPECT_FALSE(page.btnZoomIn->raiseMultipleCommands);
    // Changing the setting does not reach the buttons by itself; RefreshStatus copies it to them.
    config_global.Continuous_Zoom = true;
    page.RefreshStatus();
    EXPECT_TRUE(page.btnZoomIn->raiseMultipleCommands);
    EXPECT_TRUE(page.btnZoomOut->raiseMultipleCommands);
    // The settings guard lives outside the loop, so the value is put back here; otherwise the
    // round for factor 2 would start with continuous zoom on and fail its first check.
    config_global.Continuous_Zoom = false;
    p.Desapila(page);
  }
}

// The visible boxes, as a word: map, gadgets, panel, header, toolbar, data,
// full screen, route, track.
std::string Cajas(TPageMain& page) {
  // Reads each box's own visible flag, in the order given above: "111100000" means map, gadgets,
  // panel and header shown and the other five hidden.
  TPDAUIEngineElement* cajas[] = {page.boxGadgetVisor2D,        page.boxGadgets,
                                  page.boxMainPanel,            page.boxMainPanelHeader,
                                  page.tlbMainToolBar,          page.boxGadgetPolivalentData,
                                  page.boxGadgetPolivalentDataFullScreen, page.boxGadgetGraficaRuta,
                                  page.boxGadgetGraficaTrack};
  std::string s;
  for (auto* c : cajas) s += c->visible ? "1" : "0";
  return s;
}

TEST(PaginaPrincipal, ChangeViewSkipsPanelsThatCannotShowAndWraps) {
  AjustesPagina ajustes;
  ProgramaPrueba p;
  TPageMain page(&p.app);
  p.Apila(page);
  // Applies arrangement 0 explicitly, so the steps below start from a known state.
  page.ApplyView();
  EXPECT_EQ(Cajas(page), "111100000");
  // No route and no track: from the data panel straight to the map alone.
  const std::vector<std::pair<int, std::string>> pasos = {
      {1, "111110000"}, {2, "111101000"}, {5, "110000000"}, {6, "000000100"}, {0, "111100000"}};
  // Each step starts where the one before ended. From 2, the data panel, the page passes over 3
  // and 4, the route and track arrangements, to 5; then 6 shows the full screen data alone, and
  // the next step wraps to 0.
  for (const auto& [indice, cajas] : pasos) {
    SCOPED_TRACE(indice);
    page.OnCommand(Comando("changeView"));
    EXPECT_EQ(page.viewIndex, indice);
    EXPECT_EQ(Cajas(page), cajas);
  }
  p.Desapila(page);
}

// The night setting is changed behind the page's back, so the test shows when the page notices it:
// after a menu command that the view reports as having done something.
TEST(PaginaPrincipal, NightSettingRebuildsThePageAfterACommand) {
  struct Caso {
    int carretera;
    int variante;
  };
  // Off-road uses variant 2 by day and 3 by night, on-road 0 and 1; night is the day's variant
  // plus one.
  const Caso casos[] = {{0, 3}, {1, 1}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.carretera);
    AjustesPagina ajustes;
    config_global.OffRoadOnRoadMode = c.carretera;
    ProgramaPrueba p;
    TPageMain page(&p.app);
    p.Apila(page);
    EXPECT_EQ(p.app.uiEngine->variantIndex, c.carretera == 0 ? 2 : 0);
    const TColorIG dia = page.background.color;
    // Moves to arrangement 1 first. With the starting arrangement 0, the later check could not
    // tell a kept index from one reset by the rebuild.
    page.OnCommand(Comando("changeView"));
    config_global.Vision_Nocturna = true;
    // A command that does nothing changes nothing.
    TItemComanda nada(700);
    TPDAUIEngineElement fuente;
    fuente.userData = &nada;
    page.OnCommand(Comando("menuItemClicked", &fuente));
    EXPECT_EQ(p.app.uiEngine->variantIndex, c.carretera == 0 ? 2 : 0);
    p.vista.respuesta = 1;
    auto* antiguo = page.gadgetVisor2D;
    // The same command as before, now answered with 1, is what triggers the rebuild. Elements are
    // read from the page again afterwards and not through pointers taken earlier.
    page.OnCommand(Comando("menuItemClicked", &fuente));
    EXPECT_EQ(p.app.uiEngine->variantIndex, c.variante);
    EXPECT_NE(page.background.color.color, dia.color);
    EXPECT_EQ(page.viewIndex, 1) << "the arrangement is kept";
    EXPECT_TRUE(page.tlbMainToolBar->visible);
    EXPECT_NE(page.gadgetVisor2D, nullptr);
    (void)antiguo;
    // Nine is the number of messages bound by a single load, so bindings left over from before the
    // rebuild would raise it.
    EXPECT_EQ(p.app.uiEngine->messageCommands.Numero(), 9) << "bound once";
    if (c.carretera == 0) p.Foto("main_night.png");
    p.Desapila(page);
    p.app.uiEngine->variantIndex = 0;
  }
}

// Sends raw messages to the engine, so the whole way is tested: the engine finds the page's
// binding and the page passes the message on to the view double, which records it.
TEST(PaginaPrincipal, KeysNotificationsAndTimerReachTheView) {
  AjustesPagina ajustes;
  ProgramaPrueba p;
  TPageMain page(&p.app);
  p.Apila(page);
  p.vista.respuesta = 1;
  // Two key-downs of Up with no key-up between them give two zoom steps, 101 twice; Down gives
  // 102, and Left adds nothing to the list.
  p.app.uiEngine->HandleMessage(kp::kWmKeyDown, kp::kVkUp, 0);
  p.app.uiEngine->HandleMessage(kp::kWmKeyDown, kp::kVkUp, 0);
  p.app.uiEngine->HandleMessage(kp::kWmKeyDown, kp::kVkDown, 0);
  p.app.uiEngine->HandleMessage(kp::kWmKeyDown, kp::kVkLeft, 0);
  EXPECT_EQ(p.vista.comandas, (std::vector<int>{101, 101, 102}));
  // A held zoom button is released by its key-up.
  config_global.Continuous_Zoom = true;
  // Hands the setting just changed to the button; without this the press below would not start the
  // repeat timer.
  page.RefreshStatus();
  page.btnZoomIn->OnPenDown(2, 2, 0);
  EXPECT_TRUE(page.btnZoomIn->pressed);
  EXPECT_TRUE(page.btnZoomIn->timerRunning);
  p.app.uiEngine->HandleMessage(kp::kWmKeyUp, kp::kVkUp, 0);
  EXPECT_FALSE(page.btnZoomIn->pressed);
  EXPECT_FALSE(page.btnZoomIn->timerRunning);

  // A new fix: the status is refreshed only when the view says so.
  p.vista.campos[46] = {0, "Harbour", 0};
  // The view receives this message, as the record further down shows, but reports no change, so
  // the label stays empty although the field already holds a name.
  p.app.uiEngine->HandleMessage(5202, 3, 9);
  EXPECT_EQ(Texto(page.lblCurrentName), "");
  p.vista.tiempo_real_cambia = true;
  p.app.uiEngine->HandleMessage(5202, 1, 0);
  EXPECT_EQ(Texto(page.lblCurrentName), "Harbour");
  // A port's error comes with the address of its record's heap copy, which
  // the view takes: the address reaches it whole.
  auto aviso = std::make_unique<TAvisoTiempoReal>();
  // The unique_ptr keeps the record alive while its address is compared. A real heap address also
  // shows up a parameter cut to 32 bits on a 64-bit build, which the small numbers above could
  // not.
  const intptr_t direccion = reinterpret_cast<intptr_t>(aviso.get());
  p.app.uiEngine->HandleMessage(5202, 1, direccion);
  EXPECT_EQ(p.vista.tiempo_real, (std::vector<std::pair<uintptr_t, intptr_t>>{{3, 9}, {1, 0}, {1, direccion}}));
  p.app.uiEngine->HandleMessage(17698, 15, 3);
  EXPECT_EQ(p.vista.api, (std::vector<std::pair<int, int>>{{15, 3}}));
  p.app.uiEngine->HandleMessage(kp::kWmTimer, 1, 0);
  p.app.uiEngine->HandleMessage(kp::kWmTimer, 1, 0);
  EXPECT_EQ(p.vista.timer_play, 2);
  // A remote map image arrived: the map is painted again.
  p.Hasta(0);
  // The Hasta call just before lets pending painting finish, so a larger count afterwards comes
  // from message 4.
  const size_t pintados = p.vista.pintados.size();
  p.app.uiEngine->HandleMessage(4, 0, 0);
  p.Hasta(0);
  EXPECT_GT(p.vista.pintados.size(), pintados);
  // Zoom that does nothing refreshes nothing.
  p.vista.respuesta = 0;
  // Cleared so that the check below sees just the state requests made by this one command.
  p.vista.estados_pedidos.clear();
  page.OnCommand(Comando("zoomCenter"));
  EXPECT_EQ(p.vista.comandas.back(), 106);
  EXPECT_TRUE(p.vista.estados_pedidos.empty());
  p.Desapila(page);
}

// Holds the zoom button with a real mouse message, moves the clock one timer period at a time and
// counts the commands that reach the view.
TEST(PaginaPrincipal, HeldZoomButtonRepeatsOnlyWithContinuousZoom) {
  for (bool continuo : {false, true}) {
    SCOPED_TRACE(continuo);
    AjustesPagina ajustes;
    config_global.Continuous_Zoom = continuo;
    ProgramaPrueba p;
    TPageMain page(&p.app);
    p.Apila(page);
    p.vista.respuesta = 1;
    const TRectIG r = page.btnZoomIn->GetScreenRect();
    const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    // The position is packed as in Windows mouse messages, y in the high word and x in the low
    // one: the point (100, 20) becomes 20 * 65536 + 100 = 1310820.
    p.app.uiEngine->HandleMessage(kp::kWmLButtonDown, 0, static_cast<intptr_t>((y << 16) | (x & 0xFFFF)));
    // Held for ten timer periods, then released by the key-up of Up.
    const uint32_t paso = static_cast<uint32_t>(std::max(page.btnZoomIn->timerPeriod, 1));
    for (uint32_t t = 1; t <= 10; t++) p.Hasta(t * paso);
    // The key-up ends the hold while the mouse button is still down; the mouse release is sent
    // after the counts are checked, so it cannot affect them.
    p.app.uiEngine->HandleMessage(kp::kWmKeyUp, kp::kVkUp, 0);
    // Counted after the release, so a step sent by the release itself is included. With continuous
    // zoom off the total must still be exactly one.
    const size_t mientras = p.vista.comandas.size();
    for (uint32_t t = 11; t <= 15; t++) p.Hasta(t * paso);
    EXPECT_EQ(p.vista.comandas.size(), mientras) << "nothing after the release";
    for (int id : p.vista.comandas) EXPECT_EQ(id, 101);
    if (continuo)
      EXPECT_GE(mientras, 5u);
    else
      EXPECT_EQ(mientras, 1u);
    p.app.uiEngine->HandleMessage(kp::kWmLButtonUp, 0, static_cast<intptr_t>((y << 16) | (x & 0xFFFF)));
    p.Desapila(page);
  }
}

// A quick click must give one step in both modes: not one for the press and another for the
// release, and none from a timer left running in the five periods that follow.
TEST(PaginaPrincipal, APressAndReleaseTogetherIsOneZoomStep) {
  for (bool continuo : {false, true}) {
    SCOPED_TRACE(continuo);
    AjustesPagina ajustes;
    config_global.Continuous_Zoom = continuo;
    ProgramaPrueba p;
    TPageMain page(&p.app);
    p.Apila(page);
    p.vista.respuesta = 1;
    const TRectIG r = page.btnZoomOut->GetScreenRect();
    const intptr_t punto = static_cast<intptr_t>((((r.top + r.bottom) / 2) << 16) | ((r.left + r.right) / 2));
    p.app.uiEngine->HandleMessage(kp::kWmLButtonDown, 0, punto);
    p.app.uiEngine->HandleMessage(kp::kWmLButtonUp, 0, punto);
    // A period of 0 would keep the clock at 0 through the whole loop, so at least 1 is used.
    const uint32_t paso = static_cast<uint32_t>(std::max(page.btnZoomOut->timerPeriod, 1));
    for (uint32_t t = 1; t <= 5; t++) p.Hasta(t * paso);
    EXPECT_EQ(p.vista.comandas, std::vector<int>{102});
    p.Desapila(page);
  }
}

TEST(PaginaPrincipal, TheWheelZoomsTheViewAroundThePointer) {
  AjustesPagina ajustes;
  ProgramaPrueba p;
  TPageMain page(&p.app);
  p.Apila(page);
  const TRectIG r = page.gadgetVisor2D->GetScreenRect();
  const int x = r.left + 30, y = r.top + 40;
  // The turn goes in the high word as 16 bits. Passing through the unsigned type keeps a negative
  // turn from spreading into higher bits: -240 becomes 0xFF10 there. The position is in screen
  // coordinates.
  const auto rueda = [&](int giro, int px, int py) {
    const uintptr_t w = static_cast<uintptr_t>(static_cast<uint16_t>(static_cast<int16_t>(giro))) << 16;
    p.app.uiEngine->HandleMessage(kp::kWmMouseWheel, w, static_cast<intptr_t>((py << 16) | (px & 0xFFFF)));
  };
  rueda(kp::kWheelDelta, x, y);
  rueda(-2 * kp::kWheelDelta, x + 5, y + 6);
  rueda(kp::kWheelDelta, page.btnZoomIn->GetScreenRect().left + 2, page.btnZoomIn->GetScreenRect().top + 2);
  // An assertion and not an expectation, since the loop below indexes both entries.
  ASSERT_EQ(p.vista.pluma.size(), 2u) << "over a button the wheel does nothing";
  const struct {
    int x, y, pasos;
  } esperado[] = {{30, 40, 1}, {35, 46, -2}};
  // The view gets the point relative to the map, (30, 40) and then (35, 46), and the turn in whole
  // wheel steps, so two deltas backwards arrive as -2.
  for (size_t i = 0; i < 2; i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(p.vista.pluma[i].que, "wheel");
    EXPECT_EQ(p.vista.pluma[i].x, esperado[i].x);
    EXPECT_EQ(p.vista.pluma[i].y, esperado[i].y);
    EXPECT_EQ(p.vista.pluma[i].flag, esperado[i].pasos);
  }
  p.Desapila(page);
}

// Opens the same context menu element twice, first from the map and then from the data panel, and
// checks its place, its contents and the command its items raise.
TEST(PaginaPrincipal, ContextMenusSitInTheBottomRightCorner) {
  AjustesPagina ajustes;
  ProgramaPrueba p;
  TPageMain page(&p.app);
  p.Apila(page);
  // Three entries, the separator included, which is the number of children expected in the menu.
  p.vista.menu_mapa = {ConIcono(), COMANDA_SEPARADOR, SinIcono()};
  p.vista.menu_contextual = true;
  // A tap on the map in context mode: the element under it is selected and
  // the view's menu opens in the corner.
  page.gadgetVisor2D->OnPenDown(40, 50, 0);
  ASSERT_EQ(p.vista.foco.size(), 1u);
  EXPECT_EQ(p.vista.foco[0].x, 40);
  EXPECT_EQ(p.vista.foco[0].y, 50);
  ASSERT_EQ(page.openPopups.Numero(), 1);
  EXPECT_EQ(&page.openPopups[0], page.ctmContextMenu);
  const auto* m = page.ctmContextMenu;
  EXPECT_EQ(m->children.Numero(), 3);
  // Left plus width equal to the screen width puts the right edge on the border; the next check
  // does the same for the bottom.
  EXPECT_EQ(m->left + m->width, UIEngineScreenWidth);
  EXPECT_EQ(m->top + m->height, UIEngineScreenHeight);
  EXPECT_GT(m->width, 0);
  auto* primero = static_cast<TPDAUIEngineElementMenuItem*>(&page.ctmContextMenu->children[0]);
  EXPECT_FALSE(primero->label.IsEmpty()) << "labels are kept in context menus";
  p.Foto("main_context.png");
  // Its item runs the command; a command that does nothing ends there.
  p.vista.respuesta = 0;
  p.vista.estados_pedidos.clear();
  primero->OnPenUp(1, 1, 0);
  // The item raises its command on the pen's release, which hands the view the id at the head of
  // menu_mapa.
  EXPECT_EQ(p.vista.comandas.back(), ConIcono());
  EXPECT_TRUE(p.vista.estados_pedidos.empty());
  // A normal tap on the map runs no command.
  const size_t comandas = p.vista.comandas.size();
  page.gadgetVisor2D->OnPenDown(10, 10, 0);
  page.gadgetVisor2D->OnPenUp(10, 10, 0);
  EXPECT_EQ(p.vista.comandas.size(), comandas);
  // Still one: the earlier tap used up the context mode, so this tap selects nothing. That is why
  // the flag is set again before the next menu is opened.
  EXPECT_EQ(p.vista.foco.size(), 1u);

  // The data panel's menu comes from its frame.
  p.vista.menu_contextual = true;
  page.gadgetPolivalentData->OnPenDown(5, 5, 0);
  EXPECT_EQ(page.openPopups.Numero(), 1);
  EXPECT_GT(page.ctmContextMenu->children.Numero(), 0);
  // The items carry their own command name here, which is how the page tells a choice in this menu
  // from one made in the map's menu.
  EXPECT_STREQ(page.ctmContextMenu->children[0].command.c_str(), "polivalentDataMenuItemClicked");
  p.Desapila(page);
}

// Calls the hook the way the view does, with the user value registered by the page, and looks at
// what the photo box then holds.
TEST(PaginaPrincipal, PhotoViewer) {
  AjustesPagina ajustes;
  ProgramaPrueba p;
  TPageMain page(&p.app);
  p.Apila(page);
  ASSERT_NE(p.vista.foto_hook, nullptr);
  const TStringNomFitx foto(kt_platform::FromSystemPath(kt_test::ResourcePath("symbols/skins/default/mainMenu.png")).c_str());
  struct Caso {
    const char* titulo;
    int mostrar;
    int hijos;
  };
  // The cases run on one page, so their order counts. With a title there are two children, a bold
  // label and the picture; with an empty or null title the picture alone. The second call replaces
  // the first one's child, giving 2 and not 3, and the third hides and empties the box.
  const Caso casos[] = {{"", 1, 1}, {"Old bridge", 1, 2}, {"Old bridge", 0, 0}, {nullptr, 1, 1}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.titulo ? c.titulo : "null");
    EXPECT_TRUE(p.vista.foto_hook(p.vista.foto_usuario, foto, c.titulo, c.mostrar));
    EXPECT_EQ(page.boxMainFotoView->visible, c.mostrar == 1);
    ASSERT_EQ(page.boxMainFotoView->children.Numero(), c.hijos);
    if (c.hijos == 2) {
      EXPECT_EQ(Texto(&page.boxMainFotoView->children[0]), "Old bridge");
      EXPECT_TRUE(page.boxMainFotoView->children[0].font.bold);
    }
    if (c.hijos > 0) {
      // The picture is the last child, with or without a label before it.
      EXPECT_NE(page.boxMainFotoView->children[c.hijos - 1].image, nullptr);
    }
  }
  p.Desapila(page);
}

TEST(PaginaPrincipal, CloseBoxAsksAndEndsTheMainLoop) {
  AjustesPagina ajustes;
  const int D = static_cast<int>(kp::kVkDown), R = static_cast<int>(kp::kVkReturn);
  {
    // Cancel keeps the program; a second close with Ok ends the main loop.
    ProgramaPrueba p;
    TPageMain page(&p.app);
    // All input is queued beforehand, because ShowModal does not return until the page ends. In
    // the question box the first Down reaches Ok and the second Cancel, so Down, Down, Return
    // keeps the program and Down, Return closes it.
    p.Entrada().Close();
    p.Entrada().Key(D);
    p.Entrada().Key(D);
    p.Entrada().Key(R);
    p.Entrada().Close();
    p.Entrada().Key(D);
    p.Entrada().Key(R);
    EXPECT_EQ(p.app.uiEngine->ShowModal(&page), 1);
    EXPECT_TRUE(p.app.exitRequested);
    // ShowModal leaves no bindings behind, as Desapila does in the load test.
    EXPECT_EQ(p.app.uiEngine->messageCommands.Numero(), 0);
    EXPECT_TRUE(p.Entrada().Errores().empty());
  }
  {
    // With another page on top the close box closes that page (Cancel); the
    // main page below and the program stay until it is on top again.
    ProgramaPrueba p;
    TPageMain page(&p.app);
    p.Apila(page);
    TPageHelpAbout encima(&p.app);
    p.Apila(encima);
    // Both pages are loaded at this point and the main page has bound the close message too, yet
    // the page on top has to be the one that takes it.
    p.app.uiEngine->HandleMessage(kp::kWmClose, 0, 0);
    EXPECT_TRUE(encima.closed);
    EXPECT_EQ(0, encima.result);
    EXPECT_FALSE(p.app.exitRequested);
    EXPECT_FALSE(page.closed);
    EXPECT_TRUE(kp::IsWindow(p.app.uiEngine->mainWindow)) << "the window stays";
    // The closed page's repaint stays pending while nothing paints, so only
    // the first messages are looked at.
    kp::MSG msg;
    bool salir = false;
    // At most 50 messages are taken, since the pending repaint could keep the queue from ever
    // running empty. One quit message anywhere among them sets salir for good.
    for (int i = 0; i < 50 && kp::PeekMessage(msg); ++i) salir |= msg.message == kp::kWmQuit;
    EXPECT_FALSE(salir);
    p.Desapila(encima);
    p.Desapila(page);
  }
}

// Takes two pictures for each screen, the starting arrangement and the next one, which shows the
// tool bar. The fields are fixed so that the strip has the same contents each time.
TEST(PaginaPrincipal, ReviewedPictures) {
  AjustesPagina ajustes;
  struct Caso {
    const char* pantalla;
    const char* ppp;
    const char* nombre;
  };
  const Caso casos[] = {{"240x320", "96", "main_240x320.png"},
                        {"320x240", "96", "main_320x240.png"},
                        {"480x640", "192", "main_f2.png"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    ProgramaPrueba p(c.pantalla, c.ppp);
    // Has to come between the program and the page: it writes to the program's list, and the page
    // reads that list when it is pushed.
    ListaMenu menu({101, 102, 106, 10, 269, 509, 506});
    p.vista.campos[46] = {0, "Main Street", 0};
    p.vista.campos[308] = {0, "Bridge Road", 0};
    p.vista.campos[300] = {1.2, "1.2", 11};
    p.vista.campos[90] = {5, "", 0};
    p.vista.campos[98] = {70, "", 0};
    p.vista.campos[330] = {5, "", 0};
    TPageMain page(&p.app);
    p.Apila(page);
    p.Foto(c.nombre);
    page.OnCommand(Comando("changeView"));
    p.Foto(std::string("toolbar_") + c.nombre);
    p.Desapila(page);
  }
}

}  // namespace
