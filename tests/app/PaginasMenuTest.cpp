// The command-icon menu and the manager pages over list fixtures and a view
// double, on the headless window with the default skin.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProgramaPaginasMenu.hpp"
#include "app/pages/PageMain.hpp"
#include "app/pages/PagesMenu.hpp"
#include "app/uiengine/PDAUIEngineElementBox.hpp"
#include "app/uiengine/PDAUIEngineElementListBox.hpp"
#include "app/uiengine/PDAUIEngineElementMenu.hpp"
#include "app/uiengine/PDAUIEngineResource.hpp"
#include "app/uiengine/PDAUIEngineWidgets.hpp"
#include "data/waypoints/Baliza.hpp"
#include "services/Config.hpp"

namespace {

namespace kp = kt_platform;
using kt_menu_test::ElementoFalso;
using kt_menu_test::ProgramaMenu;

// A null element or a label without a buffer reads as "", so a failed EnFila lookup shows up as a
// text mismatch instead of a crash.
std::string Texto(const TPDAUIEngineElement* e) {
  return e && e->label.c_str() ? e->label.c_str() : "";
}

// Labels are taken in child order, so one comparison with a literal list checks the texts, their
// order and the number of tiles together.
std::vector<std::string> Etiquetas(TPDAUIEngineElementBox* caja) {
  std::vector<std::string> r;
  for (int i = 0; i < caja->children.Numero(); i++) r.push_back(Texto(&caja->children[i]));
  return r;
}

// Expected texts go through the application's own engine, so they follow whatever language the
// fixture has loaded.
std::string Traducido(ProgramaMenu& p, const char* ref) {
  return p.app.uiEngine->TranslateText(ref).c_str();
}

// 201 and 202 at the top, a "Gps" heading over 1001 and 1003, then 203.
struct ListaMenu {
  // Insertion order fixes the indexes the tests use: 201 is child 0, the "Gps" heading 1, 202
  // child 2 and 203 child 3. The page adds its close tile after them, as child 4 here. An entry
  // put in the middle shifts all the indexes behind it.
  ListaMenu() {
    lista.Anyade_Comanda(201, false, "{R0}");
    auto* sub = new TVectorComandas;
    sub->Anyade_Comanda(1001, false, "Connect");
    sub->Anyade_Comanda(1003, false, "Set up");
    // From here on the sub-list is reached as lista[1].sublista, which is how the exit tests
    // append their extra command.
    lista.Anyade_Popup("Gps", sub);
    lista.Anyade_Comanda(202, false, "Follow");
    lista.Anyade_Comanda(203, false, "North up");
  }
  // Lent by address to engineInterface.comandas_menu2, so it has to stay alive while a menu page
  // uses it.
  TVectorComandas lista;
};

// Goes down one level and back up twice: top list, "Gps" sub-list, top list, closed. No command is
// run on the way.
TEST(PaginasMenu, GridShowsTheListAndWalksItsSubLists) {
  ProgramaMenu p;
  ListaMenu l;
  p.app.engineInterface.comandas_menu2 = &l.lista;
  // Set before the page is shown, because the tiles take their enabled state when the grid is
  // filled; 202 is the disabled child 2 checked below.
  p.vista.inactivos[202] = true;
  TPageMenu page(&p.app);
  p.Apila(page);
  ASSERT_TRUE(page.boxMenuItems && page.btnMenuItemTemplate);
  // The template is the model for the tiles and must not appear as a tile itself.
  EXPECT_FALSE(page.btnMenuItemTemplate->visible);
  DString primera(Traducido(p, "{R0}").c_str());
  primera.A_Mayusculas();
  // The close tile's label from the language file, "Close".
  DString cerrar_d(Traducido(p, "{H52}").c_str());
  cerrar_d.A_Mayusculas();
  const std::string cerrar = cerrar_d.c_str();
  // Pins the translation itself. Without this, a reference that failed to translate would come out
  // the same on both sides and the label comparison would still pass.
  EXPECT_EQ(cerrar, "CLOSE");
  EXPECT_EQ(Etiquetas(page.boxMenuItems),
            (std::vector<std::string>{primera.c_str(), "GPS", "FOLLOW", "NORTH UP", cerrar}));
  // Labels upper-cased after the language references; images by id, the
  // heading and the close button share the -1 picture.
  struct Caso {
    int hijo;
    const char* imagen;
    const char* pulsada;
  };
  const Caso casos[] = {{0, "pageMenuIcon201.png", "pageMenuIcon201Pressed.png"},
                        {1, "pageMenuIcon-1.png", "pageMenuIcon-1Pressed.png"},
                        {4, "pageMenuIcon-1.png", "pageMenuIcon-1Pressed.png"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.imagen);
    // The children are held as plain elements; image and imagePressed are reached through the
    // button type.
    auto* b = dynamic_cast<TPDAUIEngineElementButton*>(&page.boxMenuItems->children[c.hijo]);
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->image);
    // Pointers are compared, so the tile must use the very bitmap the page's cache holds under
    // that name. Two null pointers would compare equal too, hence the separate checks that both
    // pictures exist.
    EXPECT_EQ(b->image, page.resourceCache.Find(c.imagen));
    EXPECT_EQ(b->imagePressed, page.resourceCache.Find(c.pulsada));
    EXPECT_TRUE(b->imagePressed);
  }
  EXPECT_FALSE(page.boxMenuItems->children[2].enabled) << "states come from the view";
  EXPECT_EQ(page.boxMenuItems->children[4].command, DString("Cancel"));
  EXPECT_EQ(page.boxMenuItems->children[4].userData, nullptr);
  p.Foto("menu.png");

  // The heading opens its sub-list; "Cancel" goes back one level, then
  // closes with false.
  ProgramaMenu::Comando(page, &page.boxMenuItems->children[1], "menuItemClicked");
  // The close tile is appended to a sub-list as well, so leaving it works the same way at both
  // levels.
  EXPECT_EQ(Etiquetas(page.boxMenuItems), (std::vector<std::string>{"CONNECT", "SET UP", cerrar}));
  // One stack entry per open level: the top list and the "Gps" list.
  EXPECT_EQ(page.stack.Numero(), 2);
  p.Foto("menu_sublist.png");
  // Sent without a sender: going back depends on the stack alone, not on which element was
  // pressed.
  ProgramaMenu::Comando(page, nullptr, "Cancel");
  // Four entries of the top list plus the close tile.
  EXPECT_EQ(Etiquetas(page.boxMenuItems).size(), 5u);
  EXPECT_FALSE(page.closed);
  ProgramaMenu::Comando(page, nullptr, "Cancel");
  EXPECT_TRUE(page.closed);
  EXPECT_EQ(page.result, 0);
  // Opening a heading and cancelling are handled inside the page, so the view must not have
  // received a command.
  EXPECT_TRUE(p.vista.comandas.empty());
  p.Desapila(page);
  // Checked after the page is taken off, so a text raised while closing would count too.
  EXPECT_TRUE(p.cajas.textos.empty());
}

// Each label of every page of the installed grid (the second menu list
// the build writes, the shipped language and skin) fits the label band of
// its tile: at most two lines no wider than the tile, no word cut. The
// skin's tiles keep their upper 24 pixels for it (tools/skin).
TEST(PaginasMenu, EveryTileOfTheInstalledGridFitsItsLabel) {
  ProgramaMenu p;
  // The executable path is static, shared by all tests in the process, so it is kept here and put
  // back once the list has been read.
  const DString exe = TStringNomFitx::Ret_Path_Exe();
  // The setter is given a path with a file name at its end: "\\prog" here and "\\x" on restoring
  // stand in for that last part.
  TStringNomFitx::Set_Path_Exe((kp::FromSystemPath(KT_BIN_DIR) + "\\prog").c_str());
  TVectorComandas lista("QvMenuPPC2.vnx", true);
  DString error;
  const bool leida = lista.Lee(error);
  TStringNomFitx::Set_Path_Exe((exe + "\\x").c_str());
  // Asserted after the path is restored: a failing ASSERT returns from the test at once and would
  // otherwise leave the changed path to the tests that follow.
  ASSERT_TRUE(leida) << error.c_str();
  p.app.engineInterface.comandas_menu2 = &lista;
  TPageMenu page(&p.app);
  p.Apila(page);
  ASSERT_TRUE(page.boxMenuItems);
  TPDAUIEngine* motor = p.app.uiEngine;
  // The band is given in unscaled skin pixels, so a screen factor of 2 makes it 48.
  const int banda = 24 * UIEngineScreenFactor;
  int tiles = 0;
  // Checks whatever level the grid shows at the moment of the call, which lets the top list and
  // the sub-lists share it. The page name goes into the trace, since many tiles are checked by the
  // same lines.
  auto revisa = [&](const char* pagina) {
    for (int i = 0; i < page.boxMenuItems->children.Numero(); i++) {
      TPDAUIEngineElement& b = page.boxMenuItems->children[i];
      const std::string etiqueta = Texto(&b);
      SCOPED_TRACE(std::string(pagina) + ": " + etiqueta);
      const int ancho = b.GetPreferredWidth(-1);
      // Measured with the tile width as the limit, so the height includes the line breaks the
      // label needs.
      const TSizeIG todo = motor->MeasureText(b.font, b.label, ancho);
      EXPECT_LE(todo.cy, banda);
      std::string palabra;
      // The added space ends the last word like the others: "SET UP " yields "SET" and then "UP".
      // Without it the last word would not be measured.
      for (char c : etiqueta + " ") {
        if (c != ' ') {
          palabra += c;
          continue;
        }
        // The height check alone does not reveal a single word wider than the tile, so words are
        // also measured one by one with no width limit.
        EXPECT_LE(motor->MeasureText(b.font, DString(palabra.c_str()), -1).cx, ancho) << palabra;
        palabra.clear();
      }
      tiles++;
    }
  };
  revisa("top");
  // Leaves out the close tile at the end. The rest are taken to be headings; the stack check in
  // the loop stops the test if one turns out to be a plain command.
  const int paginas = page.boxMenuItems->children.Numero() - 1;
  for (int k = 0; k < paginas; k++) {
    TPDAUIEngineElement* cabecera = &page.boxMenuItems->children[k];
    // Copied before the click, because opening the sub-list fills the box again and cabecera no
    // longer stands for the heading.
    const std::string nombre = Texto(cabecera);
    ProgramaMenu::Comando(page, cabecera, "menuItemClicked");
    ASSERT_EQ(page.stack.Numero(), 2) << nombre;
    revisa(nombre.c_str());
    // Back to the top list, so that the next k again counts headings.
    ProgramaMenu::Comando(page, nullptr, "Cancel");
  }
  // Keeps the test from passing on a nearly empty list, where the loops would have little to
  // check. The count includes the close tile of every level visited.
  EXPECT_GT(tiles, 30);
  p.Desapila(page);
}

TEST(PaginasMenu, CommandsRunAndCloseTheMenuWhenTheyShould) {
  ProgramaMenu p;
  ListaMenu l;
  p.app.engineInterface.comandas_menu2 = &l.lista;
  // The answers the view double gives by command id. 203 is left out on purpose, to have a command
  // that reports nothing done.
  p.vista.respuestas = {{201, 1}, {202, 1}, {1001, 1}};
  TPageMenu page(&p.app);
  p.Apila(page);
  // 203 answers 0: nothing changes, not even the buttons.
  TPDAUIEngineElement* antes = &page.boxMenuItems->children[0];
  ProgramaMenu::Comando(page, &page.boxMenuItems->children[3], "menuItemClicked");
  EXPECT_EQ(&page.boxMenuItems->children[0], antes);
  EXPECT_FALSE(page.closed);
  // 202 keeps a menu open: the list is shown again with fresh states.
  p.vista.inactivos[201] = true;
  ProgramaMenu::Comando(page, &page.boxMenuItems->children[2], "menuItemClicked");
  EXPECT_FALSE(page.closed);
  // 201 became inactive after the grid was first filled, so a disabled tile here proves the list
  // was shown anew.
  EXPECT_FALSE(page.boxMenuItems->children[0].enabled);
  // 1001 in the sub-list closes the menu with true.
  ProgramaMenu::Comando(page, &page.boxMenuItems->children[1], "menuItemClicked");
  // Child 0 is now "CONNECT" (1001), not 201: the click before it replaced the top list with the
  // sub-list.
  ProgramaMenu::Comando(page, &page.boxMenuItems->children[0], "menuItemClicked");
  EXPECT_TRUE(page.closed);
  EXPECT_EQ(page.result, 1);
  // Three commands for four clicks, in order: the click on the heading does not reach the view.
  EXPECT_EQ(p.vista.comandas, (std::vector<int>{203, 202, 1001}));
  p.Desapila(page);
}

TEST(PaginasMenu, ConfirmedExitClosesTheMenuWithTheExitFlagSet) {
  ProgramaMenu p;
  ListaMenu l;
  // Appended behind 1001 and 1003, so the exit is child 2 once the sub-list is open.
  l.lista[1].sublista->Anyade_Comanda(506, false, "Exit");
  p.app.engineInterface.comandas_menu2 = &l.lista;
  TPageMenu page(&p.app);
  p.Apila(page);
  ProgramaMenu::Comando(page, &page.boxMenuItems->children[1], "menuItemClicked");
  // The question page: Down to Ok, Return.
  p.Entrada().Key(static_cast<int>(kp::kVkDown));
  // The keys are queued before the command because the question runs inside it: Comando does not
  // return until the question has been answered.
  p.Entrada().Key(static_cast<int>(kp::kVkReturn));
  ProgramaMenu::Comando(page, &page.boxMenuItems->children[2], "menuItemClicked");
  EXPECT_TRUE(p.app.exitRequested);
  EXPECT_TRUE(page.closed);
  EXPECT_EQ(page.result, 1);
  p.Desapila(page);
}

// The point to tap for an element. Its page must be laid out first, as the position comes from the
// current screen rectangle.
TPointIG Centro(TPDAUIEngineElement& e) {
  const TRectIG r = e.GetScreenRect();
  return TPointIG((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// The main page's menu button: the heading opens its sub-list, the exit
// is confirmed, and the main page closes as soon as the menu page has.
TEST(PaginasMenu, MainPageClosesRightAfterAConfirmedExitFromTheMenu) {
  // These settings are global and are put back at the end. The test uses EXPECT throughout, since
  // an ASSERT that failed would return before the restore; the inner block also destroys the
  // program before the old values come back.
  const int modo = config_global.OffRoadOnRoadMode;
  const bool noche = config_global.Vision_Nocturna;
  config_global.OffRoadOnRoadMode = 1;
  config_global.Vision_Nocturna = false;
  {
    ProgramaMenu p("240x320", false);
    ListaMenu l;
    l.lista[1].sublista->Anyade_Comanda(506, false, "Exit");
    p.app.engineInterface.comandas_menu2 = &l.lista;
    // Where the heading and then the exit are.
    TPointIG cabecera, salir;
    {
      // A trial menu page, opened just to learn the tile positions. The menu that the main page
      // opens later uses the same list and skin, so the same points hit the same tiles.
      TPageMenu probe(&p.app);
      p.Apila(probe);
      // Read before the click, which replaces the tiles of the top list.
      cabecera = Centro(probe.boxMenuItems->children[1]);
      ProgramaMenu::Comando(probe, &probe.boxMenuItems->children[1], "menuItemClicked");
      // The sub-list's tiles are new, so they need a layout pass before their rectangles mean
      // anything.
      probe.Relayout();
      salir = Centro(probe.boxMenuItems->children[2]);
      p.Desapila(probe);
    }
    TPageMain main_page(&p.app);
    p.Apila(main_page);
    // The whole dialogue is queued in advance, from the heading to the answer, because showMenu
    // runs the menu and the question before it returns.
    p.Entrada().Tap(cabecera.x, cabecera.y);
    p.Entrada().Wait(200);
    p.Entrada().Tap(salir.x, salir.y);
    p.Entrada().Wait(200);
    // The question: Down to Ok, Return.
    p.Entrada().Key(static_cast<int>(kp::kVkDown));
    p.Entrada().Key(static_cast<int>(kp::kVkReturn));
    {
      kt_menu_test::Vigilante vigilante(60);
      ProgramaMenu::Comando(main_page, nullptr, "showMenu");
    }
    EXPECT_TRUE(p.app.exitRequested);
    EXPECT_TRUE(main_page.closed);
    EXPECT_EQ(main_page.result, 1);
    p.Desapila(main_page);
  }
  config_global.OffRoadOnRoadMode = modo;
  config_global.Vision_Nocturna = noche;
}

// Three tracks with three fields each.
void Tracks(ProgramaMenu& p) {
  p.vista.campos = {1, 2, 3};
  p.vista.elementos.push_back(std::make_unique<ElementoFalso>(
      "walk.gpx", std::map<int, std::string>{{1, "Morning walk"}, {2, "12.4 km"}, {3, "3:10 h"}},
      3));
  p.vista.elementos.push_back(std::make_unique<ElementoFalso>(
      "ride.gpx", std::map<int, std::string>{{1, "Ride"}, {2, "40.0 km"}, {3, "1:55 h"}}, 5));
}

// Looks inside one row, because the rows repeat the same ids. Gives null if the child is not a
// box. The row must exist: callers assert the number of rows first.
TPDAUIEngineElement* EnFila(TPageMenuFilas& page, int fila, const char* id) {
  auto* f = dynamic_cast<TPDAUIEngineElementBox*>(&page.boxElements->children[fila]);
  return f ? f->FindElementById(id) : nullptr;
}

TEST(PaginasMenu, ElementManagerRowsAndTitlesByKind) {
  // Indexed by kind minus one: kind 1 takes "{H7}", 2 takes "{H14}" and 3 takes "{H19}".
  const char* titulos[] = {"{H7}", "{H14}", "{H19}"};
  for (int tipo = 1; tipo <= 3; tipo++) {
    SCOPED_TRACE(tipo);
    // A new program for each kind, so llamadas[0] is the first request made by this page and not
    // one left from the kind before.
    ProgramaMenu p;
    Tracks(p);
    TPageMenuElementGPSManager page(&p.app, tipo);
    p.Apila(page);
    ASSERT_TRUE(page.boxElements && page.lblTitle && page.ctmContextMenu);
    EXPECT_EQ(Texto(page.lblTitle), Traducido(p, titulos[tipo - 1]));
    ASSERT_EQ(page.boxElements->children.Numero(), 2);
    EXPECT_EQ(Texto(EnFila(page, 0, "lblElementTitle")), "Morning walk");
    EXPECT_EQ(Texto(EnFila(page, 0, "lblElementDescription")), "12.4 km, 3:10 h");
    // The row carries the view's own element, not a copy; the context menu test relies on this
    // when it checks the selection.
    EXPECT_EQ(page.boxElements->children[1].userData, p.vista.elementos[1].get());
    EXPECT_EQ(page.boxElements->children[0].command, DString("showContextMenu"));
    // The icon: cell 3 of the 32-pixel strip.
    EXPECT_TRUE(EnFila(page, 0, "imgElementImage")->image);
    EXPECT_EQ(EnFila(page, 0, "imgElementImage")->image,
              page.resourceCache.Find("toolbar_vanto_qv2.png_3"));
    EXPECT_FALSE(page.boxElementTemplate->visible);
    EXPECT_EQ(p.vista.llamadas[0].tipo, tipo);
    if (tipo == 1) p.Foto("manager_tracks.png");
    p.Desapila(page);
    EXPECT_TRUE(p.cajas.textos.empty());
  }
}

TEST(PaginasMenu, ManagerContextMenuAndItsCommands) {
  ProgramaMenu p;
  Tracks(p);
  TPageMenuElementGPSManager page(&p.app, 1);
  p.Apila(page);
  TPDAUIEngineElement* fila = &page.boxElements->children[1];
  // An empty context list: the row is selected, no menu opens.
  ProgramaMenu::Comando(page, fila, "showContextMenu");
  EXPECT_EQ(p.vista.seleccionado, p.vista.elementos[1].get());
  EXPECT_EQ(page.openPopups.Numero(), 0);
  EXPECT_EQ(page.ctmContextMenu->children.Numero(), 0);

  // Three ids give three entries, so 1002 sits at index 2, behind the 10.
  p.vista.contexto = {1001, 10, 1002};
  p.vista.respuestas = {{1001, 1}};
  ProgramaMenu::Comando(page, fila, "showContextMenu");
  ASSERT_EQ(page.openPopups.Numero(), 1);
  ASSERT_EQ(page.ctmContextMenu->children.Numero(), 3);
  const int w = page.ctmContextMenu->width;
  // Centred across the 240-pixel page and level with the row: a menu 100 wide would start at 120 -
  // 50 = 70.
  EXPECT_EQ(page.ctmContextMenu->left, 240 / 2 - w / 2);
  EXPECT_EQ(page.ctmContextMenu->top, fila->GetScreenRect().top);
  p.Foto("manager_context.png");
  // Closed (as choosing an entry closes it before its command runs, which
  // may open a dialog over the page), the menu leaves nothing on the page.
  page.CloseAllPopups();
  // Takes the picture name of the untouched track page from the test above, as the page must look
  // the same again.
  p.Foto("manager_tracks.png");

  // A command that did something fills the list again; one that did
  // nothing leaves it.
  const size_t listas = p.vista.llamadas.size();
  // Closing the popup keeps its entries, so a command can still be sent from them afterwards.
  TPDAUIEngineElement* item_1002 = &page.ctmContextMenu->children[2];
  ProgramaMenu::Comando(page, item_1002, "menuItemClicked");
  EXPECT_EQ(p.vista.llamadas.size(), listas);
  ProgramaMenu::Comando(page, &page.ctmContextMenu->children[0], "menuItemClicked");
  // Filling the list again costs two calls to the view, for the fields and for the elements; the
  // map manager test lists them by name.
  EXPECT_EQ(p.vista.llamadas.size(), listas + 2);
  EXPECT_EQ(p.vista.comandas, (std::vector<int>{1002, 1001}));
  ProgramaMenu::Comando(page, nullptr, "cancel");
  EXPECT_TRUE(page.closed);
  EXPECT_EQ(page.result, 0);
  p.Desapila(page);
}

TEST(PaginasMenu, MapManagerLoadsUnloadsAndMovesMaps) {
  ProgramaMenu p;
  p.vista.campos = {1, 2};
  // This map has no field 1, so its title falls back to the file name without folder and
  // extension: "\\maps\\alps.rmap" shows as "alps".
  p.vista.elementos.push_back(std::make_unique<ElementoFalso>(
      "\\maps\\alps.rmap", std::map<int, std::string>{{2, "1:50000"}}, 2));
  p.vista.elementos.push_back(std::make_unique<ElementoFalso>(
      "\\maps\\pyr.rmap", std::map<int, std::string>{{1, "Pyrenees"}, {2, "1:25000"}}, 24));
  TPageMenuMapManager page(&p.app);
  p.Apila(page);
  ASSERT_EQ(page.boxElements->children.Numero(), 2);
  EXPECT_EQ(Texto(EnFila(page, 0, "lblElementTitle")), "alps");
  EXPECT_EQ(Texto(EnFila(page, 1, "lblElementTitle")), "Pyrenees");
  EXPECT_EQ(Texto(EnFila(page, 0, "lblElementDescription")), "1:50000");
  EXPECT_EQ(Texto(page.lblTitle), "Maps") << "the map manager keeps the skin's title";
  TDibIG* cargar = page.resourceCache.Find("pageMenuMapManagerLoadButton.png");
  TDibIG* descargar = page.resourceCache.Find("pageMenuMapManagerUnloadButton.png");
  ASSERT_TRUE(cargar);
  EXPECT_EQ(EnFila(page, 0, "btnLoadUnload")->image, cargar);

  ProgramaMenu::Comando(page, EnFila(page, 0, "btnLoadUnload"), "loadUnloadMap");
  // The list was asked for again, so the rows are new; this is why EnFila is called afresh for
  // each check instead of keeping the button.
  ASSERT_EQ(p.vista.llamadas.back().que, "lista");
  EXPECT_TRUE(p.vista.elementos[0]->Tiene_Flag(0x40));
  // Looked up a second time because the unload picture may not be in the cache until some row
  // shows it.
  EXPECT_TRUE(descargar = page.resourceCache.Find("pageMenuMapManagerUnloadButton.png"));
  EXPECT_EQ(EnFila(page, 0, "btnLoadUnload")->image, descargar);
  EXPECT_EQ(EnFila(page, 1, "btnLoadUnload")->image, cargar);
  p.Foto("manager_maps.png");
  // The same command works both ways: on a loaded map it unloads, and the load picture returns.
  ProgramaMenu::Comando(page, EnFila(page, 0, "btnLoadUnload"), "loadUnloadMap");
  EXPECT_EQ(EnFila(page, 0, "btnLoadUnload")->image, cargar);

  // Moving the first map up goes to the view as it is; so does down.
  p.vista.llamadas.clear();
  ProgramaMenu::Comando(page, EnFila(page, 0, "btnMoveUp"), "moveUpMap");
  ProgramaMenu::Comando(page, EnFila(page, 1, "btnMoveDown"), "moveDownMap");
  std::vector<std::string> que;
  for (const auto& l : p.vista.llamadas) que.push_back(l.que);
  // Each move is one "desplaza" followed by a refill, which puts the two moves at indexes 0 and 3.
  EXPECT_EQ(que, (std::vector<std::string>{"desplaza", "campos", "lista", "desplaza", "campos",
                                           "lista"}));
  EXPECT_EQ(p.vista.llamadas[0].elemento, p.vista.elementos[0].get());
  // The step is -1 for up and 1 for down. The page does not hold back a move beyond either end of
  // the list; that is left to the view.
  EXPECT_EQ(p.vista.llamadas[0].valor, -1);
  EXPECT_EQ(p.vista.llamadas[0].tipo, 0);
  EXPECT_EQ(p.vista.llamadas[3].elemento, p.vista.elementos[1].get());
  EXPECT_EQ(p.vista.llamadas[3].valor, 1);
  p.Desapila(page);
}

TEST(PaginasMenu, RecentDestinationsNeedASelection) {
  ProgramaMenu p;
  // The empty name in the middle is skipped by the page, so list positions and history positions
  // differ: "Office" is item 1 on the page but entry 2 in the history.
  for (const char* n : {"Home", "", "Office"}) {
    auto* b = new TBaliza;
    b->nom = n;
    b->nombre = "historics.wpt";  // the element name, not shown
    p.vista.historicos.Anyade(*b, -1, false);
  }
  TPageMenuHistoric page(&p.app);
  p.Apila(page);
  ASSERT_TRUE(page.ltbItems);
  ASSERT_EQ(page.ltbItems->items.Numero(), 2);
  EXPECT_EQ(Texto(&page.ltbItems->items[1]), "Office");
  p.Foto("historic.png");
  // Nothing is selected yet, so the command must leave the page open.
  ProgramaMenu::Comando(page, page.ltbItems, "Goto");
  EXPECT_FALSE(page.closed);
  page.ltbItems->selectedIndex = 1;
  ProgramaMenu::Comando(page, page.ltbItems, "Goto");
  EXPECT_TRUE(page.closed);
  EXPECT_EQ(page.result, 1);
  // Entry 2, not 1: using the list index directly on the history would pick the waypoint with the
  // empty name.
  EXPECT_EQ(page.elegida, &p.vista.historicos[2]);
  const TRectIG r = page.ltbItems->GetScreenRect();
  // One and a half rows below the top is the middle of the second row: with rows 20 high, y is 30,
  // between 20 and 40. Taken while the page is still up, for the tap further down.
  const int x = (r.left + r.right) / 2, y = r.top + page.ltbItems->itemHeight * 3 / 2;
  p.Desapila(page);

  // Command 273: a tap on the second row goes to its waypoint.
  p.Entrada().Tap(x, y);
  kt_menu_test::Vigilante vigilante(60);
  // Opens its own page and reads the tap queued above; the single tap both selects the row and
  // accepts it.
  EXPECT_EQ(p.app.ExecuteCommand(273), 1);
  EXPECT_EQ(p.vista.balizas_destino, std::vector<TBaliza*>{&p.vista.historicos[2]});
}

// Fills just the two members these tests look at: texto4 is shown as the row's title, and metros
// is the distance.
TGeoCode Poi(const char* nombre, double metros) {
  TGeoCode g;
  g.texto4 = nombre;
  g.metros = metros;
  return g;
}

TEST(PaginasMenu, PointsOfInterestFooterAndRows) {
  ProgramaMenu p;
  ElementoFalso categoria("Fuel", {}, 6);
  {
    TPageMenuPOIS page(&p.app, &categoria);
    p.Apila(page);
    // The view has no points yet: an empty result still gives a footer with a count.
    EXPECT_EQ(Texto(page.lblFooter), "0 found");
    p.Desapila(page);
  }
  p.vista.pois = {Poi("Station North", 850), Poi("Station South", 3200)};
  TPageMenuPOIS page(&p.app, &categoria);
  p.Apila(page);
  EXPECT_EQ(Texto(page.lblFooter), "2 found");
  ASSERT_EQ(page.boxElements->children.Numero(), 2);
  EXPECT_EQ(Texto(EnFila(page, 1, "lblElementTitle")), "Station South");
  // Checked for being present at all; the wording of the distance is not fixed here.
  EXPECT_FALSE(Texto(EnFila(page, 1, "lblElementDescription")).empty());
  // The picture is cell 6, the icon of the category: the points made by Poi are given none of
  // their own.
  EXPECT_EQ(EnFila(page, 0, "imgElementImage")->image,
            page.resourceCache.Find("toolbar_vanto_qv2.png_6"));
  EXPECT_EQ(p.vista.llamadas.back().elemento, &categoria);
  p.Foto("pois.png");
  p.Desapila(page);
}

TEST(PaginasMenu, ChosenPointOutlivesItsPage) {
  ProgramaMenu p;
  p.vista.categorias.push_back(
      std::make_unique<ElementoFalso>("Fuel", std::map<int, std::string>{}, 6));
  p.vista.categorias.push_back(
      std::make_unique<ElementoFalso>("Food", std::map<int, std::string>{}, 12));
  p.vista.pois = {Poi("Station North", 850), Poi("Station South", 3200)};
  // Where the rows are: the same skin places them alike on both pages.
  int x = 0, y_categoria = 0, y_punto = 0;
  {
    TPageMenuPOISCategories c(&p.app);
    p.Apila(c);
    EXPECT_EQ(Texto(c.lblFooter), "2 found");
    p.Foto("poi_categories.png");
    // The second row, "Food". Its centre x is used for the tap on the points page too, while y is
    // measured on each page.
    const TRectIG r = c.boxElements->children[1].GetScreenRect();
    x = (r.left + r.right) / 2;
    y_categoria = (r.top + r.bottom) / 2;
    p.Desapila(c);
    TPageMenuPOIS pois(&p.app, p.vista.categorias[1].get());
    p.Apila(pois);
    const TRectIG q = pois.boxElements->children[1].GetScreenRect();
    y_punto = (q.top + q.bottom) / 2;
    p.Desapila(pois);
  }
  // The trial pages made calls of their own; clearing them lets the count below cover the command
  // alone.
  p.vista.llamadas.clear();
  p.Entrada().Tap(x, y_categoria);
  // The first tap picks the category and opens the points page, the second picks "Station South"
  // there. Both wait in the queue until the command runs.
  p.Entrada().Tap(x, y_punto);
  kt_menu_test::Vigilante vigilante(60);
  EXPECT_EQ(p.app.ExecuteCommand(2508), 1);
  ASSERT_EQ(p.vista.destinos.size(), 1u);
  // Read after the command has returned and its pages are gone, so the text must not depend on
  // memory the points page owned.
  EXPECT_EQ(std::string(p.vista.destinos[0].texto4.c_str()), "Station South");
  EXPECT_EQ(p.vista.destinos[0].metros, 3200);
  ASSERT_EQ(p.vista.llamadas.size(), 1u);
  EXPECT_EQ(p.vista.llamadas[0].elemento, p.vista.categorias[1].get());
}

TEST(PaginasMenu, DispatcherRunsTheManagers) {
  struct Caso {
    int id, tipo;
  };
  // Command id and the kind its page asks the view for; 0 is the map manager, 1 to 3 are the kinds
  // of the element manager.
  for (const Caso c : {Caso{342, 0}, Caso{405, 2}, Caso{702, 1}, Caso{802, 3}}) {
    SCOPED_TRACE(c.id);
    ProgramaMenu p;
    Tracks(p);
    // The page's Cancel: the last focusable element.
    p.Entrada().Key(static_cast<int>(kp::kVkUp));
    // Up from the initial focus wraps round to the last element, and Return presses it. The page
    // closes as cancelled, which is why the command gives 0.
    p.Entrada().Key(static_cast<int>(kp::kVkReturn));
    kt_menu_test::Vigilante vigilante(60);
    EXPECT_EQ(p.app.ExecuteCommand(c.id), 0);
    ASSERT_FALSE(p.vista.llamadas.empty());
    EXPECT_EQ(p.vista.llamadas[0].tipo, c.tipo);
    // Opening a manager is the application's own work: the id must not be passed on to the view as
    // a command.
    EXPECT_TRUE(p.vista.comandas.empty());
  }
}

}  // namespace
