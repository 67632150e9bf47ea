// The page description reader: ParseTag reads one tag by positions and
// recurses once per nesting level; every read stays at or before the end
// position it is given, which never lies past the text's last character.
#include "app/uiengine/PDAUIEngineXml.hpp"

#include <cstring>

#include "app/uiengine/PDAUIEngineResource.hpp"

namespace {

bool EsBlanco(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Step 3 of ParseTag: the attributes from `p`; returns the position of the
// character that ended them.
int LeeAtributos(TPDAUIEngineXml& tree, const char* text, int p, int end) {
  while (p < end && text[p] != '>' && text[p] != '/') {
    while (p < end && EsBlanco(text[p])) p++;
    if (p >= end || text[p] == '>' || text[p] == '/') break;
    DString nombre;
    while (p < end && text[p] != '=' && text[p] != '>' && !(text[p] == '/' && !nombre.is_null())) nombre += text[p++];
    // The "=", the blanks after it (tabs excepted), the opening quote.
    if (p < end) p++;
    while (p < end && (text[p] == ' ' || text[p] == '\n' || text[p] == '\r')) p++;
    if (p < end) p++;
    DString valor;
    while (p < end && text[p] != '"' && text[p] != '\'' && text[p] != '/' && text[p] != '>') valor += text[p++];
    nombre.Saca_EspaciosTabs_AntesDespues();
    nombre.A_Minusculas();
    valor.Sustituye("&lt;", "<");
    valor.Sustituye("&gt;", ">");
    DString atributo = nombre + "=" + valor;
    tree.attributes.Inserta(&atributo);
    if (p >= end || text[p] == '>') break;
    p++;
  }
  return p;
}

bool ParseTagNivel(TPDAUIEngineXml& tree, const char* text, int start, int end, int nivel);

// Step 6: the children in the content [inicio, fin).
void LeeHijos(TPDAUIEngineXml& tree, const char* text, int inicio, int fin, int nivel) {
  int profundidad = 0;
  int span = inicio;
  int p = inicio;
  while (p < fin) {
    if (profundidad == 0) {
      while (p < fin && EsBlanco(text[p])) p++;
      if (p >= fin) break;
    }
    if (text[p] == '<' && text[p + 1] != '/') {
      profundidad++;
    } else if (text[p] == '/') {
      profundidad--;
      while (p < fin && text[p] != '>') p++;
    }
    if (p < fin) p++;
    if (profundidad == 0) {
      auto* hijo = new TPDAUIEngineXml();
      if (ParseTagNivel(*hijo, text, span, p, nivel + 1)) {
        tree.children.Inserta_En_VectorP(hijo, -1);
      } else {
        delete hijo;
      }
      span = p;
    }
  }
}

bool ParseTagNivel(TPDAUIEngineXml& tree, const char* text, int start, int end, int nivel) {
  int p = start;
  while (p < end && text[p] != '<') p++;
  if (p >= end - 1) return false;
  p++;
  while (p < end && text[p] != ' ' && text[p] != '/' && text[p] != '>') tree.tagName += text[p++];
  p = LeeAtributos(tree, text, p, end);
  while (p < end && text[p] != '>') p++;
  if (text[p - 1] == '/') return true;
  const int contenido = p + 1;
  int cierre = end;
  while (cierre > contenido && text[cierre] != '<') cierre--;
  // Deeper tags are dropped with their content.
  if (nivel < kMaxProfundidadXml && cierre > contenido) LeeHijos(tree, text, contenido, cierre, nivel);
  return true;
}

// Item `variant` of a comma list, item 0 when it is missing or empty; the
// whole value for -1 or a value without a comma.
DString ItemDeVariante(const DString& valor, int variant) {
  if (variant < 0 || valor.strchr(',') < 0) return valor;
  const char* s = valor.c_str();
  DString primero, elegido;
  int item = 0;
  const char* inicio = s;
  for (const char* q = s;; q++) {
    if (*q == ',' || *q == '\0') {
      DString trozo;
      trozo.strncpy(inicio, static_cast<int>(q - inicio));
      if (item == 0) primero = trozo;
      if (item == variant) elegido = trozo;
      if (*q == '\0') break;
      item++;
      inicio = q + 1;
    }
  }
  return elegido.is_null() ? primero : elegido;
}

// atoi without its undefined overflow: the leading number, clamped.
long long NumeroInicial(const char* s) {
  while (*s == ' ' || (*s >= '\t' && *s <= '\r')) s++;
  bool negativo = false;
  if (*s == '+' || *s == '-') negativo = *s++ == '-';
  long long v = 0;
  while (*s >= '0' && *s <= '9') {
    if (v < 100000000000LL) v = v * 10 + (*s - '0');
    s++;
  }
  return negativo ? -v : v;
}

int Acota(long long v) {
  if (v > 0x7FFFFFFFLL) return 0x7FFFFFFF;
  if (v < -0x7FFFFFFFLL - 1) return -0x7FFFFFFF - 1;
  return static_cast<int>(v);
}

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Two characters as a hexadecimal byte, read as strtol would (a digit that
// is not hexadecimal ends the number).
int ByteHex(char a, char b) {
  const int alto = Hex(a);
  if (alto < 0) return 0;
  const int bajo = Hex(b);
  return bajo < 0 ? alto : alto * 16 + bajo;
}

}  // namespace

TPDAUIEngineXml::TPDAUIEngineXml() : attributes(10, 10), children(10, 10, true) {}

bool ParseXml(TPDAUIEngineXml& tree, const char* text) {
  const int len = text ? static_cast<int>(std::strlen(text)) : 0;
  if (len == 0) return false;
  return ParseTag(tree, text, 0, len - 1);
}

bool ParseTag(TPDAUIEngineXml& tree, const char* text, int start, int end) {
  if (!text || start < 0 || end < start) return false;
  return ParseTagNivel(tree, text, start, end, 1);
}

DString GetAttribute(const TPDAUIEngineXml* tree, const char* name, const DString& default_text, int variant) {
  if (!tree) return default_text;
  const int n = static_cast<int>(std::strlen(name));
  for (int i = 0; i < tree->attributes.Numero(); i++) {
    const DString& a = tree->attributes[i];
    if (a.strncmp(name, n) == 0 && a[n] == '=') return ItemDeVariante(DString(a.c_str() + n + 1), variant);
  }
  return default_text;
}

int GetIntAttribute(const TPDAUIEngineXml* tree, const char* name, int default_value, int scale, int variant) {
  const DString v = GetAttribute(tree, name, DString(), variant);
  if (v.is_null()) return default_value;
  return Acota(NumeroInicial(v.c_str()) * scale);
}

bool GetBoolAttribute(const TPDAUIEngineXml* tree, const char* name, bool default_value, int variant) {
  const DString v = GetAttribute(tree, name, DString(), variant);
  if (v.is_null()) return default_value;
  return v == "True" || v == "true";
}

TColorIG GetColorAttribute(const TPDAUIEngineXml* tree, const char* name, const TColorIG& default_color,
                           int variant) {
  const DString v = GetAttribute(tree, name, DString(), variant);
  return v.is_null() ? default_color : ParseColor(v);
}

TPDAUIEngineFill GetFillAttribute(const TPDAUIEngineXml* tree, const char* name, const TPDAUIEngineFill& default_fill,
                                  int variant, TPDAUIEngineResourceCache* cache) {
  const DString v = GetAttribute(tree, name, DString(), variant);
  if (v.is_null()) return default_fill;
  if (v == "None") return TPDAUIEngineFill();
  if (v[0] == '#') return TPDAUIEngineFill::FromColor(ParseColor(v));
  return {TPDAUIEngineFill::Image, TColorIG(0xFFFFFF), LoadImageResource(cache, v)};
}

TColorIG ParseColor(const DString& text) {
  if (text.is_null()) return TColoresIG::F_clBtnFace();
  DString t(text);
  t.Sustituye('#', ' ');
  t.Saca_EspaciosTabs_AntesDespues();
  // Read through the constant text: a position past its end is then 0 (the
  // writable index grows the buffer and hands back what lay there).
  const DString& c = t;
  return TColorIG(ByteHex(c[0], c[1]), ByteHex(c[2], c[3]), ByteHex(c[4], c[5]));
}

void ParseAlign(const DString& text, TPDAUIEngineAlign& value) {
  if (text == "Start") value = TPDAUIEngineAlign::Start;
  else if (text == "Center") value = TPDAUIEngineAlign::Center;
  else if (text == "End") value = TPDAUIEngineAlign::End;
  else if (text == "Stretch") value = TPDAUIEngineAlign::Stretch;
}
