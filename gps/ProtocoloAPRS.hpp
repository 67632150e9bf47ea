// APRS position reports from a terminal node controller (TNC) in monitor
// mode: one text line per received packet,
//   SOURCE>DEST,PATH:<information field>
// whose first information character is the APRS data type identifier
// (APRS Protocol Reference 1.0.1). Uncompressed positions ("!", "=", "@",
// objects ";"), compressed positions (base 91), Mic-E ("`", "'") and raw
// NMEA ("$") become fix records named after the sending station, so that
// every station is a mobile of its own on the map.
//
// The line parser is a pure function; the protocol runs on the real-time
// thread of its port.
#pragma once

#include "gps/ProtocoloTerminal.hpp"

class TConfigPuerto;
class TDatosGPSActual;

// One monitor line into the fix; true when it was a position report. The
// port record gives the datum of uncompressed positions. A raw NMEA report
// that does not read fills `error`.
KT_API bool Lee_Linea_APRS(const char* linea, TDatosGPSActual& dato, const TConfigPuerto& registro,
                           TErrorPr& error);
// Uncompressed latitude/longitude: `texto` points at the character before
// the position ("4903.50N/07201.75W..." follows it).
KT_API bool Lee_Posicion_APRS(const char* texto, TDatosGPSActual& dato, const TConfigPuerto& registro);
// Base-91 compressed position of an information field (14th character
// "}"): true when the position is valid.
KT_API bool Lee_Posicion_Comprimida_APRS(const char* campo, TDatosGPSActual& dato);
// Mic-E: latitude and flags in the destination (the path text up to its
// first ","), longitude in information bytes 2 to 4.
KT_API bool Lee_Mic_E(const char* campo, const char* ruta, TDatosGPSActual& dato);

class KT_API TProtocolo_APRS : public TProtocolo_Terminal {
 public:
  TProtocolo_APRS();

  // 300 ms between bytes, DTR and RTS raised; true at once.
  bool ConectaP(TEventoGPS& sink, TPuertoCom& puerto, DString& identidad, std::atomic<bool>* cancela, int& entero,
                int operacion, DString& id2, DString& id3, DString& id4, bool espera,
                TErrorPr& error) override;
  // Reads lines until one is a position report (into the batch's last
  // record) or the monitor is stopped.
  bool Pregunta_Datos_Actual(TVecDatosGPSActual& datos, TPuertoCom& puerto, TMonitorProc* monitor, bool marca,
                             TErrorPr& error, TEventoGPS* sink) override;
  void Lista_Baudios(Vector<int>& baudios, int& defecto, DString& nota) override;
  int Baudios_Defecto(TPuertoCom& puerto, int operacion, const TConfigPuerto& registro) override;
  bool Admite_Tiempo_Real(TPuertoCom& puerto) override;
  bool Bajar_Balizas_Con_Track() override;
};
