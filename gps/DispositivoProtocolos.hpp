// The device layer the document sends its data through: each call goes to
// the device command facade (the transfer dialog and its operation
// thread); the NMEA lines are the current protocol's.
#pragma once

#include "gps/DispositivoDocumento.hpp"
#include "platform/Export.hpp"

class KT_API TDispositivoProtocolos : public TDispositivoDocumento {
 public:
  void Enviar_Ruta(TRuta& ruta, void** ventana) override;
  void Envia_Vuelos(TVecVuelos& vuelos, void** ventana) override;
  void Enviar_Balizas(TBalizas& balizas, void** ventana) override;
  bool Activa_TiempoReal(void** ventana) override;
  void Lineas_NMEA(DString& erronea, DString& recibida) override;
  // The catalogue's broadcast protocol (nothing before the catalogue exists).
  void Set_Canal_Broadcast(const char* canal) override;
  bool Descarga_HTTP_Por_Ficheros(const char* peticion, DString& respuesta, DString& error,
                                  TMonitorProc* monitor) override;
  bool Bajar_Balizas(TBalizas& balizas) override;
  bool Bajar_Track(VectorP<TVolGPS>& tracks) override;
  bool Bajar_Ruta(VectorP<TRuta>& rutas) override;
  bool Envia_Balizas(TBalizas& balizas, int puerto) override;
  bool Envia_Tracks(VectorP<TVolGPS>& tracks) override;
  bool Poner_en_Hora() override;
};

// The engine's device layer.
extern KT_API TDispositivoProtocolos Dispositivo_Protocolos;
