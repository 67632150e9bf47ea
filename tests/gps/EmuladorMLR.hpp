// An MLR receiver on the master of a pseudo-terminal, for the driver
// tests. There is no public MLR peer: it follows the receiver's command
// set. In NMEA mode (4800 baud) it answers the "$PMLR" commands; after a
// packet-mode switch ("$PMLR,24,02,...") it moves to that rate, sends the
// packets of that transfer and goes back to NMEA mode at 4800.
//
// It hears and speaks only at its own rate: bytes written while the port
// is set to another rate are lost (the pty master sees the slave's rate
// through tcgetattr), and it waits for the port to be at its rate before
// it speaks.
//
// What it hears is one ordered stream of the driver's bytes and purges:
// the port's purge hook, on the driver's thread, reads every byte the
// driver wrote before that purge, at the rate it was written at, then
// marks the purge. The packets of a transfer go out once the stream holds
// the driver's purge at the new rate after the switch, however late the
// receiver's own thread runs (a guess from the pseudo-terminal's flush
// notices failed there: two purges told before the thread ran were told
// as one).
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/SerialPort.hpp"

namespace kt_test {

// "$PMLR," body with the receiver's checksum: the sum of the signed bytes
// from "$" through the last comma, "%04X", CR LF.
inline std::string Comando_MLR(const std::string& cuerpo) {
  int suma = 0;
  for (char c : cuerpo) suma += static_cast<signed char>(c);
  char cs[16];
  std::snprintf(cs, sizeof cs, "%04X\r\n", unsigned(suma));
  return cuerpo + cs;
}

inline int Baudios_Pty(int fd) {
  termios t{};
  if (tcgetattr(fd, &t) != 0) return 0;
  switch (cfgetospeed(&t)) {
    case B4800: return 4800;
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    case B57600: return 57600;
    case B115200: return 115200;
    default: return -1;
  }
}

class EmuladorMLR {
 public:
  explicit EmuladorMLR(int master) : master_(master), esclavo_(Esclavo(master)) {
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    Registra(this);
    hilo_ = std::thread([this] { Bucle(); });
  }
  ~EmuladorMLR() {
    fin_ = true;
    hilo_.join();
    Quita(this);
  }
  EmuladorMLR(const EmuladorMLR&) = delete;
  EmuladorMLR& operator=(const EmuladorMLR&) = delete;

  // What the receiver answers (set before the driver runs).
  std::string identidad;                     // the "$PMLR,IDGPS,..." line
  std::string paquetes_track;                // bytes of a track transfer
  std::string paquetes_balizas;              // bytes of a waypoint transfer
  std::string flujo_nmea;                    // sent once after a return to NMEA mode
  std::string ruido_previo;                  // sent before every answer
  int puntos_track = 0;                      // answer to "$PMLR,58,00,"
  std::string respuesta_puntos;              // when set, the answer to "$PMLR,58,00," instead
  int num_tracks = -1;                       // answer to "$PMLR,58,01,0000,"; -1 none
  std::map<int, std::string> info_tracks;    // "$PMLR,58,02,n," answers by n

  // Every command line heard (CR LF removed), with the rate it came at.
  std::vector<std::pair<std::string, int>> Comandos() {
    std::lock_guard<std::mutex> g(m_);
    return comandos_;
  }
  // The last command heard, once it is `orden` or when `plazo_ms` has
  // passed: the driver's last write may still be in the pseudo-terminal
  // when the driver returns.
  std::string Ultimo_Comando(const std::string& orden, int plazo_ms) {
    const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(plazo_ms);
    std::unique_lock<std::mutex> g(m_);
    oido_.wait_until(g, fin, [&] { return !comandos_.empty() && comandos_.back().first == orden; });
    return comandos_.empty() ? std::string() : comandos_.back().first;
  }
  // Bytes lost because the port was at another rate.
  int Perdidos() const { return perdidos_; }
  int Baudios() const { return baudios_; }
  bool Modo_NMEA() const { return nmea_; }

 private:
  // Bytes read from the master in one read, with the port's rate then.
  struct Trozo {
    int baudios;
    std::string bytes;
  };
  // A purge of the driver's receive queue: the bytes read before it, and
  // the port's rate then.
  struct Purga {
    uint64_t leidos;
    int baudios;
  };

  // The device number of the master's slave, which the purge hook is told
  // the descriptor of.
  static dev_t Esclavo(int master) {
    char nombre[128] = "";
    struct stat st {};
    if (ptsname_r(master, nombre, sizeof nombre) != 0 || stat(nombre, &st) != 0) return dev_t(-1);
    return st.st_rdev;
  }

  // The emulators alive, for the purge hook.
  static std::mutex& Registro_m() {
    static std::mutex m;
    return m;
  }
  static std::vector<EmuladorMLR*>& Registro() {
    static std::vector<EmuladorMLR*> r;
    return r;
  }
  static void Registra(EmuladorMLR* e) {
    std::lock_guard<std::mutex> g(Registro_m());
    Registro().push_back(e);
    kt_platform::SetPurgeHook(&Purgado);
  }
  static void Quita(EmuladorMLR* e) {
    std::lock_guard<std::mutex> g(Registro_m());
    auto& r = Registro();
    r.erase(std::find(r.begin(), r.end(), e));
    if (r.empty()) kt_platform::SetPurgeHook(nullptr);
  }
  // The purge hook, on the driver's thread.
  static void Purgado(int fd) {
    struct stat st {};
    if (fstat(fd, &st) != 0) return;
    std::lock_guard<std::mutex> g(Registro_m());
    for (EmuladorMLR* e : Registro())
      if (e->esclavo_ == st.st_rdev) e->Marca_Purga();
  }
  // Everything the driver wrote before its purge, then the purge.
  void Marca_Purga() {
    {
      std::lock_guard<std::mutex> g(m_);
      Lee_Master();
      purgas_.push_back({leidos_, Baudios_Pty(master_)});
    }
    oido_.notify_all();
  }

  // Reads what the master holds (under m_). A read that finds nothing
  // first waits for the bytes the slave handed over, so that after it every
  // byte written before is read. Every rate change of the driver's port
  // comes after a purge, which read what came before at its rate.
  void Lee_Master() {
    char buf[512];
    ssize_t k;
    while ((k = read(master_, buf, sizeof buf)) > 0) {
      crudo_.push_back({Baudios_Pty(master_), std::string(buf, size_t(k))});
      leidos_ += uint64_t(k);
    }
  }

  void Bucle() {
    while (!fin_) {
      pollfd p{master_, POLLIN, 0};
      poll(&p, 1, 10);
      for (;;) {
        Trozo t;
        uint64_t hasta;
        {
          std::lock_guard<std::mutex> g(m_);
          Lee_Master();
          if (crudo_.empty()) break;
          t = std::move(crudo_.front());
          crudo_.pop_front();
          tomados_ += t.bytes.size();
          hasta = tomados_;
        }
        Toma(t, hasta);
      }
    }
  }

  // The receiver hears the bytes written at its own rate.
  void Toma(const Trozo& t, uint64_t hasta) {
    if (t.baudios != baudios_) {
      perdidos_ += int(t.bytes.size());
      return;
    }
    linea_ += t.bytes;
    size_t fin;
    while ((fin = linea_.find("\r\n")) != std::string::npos) {
      const std::string orden = linea_.substr(0, fin);
      linea_.erase(0, fin + 2);
      Atiende(orden, hasta);
    }
  }

  // A command heard whose bytes were read before `hasta` bytes: a purge
  // marked at `hasta` or later came after it.
  void Atiende(const std::string& orden, uint64_t hasta) {
    const std::string cuerpo = orden.substr(0, orden.rfind(',') + 1);
    const bool valido = orden.rfind("$PMLR,", 0) == 0 && orden == Comando_MLR(cuerpo).substr(0, orden.size()) &&
                        orden.size() == cuerpo.size() + 4;
    // In NMEA mode once the return is heard.
    if (valido && cuerpo == "$PMLR,06,00,") nmea_ = true;
    {
      std::lock_guard<std::mutex> g(m_);
      comandos_.emplace_back(orden, baudios_);
    }
    oido_.notify_all();
    if (!valido) return;
    if (cuerpo == "$PMLR,06,00,") {
      if (!flujo_nmea.empty() && !flujo_enviado_) {
        flujo_enviado_ = true;
        // The user starts the transfer on the receiver once the driver has
        // purged its port.
        if (Espera_Purga(hasta)) Habla(flujo_nmea);
      }
    } else if (cuerpo == "$PMLR,26,01,01,") {
      Habla(ruido_previo + identidad);
    } else if (cuerpo == "$PMLR,58,00,") {
      Habla(ruido_previo + (respuesta_puntos.empty()
                                ? Comando_MLR("$PMLR,NUMTRACKPOINTS," + std::to_string(puntos_track) + ",")
                                : respuesta_puntos));
    } else if (cuerpo == "$PMLR,58,01,0000,") {
      if (num_tracks >= 0) Habla(Comando_MLR("$PMLR,NUMTRACKS," + std::to_string(num_tracks) + ","));
    } else if (cuerpo.rfind("$PMLR,58,02,", 0) == 0) {
      const auto i = info_tracks.find(std::atoi(cuerpo.c_str() + 12));
      if (i != info_tracks.end()) Habla(i->second);
    } else if (cuerpo.rfind("$PMLR,24,02,", 0) == 0 && cuerpo.size() == 17) {
      Transfiere(cuerpo.substr(12, 4), hasta);
    }
  }

  void Transfiere(const std::string& modo, uint64_t hasta) {
    static const std::map<std::string, int> kRates = {{"0100", 19200}, {"0101", 38400}, {"0102", 57600},
                                                      {"0103", 115200}, {"0110", 4800}, {"0300", 19200},
                                                      {"0301", 38400}};
    const auto r = kRates.find(modo);
    if (r == kRates.end()) return;
    nmea_ = false;
    baudios_ = r->second;
    // The driver reopens its port at the new rate (purging it as it closes,
    // at the old one) and purges it again: packets sent before that purge
    // are lost, and the driver would wait for its start packet for ever.
    if (Espera_Purga(hasta, r->second)) Habla(modo[1] == '1' ? paquetes_track : paquetes_balizas);
    baudios_ = 4800;
  }

  // Waits for a purge marked at `hasta` bytes or later, at `baudios` (0:
  // any rate); false when the emulator ends first.
  bool Espera_Purga(uint64_t hasta, int baudios = 0) {
    std::unique_lock<std::mutex> g(m_);
    const auto dada = [&] {
      return std::any_of(purgas_.begin(), purgas_.end(), [&](const Purga& p) {
        return p.leidos >= hasta && (baudios == 0 || p.baudios == baudios);
      });
    };
    while (!fin_ && !dada()) oido_.wait_for(g, std::chrono::milliseconds(10));
    return !fin_;
  }

  // Waits (up to 30 s) for the port to be at the receiver's rate, then
  // writes; nothing is written when it never is.
  void Habla(const std::string& bytes) {
    const auto t0 = std::chrono::steady_clock::now();
    while (Baudios_Pty(master_) != baudios_) {
      if (std::chrono::steady_clock::now() - t0 > std::chrono::seconds(30) || fin_) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    size_t hecho = 0;
    while (hecho < bytes.size() && !fin_) {
      if (Baudios_Pty(master_) != baudios_) return;  // the port left the rate: the rest is lost
      const size_t n = std::min<size_t>(256, bytes.size() - hecho);
      const ssize_t k = write(master_, bytes.data() + hecho, n);
      if (k > 0) hecho += size_t(k);
      if (hecho < bytes.size()) std::this_thread::sleep_for(std::chrono::milliseconds(k > 0 ? 2 : 5));
    }
  }

  int master_;
  dev_t esclavo_;
  std::atomic<bool> fin_{false};
  std::atomic<int> baudios_{4800};
  std::atomic<bool> nmea_{true};
  std::atomic<int> perdidos_{0};
  std::string linea_;  // heard, not yet a whole command
  bool flujo_enviado_ = false;
  std::mutex m_;
  std::condition_variable oido_;  // a command heard, a purge marked
  std::deque<Trozo> crudo_;       // read, not yet taken by the receiver's thread
  uint64_t leidos_ = 0;           // bytes read from the master
  uint64_t tomados_ = 0;          // of them, taken by the receiver's thread
  std::vector<Purga> purgas_;
  std::vector<std::pair<std::string, int>> comandos_;
  std::thread hilo_;
};

}  // namespace kt_test
