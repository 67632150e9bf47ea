#include "base/DocumentoXML.hpp"

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "base/DString.hpp"
#include "base/FicheroQOR.hpp"
#include "base/ItemXML.hpp"
#include "base/MonitorProc.hpp"
#include "base/StringNomFitx.hpp"
#include "base/IdiomaDef.hpp"

namespace {

enum class TipoToken { kTexto, kCData, kAbre, kAbreDecl, kCierraDecl, kMayor, kBarra };

struct Token {
  TipoToken tipo = TipoToken::kTexto;
  std::string texto;  // the token as it stands in the document ("<", "?>", ... for marks)
  bool blanco_antes = false;  // element text: white space (or a comment) came before it

  bool Es(TipoToken t) const { return tipo == t; }
  void Marca(TipoToken t, const char* s) {
    tipo = t;
    texto.clear();
    texto.append(s);  // (assigning a literal trips GCC 12's -Wrestrict, bug 105329)
  }
};

// A character of the reader: a byte 0..255, or kFin at the end of the file.
constexpr int kFin = -1;

bool Blanco(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Removes spaces at both ends.
void Recorta(std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) {
    s.clear();
    return;
  }
  s.erase(s.find_last_not_of(' ') + 1);
  s.erase(0, a);
}

bool Termina_En(const std::string& s, const char* fin) {
  const size_t n = std::strlen(fin);
  return s.size() >= n && s.compare(s.size() - n, n, fin) == 0;
}

// [a, b) of s without the spaces at both ends.
void Recorta(const std::string& s, size_t& a, size_t& b) {
  while (a < b && s[a] == ' ') ++a;
  while (b > a && s[b - 1] == ' ') --b;
}

// name="value" (or 'value'): 0, or the error 7 / 8. Each part is copied
// once, from its place in the text.
int Separa_Atributo_XML(const std::string& texto, std::string& nombre, std::string& valor) {
  const size_t igual = texto.find('=');
  if (igual == std::string::npos) return 7;
  size_t a = 0, b = igual;
  Recorta(texto, a, b);
  if (a == b) return 7;
  nombre.assign(texto, a, b - a);
  a = igual + 1;
  b = texto.size();
  Recorta(texto, a, b);
  const size_t n = b - a;
  if (n < 2 || (texto[a] != '"' && texto[a] != '\'') || texto[b - 1] != texto[a]) return 8;
  valor.assign(texto, a + 1, n - 2);
  return 0;
}

// The tokenizer and element reader over one open file. Characters given
// back go to the reader's own stack (cheaper than the file's pushed-back
// text); what is left there at the end is handed back to the file.
class TLectorXML {
public:
  TLectorXML(TFicheroQOR& f, TMonitorProc* m, TOyenteXML* oyente, DString& error)
      : f_(f), monitor_(m), oyente_(oyente), error_(error) {}
  // What was read ahead goes back to the file: the unread rest of the
  // block, then (in front of it) the characters given back.
  ~TLectorXML() {
    for (TItemXML* i : libres_) delete i;
    for (TItemsGPX* v : vectores_libres_) delete v;
    f_.Devuelve_Bloque_Texto(bloque_ + pos_, fin_ - pos_);
    if (!atras_.empty()) f_.Unget(std::string(atras_.rbegin(), atras_.rend()).c_str());
  }
  TLectorXML(const TLectorXML&) = delete;
  TLectorXML& operator=(const TLectorXML&) = delete;

  bool Lee_Raiz_XML(TItemXML& raiz);

private:
  // `nombre`: the name token after "<" when the caller has read it already.
  bool Lee_Elemento_XML(TItemXML& item, int profundidad, const Token* nombre = nullptr);
  bool Lee_Etiqueta_XML(TItemXML& item, bool& cerrada, const Token* nombre);
  bool Lee_Atributos_XML(TItemXML& item, bool& cerrada);
  bool Lee_Atributo(TItemXML& item, std::string& texto);
  bool Lee_Token_XML(Token& t, bool etiqueta);
  bool Lee_Texto(Token& t, int c, bool etiqueta);
  bool Lee_Marca_Exclamacion(Token& t, bool& saltada);
  bool Lee_Hasta_XML(std::string& out, const char* terminador);
  bool Salta_Declaracion_Tipo(const std::string& leido);
  // The next character that is not white space in the block is the common
  // case: taken here, inline; everything else in the general form.
  int Lee_Caracter_XML(bool colapsa) {
    if (atras_.empty() && pos_ < fin_) {
      const unsigned char c = static_cast<unsigned char>(bloque_[pos_]);
      if (!Blanco(c)) {
        ++pos_;
        return c;
      }
    }
    return Lee_Caracter_XML_General(colapsa);
  }
  int Lee_Caracter_XML_General(bool colapsa);
  void Salta_BOM();
  // Whether the next character is white space; nothing is taken.
  bool Siguiente_Blanco() {
    if (!atras_.empty()) return Blanco(static_cast<unsigned char>(atras_.back()));
    if (pos_ < fin_) return Blanco(static_cast<unsigned char>(bloque_[pos_]));
    const int c = Car();
    Devuelve(c);
    return Blanco(c);
  }

  // The end is the file's end on every back end; bytes 0 and 0xFF are
  // characters (0xFF is y with diaeresis in CP1252).
  int Car() {
    if (atras_.empty()) {
      if (pos_ < fin_) return static_cast<unsigned char>(bloque_[pos_++]);
      pos_ = 0;
      fin_ = f_.Lee_Bloque_Texto(bloque_, sizeof bloque_);
      return fin_ > 0 ? static_cast<unsigned char>(bloque_[pos_++]) : kFin;
    }
    const unsigned char c = static_cast<unsigned char>(atras_.back());
    atras_.pop_back();
    return c;
  }
  // Characters given back that were the last ones taken from the block
  // just step back in it.
  void Devuelve(int c) {
    if (c == kFin) return;
    if (atras_.empty() && pos_ > 0 && bloque_[pos_ - 1] == static_cast<char>(c)) {
      --pos_;
      return;
    }
    atras_.push_back(static_cast<char>(c));
  }
  void Devuelve(const std::string& s) {
    const int n = static_cast<int>(s.size());
    if (atras_.empty() && pos_ >= n && std::memcmp(bloque_ + pos_ - n, s.data(), s.size()) == 0) {
      pos_ -= n;
      return;
    }
    for (size_t i = s.size(); i-- > 0;) atras_.push_back(s[i]);
  }
  // Appends the run of characters at the read position for which
  // ordinaria(c) holds, taken from the block at once (nothing while
  // characters given back wait).
  template <class F>
  void Anyade_Corrida(std::string& s, F ordinaria) {
    if (!atras_.empty()) return;
    int i = pos_;
    while (i < fin_ && ordinaria(static_cast<unsigned char>(bloque_[i]))) ++i;
    s.append(bloque_ + pos_, static_cast<size_t>(i - pos_));
    pos_ = i;
  }
  // Items the listener dropped are kept for reuse, their texts' and
  // children vectors' room with them: a streaming read of a long document
  // then allocates nearly nothing per element.
  TItemXML* Nuevo_Item() {
    if (libres_.empty()) return new TItemXML("");
    TItemXML* i = libres_.back();
    libres_.pop_back();
    return i;
  }
  void Anyade_Hijo(TItemXML& item, TItemXML* hijo) {
    if (!item.hijos && !vectores_libres_.empty()) {
      item.hijos = vectores_libres_.back();
      vectores_libres_.pop_back();
    }
    Anyade_Hijo_XML(item, hijo);
  }
  // Takes a dropped item and everything below it into the free lists, each
  // item as a new one would be (no name, value or children).
  void Recicla(TItemXML* item) {
    if (!item) return;
    if (item->hijos) {
      while (item->hijos->Numero() > 0) Recicla(item->hijos->Extrae(item->hijos->Numero() - 1));
      vectores_libres_.push_back(item->hijos);
      item->hijos = nullptr;
    }
    item->nombre = "";
    item->valor = "";
    item->atributo = true;
    item->declaracion = false;
    libres_.push_back(item);
  }
  // "/name>" of the element's own end tag lying in the block, taken at once
  // (the tokens would give the same); false, nothing taken, otherwise.
  bool Cierre_En_Bloque(const DString& nombre) {
    const int n = nombre.strlen();
    if (!atras_.empty() || n == 0 || pos_ + n + 2 > fin_) return false;
    if (bloque_[pos_] != '/' || bloque_[pos_ + 1 + n] != '>') return false;
    if (std::memcmp(bloque_ + pos_ + 1, nombre.c_str(), static_cast<size_t>(n)) != 0) return false;
    pos_ += n + 2;
    return true;
  }
  bool Falla(const char* texto) {
    error_ = texto;
    return false;
  }
  // What every token does first: the monitor follows the file and may stop
  // the read.
  bool Sigue() {
    if (!monitor_) return true;
    monitor_->Pon_Pos(f_.PosActual());
    return monitor_->HayStop() ? Falla("Canceled!") : true;
  }

  // The forms that make nearly all of a long document (a GPX track), read
  // straight from the block when they lie in it whole, with no character
  // given back waiting. Each leaves exactly what the tokens would have left:
  // the same items, and the read position where the tokens' next read finds
  // the same characters. Anything else (a reference, a byte outside ASCII,
  // white space inside, a form cut by the block's end) goes to the tokens.
  enum Rapido { kNo, kTomado, kFalla };
  // A start tag's name after "<": ordinary characters of a tag token up to
  // white space, ">" or "/".
  Rapido Nombre_En_Bloque(Token& t);
  // name="value" (or 'value') of a start tag, then white space, ">" or "/";
  // or the tag's ">" or "/>" (fin; cerrada for "/>").
  Rapido Atributo_En_Bloque(TItemXML& item, bool& fin, bool& cerrada);
  // An element's first text: printable ASCII without "&" and "?" up to the
  // "<" after it.
  Rapido Texto_En_Bloque(TItemXML& item);
  // The block's characters a..b-1 (none of them 0) into s; b < fin_ holds
  // the character after them, set to 0 for the copy and put back.
  void Copia_De_Bloque(DString& s, int a, int b) {
    const char c = bloque_[b];
    bloque_[b] = 0;
    s = bloque_ + a;
    bloque_[b] = c;
  }

  TFicheroQOR& f_;
  TMonitorProc* monitor_;
  TOyenteXML* oyente_;
  std::vector<TItemXML*> camino_;  // the root and the open elements, for the listener
  DString& error_;
  std::string atras_;  // characters given back, the next one last
  std::vector<TItemXML*> libres_;          // dropped items, for reuse
  std::vector<TItemsGPX*> vectores_libres_;  // their emptied children vectors
  char bloque_[16384];  // read ahead from the file
  int pos_ = 0;         // next character of bloque_
  int fin_ = 0;         // characters in bloque_
};

// With collapsing, a run of white space gives one space; without, white
// space is skipped. kFin is the end of the document.
int TLectorXML::Lee_Caracter_XML_General(bool colapsa) {
  int c = Car();
  if (!Blanco(c)) return c;
  while (Blanco(c)) {
    // The run of white space that lies in the block, skipped at once.
    if (atras_.empty())
      while (pos_ < fin_ && Blanco(static_cast<unsigned char>(bloque_[pos_]))) ++pos_;
    c = Car();
  }
  if (!colapsa) return c;
  Devuelve(c);
  return ' ';
}

namespace {

// Characters of one run of a tag token (Lee_Texto's).
bool Ordinario_Etiqueta(unsigned char d) {
  return d > ' ' && d != '<' && d != '>' && d != '?' && d != '"' && d != '\'' && d != '/';
}

// Characters taken as they stand into a value: printable ASCII without "&"
// (a reference), which Pon_Valor_Texto_XML keeps unchanged.
bool Llano(unsigned char d) { return d > ' ' && d < 0x7F && d != '&'; }

}  // namespace

TLectorXML::Rapido TLectorXML::Nombre_En_Bloque(Token& t) {
  if (!atras_.empty()) return kNo;
  int i = pos_;
  while (i < fin_ && Ordinario_Etiqueta(static_cast<unsigned char>(bloque_[i]))) ++i;
  if (i == pos_ || i >= fin_) return kNo;
  const unsigned char fin = static_cast<unsigned char>(bloque_[i]);
  if (!Blanco(fin) && fin != '>' && fin != '/') return kNo;
  if (!Sigue()) return kFalla;
  t.tipo = TipoToken::kTexto;
  t.blanco_antes = false;
  t.texto.assign(bloque_ + pos_, static_cast<size_t>(i - pos_));
  pos_ = i;
  return kTomado;
}

TLectorXML::Rapido TLectorXML::Atributo_En_Bloque(TItemXML& item, bool& fin, bool& cerrada) {
  fin = false;
  if (!atras_.empty()) return kNo;
  int i = pos_;
  while (i < fin_ && Blanco(static_cast<unsigned char>(bloque_[i]))) ++i;
  if (i >= fin_) return kNo;
  if (bloque_[i] == '>' || (bloque_[i] == '/' && i + 1 < fin_ && bloque_[i + 1] == '>')) {
    // The tokens "/" and ">", or ">".
    const bool barra = bloque_[i] == '/';
    if (!Sigue() || (barra && !Sigue())) return kFalla;
    pos_ = i + (barra ? 2 : 1);
    fin = true;
    cerrada = barra;
    return kTomado;
  }
  const int nombre = i;
  while (i < fin_ && bloque_[i] != '=' && Ordinario_Etiqueta(static_cast<unsigned char>(bloque_[i]))) ++i;
  const int fin_nombre = i;
  if (fin_nombre == nombre || i + 1 >= fin_ || bloque_[i] != '=') return kNo;
  const char comilla = bloque_[i + 1];
  if (comilla != '"' && comilla != '\'') return kNo;
  const int valor = i + 2;
  i = valor;
  while (i < fin_ && bloque_[i] != comilla && Llano(static_cast<unsigned char>(bloque_[i]))) ++i;
  if (i + 1 >= fin_ || bloque_[i] != comilla) return kNo;
  const unsigned char despues = static_cast<unsigned char>(bloque_[i + 1]);
  if (!Blanco(despues) && despues != '>' && despues != '/') return kNo;
  if (!Sigue()) return kFalla;
  TItemXML* atributo = Nuevo_Item();
  Copia_De_Bloque(atributo->nombre, nombre, fin_nombre);
  Anyade_Hijo(item, atributo);
  Copia_De_Bloque(atributo->valor, valor, i);
  pos_ = i + 1;
  return kTomado;
}

TLectorXML::Rapido TLectorXML::Texto_En_Bloque(TItemXML& item) {
  if (!atras_.empty() || !item.valor.IsEmpty()) return kNo;
  int i = pos_;
  while (i < fin_ && bloque_[i] != '?' && bloque_[i] != '<' && Llano(static_cast<unsigned char>(bloque_[i]))) ++i;
  if (i == pos_ || i >= fin_ || bloque_[i] != '<') return kNo;
  if (!Sigue()) return kFalla;
  Copia_De_Bloque(item.valor, pos_, i);
  pos_ = i;
  return kTomado;
}

void TLectorXML::Salta_BOM() {
  const char bom[] = "\xEF\xBB\xBF";
  std::string leido;
  for (int i = 0; i < 3; ++i) {
    const int c = Car();
    if (c == kFin) break;
    leido += static_cast<char>(c);
    if (static_cast<char>(c) != bom[i]) break;
  }
  if (leido != bom) Devuelve(leido);
}

bool TLectorXML::Lee_Hasta_XML(std::string& out, const char* terminador) {
  for (;;) {
    const int c = Car();
    if (c == kFin) return Falla("EOF");
    out += static_cast<char>(c);
    if (Termina_En(out, terminador)) return true;
  }
}

// Skips a document type (or other "<!") declaration up to its closing ">",
// across an internal subset in brackets and quoted literals.
bool TLectorXML::Salta_Declaracion_Tipo(const std::string& leido) {
  int corchetes = 0;
  int comilla = 0;
  for (size_t i = 0;; ++i) {
    const int c = i < leido.size() ? static_cast<unsigned char>(leido[i]) : Car();
    if (c == kFin) return Falla("EOF");
    if (comilla) {
      if (c == comilla) comilla = 0;
    } else if (c == '"' || c == '\'') {
      comilla = c;
    } else if (c == '[') {
      ++corchetes;
    } else if (c == ']') {
      if (corchetes > 0) --corchetes;
    } else if (c == '>' && corchetes == 0) {
      return true;
    }
  }
}

// After "<!": a CDATA section gives a token; a comment or a declaration is
// skipped (saltada).
bool TLectorXML::Lee_Marca_Exclamacion(Token& t, bool& saltada) {
  static const std::string kCData = "[CDATA[";
  std::string leido;
  saltada = true;
  for (;;) {
    const int c = Car();
    if (c == kFin) return Falla("EOF");
    leido += static_cast<char>(c);
    if (leido == "--") {
      std::string comentario;
      return Lee_Hasta_XML(comentario, "-->");
    }
    if (leido == kCData) {
      t.tipo = TipoToken::kCData;
      t.texto.clear();
      if (!Lee_Hasta_XML(t.texto, "]]>")) return false;
      t.texto.resize(t.texto.size() - 3);
      saltada = false;
      return true;
    }
    const bool prefijo = kCData.compare(0, leido.size(), leido) == 0 || leido == "-";
    if (!prefijo) return Salta_Declaracion_Tipo(leido);
  }
}

bool TLectorXML::Lee_Token_XML(Token& t, bool etiqueta) {
  t.blanco_antes = false;
  if (!etiqueta && atras_.empty()) {
    // White space, then "<" and a character that is neither white space,
    // "!" nor "?": the "<" of a tag, taken from the block.
    int i = pos_;
    while (i < fin_ && Blanco(static_cast<unsigned char>(bloque_[i]))) ++i;
    if (i + 1 < fin_ && bloque_[i] == '<') {
      const unsigned char d = static_cast<unsigned char>(bloque_[i + 1]);
      if (d != '!' && d != '?' && !Blanco(d)) {
        t.blanco_antes = i > pos_;
        if (!Sigue()) return false;
        pos_ = i + 1;
        t.Marca(TipoToken::kAbre, "<");
        return true;
      }
    }
  }
  for (;;) {
    if (!etiqueta && !t.blanco_antes) t.blanco_antes = Siguiente_Blanco();
    if (!Sigue()) return false;
    const int c = Lee_Caracter_XML(false);
    if (c == kFin) return Falla("EOF");
    t.tipo = TipoToken::kTexto;
    if (c == '<') {
      const int d = Lee_Caracter_XML(false);
      if (d == '!') {
        bool saltada = false;
        if (!Lee_Marca_Exclamacion(t, saltada)) return false;
        if (saltada) continue;
        return true;
      }
      if (d == '?') {
        t.Marca(TipoToken::kAbreDecl, "<?");
        return true;
      }
      Devuelve(d);
      t.Marca(TipoToken::kAbre, "<");
      return true;
    }
    if (c == '?') {
      const int d = Lee_Caracter_XML(false);
      if (d == '>') {
        t.Marca(TipoToken::kCierraDecl, "?>");
        return true;
      }
      if (d == kFin) return Falla("EOF");
      Devuelve(d);
      t.texto.assign(1, '?');
      return Lee_Texto(t, Lee_Caracter_XML(true), etiqueta);
    }
    if (etiqueta && (c == '>' || c == '/')) {
      t.Marca(c == '>' ? TipoToken::kMayor : TipoToken::kBarra, c == '>' ? ">" : "/");
      return true;
    }
    t.texto.clear();
    return Lee_Texto(t, c, etiqueta);
  }
}

// A text token from its first character c. Inside tags, quotes (double or
// single) enclose attribute values, and a space, "/" or ">" outside them ends
// the token. In element text only "<" (and "?>") ends it: quotes, "/" and ">"
// are ordinary characters there, as XML allows.
bool TLectorXML::Lee_Texto(Token& t, int c, bool etiqueta) {
  int comilla = 0;
  for (;;) {
    if (c == kFin) return Falla("EOF");
    if (comilla) {
      t.texto += static_cast<char>(c);
      if (c == comilla) comilla = 0;
      else Anyade_Corrida(t.texto, [comilla](int d) { return d != comilla && !Blanco(d); });
    } else if (etiqueta && (c == '"' || c == '\'')) {
      comilla = c;
      t.texto += static_cast<char>(c);
    } else if (c == '<' || (etiqueta && c == '>')) {
      Devuelve(c);
      return true;
    } else if (c == '?') {
      const int d = Lee_Caracter_XML(true);
      const int e = d == ' ' ? Car() : d;
      if (e == '>') {
        Devuelve("?>");
        return true;
      }
      if (e == kFin) return Falla("EOF");
      t.texto += '?';
      if (d == ' ') {
        Devuelve(e);
        c = ' ';
      } else {
        c = e;
      }
      continue;
    } else if (etiqueta && (c == ' ' || c == '/')) {
      Devuelve(c);
      return true;
    } else {
      t.texto += static_cast<char>(c);
      // The characters the cases above treat as ordinary, in one run.
      if (etiqueta)
        Anyade_Corrida(t.texto, [](int d) {
          return d > ' ' && d != '<' && d != '>' && d != '?' && d != '"' && d != '\'' && d != '/';
        });
      else
        Anyade_Corrida(t.texto, [](int d) { return !Blanco(d) && d != '<' && d != '?'; });
    }
    c = Lee_Caracter_XML(true);
  }
}

bool TLectorXML::Lee_Atributo(TItemXML& item, std::string& texto) {
  std::string nombre, valor;
  int fallo = Separa_Atributo_XML(texto, nombre, valor);
  if (fallo) {
    // name = "value" written with spaces comes in several tokens: join them.
    Token t;
    if (!Lee_Token_XML(t, true)) return false;
    texto += t.texto;
    if (t.Es(TipoToken::kTexto) && t.texto == "=") {
      if (!Lee_Token_XML(t, true)) return false;
      texto += t.texto;
    }
    Recorta(texto);
    fallo = Separa_Atributo_XML(texto, nombre, valor);
    if (fallo) return Falla(fallo == 7 ? "Err7" : "Err8");
  }
  // A name that starts with a byte 0 is none.
  if (nombre.c_str()[0] == 0) return Falla("Err7");
  TItemXML* atributo = Nuevo_Item();
  atributo->nombre = nombre.c_str();
  Anyade_Hijo(item, atributo);
  Pon_Valor_Texto_XML(*atributo, valor.c_str());
  return true;
}

bool TLectorXML::Lee_Etiqueta_XML(TItemXML& item, bool& cerrada, const Token* nombre) {
  cerrada = false;
  Token t;
  if (nombre) {
    item.declaracion = false;
    if (!nombre->Es(TipoToken::kTexto) || nombre->texto == "\"") return Falla("Err1");
    // (up to a byte 0, as the text's c_str() would give it; nothing before
    // it is no name, which the writer could not write back)
    item.nombre.strncpy(nombre->texto.data(), static_cast<int>(nombre->texto.size()));
    if (item.nombre.IsEmpty()) return Falla("Err1");
    return Lee_Atributos_XML(item, cerrada);
  }
  if (!Lee_Token_XML(t, false)) return false;
  if (!t.Es(TipoToken::kAbre) && !t.Es(TipoToken::kAbreDecl)) {
    if (!Lee_Token_XML(t, false)) return false;
    if (t.Es(TipoToken::kAbre) || t.Es(TipoToken::kMayor) || t.Es(TipoToken::kBarra)) return Falla("Err6");
    item.nombre = "";
    Pon_Valor_Texto_XML(item, t.texto.c_str());
    return true;
  }
  item.declaracion = t.Es(TipoToken::kAbreDecl);
  if (!Lee_Token_XML(t, true)) return false;
  if (!t.Es(TipoToken::kTexto) || t.texto == "\"") return Falla("Err1");
  item.nombre = t.texto.c_str();
  if (item.nombre.IsEmpty() && !item.declaracion) return Falla("Err1");
  if (item.declaracion) {
    // Declarations and processing instructions are not kept: their content
    // need not be attributes ("<?pi any text?>").
    std::string resto;
    return Lee_Hasta_XML(resto, "?>");
  }
  return Lee_Atributos_XML(item, cerrada);
}

// The attributes of a start tag up to its ">" or "/>".
bool TLectorXML::Lee_Atributos_XML(TItemXML& item, bool& cerrada) {
  Token t;
  for (;;) {
    bool fin = false;
    const Rapido r = Atributo_En_Bloque(item, fin, cerrada);
    if (r == kFalla) return false;
    if (r == kTomado) {
      if (fin) return true;
      continue;
    }
    if (!Lee_Token_XML(t, true)) return false;
    if (t.Es(TipoToken::kBarra)) {
      if (!Lee_Token_XML(t, true)) return false;
      if (!t.Es(TipoToken::kMayor)) return Falla("Err2");
      cerrada = true;
      return true;
    }
    if (t.Es(TipoToken::kMayor) || t.Es(TipoToken::kCierraDecl)) return true;
    Recorta(t.texto);
    if (!Lee_Atributo(item, t.texto)) return false;
  }
}

bool TLectorXML::Lee_Elemento_XML(TItemXML& item, int profundidad, const Token* nombre) {
  bool cerrada = false;
  if (!Lee_Etiqueta_XML(item, cerrada, nombre)) return false;
  if (cerrada || item.declaracion) return true;
  Token t;
  for (;;) {
    if (Texto_En_Bloque(item) == kFalla) return false;
    if (!Lee_Token_XML(t, false)) return false;
    if (t.Es(TipoToken::kAbre)) {
      if (Cierre_En_Bloque(item.nombre)) return true;
      const Rapido etiqueta = Nombre_En_Bloque(t);
      if (etiqueta == kFalla) return false;
      if (etiqueta == kNo && !Lee_Token_XML(t, true)) return false;
      if (t.Es(TipoToken::kBarra)) {
        if (!Lee_Token_XML(t, true)) return false;
        if (!t.Es(TipoToken::kTexto) || std::strcmp(t.texto.c_str(), item.nombre.c_str()) != 0)
          return Falla("Err4");
        if (!Lee_Token_XML(t, true)) return false;
        return t.Es(TipoToken::kMayor) ? true : Falla("Err5");
      }
      if (profundidad >= kProfundidadMaximaXML) return Falla("Err9");
      TItemXML* hijo = Nuevo_Item();
      Anyade_Hijo(item, hijo);
      if (oyente_) camino_.push_back(hijo);
      if (!Lee_Elemento_XML(*hijo, profundidad + 1, &t)) return false;
      if (oyente_) {
        const bool suelta = !hijo->declaracion && oyente_->Item_Completo_XML(camino_.data(), profundidad + 1);
        camino_.pop_back();
        if (suelta) Recicla(item.hijos->Extrae(item.hijos->Numero() - 1));
      }
    } else if (t.Es(TipoToken::kAbreDecl)) {
      // A processing instruction inside an element: read and dropped.
      Devuelve("<?");
      TItemXML instruccion("");
      if (!Lee_Elemento_XML(instruccion, profundidad + 1)) return false;
    } else {
      // Pieces of text split by comments, processing instructions or CDATA
      // sections make one value, a blank between them where one stood.
      if (t.blanco_antes && !item.valor.IsEmpty() && item.valor[item.valor.strlen() - 1] != ' ')
        item.valor += ' ';
      if (t.Es(TipoToken::kCData))
        Anyade_Valor_CData_XML(item, t.texto.c_str());
      else
        Anyade_Valor_Texto_XML(item, t.texto.c_str());
    }
  }
}

bool TLectorXML::Lee_Raiz_XML(TItemXML& raiz) {
  if (monitor_) monitor_->Start(static_cast<int>(f_.FileSize()));
  camino_.assign(1, &raiz);
  Salta_BOM();
  do {
    raiz.Borra_Hijos();
    raiz.nombre = "";
    raiz.valor = "";
    raiz.atributo = true;
    raiz.declaracion = false;
    if (!Lee_Elemento_XML(raiz, 0)) return false;
  } while (raiz.declaracion);
  return true;
}

const char kDeclaracionXML[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\r\n";

bool Es_Atributo(const TItemXML& h) { return h.atributo && !h.hijos; }

// An item and everything below it, indented two blanks a level; `sangria`
// false: the item goes on where the line stands, unindented.
void Escribe_Item_XML(TFicheroQOR& f, TItemXML& item, int nivel, bool sangria) {
  DString linea, escapado;
  if (sangria)
    for (int i = 0; i < nivel; ++i) linea += "  ";
  linea << "<" << item.nombre;
  const int n = Numero_Items(item);
  int atributos = 0, elementos = 0;
  for (int i = 0; i < n; ++i) {
    if (!Existe_Hijo_XML(item, i)) continue;
    TItemXML& h = *Hijo_XML(item, i);
    if (!Es_Atributo(h)) {
      ++elementos;
      continue;
    }
    Valor_Escapado_XML(h.valor.c_str(), escapado);
    linea << " " << h.nombre << "=\"" << escapado << "\"";
    ++atributos;
  }
  if (elementos == 0 && item.valor.IsEmpty() && atributos > 0) {
    linea << "/>\r\n";
    f << linea.c_str();
    return;
  }
  linea << ">";
  const bool texto = !item.valor.IsEmpty();
  if (texto) {
    Valor_Escapado_XML(item.valor.c_str(), escapado);
    linea << escapado;
  }
  if (elementos > 0) {
    // A text goes on into the first child's tag: a line break after it
    // would read back as one more blank of the text.
    if (!texto) linea << "\r\n";
    f << linea.c_str();
    bool primero = true;
    for (int i = 0; i < n; ++i) {
      if (!Existe_Hijo_XML(item, i) || Es_Atributo(*Hijo_XML(item, i))) continue;
      Escribe_Item_XML(f, *Hijo_XML(item, i), nivel + 1, !(primero && texto));
      primero = false;
    }
    linea = "";
    for (int i = 0; i < nivel; ++i) linea += "  ";
  }
  linea << "</" << item.nombre << ">\r\n";
  f << linea.c_str();
}

// The message for a file that cannot be opened (line 50 of the engine's
// "DodadEDI" section) or created (line 51), with the file name. A language
// text that does not hold exactly one "%s" is not used as a format.
std::atomic<TIdiomaSeccion*> idioma_errores{nullptr};

void Texto_Error_Fichero(int linea, const TStringNomFitx& nombre, DString& error) {
  const char* defecto = linea == 50 ? "The XML file %s cannot be opened for reading."
                                    : "The XML file %s cannot be created.";
  TIdiomaSeccion* seccion = idioma_errores.load();
  error.Dsprintf(seccion ? Texto_Formato(*seccion, linea, "s", defecto) : defecto, Nombre_Mostrado(nombre.c_str()).c_str());
}

}  // namespace

void Set_Idioma_Errores_XML(TIdiomaSeccion* seccion) { idioma_errores.store(seccion); }

TOyenteXML::~TOyenteXML() = default;

bool TDocumentoXML::Lee_Raiz_XML(TFicheroQOR& fichero, TItemXML& raiz, DString& error) {
  TLectorXML lector(fichero, monitor, oyente, error);
  return lector.Lee_Raiz_XML(raiz);
}

bool TDocumentoXML::Lee_Documento_XML(const TStringNomFitx& nombre, TItemXML& raiz, DString& error,
                                      TMonitorProc* m) {
  TFicheroQOR f;
  if (!f.Abre(nombre, FQ_READ | FQ_TEXT)) {
    Texto_Error_Fichero(50, nombre, error);
    return false;
  }
  monitor = m;
  const bool ok = Lee_Raiz_XML(f, raiz, error);
  monitor = nullptr;
  f.Cierra();
  return ok;
}

void TDocumentoXML::Guarda_Item_XML(TFicheroQOR& f, TItemXML& item, int nivel) { Escribe_Item_XML(f, item, nivel, true); }

void TDocumentoXML::Guarda_Documento_XML(TFicheroQOR& f, TItemXML& raiz) {
  f << kDeclaracionXML;
  Guarda_Item_XML(f, raiz, 0);
}

bool TDocumentoXML::Guarda_Cabecera_XML(const TStringNomFitx& nombre, TItemXML& raiz, DString& error) {
  TFicheroQOR f;
  if (!f.Abre(nombre, FQ_WRITE | FQ_TEXT)) {
    Texto_Error_Fichero(51, nombre, error);
    return false;
  }
  f.separador = 0;
  Guarda_Documento_XML(f, raiz);
  f.Flush();
  const bool ok = !f.Error_Escritura();
  f.Cierra();
  if (!ok) Texto_Error_Fichero(51, nombre, error);
  return ok;
}
