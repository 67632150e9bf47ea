// Magellan receivers over their own NMEA-style sentences ("PMGN..."):
// identity, the track log, waypoints and routes both ways, and the three
// deletes. Live positions come through the terminal's NMEA reception.
//
// Downloads run with the receiver's handshake: every waypoint or route
// sentence is acknowledged with "PMGNCSM" and the two checksum characters
// as received (the checksum itself is not tested); the track log comes
// after "HANDOFF", without acknowledgements.
//
// Runs on the device operation thread (or the real-time thread) with the
// port open; the cancel flag is written by the user interface.
#pragma once

#include "gps/ProtocoloTerminal.hpp"

class TBaliza;
class TMensajeNMEA;

class KT_API TProtocoloMagellan : public TProtocolo_Terminal {
 public:
  TProtocoloMagellan();

  // "$PMGNCMD,<palabra>[,<argumento>]*hh".
  void Envia_Comando(TPuertoCom& puerto, const char* palabra, const char* argumento = nullptr);
  // "$PMGNCSM,<checksum>*hh": the acknowledgement of a received sentence.
  void Envia_Acuse(TPuertoCom& puerto, const char* checksum);
  // "$PMGNWPL,..." of the waypoint, then 500 ms.
  void Envia_Baliza(TPuertoCom& puerto, const TBaliza& baliza);

  // The USB pseudo-port fails (code 0); else the base loop, then DTR on.
  bool ConectaP(TEventoGPS& sink, TPuertoCom& puerto, DString& identidad, std::atomic<bool>* cancela,
                int& entero, int operacion, DString& id2, DString& id3, DString& id4, bool espera,
                TErrorPr& error) override;
  void Pregunta_Version(TEventoGPS& sink, DString& identidad, TPuertoCom& puerto, int& entero,
                        std::atomic<bool>* cancela, bool espera, DString& t2, DString& t3, DString& t4,
                        int operacion) override;
  // Into the first track of the vector; a gap above 600 s starts a segment.
  void Bajar_Track(TEventoGPS& sink, VectorP<TVolGPS>& tracks, TPuertoCom& puerto, std::atomic<bool>* cancela,
                   bool marca, TVectorTracksDisp* lista) override;
  void Enviar_Balizas(TEventoGPS& sink, TBalizas& balizas, TPuertoCom& puerto,
                      std::atomic<bool>* cancela) override;
  // Every point of every track as "PMGNTRK", 100 ms apart; not cancellable.
  void Envia_Vuelos(TEventoGPS& sink, VectorP<TVolGPS>& tracks, TPuertoCom& puerto,
                    std::atomic<bool>* cancela) override;
  void Bajar_Balizas(TEventoGPS& sink, TBalizas& balizas, TPuertoCom& puerto,
                     std::atomic<bool>* cancela) override;
  // The route's waypoints, then the numbered "PMGNRTE" sentences naming
  // them (as many as 82-character sentences need).
  void Enviar_Ruta(TEventoGPS& sink, TRuta& ruta, TPuertoCom& puerto, std::atomic<bool>* cancela) override;
  // The receiver's waypoints first (the route sentences name them), then
  // the routes.
  void Bajar_Ruta(TEventoGPS& sink, VectorP<TRuta>& rutas, TPuertoCom& puerto,
                  std::atomic<bool>* cancela) override;
  void Borra_Track(TPuertoCom& puerto) override;
  void Borra_Waypoints(TPuertoCom& puerto) override;
  void Borra_Rutas(TPuertoCom& puerto) override;
  int Baudios_Defecto(TPuertoCom& puerto, int operacion, const TConfigPuerto& registro) override;
  void Lista_Baudios(Vector<int>& baudios, int& defecto, DString& nota) override;
  bool Bajar_Balizas_Con_Track() override;
  bool Admite_USB() override;

  bool Admite_Preguntar_Version(TPuertoCom& puerto) override;
  bool Admite_Tiempo_Real(TPuertoCom& puerto) override;
  bool Admite_Bajar_Track(TPuertoCom& puerto) override;
  bool Admite_Enviar_Tracks(TPuertoCom& puerto) override;
  bool Admite_Enviar_Waypoints(TPuertoCom& puerto) override;
  bool Admite_Bajar_Waypoints(TPuertoCom& puerto) override;
  bool Admite_Borrar_Track(TPuertoCom& puerto) override;
  bool Admite_Borrar_Waypoints(TPuertoCom& puerto) override;
  bool Admite_Borrar_Rutas(TPuertoCom& puerto) override;
  bool Admite_Enviar_Rutas(TPuertoCom& puerto) override;
  bool Admite_Bajar_Rutas(TPuertoCom& puerto) override;

 private:
  // Reads one piece (fail flag set) and parses it into m.
  void Lee_Frase(TPuertoCom& puerto, TMensajeNMEA& m, DString& trozo, int max_vacias);
};
