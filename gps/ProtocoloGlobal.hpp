// Auto-detection: the protocol of a port record that does not fix the
// receiver type. At every connection it builds a short list of candidate
// protocols suited to the operation, asks each in turn for its identity
// until one answers, remembers the winner (the port object's Candidato and
// the setting "Last_Autodetect_Protocol") and from then on hands every
// device operation of that port object to the winner.
//
// The candidates belong to the port object (TPuertoCom::Candidatos), so two
// ports auto-detecting at the same time never share a list. A remembered
// index beyond the list in use (the setting serves both lists) starts the
// search at the first candidate.
#pragma once

#include "gps/Protocolo.hpp"

class KT_API TProtocoloGlobal : public TProtocolo {
 public:
  TProtocoloGlobal();

  // Builds the candidates of an operation (14: NMEA, SiRF and, on port 0,
  // Garmin; any other: Garmin, MLR, Magellan, Brauniger IQ-Compeo,
  // Digifly) into the port object, replacing those it had.
  static void Crea_Candidatos(TPuertoCom& puerto, int operacion);
  // The candidate the port object has selected (its Candidato brought into
  // the list first); the code-14 list of port 0 when it has none yet.
  static TProtocolo& Candidato(TPuertoCom& puerto);

  bool ConectaP(TEventoGPS& sink, TPuertoCom& puerto, DString& identidad, std::atomic<bool>* cancela, int& entero,
                int operacion, DString& id2, DString& id3, DString& id4, bool espera, TErrorPr& error) override;
  void Pregunta_Version(TEventoGPS& sink, DString& identidad, TPuertoCom& puerto, int& entero, std::atomic<bool>* cancela,
                        bool salta, DString& t2, DString& t3, DString& t4, int operacion) override;
  void Bajar_Track(TEventoGPS& sink, VectorP<TVolGPS>& tracks, TPuertoCom& puerto, std::atomic<bool>* cancela, bool marca,
                   TVectorTracksDisp* lista) override;
  void Enviar_Balizas(TEventoGPS& sink, TBalizas& balizas, TPuertoCom& puerto, std::atomic<bool>* cancela) override;
  void Envia_Vuelos(TEventoGPS& sink, VectorP<TVolGPS>& tracks, TPuertoCom& puerto, std::atomic<bool>* cancela) override;
  void Bajar_Balizas(TEventoGPS& sink, TBalizas& balizas, TPuertoCom& puerto, std::atomic<bool>* cancela) override;
  void Enviar_Ruta(TEventoGPS& sink, TRuta& ruta, TPuertoCom& puerto, std::atomic<bool>* cancela) override;
  void Bajar_Ruta(TEventoGPS& sink, VectorP<TRuta>& rutas, TPuertoCom& puerto, std::atomic<bool>* cancela) override;
  bool Pregunta_Datos_Actual(TVecDatosGPSActual& datos, TPuertoCom& puerto, TMonitorProc* monitor, bool marca,
                             TErrorPr& error, TEventoGPS* sink) override;
  void Apagar_GPS(TPuertoCom& puerto) override;
  void Set_Nombre_Usuario(const char* nombre, TPuertoCom& puerto) override;
  void Borra_Track(TPuertoCom& puerto) override;
  void Set_Track_Interval(TPuertoCom& puerto, int intervalo) override;
  void Enviar_Almanac(TEventoGPS& sink, TPuertoCom& puerto, TAlmanac& almanac, bool cancela) override;
  void Bajar_Almanac(TEventoGPS& sink, TPuertoCom& puerto, TAlmanac& almanac, bool cancela) override;
  void Enviar_Fecha(TPuertoCom& puerto, const TTempsUTC& hora) override;
  void Lista_Tracks_Disp(TPuertoCom& puerto, TVectorTracksDisp& lista, std::atomic<bool>* cancela) override;
  int Baudios_Defecto(TPuertoCom& puerto, int operacion, const TConfigPuerto& registro) override;
  bool Admite_Bajar_Waypoints(TPuertoCom& puerto) override;
  bool Admite_Apagar(TPuertoCom& puerto) override;
  bool Aviso_Operacion(TPuertoCom& puerto, int operacion, DString& texto) override;
  // The selected candidate's names.
  DString Nombre_Largo(TPuertoCom& puerto);
  DString Nombre_Corto(TPuertoCom& puerto);
  using TProtocolo::Nombre_Corto;
  using TProtocolo::Nombre_Largo;
  // "Auto" until a candidate has been chosen, then the chosen one's.
  DString Nombre_Corto_Actual() override;
  void Lista_Baudios(Vector<int>& baudios, int& defecto, DString& nota) override;
  void Caracteristicas_Nmea(bool& opcion1, bool& opcion2) override;
  bool Bajar_Balizas_Con_Track() override;

  bool Admite_Preguntar_Version(TPuertoCom& puerto) override;
  bool Admite_Tiempo_Real(TPuertoCom& puerto) override;
  bool Admite_Bajar_Track(TPuertoCom& puerto) override;
  bool Admite_Enviar_Tracks(TPuertoCom& puerto) override;
  bool Admite_Enviar_Waypoints(TPuertoCom& puerto) override;
  bool Admite_Enviar_Rutas(TPuertoCom& puerto) override;
  bool Admite_Bajar_Rutas(TPuertoCom& puerto) override;

 private:
  DString corto_elegido_;
  TCriticalSectionQOR lock_elegido_;
};
