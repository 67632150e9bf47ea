// The device operation thread: runs one operation on the device of a port
// record (connect, the operation chosen by its code, disconnect), and
// reports progress and its end to the transfer dialog through the dialog's
// event sink. Created and started by the transfer dialog, which sets the
// cancel flag and frees the object once its state word reads 0.
//
// Threads: the body touches the dialog only through posted messages; the
// dialog touches the thread only through the cancel flag (the monitor's
// stop word) and the state word.
#pragma once

#include <cstdint>

#include "base/DString.hpp"
#include "base/MonitorProc.hpp"
#include "base/ThreadQOR.hpp"
#include "gps/TracksDisp.hpp"
#include "platform/Export.hpp"

class TBalizas;
class TEventoGPS;
class TProtocolo;
class TPuertoCom;
class TVolGPS;

// Operation codes.
enum : int {
  COMM_ENVIAR_BALIZAS = 1,
  COMM_BAJAR_TRACK = 2,
  COMM_ENVIA_VUELOS = 3,
  COMM_PREGUNTA_VERSION = 4,
  COMM_BAJAR_BALIZAS = 5,
  COMM_ENVIAR_RUTA = 6,
  COMM_BAJAR_RUTA = 7,
  COMM_BAJAR_BALIZAS_Y_TRACK = 8,
  COMM_PONER_EN_HORA = 9,
  COMM_NOMBRE_USUARIO = 10,
  COMM_BORRA_TRACK = 11,
  COMM_APAGAR = 12,
  COMM_INTERVALO_TRACK = 13,
  COMM_TIEMPO_REAL = 14,
  COMM_CONECTA = 15,
  COMM_ENVIAR_MAPA = 16,
  COMM_ENVIAR_ALMANAC = 17,
  COMM_BAJAR_ALMANAC = 18,
  COMM_ENVIAR_FECHA = 19,
  COMM_BAJAR_TRACK_MARCA = 20,
  COMM_BORRA_WAYPOINTS = 21,
  COMM_BORRA_RUTAS = 22,
  COMM_PANEL_PASO1 = 23,
  COMM_PANEL_PASO2 = 24,
  COMM_AUTODETECTA = 25,
  COMM_TEST_MOVINGMAP = 26,
};

// Data of code 8: the track and the waypoint file downloaded with it.
struct TDatosTrackBalizas {
  TVolGPS* track = nullptr;
  TBalizas* balizas = nullptr;
};

// Data of code 25: the receiver found by the port and rate scan.
struct TDeteccionGPS {
  int puerto = -1;      // port index (COM number - 1)
  DString protocolo;    // "NMEA" or "Sirf"
  int baudios = 0;
  bool encontrado = false;
  DString mensaje;      // why nothing was found
};

// Chosen index while nobody has answered the track choice, and the answer
// that refuses it.
inline constexpr int kTrackSinRespuesta = -33;
inline constexpr int kTrackRechazado = -2;

class KT_API TThreadComm : public TThreadQOR {
 public:
  // The sink is the dialog's; `datos` points at what the code works on
  // (see the codes), `extra` is the port record number for codes 1 and 14.
  TThreadComm(TEventoGPS& sink, int codigo, void* datos, int extra);
  ~TThreadComm() override;

  void Run() override;

  // The cancel flag handed to every protocol operation: the monitor's stop
  // word, which the dialog sets from its own thread (Pon_Stop).
  std::atomic<bool>* Cancela() { return &monitor_->stop; }
  TMonitorProc& Monitor() { return *monitor_; }
  TPuertoCom& Puerto() { return *puerto_; }
  int Codigo() const { return codigo_; }
  void* Datos() const { return datos_; }
  int Extra() const { return extra_; }

  // Whether a received text looks like NMEA: at least 40 bytes, at most 10
  // with the top bit set, and at least one '$', one ',' and one CR or LF.
  static bool Parece_NMEA(const char* texto, int longitud);
  // What the port scan makes of `n` bytes received: NMEA text, or SiRF
  // binary frames (0xA0 and 0xA2 among at least four high bytes in 20 or
  // more). `protocolo` becomes "NMEA" when anything came, "Sirf" for those.
  static bool Reconoce_Receptor(const char* datos, int n, DString& protocolo);

 private:
  bool Conecta(DString& version);
  // The test's version of a protocol whose connection gave none (the text
  // receivers only wait for bytes to connect): asked with the port read.
  void Version_Prueba(DString& version);
  void Opera(TProtocolo& protocolo, const DString& version, bool& ok, DString& resultado);
  // Asks which device track to download (codes 2, 8 and 20): the list's
  // Indice_Elegido holds the answer.
  void Elige_Track(TProtocolo& protocolo, TVectorTracksDisp& lista);
  void Nombres_Descarga(TProtocolo& protocolo, const DString& version, VectorP<TVolGPS>& tracks);
  bool Poner_en_Hora(TProtocolo& protocolo, DString& resultado);
  void Tiempo_Real(TProtocolo& protocolo);
  void Autodetecta(TDeteccionGPS& deteccion);

  TPuertoCom* puerto_;
  int codigo_;
  void* datos_;
  int extra_;
  TMonitorProc* monitor_;
  TEventoGPS& sink_;
  DString estado_;  // satellite sentences of code 14
  int entero_ = 0;
  DString id2_, id3_, id4_;
};
