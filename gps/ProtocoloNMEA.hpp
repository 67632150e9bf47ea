// Plain NMEA 0183 receivers: recognised by their sentences, read through
// the terminal protocol; they also take waypoints (WPL), a track replayed
// as live positions (GGA every 2 s) and single fixes (GGA, or the own GGAM
// for a named mobile). The Kenwood variant is the same receiver on radios
// that report other stations as WPL sentences.
#pragma once

#include "gps/ProtocoloTerminal.hpp"

class KT_API TProtocoloNMEA : public TProtocolo_Terminal {
 public:
  TProtocoloNMEA();

  void Pregunta_Version(TEventoGPS& sink, DString& identidad, TPuertoCom& puerto, int& entero, std::atomic<bool>* cancela,
                        bool salta, DString& t2, DString& t3, DString& t4, int operacion) override;
  // One WPL sentence per waypoint, 500 ms apart.
  void Enviar_Balizas(TEventoGPS& sink, TBalizas& balizas, TPuertoCom& puerto, std::atomic<bool>* cancela) override;
  void Envia_Vuelos(TEventoGPS& sink, VectorP<TVolGPS>& tracks, TPuertoCom& puerto, std::atomic<bool>* cancela) override;
  void Enviar_Ruta(TEventoGPS& sink, TRuta& ruta, TPuertoCom& puerto, std::atomic<bool>* cancela) override;
  bool Envia_Punto(TPuertoCom& puerto, const TDatosGPSActual& dato, bool marca) override;
  void Caracteristicas_Nmea(bool& opcion1, bool& opcion2) override;
  int Baudios_Defecto(TPuertoCom& puerto, int operacion, const TConfigPuerto& registro) override;
  bool Admite_Tiempo_Real(TPuertoCom& puerto) override;
  bool Admite_Enviar_Waypoints(TPuertoCom& puerto) override;
  void Lista_Baudios(Vector<int>& baudios, int& defecto, DString& nota) override;
  bool Bajar_Balizas_Con_Track() override;
};

class KT_API TProtocolo_Kenwood_Nmea : public TProtocoloNMEA {
 public:
  TProtocolo_Kenwood_Nmea();

  void Caracteristicas_Nmea(bool& opcion1, bool& opcion2) override;
  bool Admite_Enviar_Waypoints(TPuertoCom& puerto) override;
};

// Bodies of the MLR family (its receivers speak NMEA with their own
// commands): the rates of TProtocoloMLR and TProtocolo_Renschler, 19200
// and 38400, default 38400 [baud].
KT_API void Lista_Baudios_MLR(Vector<int>& baudios, int& defecto, DString& nota);
// The notice TProtocolo_Renschler shows before the operations 2, 8 and 20:
// line 18 of "Comunicaciones" appended to `texto`; true when the text is
// then not empty. Other operations: false.
KT_API bool Aviso_Operacion_Renschler(int operacion, DString& texto);
