// What the document asks of the GPS device layer: the current protocol's
// operations that send the document's data to the receiver, switch it to
// real time, and its last NMEA lines. Each send runs the device operation
// with the main-window cell as the window that receives its progress.
// The device layer implements it and registers itself at start-up; without
// one nothing is sent (tests register a fake).
#pragma once

#include "platform/Export.hpp"

#include "base/VectorI.hpp"

class DString;
class TMonitorProc;
class TBalizas;
class TRuta;
class TVecVuelos;
class TVolGPS;

// The capability questions of a protocol that the command states show.
enum class TCapacidadProtocolo {
  Tiempo_Real, Bajar_Track, Bajar_Waypoints, Bajar_Rutas, Enviar_Waypoints, Enviar_Rutas,
  Enviar_Tracks, Preguntar_Version, Apagar, Poner_en_Hora, Borrar_Track, Borrar_Waypoints,
  Borrar_Rutas, Nombre_Usuario, Comando_Extra,
};

// The answer of the protocol of port record `registro` (0: the current
// protocol), asked without device information: 1 or 0, -1 when there is no
// protocol (empty catalogue). The device layer answers it from its catalogue.
KT_API int Capacidad_Catalogo(TCapacidadProtocolo capacidad, int registro);

class KT_API TDispositivoDocumento {
public:
  virtual ~TDispositivoDocumento();
  // Whether the current protocol asks a number for each route sent.
  virtual bool Pide_Numero_Ruta();
  // Sends one route, all open tracks, one waypoint file.
  virtual void Enviar_Ruta(TRuta& ruta, void** ventana) = 0;
  virtual void Envia_Vuelos(TVecVuelos& vuelos, void** ventana) = 0;
  virtual void Enviar_Balizas(TBalizas& balizas, void** ventana) = 0;
  // Switches the receiver to real-time mode; false when it refuses.
  virtual bool Activa_TiempoReal(void** ventana) = 0;
  // The last erroneous and the last received NMEA line.
  virtual void Lineas_NMEA(DString& erronea, DString& recibida);
  // A capability of a port record's protocol (Capacidad_Catalogo).
  virtual int Capacidad_Protocolo(TCapacidadProtocolo capacidad, int registro);
  // The broadcast live-tracking protocol follows channel `canal` (empty:
  // none). Default: nothing.
  virtual void Set_Canal_Broadcast(const char* canal);
  // A GET through the exchange files of the engine's file downloader; the
  // answer's text into `respuesta`. Default: false with an error text.
  virtual bool Descarga_HTTP_Por_Ficheros(const char* peticion, DString& respuesta, DString& error,
                                          TMonitorProc* monitor);
  // The view's transfers, each behind the device's transfer dialog: true
  // when the transfer ended well. Without a device layer they fail.
  // The device's waypoints into `balizas`.
  virtual bool Bajar_Balizas(TBalizas& balizas);
  // The device's track log into `tracks` (the first, already there, filled
  // first).
  virtual bool Bajar_Track(VectorP<TVolGPS>& tracks);
  // The device's routes appended to `rutas`.
  virtual bool Bajar_Ruta(VectorP<TRuta>& rutas);
  // Sends a waypoint file to port `puerto`'s device / the tracks.
  virtual bool Envia_Balizas(TBalizas& balizas, int puerto);
  virtual bool Envia_Tracks(VectorP<TVolGPS>& tracks);
  // Sets the device's clock.
  virtual bool Poner_en_Hora();
};

// Registers the device layer; null removes it. The caller keeps ownership.
KT_API void Set_Dispositivo_Documento(TDispositivoDocumento* dispositivo);
KT_API TDispositivoDocumento* Dispositivo_Documento();
// A capability asked of the registered device layer, else of the catalogue.
KT_API int Capacidad_Protocolo_Actual(TCapacidadProtocolo capacidad, int registro);
