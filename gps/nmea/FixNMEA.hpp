// Parsers of NMEA 0183 sentences into a fix record: the standard position,
// motion and marine sentences, the own GGAM sentence and the sentences of
// some flight instruments ("D", "d", "VABD").
//
// Each parser takes the sentence read by TMensajeNMEA::Lee_Mensaje_NMEA, the
// fix and the port record (its datum, altitude offset param7 [m] and geoid
// flag marca). Each answers false when the sentence has too few fields and
// true otherwise unless said otherwise; values are converted to internal
// units (m, m/s, rad, K, UTC). A parser that takes a position first sets
// the altitude to -9999 (none).
#pragma once

#include "platform/Export.hpp"

class TConfigPuerto;
class TDatosGPSActual;
class TMensajeNMEA;

typedef bool (*TLectorNMEA)(TMensajeNMEA& m, TDatosGPSActual& d, const TConfigPuerto& puerto);

// Position, time, satellites, HDOP and altitude (7 fields). The altitude is
// field 9 (height above the geoid) plus the port's offset; with the port's
// geoid flag set and no separation in the sentence (field 11 below 0.001 m)
// the built-in geoid's separation is subtracted.
KT_API bool Lee_GGA(TMensajeNMEA& m, TDatosGPSActual& d, const TConfigPuerto& puerto);
// Position, date and time, speed and course (7 fields).
KT_API bool Lee_RMC(TMensajeNMEA& m, TDatosGPSActual& d, const TConfigPuerto& puerto);
// Position and time of day (5 fields); Hora_Valida tells whether a time came.
KT_API bool Lee_GLL(TMensajeNMEA& m, TDatosGPSActual& d, const TConfigPuerto& puerto);
// The own GGAM sentence: GGA plus speed [knots], course [degrees], the
// mobile's name and two texts (13 fields). False too for a wrong checksum
// while the setting "Use_Checksum_NMEA" is on.
KT_API bool Lee_GGAM(TMensajeNMEA& m, TDatosGPSActual& d, const TConfigPuerto& puerto);
KT_API bool Lee_VTG(TMensajeNMEA& m, TDatosGPSActual& d, const TConfigPuerto& puerto);
// Relative wind: angle (L = to port) into 0..2 pi, speed in knots.
KT_API bool Lee_VWR(TMensajeNMEA& m, TDatosGPSActual& d, const TConfigPuerto& puerto);
// True wind, read like VWR.
KT_API bool Lee_VWT(TMensajeNMEA& m, TDatosGPSActual& d, const TConfigPuerto& puerto);
KT_API bool Lee_MTW(TMensajeNMEA& m, TDatosGPSActual& d, const TConfigPuerto& puerto);
KT_API bool Lee_VHW(TMensajeNMEA& m, TDatosGPSActual& d, const TConfigPuerto& puerto);
KT_API bool Lee_HDT(TMensajeNMEA& m, TDatosGPSActual& d, const TConfigPuerto& puerto);
// Depth below the transducer: the whole metres (or feet) of field 1.
KT_API bool Lee_DBT(TMensajeNMEA& m, TDatosGPSActual& d, const TConfigPuerto& puerto);
// Flight instrument "D" (13 fields).
KT_API bool Lee_D(TMensajeNMEA& m, TDatosGPSActual& d, const TConfigPuerto& puerto);
// Flight instrument "d": vario only; answers whether it carried one.
KT_API bool Lee_d(TMensajeNMEA& m, TDatosGPSActual& d, const TConfigPuerto& puerto);
// Flight instrument "VABD" (13 fields).
KT_API bool Lee_VABD(TMensajeNMEA& m, TDatosGPSActual& d, const TConfigPuerto& puerto);
// A waypoint as the fix of another mobile: position, name, time now.
KT_API bool Lee_WPL(TMensajeNMEA& m, TDatosGPSActual& d, const TConfigPuerto& puerto);

// The parser of a sentence identifier (without talker: "GGA", "D"); null
// when there is none.
KT_API TLectorNMEA Lector_NMEA(const char* identificador);

// Pressure altitude [m] of a pressure [hPa] by the instruments' polynomial,
// held to -300..9999.
KT_API double Altitud_Presion(double hpa);
// GGAM altitude [m]: whole units of field 9 plus those of field 11, each
// in feet when its unit field (10, 12) begins with "F" or "f".
KT_API double Altitud_GGAM(TMensajeNMEA& m);

// The position reader of receiver detection and of sentences handed in as
// text: GGA and RMC when the setting "Comanda_NMEA_MovingMap" is empty or
// names them, GGAM always (the parser's answer); GSV gathers the group into
// Sentencias_GSV (cleared when the previous identifier was not "GSV") and
// GSA into Sentencia_GSA, both answering false; anything else false.
KT_API bool Lee_Posicion_NMEA(TMensajeNMEA& m, TDatosGPSActual& d, const TConfigPuerto& puerto,
                              const char* identificador_anterior);
