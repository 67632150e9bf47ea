// An MLR receiver on the master of a pseudo-terminal, for the driver
// tests. There is no public MLR peer: it follows the receiver's command
// set. In NMEA mode (4800 baud) it answers the "$PMLR" commands; after a
// packet-mode switch ("$PMLR,24,02,...") it moves to that rate, sends the
// packets of that transfer and goes back to NMEA mode at 4800.
//
// It hears and speaks only at its own rate: bytes that arrive while the
// port is set to another rate are lost (the pty master sees the slave's
// rate through tcgetattr), and it waits for the port to be at its rate
// before it speaks.
//
// The master is in packet mode (TIOCPKT): each read tells, besides the
// bytes, whether the driver's end flushed its receive queue, so that the
// packets of a transfer come after the driver's purge at the new rate.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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
  explicit EmuladorMLR(int master) : master_(master) {
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    int paquetes = 1;
    ioctl(master_, TIOCPKT, &paquetes);
    hilo_ = std::thread([this] { Bucle(); });
  }
  ~EmuladorMLR() {
    fin_ = true;
    hilo_.join();
    int paquetes = 0;
    ioctl(master_, TIOCPKT, &paquetes);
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
  // One read of the master in packet mode: the driver's bytes, heard only
  // at the receiver's rate, go to `linea_`; true when the read told of a
  // flush of the driver's receive queue.
  bool Lee_Master() {
    char buf[513];
    const ssize_t k = read(master_, buf, sizeof buf);
    if (k <= 0) return false;
    if (buf[0] != TIOCPKT_DATA) return (buf[0] & TIOCPKT_FLUSHREAD) != 0;
    if (Baudios_Pty(master_) != baudios_)
      perdidos_ += int(k - 1);
    else
      linea_.append(buf + 1, size_t(k - 1));
    return false;
  }

  void Bucle() {
    while (!fin_) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 10) <= 0) continue;
      Lee_Master();
      std::string& linea = linea_;
      size_t fin;
      while ((fin = linea.find("\r\n")) != std::string::npos) {
        const std::string orden = linea.substr(0, fin);
        linea.erase(0, fin + 2);
        Atiende(orden);
      }
    }
  }

  void Atiende(const std::string& orden) {
    {
      std::lock_guard<std::mutex> g(m_);
      comandos_.emplace_back(orden, baudios_);
    }
    oido_.notify_all();
    if (orden.rfind("$PMLR,", 0) != 0) return;
    const std::string cuerpo = orden.substr(0, orden.rfind(',') + 1);
    if (orden != Comando_MLR(cuerpo).substr(0, orden.size()) || orden.size() != cuerpo.size() + 4) return;
    if (cuerpo == "$PMLR,06,00,") {
      nmea_ = true;
      if (!flujo_nmea.empty() && !flujo_enviado_) {
        flujo_enviado_ = true;
        // The user starts the transfer on the receiver a while after the
        // driver has purged its port.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        Habla(flujo_nmea);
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
      Transfiere(cuerpo.substr(12, 4));
    }
  }

  void Transfiere(const std::string& modo) {
    static const std::map<std::string, int> kRates = {{"0100", 19200}, {"0101", 38400}, {"0102", 57600},
                                                      {"0103", 115200}, {"0110", 4800}, {"0300", 19200},
                                                      {"0301", 38400}};
    const auto r = kRates.find(modo);
    if (r == kRates.end()) return;
    // Flushes told before the switch are of the driver's earlier purges.
    while (Lee_Master()) {
    }
    nmea_ = false;
    baudios_ = r->second;
    Espera_Purga();
    Habla(modo[1] == '1' ? paquetes_track : paquetes_balizas);
    baudios_ = 4800;
  }

  // The driver reopens its port at the new rate (purging it as it closes)
  // and purges it again: packets sent before that purge are lost, and the
  // driver would wait for its start packet for ever. A receiver needs a
  // moment to change its rate; a loaded machine can hold the driver between
  // the rate and the purge for longer than any such moment, so the packets
  // wait for the purge itself. Its flush is told by a read of the master; a
  // flush read while the rate was already new may be the close's, told
  // late, when none was read before: then a second one is waited for, up to
  // 3 s (both purges having then passed, told as one).
  void Espera_Purga() {
    using reloj = std::chrono::steady_clock;
    const auto t0 = reloj::now();
    bool leido_a_la_nueva = false;  // a read of the master made at the new rate, nothing told since
    auto plazo = reloj::time_point::max();
    while (!fin_ && reloj::now() - t0 < std::chrono::seconds(30) && reloj::now() < plazo) {
      const bool nueva = Baudios_Pty(master_) == baudios_;
      pollfd p{master_, POLLIN, 0};
      const bool purga = poll(&p, 1, 5) > 0 && Lee_Master();
      if (!purga) {
        leido_a_la_nueva = leido_a_la_nueva || nueva;
        continue;
      }
      if (leido_a_la_nueva) return;  // after the switch, so the driver's purge
      if (Baudios_Pty(master_) == baudios_ && plazo == reloj::time_point::max())
        plazo = reloj::now() + std::chrono::seconds(3);
    }
  }

  // Waits (up to 30 s: a loaded machine can take seconds to reopen the
  // port, and a driver waiting for a start packet waits for ever) for the
  // port to be at the receiver's rate, then writes; nothing is written when
  // it never is.
  void Habla(const std::string& bytes) {
    const auto t0 = std::chrono::steady_clock::now();
    while (Baudios_Pty(master_) != baudios_) {
      if (std::chrono::steady_clock::now() - t0 > std::chrono::seconds(30) || fin_) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    size_t hecho = 0;
    while (hecho < bytes.size() && !fin_) {
      if (Baudios_Pty(master_) != baudios_) return;  // the port left the rate: the rest is lost
      const size_t n = std::min<size_t>(256, bytes.size() - hecho);
      const ssize_t k = write(master_, bytes.data() + hecho, n);
      if (k > 0) hecho += size_t(k);
      std::this_thread::sleep_for(std::chrono::milliseconds(k > 0 ? 2 : 5));
    }
  }

  int master_;
  std::atomic<bool> fin_{false};
  std::atomic<int> baudios_{4800};
  std::atomic<bool> nmea_{true};
  std::atomic<int> perdidos_{0};
  std::string linea_;  // heard, not yet a whole command
  bool flujo_enviado_ = false;
  std::mutex m_;
  std::condition_variable oido_;
  std::vector<std::pair<std::string, int>> comandos_;
  std::thread hilo_;
};

}  // namespace kt_test
