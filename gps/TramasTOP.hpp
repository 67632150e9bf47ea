// The wire formats of the Aircotec flight instruments (TOP Navigator,
// XC Trainer): the 31-byte binary waypoint message, the acknowledgement
// and the route header, and the text lines of the two track downloads
// (TNCOM: a header, position packets and time-and-wind packets; fast: a
// header and short or long position lines). Positions count from 0.
//
// Pure functions from bytes to records and back: nothing here touches a
// port. Decoders check the length they are given before reading a byte;
// their errors are thrown as TErrorPr with code 1.
//
// Hexadecimal fields are upper-case digits read with Hex_a_Entero, that is
// as two's-complement numbers of 4 bits per digit; "00-prefixed" fields get
// "00" in front and are never negative. Angles are hundredths of a minute
// of arc, except in the long fast packets (1/400 minute).
#pragma once

#include <cstdint>
#include <string>

#include "base/DString.hpp"
#include "base/Temps.hpp"
#include "platform/Export.hpp"

class TBaliza;
class TPuntVol;

// Message lengths [bytes].
constexpr int kLongBalizaTOP = 31;
constexpr int kLongAcuseTOP = 7;
constexpr int kLongCabeceraRutaTOP = 8;

// "@@WP", 0xC1, altitude (u16, high byte first; 0 when negative, else its
// low 16 bits), the name (characters of code 128 or above removed, padded
// with blanks, cut to 11), 'D' 'E' 4 0, latitude and longitude (signed 24
// bits, low byte first, hundredths of a minute of the degrees given,
// truncated), the exclusive or of bytes 2 to 27, CR LF.
KT_API std::string Compone_Baliza_TOP(const TBaliza& baliza, double lon, double lat);
// "@@OK", 'O' ^ 'K', CR LF.
KT_API std::string Compone_Acuse_TOP();
// "@@RT", the count's low byte, the exclusive or of bytes 2 to 4, CR LF.
KT_API std::string Compone_Cabecera_Ruta_TOP(int puntos);

// A waypoint message of at least 28 bytes beginning "@@WP": the name (all
// 11 characters), altitude [m] and position (degrees as sent). Throws
// (1, F1, "Wrong coordinates received. y>90º ! " + data) for a latitude
// above 100 degrees or an 'X' after the first character of the name.
KT_API void Lee_Baliza_TOP(const std::string& mensaje, TBaliza& baliza);

// What a track header carries.
struct KT_API TCabeceraTOP {
  DString serie;  // serial number as decimal text
  DString version;
  int byte_instrumento = 0;
  TTemps inicio;                // as the instrument keeps it (local time)
  TTemps fin;                   // TNCOM only
  int datum_top = 0;            // the instrument's datum number
  DString sitio;                // TNCOM only
  int palabra_instrumento = 0;  // TNCOM only
  double valores[2] = {0, 0};   // TNCOM only
  int puntos = 0;               // fast only: points announced
  bool tn = false;              // fast only: an "@tn" header
};

// Line kinds of the TNCOM download, by length (line feeds removed).
enum ETipoLineaTNCOM {
  TNCOM_CABECERA,
  TNCOM_POSICION,
  TNCOM_HORA_VIENTO,
  TNCOM_FIN,
  TNCOM_VACIA,
  TNCOM_OTRA
};
KT_API ETipoLineaTNCOM Tipo_Linea_TNCOM(int longitud);

// A TNCOM header line (78 or 79 characters).
KT_API void Lee_Cabecera_TNCOM(const std::string& linea, TCabeceraTOP& cabecera);
// A TNCOM position packet (31 characters): position [degrees of the
// instrument's datum] into p.coord, altitude into the point's altitude and
// barometric altitude, vertical, indicated and ground speed [m/s] and the
// heading [degrees]. The time is the caller's.
KT_API void Lee_Posicion_TNCOM(const std::string& linea, TPuntVol& p);
// A TNCOM time-and-wind packet (15 characters): time of day, wind speed
// [m/s] and direction [whole degrees].
struct TVientoTOP {
  int hora = 0, minuto = 0, segundo = 0;
  double velocidad = 0;
  int direccion = 0;
};
KT_API void Lee_Hora_Viento_TNCOM(const std::string& linea, TVientoTOP& v);

// A fast header (33, 38 or 39 characters beginning "@tn" or "@xc"); the
// version has 4 characters with `modelo`. Throws (1, F59 + "\r\n Len: "
// + length + "\r\n Data: " + line, line) for another length and (1, "Error
// en el inicio del header", line) for another beginning.
KT_API void Lee_Cabecera_Rapida(const std::string& linea, bool modelo, TCabeceraTOP& cabecera);
// A fast position line (at least 23 characters; a long packet above 25):
// position [degrees], altitude [m] into the point; `segundos` the long
// packet's seconds since the header time. Answers whether it was long.
// Throws (1, "Error en la longitud del paquete", line) below 23.
KT_API bool Lee_Posicion_Rapida(const std::string& linea, TPuntVol& p, int& segundos);
