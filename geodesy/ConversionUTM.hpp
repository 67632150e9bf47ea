// The UTM conversions between geographic and UTM points, with zone choice,
// optional datum shift and zone change. Datum indexes of the datum table;
// any negative index is the configured datum. Each answers false on failure
// (error then says why); its output may be partly written.
#pragma once

#include "platform/Export.hpp"

class DString;
class TPuntoGrados;
class TPuntoUTM;
struct TZona;

// Geographic -> UTM. zona null: the zone follows from the longitude and the
// band letter from the latitude; else that zone (number and letter) is
// imposed.
KT_API bool Grados_a_UTM(const TPuntoGrados& g, TPuntoUTM& u, int datum_from, int datum_to, DString& error,
                         const TZona* zona);
// UTM -> geographic.
KT_API bool TM_a_Grados(const TPuntoUTM& u, TPuntoGrados& g, int datum_from, int datum_to, DString& error);
// Re-projects u into zone z (number and letter), configured datum.
KT_API bool Cambia_Zona_UTM(TPuntoUTM& u, const TZona& z, DString& error);
