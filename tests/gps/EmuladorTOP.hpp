// An Aircotec flight instrument played on the master of a pseudo-terminal:
// it sends the messages it was given (waypoints, a route header, track
// lines), each after the host acknowledged the one before ("@@OK") when
// `espera_acuse` is set, and answers the waypoint and route-header
// messages the host sends with "@@OK" (after leaving the first
// `sin_respuesta` of them unanswered, as an instrument not yet in its
// receiving menu). It keeps what the host sent, message by message.
//
// Its bytes follow the instruments' protocol description, not the
// driver's frame code: waypoint messages of 31 bytes, route headers of 8,
// and the acknowledgement "@@OK", 'O' ^ 'K', CR LF (7 bytes); a host
// acknowledgement that differs from it does not count as one.
#pragma once

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kt_test {

class EmuladorTOP {
 public:
  explicit EmuladorTOP(int master) : master_(master) {}
  ~EmuladorTOP() {
    fin_ = true;
    if (hilo_.joinable()) hilo_.join();
  }
  EmuladorTOP(const EmuladorTOP&) = delete;
  EmuladorTOP& operator=(const EmuladorTOP&) = delete;

  // Set before Arranca.
  std::vector<std::string> envio;  // sent in order
  bool espera_acuse = true;
  int sin_respuesta = 0;
  std::string respuesta = Acuse();

  // "@@OK", the exclusive or of 'O' and 'K', CR LF.
  static std::string Acuse() { return std::string("@@OK") + char('O' ^ 'K') + "\r\n"; }

  void Arranca() {
    hilo_ = std::thread([this] { Bucle(); });
  }
  // The host's messages ("@@WP" 31 bytes, "@@RT" 8, "@@OK" 7), in order.
  std::vector<std::string> Recibidos() {
    std::lock_guard<std::mutex> g(m_);
    return recibidos_;
  }
  std::vector<std::string> Recibidos(const char* tipo) {
    std::vector<std::string> r;
    for (const std::string& m : Recibidos())
      if (m.compare(0, 4, tipo) == 0) r.push_back(m);
    return r;
  }
  // Everything of `envio` went (and was acknowledged when asked).
  bool Terminado() const { return terminado_; }

 private:
  void Escribe(const std::string& bytes) {
    size_t hecho = 0;
    while (hecho < bytes.size() && !fin_) {
      const ssize_t k = write(master_, bytes.data() + hecho, bytes.size() - hecho);
      if (k > 0)
        hecho += size_t(k);
      else
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  static size_t Longitud(const std::string& b) {
    if (b.compare(0, 4, "@@WP") == 0) return 31;
    if (b.compare(0, 4, "@@RT") == 0) return 8;
    return 7;
  }
  // Takes the complete messages out of the pending bytes.
  void Separa(bool& acuse) {
    for (;;) {
      const size_t k = pendiente_.find("@@");
      if (k == std::string::npos) {
        pendiente_.clear();
        return;
      }
      pendiente_.erase(0, k);
      if (pendiente_.size() < 4 || pendiente_.size() < Longitud(pendiente_)) return;
      const std::string m = pendiente_.substr(0, Longitud(pendiente_));
      pendiente_.erase(0, m.size());
      {
        std::lock_guard<std::mutex> g(m_);
        recibidos_.push_back(m);
      }
      if (m.compare(0, 4, "@@OK") == 0) {
        acuse = acuse || m == Acuse();
      } else if (contestados_++ >= sin_respuesta) {
        Escribe(respuesta);
      }
    }
  }
  void Bucle() {
    size_t siguiente = 0;
    bool esperando = false;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    while (!fin_) {
      if (!esperando && siguiente < envio.size()) {
        Escribe(envio[siguiente++]);
        esperando = espera_acuse;
      }
      if (!esperando && siguiente == envio.size()) terminado_ = true;
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 20) > 0 && (p.revents & POLLIN)) {
        char buf[512];
        const ssize_t n = read(master_, buf, sizeof buf);
        if (n > 0) pendiente_.append(buf, size_t(n));
        bool acuse = false;
        Separa(acuse);
        if (acuse) esperando = false;
      }
    }
  }

  int master_;
  std::atomic<bool> fin_{false};
  std::atomic<bool> terminado_{false};
  int contestados_ = 0;
  std::string pendiente_;
  std::mutex m_;
  std::vector<std::string> recibidos_;
  std::thread hilo_;
};

}  // namespace kt_test
