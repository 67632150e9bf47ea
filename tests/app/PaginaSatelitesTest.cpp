// The receiver status page over a document double (battery, state,
// satellite sentences, coordinates) and the map point page.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramaPaginasMenu.hpp"
#include "app/pages/Gadgets.hpp"
#include "app/pages/PageMain.hpp"
#include "app/pages/PageSatellites.hpp"
#include "app/uiengine/PDAUIEngineElementBox.hpp"
#include "app/uiengine/PDAUIEngineResource.hpp"
#include "app/uiengine/PDAUIEngineWidgets.hpp"

namespace {

using kt_menu_test::ProgramaMenu;

// A null c_str() becomes an empty string, because building a std::string from a null pointer is
// undefined.
std::string Cadena(const DString& d) { return d.c_str() ? d.c_str() : ""; }
// A null element gives "<missing>", so a check on an unbound label fails with a readable value
// instead of a crash.
std::string Etiqueta(const TPDAUIEngineElement* e) { return e ? Cadena(e->label) : "<missing>"; }

// The sentence with its checksum.
std::string Sentencia(const std::string& cuerpo) {
  unsigned x = 0;
  // The checksum is the XOR of the characters between "$" and "*". The cast keeps a negative char
  // from setting bits above the low eight, so x stays within 0 to 255 and always fits the two hex
  // digits that suma has room for.
  for (char c : cuerpo) x ^= static_cast<unsigned char>(c);
  char suma[4];
  std::snprintf(suma, sizeof suma, "%02X", x);
  return "$" + cuerpo + "*" + suma + "\r\n";
}

// A GSV group of n satellites numbered 1 to n, signal 10 + 3 i, then a GSA
// with the PDOP.
std::string Grupo(int n, const char* pdop) {
  std::string t;
  // Rounds up to four satellites a sentence: 13 gives 4 sentences, 3 gives 1.
  const int total = (n + 3) / 4;
  for (int s = 0; s < total; s++) {
    std::string c =
        "GPGSV," + std::to_string(total) + "," + std::to_string(s + 1) + "," + std::to_string(n);
    // Sentence s takes indexes 4s to 4s + 3, cut at n. With n = 13 the last sentence (s = 3)
    // carries index 12 alone.
    for (int i = 4 * s; i < std::min(n, 4 * s + 4); i++) {
      char sat[32];
      // The fields are number, elevation, azimuth and SNR. Index 12 gives ",13,30,000,46": 10 + 5
      // * 4 for the elevation, 360 % 360 for the azimuth and 10 + 36 for the SNR.
      std::snprintf(sat, sizeof sat, ",%02d,%02d,%03d,%02d", i + 1, 10 + 5 * (i % 8), 30 * i % 360,
                    10 + 3 * i);
      c += sat;
    }
    t += Sentencia(c);
  }
  // Only the PDOP varies here; the satellites in use and the two other precision values are the
  // same whatever n is.
  t += Sentencia(std::string("GPGSA,A,3,01,02,03,04,,,,,,,,,") + pdop + ",1.1,1.5");
  return t;
}

// Keeps the page stacked for the length of a test: the destructor takes it off even when an ASSERT
// leaves the test early, and before the page member is destroyed. Opening is a separate step so
// that a test can first set what the page will read. The member p must stay declared before page,
// whose initializer uses it, and the ProgramaMenu must outlive this object.
struct Satelites {
  explicit Satelites(ProgramaMenu& p_) : p(p_), page(&p.app) {}
  void Abre() { p.Apila(page); }
  ~Satelites() { p.Desapila(page); }
  ProgramaMenu& p;
  TPageSatellites page;
};

TEST(PaginaSatelites, BatteryStateAndPositionFromTheDocument) {
  struct Caso {
    double bateria;
    int barra;
    const char* texto;
    bool externa;
  };
  // The sign carries the power source: -40 is 40 % on external power, 75 is 75 % on battery. Zero
  // counts as battery, so the external power picture stays hidden.
  for (const Caso& c :
       {Caso{-40, 40, "40%", true}, Caso{75, 75, "75%", false}, Caso{0, 0, "0%", false}}) {
    SCOPED_TRACE(c.bateria);
    ProgramaMenu p;
    // Set before Abre, since the checks follow the opening with no refresh in between.
    p.vista.campos_doc[98] = c.bateria;
    Satelites s(p);
    s.Abre();
    ASSERT_TRUE(s.page.pgbBatteryProgressBar && s.page.imgBatteryAC);
    EXPECT_EQ(s.page.pgbBatteryProgressBar->value, c.barra);
    EXPECT_EQ(Etiqueta(s.page.lblBattery), c.texto);
    EXPECT_EQ(s.page.imgBatteryAC->visible, c.externa);
    EXPECT_EQ(Etiqueta(s.page.lblPositionTitle), "UTM 30T");
    EXPECT_EQ(Etiqueta(s.page.lblPositionVariable1Name), "X:");
    EXPECT_EQ(Etiqueta(s.page.lblPositionVariable2Name), "Y:");
    EXPECT_EQ(Etiqueta(s.page.lblPositionVariable2Value), "4474236");
    EXPECT_TRUE(p.cajas.textos.empty());
  }
}

TEST(PaginaSatelites, StatusTextsAndTheConnectButton) {
  ProgramaMenu p;
  Satelites s(p);
  s.Abre();
  struct Caso {
    int estado;
    const char* texto;  // a language reference, or as it stands
    bool pulsado;
  };
  const Caso casos[] = {{0, "{E225}", false},   {1, "{E225}", false}, {2, "{E221}", true},
                        {3, "{E219}", true},    {4, "{R61}", true},   {5, "{Q3}", true},
                        {6, "Simulating", true}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.estado);
    p.vista.campos_doc[330] = c.estado;
    s.page.RefreshState();
    // State 6 is the one text compared as it stands; the others go through the engine's
    // translation, as the label does.
    const std::string esperado =
        c.estado == 6 ? c.texto : Cadena(p.app.uiEngine->TranslateText(c.texto));
    EXPECT_EQ(Etiqueta(s.page.lblStatusConnected), esperado);
    // A reference that came back untranslated would match on both sides of the check above, so
    // this proves that the translation really happened.
    if (c.estado != 6) {
      EXPECT_NE(esperado, c.texto) << "the language has the line";
    }
    EXPECT_EQ(s.page.btnConnectGPS->pressed, c.pulsado);
    // The expected picture comes from the page's own cache, under the list's name and the state:
    // state 5 is "pageMainSatelliteImageList.png_5".
    EXPECT_EQ(s.page.imgStatusSatellite->image,
              s.page.resourceCache.Find(
                  ("pageMainSatelliteImageList.png_" + std::to_string(c.estado)).c_str()));
  }
  // Another state leaves the text and the button as they were.
  p.vista.campos_doc[330] = 9;
  s.page.RefreshState();
  EXPECT_EQ(Etiqueta(s.page.lblStatusConnected), "Simulating");
  EXPECT_TRUE(s.page.btnConnectGPS->pressed);
}

TEST(PaginaSatelites, ThirteenSatellitesFillTwelveBarsAndTheLastPdopShows) {
  ProgramaMenu p;
  p.vista.satelites = Grupo(13, "9.9");
  p.vista.sat_fix = p.vista.sat_recibiendo = true;
  Satelites s(p);
  s.Abre();
  for (int i = 0; i < TPageSatellites::kBarras; i++) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(s.page.pgbLevel[i] && s.page.lblLevel[i]);
    EXPECT_EQ(Etiqueta(s.page.lblLevel[i]), std::to_string(i + 1));
    // Bar 11, the last one, has SNR 10 + 33 = 43 and so shows 86.
    EXPECT_EQ(s.page.pgbLevel[i]->value, 2 * (10 + 3 * i))
        << "the sky view's signal: twice the SNR";
  }
  // The thirteenth satellite has no bar but is still in the sky view's list.
  EXPECT_EQ(s.page.mapaSatelites.satelites.Numero(), 13);
  // The expected text is written by DString itself, so the check doesn't depend on how it formats
  // a double.
  DString pdop;
  pdop << 9.9;
  EXPECT_EQ(Etiqueta(s.page.lblStatusPrecisionValue), Cadena(pdop));
  // The document's next group and GSA replace them.
  p.vista.satelites = Grupo(3, "2.4");
  s.page.RefreshState();
  pdop = "";
  pdop << 2.4;
  EXPECT_EQ(Etiqueta(s.page.lblStatusPrecisionValue), Cadena(pdop));
  EXPECT_EQ(Etiqueta(s.page.lblLevel[2]), "3");
  // Index 3 is the first bar past the new group of three; it held satellite 4 before, so this
  // shows that old bars are emptied.
  EXPECT_EQ(Etiqueta(s.page.lblLevel[3]), "");
  EXPECT_EQ(s.page.pgbLevel[3]->value, 0);
  // No data: empty bars.
  p.vista.satelites.clear();
  s.page.RefreshState();
  EXPECT_EQ(Etiqueta(s.page.lblLevel[0]), "");
  EXPECT_EQ(s.page.pgbLevel[0]->value, 0);
}

TEST(PaginaSatelites, AGroupOfASharedLogFillsTheBarsOnTheTimer) {
  // Lines 12 to 15 of the log: a GSA and its GSV group of 11 satellites.
  std::istringstream log(kt_test::ReadFile(kt_test::DataPath("nmea/nokia-ld-4w.log")));
  std::string linea, gsa, gsv;
  for (int n = 1; std::getline(log, linea) && n <= 15; n++) {
    // getline drops the newline, which is put back to keep the sentences apart.
    if (n == 12) gsa = linea + "\n";
    if (n >= 13) gsv += linea + "\n";
  }
  ProgramaMenu p;
  p.vista.campos_doc[330] = 5;
  Satelites s(p);
  s.Abre();
  EXPECT_EQ(Etiqueta(s.page.lblLevel[0]), "");
  // Set after the page has opened on an empty sky, and with no call to RefreshState, so only the
  // page's timer can bring it to the bars.
  p.vista.satelites = gsv + gsa;
  p.vista.sat_fix = p.vista.sat_recibiendo = true;
  p.Hasta(999);
  EXPECT_EQ(Etiqueta(s.page.lblLevel[0]), "") << "refreshed before its second";
  p.Hasta(1000);
  // The sky view's signal is twice the SNR.
  const std::vector<std::pair<std::string, int>> barras = {
      {"29", 50}, {"30", 46}, {"31", 64}, {"2", 0},   {"12", 50}, {"23", 26},
      {"10", 30}, {"4", 48},  {"5", 46},  {"16", 66}, {"13", 52}, {"", 0}};
  for (int i = 0; i < 12; i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Etiqueta(s.page.lblLevel[i]), barras[i].first);
    EXPECT_EQ(s.page.pgbLevel[i]->value, barras[i].second);
  }
  DString pdop;
  pdop << 2.2;
  EXPECT_EQ(Etiqueta(s.page.lblStatusPrecisionValue), Cadena(pdop));
  p.Foto("satellites.png");
}

TEST(PaginaSatelites, ButtonsRunTheirCommands) {
  ProgramaMenu p;
  Satelites s(p);
  s.Abre();
  ProgramaMenu::Comando(s.page, s.page.btnConnectGPS, "ConnectGPS");
  ProgramaMenu::Comando(s.page, s.page.btnSettingsGPS, "SettingsGPS");
  // Both commands reach the view, in order, and leave the page open; only Cancel closes it, with
  // result 0.
  EXPECT_EQ(p.vista.comandas, (std::vector<int>{201, 1013}));
  EXPECT_FALSE(s.page.closed);
  ProgramaMenu::Comando(s.page, s.page.btnCancel, "Cancel");
  EXPECT_TRUE(s.page.closed);
  EXPECT_EQ(s.page.result, 0);
}

TEST(PaginaSatelites, OpensFromTheMainPage) {
  ProgramaMenu p;
  TPageMain main_page(&p.app);
  p.Apila(main_page);
  // The status page's Close: the last focusable element.
  p.Entrada().Key(static_cast<int>(kt_platform::kVkUp));
  p.Entrada().Key(static_cast<int>(kt_platform::kVkReturn));
  // Counted after the main page has opened, so that its own readings don't enter the difference.
  const int antes = p.vista.lecturas_satelites;
  {
    kt_menu_test::Vigilante vigilante(60);
    ProgramaMenu::Comando(main_page, nullptr, "showSatellitesPage");
  }
  EXPECT_EQ(p.vista.lecturas_satelites, antes + 1) << "the page read the sky once";
  EXPECT_FALSE(main_page.closed);
  p.Desapila(main_page);
}

TEST(PaginaSatelites, LandscapeScreen) {
  ProgramaMenu p("320x240");
  p.vista.satelites = Grupo(9, "1.8");
  p.vista.sat_fix = p.vista.sat_recibiendo = true;
  p.vista.campos_doc[98] = -65;
  p.vista.campos_doc[330] = 5;
  Satelites s(p);
  s.Abre();
  EXPECT_TRUE(s.page.gadgetSky);
  EXPECT_GT(s.page.gadgetSky->width, 0);
  p.Foto("satellites_landscape.png");
}

TEST(PaginaSatelites, MissingNumberedElementsAreReportedWithTheirNumber) {
  ProgramaMenu p;
  kt_test::TempDir skins;
  std::filesystem::create_directories(skins.path() + "/default");
  std::string xml =
      kt_test::ReadFile(kt_test::ResourcePath("symbols/skins/default/pageSatellites.xml"));
  // The quotes belong to the search, so only the whole id matches. The elements stay in the page
  // under another id; an id absent from the XML would make replace throw.
  for (const char* id : {"\"pgbLevel7\"", "\"lblLevel12\""})
    xml.replace(xml.find(id), std::strlen(id), "\"x\"");
  kt_test::WriteFile(skins.path() + "/default/pageSatellites.xml", xml);
  // Must come before Abre, which loads the page from this folder.
  p.app.uiEngine->skinsFolder = kt_platform::FromSystemPath(skins.path()).c_str();
  Satelites s(p);
  s.Abre();
  EXPECT_EQ(p.cajas.textos, (std::vector<std::string>{"Element 'pgbLevel7' not found in xml",
                                                      "Element 'lblLevel12' not found in xml"}));
  // Ids count from 1 and the array from 0: pgbLevel7 is index 6. Index 7 shows that the bars after
  // the missing one are still bound.
  EXPECT_EQ(s.page.pgbLevel[6], nullptr);
  EXPECT_TRUE(s.page.pgbLevel[7]);
}

// Map point page.

TEST(PaginaPuntoMapa, OkWaitsForAPlaceAndTheViewLeavesPickingMode) {
  ProgramaMenu p;
  TPageMenuChooseWithMap page(&p.app);
  p.Apila(page);
  ASSERT_TRUE(page.gadget && page.btnOk && page.lblPosition);
  EXPECT_EQ(page.gadget->command, DString("coordSelected"));
  // Opening the page puts the view in state 5; closing it adds the 0 checked at the end.
  EXPECT_EQ(p.vista.estados, std::vector<int>{5});
  EXPECT_FALSE(page.btnOk->enabled);
  // A tap that selects nothing keeps Ok disabled.
  ProgramaMenu::Comando(page, page.gadget, "coordSelected");
  EXPECT_FALSE(page.btnOk->enabled);
  struct Caso {
    int numero;
    const char* texto;
  };
  // A number of -1 leaves the road alone, while 12 is added after a comma. The place's name,
  // Aosta, is in neither text.
  for (const Caso& c : {Caso{-1, "Via Roma"}, Caso{12, "Via Roma, 12"}}) {
    SCOPED_TRACE(c.numero);
    p.vista.lugar = std::make_unique<TGeoCode>();
    p.vista.lugar->carretera = "Via Roma";
    p.vista.lugar->nombre = "Aosta";
    p.vista.lugar->numero = c.numero;
    ProgramaMenu::Comando(page, page.gadget, "coordSelected");
    EXPECT_EQ(Etiqueta(page.lblPosition), c.texto);
    EXPECT_TRUE(page.btnOk->enabled);
  }
  p.Foto("map_point.png");
  // Losing the place must disable Ok again, not just leave it as the last selection set it.
  p.vista.lugar.reset();
  ProgramaMenu::Comando(page, page.gadget, "coordSelected");
  EXPECT_FALSE(page.btnOk->enabled);
  // Zoom through the dispatcher.
  p.vista.respuestas = {{101, 1}};
  ProgramaMenu::Comando(page, nullptr, "zoomIn");
  ProgramaMenu::Comando(page, nullptr, "zoomOut");
  EXPECT_EQ(p.vista.comandas, (std::vector<int>{101, 102}));
  ProgramaMenu::Comando(page, page.btnCancel, "cancel");
  EXPECT_TRUE(page.closed);
  EXPECT_EQ(page.result, 0);
  EXPECT_EQ(p.vista.estados, (std::vector<int>{5, 0}));
  p.Desapila(page);
}

TEST(PaginaPuntoMapa, DispatcherGoesToThePlaceOrMakesItHome) {
  // 275 must add the place to destinos and 279 to casas, each leaving the other list empty.
  for (int id : {275, 279}) {
    SCOPED_TRACE(id);
    ProgramaMenu p("240x320", false);
    p.vista.lugar = std::make_unique<TGeoCode>();
    p.vista.lugar->carretera = "Via Roma";
    // Where the map and Ok are.
    int mx = 0, my = 0, ox = 0, oy = 0;
    {
      // A first page is opened only to measure the centres of the map and of Ok, because the taps
      // need screen coordinates before the real page exists.
      TPageMenuChooseWithMap probe(&p.app);
      p.Apila(probe);
      const TRectIG m = probe.gadget->GetScreenRect(), o = probe.btnOk->GetScreenRect();
      mx = (m.left + m.right) / 2, my = (m.top + m.bottom) / 2;
      ox = (o.left + o.right) / 2, oy = (o.top + o.bottom) / 2;
      p.Desapila(probe);
    }
    // The probe page has already recorded its own states, which would spoil the exact list checked
    // below.
    p.vista.estados.clear();
    // The taps are queued ahead, as ExecuteCommand runs the page to its end. The map comes first,
    // since Ok is disabled until a place is selected.
    p.Entrada().Tap(mx, my);
    p.Entrada().Wait(200);
    p.Entrada().Tap(ox, oy);
    kt_menu_test::Vigilante vigilante(60);
    EXPECT_EQ(p.app.ExecuteCommand(id), 1);
    EXPECT_EQ(p.vista.estados, (std::vector<int>{5, 0}));
    const auto& destino = id == 275 ? p.vista.destinos : p.vista.casas;
    ASSERT_EQ(destino.size(), 1u);
    EXPECT_EQ(Cadena(destino[0].carretera), "Via Roma");
    EXPECT_TRUE((id == 275 ? p.vista.casas : p.vista.destinos).empty());
  }
}

}  // namespace
