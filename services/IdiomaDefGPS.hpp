// The engine's language definition: the language file "idioma.def" read
// into the sections "Idiomas" (A) and the engine's sections "Windows" (B) to
// "Video" (X), in that order, with the edition's own macros and the product
// name. One instance is a global of the engine library (document/Globales.cpp);
// engine start-up loads it once, on the application's thread.
#pragma once

#include "base/IdiomaDef.hpp"
#include "platform/Export.hpp"

class KT_API TIdiomaDefGPS : public TIdiomaDef {
public:
  explicit TIdiomaDefGPS(const char* file_name);
  ~TIdiomaDefGPS() override;

  // Lists the sections A to X and reads them; true on success, else false
  // with the reader's error ("File Idioma.DEF not found!"…).
  bool Init2(int language, DString& error, int option) override;
  // Reads the definition (cache first), then puts the product name into
  // line 1 of "DodadEDI" whatever the result; after a successful read
  // "DodadEDI" keeps the text of its line 20.
  bool Lee(DString& error, bool add_lines) override;
  // The two-letter code of the configured language ("num_idioma").
  const char* NomCurtIdioma2() override;
  // "%VUELO%" is "track" and "%VUELOS%" "tracks", whatever the file says.
  void Define_Macros(VectorP<TMacroIdiomaDef>& macros) override;

  // The short code of a language number: 1 "es", 2 "fr", 3 "it", 4 "de",
  // 8 "ct", any other "uk".
  static const char* Codigo_Idioma(int num_idioma);
};

// The product name shown as the title of the engine's messages.
inline constexpr const char kNombreProducto[] = "Kartovel Wayrix";

// The engine's language definition (document/Globales.cpp): created for
// "idioma.def" when the library loads, and a second pointer to it that the
// engine interface copies.
extern KT_API TIdiomaDefGPS* Idioma_Def_GPS;
extern KT_API TIdiomaDefGPS* Idioma_Def_GPS_Interfaz;
