// A font setting. Its stored text is
//     "<face>"<height> <weight> <italic> <underline> <strike-out> <pitch-and-family>LF
// all numbers decimal (LF stored as byte 255, as in every stored text); the
// other fields of the record are not stored and read back as 0. The default
// font is "Arial" of height 11: "Arial"11 0 0 0 0 0.
#pragma once

#include <cstdint>

#include "base/Configuracion.hpp"
#include "platform/Export.hpp"

// A font description: the fields of the Windows LOGFONTW record, whose face
// name is 32 wide characters (NUL included).
struct TLogFont {
  int32_t alto = 0;          // height [logical units]
  int32_t ancho = 0;         // width
  int32_t escape = 0;        // escapement [tenths of a degree]
  int32_t orientacion = 0;   // orientation [tenths of a degree]
  int32_t peso = 0;          // weight, 400 normal, 700 bold
  uint8_t cursiva = 0;       // italic
  uint8_t subrayado = 0;     // underline
  uint8_t tachado = 0;       // strike-out
  uint8_t juego = 0;         // character set
  uint8_t precision_salida = 0;
  uint8_t precision_recorte = 0;
  uint8_t calidad = 0;
  uint8_t paso_familia = 0;  // pitch and family
  wchar_t nombre[32] = {};   // face name
};

class KT_API TFontConfig : public TstringConfig {
public:
  TFontConfig(bool stored, const char* section, const char* key, TConfiguracion& owner);
  TFontConfig(const TFontConfig& other);
  TFontConfig& operator=(const TFontConfig& other);
  ~TFontConfig() override;

  // A copy of the record.
  TLogFont f() const { return *fuente; }
  // The record itself; changing it through this reference stores nothing.
  operator TLogFont&() { return *fuente; }
  // Copies the record and stores it (always).
  TFontConfig& operator=(const TLogFont& font);

  // Builds the text of a record / reads a text into a record.
  static DString Texto_Fuente(const TLogFont& font);
  static void Lee_Fuente(const char* text, TLogFont& font);

private:
  void Guarda_Fuente();
  TLogFont* fuente;  // owned
};
