// Text forms of UTM zones and typed-in UTM coordinates.
#include <cmath>
#include <cstring>

#include "base/DString.hpp"
#include "services/Config.hpp"
#include "geodesy/PuntoUTM.hpp"
#include "geodesy/TextoCoord.hpp"

void TZona::A_Str(DString& out) const {
  out.Vacia();
  if (numero == 0 && letra == 0) return;
  out.Dsprintf("%02d", static_cast<int>(numero));
  out << letra;
}

void TZona::Lee_Str(const char* text) {
  if (!text) return;
  std::size_t len = std::strlen(text);
  if (len < 2) return;
  DString dos;
  dos.strncpy(text, 2);
  numero = static_cast<signed char>(dos.atoi());
  char c = len > 2 ? text[2] : 'T';
  letra = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

namespace {

// Whole metres beyond the int range are printed from the double; NaN and
// infinity give an empty text.
void Metros_a_String(DString& out, double v) {
  if (!std::isfinite(v)) {
    out.Vacia();
  } else if (config_global.Precision_Display == 2) {
    out.Dsprintf("%.2f", v);
  } else if (!(std::fabs(v) < 2e9)) {
    out.Dsprintf("%.0f", std::floor(v + 0.5));
  } else {
    out.Dsprintf("%d", static_cast<int>(v + 0.5));
  }
}

}  // namespace

void TPuntoUTM::X_a_String(DString& out) const { Metros_a_String(out, x); }
void TPuntoUTM::Y_a_String(DString& out) const { Metros_a_String(out, y); }

bool TPuntoUTM::Lee_Str(const char* tx, const char* ty, int zona_num, char hemisferio) {
  x = tx ? Datof(tx) : 0.0;
  y = ty ? Datof(ty) : 0.0;
  zona.numero = static_cast<signed char>(zona_num);
  zona.letra = (hemisferio == 'N' || hemisferio == 'n') ? 'T' : 'G';
  return true;
}

bool TPuntoUTM::Lee_Str_Verificado(const char* tx, const char* ty, const char* zona_txt, DString& error) {
  x = tx ? Datof(tx) : 0.0;
  y = ty ? Datof(ty) : 0.0;
  zona.Lee_Str(zona_txt);
  if (zona.letra < 'A' || zona.letra > 'Z' || zona.numero < 1 || zona.numero > 60) {
    error = "Error in the UTM zome. It must be a value between 1 and 60";
    return false;
  }
  // Southern northings carry the false northing: measured from the equator
  // in their own hemisphere they are as far as northern ones.
  if (std::fabs(Distancia_Ecuador_UTM(zona, y)) > kLimiteNorteUTM) {
    error = "Error in the Y Coordinate";
    error << "(" << y << ")";
    return false;
  }
  if (x < 50000.0 || x > 950000.0) {
    error = "Error in the X Coordinate: In UTM, the x value must be between 100 000 and 900 000";
    return false;
  }
  return true;
}
