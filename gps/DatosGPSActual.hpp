// One fix as a device protocol delivers it, and the batch of one real-time
// read.
//
// Values are internal units: metres, m/s, radians, kelvin, UTC. A presence
// flag (Hay_*) tells whether the value it guards was received; values
// without a flag are always meaningful. The record is a plain value type
// that owns only its texts: any thread, no lock.
#pragma once

#include <cstdint>

#include "base/DString.hpp"
#include "base/Temps.hpp"
#include "base/VectorI.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "platform/Export.hpp"

class TPuntVol;

// Connection states of TDatosGPSActual::Estado.
enum : int32_t {
  ESTADO_GPS_SIN_DATOS = 0,     // no position data (time-out or error)
  ESTADO_GPS_DATOS = 1,         // data received
  ESTADO_GPS_SIN_CONEXION = 2,  // not yet connected
};

// Altitude of Punto while a parser has taken a position without one [m].
const float kSinAltitudGPS = -9999.0f;

class KT_API TDatosGPSActual {
public:
  TDatosGPSActual();
  TDatosGPSActual(const TDatosGPSActual& other);
  TDatosGPSActual& operator=(const TDatosGPSActual& other);
  ~TDatosGPSActual();

  // Fills a track point from the record (the record is unchanged): position,
  // time, altitude, satellites and speed always; the barometric altitude is
  // -1000 (none) unless the record carries one; the course only when it is
  // at least 0; vario, airspeed and temperature only when flagged.
  void Copia_A_Punto(TPuntVol& punto) const;

  TPuntoCoord Punto;              // altura: the fix altitude [m]
  TTempsUTC Hora;                 // UTC date and time of the fix
  bool Hora_Valida = true;        // the time was received
  bool Posicion_Valida = false;   // the receiver has a position fix
  int32_t Num_Satelites = -1;     // satellites in use; -1 = not reported
  bool Diferencial = false;       // differential fix
  double Velocidad = -1.0;        // over ground [m/s]; -1 = not reported
  double Rumbo = -1.0;            // over ground [rad]; -1 = not reported
  DString Nombre;                 // the mobile's name; empty = own receiver
  double HDOP = 0.0;
  DString Sentencia_Posicion;     // last position sentence, after the "$"
  DString Texto_GGAM;             // a mobile's text
  DString Texto2_GGAM;            // second text of a GGAM sentence
  DString Sentencias_GSV;         // GSV sentences of the group, each with "$"
  DString Sentencia_GSA;          // last GSA sentence with "$"
  DString Protocolo;              // short name of the producing protocol
  DString Texto_Evento;           // attribute text of a live-tracking position
  DString Texto_Reserva;          // event text of a live-tracking position
  int32_t Estado = ESTADO_GPS_SIN_CONEXION;
  bool Ultimo_Del_Movil = true;   // latest of its mobile within the batch
  // Milliseconds spent waiting for the line plus 10000 per extra read call.
  int32_t Diagnostico_Lectura = 0;
  double Vario = 0.0;             // vertical speed [m/s]
  double Valor_Reserva = 0.0;     // carried, not interpreted
  double Altitud_Baro = 0.0;      // [m]
  double Valor_D3 = 0.0;          // field 3 of instrument sentence "D"
  double Velocidad_Vuelo = 0.0;   // airspeed, in the instrument's unit
  double Temperatura = 0.0;       // outside air [K]
  double Valor_D6 = 0.0;          // field 6 of "D"
  double Velocidad_D7 = 0.0;      // field 7 of "D" [m/s]
  double Valor_D8 = 0.0;          // field 8 of "D"
  double Viento_Velocidad = 0.0;  // true wind [m/s]
  double Viento_Direccion = 0.0;  // true wind [rad] (field 10 of "D" as received)
  double Valor_VABD13 = 0.0;      // field 13 of "VABD"
  double Velocidad_D12 = 0.0;     // field 12 of "D" [m/s]
  double Rumbo_Proa = -1.0;       // heading [rad]
  double Velocidad_Agua = 0.0;    // through water [m/s]
  double Temperatura_Agua = 0.0;  // [K]
  double Profundidad = 0.0;       // below transducer [m]
  double Viento_Rel_Velocidad = 0.0;  // [m/s]
  double Viento_Rel_Angulo = 0.0;     // [rad], 0 to 2 pi
  bool Usar_Ultimo = true;        // takes part in the latest-per-mobile choice
  bool Hay_Vario = false;
  bool Hay_Reserva1 = false;      // carried, not interpreted
  bool Hay_Altitud_Baro = false;
  bool Hay_Velocidad_Vuelo = false;
  bool Hay_Temperatura = false;
  bool Hay_Reserva2 = false;      // carried, not interpreted
  bool Hay_Viento = false;        // guards both true-wind values
  bool Hay_Reserva3 = false;      // carried, not interpreted
  bool Hay_Velocidad_D12 = false;
  bool Hay_Velocidad_Agua = false;
  bool Hay_Temperatura_Agua = false;
  bool Hay_Profundidad = false;
  bool Hay_Viento_Rel = false;    // guards both relative-wind values
  bool Hay_Rumbo_Proa = false;
  // Cleared by a live-tracking record that carries only an attribute.
  bool Con_Posicion = true;
  bool Pide_Geocode = false;      // the mobile's place is wanted
  double Fineza = 0.0;            // glide ratio delivered by the instrument
  bool Hay_Fineza = false;
};

// The batch of one real-time read: an owning vector that always holds at
// least one record (the readers write into Ultimo()). The real-time thread
// trims it to its first record before each read (Deja_Ultimo).
class KT_API TVecDatosGPSActual : public Vector<TDatosGPSActual> {
public:
  TVecDatosGPSActual();
};

// An entry of the latest-per-mobile walk: a mobile's name, the index of its
// latest record so far and that record's time.
struct TPuntId {
  DString nombre;
  int indice = -1;
  TTempsUTC hora;
};

// Marks the latest record of every mobile in the batch (Ultimo_Del_Movil):
// per name (exact comparison; empty = own receiver) the record with the
// latest time, the later one in the batch on equal times. Records whose
// Usar_Ultimo is false are cleared and never marked.
KT_API void Marca_Ultimos_Moviles(TVecDatosGPSActual& datos);
