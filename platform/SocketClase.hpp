// The class socket: how a window of one process is found and reached by
// its window class from another process of the same user.
//
// The owner of a class listens on a Unix-domain stream socket named after
// the class in the private per-user folder (CarpetaPrivada.hpp). Binding it
// decides which process owns the class, under a per-user lock file beside
// it so that two processes started at once cannot both win; a socket file
// that refuses connections was left by a process that ended and is
// replaced. Both ends check with SO_PEERCRED that the peer runs as this
// user; a peer of another user gets no answer.
//
// Requests are one line each, answered by one line:
//   find          "ok": the class is there
//   post M W L    posts message M with wParam W and lParam L (decimal) to
//                 the window of the class; "ok" ("error" for a message
//                 that comes from the owner's process only)
//   raise         brings the window of the class to the front; "ok"
// Anything else answers "error".
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/Export.hpp"

namespace kt_platform {

struct PeticionClase {
  enum Tipo { Find, Post, Raise };
  Tipo tipo = Find;
  uint32_t mensaje = 0;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
};

// One request line (without its line feed) into a request; false when it
// is not one.
KT_API bool LeePeticionClase(const std::string& linea, PeticionClase& p);
// The line of a request.
KT_API std::string TextoPeticionClase(const PeticionClase& p);

// The socket file of a class (Linux path); false with error when the
// private folder cannot be had or the name does not fit.
KT_API bool RutaSocketClase(const std::string& clase, std::string& ruta, std::string& error);

// Sends one request to the owner of the class and reads its answer line
// (at most timeout_ms for each); false when no process of this user answers.
// `conectado`, when given, tells whether a process of this user took the
// connection (it owns the class), whether or not it answered in time.
KT_API bool EnviaPeticionClase(const std::string& clase, const PeticionClase& p, std::string& respuesta,
                               int timeout_ms = 1000, bool* conectado = nullptr);

class KT_API ServidorClase {
 public:
  ServidorClase() = default;
  ~ServidorClase();
  ServidorClase(const ServidorClase&) = delete;
  ServidorClase& operator=(const ServidorClase&) = delete;

  enum Resultado { Propio, Ocupado, Fallo };
  // Binds the class socket. Propio: this process owns the class now;
  // Ocupado: another process answers on it; Fallo: error says why.
  Resultado Abre(const std::string& clase, std::string& error);
  bool Abierto() const { return fd_ >= 0; }
  // The listening descriptor, to wait on (-1 when not open).
  int Fd() const { return fd_; }
  const std::string& Clase() const { return clase_; }
  // Answers every connection waiting now: each request of a peer of this
  // user goes to `atiende`, whose text is the answer line.
  void Atiende(const std::function<std::string(const PeticionClase&)>& atiende);
  // Stops listening and removes the socket file while it is still this one.
  void Cierra();

 private:
  int fd_ = -1;
  std::string clase_;
  std::string ruta_;
  uint64_t dispositivo_ = 0, inodo_ = 0;  // of the socket file bound
};

}  // namespace kt_platform
