/*
 * Keeps a fixed-length list of texts in one settings value and builds the recent-files list on it.
 * TConfigRecent works on its own vector, which is filled from the store once, at construction.
 * Changes are made in that vector, then copied into almacen and written as one value by
 * Guarda_Lista. The menu is a third copy, rebuilt from the vector by Actu_Menu once SetMenu1 has
 * supplied one.
 */
#include "base/ConfigRecent.hpp"

#include "base/StringNomFitx.hpp"

namespace {

// A "%" alone does not call for escaping, since the plain form is never unescaped.
bool Necesita_Escape(const DString& s) { return s.strchr(',') >= 0 || s.strchr('\n') >= 0; }

// "%" is escaped as well, so that a literal "%2C" in a name does not come back as a comma: "a,b%"
// becomes "a%2Cb%25".
DString Escapa(const DString& s) {
  DString out("");
  for (const char* p = s.c_str(); *p; ++p) {
    if (*p == '%') out += "%25";
    else if (*p == ',') out += "%2C";
    else if (*p == '\n') out += "%0A";
    else out += *p;
  }
  return out;
}

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

DString Desescapa(const char* s, int n) {
  DString out("");
  for (int i = 0; i < n; ++i) {
    // Both digits must lie inside the n characters, as the field is followed by the rest of the
    // list, not by a NUL. A "%" without two hexadecimal digits after it is copied as it is.
    if (s[i] == '%' && i + 2 < n && Hex(s[i + 1]) >= 0 && Hex(s[i + 2]) >= 0) {
      out += static_cast<char>(Hex(s[i + 1]) * 16 + Hex(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

}  // namespace

// --- TVecConfig<DString> ----------------------------------------------------

TVecConfig<DString>::TVecConfig(bool, const char* section, const char* key, TConfiguracion& owner, int count,
                                const DString& def)
    : entradas(new DString[count > 0 ? count : 0]),
      defecto(def),
      numero(count > 0 ? count : 0),
      seccion(section),
      clave(key),
      propietario(&owner) {
  DString texto;
  // The default serves only when the value is missing; a stored list that is too short leaves the
  // remaining entries empty.
  if (!propietario->GetPrivateProfileString2(texto, seccion.c_str(), clave.c_str())) {
    for (int i = 0; i < numero; ++i) entradas[i] = defecto;
    return;
  }
  Lee(texto.c_str());
}

TVecConfig<DString>::~TVecConfig() { delete[] entradas; }

void TVecConfig<DString>::Lee(const char* text) {
  if (text[0] == '\n') {
    // The escaped form: exactly one field per entry.
    const char* p = text + 1;
    for (int i = 0; i < numero; ++i) {
      const char* end = p;
      while (*end && *end != ',') ++end;
      // The field is cut at the commas first and unescaped afterwards, so a "%2C" inside an entry
      // cannot split it.
      entradas[i] = Desescapa(p, static_cast<int>(end - p));
      if (!*end) break;
      p = end + 1;
    }
    return;
  }
  if (numero == 0) return;
  Vector<DString> palabras(numero, 5);
  DString(text).Separa_En_Palabras(",", palabras, numero, false);
  // A lone "," as the only word is a separator, not an entry; without this test it would become
  // entry 0.
  if (palabras.Numero() == 1 && palabras[0] == ",") return;
  for (int i = 0; i < palabras.Numero() && i < numero; ++i) entradas[i] = palabras[i];
}

DString TVecConfig<DString>::Valor(int index) const {
  if (index < 0 || index >= numero) return DString();
  return entradas[index];
}

// Changes the entry in memory only; Grava must follow for it to reach the store.
DString& TVecConfig<DString>::operator[](int index) { return entradas[index]; }

void TVecConfig<DString>::Grava() {
  bool escapa = false;
  // One entry that needs escaping switches the whole list to the escaped form: "a,b" and "c" are
  // stored as a line feed and "a%2Cb,c".
  for (int i = 0; i < numero; ++i) escapa = escapa || Necesita_Escape(entradas[i]);
  DString texto(escapa ? "\n" : "");
  for (int i = 0; i < numero; ++i) {
    if (i > 0) texto += ',';
    texto += escapa ? Escapa(entradas[i]) : entradas[i];
  }
  propietario->WritePrivateProfileString2(seccion.c_str(), clave.c_str(), texto.c_str());
}

// --- TConfigRecent ----------------------------------------------------------

TMenuRecientes::~TMenuRecientes() = default;

TConfigRecent::TConfigRecent(bool stored, const char* key, TConfiguracion& owner)
    : Vector<DString>(kEntradas, 5), almacen(stored, "Files", key, owner, kEntradas, DString("")) {
  // Inserts all ten entries, empty ones included, so the indexes 0 to 9 used by the other methods
  // exist from the start.
  for (int i = 0; i < kEntradas; ++i) {
    const DString entrada = almacen.Valor(i);
    Inserta(&entrada);
  }
}

void TConfigRecent::SetMenu1(TMenuRecientes* new_menu, int position, int first_id) {
  menu = new_menu;
  posicion_menu = position;
  primer_id = first_id;
  Actu_Menu();
}

void TConfigRecent::Pon_Delante(int index) {
  // Must be a copy: the loop overwrites this position first. With index 2, a b c d becomes c a b
  // d.
  const DString kept = (*this)[index];
  for (int i = index; i > 0; --i) (*this)[i] = (*this)[i - 1];
  (*this)[0] = kept;
}

void TConfigRecent::Nuevo_Archivo(const char* name) {
  for (int i = 0; i < Numero(); ++i) {
    // A match ignoring case is moved as it stands, so the spelling already in the list is kept.
    if (Dstrcmpi((*this)[i].c_str(), name ? name : "") == 0) {
      Pon_Delante(i);
      Actu_Menu();
      Guarda_Lista();
      return;
    }
  }
  // The shift runs from the end so that no entry is overwritten before it is copied; the oldest
  // one drops out.
  for (int i = kEntradas - 1; i > 0; --i) (*this)[i] = (*this)[i - 1];
  (*this)[0] = name;
  Guarda_Lista();
  Actu_Menu();
}

void TConfigRecent::Saca_Archivo(const char* name) {
  for (int i = Numero() - 1; i >= 0; --i) {
    if (Dstrcmpi((*this)[i].c_str(), name ? name : "") == 0) {
      Quita(i);
      const DString vacia("");
      // An empty entry replaces the removed one, which keeps the length at kEntradas.
      Inserta(&vacia);
      Guarda_Lista();
      return;
    }
  }
}

bool TConfigRecent::ItemVisible(int index) const {
  return index >= 0 && index < Numero() && !(*this)[index].IsEmpty();
}

void TConfigRecent::Guarda_Lista() {
  // One write with the whole list, so no other reader of the store ever
  // sees a list half moved.
  for (int i = 0; i < Numero() && i < almacen.Numero(); ++i) almacen[i] = (*this)[i];
  almacen.Grava();
}

void TConfigRecent::Actu_Menu() {
  if (!menu) return;
  // Clears all ten ids, not just those in use, because the "--" item shares the first id and
  // entries may have been emptied since.
  for (int i = 0; i < kEntradas; ++i) menu->Quita_Item(primer_id + i);
  bool alguno = false;
  for (int i = 0; i < Numero(); ++i) {
    if ((*this)[i].IsEmpty()) continue;
    DString caption("&");
    caption << (i + 1) << " " << TStringNomFitx((*this)[i].c_str()).nom_fitx_ext();
    // Number and id both follow the list index, so a skipped empty entry leaves a gap and the
    // command id minus primer_id still gives the entry.
    menu->Anyade_Item(primer_id + i, caption.c_str());
    alguno = true;
  }
  // Shown only when all entries are empty, so ItemVisible(0) is false for the command this item
  // sends.
  if (!alguno) menu->Anyade_Item(primer_id, "--");
}
