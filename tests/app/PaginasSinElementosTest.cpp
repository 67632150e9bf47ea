// The menu, manager, address, satellite and map point pages over a skin
// whose page files hold no element: every id is reported once, in lookup
// order, and the pages run their commands without the missing elements.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ProgramaPaginasMenu.hpp"
#include "app/pages/PageMenuAddress.hpp"
#include "app/pages/PageSatellites.hpp"
#include "app/pages/PagesMenu.hpp"

namespace {

using kt_menu_test::ElementoFalso;
using kt_menu_test::ProgramaMenu;

// The results are compared whole with the texts the message box recorded, so "btnOk" must come
// back as "Element 'btnOk' not found in xml". Order and repeated ids are kept.
std::vector<std::string> Informes(const std::vector<std::string>& ids) {
  std::vector<std::string> r;
  for (const auto& id : ids) r.push_back("Element '" + id + "' not found in xml");
  return r;
}

// Gives 3 + 2 * 12 + 13 = 40 ids. Their order matters, because the test compares the reports as a
// sequence and not as a set.
std::vector<std::string> IdsSatelites() {
  std::vector<std::string> r = {"pgbBatteryProgressBar", "lblBattery", "imgBatteryAC"};
  // Bar and label alternate (pgbLevel1, lblLevel1, pgbLevel2 and so on); twelve bars followed by
  // twelve labels would not match.
  for (int n = 1; n <= 12; n++) {
    r.push_back("pgbLevel" + std::to_string(n));
    r.push_back("lblLevel" + std::to_string(n));
  }
  for (const char* id :
       {"boxSky", "imgStatusSatellite", "lblStatusConnected", "lblStatusPrecision",
        "lblStatusPrecisionValue", "lblPositionTitle", "lblPositionVariable1Name",
        "lblPositionVariable1Value", "lblPositionVariable2Name", "lblPositionVariable2Value",
        "btnConnectGPS", "btnSettingsGPS", "btnCancel"})
    r.push_back(id);
  return r;
}

TEST(PaginasSinElementos, EveryIdIsReportedAndCommandsStillRun) {
  struct Caso {
    const char* fichero;
    // A factory and not a ready page, because the page's constructor takes the application, which
    // is built anew for each case.
    std::function<std::unique_ptr<TPDAUIEngineElementPage>(TWayrixApp*)> crea;
    std::vector<std::string> ids;
    std::vector<const char*> comandos;
  };
  // The POI page receives this element's address through a lambda that captures by reference, so
  // it has to outlive the pages made in the loop.
  ElementoFalso categoria("Fuel", {}, 6);
  const std::vector<const char*> manager = {"showContextMenu", "menuItemClicked", "loadUnloadMap",
                                            "moveUpMap", "cancel"};
  const Caso casos[] = {
      {"pageMenu.xml",
       [](TWayrixApp* a) { return std::make_unique<TPageMenu>(a); },
       {"boxMenuItems", "btnMenuItemTemplate"},
       {"menuItemClicked", "Cancel"}},
      {"pageMenuElementGPSManager.xml",
       [](TWayrixApp* a) { return std::make_unique<TPageMenuElementGPSManager>(a, 1); },
       {"lblTitle", "boxElements", "boxElementTemplate", "ctmContextMenu"},
       manager},
      {"pageMenuMapManager.xml",
       [](TWayrixApp* a) { return std::make_unique<TPageMenuMapManager>(a); },
       {"lblTitle", "boxElements", "boxElementTemplate", "ctmContextMenu"},
       manager},
      {"pageMenuHistoric.xml",
       [](TWayrixApp* a) { return std::make_unique<TPageMenuHistoric>(a); },
       {"lblTitle", "ltbItems"},
       {"Goto", "Cancel"}},
      {"pageMenuPOIS.xml",
       [&](TWayrixApp* a) { return std::make_unique<TPageMenuPOIS>(a, &categoria); },
       {"lblTitle", "boxElements", "boxElementTemplate", "lblFooter"},
       {"poiSelected", "cancel"}},
      {"pageMenuPOISCategories.xml",
       [](TWayrixApp* a) { return std::make_unique<TPageMenuPOISCategories>(a); },
       {"lblTitle", "boxElements", "boxElementTemplate", "lblFooter"},
       {"poiCategorySelected", "cancel"}},
      {"pageMenuAddress.xml",
       [](TWayrixApp* a) { return std::make_unique<TPageMenuAddress>(a); },
       {"boxCity", "lblCity", "boxStreet", "lblStreet", "boxStreetNumber", "lblStreetNumber",
        "ltbResult", "boxKeyboardCharacters", "boxKeyboardNumbers", "btnOk", "btnCancel"},
       {"KeyPressed", "ChangeKeyboardMode", "SetSearchTypeStreet0", "SetSearchTypeNumber0", "Ok",
        "Cancel"}},
      {"pageSatellites.xml",
       [](TWayrixApp* a) { return std::make_unique<TPageSatellites>(a); },
       IdsSatelites(),
       {"ConnectGPS", "SettingsGPS", "Cancel"}},
      {"pageMenuChooseWithMap.xml",
       [](TWayrixApp* a) { return std::make_unique<TPageMenuChooseWithMap>(a); },
       {"boxGadgetVisor2D", "lblLabel", "lblPosition", "btnOk", "btnCancel"},
       {"zoomIn", "coordSelected", "ok"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.fichero);
    ProgramaMenu p;
    kt_test::TempDir skins;
    std::filesystem::create_directories(skins.path() + "/default");
    // The root is well formed but has no children, so there is a page to load and nothing in it
    // for a lookup to find. The folder "default" matches the skin name that ProgramaMenu sets.
    kt_test::WriteFile(skins.path() + "/default/" + c.fichero, "<page layout=\"Vertical\"></page>");
    // Has to be set before Apila, which loads the page's XML through this engine.
    p.app.uiEngine->skinsFolder = kt_platform::FromSystemPath(skins.path()).c_str();
    // The view gets one field, one element with a text for that field, one context command and one
    // map point, so the pages have data to show while the elements that would show it are missing.
    p.vista.campos = {1};
    p.vista.elementos.push_back(
        std::make_unique<ElementoFalso>("a.gpx", std::map<int, std::string>{{1, "A"}}));
    p.vista.contexto = {1001};
    p.vista.pois = {TGeoCode()};
    auto page = c.crea(&p.app);
    p.Apila(*page);
    // Checked before the commands run, so a box raised by a command does not count here. A
    // missing, extra, repeated or reordered report fails the case.
    EXPECT_EQ(p.cajas.textos, Informes(c.ids));
    // The page stands in as the source, since no button exists. Nothing is expected of the result:
    // the command has to return without bringing the program down.
    for (const char* comando : c.comandos) ProgramaMenu::Comando(*page, page.get(), comando);
    // Unloads the page and takes it off the engine's stack while the object still exists; the
    // unique_ptr destroys it at the end of the iteration.
    p.Desapila(*page);
  }
}

}  // namespace
