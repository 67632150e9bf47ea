// The sound thread: plays sound files one after another on a thread of its
// own, so that the real-time threads, the moving map, route guidance and
// the main view hand it their requests and go on at once. A request
// replaces the list to play; with the repeat flag the list plays again
// every 2000 ms until a later request clears the flag. It also picks the
// sound file of a GPS connection state.
//
// One global instance (Pitidos()), started by its first request and stopped
// when the library unloads. The list and the repeat flag are kept under one
// lock; the body plays a copy taken under it.
#pragma once

#include <atomic>

#include "base/CriticalSectionQOR.hpp"
#include "base/EventQOR.hpp"
#include "base/StringNomFitx.hpp"
#include "base/ThreadQOR.hpp"
#include "base/VectorI.hpp"
#include "data/routes/ServiciosRuta.hpp"
#include "platform/Export.hpp"

// GPS state sounds (the states of TDatosGPSActual's sound logic).
enum : int {
  SONIDO_GPS_POSICION = 1,
  SONIDO_GPS_CONECTADO = 2,
  SONIDO_GPS_DESCONECTADO = 3,
  SONIDO_GPS_SIN_POSICION = 4,
  SONIDO_GPS_ERROR = 5,
};

class KT_API TThreadPitidos : public TThreadQOR, public TColaSonidos {
 public:
  TThreadPitidos();
  // When started: asks the body to stop and waits for it, at most 10 s.
  ~TThreadPitidos() override;

  // The list to play becomes a copy of `lista`; true.
  bool Pon_Lista_Sonidos(const VectorI<TStringNomFitx>& lista, bool repite);
  // The list to play becomes this one file; true.
  bool Anyade_Sonido(const char* fichero, bool repite);
  // Plays the sound of a GPS state once, when its file exists; a missing
  // file changes nothing. Like every request it replaces the list.
  void Pitido_Estado_GPS(int estado_gps);
  // "<program folder>\symbols\sounds\<name>_uk.wav" ("_es" for the
  // languages 1 and 8); the name is empty for a state outside 1 to 5.
  static TStringNomFitx Fichero_Estado_GPS(int estado_gps);

  // Route guidance's prompts: played once.
  void Reproduce(const TListaSonidos& lista) override;

  // Every request made so far has had its pass (the list it left played
  // to its end); never while a list repeats, nor after a stop.
  bool En_Reposo();

  void Run() override;
  void Fin_Thread() override;

  bool Arrancado() const { return arrancado_.load(); }
  bool Terminado() const { return terminado_.load(); }

 private:
  // Starts the body on the first request and wakes it.
  void Despierta();
  // Sleeps `ms` (scaled like every fixed pause) unless a stop comes.
  void Espera(int ms);

  TCriticalSectionQOR lock_;
  VectorP<TStringNomFitx> cola_;  // under lock_
  bool repite_ = false;           // under lock_
  // Requests made, and the last of them whose list the body has played to
  // its end; under lock_.
  unsigned long long peticiones_ = 0;
  unsigned long long servidas_ = 0;
  std::atomic<bool> arrancado_{false};
  std::atomic<bool> parar_{false};
  std::atomic<bool> terminado_{false};
  TEventQOR evento_;
};

// The global sound thread.
KT_API TThreadPitidos& Pitidos();
// Pitidos().Pitido_Estado_GPS(estado).
KT_API void Pitido_Estado_GPS(int estado_gps);
