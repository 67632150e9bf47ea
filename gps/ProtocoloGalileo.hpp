// Brauniger and Flytech flight instruments: NMEA 0183-framed sentences
// whose identifiers start with "PBR" ("$PBRSNP,...*hh" CR LF).
//
//   SNP  identity: model, pilot, serial number, firmware
//   IGC  the flight record, sent back as IGC text (XON/XOFF bytes inside)
//   WPR  a waypoint sent; WPS asks for them (answered as "PBRWPS")
//   RTR  a route header or route point sent; RTS asks for the routes
//   WPX, RTX  delete every waypoint / route
//
// After each waypoint, route and delete sentence the instrument may hold
// the line with XOFF (19) until it sends XON (17).
//
// Runs on the device operation thread, one operation at a time; the cancel
// flag is the only datum shared with the user interface.
#pragma once

#include "base/DString.hpp"
#include "gps/ProtocoloTerminal.hpp"

class TMensajeNMEA;

class KT_API TProtocoloGalileo : public TProtocolo_Terminal {
 public:
  TProtocoloGalileo();

  // The base protocol's connect loop.
  bool ConectaP(TEventoGPS& sink, TPuertoCom& puerto, DString& identidad, std::atomic<bool>* cancela, int& entero,
                int operacion, DString& id2, DString& id3, DString& id4, bool espera,
                TErrorPr& error) override;
  // "SNP": identity "Brauniger Compeo ", "Flytech 5030 " or the model and a
  // blank, followed by the firmware; t2 the serial field, t3 the pilot
  // field. Fewer than 5 fields: code 1 "Error Galileo-2".
  void Pregunta_Version(TEventoGPS& sink, DString& identidad, TPuertoCom& puerto, int& entero, std::atomic<bool>* cancela,
                        bool espera, DString& t2, DString& t3, DString& t4, int operacion) override;
  // "IGC": the whole flight record into the first track; a copy of the text
  // goes to "galileo.igc" in the folder of the setting "Temporal".
  void Bajar_Track(TEventoGPS& sink, VectorP<TVolGPS>& tracks, TPuertoCom& puerto, std::atomic<bool>* cancela, bool marca,
                   TVectorTracksDisp* lista) override;
  void Enviar_Balizas(TEventoGPS& sink, TBalizas& balizas, TPuertoCom& puerto, std::atomic<bool>* cancela) override;
  // Code 1 "It is not possible to send tracks to this GPS."
  void Envia_Vuelos(TEventoGPS& sink, VectorP<TVolGPS>& tracks, TPuertoCom& puerto, std::atomic<bool>* cancela) override;
  // Appends the waypoints the instrument sends; silence ends the list.
  void Bajar_Balizas(TEventoGPS& sink, TBalizas& balizas, TPuertoCom& puerto, std::atomic<bool>* cancela) override;
  void Enviar_Ruta(TEventoGPS& sink, TRuta& ruta, TPuertoCom& puerto, std::atomic<bool>* cancela) override;
  // Downloads the waypoints, then the routes, whose points are copies of
  // the waypoints of the same name; routes without points are dropped.
  void Bajar_Ruta(TEventoGPS& sink, VectorP<TRuta>& rutas, TPuertoCom& puerto, std::atomic<bool>* cancela) override;
  // Not offered (Admite_Apagar is false): "NOP".
  void Apagar_GPS(TPuertoCom& puerto) override;
  void Borra_Waypoints(TPuertoCom& puerto) override;
  void Borra_Rutas(TPuertoCom& puerto) override;
  int Baudios_Defecto(TPuertoCom& puerto, int operacion, const TConfigPuerto& registro) override;
  void Lista_Baudios(Vector<int>& baudios, int& defecto, DString& nota) override;
  bool Bajar_Balizas_Con_Track() override;
  // Line 10 of "Comunicaciones" and CR LF; line 11 added for the track
  // downloads (operations 2 and 20). True.
  bool Aviso_Operacion(TPuertoCom& puerto, int operacion, DString& texto) override;
  bool Admite_Preguntar_Version(TPuertoCom& puerto) override;
  bool Admite_Bajar_Track(TPuertoCom& puerto) override;
  bool Admite_Enviar_Waypoints(TPuertoCom& puerto) override;
  bool Admite_Bajar_Waypoints(TPuertoCom& puerto) override;
  bool Admite_Borrar_Waypoints(TPuertoCom& puerto) override;
  bool Admite_Enviar_Rutas(TPuertoCom& puerto) override;
  bool Admite_Bajar_Rutas(TPuertoCom& puerto) override;
  bool Admite_Borrar_Rutas(TPuertoCom& puerto) override;
  bool Admite_Comando_Instrumento(TPuertoCom& puerto) override;
  bool Requiere_Activar_Puerto() override;

  // Sends the sentence; with `flujo`, waits "Comm_TimeWait_Galileo" [ms]
  // for the instrument's flow byte and, after an XOFF, up to 5 s for its
  // XON. A missing byte is no error.
  void Envia_Frase(TPuertoCom& puerto, const TMensajeNMEA& frase, bool flujo);

  // The instrument is not asked: a fixed figure.
  int Num_Puntos_Track() const { return 50000; }
  // The firmware field of the last identity.
  const DString& Version_Firmware() const { return version_firmware_; }

 protected:
  TProtocoloGalileo(const char* largo);

 private:
  DString version_firmware_;
};

// The same instrument family under its other name.
class KT_API TProtocoloFlytech5030 : public TProtocoloGalileo {
 public:
  TProtocoloFlytech5030();
};

// The identity fields of a "PBRSNP" sentence (`m` read by
// Lee_Mensaje_NMEA): identity text, t2 (field 3), t3 (field 2) and the
// firmware (field 4). Code 1 "Error Galileo-2" with the line as detail for
// fewer than 5 fields; nothing is changed then.
KT_API void Lee_SNP_Galileo(TMensajeNMEA& m, DString& identidad, DString& t2, DString& t3, DString& firmware);
// One "PBRRTS" sentence of a route download: field 3 empty or 0 starts a
// new route named by field 4 (trimmed), appended to `rutas` and made
// `actual`; otherwise copies of every waypoint of `balizas` named field 4
// are appended to `actual`. Code 1 "Error Galileo-4" for fewer than 5
// fields; a point before any header is a device data error (code 1).
KT_API void Lee_RTS_Galileo(TMensajeNMEA& m, const TBalizas& balizas, VectorP<TRuta>& rutas, TRuta*& actual);
