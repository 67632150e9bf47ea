/*
 * Loads the texts of a language definition file into numbered lines grouped in sections, and
 * prepares them for one language and sub-language. TIdiomaDef::Lee passes a single reader through
 * the sections in order; each section checks its title and lets its lines pick their text. Macros
 * are then replaced and sub-language marks resolved, in that order. Sections and lines are matched
 * by position, so the file must follow the order in memory. Malformed input ends the load with an
 * exception.
 */
#include "base/IdiomaDef.hpp"

#include <atomic>
#include <cstring>

#include "base/ErrorQOR.hpp"
#include "base/Mensaje.hpp"
#include "base/Registra.hpp"

namespace {

const char* const kFinIdioma = "FINIDIOMA";
const int kMaxToken = 1999;  // characters kept of one token
const int kMaxTextos = 33;   // texts of one entry
// Fewest bytes of one entry in the file: its closing FINIDIOMA.
const int kMinBytesEntrada = 9;

// At most one message box for missing lines per run.
std::atomic<bool> error_idioma_mostrado{false};

// The length test keeps a lone quote from serving as both the opening and the closing one.
bool Entre_Comillas(const DString& s) {
  int n = s.strlen();
  return n >= 2 && s[0] == '"' && s[n - 1] == '"';
}

// Splits at every `sep`, each part without surrounding blanks; empty parts
// are kept.
int Parte(const DString& text, char sep, DString* parts, int max) {
  // The count goes on past max although the extra parts are not stored: "a=b=c" with max 2 returns
  // 3, which lets callers reject it. Empty text returns 1, with one empty part.
  int count = 0;
  int start = 0;
  int n = text.strlen();
  // Running to i == n makes the end of the text close the last part.
  for (int i = 0; i <= n; ++i) {
    if (i < n && text[i] != sep) continue;
    if (count < max) {
      parts[count] = text.SubString(start, i);
      parts[count].Saca_EspaciosTabs_AntesDespues();
    }
    ++count;
    start = i + 1;
  }
  return count;
}

[[noreturn]] void Error_Linea(const char* before, const DString& token, const char* after) {
  DString e;
  e << before << token << after;
  throw_str(e);
}

}  // namespace

// --- TIdiomaLinea --------------------------------------------------------

TIdiomaLinea::TIdiomaLinea(const char* text, TIdiomaSeccion& section)
    : texto(text ? text : ""), titulo(text ? text : "") {
  // The line enters itself in its section, which is why callers can drop the result of new.
  section.lineas.Inserta_En_VectorP(this, -1);
}

TIdiomaLinea::~TIdiomaLinea() = default;

void TIdiomaLinea::Sustituye(const char* old_text, const char* new_text) {
  texto.Sustituye(old_text, new_text);
}

// Reads one entry: an optional title, then the texts up to FINIDIOMA. A first token in quotes is
// already a text, so it is handed back for Lee_Textos to read again.
void TIdiomaLinea::Lee(TFicheroIdioma& file, int language) {
  DString token;
  file.Lee_Token(token);
  if (Entre_Comillas(token)) {
    file.unget_str = token;  // no title: the token is the first text
  } else {
    DString name = token;
    int eq = name.strchr('=');
    // A title may carry a '=', and what follows it is ignored; a token that starts with '=' has no
    // title and is refused.
    if (eq == 0)
      Error_Linea("Error, en IDIOMA, l\xEDnea '", token, "' NO deber\xED" "a tener un = ");
    if (eq > 0) name = token.SubString(0, eq);
    // A line without a title takes it from the file. On later loads the title must match, which
    // reveals a file whose lines have shifted.
    if (titulo.IsEmpty()) {
      titulo = name;
    } else if (titulo != name) {
      DString after;
      after << "' deber\xED" "a tener un t\xEDtulo de " << titulo;
      Error_Linea("Error, en IDIOMA, l\xEDnea '", token, after.c_str());
    }
  }
  file.Lee_Textos(texto, language);
  // The file writes a line break inside a text as a backslash.
  texto.Sustituye('\\', '\r');
}

// Resolves pieces of the form <k/text>, kept when digit k is the sub-language, and <//text>, kept
// when nothing was taken before it. With sub 1, "a<0/x><1/y><//z>b" becomes "ayb"; with sub 2 it
// becomes "azb".
void TIdiomaLinea::Sustituye_SubIdioma(int sub) {
  bool taken = false;  // one flag for the whole line
  int p = texto.strchr(0, '<');
  while (p >= 0) {
    // A '<' that does not open a piece is plain text. Testing p + 1 for the NUL first keeps p + 2
    // inside the string.
    if (texto[p + 1] == 0 || texto[p + 2] != '/') {
      p = texto.strchr(p + 1, '<');
      continue;
    }
    int key = texto[p + 1] == '/' ? -1 : texto[p + 1] - '0';
    int end = texto.strchr(p, '>');
    // An unclosed piece stays in the text, together with all that follows it.
    if (end < 0) return;
    // The default piece looks back, not ahead, so it must be written after the numbered ones.
    bool take = key == sub || (key == -1 && !taken);
    if (key == sub) taken = true;
    DString result = texto.SubString(0, p);
    if (take) {
      result += texto.SubString(p + 3, end);
      taken = true;
    }
    result += texto.SubString(end + 1, texto.strlen());
    texto = result;
    // Continues at p, where the kept text now starts, so a piece opening there is resolved too.
    p = texto.strchr(p, '<');
  }
}

// --- TIdiomaSeccion ------------------------------------------------------

TIdiomaSeccion::TIdiomaSeccion(const char* title, char letter)
    : lineas(10, 10, true), titulo_(title), letra_(letter) {}

TIdiomaSeccion::~TIdiomaSeccion() = default;

// A missing line is reported and answered with a visible placeholder, so the caller still gets a
// usable string.
const char* TIdiomaSeccion::operator[](int line) {
  if (line < 0 || line >= lineas.Numero()) {
    Error_Idioma(line);
    return "_???_";
  }
  return lineas[line];
}

void TIdiomaSeccion::Modifica_Linea(int line, const char* text) {
  if (line < 0 || line >= lineas.Numero()) {
    Error_Idioma(line);
    return;
  }
  // The title stays unchanged, as the next load compares it with the file.
  lineas[line].texto = text;
}

void TIdiomaSeccion::Error_Idioma(int line) {
  DString log;
  log << "Error de Idioma.DEF Secci\xF3n [" << titulo_ << "] no existe la l\xEDnea " << line;
  Registra_Log_Global(log);
  // exchange tests and sets in one step, so two threads cannot both show the box; the log gets an
  // entry each time.
  if (!error_idioma_mostrado.exchange(true)) {
    DString box;
    box << "Error in IDIOMA.DEF. " << letra_ << line;
    Muestra_Mensaje(nullptr, box, "Idioma", MSG_OK);
  }
}

// The title is not searched for: the next token must be it. A section that reads too few or too
// many entries therefore makes the following one throw here.
void TIdiomaSeccion::Lee_Titulo(TFicheroIdioma& file) {
  DString token;
  file.Lee_Token(token);
  DString name = token;
  if (name[0] == '[') name.SkipFirsts(1);
  name.Caracter_Final(']');
  if (name != titulo_) {
    DString after;
    after << "' Deber\xED" "a ser [" << titulo_ << "]";
    Error_Linea("Error, en IDIOMA, l\xEDnea '", name, after.c_str());
  }
}

// Reads the title, then "numero=N", then the entries. The count must be exactly one value, so both
// "numero" and "numero=3=4" are refused.
void TIdiomaSeccion::Lee(TFicheroIdioma& file, int language, bool add_lines) {
  Lee_Titulo(file);
  DString token;
  file.Lee_Token(token);
  DString parts[2];
  int count = Parte(token, '=', parts, 2);
  if (parts[0] != "numero")
    Error_Linea("Error, en IDIOMA, l\xEDnea '", token, "' Deber\xED" "a ser 'numero='");
  if (count != 2) throw_str("Error en IDIOMA.DEF, numero= VACIO! ");
  int n = parts[1].atoi();
  // The count is trusted only as far as the rest of the file can hold that
  // many entries: a larger one is a damaged file, not lines to create.
  const int64_t resto = file.FileSize64() - file.PosActual64() + file.unget_str.strlen();
  // Checked when lines would have to be created: with 90 bytes left, at most 10 entries fit and 11
  // are refused.
  if (n > lineas.Numero() && n > resto / kMinBytesEntrada) {
    DString e;
    e << "Error en IDIOMA.DEF, numero=" << n << " mayor que el archivo";
    throw_str(e);
  }
  // Lines are added up to n but not removed when n is smaller.
  while (lineas.Numero() < n) {
    new TIdiomaLinea(nullptr, *this);
    // A change of language may replace texts but not add lines.
    if (!add_lines) throw_str("Error, primer = false !!!!!!! ");
  }
  // Goes over the lines held, not n, so a file with a smaller count must still supply an entry for
  // each of them.
  for (int i = 0; i < lineas.Numero(); ++i) lineas[i].Lee(file, language);
}

// --- Built-in sections ---------------------------------------------------

TIdiomaIdiomas::TIdiomaIdiomas() : TIdiomaSeccion("Idiomas", 'A'), nom_curt("eng") {}

// This section has no count: it is a list of "name|short name" up to FINIDIOMA or the end of the
// file. Its lines are rebuilt at each load, so no titles are compared.
void TIdiomaIdiomas::Lee(TFicheroIdioma& file, int language, bool) {
  nom_curt = "eng";
  Lee_Titulo(file);
  lineas.Borra_Todo(true);
  for (int k = 0;; ++k) {
    DString token;
    file.Lee_Token(token);
    if (file.Final() || token == kFinIdioma) break;
    token.Saca_Comillas();
    DString parts[2];
    if (Parte(token, '|', parts, 2) != 2)
      throw_str("Error en IDIOMA.DEF, seccion inicial de Idiomas, falta |");
    new TIdiomaLinea(parts[0], *this);
    // The position in the list is the language number: for "Uno|aa" and "Dos|bb", language 1 gives
    // "bb". A number beyond the list leaves "eng".
    if (k == language) nom_curt = parts[1];
  }
}

// Each line enters the section as its member is initialised, and C++ does that in the order the
// class declares them. That order, not the one written here, must match the entries in the file.
TIdiomaWindows::TIdiomaWindows()
    : TIdiomaSeccion("Windows", 'B'),
      Aceptar(new TIdiomaLinea("&Aceptar", *this)),
      Cancelar(new TIdiomaLinea("&Cancelar", *this)),
      Nuevo(new TIdiomaLinea("&Nuevo", *this)),
      Modificar(new TIdiomaLinea("&Modificar", *this)),
      Cerrar(new TIdiomaLinea("&Cerrar", *this)),
      Copiar(new TIdiomaLinea("&Copiar", *this)),
      Eliminar(new TIdiomaLinea("&Eliminar", *this)),
      Si(new TIdiomaLinea("&Si", *this)),
      No(new TIdiomaLinea("&No", *this)),
      Siguiente(new TIdiomaLinea("&Siguiente", *this)),
      Atras(new TIdiomaLinea("&Atras", *this)),
      Terminar(new TIdiomaLinea("&Terminar", *this)),
      Parar(new TIdiomaLinea("&Parar", *this)),
      Explorar(new TIdiomaLinea("&Explorar", *this)),
      Agregar(new TIdiomaLinea("&Agregar", *this)),
      Quitar(new TIdiomaLinea("&Quitar", *this)),
      SelectUnselect(new TIdiomaLinea("SelectUnselect", *this)) {}

// --- Macros --------------------------------------------------------------

void Pon_Macro_Idioma(VectorP<TMacroIdiomaDef>& macros, const char* name, const char* text) {
  // A repeated name replaces the earlier text, so macros from Define_Macros win over those of the
  // file.
  for (int i = 0; i < macros.Numero(); ++i) {
    if (macros[i].nombre == name) {
      macros[i].texto = text;
      return;
    }
  }
  TMacroIdiomaDef* m = new TMacroIdiomaDef;
  m->nombre = name;
  m->texto = text;
  macros.Inserta_En_VectorP(m, -1);
}

void Sustituye_Macros_Texto(VectorP<TMacroIdiomaDef>& macros, DString& text) {
  // Runs in list order over the changing text, so a macro named inside the text of an earlier one
  // is replaced as well. Empty names are passed over.
  for (int i = 0; i < macros.Numero(); ++i)
    if (!macros[i].nombre.IsEmpty()) text.Sustituye(macros[i].nombre, macros[i].texto);
}

// --- TFicheroIdioma ------------------------------------------------------

TFicheroIdioma::TFicheroIdioma() {
  separador = 0;
  // With no separators Lee_Palabra returns whole tokens.
  separadores = "";
  num_linea = 0;
}

TFicheroIdioma::~TFicheroIdioma() = default;

// A token is the content of one line, up to its end, a ';' or a NUL. Pushed-back text is returned
// whole, with no trimming and no search for comments.
void TFicheroIdioma::Lee_Token(DString& out) {
  if (!unget_str.IsEmpty()) {
    out = unget_str;
    unget_str.Vacia();
    ++num_linea;
    return;
  }
  // fgetc_dir answers -1 at the end; byte 0xFF is a character unless the
  // stream has met its end.
  auto next = [this](int& c) {
    // Through unsigned char, so bytes from 0x80 up compare as positive values.
    c = static_cast<unsigned char>(fgetc_dir());
    return !(c == 0xFF && eof());
  };
  out.Vacia();
  int c = 0;
  for (;;) {
    bool have = next(c);
    while (have && (c == ' ' || c == '\t' || c == '\r' || c == '\n')) have = next(c);
    if (!have) break;
    bool literal = false;
    // '@' makes the next character literal, so a token can start with ';' or with '@' itself:
    // "@;x" gives ";x".
    if (c == '@') {
      if (!next(c)) break;
      literal = true;
    }
    int kept = 0;
    DString token;
    char* buf = token.pchar(kMaxToken + 1);
    for (;;) {
      // The exemption covers the first character alone; from the second on, the usual ends apply.
      if (!literal && (c == '\r' || c == '\n' || c == ';' || c == 0)) break;
      literal = false;
      // Characters beyond the limit are read and dropped, so the next token still starts on its
      // own line.
      if (kept < kMaxToken) buf[kept++] = static_cast<char>(c);
      if (!next(c)) {
        // Matches no test below, so a last line without a line end is still returned.
        c = -1;
        break;
      }
    }
    buf[kept] = 0;
    if (c == ';') {  // the rest of the line is a comment
      while (next(c) && c != '\r' && c != '\n') {
      }
    }
    if (kept == 0) {
      // At the end the result is empty, the same as for VOID; TIdiomaIdiomas::Lee asks Final() to
      // tell them apart.
      if (eof()) break;
      continue;  // a line holding only a comment
    }
    out = buf;
    break;
  }
  // Trailing blanks and tabs go; VOID is the empty text.
  int n = out.strlen();
  while (n > 0 && (out[n - 1] == ' ' || out[n - 1] == '\t')) --n;
  if (n != out.strlen()) out = out.SubString(0, n);
  if (out == "VOID") out.Vacia();
  // Counts tokens returned: blank and comment lines add nothing.
  ++num_linea;
}

// Cuts the token at the first separator outside quotes and pushes back what follows, the separator
// itself being lost. With ',' as separator, "a,b",c gives "a,b" and leaves c.
void TFicheroIdioma::Lee_Palabra(DString& out) {
  Lee_Token(out);
  if (separadores.IsEmpty()) return;
  bool quoted = false;
  for (int i = 0; i < out.strlen(); ++i) {
    if (out[i] == '"') quoted = !quoted;
    if (!quoted && separadores.strchr(out[i]) >= 0) {
      unget_str = out.SubString(i + 1, out.strlen());
      out = out.SubString(0, i);
      return;
    }
  }
}

// Reads the texts of one entry in language order and keeps the requested one. If that is missing
// or empty, the first text serves instead.
void TFicheroIdioma::Lee_Textos(DString& out, int language) {
  DString first, own;
  bool has_first = false;
  for (int k = 0;; ++k) {
    // Index 33 can still be the FINIDIOMA after 33 texts. As tokens are empty at the end of the
    // file, this also ends the loop when the mark is absent.
    if (k > kMaxTextos) throw_str("Error en IDIOMA: No hay FINIDIOMA");
    DString token;
    Lee_Token(token);
    if (token == kFinIdioma) break;
    // VOID arrives here empty and needs no quotes, yet it takes up a language position.
    if (!token.IsEmpty()) {
      token.Saca_EspaciosTabs_AntesDespues();
      if (!Entre_Comillas(token)) {
        DString e;
        e << "Error en IDIOMA.DEF: L\xEDnea " << num_linea << " '" << token
          << "' deber\xED" "a tenercomillas. \xBF" "Falta el FINIDIOMA?\r\n\r\n";
        // The seven tokens that follow are added to the message to help find the place; the load
        // ends here, so consuming them does no harm.
        for (int i = 0; i < 7; ++i) {
          DString more;
          Lee_Token(more);
          e << more << "\r\n";
        }
        throw_str(e);
      }
      token = token.SubString(1, token.strlen() - 1);
    }
    if (k == 0) {
      first = token;
      has_first = true;
    }
    if (k == language) own = token;
  }
  if (!own.IsEmpty())
    out = own;
  else if (has_first)
    out = first;
  else
    out.Vacia();
}

// --- TIdiomaDef ----------------------------------------------------------

TIdiomaDef::TIdiomaDef(const char* file_name)
    : secciones(10, 5, false), sub_idioma(0), idioma(0), nombre_fichero(file_name) {}

TIdiomaDef::~TIdiomaDef() = default;

// Just records the choice; the texts change when Lee runs.
bool TIdiomaDef::Init2(int language, DString&, int sub_language) {
  idioma = language;
  sub_idioma = sub_language;
  return true;
}

void TIdiomaDef::Define_Macros(VectorP<TMacroIdiomaDef>&) {}

void TIdiomaDef::Cambia_Idioma(int language) {
  idioma = language;
  DString dropped;
  // Lines keep their positions because none may be added; the error text and the result are
  // dropped.
  Lee(dropped, false);
}

void TIdiomaDef::Fin() { secciones.Borra_Todo(false); }

TStringNomFitx TIdiomaDef::Nombre_Definicion() const {
  TStringNomFitx name = nombre_fichero;
  // A relative name is taken from the executable folder.
  if (!name.Path_Absoluto()) name.Set_Path_Exe();
  return name;
}

bool TIdiomaDef::Lee(DString& error, bool add_lines) {
  TStringNomFitx def = Nombre_Definicion();
  bool missing = !def.Verifica_Existencia_Archivo();
  // A true answer ends the load here, before the definition file is opened.
  if (Lee_Fast(missing)) return true;

  TFicheroIdioma file;
  if (!file.Abre(def, FQ_READ | FQ_BINARY)) {
    error = "File Idioma.DEF not found!";
    return false;
  }
  for (int i = 0; i < secciones.Numero(); ++i)
    if (secciones.Ocupado(i)) secciones[i].Lee(file, idioma, add_lines);
  // Macros first, so that sub-language marks brought in by a macro's text are resolved too.
  Sustituye_Macros();
  Sustituye_SubIdioma();
  file.Cierra();
  return Grava_Fast(error);
}

// Lines whose title starts with '%' define macros: title "%APP" with text "Demo" turns "Close
// %APP" into "Close Demo". All are collected before any is applied, so a macro may be defined in a
// later section than its use.
void TIdiomaDef::Sustituye_Macros() {
  VectorP<TMacroIdiomaDef> macros(20, 20, true);
  for (int s = 0; s < secciones.Numero(); ++s) {
    if (!secciones.Ocupado(s)) continue;
    TIdiomaSeccion& sec = secciones[s];
    for (int i = 0; i < sec.Numero_Lineas(); ++i)
      if (sec.Linea(i).titulo[0] == '%')
        Pon_Macro_Idioma(macros, sec.Linea(i).titulo, sec.Linea(i).texto);
  }
  Define_Macros(macros);
  for (int s = 0; s < secciones.Numero(); ++s) {
    if (!secciones.Ocupado(s)) continue;
    TIdiomaSeccion& sec = secciones[s];
    for (int i = 0; i < sec.Numero_Lineas(); ++i)
      if (sec.Linea(i).titulo[0] != '%') Sustituye_Macros_Texto(macros, sec.Linea(i).texto);
  }
}

void TIdiomaDef::Sustituye_SubIdioma() {
  for (int s = 0; s < secciones.Numero(); ++s) {
    if (!secciones.Ocupado(s)) continue;
    TIdiomaSeccion& sec = secciones[s];
    for (int i = 0; i < sec.Numero_Lineas(); ++i) sec.Linea(i).Sustituye_SubIdioma(sub_idioma);
  }
}

void TIdiomaDef::Sustituye_Id_Idioma(DString& text) {
  int n = text.strlen();
  if (n < 2 || text[0] != '{' || text[n - 1] != '}') return;
  if (text[1] == '#') {
    text.Vacia();
    text << idioma;
    return;
  }
  int section = text[1] - 'A';
  int line = DString(text.SubString(2, n - 1)).atoi();
  if (!secciones.Ocupado(section)) return;
  TIdiomaSeccion& sec = secciones[section];
  if (line < 0 || line >= sec.Numero_Lineas()) return;
  text = sec.Linea(line).texto;
}

// --- Language texts used as formats ---------------------------------------

bool Formato_Valido(const char* fmt, const char* conversions) {
  if (!fmt || !conversions) return false;
  const char* want = conversions;
  for (const char* p = fmt; *p; ++p) {
    if (*p != '%') continue;
    ++p;
    if (*p == '%') continue;
    while (*p && std::strchr("-+ #0", *p)) ++p;
    while (*p >= '0' && *p <= '9') ++p;
    if (*p == '.') {
      ++p;
      while (*p >= '0' && *p <= '9') ++p;
    }
    // '*' would take an extra argument and %n would write to memory, so both are refused.
    if (!*p || *p == '*' || *p == 'n' || *p != *want) return false;
    ++want;
  }
  // Expected conversions left over mean the text lacks one.
  return *want == 0;
}

const char* Texto_Formato(TIdiomaSeccion& section, int line, const char* conversions,
                          const char* fallback) {
  // For a missing line this is the placeholder, which has no conversions, so the fallback is used
  // wherever arguments are expected.
  const char* text = section[line];
  return Formato_Valido(text, conversions) ? text : fallback;
}
