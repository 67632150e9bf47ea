// The frame of every GPX 1.1 document the program writes (the root element
// "gpx" with its namespaces and the "metadata" element with the time of
// writing and the bounds of the data) and the GPX date-time text. The data
// elements inside ("wpt", "rte", "trk") are written by their elements.
#pragma once

#include "platform/Export.hpp"

class DString;
class TItemXML;
class TTemps;
class TTempsUTC;

// The program's creator fields written into every GPX document.
KT_API extern const char* const kCreadorGPX;      // the root's "creator"
KT_API extern const char* const kWebCreadorGPX;   // metadata/link "href"
KT_API extern const char* const kTextoCreadorGPX;  // metadata/link/text

// Adds to `raiz` (the "gpx" element) the attributes xmlns, creator, version,
// xmlns:xsi and xsi:schemaLocation, then "metadata" with "link", "time"
// (`tiempo`) and "bounds". `limites` as TRectCoord::Obten_Limites gives
// them: minimum longitude, maximum longitude, maximum latitude, minimum
// latitude [degrees, datum 0]; written as maxlat, maxlon, minlat, minlon
// with six decimals.
KT_API void Grava_Cabecera_GPX(TItemXML& raiz, const TTempsUTC& tiempo, const double limites[4]);

// "2007-03-05T08:09:10Z": the year in four digits at least ("0001"), whole
// seconds (the fraction dropped). `texto` is replaced and returned.
KT_API DString& Texto_Fecha_GPX(DString& texto, const TTemps& tiempo);
// Reads a GPX date-time text (year, month, day, hour, minute, second
// separated by any of "TZ:-"; a fraction of the second and the zone letter
// are accepted). The parser's answer.
KT_API bool Lee_Fecha_GPX(const DString& texto, TTemps& tiempo);
// An element's text that is empty or blanks alone: an "ele" so gives the
// point no altitude.
KT_API bool Texto_Vacio_GPX(const DString& texto);
