/*
 * Builds menus from command lists with Crea_Submenu and checks the items, flags, captions and ids
 * that come out. A test fills a TVectorComandas, turns it into a menu, and compares the text Arbol
 * makes of it with an expected string. Menu records, parameter ids and the recent files live
 * outside the fixture, so record checks count from a starting number, and the recent files are
 * emptied around a test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EstadosFalsos.hpp"
#include "IdiomaMotor.hpp"
#include "services/Config.hpp"
#include "document/DatosKartovelQuivet.hpp"
#include "services/IdiomaGPS.hpp"
#include "document/MenusComandas.hpp"
#include "services/VectorComandas.hpp"
#include "platform/MenuPopup.hpp"

namespace {

using namespace kt_platform;

// The menu as text: "S" a separator, "<id>/<flags>" a command,
// "[<caption>: ...]" a submenu.
std::string Arbol(HMENU m) {
  std::string s;
  for (int i = 0; i < GetMenuItemCount(m); ++i) {
    EntradaMenu e;
    GetMenuItem(m, i, e);
    if (!s.empty()) s += " ";
    // Separators and submenus are told apart first; what remains is a command, whose flags print
    // as a sum: 1 disabled, 8 checked, so 9 is both.
    if (e.flags & kMfSeparator)
      s += "S";
    else if (e.flags & kMfPopup)
      s += "[" + e.texto + ": " + Arbol(e.submenu) + "]";
    else
      s += std::to_string(e.id) + "/" + std::to_string(e.flags);
  }
  return s;
}

TVectorComandas* Lista(std::initializer_list<int> ids) {
  auto* l = new TVectorComandas;
  for (int id : ids) l->Anyade_Comanda(id);
  return l;
}

// gtest makes a new fixture object for each test, so changes to visor and doc end with the test,
// while the global menu records and registered ids do not.
class Menus : public testing::Test {
protected:
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }
  // The recent files start empty, whatever tests ran before in the process.
  void SetUp() override { Vacia_Recientes(); }
  void TearDown() override { Vacia_Recientes(); }
  static void Vacia_Recientes() {
    for (int i = 0; i < TConfigRecent::kEntradas; ++i) config_global.Recent[i] = "";
  }
  kt_test::VisorFalso visor;
  TDatos_Kartovel_Quivet doc{nullptr};
};

TEST_F(Menus, SeparatorsAreNeverLeadingTrailingOrDoubled) {
  struct Caso {
    const char* legend;
    std::vector<int> ids;
    bool oculta;
    std::string esperado;
  } casos[] = {
      {"leading and trailing", {10, 101, 10}, false, "101/0"},
      {"doubled", {101, 10, 10, 102}, false, "101/0 S 102/0"},
      {"a hidden command between two", {101, 10, 152, 10, 102}, true, "101/0 S S 102/0"},
      {"the hidden command shown without the flag", {101, 10, 152, 10, 102}, false, "101/0 S 152/0 S 102/0"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TVectorComandas l;
    for (int id : c.ids) l.Anyade_Comanda(id);
    // Records of earlier menus may still be listed, so the new one is looked for at this index.
    const int antes = GetMenusGlobal().Numero();
    HMENU m = Crea_Submenu(l, &visor, &doc, c.oculta);
    EXPECT_EQ(c.esperado, Arbol(m));
    // One record, listing every item (separators included).
    ASSERT_EQ(antes + 1, GetMenusGlobal().Numero());
    TPopupMen& r = GetMenusGlobal()[antes];
    EXPECT_EQ(m, r.menu);
    // The record keeps the list as given, not as shown: the first case has three ids but one menu
    // item, so an index into ids is not a menu position.
    ASSERT_EQ(static_cast<int>(c.ids.size()), r.ids.Numero());
    for (int i = 0; i < r.ids.Numero(); ++i) EXPECT_EQ(c.ids[i], r.ids[i]);
    DestroyMenu(m);
  }
}

TEST_F(Menus, ParameterisedEntriesGetMenuIdsOfTheirOwn) {
  EXPECT_EQ(150, RegistraComandaMenu(150, nullptr));
  EXPECT_EQ(150, RegistraComandaMenu(150, ""));
  // A command with a parameter gets the next free id from 20000 up, one for each pair of command
  // and text; the same pair gets its old id back.
  EXPECT_EQ(20000, RegistraComandaMenu(150, "C:\\a.jpg"));
  EXPECT_EQ(20000, RegistraComandaMenu(150, "C:\\a.jpg"));
  EXPECT_EQ(20001, RegistraComandaMenu(150, "C:\\A.jpg"));  // case-sensitive
  EXPECT_EQ(20002, RegistraComandaMenu(151, "C:\\a.jpg"));

  DString p("kept");
  // Nothing has been registered as 20005 yet, so the id comes back unchanged and p keeps its text.
  EXPECT_EQ(20005, LeeComandaParams(20005, p));
  EXPECT_STREQ("kept", p.c_str());
  EXPECT_EQ(150, LeeComandaParams(20001, p));
  EXPECT_STREQ("C:\\A.jpg", p.c_str());

  // A menu of the same entries reuses the ids.
  TVectorComandas l;
  l.Anyade_Comanda(150, false, "a.jpg", "C:\\a.jpg");
  l.Anyade_Comanda(150, false, "b.jpg", "C:\\b.jpg");
  HMENU m = Crea_Submenu(l, nullptr, nullptr, false);
  // The first pair was registered above as 20000; b.jpg is new and takes 20003, after the three
  // ids already given out.
  EXPECT_EQ("20000/0 20003/0", Arbol(m));
  EntradaMenu e;
  ASSERT_TRUE(GetMenuItem(m, 0, e));
  EXPECT_EQ("A.jpg", e.texto);  // first letter upper case
  DestroyMenu(m);
}

TEST_F(Menus, SubListsFlagsAndCaptions) {
  TVectorComandas l;
  l.Anyade_Popup("{H28}", Lista({101, 102}));  // a language reference: "Menu" line 28
  // An empty list becomes a plain item with id -1 instead of a submenu, and adds no record, hence
  // two new records below and not three.
  l.Anyade_Popup("empty", new TVectorComandas);
  l.Anyade_Comanda(1806);
  l.Anyade_Comanda(101, false, "x {H29} y");
  doc.modo_edicion = 15;
  visor.vacio = true;  // 1806 checked and disabled; 101 disabled
  const int antes = GetMenusGlobal().Numero();
  HMENU m = Crea_Submenu(l, &visor, &doc, true);
  // The submenu has a record of its own, after the menu's.
  ASSERT_EQ(antes + 2, GetMenusGlobal().Numero());
  EXPECT_EQ(m, GetMenusGlobal()[antes].menu);
  EXPECT_EQ(2, GetMenusGlobal()[antes + 1].ids.Numero());
  EXPECT_EQ("[" + std::string(Idioma_Menu[28]) + ": 101/1 102/1] -1/0 1806/9 101/1", Arbol(m));
  EntradaMenu e;
  ASSERT_TRUE(GetMenuItem(m, 1, e));
  EXPECT_EQ("Empty", e.texto);
  ASSERT_TRUE(GetMenuItem(m, 3, e));
  EXPECT_EQ(std::string("X ") + Idioma_Menu[29] + " y", e.texto);
  DestroyMenu(m);
}

TEST_F(Menus, TheRecentFilesFillTheirSubmenu) {
  config_global.Recent.Nuevo_Archivo("C:\\data\\c.wpt");
  config_global.Recent.Nuevo_Archivo("C:\\data\\b.rte");
  config_global.Recent.Nuevo_Archivo("C:\\data\\a.trk");
  TVectorComandas l;
  l.Anyade_Comanda(101);
  // Command 509 expands into a submenu with ids from 510 up, newest file first: a.trk, added last,
  // is 510 and captioned without its folder.
  l.Anyade_Comanda(509);
  HMENU m = Crea_Submenu(l, nullptr, nullptr, false);
  EXPECT_EQ("101/1 [" + std::string(Idioma_Menu[123]) + ": 510/0 511/0 512/0]", Arbol(m));
  EntradaMenu e;
  ASSERT_TRUE(GetMenuItem(m, 1, e));
  EntradaMenu primero;
  ASSERT_TRUE(GetMenuItem(e.submenu, 0, primero));
  EXPECT_EQ("&1 a.trk", primero.texto);
  // A file used later shows in the same submenu.
  config_global.Recent.Nuevo_Archivo("C:\\data\\d.map");
  EXPECT_EQ(4, GetMenuItemCount(e.submenu));
  DestroyMenu(m);
  // The destroyed menu is refused, not followed.
  config_global.Recent.Nuevo_Archivo("C:\\data\\e.map");
}

}  // namespace
