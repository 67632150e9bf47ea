// Garmin receivers on a serial port (Garmin Device Interface: L001/L002
// link, A010 commands): identification with the product data and protocol
// array, waypoint, route and track transfers in both directions (with the
// laps of A906 devices), the clock, switching off and real-time fixes, from
// the PVT stream (A800) or by polling position and time.
//
// Each operation is a fixed sequence of packets (EnlaceGarmin.hpp) carrying
// records (EstructuraGarmin.hpp) of the types the device's capability record
// names. Operations run on the calling worker thread and block it; the
// cancel flag is polled between packets and cancelling throws code 0 with
// line 8 of "Comunicaciones". Progress is posted through the sink (5687
// totals, 5688 steps).
//
// The object is shared by every port and thread that use the protocol: its
// capability record, product id and PVT-started flag describe the last
// device identified on any of them.
#pragma once

#include <atomic>
#include <cstdint>

#include "base/DString.hpp"
#include "gps/Protocolo.hpp"
#include "gps/garmin/ProtCapsGarmin.hpp"

class TBaliza;
class TPaqueteRx;
class TPuntVol;
class TPuntoCoord;
class TRscombase;

// Readers of the packets the driver reads at fixed offsets. Each checks the
// packet's length first: a short packet throws code 1, line 1 of
// "Comunicaciones", with Describe_Paquete.
// Product data (Pid 255): the signed 16-bit id; "id=<id>  <description>";
// every further string, up to an empty one, appended to `extra` with
// "\r\n".
KT_API void Lee_Datos_Producto(const TPaqueteRx& paquete, int& id, DString& identidad, DString& extra);
// Records (Pid 27): the signed 16-bit count.
KT_API int Lee_Cuenta_Registros(const TPaqueteRx& paquete);
// Unit id (Pid 38): the unsigned 32-bit number in decimal.
KT_API DString Lee_Numero_Serie(const TPaqueteRx& paquete);
// Lap (Pid 149): start time (bytes 4 to 7) and calories (bytes 36, 37).
KT_API void Lee_Vuelta(const TPaqueteRx& paquete, TTempsUTC& inicio, int& calorias);

class KT_API TProtocoloGarmin : public TProtocolo {
 public:
  TProtocoloGarmin();

  // Product request (Pid 254, one byte 0x20) until the device acknowledges
  // it; with `salta` (the wait flag) errors are absorbed and the request
  // repeated. identidad = "id=<product id>  <description>", entero = the
  // product id, t4 gets the further strings, the extended product data and
  // the protocol line, t2 the serial number ("NA" when refused). A device
  // that echoes the request fails with line 19 of "Comunicaciones".
  void Pregunta_Version(TEventoGPS& sink, DString& identidad, TPuertoCom& puerto, int& entero, std::atomic<bool>* cancela,
                        bool salta, DString& t2, DString& t3, DString& t4, int operacion) override;
  // Appends the device's tracks: into the list's last track, or with
  // `marca` one new track per track header. Laps of an A906 device split
  // the tracks at their start times and add their calories.
  void Bajar_Track(TEventoGPS& sink, VectorP<TVolGPS>& tracks, TPuertoCom& puerto, std::atomic<bool>* cancela, bool marca,
                   TVectorTracksDisp* lista) override;
  void Enviar_Balizas(TEventoGPS& sink, TBalizas& balizas, TPuertoCom& puerto, std::atomic<bool>* cancela) override;
  // Throws the cancel error when the user cancelled the mode question or
  // no dialog took it.
  void Envia_Vuelos(TEventoGPS& sink, VectorP<TVolGPS>& tracks, TPuertoCom& puerto, std::atomic<bool>* cancela) override;
  void Bajar_Balizas(TEventoGPS& sink, TBalizas& balizas, TPuertoCom& puerto, std::atomic<bool>* cancela) override;
  // Header, points and (A201) a link after every point.
  void Enviar_Ruta(TEventoGPS& sink, TRuta& ruta, TPuertoCom& puerto, std::atomic<bool>* cancela) override;
  // Appends one route per header; a NAK repeats the acknowledgement of the
  // packet before it, a point before any header is a device error (code 1).
  void Bajar_Ruta(TEventoGPS& sink, VectorP<TRuta>& rutas, TPuertoCom& puerto, std::atomic<bool>* cancela) override;
  // Fills the batch's last record; failures are thrown, except five PVT
  // receptions without a fix (a silent receiver), which answer false with
  // the reception's error and Posicion_Valida false.
  bool Pregunta_Datos_Actual(TVecDatosGPSActual& datos, TPuertoCom& puerto, TMonitorProc* monitor, bool marca,
                             TErrorPr& error, TEventoGPS* sink) override;
  void Apagar_GPS(TPuertoCom& puerto) override;
  void Enviar_Fecha(TPuertoCom& puerto, const TTempsUTC& hora) override;
  int Baudios_Defecto(TPuertoCom& puerto, int operacion, const TConfigPuerto& registro) override;
  void Lista_Baudios(Vector<int>& baudios, int& defecto, DString& nota) override;

  bool Usa_Puerto() override { return true; }
  bool Es_Dispositivo() override { return true; }
  bool Admite_Preguntar_Version(TPuertoCom&) override { return true; }
  bool Admite_Tiempo_Real(TPuertoCom&) override { return true; }
  bool Admite_Bajar_Track(TPuertoCom&) override { return true; }
  bool Admite_Enviar_Tracks(TPuertoCom&) override { return true; }
  bool Admite_Enviar_Waypoints(TPuertoCom&) override { return true; }
  bool Admite_Bajar_Waypoints(TPuertoCom&) override { return true; }
  bool Admite_Borrar_Track(TPuertoCom&) override { return false; }
  bool Admite_Borrar_Waypoints(TPuertoCom&) override { return false; }
  bool Admite_Borrar_Rutas(TPuertoCom&) override { return false; }
  bool Admite_Nombre_Usuario(TPuertoCom&) override { return false; }
  bool Admite_Apagar(TPuertoCom&) override { return true; }
  bool Admite_Enviar_Rutas(TPuertoCom&) override { return true; }
  bool Admite_Bajar_Rutas(TPuertoCom&) override { return true; }
  bool Admite_Funcion_Adicional(TPuertoCom&) override { return true; }
  bool Admite_Comando_Instrumento(TPuertoCom&) override { return false; }
  bool Admite_Poner_en_Hora(TPuertoCom&) override { return true; }
  bool Requiere_Activar_Puerto() override { return true; }
  bool Bajar_Balizas_Con_Track() override { return true; }
  bool Aviso_Operacion(TPuertoCom&, int, DString&) override { return false; }
  bool Aviso_Operacion2(TPuertoCom&, int, DString&) override { return false; }
  bool Admite_USB() override { return false; }
  bool Pide_Numero_Ruta(TRuta&) override { return true; }

  // --- steps of the operations ---
  // Serial number (Pid 28, command 14, Pid 38); "NA" on any failure.
  void Pide_Numero_Serie(TPuertoCom& puerto, DString& serie);
  // One waypoint record into `baliza`: true when one was read; false with
  // `fin` set at the end of the transfer.
  bool Lee_Baliza(TEventoGPS& sink, TPuertoCom& puerto, TBaliza& baliza, bool& fin);
  // Sends a waypoint (or a route point) with its link protocol's Pid, up to
  // five attempts.
  void Envia_Baliza(TPuertoCom& puerto, const TBaliza& baliza, bool ruta);
  // One header, count or point of a track download (more packets while
  // they are refused); true when the transfer is complete.
  bool Lee_Record_Track(TEventoGPS& sink, VectorP<TVolGPS>& tracks, TPuertoCom& puerto, bool marca);
  // Up to ten attempts; a point that fails them all is skipped.
  void Envia_Punto_Track(TPuertoCom& puerto, const TPuntVol& punto);
  // 1: no track header type, 3: A1006 device, else the dialog's answer
  // (1, with the name to send, or 0).
  int Modo_Envio_Track(TEventoGPS& sink, VectorP<TVolGPS>& tracks, DString& nombre);
  void Pide_Posicion(TPuertoCom& puerto, TPuntoCoord& punto);
  void Pide_Fecha_Hora(TPuertoCom& puerto, TTempsUTC& hora);
  void Inicia_PVT(TPuertoCom& puerto);
  // The next PVT fix into dato; false, with the last reception's error,
  // after five receptions without one.
  bool Lee_PVT(TPuertoCom& puerto, TDatosGPSActual& dato, TMonitorProc* monitor, TErrorPr& error);

  TProtCaps Caps;
  std::atomic<int32_t> Id_Producto{-1};
  std::atomic<bool> PVT_Iniciado{false};

 private:
  void Descarga_Vueltas(TEventoGPS& sink, VectorP<TVolGPS>& tracks, TPuertoCom& puerto, std::atomic<bool>* cancela);
};
