/*
 * Keeps a font record and its one-line text in step inside a string setting. On construction the
 * stored text is parsed into the record, or the default font is set and stored if there is none.
 * Assigning a record rebuilds the text and saves it through Guarda_Fuente, while copying another
 * setting takes over its text and its record. Texto_Fuente and Lee_Fuente must agree on the order
 * of the fields.
 */
#include "base/FontConfig.hpp"

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/CodePage.hpp"

namespace {

TLogFont Fuente_Defecto() {
  TLogFont font;
  font.alto = 11;
  const char* arial = "Arial";
  // The terminator is not copied; the zeroed record already supplies it.
  for (int i = 0; arial[i]; ++i) font.nombre[i] = static_cast<wchar_t>(arial[i]);
  return font;
}

}  // namespace

TFontConfig::TFontConfig(bool stored, const char* section, const char* key, TConfiguracion& owner)
    : TstringConfig(stored, section, key, owner, "@"), fuente(new TLogFont) {
  // The default "@" marks a setting with no stored text; a real one starts with a quote.
  if (valor.c_str()[0] == '@') {
    *fuente = Fuente_Defecto();
    Guarda_Fuente();
  } else {
    Lee_Fuente(valor.c_str(), *fuente);
  }
}

// Each object needs a record of its own, because each destructor deletes its pointer.
TFontConfig::TFontConfig(const TFontConfig& other) : TstringConfig(other), fuente(new TLogFont(*other.fuente)) {}

TFontConfig& TFontConfig::operator=(const TFontConfig& other) {
  if (this == &other) return *this;
  TstringConfig::operator=(other);
  *fuente = *other.fuente;
  return *this;
}

TFontConfig::~TFontConfig() { delete fuente; }

TFontConfig& TFontConfig::operator=(const TLogFont& font) {
  *fuente = font;
  Guarda_Fuente();
  return *this;
}

void TFontConfig::Guarda_Fuente() {
  const DString texto = Texto_Fuente(*fuente);
  {
    // The mutex covers just the assignment; it is released before Grava runs.
    std::lock_guard<std::mutex> guard(lock_valor);
    valor = texto;
  }
  Grava();
}

// Without the final line feed of older texts: kept as byte 255 by every
// stored text, it was a stray byte in the store. Reading stops at the last
// number either way.
DString TFontConfig::Texto_Fuente(const TLogFont& font) {
  std::string face;
  // 31 characters leave room for the NUL in the 32 of the record.
  kt_platform::Wide_A_Cp1252(font.nombre, 31, face);
  DString s("\"");
  s << face.c_str() << "\"" << static_cast<int>(font.alto) << " " << static_cast<int>(font.peso) << " "
    << static_cast<int>(font.cursiva) << " " << static_cast<int>(font.subrayado) << " "
    << static_cast<int>(font.tachado) << " " << static_cast<int>(font.paso_familia);
  return s;
}

void TFontConfig::Lee_Fuente(const char* text, TLogFont& font) {
  // Clears the record first, so fields missing from the text read as 0.
  font = TLogFont();
  const char* s = text && *text ? text + 1 : "";  // past the opening quote
  const char* end = std::strchr(s, '"');
  const size_t len = end ? static_cast<size_t>(end - s) : std::strlen(s);
  std::wstring face;
  kt_platform::Cp1252_A_Wide(s, len < 31 ? len : 31, face);
  for (size_t i = 0; i < face.size(); ++i) font.nombre[i] = face[i];
  // Without a closing quote the rest of the text is the face name and the numbers stay 0.
  if (!end) return;
  // The height follows the closing quote; each further field follows a blank.
  const char* p = end + 1;
  font.alto = std::atoi(p);
  int32_t campos[5] = {};
  // After "Arial"11 400 1 0 0 34 the height is 11, the weight 400, italic 1 and the last field 34.
  // A short text ends the loop early.
  for (int32_t& c : campos) {
    p = std::strchr(p, ' ');
    if (!p) break;
    c = std::atoi(++p);
  }
  font.peso = campos[0];
  font.cursiva = static_cast<uint8_t>(campos[1]);
  font.subrayado = static_cast<uint8_t>(campos[2]);
  font.tachado = static_cast<uint8_t>(campos[3]);
  font.paso_familia = static_cast<uint8_t>(campos[4]);
}
