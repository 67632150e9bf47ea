// Answers of the VTR live-tracking service: words separated by "&", CR or
// LF, each a record whose first character gives its kind:
//   A<name>             the mobile the following records belong to
//   B<43 characters>    a position: record number (10), seconds since
//                       2000-01-01 UTC (10), N/S, latitude [1e-5 degree] (7),
//                       E/W, longitude [1e-5 degree] (8), altitude [m]
//   C<text>             a text, kept as the attribute "PRMLP:X907=<text>"
//   D<code><value>      an event of the last fix (two and more hex digits)
//   F<seconds>          the server time [s since 2000]; required
//   G<seconds>          the poll interval the server asks for
//   M<text>             a message
//   X..., Y...          an attribute, kept whole after "PRMLP:"
//   E, S, U             accepted, nothing to do
// and server errors "ERROR=<number>".
//
// Pure functions: no network, no lock.
#pragma once

#include <cstdint>

#include "base/DString.hpp"
#include "base/VectorI.hpp"
#include "platform/Export.hpp"

class TDatosGPSActual;
class TVecDatosGPSActual;

// Seconds from 1970-01-01 to 2000-01-01 (UTC).
const uint32_t kSegundos1970a2000 = 946684800u;

// What the records of an answer read and change besides the fixes.
struct KT_API TEstadoVTR {
  uint32_t hora_servidor = 0;     // [s since 2000], from the F record
  int intervalo = 30;             // poll interval [s]
  int intervalo_configurado = 30; // the least poll interval [s]
  DString protocolo;              // short name given to every new fix
};

// The records of `palabras` from index `desde` on into the list; the first
// record that makes a fix first empties a list of exactly one fix. True
// when an F record came.
KT_API bool Lee_Registros_VTR(const Vector<DString>& palabras, int desde, TVecDatosGPSActual& lista,
                              TEstadoVTR& estado);

// A position record into the fix (position moved from datum 0 to the
// configured datum, altitude, time, valid, state 1); false, nothing
// written, for a short record, a hemisphere letter other than N, S, E, W, a
// time that is not a valid date or a failed datum conversion.
KT_API bool Lee_Posicion_VTR(const char* registro, TDatosGPSActual& dato);

// Attribute text "PRMLP:" + letter + number "=" value: the number (0 when
// empty) and the value.
KT_API void Lee_Atributo_PRMLP(const char* texto, int& numero, DString& valor);

// The text of a server error number.
KT_API DString Texto_Error_VTR(int numero);
