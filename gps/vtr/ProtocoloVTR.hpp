// The VTR live-tracking service as a receiver: instead of a serial port the
// driver polls the service's server over HTTP (GET requests on the host of
// the setting GPRS_Web_Host) and delivers the fixes of the followed mobiles:
// the user's friends (TProtocolo_VTR) or a broadcast channel
// (TProtocolo_VTR_Broadcast). The port handed to the operations is never
// used.
//
// Threads: the polls and logins run on the real-time thread of the port slot
// the driver is bound to; Set_Canal runs on the user-interface thread. The
// channel text and the session fields are shared between them under the
// object's lock; the HTTP client is used by the polling thread only.
//
// Query values are URL-encoded; the session id never reaches a log (it is
// written as "sid=***").
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "base/Temps.hpp"
#include "gps/Protocolo.hpp"
#include "gps/vtr/RegistrosVTR.hpp"

class TInternetQOR;

// The version number sent with the login: the engine version "2.52.g" read
// as a number, times 100.
const int kVersionLoginVTR = 252;

class KT_API TProtocolo_VTR : public TProtocolo {
 public:
  TProtocolo_VTR();
  ~TProtocolo_VTR() override;

  // Logs in (a session younger than 60 s is reused): identity "Kartovel VTR".
  bool ConectaP(TEventoGPS& sink, TPuertoCom& puerto, DString& identidad, std::atomic<bool>* cancela, int& entero,
                int operacion, DString& id2, DString& id3, DString& id4, bool espera,
                TErrorPr& error) override;
  // One poll: waits the poll interval, asks the server for the state (first
  // poll and every tenth) and the positions, and delivers the fixes of the
  // answer in the list. False with `error` (code 1) filled.
  bool Pregunta_Datos_Actual(TVecDatosGPSActual& datos, TPuertoCom& puerto, TMonitorProc* monitor, bool marca,
                             TErrorPr& error, TEventoGPS* sink) override;
  // Throws code 0: nothing is sent to the service.
  bool Envia_Punto(TPuertoCom& puerto, const TDatosGPSActual& dato, bool marca) override;
  void Bajar_Track(TEventoGPS& sink, VectorP<TVolGPS>& tracks, TPuertoCom& puerto, std::atomic<bool>* cancela, bool marca,
                   TVectorTracksDisp* lista) override;
  int Baudios_Defecto(TPuertoCom& puerto, int operacion, const TConfigPuerto& registro) override;
  bool Admite_Tiempo_Real(TPuertoCom& puerto) override;
  bool Requiere_Activar_Puerto() override;
  bool Usa_Puerto() override;
  bool Es_Dispositivo() override;
  bool Bajar_Balizas_Con_Track() override;

  // The query part of the login URL ("?login=<user>").
  virtual DString GetStrLoginVTR();

  // Current poll interval [s] and server time [s since 2000].
  int Intervalo() const { return estado_.intervalo; }
  uint32_t Hora_Servidor() const { return estado_.hora_servidor; }
  bool Hay_Sesion() const;

  // Tests only: the poll counter shared by every instance.
  static void Pon_Contador_Consultas(unsigned valor) { contador_consultas_ = valor; }

 protected:
  TProtocolo_VTR(const char* largo, const char* corto);

  // The poll without its exception guard.
  bool Consulta(TVecDatosGPSActual& datos, TMonitorProc* monitor, DString& error);
  // The channel text ("X611=<name>" or empty), copied under the lock.
  DString Canal() const;
  void Pon_Canal(const DString& canal);

 private:
  DString Base_URL() const;
  DString Sesion() const;
  void Pon_Sesion(const DString& sesion);
  bool Login(TMonitorProc* monitor, DString& error);
  // GET with three tries; `palabras` gets the words of the accepted answer.
  bool Pide(const DString& url, TMonitorProc* monitor, DString& respuesta, Vector<DString>& palabras,
            DString& error);
  bool Pide_Estado(TVecDatosGPSActual& datos, TMonitorProc* monitor, DString& error);
  bool Pide_Posiciones(TVecDatosGPSActual& datos, TMonitorProc* monitor, DString& error);
  void Informa_Error(const DString& url, const DString& error, int rx_len);
  void Registra_Intercambio(const char* peticion, const DString& url, const DString& respuesta);

  mutable std::mutex lock_;   // channel text and session fields
  DString canal_;
  DString sesion_;
  TTempsUTC ultimo_login_;
  TInternetQOR* cliente_ = nullptr;
  TEstadoVTR estado_;
  TTempsUTC ultima_consulta_;
  uint32_t desde_ = 0;        // from-time of the position requests [s since 2000]
  static std::atomic<unsigned> contador_consultas_;
};

class KT_API TProtocolo_VTR_Broadcast : public TProtocolo_VTR {
 public:
  TProtocolo_VTR_Broadcast();

  // The poll, then fixes older than an hour are dropped (the last one of
  // the list and the texts of mobiles still shown are kept).
  bool Pregunta_Datos_Actual(TVecDatosGPSActual& datos, TPuertoCom& puerto, TMonitorProc* monitor, bool marca,
                             TErrorPr& error, TEventoGPS* sink) override;
  // "?login=BROADCAST&register=" and the hexadecimal form of the account's
  // user and identifier texts (settings of section "GPRS").
  DString GetStrLoginVTR() override;
  // Follows the channel `nombre` (empty: none). User-interface thread.
  void Set_Canal(const char* nombre);
};

// Drops the fixes older than `limite` from the end of the list while it
// holds more than one; of those, fixes with a text whose mobile still has a
// fix in the list come back at its end.
KT_API void Poda_Fixes_VTR(TVecDatosGPSActual& datos, const TTempsUTC& limite);

// Text forms of the requests: a value as a URL query value, and the
// upper-case hexadecimal form of a text (two digits per byte).
KT_API DString Codifica_URL(const char* texto);
KT_API DString Hexadecimal_VTR(const char* texto);
// The text with the values of "sid=" and "SESSION_ID=" written as "***".
KT_API DString Oculta_Sesion_VTR(const char* texto);
