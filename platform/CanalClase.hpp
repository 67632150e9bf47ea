// Finding and messaging a window of another process by its class name: a
// window of a class listens on a Unix-domain socket named after the class
// in the private per-user folder (CarpetaPrivada.hpp); a client posts one
// message {message, wParam, lParam} to it.
//
// Same user only: the folder is this user's (0700, checked), and the
// listener hands on a message only when SO_PEERCRED shows the peer runs as
// this user. Wire form: 24 bytes, little-endian: message (32 bits), 32
// zero bits, wParam (64 bits), lParam (64 bits).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Export.hpp"

namespace kt_platform {

struct MensajeClase {
  uint32_t mensaje = 0;
  int64_t wparam = 0;
  int64_t lparam = 0;
};

// The socket of a class (Linux path); false when the private folder is
// unusable.
KT_API bool RutaSocketClase(const std::string& clase, std::string& ruta, std::string& error);

// Listens for the class while it lives. `entrega` runs on the listener's
// own thread, once per message of a peer of this user, in arrival order.
class KT_API TEscuchaClase {
 public:
  using Entrega = std::function<void(const MensajeClase&)>;
  TEscuchaClase(const std::string& clase, Entrega entrega);
  // Stops listening (waits for the thread) and removes the socket.
  ~TEscuchaClase();
  TEscuchaClase(const TEscuchaClase&) = delete;
  TEscuchaClase& operator=(const TEscuchaClase&) = delete;

  // False when the socket could not be made: Error() says why (another
  // window of the class listening already is one reason).
  bool Activa() const;
  const std::string& Error() const;
  // Messages refused because the peer was another user.
  int Rechazados() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// True when a window of the class listens now.
KT_API bool ExisteVentanaClase(const std::string& clase);

// Posts a message to the window of the class; false when none listens or
// the message could not be sent whole.
KT_API bool PostaVentanaClase(const std::string& clase, const MensajeClase& mensaje);

}  // namespace kt_platform
