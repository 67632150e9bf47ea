/*
 * Converts angles to display text and typed text back to degrees, and keeps UTM northings within a
 * limit. Formatea_Angulo checks the magnitude, settles the format and passes the work to a helper
 * or formats directly. The minute and second helpers share Formatea_Sexagesimal and must add its
 * carry to the next larger unit. The hemisphere travels as a letter beside an unsigned magnitude,
 * and Lee_LatLon_Str turns that letter back into a sign.
 */
#include "geodesy/TextoCoord.hpp"

#include <cmath>
#include <cstring>

#include "base/DString.hpp"
#include "base/VectorI.hpp"
#include "services/Config.hpp"
#include "geodesy/PuntoUTM.hpp"
#include "platform/NumerosC.hpp"

namespace {

// 400 grads make 360 degrees, so the factor is 10/9.
const double kGradsPorGrado = 1.1111111111111112;
const double kMeridianoParis = 2.337229166666667;  // [degrees east of Greenwich]
const double kNorteFalsoSur = 10000000.0;          // [m]
// Values the sexagesimal formatter takes (far beyond any minute or second).
const double kMaxSexagesimal = 1e6;

// "%02d" for latitudes, "%03d" for longitudes.
void Anade_Grados(DString& out, bool latitud, int grados) {
  DString t;
  t.Dsprintf(latitud ? "%02d" : "%03d", grados);
  out << t;
}

// Minutes that round up to 60 go straight into the degrees: 41.99999999 has 59.9999994 minutes,
// which come back as "00.000" with carry, and the degrees print as 42.
void Formato_Grados_Min(DString& out, bool latitud, double m, char letra) {
  double d = std::trunc(m);
  bool carry = false;
  DString minutos;
  Formatea_Sexagesimal(minutos, (m - d) * 60.0, 3, 60, carry);
  Anade_Grados(out, latitud, static_cast<int>(d) + (carry ? 1 : 0));
  out << kGradoTexto << minutos << '\'' << letra;
}

void Formato_Grados_Min_Seg(DString& out, bool latitud, double m, char letra) {
  int d = static_cast<int>(std::trunc(m));
  double minutos = (m - d) * 60.0;
  bool carry = false;
  DString segundos;
  Formatea_Sexagesimal(segundos, (minutos - std::trunc(minutos)) * 60.0, 1, 60, carry);
  // Only the whole part of the minutes is printed, so adding 1 is enough and the fraction left
  // behind does no harm.
  if (carry) minutos += 1.0;
  // A carry out of 59 minutes makes a whole degree.
  if (minutos >= 60.0) {
    minutos = 0;
    d++;
  }
  Anade_Grados(out, latitud, d);
  DString t;
  t.Dsprintf("%02d", static_cast<int>(minutos));
  out << kGradoTexto << t << '\'' << segundos << '"' << letra;
}

void Formato_Grads(DString& out, bool latitud, double m, char letra) {
  double g = m;
  if (!latitud) {
    double lon = (letra == 'W') ? -m : m;
    double desde_paris = lon - kMeridianoParis;
    g = std::fabs(desde_paris);
    letra = desde_paris >= 0 ? 'E' : 'W';
  }
  out.Dsprintf("%0.7fgr ", g * kGradsPorGrado);
  out << letra;
}

}  // namespace

void Formatea_Sexagesimal(DString& out, double value, int decimals, int base, bool& carry) {
  carry = false;
  if (!(std::fabs(value) < kMaxSexagesimal)) {  // NaN, infinity, or no two-digit field
    out.Vacia();
    return;
  }
  if (decimals < 0) decimals = 0;
  // Nine digits is the most whose scaled fraction still fits a 32-bit int in the final cast.
  if (decimals > 9) decimals = 9;
  double escala = std::pow(10.0, decimals);
  double entero = std::trunc(value);
  // Adding a half before truncating rounds to nearest. 59.9996 with 3 decimals gives 1000.1, which
  // reaches escala, so the whole part becomes 60 and wraps.
  double resto = escala * (value - entero) + 0.5;
  if (resto >= escala) {
    entero += 1;
    resto = 0;
    if (entero == base) {
      entero = 0;
      carry = true;
    }
  }
  out.Dsprintf("%02d.%0*d", static_cast<int>(entero), decimals, static_cast<int>(std::trunc(resto)));
}

void Formatea_Angulo(bool latitud, DString& out, double m, char letra, int formato) {
  out.Vacia();
  if (!(std::fabs(m) <= 360.0)) return;  // NaN, infinity, or no angle
  // The configured value goes through the same switch, so a setting outside 0 to 4 also leaves the
  // text empty.
  if (formato == -1) formato = config_global.Modo_Grados_Min_Seg;
  switch (formato) {
    case FORMATO_GRADOS:
      out.Dsprintf("%0.7f", m);
      out << kGradoTexto << letra;
      break;
    case FORMATO_GRADOS_MIN:
      Formato_Grados_Min(out, latitud, m, letra);
      break;
    case FORMATO_GRADOS_MIN_SEG:
      Formato_Grados_Min_Seg(out, latitud, m, letra);
      break;
    case FORMATO_GRADS:
      Formato_Grads(out, latitud, m, letra);
      break;
    case FORMATO_DECIMAL:
      // No letter is printed here, so the sign has to carry the hemisphere.
      out.Dsprintf("%.7f", (letra == 'S' || letra == 'W') ? -m : m);
      break;
    default:
      break;
  }
}

bool Lee_LatLon_Str(const char* text, bool& latitud, double& valor, DString& error) {
  DString t(text);
  t.Saca_Espacios_AntesDespues();
  t.A_Mayusculas();
  bool w = t.strchr('W') >= 0, e = t.strchr('E') >= 0;
  bool n = t.strchr('N') >= 0, s = t.strchr('S') >= 0;
  if (!w && !e && !n && !s) {
    error = "NO quadrant leter found: (N,S,E,W)";
    return false;
  }
  bool negativo = w || s;
  // Written before the numbers are checked, so latitud can change even when the call then returns
  // false.
  latitud = n || s;
  for (const char* c = "WENS"; *c; c++) t.Elimina_Caracter(*c);
  // Degrees, minutes and seconds, whichever separators stand between them;
  // a missing part counts 0. Every word left is a number or a quadrant
  // letter: any other word ("LAT") fails the text, as do numbers that are
  // not finite or beyond a longitude.
  Vector<DString> partes(4, 4);
  t.Separa_En_Palabras(" \xB0\xBA'\t\"", partes, -1);
  const double factores[3] = {1.0, 0.016666666666666666, 0.0002777777777777778};
  double v = 0;
  int numeros = 0;
  for (int i = 0; i < partes.Numero(); i++) {
    DString palabra_t(partes[i]);
    palabra_t.Saca_Espacios_AntesDespues();
    const char* palabra = palabra_t.c_str();
    if (palabra[0] == 0 || (palabra[1] == 0 && std::strchr("WENS", palabra[0]))) continue;
    char* fin = nullptr;
    const double x = kt_platform::Strtod_C(palabra, &fin);
    // The count is tested before factores is indexed, so a fourth number ends in the error and not
    // in a read past the array.
    if (fin == palabra || *fin != 0 || !std::isfinite(x) || numeros == 3) {
      error = "Not a degree, minute or second: ";
      error << palabra;
      return false;
    }
    // "41 30 36 N" adds 41 + 0.5 + 0.01 = 41.51.
    v += x * factores[numeros++];
  }
  // The limit applies to the sum, so "90 0 1 N" is refused.
  if (!std::isfinite(v) || std::fabs(v) > (latitud ? 90.0 : 180.0)) {
    error = "Out of range: ";
    error << text;
    return false;
  }
  valor = negativo ? -v : v;
  return true;
}

double Distancia_Ecuador_UTM(const TZona& zona, double northing) {
  return zona.Es_Sur() ? kNorteFalsoSur - northing : northing;
}

// Clamps the distance to the equator, keeping its sign, then converts back. A southern northing of
// 50 000 is 9 950 000 m away, is cut to 9 886 785 and returns as 113 215.
double Limita_Norte_UTM(const TZona& zona, double northing) {
  double d = Distancia_Ecuador_UTM(zona, northing);
  if (std::fabs(d) <= kLimiteNorteUTM) return northing;
  d = d > 0 ? kLimiteNorteUTM : -kLimiteNorteUTM;
  return zona.Es_Sur() ? kNorteFalsoSur - d : d;
}
