/*
 * Wraps a platform TCP socket that it owns and turns its results into true or false with an error
 * text. The flag abierto decides what is allowed: Conecta sets it, Cierra clears it, and sending
 * or receiving without it fails before the socket is touched.
 */
#include "base/SocketTCP.hpp"

#include <chrono>
#include <thread>
#include <vector>

#include "platform/TcpSocket.hpp"

namespace {

void Espera(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

constexpr int kTrozo = 65535;  // bytes per receive of RecibeTodo

}  // namespace

TSocketTCP::TSocketTCP() : socket_(new kt_platform::TTcpSocket) {}

TSocketTCP::~TSocketTCP() {
  Cierra();
  delete socket_;
}

bool TSocketTCP::Conecta(DString& error) {
  if (abierto) {
    error = "Socket Already oppened!";
    return false;
  }
  // A failed connection leaves abierto false, so the caller may call Conecta again on the same
  // object.
  switch (socket_->Connect(host.c_str(), puerto)) {
    case kt_platform::TTcpSocket::kConnected:
      break;
    case kt_platform::TTcpSocket::kHostNotFound:
      error = "Error: Host not found er=";
      error << socket_->LastError();
      return false;
    default:
      error = "Error connect: SOCKET_ERROR";
      return false;
  }
  Espera(100);
  abierto = true;
  return true;
}

bool TSocketTCP::Envia(const char* bytes, int count, DString& error) {
  if (!abierto) {
    error = "Socket Closed in send!";
    return false;
  }
  if (count > 0 && !socket_->Send(bytes, size_t(count))) {
    // A failed send closes the socket, so a new Conecta is needed; a failed receive leaves it open
    // for the caller to close.
    Cierra();
    error = "Error send: SOCKET_ERROR";
    return false;
  }
  return true;
}

bool TSocketTCP::Recibe(DString& buffer, int& count, DString& error, int espera_ms) {
  if (!abierto) {
    error = "Socket Closed in recv!";
    return false;
  }
  // A negative count is taken as 0, which keeps the buffer size and the unsigned conversion below
  // valid.
  if (count < 0) count = 0;
  char* p = buffer.pchar(count + 1);
  long n = socket_->Receive(p, size_t(count), espera_ms);
  if (n < 0) {
    error = "Error recv: SOCKET_ERROR";
    return false;
  }
  count = int(n);
  return true;
}

bool TSocketTCP::RecibeTodo(DString& texto, int& total, DString& error, int espera_ms) {
  total = 0;
  if (!abierto) {
    error = "Socket Closed in RecibeTodo!";
    return false;
  }
  std::vector<char> trozo(kTrozo + 10);
  long n;
  // A result of 0 is the peer's close and ends the loop normally; a negative one is a failure.
  // Chunks of 65535 and 100 bytes give a total of 65635. After a failure, texto and total keep
  // what had arrived before it.
  while ((n = socket_->Receive(trozo.data(), kTrozo, espera_ms)) > 0) {
    trozo[size_t(n)] = 0;
    Espera(100);
    texto += trozo.data();
    total += int(n);
  }
  if (n < 0) {
    error = "Error recv: SOCKET_ERROR";
    return false;
  }
  // A peer that closes without sending a byte counts as a failure here, unlike in Recibe.
  if (total == 0) {
    error = "socket error: buf=0";
    return false;
  }
  return true;
}

void TSocketTCP::Cierra() {
  if (!abierto) return;
  socket_->Close();
  abierto = false;
}
