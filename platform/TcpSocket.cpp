/*
 * Keeps one descriptor, fd_, as the connection's state: Connect fills it, Send and Receive need
 * it, and Close puts it back to -1. Calls interrupted by a signal are repeated. Other failures
 * leave their code in error_.
 */
#include "platform/TcpSocket.hpp"

#include <cerrno>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kt_platform {

TTcpSocket::~TTcpSocket() { Close(); }

TTcpSocket::ConnectResult TTcpSocket::Connect(const std::string& host, int port) {
  // Leaves fd_ at -1, so the final return can tell from it whether an address accepted.
  Close();
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  const std::string service = std::to_string(port);
  int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &list);
  if (rc != 0 || !list) {
    error_ = rc;
    return kHostNotFound;
  }
  error_ = ECONNREFUSED;
  for (addrinfo* a = list; a; a = a->ai_next) {
    int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) {
      error_ = errno;
      continue;
    }
    int r;
    do {
      r = ::connect(fd, a->ai_addr, a->ai_addrlen);
    } while (r != 0 && errno == EINTR);
    if (r == 0) {
      fd_ = fd;
      error_ = 0;
      break;
    }
    error_ = errno;
    ::close(fd);
  }
  ::freeaddrinfo(list);
  return fd_ >= 0 ? kConnected : kConnectFailed;
}

bool TTcpSocket::Send(const char* buf, std::size_t n) {
  if (fd_ < 0) {
    error_ = EBADF;
    return false;
  }
  std::size_t sent = 0;
  // With n = 1000 and a first send of 600, the next pass offers 400 bytes from buf + 600.
  while (sent < n) {
    ssize_t k = ::send(fd_, buf + sent, n - sent, MSG_NOSIGNAL);
    if (k < 0 && errno == EINTR) continue;
    if (k < 0) {
      error_ = errno;
      return false;
    }
    sent += std::size_t(k);
  }
  return true;
}

long TTcpSocket::Receive(char* buf, std::size_t n, int timeout_ms) {
  if (fd_ < 0) {
    error_ = EBADF;
    return -1;
  }
  for (;;) {
    pollfd p{fd_, POLLIN, 0};
    // A 0 passed on to poll would return at once, so it becomes -1, which waits without limit.
    int r = ::poll(&p, 1, timeout_ms > 0 ? timeout_ms : -1);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      error_ = errno;
      return -1;
    }
    if (r == 0) {
      error_ = ETIMEDOUT;
      return -1;
    }
    ssize_t k = ::recv(fd_, buf, n, 0);
    if (k < 0 && errno == EINTR) continue;
    if (k < 0) {
      error_ = errno;
      return -1;
    }
    return long(k);
  }
}

void TTcpSocket::Close() {
  if (fd_ < 0) return;
  ::shutdown(fd_, SHUT_RDWR);
  ::close(fd_);
  // Lets a second Close, such as the destructor's, return early instead of closing a reused
  // descriptor number.
  fd_ = -1;
}

}  // namespace kt_platform
