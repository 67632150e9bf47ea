// Aircotec flight instruments on a serial port: the TOP Navigator with its
// TNCOM track transfer (TProtocoloTOP), the TOP Navigator's fast PC
// transfer (TProtocoloTOP_Rapido) and the XC Trainer MXP
// (TProtocoloAircotec_XC_MXP). They download the recorded flight as a track
// with instrument values, and send and receive waypoints and routes as the
// binary messages of TramasTOP.hpp; nothing else.
//
// Operations run on the device operation thread, one at a time, with the
// port open; the cancel flag is written by the transfer dialog's thread
// (and set here when a waypoint message breaks off). Track points are
// appended under the track's use guard, since the view may draw it.
#pragma once

#include <string>

#include "gps/ProtocoloTerminal.hpp"

class TBaliza;
class TPuntVol;
struct TCabeceraTOP;

class KT_API TProtocoloTOP : public TProtocolo_Terminal {
 public:
  TProtocoloTOP();

  // TNCOM download into the first track of the vector.
  void Bajar_Track(TEventoGPS& sink, VectorP<TVolGPS>& tracks, TPuertoCom& puerto, std::atomic<bool>* cancela,
                   bool marca, TVectorTracksDisp* lista) override;
  void Enviar_Balizas(TEventoGPS& sink, TBalizas& balizas, TPuertoCom& puerto,
                      std::atomic<bool>* cancela) override;
  // Until the instrument stops sending (or the user cancels, which fails
  // only when nothing came).
  void Bajar_Balizas(TEventoGPS& sink, TBalizas& balizas, TPuertoCom& puerto,
                     std::atomic<bool>* cancela) override;
  void Enviar_Ruta(TEventoGPS& sink, TRuta& ruta, TPuertoCom& puerto, std::atomic<bool>* cancela) override;
  void Bajar_Ruta(TEventoGPS& sink, VectorP<TRuta>& rutas, TPuertoCom& puerto,
                  std::atomic<bool>* cancela) override;
  void Envia_Vuelos(TEventoGPS& sink, VectorP<TVolGPS>& tracks, TPuertoCom& puerto,
                    std::atomic<bool>* cancela) override;
  void Pregunta_Version(TEventoGPS& sink, DString& identidad, TPuertoCom& puerto, int& entero,
                        std::atomic<bool>* cancela, bool espera, DString& t2, DString& t3, DString& t4,
                        int operacion) override;
  void Apagar_GPS(TPuertoCom& puerto) override;
  // -1 (the port record's rate) for the track downloads 2, 8 and 20, else
  // 9600 [baud].
  int Baudios_Defecto(TPuertoCom& puerto, int operacion, const TConfigPuerto& registro) override;
  void Lista_Baudios(Vector<int>& baudios, int& defecto, DString& nota) override;
  // What the user must do on the instrument before the operation.
  bool Aviso_Operacion(TPuertoCom& puerto, int operacion, DString& texto) override;
  bool Bajar_Balizas_Con_Track() override;
  bool Admite_Bajar_Track(TPuertoCom& puerto) override;
  bool Admite_Enviar_Waypoints(TPuertoCom& puerto) override;
  bool Admite_Bajar_Waypoints(TPuertoCom& puerto) override;
  bool Admite_Enviar_Rutas(TPuertoCom& puerto) override;
  bool Admite_Bajar_Rutas(TPuertoCom& puerto) override;

  bool Modelo = false;  // XC Trainer: a 4-character version in the fast header

 protected:
  // A piece of the line reader and whether the line feed ended it (binary
  // messages carry that byte as data).
  int Lee_Pieza(TPuertoCom& puerto, std::string& pieza, bool& con_fin, int max_vacias,
                int max_bytes, bool falla);
  // The device texts and local-time offset of a downloaded track, and the
  // datum index of the header's TOP number (-1 when none).
  int Pon_Cabecera(TVolGPS& track, const TCabeceraTOP& cabecera);
  // Degrees of `datum` to the configured datum, then appended under the
  // track's guard (deleted when refused).
  void Anyade_Punto(TVolGPS& track, TPuntVol* p, int datum);

 private:
  // One send of `mensaje` until something comes back (5 unanswered tries
  // post F39 once; a cancel between tries fails): the reply.
  std::string Envia_Espera(TEventoGPS& sink, TPuertoCom& puerto, const std::string& mensaje,
                           std::atomic<bool>* cancela);
  // Receives one waypoint message into `baliza`: true when received.
  bool Recibe_Baliza(TEventoGPS& sink, TPuertoCom& puerto, TBaliza& baliza, std::atomic<bool>* cancela,
                     bool& fin);
};

class KT_API TProtocoloTOP_Rapido : public TProtocoloTOP {
 public:
  TProtocoloTOP_Rapido();

  // Fast download: a header announcing the points, then one line each; the
  // last ten may be missing.
  void Bajar_Track(TEventoGPS& sink, VectorP<TVolGPS>& tracks, TPuertoCom& puerto, std::atomic<bool>* cancela,
                   bool marca, TVectorTracksDisp* lista) override;
  void Lista_Baudios(Vector<int>& baudios, int& defecto, DString& nota) override;
  bool Aviso_Operacion(TPuertoCom& puerto, int operacion, DString& texto) override;
};

class KT_API TProtocoloAircotec_XC_MXP : public TProtocoloTOP_Rapido {
 public:
  TProtocoloAircotec_XC_MXP();

  void Lista_Baudios(Vector<int>& baudios, int& defecto, DString& nota) override;
  bool Aviso_Operacion(TPuertoCom& puerto, int operacion, DString& texto) override;
};
