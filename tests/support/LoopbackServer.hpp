// A scripted TCP peer on 127.0.0.1 for the channel and HTTP tests.
//
// The server listens on an ephemeral port (or a given one) and runs the
// handler for each connection, one at a time, on its own thread. The handler
// gets the connected socket; helpers read an HTTP request and send bytes.
#pragma once

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kt_test {

class LoopbackServer {
 public:
  using Handler = std::function<void(int fd)>;

  // port 0: an ephemeral port.
  explicit LoopbackServer(Handler handler, int port = 0) : handler_(std::move(handler)) {
    listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(uint16_t(port));
    ok_ = ::bind(listen_fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(listen_fd_, 8) == 0;
    socklen_t len = sizeof a;
    ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    if (ok_) thread_ = std::thread([this] { Run(); });
  }

  ~LoopbackServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    ::close(listen_fd_);
  }

  bool ok() const { return ok_; }
  int port() const { return port_; }
  int connections() const { return connections_; }

  // Everything the handlers recorded with Record().
  std::vector<std::string> requests() const {
    std::lock_guard<std::mutex> g(mutex_);
    return requests_;
  }
  void Record(const std::string& request) {
    std::lock_guard<std::mutex> g(mutex_);
    requests_.push_back(request);
  }

  // Reads until the blank line that ends a header block (and, when the
  // header announces one, the body of that length); "" on a closed peer.
  static std::string ReadRequest(int fd, int timeout_ms = 5000) {
    std::string in;
    char buf[4096];
    std::size_t body_at = std::string::npos;
    std::size_t want = 0;
    for (;;) {
      if (body_at == std::string::npos) {
        std::size_t end = in.find("\r\n\r\n");
        if (end != std::string::npos) {
          body_at = end + 4;
          std::size_t cl = in.find("Content-Length:");
          if (cl != std::string::npos && cl < end) want = std::size_t(std::atol(in.c_str() + cl + 15));
        }
      }
      if (body_at != std::string::npos && in.size() >= body_at + want) return in;
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, timeout_ms) <= 0) return in;
      ssize_t k = ::recv(fd, buf, sizeof buf, 0);
      if (k <= 0) return in;
      in.append(buf, std::size_t(k));
    }
  }

  static bool Send(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      ssize_t k = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (k <= 0) return false;
      sent += std::size_t(k);
    }
    return true;
  }

  static std::string Response(const std::string& status, const std::string& headers, const std::string& body,
                              bool with_length = true) {
    std::string r = "HTTP/1.1 " + status + "\r\n" + headers;
    if (with_length) r += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    r += "Connection: close\r\n\r\n" + body;
    return r;
  }

 private:
  void Run() {
    while (!stop_) {
      pollfd p{listen_fd_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      ++connections_;
      handler_(fd);
      ::close(fd);
    }
  }

  Handler handler_;
  int listen_fd_ = -1;
  int port_ = 0;
  bool ok_ = false;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
  std::thread thread_;
};

}  // namespace kt_test
