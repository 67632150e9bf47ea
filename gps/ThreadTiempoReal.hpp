// The real-time thread: reads fixes from one GPS port for the moving map.
// It connects through the protocol of its port record, then loops: read a
// batch of fixes, hand every valid one to the fleet control, keep the last
// one as the current fix, tell the user interface (WM_POSTIEMPOREAL, 5202)
// and play the GPS state sounds. It ends when told to stop or when the
// connection fails for good.
//
// Messages 5202: lParam is the thread's payload (Aviso); wParam 4 = new data
// or state to show, posted only when no 5202 is pending; 1 = connection
// error with the payload's text, always posted. The view reads the payload
// and the current fix through the copies Copia_Aviso and Copia_Dato_Actual,
// taken under the thread's lock.
#pragma once

#include <atomic>
#include <cstdint>

#include "base/CriticalSectionQOR.hpp"
#include "base/DString.hpp"
#include "base/EventQOR.hpp"
#include "base/MonitorProc.hpp"
#include "base/Temps.hpp"
#include "base/ThreadQOR.hpp"
#include "gps/DatosGPSActual.hpp"
#include "gps/PuertoCom.hpp"
#include "platform/Export.hpp"

class TEventoGPS;
class TFlotaTiempoReal;
class TProtocolo;

// The payload of message 5202.
struct KT_API TAvisoTiempoReal {
  int32_t Num_Puerto = 0;
  int32_t Otro = 0;
  DString Texto;
};

class KT_API TThreadTiempoReal : public TThreadQOR {
 public:
  TThreadTiempoReal(int num_puerto, TFlotaTiempoReal* flota);
  // Stops the body as Parate does and waits until it has returned.
  ~TThreadTiempoReal() override;

  // Starts the thread with the sink that receives its messages.
  void Inicia(TEventoGPS* sink);
  // Asks the body to stop and waits until it has ended; a thread that is
  // not running returns at once. The port is interrupted: every wait of
  // the body ends at once (Inicia lifts the interruption).
  void Parate();

  void Run() override;
  void Fin_Thread() override;

  // Reads one batch: true when read; false when the connection failed for
  // good (a code-0 error, or the attempts exhausted) or a stop came.
  bool Lee_Puntos_GPS(TVecDatosGPSActual& lote);
  // Hands the batch's valid fixes to the fleet control, keeps the last
  // record as the current fix, posts and plays the state sounds.
  void Procesa_Puntos_GPS(TVecDatosGPSActual& lote);

  TDatosGPSActual Copia_Dato_Actual() const;
  TAvisoTiempoReal Copia_Aviso() const;
  DString Ultimo_Error() const;
  bool Terminado() const { return terminado_.load(); }
  int Actividad() const { return actividad_.load(); }
  int Num_Puerto() const { return num_puerto_; }

  TPuertoCom Puerto;
  TMonitorProc Monitor;

 private:
  void Envia(uintptr_t wparam, const char* texto = nullptr);
  void Pon_Dato_Actual(const TDatosGPSActual& dato);
  void Cierra_Sin_Errores();
  void Sonidos(const TDatosGPSActual& anterior, const TDatosGPSActual& nuevo);
  void Log(const char* texto);
  // Sets Terminado and wakes Parate.
  void Termina();

  const int num_puerto_;
  TFlotaTiempoReal* flota_;
  TEventoGPS* sink_ = nullptr;
  std::atomic<bool> parar_{false};  // the cancel flag handed to the protocol
  std::atomic<bool> terminado_{false};
  std::atomic<bool> iniciado_{false};
  std::atomic<bool> sin_arranque_{false};
  std::atomic<int> actividad_{0};
  bool prioritario_ = true;
  int32_t estado_espera_ = ESTADO_GPS_SIN_CONEXION;
  mutable TCriticalSectionQOR lock_;
  TDatosGPSActual dato_actual_;  // under lock_
  TAvisoTiempoReal aviso_;       // under lock_
  DString ultimo_error_;         // under lock_
  TTempsUTC hora_lectura_;
  TEventQOR evento_;
  TEventQOR fin_;  // signalled when the body has ended (Terminado)
};
