/*
 * Follows a live position source on its own thread: connects through the protocol of the port,
 * then reads batches of fixes in a loop, adds the valid ones to the fleet and posts notices to the
 * view. Inicia starts the body; Parate raises the stop flag, interrupts the port's waits and
 * blocks until the end is signalled. The latest fix, the notice and the last error are shared with
 * other threads under lock_, and are read from outside as copies.
 */
#include "gps/ThreadTiempoReal.hpp"

#include <chrono>
#include <thread>

#include "base/ErrorQOR.hpp"
#include "base/Registra.hpp"
#include "services/Config.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/FlotaTiempoReal.hpp"
#include "gps/EventoGPS.hpp"
#include "gps/ListaProtocolos.hpp"
#include "gps/Protocolo.hpp"
#include "gps/ThreadPitidos.hpp"
#include "platform/Sistema.hpp"
#include "platform/Sonido.hpp"

namespace {

constexpr int kOperacionTiempoReal = 14;
constexpr int kIntentosPuerto = 20;       // reads of a port protocol before giving up
// Attempts times pause give 200 x 2 s, so a live-tracking source that keeps failing is given up
// after at least 400 s.
constexpr int kIntentosInternet = 200;    // of a live-tracking protocol, 2 s apart
constexpr int kPausaInternet = 2000;      // [ms]
constexpr int kPausaNoPrioritario = 300;  // [ms] after every batch on old systems

bool Lee(const std::atomic<bool>& b) { return b.load(); }
void Pon(std::atomic<bool>& b, bool v) { b.store(v); }

}  // namespace

TThreadTiempoReal::TThreadTiempoReal(int num_puerto, TFlotaTiempoReal* flota)
    : TThreadQOR("TThreadTiempoReal"), num_puerto_(num_puerto), flota_(flota) {
  Monitor.Pon_Stop(false);
}

TThreadTiempoReal::~TThreadTiempoReal() {
  Parate();
  // The body may still be on its way out after setting the ended flag.
  if (iniciado_.load())
    while (Estado() != 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void TThreadTiempoReal::Log(const char* texto) {
  if (TRegistra* log = Log_Global()) (*log)(texto, true);
}

void TThreadTiempoReal::Inicia(TEventoGPS* sink) {
  Log("Orden MovingMap thread Inicia");
  // Everything the body reads is reset before Start. The port's interruption left by an earlier
  // Parate must go too, or the first waits of the new run would end at once.
  Pon(parar_, false);
  Puerto.Interrumpe(false);
  terminado_ = false;
  sin_arranque_ = false;
  sink_ = sink;
  if (Start()) iniciado_ = true;
}

void TThreadTiempoReal::Parate() {
  Log("Orden MovingMap thread Parate");
  Pon(parar_, true);
  // Every wait of the body (a read waiting for bytes, the pauses of the
  // connection and of the retries) waits on the port's interruption too,
  // and ends now.
  Puerto.Interrumpe(true);
  // Without a started body nobody would signal the end, and the loop below would not finish.
  if (!iniciado_.load()) return;
  // The body signals its end; the stop is repeated every 100 ms meanwhile.
  while (!terminado_.load()) {
    Pon(parar_, true);
    evento_.SetEvent();
    fin_.WaitForSingleObject(100);
  }
}

// The normal end of Run's main loop does not call Termina itself; this hook signals that end to
// Parate.
void TThreadTiempoReal::Fin_Thread() { Termina(); }

// The flag is set before the event, so Parate, woken by the event, finds it and leaves its loop.
void TThreadTiempoReal::Termina() {
  terminado_ = true;
  fin_.SetEvent();
}

TDatosGPSActual TThreadTiempoReal::Copia_Dato_Actual() const {
  TCriticalSectionQOREntra g(lock_);
  return dato_actual_;
}

TAvisoTiempoReal TThreadTiempoReal::Copia_Aviso() const {
  TCriticalSectionQOREntra g(lock_);
  return aviso_;
}

DString TThreadTiempoReal::Ultimo_Error() const {
  TCriticalSectionQOREntra g(lock_);
  return ultimo_error_;
}

void TThreadTiempoReal::Pon_Dato_Actual(const TDatosGPSActual& dato) {
  TCriticalSectionQOREntra g(lock_);
  dato_actual_ = dato;
}

// Code 1 is an error that ends the thread, 4 a change to show. A null text keeps the previous one.
// The message carries the address of aviso_, so it is good only while this object lives, and a
// later notice overwrites what it points to.
void TThreadTiempoReal::Envia(uintptr_t wparam, const char* texto) {
  {
    TCriticalSectionQOREntra g(lock_);
    aviso_.Num_Puerto = num_puerto_;
    if (texto) aviso_.Texto = texto;
  }
  if (!sink_) return;
  // A burst of fixes leaves at most one notice waiting; an error always goes
  // (the thread ends after it), or a notice of another port waiting in the
  // queue would swallow it and the view would never learn of it.
  const intptr_t aviso = reinterpret_cast<intptr_t>(&aviso_);
  if (wparam == 1)
    sink_->Envia(WM_POSTIEMPOREAL, wparam, aviso);
  else
    sink_->Envia_Si_No_Pendiente(WM_POSTIEMPOREAL, wparam, aviso);
}

// A failure to close must not replace the outcome already reported, so it is swallowed; TErrorQOR
// alone goes on up, as in the other handlers here.
void TThreadTiempoReal::Cierra_Sin_Errores() {
  try {
    Puerto.Cierra_Puerto();
  } catch (const TErrorQOR&) {
    throw;
  } catch (...) {
  }
}

void TThreadTiempoReal::Run() {
  prioritario_ = kt_platform::Version_Mayor_Sistema() > 3;  // above-normal priority needs nothing here
  if (!prioritario_) Log("PocketPC2002, no priorized threads!");
  if (sin_arranque_.load()) return;
  try {
    Log("MovingMap thread starts");
    TProtocolo* protocolo = LProtocolos.Protocolo_Puerto(num_puerto_);
    if (!protocolo) Lanza_ErrorPr(ERROR_PR_FINAL, "No protocol", "");
    TVecDatosGPSActual lote;
    {
      TDatosGPSActual& d = lote.Ultimo();
      // Published before connecting, so the view and the fleet have a state and a protocol name to
      // show while the attempt lasts.
      d.Estado = ESTADO_GPS_SIN_CONEXION;
      d.Protocolo = protocolo->Nombre_Corto();
      Pon_Dato_Actual(d);
      if (flota_) flota_->NuevoEstadoGPS(d);
    }
    Envia(4);

    estado_espera_ = ESTADO_GPS_SIN_CONEXION;
    // Lent to the port while the connection is made and taken back when it returns.
    Puerto.Estado_Espera = &estado_espera_;
    DString identidad, t2, t3, t4;
    int entero = 0;
    TErrorPr error;
    const bool conectado = LProtocolos.ConectaL(sink_, identidad, &parar_, entero, kOperacionTiempoReal,
                                                num_puerto_, Puerto, true, t2, t3, t4, error);
    Puerto.Estado_Espera = nullptr;
    if (!conectado) {
      // A connection ended by Parate is not an error, so no notice goes out. In both cases Termina
      // comes last, because it lets the waiting Parate return.
      if (Lee(parar_)) {
        Cierra_Sin_Errores();
        Termina();
        return;
      }
      Envia(1, error.Texto.c_str());
      Cierra_Sin_Errores();
      Termina();
      return;
    }
    {
      TDatosGPSActual& d = lote.Ultimo();
      d.Protocolo = protocolo->Nombre_Corto_Actual();
      d.Velocidad = -1.0;
      d.Rumbo = -1.0;
      d.Rumbo_Proa = -1.0;
    }
    Log("Thread Connected");
    while (!Lee(parar_)) {
      lote.Deja_Ultimo();
      // 2 while reading, 1 while adding the fixes to the fleet, 0 in between; the time noted next
      // is when the read began.
      actividad_ = 2;
      hora_lectura_.Set_Ahora();
      const bool leido = Lee_Puntos_GPS(lote);
      actividad_ = 0;
      // A stop goes on to the disconnection below. On a failure Lee_Puntos_GPS has already posted
      // the error, so only the port is closed here.
      if (!leido) {
        if (Lee(parar_)) break;
        Cierra_Sin_Errores();
        Termina();
        return;
      }
      Procesa_Puntos_GPS(lote);
      if (!prioritario_) Puerto.Pausa(kPausaNoPrioritario);
      kt_platform::Reinicia_Temporizador_Inactividad();
    }
    Log("Fin bucle ppal MovingMap thread");
    // A protocol that fails to disconnect must not keep the port from being closed.
    try {
      protocolo->Desconecta();
    } catch (const TErrorQOR&) {
      throw;
    } catch (...) {
    }
    Cierra_Sin_Errores();
    Log("EndThread3");
  } catch (const TErrorQOR&) {
    throw;
  } catch (const TErrorPr& e) {
    Envia(1, e.Texto.c_str());
    Cierra_Sin_Errores();
    Termina();
  } catch (...) {
    Envia(1, "Undefined error 2 in TThreadTiempoReal::Run");
    Cierra_Sin_Errores();
    Termina();
  }
}

bool TThreadTiempoReal::Lee_Puntos_GPS(TVecDatosGPSActual& lote) {
  // Last step reached, added to the text of an unexpected error: " tr=3" means it came while
  // asking the protocol for data.
  int paso = 1;
  try {
    {
      TCriticalSectionQOREntra g(lock_);
      ultimo_error_ = "";
    }
    TProtocolo* protocolo = LProtocolos.Protocolo_Puerto(num_puerto_);
    paso = 2;
    int intentos = 0;
    int limite = kIntentosPuerto;
    DString texto_error;
    do {
      paso = 3;
      hora_lectura_.Set_Ahora();
      TErrorPr error;
      bool ok = false;
      // A protocol may fail by returning false or by throwing TErrorPr; both end up in `error` and
      // share the retry logic below.
      try {
        ok = protocolo->Pregunta_Datos_Actual(lote, Puerto, &Monitor, false, error, nullptr);
      } catch (const TErrorPr& e) {
        error = e;
        ok = false;
      }
      paso = 4;
      if (ok) {
        lote.Ultimo().Estado = ESTADO_GPS_DATOS;
        return true;
      }
      texto_error = error.Texto;
      {
        TCriticalSectionQOREntra g(lock_);
        ultimo_error_ = error.Texto;
      }
      // Only the state of the last record changes, so its other fields stay as they were while the
      // source is silent.
      TDatosGPSActual& ultimo = lote.Ultimo();
      ultimo.Estado = ESTADO_GPS_SIN_DATOS;
      Pon_Dato_Actual(ultimo);
      if (flota_) flota_->NuevoEstadoGPS(ultimo);
      // A final error is not retried: it is posted and the thread ends, unless a stop is already
      // under way.
      if (error.Codigo == ERROR_PR_FINAL && !Lee(parar_)) {
        Envia(1, error.Texto.c_str());
        Termina();
        return false;
      }
      // The first two failures pass without beep or notice; from the third on (intentos is 2) each
      // one gives both.
      if (intentos > 1) {
        kt_platform::Pitido_Aviso();
        Envia(4);
      }
      ++intentos;
      // Known only after a failure, but in time for the loop test, so such a protocol gets the
      // longer limit from its first retry. The pause is the port's, which Parate can cut short.
      if (!protocolo->Usa_Puerto()) {
        limite = kIntentosInternet;
        Puerto.Pausa(kPausaInternet);
      }
    } while (intentos < limite && !Lee(parar_));
    // Reached when the attempts run out or on a stop; only the first is an error, told with the
    // text of the last failure.
    if (!Lee(parar_)) Envia(1, texto_error.c_str());
    return false;
  } catch (const TErrorQOR&) {
    throw;
  } catch (...) {
    DString texto("Undefined error 1 in TThreadTiempoReal::Run");
    texto << " tr=" << paso;
    Envia(1, texto.c_str());
    Termina();
    return false;
  }
}

void TThreadTiempoReal::Procesa_Puntos_GPS(TVecDatosGPSActual& lote) {
  Marca_Ultimos_Moviles(lote);
  actividad_ = 1;
  Monitor.Pon_Pos(0);
  Monitor.Pon_Total(lote.Numero());
  bool cambio = false;
  for (int i = 0; i < lote.Numero(); ++i) {
    const TDatosGPSActual& d = lote[i];
    if (d.Posicion_Valida && flota_ && flota_->AnyadePuntos(num_puerto_, d)) cambio = true;
    // A stop leaves at once: fixes already added stay in the fleet, but no new state, notice or
    // sound follows.
    if (Lee(parar_)) {
      actividad_ = 0;
      return;
    }
    Monitor.Suma_Pos(1);
  }
  // Copied before the new fix overwrites it, for the comparison in Sonidos. A failed read has
  // stored ESTADO_GPS_SIN_DATOS there, so the next good batch counts as a reconnection.
  const TDatosGPSActual anterior = Copia_Dato_Actual();
  actividad_ = 0;
  const TDatosGPSActual& ultimo = lote.Ultimo();
  Pon_Dato_Actual(ultimo);
  if (flota_) flota_->NuevoEstadoGPS(ultimo);
  // A valid fix that added nothing to the fleet posts no notice, which spares the view needless
  // work.
  if (cambio || !ultimo.Posicion_Valida || ultimo.Estado != ESTADO_GPS_DATOS) Envia(4);
  if (ultimo.Nombre.is_null() && config_global.Voice_Message_GPS_Connect) Sonidos(anterior, ultimo);
}

// One sound at most, the first match winning. If data and a valid position arrive together, only
// the connection is heard; the position sound does not follow with the next batch, since by then
// the earlier fix is valid too. When nothing changed, `sonido` stays 0 and nothing plays.
void TThreadTiempoReal::Sonidos(const TDatosGPSActual& anterior, const TDatosGPSActual& nuevo) {
  int sonido = 0;
  if (anterior.Estado != ESTADO_GPS_DATOS && nuevo.Estado == ESTADO_GPS_DATOS)
    sonido = SONIDO_GPS_CONECTADO;
  else if (!anterior.Posicion_Valida && nuevo.Posicion_Valida)
    sonido = SONIDO_GPS_POSICION;
  else if (anterior.Estado == ESTADO_GPS_DATOS && nuevo.Estado != ESTADO_GPS_DATOS)
    sonido = SONIDO_GPS_DESCONECTADO;
  else if (anterior.Posicion_Valida && !nuevo.Posicion_Valida)
    sonido = SONIDO_GPS_SIN_POSICION;
  if (sonido) Pitido_Estado_GPS(sonido);
}
