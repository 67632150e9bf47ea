// A blocking TCP client connection (BSD sockets).
//
// Sends never raise SIGPIPE (a peer that went away gives EPIPE) and carry on
// after partial sends until every byte is out. Receives may wait with a time
// limit. One thread uses a connection at a time.
#pragma once

#include <cstddef>
#include <string>

#include "platform/Export.hpp"

namespace kt_platform {

class KT_API TTcpSocket {
 public:
  enum ConnectResult { kConnected = 0, kHostNotFound = 1, kConnectFailed = 2 };

  TTcpSocket() = default;
  ~TTcpSocket();
  TTcpSocket(const TTcpSocket&) = delete;
  TTcpSocket& operator=(const TTcpSocket&) = delete;

  // Resolves host (a name or a numeric address) and connects to the first of
  // its addresses that accepts. LastError() is the resolver's code for
  // kHostNotFound and errno for kConnectFailed.
  ConnectResult Connect(const std::string& host, int port);
  bool IsOpen() const { return fd_ >= 0; }

  // Sends all n bytes.
  bool Send(const char* buf, std::size_t n);

  // Receives at most n bytes, waiting at most timeout_ms (<= 0: no limit).
  // Answers the count (0: the peer closed), or -1 on failure; a time-out is a
  // failure with LastError() == ETIMEDOUT.
  long Receive(char* buf, std::size_t n, int timeout_ms);

  // Shuts down both directions and closes.
  void Close();

  int LastError() const { return error_; }

 private:
  int fd_ = -1;
  int error_ = 0;
};

}  // namespace kt_platform
