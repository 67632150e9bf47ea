// The protocol catalogue: one object of every receiver and instrument
// family, in a fixed order whose index is the protocol number a port record
// stores. It turns a port record into its protocol and owns the two
// connection routines every exchange with a device starts with: Conecta_S
// opens the serial port, ConectaL opens it and identifies the device,
// scanning the serial ports when the record asks for a search.
//
// Filled once at start-up (Init) and never changed afterwards, so it is read
// without a lock by the user-interface thread and the device workers alike.
#pragma once

#include "base/DString.hpp"
#include "base/VectorI.hpp"
#include "gps/Protocolo.hpp"
#include "platform/Export.hpp"

class TConfigPuerto;
class TErrorPr;
class TEventoGPS;
class TPuertoCom;
class TProtocolo_VTR_Broadcast;

// Indexes of the catalogue (protocol numbers of the port records).
enum : int {
  PROTOCOLO_AUTO = 0,
  PROTOCOLO_GARMIN = 1,
  PROTOCOLO_MLR = 2,
  PROTOCOLO_MAGELLAN = 3,
  PROTOCOLO_NMEA = 4,
  PROTOCOLO_SIRF = 5,
};

class KT_API TListaProtocolos : public VectorP<TProtocolo> {
 public:
  TListaProtocolos();
  ~TListaProtocolos();

  // Fills the catalogue; nothing when it already holds entries.
  void Init();
  // Index of the first entry whose long name equals `nombre` ignoring case;
  // -1 when none.
  int BuscaNom(const char* nombre) const;
  bool Existe(const char* nombre) const { return BuscaNom(nombre) >= 0; }

  // The protocol of port record `num_registro`: the record's protocol name
  // when it has one, else its index; the auto-detection entry when that
  // names no entry or the record does not exist. Null on an empty catalogue.
  TProtocolo* Protocolo_Puerto(int num_registro);
  TProtocolo& Actual_Num_Puerto(int num_registro) { return *Protocolo_Puerto(num_registro); }
  // The protocol of port record 0.
  TProtocolo& Actual() { return Actual_Num_Puerto(0); }
  // The live-tracking broadcast entry (null before Init).
  TProtocolo_VTR_Broadcast* Broadcast() const { return broadcast_; }

  // Opens the serial port; false with `error` code 1 ("cannot open COMn
  // (reason)"). A TErrorPr thrown by the opening is thrown again as code 1
  // with that message.
  bool Conecta_S(int baudios, int puerto, TPuertoCom& com, int baudios_config, TErrorPr& error,
                 const TConfigPuerto& registro);
  // Opens the port of record `num_registro` and, when `identifica` is set
  // (always in a port search), identifies the device through the
  // protocol's ConectaP. A search tries the serial ports in list order from
  // the last one found, posting WM_GPS_ESTADO for every port tried; the port
  // found is stored in the record. `sink` may be null (no status posted).
  bool ConectaL(TEventoGPS* sink, DString& identidad, std::atomic<bool>* cancela, int& entero, int operacion,
                int num_registro, TPuertoCom& com, bool identifica, DString& id2, DString& id3, DString& id4,
                TErrorPr& error);

 private:
  TProtocolo_VTR_Broadcast* broadcast_ = nullptr;
};

// The catalogue of the engine.
extern KT_API TListaProtocolos LProtocolos;

// The text of the USB refusal.
extern KT_API const char* const kTextoNoUSB;
