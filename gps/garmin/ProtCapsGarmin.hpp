// What a Garmin receiver says it speaks: the link protocol, the transfer
// protocols (A numbers) and the record types (D numbers) of its protocol
// array (Garmin Device Interface, A001), kept in one record per device.
// The Garmin driver fills its record at every identification and picks the
// packet identifiers and record types of every transfer from it; a device
// that sends no protocol array is served with the defaults.
//
// A list of known models keyed by product id sits beside it; nothing fills
// it, so the device's own answer and the defaults decide everything.
#pragma once

#include <cstdint>

#include "base/DString.hpp"
#include "platform/Export.hpp"

class TPaqueteRx;
class TProtocoloGarmin;
template <class T>
class VectorP;

struct KT_API TProtCaps {
  // Defaults: model -1, waypoints D100, route header D201, no route link
  // type, track points D300, no track header type, no almanac type,
  // date-time D600, no PVT type, link L001, route transfer A200, no track,
  // almanac or PVT transfer protocol, both flags clear. The values without
  // a default keep what they held.
  void Inicializa();
  // One protocol-array entry: 'L' sets the link protocol; 'A' the transfer
  // protocol of its hundreds (0, 1, 2, 3, 5, 6, 7, 8, 9) and the flags of
  // A906 and A1006; 'D' the record type of its tens (D1xx any waypoint
  // type, the last one winning; D80x only the first). Other entries are
  // ignored.
  void Anyade_Protocolo(char letra, int numero);
  bool Track_No_A302() const { return protocolo_track != 302; }
  bool Soporta_A906() const { return a906 != 0; }
  bool Soporta_A1006() const { return a1006 != 0; }

  int32_t id_modelo = -1;
  int32_t tipo_baliza = 100;           // D1xx
  int32_t tipo_cabecera_ruta = 201;    // D20x
  int32_t tipo_enlace_ruta = -1;       // D21x
  int32_t tipo_punto_track = 300;      // D30x
  int32_t tipo_cabecera_track = -1;    // D31x
  int32_t tipo_almanac = -1;           // D50x
  int32_t tipo_fecha = 600;            // D60x
  int32_t tipo_posicion = 700;         // D70x
  int32_t tipo_pvt = -1;               // D80x
  int32_t protocolo_enlace = 1;        // L00x
  int32_t protocolo_comandos = 10;     // A0xx
  int32_t protocolo_balizas = 100;     // A1xx
  int32_t protocolo_rutas = 200;       // A2xx
  int32_t protocolo_track = -1;        // A3xx
  int32_t protocolo_almanac = -1;      // A5xx
  int32_t protocolo_fecha = 600;       // A6xx
  int32_t protocolo_posicion = 700;    // A7xx
  int32_t protocolo_pvt = -1;          // A8xx
  int32_t protocolo_a9 = -1;           // A9xx
  uint8_t a906 = 0;                    // laps
  uint8_t a1006 = 0;                   // courses
};

// The list of known models (owning, room for 50); empty.
KT_API VectorP<TProtCaps>& Modelos_Garmin();

// Resets `caps`, stores the model id, then copies every entry of the list
// with that model id over it (the last match wins).
KT_API void Busca_Modelo_Protocolo(const VectorP<TProtCaps>& modelos, int32_t id_modelo, TProtCaps& caps);

// Reads a protocol array (Pid 253) into `caps`: reset first, then one entry
// per 3 bytes (letter, little-endian 16-bit number; a rest of 1 or 2 bytes
// is ignored). Appends the entries as "%c%03d " to `texto`, after "\r\n"
// when the text is not empty. Another Pid throws code 1, line 1 of
// "Comunicaciones", "Error en el Pid_Product_Array".
KT_API void Lee_Protocol_Array(TProtCaps& caps, const TPaqueteRx& paquete, DString& texto);
// The same into the driver's record.
KT_API void Lee_Protocol_Array(TProtocoloGarmin& garmin, const TPaqueteRx& paquete, DString& texto);
