#include "base/ItemXML.hpp"

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/Text.hpp"

TItemXML::TItemXML(const char* n) : nombre(n), atributo(true), declaracion(false), hijos(nullptr) {}

TItemXML::~TItemXML() { delete hijos; }

void TItemXML::Borra_Hijos() {
  delete hijos;
  hijos = nullptr;
}

TItemXML* Anyade_Atributo_XML(TItemXML& item, const char* nombre, const char* valor, bool atributo) {
  auto* hijo = new TItemXML(nombre);
  hijo->valor = valor;
  hijo->atributo = atributo;
  Anyade_Hijo_XML(item, hijo);
  return hijo;
}

void Anyade_Hijo_XML(TItemXML& item, TItemXML* hijo) {
  if (!hijo) Error_Vectores_DG(16);
  if (!item.hijos) item.hijos = new TItemsGPX;
  item.hijos->Inserta_En_VectorP(hijo, -1);
}

int Numero_Items(const TItemXML& item) { return item.hijos ? item.hijos->Numero() : 0; }

bool Existe_Hijo_XML(const TItemXML& item, int i) { return item.hijos && item.hijos->Ocupado(i); }

TItemXML* Hijo_XML(const TItemXML& item, int i) {
  if (!item.hijos) Error_Vectores_DG(7);
  return &(*item.hijos)[i];
}

namespace {

void Anyade_UTF8(std::string& out, unsigned long cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// "#233" or "#xE9" -> the code point; false when it names no character XML allows.
bool Referencia_Numerica(const std::string& nombre, unsigned long& cp) {
  if (nombre.size() < 2 || nombre[0] != '#') return false;
  const bool hex = nombre[1] == 'x' || nombre[1] == 'X';
  const char* digitos = nombre.c_str() + (hex ? 2 : 1);
  if (!*digitos || std::strlen(digitos) > 8) return false;
  char* fin = nullptr;
  cp = std::strtoul(digitos, &fin, hex ? 16 : 10);
  if (*fin || *digitos == '-' || *digitos == '+' || *digitos == ' ') return false;
  const bool control = cp < 0x20 && cp != '\t' && cp != '\n' && cp != '\r';
  return cp != 0 && !control && !(cp >= 0xD800 && cp <= 0xDFFF) && cp <= 0x10FFFF;
}

// The text of one reference name (without "&" and ";").
void Anyade_Referencia(std::string& out, const std::string& nombre) {
  unsigned long cp = 0;
  if (nombre == "lt") out += '<';
  else if (nombre == "gt") out += '>';
  else if (nombre == "amp") out += '&';
  else if (nombre == "apos") out += '\'';
  else if (nombre == "quot") out += '"';
  else if (Referencia_Numerica(nombre, cp)) Anyade_UTF8(out, cp);
  else out += ' ';
}

// A C0 control character other than tab, LF and CR: XML 1.0 has no form for
// it, so the writer could not give it back.
bool Control_Sin_Forma(unsigned char c) { return c < 0x20 && c != '\t' && c != '\n' && c != '\r'; }

// The value with each such character as '?', as it will be written: what
// is read shows what a save keeps.
void Sin_Controles(DString& valor) {
  const char* s = valor.c_str();
  const char* p = s;
  while (*p && !Control_Sin_Forma(static_cast<unsigned char>(*p))) ++p;
  if (!*p) return;
  std::string t(s);
  for (size_t i = static_cast<size_t>(p - s); i < t.size(); ++i)
    if (Control_Sin_Forma(static_cast<unsigned char>(t[i]))) t[i] = '?';
  valor = t.c_str();
}

}  // namespace

void Pon_Valor_Texto_XML(TItemXML& item, const char* texto) {
  // Most texts of GPX and KML files are plain ASCII without references.
  const char* q = texto ? texto : "";
  while (*q > 0 && *q != '&') ++q;
  if (!*q) {
    item.valor = texto;
    Sin_Controles(item.valor);
    return;
  }
  std::string utf8;
  for (const char* p = texto ? texto : ""; *p; ++p) {
    if (*p != '&') {
      utf8 += *p;
      continue;
    }
    const char* fin = std::strchr(p + 1, ';');
    const size_t n = fin ? static_cast<size_t>(fin - p - 1) : std::strlen(p + 1);
    Anyade_Referencia(utf8, std::string(p + 1, n));
    p += n + (fin ? 1 : 0);
  }
  De_UTF8(utf8.c_str(), item.valor);
  Sin_Controles(item.valor);
}

void Anyade_Valor_Texto_XML(TItemXML& item, const char* texto) {
  if (item.valor.IsEmpty()) {
    Pon_Valor_Texto_XML(item, texto);
    return;
  }
  TItemXML pieza("");
  Pon_Valor_Texto_XML(pieza, texto);
  item.valor += pieza.valor;
}

void Anyade_Valor_CData_XML(TItemXML& item, const char* texto) {
  DString pieza;
  De_UTF8(texto, pieza);
  Sin_Controles(pieza);
  item.valor += pieza;
}

void Valor_Escapado_XML(const char* valor, DString& out) {
  std::string e;
  const char* inicio = valor ? valor : "";
  bool espacio_crudo = false;  // the last character written is a plain blank
  for (const char* p = inicio; *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    const bool era_espacio = espacio_crudo;
    espacio_crudo = false;
    switch (c) {
      case '"': e += "&quot;"; break;
      case '&': e += "&amp;"; break;
      case '\'': e += "&apos;"; break;
      case '<': e += "&lt;"; break;
      case '>': e += "&gt;"; break;
      // White space that a reader folds (ours makes each run one blank and
      // drops it at the start; XML readers turn CR LF into LF) goes as a
      // character reference, which every reader gives back as it stands: a
      // name with line breaks keeps them. A blank alone between two other
      // characters stays a blank.
      case '\t': e += "&#9;"; break;
      case '\n': e += "&#10;"; break;
      case '\r': e += "&#13;"; break;
      case ' ':
        if (p == inicio || era_espacio || p[1] == '\0') {
          e += "&#32;";
        } else {
          e += ' ';
          espacio_crudo = true;
        }
        break;
      default:
        // XML 1.0 has no form at all for the other C0 control characters.
        e += Control_Sin_Forma(c) ? '?' : *p;
    }
  }
  A_UTF8(e.c_str(), out);
}

void A_UTF8(const char* texto, DString& out) { out = kt_platform::Cp1252ToUtf8(texto ? texto : "").c_str(); }

void De_UTF8(const char* utf8, DString& out) {
  out = kt_platform::Utf8DocumentToCp1252(utf8 ? utf8 : "").c_str();
}
