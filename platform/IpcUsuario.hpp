// Per-user named event and message queues between the engine and other
// programs of the same user.
//
// Names carry the user id: the event "EventVantoAPI" is the POSIX named
// semaphore "/EventVantoAPI-<uid>", a queue "VantoApiMsgQ_tx" is the POSIX
// message queue "/VantoApiMsgQ_tx-<uid>". Both are created 0600. One that
// exists already but is not ours (another owner, or group or other
// access) is refused, so no other user feeds or reads the exchange.
// Tests give each run its own names with KARTOVEL_IPC_ETIQUETA (its letters
// and digits follow the uid: "/EventVantoAPI-<uid>-<tag>").
#pragma once

#include <semaphore.h>

#include <string>

#include "platform/Export.hpp"

namespace kt_platform {

// The system name of a per-user object: "/<nombre>-<uid>".
KT_API std::string NombreUsuario(const std::string& nombre);

// An auto-reset event over a named semaphore.
class KT_API TEventoUsuario {
 public:
  // Opens the event, creating it (not set) when missing.
  explicit TEventoUsuario(const std::string& nombre);
  ~TEventoUsuario();
  TEventoUsuario(const TEventoUsuario&) = delete;
  TEventoUsuario& operator=(const TEventoUsuario&) = delete;

  bool Valido() const { return sem_ != SEM_FAILED; }
  const std::string& Error() const { return error_; }

  // Sets the event: posts only when it is not set already.
  bool Pon();
  // Clears the event (drains every post).
  void Resetea();
  // Waits at most `ms` for the event and clears it; false on time-out.
  bool Espera(int ms);

  // Removes the name (tests).
  static void Elimina(const std::string& nombre);

 private:
  sem_t* sem_ = SEM_FAILED;
  std::string error_;
};

// A message queue of at most kMaximoMensajes messages of up to
// kTamMensaje bytes. Linux's default per-user limit refuses more than 10.
class KT_API TColaUsuario {
 public:
  static constexpr long kMaximoMensajes = 10;
  static constexpr long kTamMensaje = 1024;
  static constexpr int kEsperaMs = 3000;

  // Opens the queue, creating it when missing and `crea` is set.
  TColaUsuario(const std::string& nombre, bool crea);
  ~TColaUsuario();
  TColaUsuario(const TColaUsuario&) = delete;
  TColaUsuario& operator=(const TColaUsuario&) = delete;

  bool Valido() const { return cola_ >= 0; }
  const std::string& Error() const { return error_; }

  // Sends one message (at most kTamMensaje bytes), waiting at most `ms`
  // for room.
  bool Envia(const std::string& datos, int ms = kEsperaMs);
  // Receives one message, waiting at most `ms`.
  bool Recibe(std::string& datos, int ms = kEsperaMs);

  // Removes the name (tests).
  static void Elimina(const std::string& nombre);

 private:
  int cola_ = -1;
  std::string error_;
};

}  // namespace kt_platform
