// A Magellan receiver played on the master of a pseudo-terminal: it answers
// the "PMGNCMD" commands of a host with the sentences it was given and
// keeps what the host sent. With handshake on ("HANDON") every waypoint, route or track sentence it
// sends waits for the host's "PMGNCSM" with that sentence's checksum characters before the next one
// goes (a transfer whose acknowledgement does not come within 5 s stops there, as the receiver
// would stall), and the host's commands
// ("HANDOFF" too) and uploaded sentences are acknowledged first. After
// "HANDOFF" it streams without acknowledgements.
#pragma once

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "NMEAPty.hpp"

namespace kt_test {

class EmuladorMagellan {
 public:
  explicit EmuladorMagellan(int master) : master_(master) {}
  ~EmuladorMagellan() {
    fin_ = true;
    if (hilo_.joinable()) hilo_.join();
  }
  EmuladorMagellan(const EmuladorMagellan&) = delete;
  EmuladorMagellan& operator=(const EmuladorMagellan&) = delete;

  // Set before Arranca. Each "VERSION" sends the next entry (the last one
  // repeats); the lists are whole sentences, CR LF included.
  std::vector<std::string> versiones;
  std::vector<std::string> track, balizas, rutas;
  bool handshake = false;  // as after HANDOFF; HANDON turns it on

  void Arranca() {
    hilo_ = std::thread([this] { Bucle(); });
  }
  // The host's sentences, without CR LF, in arrival order.
  std::vector<std::string> Recibidas() {
    std::lock_guard<std::mutex> g(m_);
    return recibidas_;
  }
  // Sentences of the host whose identifier is `id` ("PMGNCSM"...).
  std::vector<std::string> Recibidas(const std::string& id) {
    std::vector<std::string> r;
    for (const std::string& l : Recibidas())
      if (l.compare(0, id.size() + 1, "$" + id) == 0) r.push_back(l);
    return r;
  }
  // Acknowledgements that did not come or named other characters.
  int Acuses_Fallidos() const { return acuses_fallidos_; }

  // The two checksum characters of a sentence ("" without "*").
  static std::string Checksum(const std::string& s) {
    const size_t k = s.find('*');
    return k == std::string::npos ? std::string() : s.substr(k + 1, 2);
  }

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
  // The next sentence of the host within ms [ms]; false when none came.
  bool Siguiente(std::string& linea, int ms) {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      const size_t k = pendiente_.find('\n');
      if (k != std::string::npos) {
        linea = pendiente_.substr(0, k);
        pendiente_.erase(0, k + 1);
        if (!linea.empty() && linea.back() == '\r') linea.pop_back();
        std::lock_guard<std::mutex> g(m_);
        recibidas_.push_back(linea);
        return true;
      }
      if (fin_ || std::chrono::steady_clock::now() >= limite) return false;
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 20) > 0 && (p.revents & POLLIN)) {
        char buf[512];
        const ssize_t n = read(master_, buf, sizeof buf);
        if (n > 0) pendiente_.append(buf, size_t(n));
      }
    }
  }
  // Sends the sentences, each waiting for its acknowledgement under
  // handshake; then "PMGNCMD,END". False when an acknowledgement failed.
  bool Transfiere(const std::vector<std::string>& frases) {
    for (const std::string& f : frases) {
      Escribe(f);
      if (!handshake || f.rfind("$PMGN", 0) != 0) continue;
      std::string acuse;
      bool ok = false;
      while (Siguiente(acuse, 5000)) {
        if (acuse.rfind("$PMGNCSM,", 0) != 0) continue;
        ok = acuse.substr(9, 2) == Checksum(f);
        break;
      }
      if (!ok) {
        ++acuses_fallidos_;
        return false;
      }
    }
    Escribe(Sentencia("PMGNCMD,END"));
    return true;
  }
  void Atiende(const std::string& l) {
    if (l.rfind("$PMGNCMD,", 0) == 0) {
      const std::string cmd = l.substr(9, l.find('*') - 9);
      if (handshake && cmd != "HANDON") Escribe(Sentencia("PMGNCSM," + Checksum(l)));
      if (cmd == "HANDON") handshake = true;
      if (cmd == "HANDOFF") handshake = false;
      if (cmd == "VERSION" && !versiones.empty()) {
        Escribe(versiones[std::min(version_++, versiones.size() - 1)]);
      } else if (cmd == "TRACK,2")
        Transfiere(track);
      else if (cmd == "WAYPOINT")
        Transfiere(balizas);
      else if (cmd == "ROUTE")
        Transfiere(rutas);
      return;
    }
    if (handshake && l.rfind("$PMGN", 0) == 0 && l.rfind("$PMGNCSM", 0) != 0)
      Escribe(Sentencia("PMGNCSM," + Checksum(l)));
  }
  void Bucle() {
    std::string l;
    while (!fin_)
      if (Siguiente(l, 100)) Atiende(l);
  }

  int master_;
  std::atomic<bool> fin_{false};
  std::atomic<int> acuses_fallidos_{0};
  size_t version_ = 0;
  std::string pendiente_;
  std::mutex m_;
  std::vector<std::string> recibidas_;
  std::thread hilo_;
};

}  // namespace kt_test
