// Route sentences of the Magellan ("PMGNRTE") and MLR ("GPRTE") receivers.
// A route travels as its waypoints first (waypoint sentences) and then one
// or more route sentences naming them; the reader looks every name up in
// the waypoints already received.
#pragma once

#include "platform/Export.hpp"

class TBalizas;
class TMensajeNMEA;
class TRuta;

// The route as it is sent to a Magellan receiver: `copia` gets a copy of
// its points and its number, and each point that would go out without a
// name (an empty field, which a download skips), or under the name of an
// earlier point that is another waypoint (names go out upper case and cut:
// "Peak" and "peak" alike), the name the route gives a new point
// (TRuta::Nombre_Defecto_Punto) that no other point goes out under. A point
// whose waypoint sentence repeats an earlier one's whole keeps the name.
// The route keeps its names.
KT_API void Copia_Envio_Magellan(TRuta& copia, const TRuta& ruta);
// How many "PMGNRTE" sentences the route travels as: NMEA 0183 holds a
// sentence to 82 characters, so the names are shared, in order, among as
// many as they need (1 for a route without points).
KT_API int Numero_Sentencias_RTE_Magellan(const TRuta& ruta);
// Total sentences, sentence number (from 1), "c", the route number, then
// the names that sentence `numero` of Numero_Sentencias_RTE_Magellan
// carries, each as its waypoint's "PMGNWPL" carried it
// (Nombre_WPL_Magellan: in upper case, cut to that sentence's room).
KT_API void Compone_RTE_Magellan(TMensajeNMEA& m, const TRuta& ruta, int total, int numero);
// Total sentences, sentence number (from 1), "C", the route number as two
// digits, then the short names (6 characters at most) of the route points
// 5(numero-1) to 5(numero-1)+4 that exist.
KT_API void Compone_RTE_MLR(TMensajeNMEA& m, const TRuta& ruta, int total, int numero);

// $PMGNRTE,total,number,c,route,[name,]wpt,[icon,]...: total and number
// come back; with "c" the route number and name (field 5 with con_nombre,
// else the number's text) are set; every later non-empty field that is not
// the icon "a" names a waypoint of `balizas` whose copy is appended. Throws
// TErrorPr: code 1 for a short sentence, code 0 for a missing waypoint.
KT_API void Lee_RTE_Magellan(TMensajeNMEA& m, TRuta& ruta, TBalizas& balizas, bool con_nombre, int& total,
                             int& numero);
// $GPRTE,total,number,C,route,w1,...,w5: the route is named "RTE" and its
// number; the named waypoints of `balizas` are appended as copies. Errors
// as above.
KT_API void Lee_RTE_MLR(TMensajeNMEA& m, TRuta& ruta, TBalizas& balizas, int& total, int& numero);
