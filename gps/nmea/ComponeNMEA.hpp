// Composers of sentences from fixes and track points, and the own satellite
// sentence of the SiRF driver.
//
// Each composer appends fields after the identifier the record was built
// with (TMensajeNMEA("GGA")); Compone_Mensaje_NMEA then gives the line.
// Every text field goes through Texto_Campo_NMEA.
#pragma once

#include "platform/Export.hpp"

class DString;
class TDatosGPSActual;
class TMensajeNMEA;
class TPuntoCoord;
class TPuntVol;

// GGA, or GGAM when the record was built as "GGAM": time, position (no
// datum change), quality 1, 5 satellites, HDOP 0, altitude [m], separation
// 0; GGAM adds the speed [knots] and course [degrees] ("-1" when not
// reported) and the mobile's name.
KT_API void Compone_GGA(TMensajeNMEA& m, const TDatosGPSActual& d);
// Magellan track point: position (datum 0), altitude [m], time, date.
KT_API void Compone_TRK_Magellan(TMensajeNMEA& m, const TPuntVol& p);
// MLR command: position (no datum change) and "EEEEEEF" followed by "C"
// (marca set) or "A".
KT_API void Compone_Comando_MLR(TMensajeNMEA& m, const TPuntoCoord& p, bool marca);

// One receiver channel as the SiRF driver reports it.
struct TCanalSatelite {
  int satelite = 0;
  int elevacion = 0;  // [degrees]
  int azimut = 0;     // [degrees]
  int estado = 0;     // tracking state; 191 = in use
};

// Channels of the own satellite sentence.
const int kCanalesSIRFGSV = 12;

// texto = "$QORSIRFGSV,<canales>,12," then for each of the 12 channels
// "<satellite>,<elevation>,<azimuth>,<0.8 in use | 0.2>,1,"; no checksum,
// no line end.
KT_API void Compone_QORSIRFGSV(DString& texto, int canales, const TCanalSatelite (&canal)[kCanalesSIRFGSV]);
