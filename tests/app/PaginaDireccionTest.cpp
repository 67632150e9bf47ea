// The address search page over a scripted geocoding map: key enabling,
// automatic completion, the prefix cache, the steps and the recent cities.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "EscritorGeocodes.hpp"
#include "ProgramaPaginasMenu.hpp"
#include "app/pages/PageMenuAddress.hpp"
#include "app/uiengine/PDAUIEngineElementBox.hpp"
#include "app/uiengine/PDAUIEngineElementListBox.hpp"
#include "app/uiengine/PDAUIEngineWidgets.hpp"
#include "services/Config.hpp"
#include "maps/vector/MapaRutasSupport.hpp"

namespace {

using kt_menu_test::ProgramaMenu;

// A DString may give a null c_str, and a std::string cannot be built from null.
std::string S(const DString& d) { return d.c_str() ? d.c_str() : ""; }

const std::vector<std::string> kCiudades = {"BARAKALDO", "BARBASTRO", "BARCELONA", "MADRID",
                                            "MALAGA"};
const std::vector<std::string> kCalles = {"DIAGONAL", "DIPUTACIO", "GRAN VIA"};

// A map of five cities and three streets of BARCELONA. More than two
// matches answer only the characters that can follow; fewer list places.
bool MapaGuion(const TGeoCode& q, VectorP<TGeoCode>& r, int, int maximo, DString& letras) {
  EXPECT_EQ(maximo, 10);
  // A query is about streets when it carries street text or when its city is exactly "BARCELONA",
  // so an empty street there matches all three. Streets of another city answer true with nothing
  // found, which is not the same as false, the answer of a map that cannot search.
  const bool calles = !q.carretera.IsEmpty() || S(q.nombre) == "BARCELONA";
  const std::string prefijo = calles ? S(q.carretera) : S(q.nombre);
  if (calles && S(q.nombre) != "BARCELONA") return true;
  std::vector<std::string> hallados;
  for (const auto& n : calles ? kCalles : kCiudades) {
    if (n.compare(0, prefijo.size(), prefijo) == 0) hallados.push_back(n);
  }
  // More than two matches give letters and no places: "BA" fits three cities, all going on with R,
  // so letras is "R", while "BAR" gives "ABC". The set sorts and removes repeats. One or two
  // matches fill r and leave letras alone.
  if (hallados.size() > 2) {
    std::set<char> siguientes;
    for (const auto& n : hallados) {
      // A name equal to the prefix has no next character to offer.
      if (n.size() > prefijo.size()) siguientes.insert(n[prefijo.size()]);
    }
    letras = std::string(siguientes.begin(), siguientes.end()).c_str();
    return true;
  }
  for (const auto& n : hallados) {
    auto* g = new TGeoCode;
    g->nombre = calles ? "BARCELONA" : n.c_str();
    if (calles) g->carretera = n.c_str();
    r.Inserta_En_VectorP(g, -1);
  }
  return true;
}

struct Direccion {
  // page is built from the member p, so p has to stay declared before page: members are
  // initialised in the order of their declaration. The constructor also installs MapaGuion, so a
  // test with another map must set it afterwards.
  explicit Direccion(ProgramaMenu& p_) : p(p_), page(&p.app) {
    p.vista.geocodifica = &MapaGuion;
    p.Apila(page);
  }
  // The page is taken off the stack while it still exists; the members are destroyed after this
  // body.
  ~Direccion() { p.Desapila(page); }
  // The key of the label (the space text for " ").
  TPDAUIEngineElement* Tecla(const std::string& etiqueta, bool numeros = false) {
    VectorP<TPDAUIEngineElement> todas(50, 50, false);
    (numeros ? page.boxKeyboardNumbers : page.boxKeyboardCharacters)->CollectDescendants(todas);
    // The space key carries a translated label, so a test writes " " and the search uses the text
    // the page holds for it.
    const std::string l = etiqueta == " " ? S(page.spaceText) : etiqueta;
    for (int i = 0; i < todas.Numero(); i++) {
      if (dynamic_cast<TPDAUIEngineElementButton*>(&todas[i]) && S(todas[i].label) == l)
        return &todas[i];
    }
    ADD_FAILURE() << "no key " << etiqueta;
    return nullptr;
  }
  void Pulsa(const std::string& etiqueta, bool numeros = false) {
    ProgramaMenu::Comando(page, Tecla(etiqueta, numeros), "KeyPressed");
  }
  // The enabled keys of the characters keyboard, in order.
  std::string Activas(bool numeros = false) {
    VectorP<TPDAUIEngineElement> todas(50, 50, false);
    (numeros ? page.boxKeyboardNumbers : page.boxKeyboardCharacters)->CollectDescendants(todas);
    std::string r;
    for (int i = 0; i < todas.Numero(); i++) {
      if (!dynamic_cast<TPDAUIEngineElementButton*>(&todas[i]) || !todas[i].enabled) continue;
      const std::string l = S(todas[i].label);
      // A key is written as the first letter of its label and the space key as "_", so the mode
      // key "!123" shows as "!" and the backspace as "<".
      r += l == S(page.spaceText) ? "_" : l.substr(0, 1);
    }
    return r;
  }
  std::vector<std::string> Lista() {
    std::vector<std::string> r;
    for (int i = 0; i < page.ltbResult->items.Numero(); i++)
      r.push_back(S(page.ltbResult->items[i].label));
    return r;
  }
  ProgramaMenu& p;
  TPageMenuAddress page;
};

const std::string kTodas = "1234567890QWERTYUIOPASDFGHJKLZXCVBNM!";  // with the mode key

TEST(PaginaDireccion, OpeningShowsRecentCitiesAndEnablesLettersButSpace) {
  ProgramaMenu p;
  TConfig& config = *p.app.engineInterface.config;
  // Entries are removed from the front until the first one is blank, since the list can hold blank
  // entries. The limit of 20 ends the loop even if an entry does not go away.
  for (int i = 0; i < 20 && config.Recent_Cities.Numero() > 0 && !config.Recent_Cities[0].IsEmpty();
       i++) {
    config.Recent_Cities.Saca_Archivo(config.Recent_Cities[0].c_str());
  }
  config.Recent_Cities.Nuevo_Archivo("MALAGA");
  config.Recent_Cities.Nuevo_Archivo("MADRID");
  Direccion d(p);
  EXPECT_EQ(d.Lista(), (std::vector<std::string>{"MADRID", "MALAGA"}));
  EXPECT_EQ(d.Activas(), kTodas) << "every letter and digit, no space, no backspace";
  EXPECT_EQ(d.page.step, 0);
  EXPECT_TRUE(d.page.boxKeyboardCharacters->visible);
  EXPECT_FALSE(d.page.boxKeyboardNumbers->visible);
  EXPECT_FALSE(d.page.boxStreet->visible);
  EXPECT_FALSE(d.page.btnOk->enabled);
  EXPECT_EQ(S(d.page.spaceText), S(p.app.uiEngine->TranslateText("{E220}")));
  EXPECT_TRUE(p.vista.consultas.empty());
  EXPECT_TRUE(p.cajas.textos.empty());
  p.Foto("address_city.png");
}

TEST(PaginaDireccion, PrefixesCompleteThemselvesAndAreCached) {
  ProgramaMenu p;
  Direccion d(p);
  // "B" can only go on with "A", "BA" with "R": both complete themselves;
  // "BAR" has three followers.
  d.Pulsa("B");
  EXPECT_EQ(S(d.page.lblCity->label), "BAR");
  EXPECT_EQ(p.vista.consultas, (std::vector<std::string>{"B|", "BA|", "BAR|"}));
  EXPECT_EQ(d.Activas(), "A<CB!") << "A, B and C in keyboard order, with backspace";
  EXPECT_TRUE(d.Lista().empty());
  p.Foto("address_typing.png");

  // Back to empty: the last backspace enables every key and disables
  // backspace.
  d.Pulsa("<");
  EXPECT_EQ(S(d.page.lblCity->label), "BA");
  EXPECT_EQ(d.Activas(), "R<!") << "the followers of BA, from the cache";
  d.Pulsa("<");
  d.Pulsa("<");
  EXPECT_EQ(S(d.page.lblCity->label), "");
  EXPECT_EQ(d.Activas(), kTodas);
  EXPECT_EQ(p.vista.consultas.size(), 4u) << "only the empty prefix was asked";

  // The same prefix again: every answer from the cache, the list empty.
  d.Pulsa("B");
  EXPECT_EQ(S(d.page.lblCity->label), "BAR");
  EXPECT_EQ(p.vista.consultas.size(), 4u);
  EXPECT_TRUE(d.Lista().empty());
}

TEST(PaginaDireccion, CityStreetAndNumberMakeThePlace) {
  ProgramaMenu p;
  Direccion d(p);
  d.Pulsa("B");
  // "BARC" fits one city, so the map sends the place and no letters. The place is listed, but the
  // text stays as typed until its row is chosen.
  d.Pulsa("C");
  EXPECT_EQ(d.Lista(), (std::vector<std::string>{"BARCELONA"}));
  EXPECT_EQ(S(d.page.lblCity->label), "BARC");
  // A number outside the results, or no number, is ignored.
  for (const char* c : {"SetSearchTypeStreet1", "SetSearchTypeStreet-1", "SetSearchTypeStreetX",
                        "SetSearchTypeStreet", "SetSearchTypeNumber5"}) {
    SCOPED_TRACE(c);
    ProgramaMenu::Comando(d.page, nullptr, c);
    EXPECT_EQ(d.page.step, 0);
  }
  ProgramaMenu::Comando(d.page, d.page.ltbResult, "SetSearchTypeStreet0");
  EXPECT_EQ(d.page.step, 1);
  EXPECT_EQ(S(d.page.lblCity->label), "BARCELONA");
  EXPECT_EQ(S(p.app.engineInterface.config->Recent_Cities[0]), "BARCELONA");
  EXPECT_TRUE(d.page.boxStreet->visible);

  // Streets: "D" lists two; Cancel goes back to the city step with both
  // texts and the list emptied.
  d.Pulsa("D");
  EXPECT_EQ(d.Lista(), (std::vector<std::string>{"DIAGONAL", "DIPUTACIO"}));
  EXPECT_EQ(p.vista.consultas.back(), "BARCELONA|D");
  // Cancel goes back one step from here. At the city step, where there is none to go back to, it
  // closes the page with 0.
  ProgramaMenu::Comando(d.page, d.page.btnCancel, "Cancel");
  EXPECT_EQ(d.page.step, 0);
  EXPECT_EQ(S(d.page.lblCity->label), "");
  EXPECT_EQ(S(d.page.lblStreet->label), "");
  EXPECT_TRUE(d.Lista().empty());

  // Again to a street, then the number step: Ok waits for a digit.
  d.Pulsa("B");
  d.Pulsa("C");
  ProgramaMenu::Comando(d.page, d.page.ltbResult, "SetSearchTypeStreet0");
  d.Pulsa("D");
  d.Pulsa("I");
  d.Pulsa("A");
  EXPECT_EQ(d.Lista(), (std::vector<std::string>{"DIAGONAL"}));
  ProgramaMenu::Comando(d.page, d.page.ltbResult, "SetSearchTypeNumber0");
  EXPECT_EQ(d.page.step, 2);
  EXPECT_EQ(S(d.page.lblStreet->label), "DIAGONAL");
  EXPECT_FALSE(d.page.btnOk->enabled);
  EXPECT_FALSE(d.page.boxKeyboardCharacters->visible);
  EXPECT_TRUE(d.page.boxKeyboardNumbers->visible);
  EXPECT_FALSE(d.page.ltbResult->visible);
  // Ok follows the number text: the first digit enables it and deleting that digit disables it
  // again. "4" and "2" then make the 42 checked at the end.
  d.Pulsa("4", true);
  EXPECT_TRUE(d.page.btnOk->enabled);
  d.Pulsa("<", true);
  EXPECT_FALSE(d.page.btnOk->enabled);
  d.Pulsa("4", true);
  d.Pulsa("2", true);
  EXPECT_EQ(d.Activas(true), "123456789!0<_")
      << "the numbers keyboard's space key goes with no blank allowed";
  p.Foto("address_number.png");
  ProgramaMenu::Comando(d.page, d.page.btnOk, "Ok");
  EXPECT_TRUE(d.page.closed);
  EXPECT_EQ(d.page.result, 1);
  EXPECT_EQ(S(d.page.chosen.nombre), "BARCELONA");
  EXPECT_EQ(S(d.page.chosen.carretera), "DIAGONAL");
  EXPECT_EQ(d.page.chosen.numero, 42);
}

TEST(PaginaDireccion, AMapThatCannotSearchChangesNothing) {
  ProgramaMenu p;
  Direccion d(p);
  d.Pulsa("B");
  const std::string antes = d.Activas();
  p.vista.geocodifica = [](const TGeoCode&, VectorP<TGeoCode>&, int, int, DString&) {
    return false;
  };
  // "BARC" has not been asked before, so the cache cannot answer and the failing map is really
  // consulted. The page then takes the key back: text, keys and list are those of "BAR".
  d.Pulsa("C");
  EXPECT_EQ(S(d.page.lblCity->label), "BAR");
  EXPECT_EQ(d.Activas(), antes);
  EXPECT_TRUE(d.Lista().empty());
}

TEST(PaginaDireccion, KeyboardModeKeySwapsTheKeyboards) {
  ProgramaMenu p;
  Direccion d(p);
  ProgramaMenu::Comando(d.page, d.Tecla("!123"), "ChangeKeyboardMode");
  EXPECT_FALSE(d.page.boxKeyboardCharacters->visible);
  EXPECT_TRUE(d.page.boxKeyboardNumbers->visible);
  ProgramaMenu::Comando(d.page, nullptr, "ChangeKeyboardMode");
  EXPECT_TRUE(d.page.boxKeyboardCharacters->visible);
  ProgramaMenu::Comando(d.page, d.page.btnCancel, "Cancel");
  EXPECT_TRUE(d.page.closed);
  EXPECT_EQ(d.page.result, 0);
}

// A fast map of the file writer over the crossroads network, with an
// address index of three towns; Aosta has two streets.
std::string MapaConDirecciones() {
  using namespace kt_rutas_test;
  kt_mpvf::Geocodes g;
  g.prefijos = {"Via"};
  auto lugar = [](const char* n, int16_t nivel, float x) {
    kt_mpvf::LugarGeocodes l;
    l.nombre = n;
    l.nivel = nivel;
    l.padre = 0;
    l.caja[0] = x, l.caja[1] = 45.0f, l.caja[2] = x + 0.01f, l.caja[3] = 45.01f;
    return l;
  };
  g.lugares = {lugar("Italy", 0, 7.0f), lugar("Aosta", 8, 7.0f), lugar("Arvier", 8, 7.01f),
               lugar("Aymavilles", 8, 7.02f)};
  kt_mpvf::Calle roma;
  roma.clave[3] = 1;
  roma.nombre = "Roma";
  roma.prefijo = 0;
  roma.rangos = {{77, 1, 1, 100}};
  kt_mpvf::Calle corso = roma;
  corso.nombre = "Corso Battaglioni";
  // Index 0 of prefijos is "Via", so the other street is listed as "Via Roma"; 0xffff leaves this
  // one without a prefix, and it is listed by its bare name.
  corso.prefijo = 0xffff;
  corso.rangos = {{78, 3, 1, 60}};
  g.bloques = {{corso, roma}};
  kt_mpvf::Mapa m;
  m.version = 12;
  m.esquina_a[0] = kX0;
  m.esquina_a[1] = kY0;
  m.esquina_b[0] = kX0 + kColumnas * kLado;
  m.esquina_b[1] = kY0 + kFilas * kLado;
  m.proyeccion = Linea_Geografica();
  m.x0 = kX0;
  m.y0 = kY0;
  m.x1 = kX0 + kColumnas * kLado;
  m.y1 = kY0 + kFilas * kLado;
  m.capas = Capas_Vacias();
  kt_mpvf::Red red;
  red.grafo = Grafo_Cruce();
  m.redes.push_back(red);
  m.almacenamiento = 1;
  m.con_geocodes = true;
  m.geocodes = kt_mpvf::Escribe_Geocodes(g);
  kt_mpvf::Nivel nivel;
  nivel.columnas = kColumnas;
  nivel.filas = kFilas;
  for (const kt_mpvf::Tesela& t : Teselas(Vias_Cruce()))
    nivel.teselas.push_back(kt_mpvf::Escribe_Tesela(t, 8, false, true));
  m.niveles = {nivel};
  return kt_mpvf::Escribe_Mapa(m);
}

TEST(PaginaDireccion, SearchesAFastMapsAddressIndex) {
  TListaDatums& datums = Lista_Datums();
  // The list of datums is shared by the whole process, so another test may have filled it already;
  // it is read here only when empty. The path is relative, so the test depends on the directory it
  // runs from.
  if (datums.Numero() == 0) {
    DString error;
    ASSERT_TRUE(datums.LeeBin(
        TStringNomFitx(kt_platform::FromSystemPath("../bin/datumsb.dat").c_str()), error))
        << error.c_str();
  }
  ProgramaMenu p;
  const std::string ruta = p.dir.file("aosta.mpvf");
  kt_test::WriteFile(ruta, MapaConDirecciones());
  TMapaVectorialFast mapa(nullptr);
  DString error;
  ASSERT_TRUE(mapa.Lee_Mapa(TStringNomFitx(ruta.c_str()), error, nullptr, nullptr, false))
      << error.c_str();
  Direccion d(p);
  // This has to come after d, whose constructor installs the scripted map. mapa is captured by
  // reference and declared before d, so it is still there for as long as the page is.
  p.vista.geocodifica = [&mapa](const TGeoCode& q, VectorP<TGeoCode>& r, int reservado, int maximo,
                                DString& l) {
    return mapa.Geocode_a_Coords(q, r, reservado, maximo, l);
  };
  d.Pulsa("A");
  EXPECT_EQ(d.Lista(), (std::vector<std::string>{"Aosta", "Arvier", "Aymavilles"}));
  EXPECT_EQ(d.Activas(), "RYO<!") << "the letters that follow A, in keyboard order";
  d.Pulsa("O");
  ASSERT_EQ(d.Lista(), (std::vector<std::string>{"Aosta"}));
  ProgramaMenu::Comando(d.page, d.page.ltbResult, "SetSearchTypeStreet0");
  ASSERT_EQ(d.page.step, 1);
  d.Pulsa("R");
  EXPECT_EQ(d.Lista(), (std::vector<std::string>{"Corso Battaglioni", "Via Roma"}));
  d.Pulsa("O");
  ASSERT_EQ(d.Lista(), (std::vector<std::string>{"Via Roma"}));
  ProgramaMenu::Comando(d.page, d.page.ltbResult, "SetSearchTypeNumber0");
  d.Pulsa("1", true);
  d.Pulsa("2", true);
  ProgramaMenu::Comando(d.page, d.page.btnOk, "Ok");
  EXPECT_EQ(d.page.result, 1);
  EXPECT_EQ(S(d.page.chosen.nombre), "Aosta");
  EXPECT_EQ(S(d.page.chosen.carretera), "Via Roma");
  EXPECT_EQ(d.page.chosen.numero, 12);
  EXPECT_EQ(d.page.chosen.punto.x, mapa.redes->detallada->Punto_Nodo(1).x);
}

TPointIG Centro(TPDAUIEngineElement* e) {
  const TRectIG r = e->GetScreenRect();
  return TPointIG((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

TPointIG Fila(TPDAUIEngineElementListBox* l, int i) {
  const TRectIG r = l->GetScreenRect();
  // The middle of row i: with rows of 20, row 1 is at top + 20 + 10. This holds while the list is
  // not scrolled.
  return TPointIG((r.left + r.right) / 2, r.top + l->itemHeight * i + l->itemHeight / 2);
}

// Commands 272 and 278 run the page on taps: a recent city, a street key,
// a street, a digit and Ok; the place goes to the view.
TEST(PaginaDireccion, DispatcherGoesToTheAddressOrMakesItHome) {
  for (int id : {272, 278}) {
    SCOPED_TRACE(id);
    ProgramaMenu p("240x320", false);
    TConfig& config = *p.app.engineInterface.config;
    config.Recent_Cities.Nuevo_Archivo("BARCELONA");
    std::vector<TPointIG> toques;
    {
      // A rehearsal: this page is driven by commands to bring up each step and note where its rows
      // and keys lie on the screen. The same points are then tapped on the page the dispatcher
      // opens.
      Direccion d(p);
      toques.push_back(Fila(d.page.ltbResult, 0));
      ProgramaMenu::Comando(d.page, d.page.ltbResult, "SetSearchTypeStreet0");
      // The step changed which boxes are visible, so the layout is computed again before a key's
      // position is read.
      d.page.Relayout();
      toques.push_back(Centro(d.Tecla("D")));
      d.Pulsa("D");
      toques.push_back(Fila(d.page.ltbResult, 0));
      ProgramaMenu::Comando(d.page, d.page.ltbResult, "SetSearchTypeNumber0");
      d.page.Relayout();
      toques.push_back(Centro(d.Tecla("7", true)));
      toques.push_back(Centro(d.page.btnOk));
    }
    // The rehearsal asked the map too; its queries are dropped so that the last check counts the
    // tapped run alone.
    p.vista.consultas.clear();
    for (const TPointIG& t : toques) {
      p.Entrada().Tap(t.x, t.y);
      p.Entrada().Wait(200);  // a button raises its command on its first tick
    }
    kt_menu_test::Vigilante vigilante(60);
    EXPECT_EQ(p.app.ExecuteCommand(id), 1);
    const auto& lugares = id == 272 ? p.vista.destinos : p.vista.casas;
    ASSERT_EQ(lugares.size(), 1u);
    EXPECT_EQ(S(lugares[0].nombre), "BARCELONA");
    EXPECT_EQ(S(lugares[0].carretera), "DIAGONAL");
    EXPECT_EQ(lugares[0].numero, 7);
    // Taking a recent city and typing the number ask nothing, which leaves one query. The
    // rehearsal had already asked it, so the cached answers do not outlive their page.
    EXPECT_EQ(p.vista.consultas, std::vector<std::string>{"BARCELONA|D"});
  }
}

TEST(PaginaDireccion, DispatcherNeedsARoadMap) {
  ProgramaMenu p;
  p.vista.con_rutas = false;
  // The notice page's Ok.
  p.Entrada().Key(static_cast<int>(kt_platform::kVkDown));
  p.Entrada().Key(static_cast<int>(kt_platform::kVkReturn));
  EXPECT_EQ(p.app.ExecuteCommand(278), 0);
  EXPECT_TRUE(p.vista.casas.empty());
  EXPECT_TRUE(p.vista.consultas.empty());
}

}  // namespace
