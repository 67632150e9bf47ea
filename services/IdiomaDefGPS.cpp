#include "services/IdiomaDefGPS.hpp"

#include "services/Config.hpp"
#include "services/IdiomaGPS.hpp"

namespace {

// The line of "DodadEDI" that holds the product name, and the one kept for
// a dialog label.
constexpr int kLineaProducto = 1;
constexpr int kLineaEtiqueta = 20;

// Road editions' wording: in force in every installation.
constexpr int kOpcionEdicion = 1;

}  // namespace

TIdiomaDefGPS::TIdiomaDefGPS(const char* file_name) : TIdiomaDef(file_name) {}

TIdiomaDefGPS::~TIdiomaDefGPS() = default;

bool TIdiomaDefGPS::Init2(int language, DString& error, int /*option*/) {
  TIdiomaDef::Init2(language, error, kOpcionEdicion);
  Fin();
  Anyade_Seccion(idiomas);
  Secciones_Idioma_Motor(secciones);
  return Lee(error, true);
}

bool TIdiomaDefGPS::Lee(DString& error, bool add_lines) {
  const bool ok = TIdiomaDef::Lee(error, add_lines);
  Idioma_GPS.Modifica_Linea(kLineaProducto, kNombreProducto);
  if (ok) Idioma_GPS.texto_linea20 = Idioma_GPS[kLineaEtiqueta];
  return ok;
}

const char* TIdiomaDefGPS::Codigo_Idioma(int num_idioma) {
  switch (num_idioma) {
    case 1: return "es";
    case 2: return "fr";
    case 3: return "it";
    case 4: return "de";
    case 8: return "ct";
    default: return "uk";
  }
}

const char* TIdiomaDefGPS::NomCurtIdioma2() { return Codigo_Idioma(config_global.num_idioma); }

void TIdiomaDefGPS::Define_Macros(VectorP<TMacroIdiomaDef>& macros) {
  Pon_Macro_Idioma(macros, "%VUELO%", "track");
  Pon_Macro_Idioma(macros, "%VUELOS%", "tracks");
}
