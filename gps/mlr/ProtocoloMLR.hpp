// MLR receivers: NMEA 0183 with the proprietary "$PMLR" commands, and a
// packet mode at a higher rate for the bulk transfers (PaqueteMLR.hpp).
//
// TProtocolo_MLR_Nmea does everything in NMEA mode: the receiver streams
// its waypoints, routes or track points as GPWPL and GPRTE sentences and
// the driver picks them out of the stream. TProtocoloMLR downloads tracks
// and waypoints in packet mode and routes from the NMEA stream. Every
// packet transfer ends, also on failure, with the receiver back in NMEA
// mode at 4800 baud (Sale_Modo_Transferencia).
//
// Both run on the device operation thread with the port open; real-time
// fixes come through the terminal protocol's NMEA reception.
#pragma once

#include <string>
#include <vector>

#include "gps/ProtocoloNMEA.hpp"

class TFuenteBytesMLR;
class TPuntVol;
class TBaliza;
class TPuntoCoord;

// Appends to a "$PMLR," command ending in a comma its checksum (the sum
// of every byte from "$" on, taken as signed 8-bit numbers, as "%04X")
// and CR LF.
KT_API void Anyade_Checksum_MLR(DString& comando);

// Stored commands.
extern KT_API const char* const kComandoNMEA_MLR;       // "$PMLR,06,00,02A9\r\n": back to NMEA mode
extern KT_API const char* const kComandoIdentidad_MLR;  // "$PMLR,26,01,01,0339\r\n"
// The packet-mode switch of a track ('T') or waypoint ('W') download at
// `baudios` [baud]; null when the receiver has none for that rate.
KT_API const char* Comando_Paquetes_MLR(char tipo, int baudios);

class KT_API TProtocolo_MLR_Nmea : public TProtocoloNMEA {
 public:
  TProtocolo_MLR_Nmea();

  void Pregunta_Version(TEventoGPS& sink, DString& identidad, TPuertoCom& puerto, int& entero, std::atomic<bool>* cancela,
                        bool espera, DString& t2, DString& t3, DString& t4, int operacion) override;
  // Track points streamed as GPWPL "TR0000", "TR0001"... into the first
  // track of the vector.
  void Bajar_Track(TEventoGPS& sink, VectorP<TVolGPS>& tracks, TPuertoCom& puerto, std::atomic<bool>* cancela, bool marca,
                   TVectorTracksDisp* lista) override;
  // One GPWPL per waypoint, 500 ms apart.
  void Enviar_Balizas(TEventoGPS& sink, TBalizas& balizas, TPuertoCom& puerto, std::atomic<bool>* cancela) override;
  void Envia_Vuelos(TEventoGPS& sink, VectorP<TVolGPS>& tracks, TPuertoCom& puerto, std::atomic<bool>* cancela) override;
  // The receiver's waypoint stream until a name comes again.
  void Bajar_Balizas(TEventoGPS& sink, TBalizas& balizas, TPuertoCom& puerto, std::atomic<bool>* cancela) override;
  // The route points as GPWPL, then GPRTE sentences of 5 points.
  void Enviar_Ruta(TEventoGPS& sink, TRuta& ruta, TPuertoCom& puerto, std::atomic<bool>* cancela) override;
  void Bajar_Ruta(TEventoGPS& sink, VectorP<TRuta>& rutas, TPuertoCom& puerto, std::atomic<bool>* cancela) override;
  void Caracteristicas_Nmea(bool& opcion1, bool& opcion2) override;
  int Baudios_Defecto(TPuertoCom& puerto, int operacion, const TConfigPuerto& registro) override;
  bool Admite_Bajar_Track(TPuertoCom& puerto) override;
  bool Admite_Enviar_Tracks(TPuertoCom& puerto) override;
  bool Admite_Bajar_Waypoints(TPuertoCom& puerto) override;
  bool Admite_Enviar_Rutas(TPuertoCom& puerto) override;
  void Lista_Baudios(Vector<int>& baudios, int& defecto, DString& nota) override;
  bool Bajar_Balizas_Con_Track() override;
  bool Aviso_Operacion(TPuertoCom& puerto, int operacion, DString& texto) override;
  bool Aviso_Operacion2(TPuertoCom& puerto, int operacion, DString& texto) override;
  // The map's lines (TMapaVectorialBase::Lineas) by Envia_Lineas_MLR; no
  // map is refused as the base refuses the operation ("NOP").
  void Enviar_MapaVectorial(TEventoGPS& sink, TPuertoCom& puerto, TMapaVectorial* mapa, std::atomic<bool>* cancela) override;

  // Map lines as GPWPL commands (the first point of a line flagged), each
  // followed by 500 ms.
  void Envia_Lineas_MLR(TEventoGPS& sink, TPuertoCom& puerto, const std::vector<std::vector<TPuntoCoord>>& lineas,
                        std::atomic<bool>* cancela);
  // Points the device holds for track `indice` (below 1: its whole log).
  // Without the logger flag 8000; without a port 32000.
  virtual int Num_Puntos_Track(TPuertoCom* puerto, int indice);
  // Back to NMEA mode at 4800 baud, port purged.
  void Sale_Modo_Transferencia(TPuertoCom& puerto);

  bool Es_Logger = false;    // the device is asked for its number of track points
  bool Barometrico = false;  // downloaded altitudes are barometric

 protected:
  // Sends a GPWPL of `baliza` and the 500 ms after it.
  void Envia_WPL(TPuertoCom& puerto, const TBaliza& baliza);
};

class KT_API TProtocoloMLR : public TProtocolo_MLR_Nmea {
 public:
  TProtocoloMLR();

  // Track points in packet mode at the validated rate.
  void Bajar_Track(TEventoGPS& sink, VectorP<TVolGPS>& tracks, TPuertoCom& puerto, std::atomic<bool>* cancela, bool marca,
                   TVectorTracksDisp* lista) override;
  // Then checks the upload against a download of the device's waypoints.
  void Enviar_Balizas(TEventoGPS& sink, TBalizas& balizas, TPuertoCom& puerto, std::atomic<bool>* cancela) override;
  // Waypoints in packet mode.
  void Bajar_Balizas(TEventoGPS& sink, TBalizas& balizas, TPuertoCom& puerto, std::atomic<bool>* cancela) override;
  // Waypoints and routes from the NMEA stream.
  void Bajar_Ruta(TEventoGPS& sink, VectorP<TRuta>& rutas, TPuertoCom& puerto, std::atomic<bool>* cancela) override;
  void Apagar_GPS(TPuertoCom& puerto) override;
  bool Admite_Preguntar_Version(TPuertoCom& puerto) override;
  bool Admite_Bajar_Waypoints(TPuertoCom& puerto) override;
  bool Admite_Bajar_Rutas(TPuertoCom& puerto) override;
  void Lista_Baudios(Vector<int>& baudios, int& defecto, DString& nota) override;
  bool Bajar_Balizas_Con_Track() override;

  // The transfer rate made of the port record's rate [baud].
  virtual int Valida_Baudios(int baudios);
  // The start ("DEBUT") or end ("FIN") word of a packet: header bytes 4
  // and 5, then the rest read from the channel.
  static void Comprueba_Marca(TFuenteBytesMLR& canal, const std::string& cabecera, const char* palabra);
  void Lee_Punto_Track(const std::string& registro, TPuntVol& punto);
  void Lee_Baliza(const std::string& registro, TBaliza& baliza);

 private:
  // Sends the switch, moves the port to the rate: the milliseconds the
  // port took.
  int Entra_Modo_Paquetes(TEventoGPS& sink, TPuertoCom& puerto, char tipo, int& inicio_ms);
  void Descarga_Track(TEventoGPS& sink, TVolGPS& track, TPuertoCom& puerto, std::atomic<bool>* cancela, int indice);
  void Descarga_Balizas(TEventoGPS& sink, TBalizas& balizas, TPuertoCom& puerto, std::atomic<bool>* cancela);
  void Vuelve_A_NMEA(TPuertoCom& puerto);
};
