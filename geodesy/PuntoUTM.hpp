// UTM positions and grid zones: the exchange form of the UTM conversions.
#pragma once

#include "base/vector2D.hpp"
#include "platform/Export.hpp"

class DString;
class TFicheroQOR;
class vector3D;

// A grid zone: number (0 = none) and latitude-band letter (0 = none).
struct KT_API TZona {
  signed char numero;
  char letra;

  TZona() : numero(0), letra(0) {}
  TZona(int n, char l) : numero(static_cast<signed char>(n)), letra(l) {}

  // Bands 'A' to 'M' are the southern hemisphere.
  bool Es_Sur() const { return letra >= 'A' && letra <= 'M'; }
  // Zone numbers only; the letters are not compared.
  bool operator==(const TZona& o) const { return numero == o.numero; }
  bool operator!=(const TZona& o) const { return numero != o.numero; }
  // Band letter of a latitude [degrees], 8-degree bands with the upper bound
  // included; exactly -80 leaves the letter as it was.
  void Calcula_Letra_Latitud(double lat);

  // out = "%02d" of the number and the letter ("05S"); empty when both are 0.
  void A_Str(DString& out) const;
  // The two-digit form A_Str writes: number from the first two characters
  // (0 when they are no number), letter = the third upper-cased, 'T' when
  // there are only two. Nothing for a null text or one shorter than 2.
  void Lee_Str(const char* text);
};

// x = easting, y = northing [m], standard UTM values (false easting 500 000
// m, false northing 10 000 000 m in southern bands); altitude [m], -9999 when
// there is none.
class KT_API TPuntoUTM : public vector2D {
public:
  TZona zona;
  float altura;

  TPuntoUTM() : vector2D(0, 0), altura(-9999.0f) {}
  TPuntoUTM(const TPuntoUTM& other) = default;
  TPuntoUTM& operator=(const TPuntoUTM& other) = default;

  // Tokens: easting (double), northing (double), altitude (float), zone
  // number (char), band letter (char).
  void Lee(TFicheroQOR& f);
  void Graba(TFicheroQOR& f) const;

  // Band letter from a northing including the false northing; see the
  // tables in the source.
  void Calcula_Letra_Zona(double northing, bool norte);

  // -1, 0 or 1: by zone number (signed), then by easting.
  static int Compara_X(const TPuntoUTM& a, const TPuntoUTM& b);
  // -1, 0 or 1 by northing.
  static int Compara_Y(const TPuntoUTM& a, const TPuntoUTM& b);
  // A copy of a taking b's easting, zone number and letter when b lies
  // further west (smaller zone, or same zone and smaller easting); a's
  // northing and altitude kept. maximo_X: further east.
  static TPuntoUTM minimo_X(const TPuntoUTM& a, const TPuntoUTM& b);
  static TPuntoUTM maximo_X(const TPuntoUTM& a, const TPuntoUTM& b);

  // easting += d.x, northing += d.y, altitude += d.z [m].
  void Efectua_Offset(const vector3D& d);

  // Easting / northing text [m]: two decimals when the setting
  // "Precision_Display" is 2, else whole metres (rounded half up).
  void X_a_String(DString& out) const;
  void Y_a_String(DString& out) const;
  // Typed-in easting and northing [m]; letter 'T' for hemisphere 'N'/'n',
  // else 'G'. True.
  bool Lee_Str(const char* x, const char* y, int zona_num, char hemisferio);
  // The same with the zone text ("31T") and checks: zone 1-60 with a band
  // letter, northing within the UTM limit of its own hemisphere, easting
  // 50 000 to 950 000. On failure error says which; the values read stay.
  bool Lee_Str_Verificado(const char* x, const char* y, const char* zona_txt, DString& error);

  // Re-projects the point into zone z (number and letter) when the zone
  // numbers differ; a failure is not reported.
  void Cambia_Zona(const TZona& z);
  // d = b - a [m], b taken into a's zone when the zones differ; false with
  // d = (0, 0) when that fails.
  static bool Diferencia(const TPuntoUTM& a, const TPuntoUTM& b, vector2D& d);
  // Planar distance [m] within a zone or zones up to 2 apart (b taken into
  // a's zone), else the sphere distance of the geographic points; -1 when a
  // conversion fails.
  static double Distancia(const TPuntoUTM& a, const TPuntoUTM& b);
};
