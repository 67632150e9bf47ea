// Text forms of latitudes and longitudes: the five angle formats of the
// display, the sexagesimal formatter they share, and the reader of typed-in
// angles. Texts are CP1252: the degree sign written is the byte 0xBA.
#pragma once

#include "platform/Export.hpp"

class DString;
class TPuntoCoord;
struct TZona;

// Angle formats of the display (setting "Modo_Grados_Min_Seg").
enum {
  FORMATO_GRADOS = 0,          // 41.3850000ºN
  FORMATO_GRADOS_MIN = 1,      // 41º23.100'N
  FORMATO_GRADOS_MIN_SEG = 2,  // 41º23'06.0"N
  FORMATO_GRADS = 3,           // grads, longitudes from the Paris meridian
  FORMATO_DECIMAL = 4          // -33.5000000, signed, no letter
};

// The degree sign of the coordinate texts (CP1252 masculine ordinal).
const char kGradoTexto = '\xBA';

// out = "%02d" of the whole part of value, ".", and `decimals` digits of its
// fraction, rounded. A fraction that rounds up to a whole unit raises the
// whole part; when that reaches base it wraps to 0 and carry is set.
// 59.9996 with 3 decimals, base 60: "00.000" and carry. NaN, infinity and
// values of a million or more give an empty text.
KT_API void Formatea_Sexagesimal(DString& out, double value, int decimals, int base, bool& carry);

// out = the text of one angle: magnitude [degrees] >= 0, letter 'N', 'S',
// 'E' or 'W', format 0 to 4 (FORMATO_*); -1 means the configured format
// (setting "Modo_Grados_Min_Seg"). Any other format, and a magnitude that
// is not finite or beyond 360, give an empty text.
KT_API void Formatea_Angulo(bool latitud, DString& out, double magnitud, char letra, int formato);

// Reads a typed-in latitude or longitude [degrees]: a quadrant letter N, S,
// E or W anywhere (S and W negate; N and S make it a latitude) and up to
// three blank- or sign-separated numbers: degrees, minutes, seconds
// ("41º30'15\"N", "N 41 30", "41.5 S"). Without a letter: false with
// error = "NO quadrant leter found: (N,S,E,W)" and value untouched. A word
// that is neither a number nor a quadrant letter, more than three numbers,
// a number that is not finite or a value beyond 90 (latitudes) or 180
// degrees: false with the error text, value untouched.
KT_API bool Lee_LatLon_Str(const char* text, bool& latitud, double& valor, DString& error);

// Latitude / longitude text of a point in an angle format (letters from the
// signs); LatLon_a_String: latitude, a tab or a blank, longitude.
KT_API void Latitud_a_String(const TPuntoCoord& p, DString& out, int formato);
KT_API void Longitud_a_String(const TPuntoCoord& p, DString& out, int formato);
KT_API void LatLon_a_String(const TPuntoCoord& p, DString& out, bool tabs, int formato);

// IGC flight recorder position field of a B record, 17 characters:
// DDMMmmmN followed by DDDMMmmmE (thousandths of a minute, truncated; a
// value a hair below a whole minute carries into the minutes and on into
// the degrees). A coordinate that is not finite or beyond 180 degrees
// writes zeros.
KT_API void Coord_a_String_IGC(const TPuntoCoord& p, DString& out);
// Reads that field into p's x and y (altitude and aux untouched). False,
// p untouched, for a text shorter than 17 characters or with non-digits in
// the number fields.
KT_API bool Lee_Coord_IGC(TPuntoCoord& p, const char* text);

// UTM northings are accepted up to this distance [m] from the equator.
const double kLimiteNorteUTM = 9886785.0;
// Distance [m] from the equator of a UTM northing in its own hemisphere:
// the northing itself in northern bands, 10 000 000 minus it in southern
// ones (whose northings carry the false northing).
KT_API double Distancia_Ecuador_UTM(const TZona& zona, double northing);
// The northing moved to within kLimiteNorteUTM of the equator in its own
// hemisphere; values already inside are returned as they are.
KT_API double Limita_Norte_UTM(const TZona& zona, double northing);
