// Test helpers of the device layer: serial port indexes mapped onto
// pseudo-terminal pairs (the test plays the device on each master), and a
// guard that scales the drivers' fixed pauses for one test.
#pragma once

#include <unistd.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "PseudoTerminal.hpp"
#include "base/Rscombase.hpp"
#include "platform/Pausa.hpp"

namespace kt_test {

// Port index i is the slave of the i-th pair; indexes beyond have no device.
class PuertosPty {
 public:
  explicit PuertosPty(int n) {
    for (int i = 0; i < n; ++i) pares_.push_back(std::make_unique<Pty>());
    actual_ = this;
    Set_Dispositivo_Com(&Resuelve);
  }
  ~PuertosPty() {
    Set_Dispositivo_Com(nullptr);
    actual_ = nullptr;
  }
  PuertosPty(const PuertosPty&) = delete;
  PuertosPty& operator=(const PuertosPty&) = delete;

  Pty& operator[](int i) { return *pares_[size_t(i)]; }
  // The device of index i goes away, as an adapter pulled out: its port
  // index resolves to no device from now on (a reopen by the old name would
  // take whatever pseudo-terminal, of any process, is given that name next),
  // then the pair is closed and its terminal hung up.
  void Quita(int i) {
    {
      std::lock_guard<std::mutex> g(lock_);
      quitados_.push_back(i);
    }
    pares_[size_t(i)]->Close();
  }
  // The device writes bytes to the port under test.
  void Escribe(int i, const std::string& bytes) {
    size_t hecho = 0;
    while (hecho < bytes.size()) {
      const ssize_t k = write(pares_[size_t(i)]->master, bytes.data() + hecho, bytes.size() - hecho);
      if (k <= 0) break;
      hecho += size_t(k);
    }
  }
  // What the port under test sent, read for up to `ms` [ms] after the
  // first byte.
  std::string Lee(int i, int ms = 200);

 private:
  static DString Resuelve(int indice) {
    if (!actual_ || indice < 0 || indice >= int(actual_->pares_.size())) return DString();
    std::lock_guard<std::mutex> g(actual_->lock_);
    for (int q : actual_->quitados_)
      if (q == indice) return DString();
    return DString(actual_->pares_[size_t(indice)]->path.c_str());
  }
  static inline PuertosPty* actual_ = nullptr;
  std::vector<std::unique_ptr<Pty>> pares_;
  std::mutex lock_;  // the devices taken away, read by the ports' threads
  std::vector<int> quitados_;
};

inline std::string PuertosPty::Lee(int i, int ms) {
  std::string out;
  const int fd = pares_[size_t(i)]->master;
  const auto t0 = Clock::now();
  char buf[4096];
  while (ElapsedMs(t0) < ms) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(fd, &set);
    timeval tv{0, 20000};
    if (select(fd + 1, &set, nullptr, nullptr, &tv) > 0) {
      const ssize_t k = read(fd, buf, sizeof buf);
      if (k <= 0) break;
      out.append(buf, size_t(k));
    }
  }
  return out;
}

// Scales the fixed pauses of the drivers for the guard's lifetime.
class EscalaPausas {
 public:
  explicit EscalaPausas(double escala) : antes_(kt_platform::Escala_Pausas()) {
    kt_platform::Fija_Escala_Pausas(escala);
  }
  ~EscalaPausas() { kt_platform::Fija_Escala_Pausas(antes_); }

 private:
  double antes_;
};

}  // namespace kt_test
