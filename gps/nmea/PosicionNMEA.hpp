// Text forms of positions and times in NMEA 0183 sentences:
// latitudes "ddmm.mmm" and longitudes "dddmm.mmm" with a hemisphere letter,
// times of day "hhmmss.ss" and dates "ddmmyy".
#pragma once

#include "platform/Export.hpp"

class DString;
class TPuntoCoord;
class TTempsUTC;

// degrees (two digits of a latitude, three of a longitude) then minutes
// with decimals: grados = degrees + minutes / 60, negative for a hemisphere
// text beginning with "S" or "W". False, grados untouched, without a ".".
KT_API bool Lee_Grados_NMEA(const char* texto, const char* hemisferio, double& grados);
// Reads both texts into the point's longitude and latitude (altitude kept)
// and moves them from `datum` (index of the datum table; -1 = none) to the
// configured datum. False, point untouched, when a text does not read or
// the position is off the globe.
KT_API bool Textos_a_Posicion_NMEA(const char* latitud, const char* ns, const char* longitud,
                                   const char* ew, TPuntoCoord& punto, int datum);
// "ddmm.mmm" ("dddmm.mmm" for a longitude) of |grados|, minutes that round
// to 60 carried into the degrees; hemisferio "N"/"S" or "E"/"W" by the sign.
KT_API void Grados_a_Texto_NMEA(double grados, DString& texto, DString& hemisferio, bool es_latitud);
// The point's texts in `datum` (-1: no datum change).
KT_API void Posicion_a_Textos_NMEA(const TPuntoCoord& punto, DString& latitud, DString& ns,
                                   DString& longitud, DString& ew, int datum);
// An empty (or null) time sets hora to the current UTC time; otherwise the
// hour is characters 1-2, the minute 3-4 and the seconds the rest. Parts
// whose characters are missing stay as they were. A date that is an NMEA
// date (Es_Fecha_NMEA) sets day, month and year (Anyo_NMEA) as the receiver
// sends them, whatever the host clock says; any other date leaves the date
// as it was.
KT_API void Lee_Hora_NMEA(TTempsUTC& hora, const char* tiempo, const char* fecha = nullptr);
// "ddmmyy": exactly six digits, day 01-31, month 01-12.
KT_API bool Es_Fecha_NMEA(const char* fecha);
// The full year of an NMEA two-digit year: 80-99 are 1980-1999, 0-79 are
// 2000-2079 (GPS dates start in 1980); a longer year is 2000 + its value.
KT_API int Anyo_NMEA(int yy);
