// Test helper: an instrument played on the master of a pseudo-terminal from
// a thread of its own. A derived emulator answers what the driver sends
// (Atiende, on the emulator's thread) by writing bytes back; everything
// received is kept for the test to inspect.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

namespace kt_test {

class EmuladorInstrumento {
 public:
  explicit EmuladorInstrumento(int master) : master_(master) {}
  virtual ~EmuladorInstrumento() { Para(); }
  EmuladorInstrumento(const EmuladorInstrumento&) = delete;
  EmuladorInstrumento& operator=(const EmuladorInstrumento&) = delete;

  // Derived constructors call Arranca once they are complete.
  void Arranca() {
    hilo_ = std::thread([this] { Bucle(); });
  }
  // Derived destructors call Para before their members die.
  void Para() {
    fin_ = true;
    if (hilo_.joinable()) hilo_.join();
  }
  // Everything the driver sent so far.
  std::string Recibido() {
    std::lock_guard<std::mutex> g(lock_);
    return recibido_;
  }

 protected:
  // New bytes from the driver (the whole of what came since the last call
  // that Atiende left unconsumed is in `pendiente`).
  virtual void Atiende(std::string& pendiente) = 0;

  // Writes all bytes (the master blocks while the slave's queue is full).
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
  // Writes in pieces of `trozo` bytes, `pausa_ms` apart.
  void Escribe_Trozos(const std::string& bytes, size_t trozo, int pausa_ms) {
    for (size_t i = 0; i < bytes.size() && !fin_; i += trozo) {
      Escribe(bytes.substr(i, trozo));
      std::this_thread::sleep_for(std::chrono::milliseconds(pausa_ms));
    }
  }
  void Duerme(int ms) {
    for (int t = 0; t < ms && !fin_; t += 5) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  bool Parando() const { return fin_; }

 private:
  void Bucle() {
    std::string pendiente;
    char buf[4096];
    while (!fin_) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0 || !(p.revents & POLLIN)) continue;
      const ssize_t k = read(master_, buf, sizeof buf);
      if (k <= 0) continue;
      {
        std::lock_guard<std::mutex> g(lock_);
        recibido_.append(buf, size_t(k));
      }
      pendiente.append(buf, size_t(k));
      Atiende(pendiente);
    }
  }

  int master_;
  std::atomic<bool> fin_{false};
  std::thread hilo_;
  std::mutex lock_;
  std::string recibido_;
};

}  // namespace kt_test
