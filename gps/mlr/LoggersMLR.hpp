// Track loggers on the MLR protocol: each overrides only what differs from
// TProtocoloMLR (rates, a stored user name, erasing the log, the list of
// stored tracks, barometric altitudes). Identity, the packet-mode track
// download and the return to NMEA mode are TProtocoloMLR's.
#pragma once

#include "gps/mlr/ProtocoloMLR.hpp"

class KT_API TProtocolo_Log_It : public TProtocoloMLR {
 public:
  TProtocolo_Log_It();

  void Bajar_Balizas(TEventoGPS& sink, TBalizas& balizas, TPuertoCom& puerto, std::atomic<bool>* cancela) override;
  // "$PMLR,IDGPS,01,<name, 9 characters>,-------,*00"; no answer is read.
  void Set_Nombre_Usuario(const char* nombre, TPuertoCom& puerto) override;
  // "$PMLR,99,00,02B5"; no answer is read.
  void Borra_Track(TPuertoCom& puerto) override;
  void Caracteristicas_Nmea(bool& opcion1, bool& opcion2) override;
  bool Admite_Preguntar_Version(TPuertoCom& puerto) override;
  bool Admite_Tiempo_Real(TPuertoCom& puerto) override;
  bool Admite_Enviar_Waypoints(TPuertoCom& puerto) override;
  bool Admite_Bajar_Waypoints(TPuertoCom& puerto) override;
  bool Admite_Enviar_Rutas(TPuertoCom& puerto) override;
  bool Admite_Bajar_Rutas(TPuertoCom& puerto) override;
  bool Admite_Borrar_Track(TPuertoCom& puerto) override;
  bool Admite_Nombre_Usuario(TPuertoCom& puerto) override;
  void Lista_Baudios(Vector<int>& baudios, int& defecto, DString& nota) override;
  // Without the logger flag 32000; with it the device is asked.
  int Num_Puntos_Track(TPuertoCom* puerto, int indice) override;
  int Valida_Baudios(int baudios) override;

 protected:
  bool con_115200_ = false;  // the GPS Tracklogger also runs at 115200 baud
};

class KT_API TProtocolo_MuzzyLogger : public TProtocolo_Log_It {
 public:
  TProtocolo_MuzzyLogger();
  // Entries 1..N named by their start time ("?????" when the device does
  // not say); empty for fewer than 2 tracks. N is at most 9999 (the
  // request's four digits); a set cancel flag ends the listing between
  // tracks with the entries made so far.
  void Lista_Tracks_Disp(TPuertoCom& puerto, TVectorTracksDisp& lista, std::atomic<bool>* cancela) override;
};

class KT_API TProtocolo_Tracklogger : public TProtocolo_Log_It {
 public:
  TProtocolo_Tracklogger();
};

class KT_API TProtocolo_Renschler : public TProtocoloMLR {
 public:
  TProtocolo_Renschler();

  void Bajar_Balizas(TEventoGPS& sink, TBalizas& balizas, TPuertoCom& puerto, std::atomic<bool>* cancela) override;
  void Caracteristicas_Nmea(bool& opcion1, bool& opcion2) override;
  bool Admite_Tiempo_Real(TPuertoCom& puerto) override;
  bool Admite_Enviar_Waypoints(TPuertoCom& puerto) override;
  bool Admite_Bajar_Waypoints(TPuertoCom& puerto) override;
  bool Admite_Enviar_Rutas(TPuertoCom& puerto) override;
  bool Admite_Bajar_Rutas(TPuertoCom& puerto) override;
  bool Aviso_Operacion(TPuertoCom& puerto, int operacion, DString& texto) override;
  int Num_Puntos_Track(TPuertoCom* puerto, int indice) override;
};
