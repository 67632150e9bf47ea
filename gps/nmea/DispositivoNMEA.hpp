// Parsers of the device sentences that carry track points: Magellan
// "PMGNTRK" and the MLR loggers' "WPWPL" points. Errors are thrown as
// TErrorPr with code 1 and the sentence text after "$" as detail.
#pragma once

#include "platform/Export.hpp"

class TMensajeNMEA;
class TPuntVol;

// $PMGNTRK,lat,N,lon,E,alt,M|F,hhmmss.ss,A,[name],ddmmyy: position in datum
// 0, altitudes -9999 unless field 5 has a whole part, time preset to
// 1962-03-23 23:11:23.
KT_API void Lee_TRK_Magellan(TMensajeNMEA& m, TPuntVol& p);
// $WPWPL,lat,N,lon,E,<point record>: field 5 holds the point number from
// character 3, the validity letter at 8, the altitude at 10-15, the time at
// 17-22 and the date at 24-29 (1-based); parts whose characters are
// missing stay unset.
KT_API void Lee_WPL_Track_MLR(TMensajeNMEA& m, TPuntVol& p, int& numero);
