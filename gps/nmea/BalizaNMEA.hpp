// Waypoint sentences of the receivers that take or give waypoints as NMEA
// lines: the standard WPL, the Magellan "PMGNWPL", the Brauniger/Flytech
// "PBRWPR" and the MLR "GPWPL" with its packed name field.
//
// Composers append fields after the identifier the record was built with;
// Compone_Mensaje_NMEA then gives the line. Every text goes through
// Texto_Campo_NMEA, so that no name or comment can end the sentence.
// Parsers throw TErrorPr (code 1) with the sentence text after "$" as detail.
#pragma once

#include "platform/Export.hpp"

class DString;
class TBaliza;
class TMensajeNMEA;

// The text a waypoint travels with, by the setting "Mode_Sending_Names"
// (section "Balizas"): 1 its name, 2 its comment, otherwise the name, a
// blank and the comment.
KT_API void Nombre_Segun_Modo(const TBaliza& baliza, DString& texto);

// Latitude, NS, longitude, EW (no datum change), the short device name.
KT_API void Compone_WPL(TMensajeNMEA& m, const TBaliza& baliza);
// Latitude, NS, longitude, EW (datum 0), altitude [m] as an integer (0 below
// -200), "M", short device name, comment, the symbol's Magellan code. The
// name is cut to the room an 82-character sentence leaves it, the comment
// to the room the name leaves.
KT_API void Compone_WPL_Magellan(TMensajeNMEA& m, const TBaliza& baliza);
// The name the waypoint's "PMGNWPL" carries (Compone_WPL_Magellan): what
// the receiver knows it by, so what a route names it by.
KT_API DString Nombre_WPL_Magellan(const TBaliza& baliza);
// Latitude, NS, longitude, EW (datum 0), the name of Nombre_Segun_Modo
// without characters above 127, padded with blanks to 17 characters and cut
// there, altitude [m] as "%04d" (0 when negative).
KT_API void Compone_WPR(TMensajeNMEA& m, const TBaliza& baliza);
// Latitude, NS, longitude, EW (no datum change), then one field: the short
// device name padded with blanks to 6 characters and cut there, one
// character whose value is the symbol's MLR code, the comment cut to the
// room an 82-character sentence leaves it.
KT_API void Compone_WPL_MLR(TMensajeNMEA& m, const TBaliza& baliza);

// $GPWPL,lat,N,lon,E,<name 6><code><comment>: position as received; name
// trimmed, symbol by its MLR code, comment without trailing "-".
KT_API void Lee_WPL_MLR(TMensajeNMEA& m, TBaliza& baliza);
// $PBRWPR,lat,N,lon,E,name[,comment[,altitude]]: position in datum 0;
// altitude -9999 when the sentence has no altitude field.
KT_API void Lee_WPR(TMensajeNMEA& m, TBaliza& baliza);
// $PMGNWPL,lat,N,lon,E,alt,M|F,name,comment[,code]: position in datum 0,
// altitude in feet when field 6 says so, symbol by its Magellan code.
KT_API void Lee_WPL_Magellan(TMensajeNMEA& m, TBaliza& baliza);
