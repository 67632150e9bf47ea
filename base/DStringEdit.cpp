// DString editing: case, blanks, enclosures, removal and replacement,
// accent folding, hexadecimal and URL forms.
//
// Case changes are ASCII only (the C locale's toupper/tolower): letters of
// 128 and above change only through the two accent tables.
#include <cstdio>
#include <cstring>

#include "base/DString.hpp"
#include "base/DStringInternal.hpp"
#include "base/TextoTablas.hpp"

namespace {

char Mayuscula(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char Minuscula(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

int Valor_Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A pair of characters read as "%X" reads: the leading hexadecimal digits.
unsigned char Lee_Par_Hex(char a, char b) {
  int alto = Valor_Hex(a);
  if (alto < 0) return 0;
  int bajo = Valor_Hex(b);
  return static_cast<unsigned char>(bajo < 0 ? alto : alto * 16 + bajo);
}

void Anade_Hex(const char* datos, int n, DString& out) {
  static const char kDigitos[] = "0123456789ABCDEF";
  char* q = out.pchar(2 * n);
  for (int i = 0; i < n; i++) {
    auto b = static_cast<unsigned char>(datos[i]);
    q[2 * i] = kDigitos[b >> 4];
    q[2 * i + 1] = kDigitos[b & 15];
  }
  q[2 * n] = 0;
}

}  // namespace

// ---- case ----

void DString::A_Mayusculas() {
  for (char* q = str; q && *q; q++) *q = Mayuscula(*q);
}

void DString::A_Minusculas(bool all) {
  if (is_null()) return;
  for (char* q = all ? str : str + 1; *q; q++) *q = Minuscula(*q);
}

void DString::Primera_Letra_Mayusculas() {
  if (is_null()) return;
  char* q = (str[0] == '&') ? str + 1 : str;
  if (*q >= 'a' && *q <= 'z') *q = Mayuscula(*q);
}

// ---- blanks and line ends ----

void DString::Recorta(const char* set, bool start, bool end) {
  if (is_null()) return;
  int len = strlen();
  if (end) {
    while (len > 0 && std::strchr(set, str[len - 1])) len--;
    str[len] = 0;
  }
  if (start) {
    int k = 0;
    while (k < len && std::strchr(set, str[k])) k++;
    SkipFirsts(k);
  }
}

void DString::Saca_Espacios_AntesDespues() { Recorta(" ", true, true); }
void DString::Saca_EspaciosTabs_AntesDespues() { Recorta(" \t", true, true); }
void DString::Saca_Returns_AntesDespues() { Recorta("\r\n", true, true); }
void DString::TrimLeft() { Recorta(" \t", true, false); }

// ---- enclosures ----

bool CDString::Es_String_Corchetes() const {
  int len = strlen();
  return len >= 3 && str[0] == '[' && str[len - 1] == ']';
}

// Cuts the text before the first (or last) close at index 1 or later, then
// removes a leading open; true when it did.
bool DString::Cierra_Entre(char open, char close, bool last_close) {
  int k = last_close ? strchr_inv(close) : strchr(close);
  if (k < 1) return false;
  str[k] = 0;
  if (str[0] != open) return false;
  SkipFirsts(1);
  return true;
}

bool DString::Saca_Corchetes() { return Cierra_Entre('[', ']', false); }
bool DString::Saca_Parententesis() { return Cierra_Entre('(', ')', true); }

// Trims blanks, removes a closing delimiter at the end and then an opening
// one at the start; true when both were there.
bool DString::Saca_Delimitadores(char open, char close) {
  Saca_Espacios_AntesDespues();
  int len = strlen();
  if (len == 0 || str[len - 1] != close) return false;
  str[len - 1] = 0;
  if (str[0] != open) return false;
  SkipFirsts(1);
  return true;
}

bool DString::Saca_Comillas() { return Saca_Delimitadores('"', '"'); }
bool DString::Saca_Comillas_MayorMenor() { return Saca_Delimitadores('<', '>'); }

bool CDString::Busca_Parentesis_Internos(int& open, int& close) const {
  open = strchr_inv('(');
  close = strchr(open < 0 ? 0 : open + 1, ')');
  return close >= 0;
}

// ---- removal and replacement ----

bool DString::Elimina_Caracter(char c) {
  if (!c) return false;
  int k = strchr(c);
  if (k < 0) return false;
  std::memmove(str + k, str + k + 1, std::strlen(str + k));
  return true;
}

bool DString::Elimina_Caracter_Todos(char c) {
  const char set[2] = {c, 0};
  return Elimina_Caracteres_Todos(set);
}

bool DString::Elimina_Caracteres_Todos(const char* set) {
  if (is_null() || !set || !set[0]) return true;
  char* w = str;
  for (const char* r = str; *r; r++) {
    if (!std::strchr(set, *r)) *w++ = *r;
  }
  *w = 0;
  return true;
}

const char* DString::Elimina_Umpersand() {
  Elimina_Caracter('&');
  return c_str();
}

int DString::Sustituye(char a, char b) {
  if (a == b || !a || is_null()) return 0;
  int n = 0;
  for (int i = strlen() - 1; i >= 0; i--) {
    if (str[i] == a) {
      str[i] = b;
      n++;
    }
  }
  return n;
}

// After each replacement the search starts again at the beginning, so a
// replacement may complete a new occurrence with the text around it. When
// the new text holds the old one that would never end: the search then goes
// on after the inserted text instead. A step limit guards the rest.
int DString::Sustituye(const char* old_text, const char* new_text, bool whole_word) {
  if (!old_text || !old_text[0]) return 0;
  if (!new_text) new_text = "";
  if (std::strcmp(old_text, new_text) == 0) return 0;
  DString viejo(old_text), nuevo(new_text);  // either may lie inside this string
  int lv = viejo.strlen(), ln = nuevo.strlen();
  bool contiene = nuevo.strstr(viejo) >= 0;
  long limite = 100000L + 4L * strlen();
  int n = 0, desde = 0;
  for (int k; n < limite && (k = strstrpos(viejo, desde, whole_word)) >= 0; n++) {
    DString resto(str + k + lv);
    str[k] = 0;
    *this += nuevo;
    *this += resto;
    desde = contiene ? k + ln : 0;
  }
  return n;
}

bool DString::SimplificaAcentosEnyesEtc() {
  bool cambio = false;
  for (char* q = str; q && *q; q++) {
    char c = kt_texto::Pliega_Busqueda(*q);
    cambio |= (c != *q);
    *q = c;
  }
  return cambio;
}

void DString::Elimina_Caracteres_128() {
  for (char* q = str; q && *q; q++) *q = kt_texto::Letra_Simple(*q);
}

// ---- hexadecimal, URL and HTML ----

void DString::PasaHex(int n) {
  DString hex = PasaHexL(n < 0 ? 0 : n);
  *this = hex;
}

DString DString::PasaHexL(int n) const {
  if (n < 0) n = strlen();
  // The bytes may hold NULs (digests): read them from the block itself.
  int disponibles = str ? clentot() + 2 : 0;
  if (n > disponibles) n = disponibles;
  DString out;
  if (n > 0) Anade_Hex(str, n, out);
  return out;
}

bool DString::SacaHex(int& n) {
  int len = strlen();
  if (len % 2) return false;
  for (int i = 0; i < len / 2; i++) str[i] = static_cast<char>(Lee_Par_Hex(str[2 * i], str[2 * i + 1]));
  if (str) str[len / 2] = 0;
  n = len / 2;
  return true;
}

void DString::Codifica_String_url() {
  if (is_null()) return;
  DString out;
  for (const char* q = str; *q; q++) {
    char c = *q;
    bool simple = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == ' ';
    if (simple) {
      out += c;
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
      out += hex;
    }
  }
  *this = out;
}

bool DString::Select_Body_url() {
  int a = strstr("<BODY>");
  if (a < 0) return false;
  a += 6;
  int b = strstrpos("</BODY>", a);
  if (b < 0) return false;
  DString cuerpo = SubString(a, b);
  cuerpo.Saca_Returns_AntesDespues();
  *this = cuerpo;
  return true;
}
