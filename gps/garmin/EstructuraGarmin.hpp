// Garmin data records (the D-records of the Garmin Device Interface) and
// their conversions to and from waypoints, route headers, tracks and their
// points, date-times and fix records.
//
// Records are read and written field by field, little-endian, at the
// offsets of the published layouts; never as a memory image. Every reader
// first checks the record against the fixed part of its type, and reads a
// string only within the record's bytes: a last string without its NUL ends
// at the record's end.
//
// Failures throw TErrorPr code 1 without detail. Nothing is rolled back: a
// waypoint, point or track may already carry the fields converted before the
// failure.
#pragma once

#include <cstdint>
#include <vector>

#include "base/DString.hpp"
#include "platform/Export.hpp"

class TBaliza;
class TColorIG;
class TDatosGPSActual;
class TPuntVol;
class TPuntoCoord;
class TStringNomFitx;
class TTemps;
class TVolGPS;

// Record type of the satellite data of the real-time stream (Pid 114).
constexpr int32_t kTipoSatelitesGarmin = 800114;

// One record: its type (the D number) and its bytes.
class KT_API TEstructuraGarmin {
public:
  TEstructuraGarmin() = default;
  // A copy of a received packet's data.
  TEstructuraGarmin(int32_t tipo, const uint8_t* datos, int n);

  // A zeroed block of the full size of the type (fixed part plus largest
  // variable part); the used length becomes that size. Throws for a type
  // without a size.
  void Dimensiona(int32_t tipo_);
  const uint8_t* Datos() const { return bytes.data(); }
  uint8_t* Datos() { return bytes.data(); }
  int Capacidad() const { return int(bytes.size()); }

  int32_t tipo = 0;
  int longitud = 0;  // bytes used
  std::vector<uint8_t> bytes;
};

// Fixed and largest variable part [bytes] of a record type; throws code 1
// "Estructura Garmin desconocida D<type>" for any other type.
KT_API void Tamanyo_Estructura_Garmin(int32_t tipo, int& fijo, int& variable);

// --- encodings ---
// Semicircles at `datos` (latitude, longitude, signed 32-bit) into the
// working datum. Stores the position only when the datum shift succeeds;
// true when it did and the received position lies on the globe.
KT_API bool Semicirculos_a_Coord(const uint8_t* datos, TPuntoCoord& punto);
// The point (working datum) as semicircles in datum 0, truncated toward
// zero; throws the shift's error text.
KT_API void Coord_a_Semicirculos(const TPuntoCoord& punto, uint8_t* datos);
// Seconds since 1989-12-31 00:00:00 UTC.
KT_API void Tiempo_Garmin_a_Temps(uint32_t segundos, TTemps& t);
KT_API uint32_t Temps_a_Tiempo_Garmin(const TTemps& t);
// Fixed-width text: cut at the first ".", upper case, at most `ancho`
// characters, padded with blanks; no terminator.
KT_API void Copia_Campo_Fijo(uint8_t* destino, const char* texto, int ancho);
// At most `ancho` characters up to a NUL, blanks trimmed at both ends.
KT_API DString Lee_Campo_Fijo(const uint8_t* origen, int ancho);
// name, NUL, comment, NUL, NUL, NUL into `destino` of `espacio` bytes;
// answers the bytes written. Throws "Error 2 in Str_a_GarminVarios" when
// the texts plus 6 exceed the room, "Error 1 in Str_a_GarminVarios" when
// the bytes written reach it.
KT_API int Str_a_GarminVarios(uint8_t* destino, int espacio, const char* nombre, const char* comentario);
// Garmin colour index <-> palette colour (16 colours; unlisted indexes
// are black, unlisted colours 255).
KT_API TColorIG Color_Garmin_a_Color(int indice);
KT_API int Color_a_Color_Garmin(const TColorIG& color);

// --- waypoints (D100-D155) ---
KT_API void Garmin_a_Baliza(const TEstructuraGarmin& registro, TBaliza& baliza);
// Sizes the record first; D108-D110 use the fixed part plus the string bytes.
KT_API void Baliza_a_Garmin(TEstructuraGarmin& registro, const TBaliza& baliza);

// --- route headers (D201, D202) and links (D210) ---
// The route's name and number from a header; the number stays as it was
// for D202, which carries none.
KT_API void Garmin_a_Cabecera_Ruta(const TEstructuraGarmin& registro, DString& nombre, int32_t& numero);
// A header from the route's file name (folder and extension dropped) and
// its number.
KT_API void Ruta_a_Cabecera_Garmin(TEstructuraGarmin& registro, const TStringNomFitx& fichero,
                                   int32_t numero);
KT_API void Rellena_D202(TEstructuraGarmin& registro, const char* nombre);
KT_API void Rellena_D210(TEstructuraGarmin& registro);

// --- tracks (D300-D304 points, D310-D312 headers) ---
KT_API void Garmin_a_Punto_Track(const TEstructuraGarmin& registro, TPuntVol& punto);
KT_API void Punto_Track_a_Garmin(TEstructuraGarmin& registro, const TPuntVol& punto);
KT_API void Garmin_a_Cabecera_Track(const TEstructuraGarmin& registro, TVolGPS& track);
KT_API void Track_a_Cabecera_Garmin(TEstructuraGarmin& registro, TVolGPS& track);
// The header of the track under the name `nombre` (its file name), which
// the track itself keeps.
KT_API void Track_a_Cabecera_Garmin(TEstructuraGarmin& registro, const TVolGPS& track, const TStringNomFitx& nombre);

// --- date and time (D600), position (D700), fix (D800, satellites) ---
KT_API void D600_a_Fecha(const TEstructuraGarmin& registro, TTemps& fecha);
KT_API void Fecha_a_D600(TEstructuraGarmin& registro, const TTemps& fecha);
// D700 into the working datum; throws the shift's error text.
KT_API void D700_a_Coord(const TEstructuraGarmin& registro, TPuntoCoord& punto);
// D800 or the satellite record (kTipoSatelitesGarmin).
KT_API void Garmin_a_Datos_Actual(const TEstructuraGarmin& registro, TDatosGPSActual& datos);

// The hint of a route leg: appends "<length label>= <distance>\r\n<course
// abbreviation>=<course, %03d><unit>"; an exception inside leaves the text
// as far as it got.
KT_API void Texto_Tramo_Ruta(const TPuntoCoord& a, const TPuntoCoord& b, DString& texto);
