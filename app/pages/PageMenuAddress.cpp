/*
 * Drives a three-step address entry in which step decides what the shared handlers do. OnCommand
 * turns the skin's commands into typing, choosing or stepping back; ProcessKey extends the current
 * label, asks the view for matches and next characters, then refills the list and the enabled
 * keys. List items carry an index into results, so list and results have to be rebuilt together.
 * ChooseResult copies the picked entry into chosen and EnterStep resets the page for the next
 * step; Ok adds the house number and closes with 1.
 */
#include "app/pages/PageMenuAddress.hpp"

#include <string>

#include "app/WayrixApp.hpp"
#include "app/uiengine/PDAUIEngine.hpp"
#include "app/uiengine/PDAUIEngineElementBox.hpp"
#include "app/uiengine/PDAUIEngineElementListBox.hpp"
#include "app/uiengine/PDAUIEngineWidgets.hpp"
#include "services/Config.hpp"

namespace {

constexpr const char* kCiudad = "SetSearchTypeCity";
constexpr const char* kCalle = "SetSearchTypeStreet";
constexpr const char* kNumero = "SetSearchTypeNumber";
// The city command has 17 characters and carries no index, so it is compared whole instead.
constexpr int kLargoTipo = 19;  // both numbered commands are compared on this many characters

// A null c_str() becomes an empty text, since std::string cannot be built from a null pointer.
std::string Str(const DString& d) { return d.c_str() ? d.c_str() : ""; }

bool EmpiezaPor(const DString& texto, const char* prefijo, int n) {
  return std::string(Str(texto)).compare(0, n, prefijo, n) == 0;
}

// The number after the first n characters; false when the rest is not a
// plain non-negative number.
bool NumeroTras(const DString& texto, int n, int& v) {
  const std::string resto = Str(texto).substr(std::min<size_t>(n, Str(texto).size()));
  // Nine digits at most, so the largest value, 999999999, fits an int and stoi cannot throw.
  if (resto.empty() || resto.size() > 9) return false;
  for (char c : resto) {
    if (c < '0' || c > '9') return false;
  }
  v = std::stoi(resto);
  return true;
}

void Muestra(TPDAUIEngineElement* e, bool visible) {
  if (e) e->visible = visible;
}

void Vacia(TPDAUIEngineElement* e) {
  if (e) e->label = "";
}

}  // namespace

void TPageMenuAddress::BindElements() {
  boxCity = Bind("boxCity");
  lblCity = Bind("lblCity");
  boxStreet = Bind("boxStreet");
  lblStreet = Bind("lblStreet");
  boxStreetNumber = Bind("boxStreetNumber");
  lblStreetNumber = Bind("lblStreetNumber");
  ltbResult = dynamic_cast<TPDAUIEngineElementListBox*>(Bind("ltbResult"));
  boxKeyboardCharacters = dynamic_cast<TPDAUIEngineElementBox*>(Bind("boxKeyboardCharacters"));
  boxKeyboardNumbers = dynamic_cast<TPDAUIEngineElementBox*>(Bind("boxKeyboardNumbers"));
  btnOk = Bind("btnOk");
  btnCancel = Bind("btnCancel");
  // Has to be set before the city command below: entering a step calls EnableKeys, which compares
  // key labels with it.
  spaceText = engine ? engine->TranslateText("{E220}") : DString("{E220}");
  TPDAUIEngineCommand c;
  c.source = this;
  c.command = kCiudad;
  OnCommand(c);
}

void TPageMenuAddress::ClearResults() { results.Borra_Todo(true); }

void TPageMenuAddress::FillList() {
  if (!ltbResult) return;
  ltbResult->ClearItems();
  if (results.Numero() == 0) return;
  if (step <= 1) {
    for (int i = 0; i < results.Numero(); i++) {
      auto* item = new TPDAUIEngineElementListBoxItem;
      item->label = step == 0 ? results[i].nombre : results[i].carretera;
      item->command = step == 0 ? kCalle : kNumero;
      // The index makes the command, e.g. "SetSearchTypeStreet2" for the third city; ChooseResult
      // reads it back from character 19.
      item->command << i;
      ltbResult->AddItem(item);
    }
  }
  ltbResult->Relayout();
}

void TPageMenuAddress::RecentCities() {
  ClearResults();
  if (TConfig* config = app->engineInterface.config) {
    for (int i = 0; i < config->Recent_Cities.Numero(); i++) {
      const DString& ciudad = config->Recent_Cities[i];
      if (ciudad.IsEmpty()) continue;
      // Wrapped as a search result, so that FillList and ChooseResult treat a recent city like a
      // found one. results owns it.
      auto* g = new TGeoCode;
      g->nombre = ciudad;
      results.Inserta_En_VectorP(g, -1);
    }
  }
  FillList();
}

void TPageMenuAddress::EnterStep(int s) {
  step = s;
  Muestra(boxCity, true);
  Muestra(boxStreet, s >= 1);
  Muestra(boxStreetNumber, s >= 2);
  // Going back wipes what later steps had typed. Step 2 wipes nothing, as the street just chosen
  // must stay on show.
  if (s == 0) {
    Vacia(lblCity);
    Vacia(lblStreet);
  } else if (s == 1) {
    Vacia(lblStreet);
    Vacia(lblStreetNumber);
  }
  Muestra(boxKeyboardCharacters, s <= 1);
  Muestra(boxKeyboardNumbers, s == 2);
  EnableKeys("*", false);
  Muestra(ltbResult, s <= 1);
  if (boxKeyboardNumbers) boxKeyboardNumbers->flex = s == 2 ? 1 : 0;
  if (btnOk) btnOk->enabled = false;
  // Recent cities are offered when the list is empty on entry; otherwise the old matches are
  // dropped and the list is left empty.
  if (s == 0 && ltbResult && ltbResult->items.Numero() == 0) {
    RecentCities();
  } else {
    ClearResults();
    FillList();
  }
  Relayout();
  Refresh();
}

// Takes the possible next characters, or "*" for all of them. Since "*" contains no space, it
// leaves the space key of the character keyboard disabled. Labels are matched by their first byte
// against the upper-cased set.
void TPageMenuAddress::EnableKeys(DString allowed, bool backspace) {
  allowed.A_Mayusculas();
  const std::string a = Str(allowed);
  const bool todas = a == "*";
  const bool con_espacio = a.find(' ') != std::string::npos;
  TPDAUIEngineElementBox* teclados[] = {boxKeyboardCharacters, boxKeyboardNumbers};
  for (int t = 0; t < 2; t++) {
    if (!teclados[t]) continue;
    VectorP<TPDAUIEngineElement> teclas(50, 50, false);
    teclados[t]->CollectDescendants(teclas);
    for (int i = 0; i < teclas.Numero(); i++) {
      TPDAUIEngineElement& k = teclas[i];
      if (!dynamic_cast<TPDAUIEngineElementButton*>(&k)) continue;
      const std::string l = Str(k.label);
      // Keys whose label starts with "!" keep their state, whatever characters are allowed.
      if (!l.empty() && l[0] == '!') continue;
      if (!l.empty() && l[0] == '<') {
        k.enabled = backspace;
      } else if (k.label == spaceText) {
        k.enabled = t == 0 ? con_espacio : !con_espacio;
      } else {
        k.enabled = todas || (!l.empty() && a.find(l[0]) != std::string::npos);
      }
    }
  }
}

void TPageMenuAddress::ProcessKey(const DString& key) {
  const bool borrar = key == "<";
  // A house number is not looked up: the text just grows or shrinks, and Ok follows whether it is
  // empty.
  if (step == 2) {
    if (!lblStreetNumber) return;
    std::string n = Str(lblStreetNumber->label);
    if (borrar) {
      if (!n.empty()) n.pop_back();
    } else {
      n += Str(key);
    }
    lblStreetNumber->label = n.c_str();
    lblStreetNumber->Invalidate();
    EnableKeys("*", !n.empty());
    if (btnOk) {
      btnOk->enabled = !n.empty();
      btnOk->Invalidate();
    }
    return;
  }
  TPDAUIEngineElement* campo = step == 0 ? lblCity : lblStreet;
  if (!campo || !lblCity) return;
  ClearResults();
  std::string texto = Str(campo->label);
  if (borrar) {
    if (!texto.empty()) texto.pop_back();
    campo->label = texto.c_str();
  } else {
    texto += Str(key);
  }
  const std::string ciudad = step == 0 ? texto : Str(lblCity->label);
  const std::string calle = step == 0 ? std::string() : texto;
  // The cache key. City "BAR" with no street gives "BAR|=", and an entry "BAR|=CI" then yields
  // "CI" as the next characters.
  const std::string clave = ciudad + "|" + calle + "=";
  DString siguientes;
  for (int i = 0; i < prefixCache.Numero(); i++) {
    const std::string e = Str(prefixCache[i]);
    if (e.compare(0, clave.size(), clave) == 0) {
      siguientes = e.substr(clave.size()).c_str();
      break;
    }
  }
  bool ok = true;
  // Nothing cached, or an entry with no next characters: ask the view, which also fills results.
  if (siguientes.IsEmpty()) {
    TGeoCode consulta;
    consulta.nombre = ciudad.c_str();
    consulta.carretera = calle.c_str();
    TVistaApp* vista = app->View();
    ok = vista && vista->Geocode_a_Coords(consulta, results, 0, 10, siguientes);
  }
  FillList();
  if (step == 1) siguientes.SimplificaAcentosEnyesEtc();
  // A typed key has not reached the label yet, so a failed lookup leaves the text as it was. A
  // deletion is already in the label.
  if (!ok) return;
  if (campo->label.IsEmpty() && borrar) {
    EnableKeys("*", false);
    return;
  }
  if (!borrar) {
    // The cache holds next characters but no matches, so a text that has matches is not stored; a
    // later hit would show an empty list.
    if (results.Numero() == 0) {
      prefixCache.Inserta_En_VectorP(new DString((clave + Str(siguientes)).c_str()), -1);
    }
    // Must precede the automatic completion below, because the nested ProcessKey starts from this
    // label.
    campo->label = texto.c_str();
    const std::string c = Str(siguientes);
    if (c.size() == 1) {
      // A city completes itself when nothing is listed, a street when no listed name differs in
      // length from the typed text. Deleting skips this, or the removed character would come
      // straight back.
      bool completa = step == 0 && results.Numero() == 0;
      if (step == 1) {
        completa = true;
        for (int i = 0; i < results.Numero(); i++) {
          if (Str(results[i].carretera).size() != texto.size()) completa = false;
        }
      }
      if (completa) {
        // The nested call sets the keys for the longer text, so this one must return without
        // touching them.
        ProcessKey(c.c_str());
        return;
      }
    }
  }
  EnableKeys(siguientes, !campo->label.IsEmpty());
}

void TPageMenuAddress::ChooseResult(const DString& command_, int next_step) {
  int i = -1;
  // A number outside the results (a skin's own button) is ignored.
  if (!NumeroTras(command_, kLargoTipo, i) || i < 0 || i >= results.Numero()) return;
  // Copied before EnterStep, which empties results and destroys the entry.
  chosen = results[i];
  if (next_step == 1) {
    if (lblCity) lblCity->label = chosen.nombre;
    if (TConfig* config = app->engineInterface.config)
      config->Recent_Cities.Nuevo_Archivo(chosen.nombre.c_str());
  } else if (lblStreet) {
    lblStreet->label = chosen.carretera;
  }
  EnterStep(next_step);
}

void TPageMenuAddress::OnCommand(const TPDAUIEngineCommand& command_) {
  const DString& c = command_.command;
  if (c == "KeyPressed") {
    if (!command_.source) return;
    // The space key shows a translated word, so its label is replaced by a real space before it is
    // typed.
    ProcessKey(command_.source->label == spaceText ? DString(" ") : command_.source->label);
    Invalidate();
  } else if (c == "ChangeKeyboardMode") {
    if (boxKeyboardCharacters && boxKeyboardNumbers) {
      const bool caracteres = boxKeyboardCharacters->visible;
      boxKeyboardCharacters->visible = !caracteres;
      boxKeyboardNumbers->visible = caracteres;
    }
    Refresh();
  } else if (c == kCiudad) {
    EnterStep(0);
  } else if (EmpiezaPor(c, kCalle, kLargoTipo)) {
    ChooseResult(c, 1);
  } else if (EmpiezaPor(c, kNumero, kLargoTipo)) {
    ChooseResult(c, 2);
  } else if (c == "Ok") {
    chosen.numero = lblStreetNumber ? lblStreetNumber->label.atoi() : 0;
    Close(1);
  } else if (c == "Cancel") {
    // Cancel goes back one step at a time, from 2 to 1 to 0, and closes the page with 0 from the
    // city step.
    if (step == 0) {
      Close(0);
    } else {
      EnterStep(step - 1);
    }
  }
}
