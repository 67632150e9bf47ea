// Receivers that speak the SiRF binary protocol: frames
//   0xA0 0xA2, payload length (2 bytes, most significant first), payload,
//   15-bit checksum (sum of the payload bytes, 2 bytes), 0xB0 0xB3,
// of which the navigation message (identifier 2: earth-centred position,
// GPS week and time of week) gives the fix and the tracking message
// (identifier 4: 12 receiver channels) the satellites, handed on as the own
// sentence "$QORSIRFGSV". The driver only listens: it never switches the
// receiver's mode nor configures it.
//
// Runs on the thread of the operation (real-time or device operation
// thread); the protocol object keeps no state of a connection.
#pragma once

#include <cstdint>

#include "base/DString.hpp"
#include "gps/Protocolo.hpp"

class TRscombase;

// Longest payload accepted [bytes].
const int kMaxPayloadSirf = 500;

// One received frame.
struct KT_API TMensajeSirf {
  uint16_t Longitud = 0;  // payload length as received
  DString Datos;          // the payload (Longitud bytes; byte 0 is the identifier)

  // Byte i of the payload (0 beyond its end).
  uint8_t Byte(int i) const { return i >= 0 && i < Longitud ? uint8_t(Datos.c_str()[i]) : 0; }
  int Identificador() const { return Longitud > 0 ? Byte(0) : -1; }
};

// Reads the next frame from the channel (every read waits at most 2 s;
// channel failures are thrown as TXErrorRScom). False with `error` filled:
// code 1 "Timeout error in start byte" when nothing comes, code 0 "Error,
// received data is not SIRF protocol!" after 500 bytes that are not a start
// byte; later failures (second start byte, length, payload, checksum, end
// bytes) set only the text and keep the code the caller gave.
KT_API bool Lee_Trama_Sirf(TRscombase& puerto, TMensajeSirf& trama, TErrorPr& error);

// The 15-bit checksum of a payload.
KT_API uint16_t Checksum_Sirf(const char* datos, int n);

// Navigation message (identifier 2, at least 41 bytes) into the fix:
// position from the earth-centred X, Y, Z [m] on datum 0, valid when the
// mode byte's position solution (bits 0-2) is not 0, HDOP as received, and the UTC time of the GPS week and time of week. False
// when the payload is too short.
KT_API bool Lee_Navegacion_Sirf(const TMensajeSirf& trama, TDatosGPSActual& dato);
// Tracking message (identifier 4, at least 185 bytes) into the fix's
// satellite sentence ("$QORSIRFGSV"; the GSA sentence is cleared). False
// when the payload is too short.
KT_API bool Lee_Seguimiento_Sirf(const TMensajeSirf& trama, TDatosGPSActual& dato);

// UTC of a GPS time: `semana` is the week as a receiver sends it (only its
// 10 low bits count: the week number rolls over every 1024 weeks) and
// `segundos` the time of week [s]. The 1024-week era is the one nearest to
// `referencia` (the device clock); the GPS-UTC leap seconds in force then are
// subtracted.
KT_API void Hora_GPS_a_UTC(int semana, double segundos, const TTempsUTC& referencia, TTempsUTC& hora);
// GPS time minus UTC [s] at a GPS time given as seconds since 1970.
KT_API int Segundos_Intercalares_GPS(double segs1970_gps);

class KT_API TProtocolo_Sirf : public TProtocolo {
 public:
  TProtocolo_Sirf();

  // Reads frames until one comes (while `espera` is set and no cancel).
  bool ConectaP(TEventoGPS& sink, TPuertoCom& puerto, DString& identidad, std::atomic<bool>* cancela, int& entero,
                int operacion, DString& id2, DString& id3, DString& id4, bool espera,
                TErrorPr& error) override;
  // "Sirf" once a frame was read (at most 4 tries; the last error is
  // thrown).
  void Pregunta_Version(TEventoGPS& sink, DString& identidad, TPuertoCom& puerto, int& entero, std::atomic<bool>* cancela,
                        bool salta, DString& t2, DString& t3, DString& t4, int operacion) override;
  // Reads up to 50 frames until a navigation message fills the batch's last
  // record; tracking messages fill its satellite sentence on the way.
  bool Pregunta_Datos_Actual(TVecDatosGPSActual& datos, TPuertoCom& puerto, TMonitorProc* monitor, bool marca,
                             TErrorPr& error, TEventoGPS* sink) override;
  int Baudios_Defecto(TPuertoCom& puerto, int operacion, const TConfigPuerto& registro) override;
  bool Admite_Tiempo_Real(TPuertoCom& puerto) override;
  void Lista_Baudios(Vector<int>& baudios, int& defecto, DString& nota) override;
  bool Bajar_Balizas_Con_Track() override;
};
