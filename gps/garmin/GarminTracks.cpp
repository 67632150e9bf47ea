// Track point records (D300-D304) and track header records (D310-D312).
#include <cmath>

#include "base/StringNomFitx.hpp"
#include "data/tracks/PuntVol.hpp"
#include "data/tracks/VolGPS.hpp"
#include "gps/garmin/EstructuraGarmin.hpp"
#include "gps/garmin/EstructuraGarminInternal.hpp"
#include "graphics/context/ColorIG.hpp"

using namespace kt_garmin;

namespace {

// Kelvin of 0 degrees Celsius.
constexpr double kCeroCelsius = 273.15;
// Received track altitudes count when their magnitude is at most this [m].
constexpr double kMaxAltitudTrack = 1e10;

// What differs between the point types, as byte offsets. Position at 0 and time at 8 are common to
// them, so they are not listed. `fijo` is the minimum length that makes the other offsets
// readable.
struct TCamposPunto {
  int fijo;
  int altitud;   // float offset, -1 = none
  int segmento;  // offset of the new-segment byte
};

// `escritura` only selects the error text: when reading, the message also names the unknown type.
// Both calls throw, so no path leaves the function without a layout.
TCamposPunto Campos_Punto(int32_t tipo, bool escritura) {
  switch (tipo) {
    case 300: return {13, -1, 12};
    case 301: return {21, 12, 20};
    case 302: return {25, 12, 24};
    case 303: return {20, 12, 17};
    case 304: return {24, 12, 22};
    default: break;
  }
  if (escritura) Lanza_Error_Registro("Error: estructura D3XX desconocida");
  Lanza_Error_Registro("Error: estructura D3XX desconocida D", tipo, true);
}

// Keeps the two altitudes of a point equal, since a record brings a single value for both.
void Pon_Altitudes(TPuntVol& punto, float a) {
  punto.coord.altura = a;
  punto.altura_gps = a;
}

// D301/D302: out of range means none; a depth 0 < d < 20000 becomes -d.
void Lee_Altitud_Profundidad(const uint8_t* d, TPuntVol& punto) {
  const float alt = Lee_F32(d + 12);
  // The comparison is false for NaN too, so NaN and the 1e25 of "not valid" both end as -9999.
  Pon_Altitudes(punto, std::fabs(alt) <= kMaxAltitudTrack ? alt : kSinAltitud);
  const float dpth = Lee_F32(d + 16);
  // Must come after the altitude, which it replaces: a depth of 12.5 gives -12.5 m whatever
  // altitude came with it. A depth of 0, NaN or 1e25 leaves the altitude alone.
  if (dpth > 0 && dpth < 20000) Pon_Altitudes(punto, -dpth);
}

// D303/D304: out of range means none, and the altitude is not valid.
void Lee_Altitud(const uint8_t* d, TPuntVol& punto) {
  const float alt = Lee_F32(d + 12);
  if (std::fabs(alt) <= kMaxAltitudTrack) {
    Pon_Altitudes(punto, alt);
    return;
  }
  Pon_Altitudes(punto, kSinAltitud);
  // Clears only the altitude bit; the position bit may already have been cleared by the caller and
  // stays so.
  punto.flags_fix &= ~uint32_t(FIX_ALTURA);
}

// Negative altitudes go as 0, which covers both the -9999 of "no altitude" and points stored as
// depths: -12.5 is sent as 0.
float Altitud_Envio(const TPuntVol& punto) {
  const float a = punto.Altitud_Preferida();
  return a < 0 ? 0.0f : a;
}

}  // namespace

void Garmin_a_Punto_Track(const TEstructuraGarmin& registro, TPuntVol& punto) {
  const TCamposPunto c = Campos_Punto(registro.tipo, false);
  Comprueba_Longitud(registro, c.fijo);
  const uint8_t* d = registro.Datos();
  // A bad position does not stop the conversion: the point is marked invalid, and its time,
  // altitude and segment flag are still filled in.
  if (!Semicirculos_a_Coord(d, punto.coord)) {
    punto.validez = 'V';
    punto.flags_fix &= ~uint32_t(FIX_POSICION);
  }
  Tiempo_Garmin_a_Temps(Lee_U32(d + 8), punto.tiempo);
  switch (registro.tipo) {
    // This type has no altitude field, so the point gets -9999 instead of keeping an earlier
    // value.
    case 300: Pon_Altitudes(punto, kSinAltitud); break;
    case 301: Lee_Altitud_Profundidad(d, punto); break;
    case 302:
      Lee_Altitud_Profundidad(d, punto);
      // Points hold kelvin and the record Celsius: 20 becomes 293.15.
      punto.temperatura = float(Lee_F32(d + 20) + kCeroCelsius);
      break;
    case 303: Lee_Altitud(d, punto); break;
    case 304: {
      Lee_Altitud(d, punto);
      const float dist = Lee_F32(d + 16);
      // Negative distances and the 1e25 of "not valid" both become -1.
      punto.distancia = dist < 0 || dist > 1e10f ? -1.0f : dist;
      break;
    }
  }
  // The two flags have opposite senses: a non-zero byte starts a segment, so `continua` becomes 0.
  // Punto_Track_a_Garmin inverts it back.
  punto.continua = d[c.segmento] == 0 ? 1 : 0;
}

void Punto_Track_a_Garmin(TEstructuraGarmin& registro, const TPuntVol& punto) {
  const TCamposPunto c = Campos_Punto(registro.tipo, true);
  // Zeroes the record, so fields not written below, such as the time of D301, go as 0.
  registro.Dimensiona(registro.tipo);
  uint8_t* d = registro.Datos();
  Coord_a_Semicirculos(punto.coord, d);
  const bool inicio = punto.continua == 0;
  // D301 to D303 go with time 0: the receiver stamps the points itself.
  if (registro.tipo == 300 || registro.tipo == 304) Pon_U32(d + 8, Temps_a_Tiempo_Garmin(punto.tiempo));
  if (c.altitud >= 0) Pon_F32(d + c.altitud, Altitud_Envio(punto));
  switch (registro.tipo) {
    case 302:
      // No temperature (-1 K or below) goes as Garmin's "not valid".
      Pon_F32(d + 20, punto.temperatura > 0 ? float(punto.temperatura - kCeroCelsius) : kFloatNoValido);
      // D302 has the depth at the same offset as D301, so it needs that write as well.
      [[fallthrough]];
    case 301: Pon_F32(d + 16, kFloatNoValido); break;  // depth: not valid
    case 304:
      Pon_F32(d + 16, punto.distancia);
      d[21] = 0xFF;  // cadence: not valid
      break;
  }
  d[c.segmento] = inicio ? 1 : 0;
}

void Garmin_a_Cabecera_Track(const TEstructuraGarmin& registro, TVolGPS& track) {
  switch (registro.tipo) {
    case 310:
    case 312: {
      Comprueba_Longitud(registro, 2);
      int pos = 2;
      track.log_dispositivo = Lee_String(registro, pos);
      // Byte 1 is within the two bytes checked above, even when the name is missing. 255 stands
      // for the default colour, so it must not go through the palette, where unlisted indexes turn
      // black.
      const int color = registro.Datos()[1];
      if (color < 255) track.color = Color_Garmin_a_Color(color).Word();
      else track.Pon_Color_Defecto();
      return;
    }
    case 311:
      Comprueba_Longitud(registro, 2);
      // This type brings neither name nor colour here, so earlier values are replaced by an empty
      // name and black.
      track.log_dispositivo.Vacia();
      track.color = TColoresIG::F_Black().Word();
      return;
  }
  Lanza_Error_Registro("Error, Unknown D31X structure ", registro.tipo, true);
}

void Track_a_Cabecera_Garmin(TEstructuraGarmin& registro, TVolGPS& track) {
  Track_a_Cabecera_Garmin(registro, track, track.nombre);
}

void Track_a_Cabecera_Garmin(TEstructuraGarmin& registro, const TVolGPS& track, const TStringNomFitx& nombre_track) {
  switch (registro.tipo) {
    case 310:
    case 312: {
      registro.Dimensiona(registro.tipo);
      uint8_t* d = registro.Datos();
      d[0] = 1;
      // A colour outside the 16 of the palette goes as 255, which Garmin_a_Cabecera_Track reads
      // back as the default colour.
      d[1] = uint8_t(Color_a_Color_Garmin(TColorIG(int(track.color))));
      DString nombre = nombre_track.nom_fitx_sinext();
      // With the cut, the longest header is 2 + 50 + 1 = 53 bytes.
      if (nombre.strlen() > 50) nombre = nombre.SubString(0, 50);
      const int n = nombre.strlen();
      std::memcpy(d + 2, nombre.c_str(), size_t(n));
      d[2 + n] = 0;
      registro.longitud = 2 + n + 1;
      return;
    }
    case 311:
      registro.Dimensiona(311);
      // The index travels in 16 bits; higher bits are dropped.
      Pon_U16(registro.Datos(), uint16_t(track.indice_dispositivo));
      registro.longitud = 2;
      return;
  }
  Lanza_Error_Registro("Error, Unknown D31X structure ", registro.tipo, true);
}
