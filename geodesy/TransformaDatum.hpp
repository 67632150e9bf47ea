// Datum shift between two datums of the table, and the geoid height.
#pragma once

#include "platform/Export.hpp"

class DString;
class TPuntoGrados;

// Moves p (x = longitude, y = latitude [degrees]) from datum `from` to datum
// `to` (indexes of the datum table, -1 = the configured datum) by the
// Molodensky formula at height 0; the altitude is not changed. First resets
// the configured datum to 0 when it names no datum. Within 0.0001 degree of a
// pole, or between equal datums, p is left as it is (true). False with error
// "Transforma_Grados_Datum: error en carro_inf, Transforma_Grados_Datum" when
// the formula has no solution; p is then unchanged.
// Any thread (the configured-datum reset is locked).
KT_API bool Transforma_Grados_Datum(TPuntoGrados& p, int from, int to, DString& error);
// Whether from and to (-1: the configured datum, checked as
// Transforma_Grados_Datum checks it) name one datum: a conversion between
// them leaves every point as it is.
KT_API bool Mismo_Datum(int from, int to);
