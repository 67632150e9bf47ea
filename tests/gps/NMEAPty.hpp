// Test helpers for the text protocols: a device that plays bytes into a
// pseudo-terminal from its own thread (so that a reader blocked on the
// port gets them as a receiver would send them), NMEA sentences with their
// checksum, the receiver data of a captured log, and guards that set a
// setting for one test.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport.hpp"
#include "base/Configuracion.hpp"

namespace kt_test {

// "$" body "*" checksum CR LF.
inline std::string Sentencia(const std::string& cuerpo) {
  unsigned x = 0;
  for (unsigned char c : cuerpo) x ^= c;
  char cs[4];
  std::snprintf(cs, sizeof cs, "%02X", x & 0xFF);
  return "$" + cuerpo + "*" + cs + "\r\n";
}

// The receiver data of a gpsd log: the file without the "#" lines at its
// top.
inline std::string Datos_Log(const std::string& nombre) {
  const std::string texto = ReadFile(DataPath("nmea/" + nombre));
  size_t i = 0;
  while (i < texto.size() && texto[i] == '#') {
    const size_t fin = texto.find('\n', i);
    if (fin == std::string::npos) return std::string();
    i = fin + 1;
  }
  return texto.substr(i);
}

// Writes `bytes` to the master of a pty from a thread, after `retraso` and
// in pieces of `trozo` bytes `pausa` apart; stops when destroyed (the
// master is non-blocking, so a reader that stopped reading never blocks
// it).
class Emisor {
 public:
  // `repite`: the bytes are sent again and again until the destruction, as
  // a receiver that keeps talking.
  Emisor(int master, std::string bytes, int retraso_ms = 30, size_t trozo = 256, int pausa_ms = 2,
         bool repite = false)
      : master_(master), bytes_(std::move(bytes)) {
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    hilo_ = std::thread([this, retraso_ms, trozo, pausa_ms, repite] {
      std::this_thread::sleep_for(std::chrono::milliseconds(retraso_ms));
      size_t hecho = 0;
      while (!fin_) {
        if (hecho == bytes_.size()) {
          if (!repite || bytes_.empty()) break;
          hecho = 0;
        }
        const size_t n = std::min(trozo, bytes_.size() - hecho);
        const ssize_t k = write(master_, bytes_.data() + hecho, n);
        if (k > 0) hecho += size_t(k);
        std::this_thread::sleep_for(std::chrono::milliseconds(k > 0 ? pausa_ms : 5));
      }
      enviados_ = hecho;
    });
  }
  ~Emisor() {
    fin_ = true;
    hilo_.join();
  }
  Emisor(const Emisor&) = delete;
  Emisor& operator=(const Emisor&) = delete;

 private:
  int master_;
  std::string bytes_;
  std::atomic<bool> fin_{false};
  std::atomic<size_t> enviados_{0};
  std::thread hilo_;
};

// Set a setting for the guard's lifetime.
class AjusteTexto {
 public:
  AjusteTexto(TstringConfig& ajuste, const char* valor) : ajuste_(ajuste), antes_(ajuste.Copia()) {
    ajuste_ = valor;
  }
  ~AjusteTexto() { ajuste_ = antes_; }

 private:
  TstringConfig& ajuste_;
  DString antes_;
};

class AjusteEntero {
 public:
  AjusteEntero(TintConfig& ajuste, int valor) : ajuste_(ajuste), antes_(int(ajuste)) { ajuste_ = valor; }
  ~AjusteEntero() { ajuste_ = antes_; }

 private:
  TintConfig& ajuste_;
  int antes_;
};

class AjusteBool {
 public:
  AjusteBool(TboolConfig& ajuste, bool valor) : ajuste_(ajuste), antes_(bool(ajuste)) { ajuste_ = valor; }
  ~AjusteBool() { ajuste_ = antes_; }

 private:
  TboolConfig& ajuste_;
  bool antes_;
};

}  // namespace kt_test
