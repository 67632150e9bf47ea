// A blocking TCP client socket that reports failures as texts.
//
// Used by the HTTP client's plain-socket GET and by the position reporter.
// The caller sets host (a name or a numeric address) and puerto, then
// Conecta, Envia, Recibe. Nothing throws; every failure answers false with
// the error text filled. A receive waits at most the wait allowance given
// (when above 0) and then fails. One thread uses a socket at a time.
#pragma once

#include "base/DString.hpp"
#include "platform/Export.hpp"

namespace kt_platform {
class TTcpSocket;
}

class KT_API TSocketTCP {
 public:
  TSocketTCP();
  ~TSocketTCP();
  TSocketTCP(const TSocketTCP&) = delete;
  TSocketTCP& operator=(const TSocketTCP&) = delete;

  bool Conecta(DString& error);
  // Sends all count bytes.
  bool Envia(const char* bytes, int count, DString& error);
  // One receive of at most count bytes into buffer (not terminated); count
  // becomes the bytes received, 0 when the peer closed. espera_ms: the
  // longest wait [ms]; 0 or less waits without limit.
  bool Recibe(DString& buffer, int& count, DString& error, int espera_ms);
  // Appends everything up to the peer's close to texto; total = bytes.
  bool RecibeTodo(DString& texto, int& total, DString& error, int espera_ms);
  void Cierra();

  bool Abierto() const { return abierto; }

  DString host;
  int puerto = 0;

 private:
  kt_platform::TTcpSocket* socket_;
  bool abierto = false;
};
