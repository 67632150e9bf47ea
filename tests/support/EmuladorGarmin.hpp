// A Garmin receiver on the master side of a pseudo-terminal, speaking the
// serial protocol of the Garmin Device Interface: DLE framing with DLE
// stuffing and checksum, every packet acknowledged (Pid 6) or refused
// (Pid 21), A000/A001 identification (product data, optional extended
// product data, protocol array), A010 commands, record transfers in both
// directions (Records count, records, Xfer_Cmplt), date and time, position
// polling and a PVT stream.
//
// The device side is written from the published interface only: it keeps
// its data as packets (records built with the helpers below) and records
// every packet the host sends. A host may ask for the product data with no
// data byte (GPSBabel) or one byte.
//
// One thread serves the master until the emulator is destroyed.
#pragma once

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace kt_test {

struct PaqueteG {
  int pid = 0;
  std::vector<uint8_t> datos;
  bool operator==(const PaqueteG& o) const { return pid == o.pid && datos == o.datos; }
};

// --- little-endian record building ---
inline void G_U8(std::vector<uint8_t>& b, int v) { b.push_back(uint8_t(v)); }
inline void G_U16(std::vector<uint8_t>& b, int v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
inline void G_U32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
inline void G_F32(std::vector<uint8_t>& b, float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  G_U32(b, u);
}
inline void G_F64(std::vector<uint8_t>& b, double d) {
  uint64_t u;
  std::memcpy(&u, &d, 8);
  G_U32(b, uint32_t(u));
  G_U32(b, uint32_t(u >> 32));
}
inline void G_Str(std::vector<uint8_t>& b, const std::string& s) {
  b.insert(b.end(), s.begin(), s.end());
  b.push_back(0);
}
inline void G_Fijo(std::vector<uint8_t>& b, const std::string& s, size_t n) {
  for (size_t i = 0; i < n; ++i) b.push_back(i < s.size() ? uint8_t(s[i]) : uint8_t(' '));
}
inline int32_t G_Semicirculos(double grados) { return int32_t(grados * (2147483648.0 / 180.0)); }
inline double G_Grados(int32_t s) { return double(s) * (180.0 / 2147483648.0); }
inline uint32_t G_Lee32(const std::vector<uint8_t>& b, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= uint32_t(b.at(at + size_t(i))) << (8 * i);
  return v;
}
inline int G_Lee16(const std::vector<uint8_t>& b, size_t at) { return b.at(at) | (b.at(at + 1) << 8); }
inline std::string G_LeeStr(const std::vector<uint8_t>& b, size_t at) {
  std::string s;
  while (at < b.size() && b[at]) s += char(b[at++]);
  return s;
}
// Garmin time: seconds since 1989-12-31 00:00:00 UTC.
constexpr uint32_t kEpocaGarmin1970 = 631065600u;

struct WptG {
  std::string ident;
  double lat = 0, lon = 0;  // [degrees]
  std::string comentario{};
  int simbolo = 18;
  float alt = 1.0e25f;      // [m]; 1e25 = none
};

// D108 waypoint: fixed 48 bytes, then ident, comment, facility, city,
// address, cross road.
inline PaqueteG D108(const WptG& w, int pid = 35) {
  std::vector<uint8_t> b;
  G_U8(b, 0);     // user waypoint
  G_U8(b, 0xFF);  // default colour
  G_U8(b, 0);     // display symbol and name
  G_U8(b, 0x60);  // attributes
  G_U16(b, w.simbolo);
  b.insert(b.end(), 18, 0xFF);
  G_U32(b, uint32_t(G_Semicirculos(w.lat)));
  G_U32(b, uint32_t(G_Semicirculos(w.lon)));
  G_F32(b, w.alt);
  G_F32(b, 1.0e25f);
  G_F32(b, 1.0e25f);
  G_Fijo(b, "", 2);
  G_Fijo(b, "", 2);
  G_Str(b, w.ident);
  G_Str(b, w.comentario);
  for (int i = 0; i < 4; ++i) G_Str(b, "");
  return {pid, b};
}
// D100 waypoint: ident[6], lat, lon, unused, comment[40].
inline PaqueteG D100(const WptG& w, int pid = 35) {
  std::vector<uint8_t> b;
  G_Fijo(b, w.ident, 6);
  G_U32(b, uint32_t(G_Semicirculos(w.lat)));
  G_U32(b, uint32_t(G_Semicirculos(w.lon)));
  G_U32(b, 0);
  G_Fijo(b, w.comentario, 40);
  return {pid, b};
}
inline WptG Lee_D108(const PaqueteG& p) {
  WptG w;
  w.simbolo = G_Lee16(p.datos, 4);
  w.lat = G_Grados(int32_t(G_Lee32(p.datos, 24)));
  w.lon = G_Grados(int32_t(G_Lee32(p.datos, 28)));
  uint32_t a = G_Lee32(p.datos, 32);
  std::memcpy(&w.alt, &a, 4);
  w.ident = G_LeeStr(p.datos, 48);
  w.comentario = G_LeeStr(p.datos, 48 + w.ident.size() + 1);
  return w;
}
inline WptG Lee_D100(const PaqueteG& p) {
  WptG w;
  w.ident = std::string(p.datos.begin(), p.datos.begin() + 6);
  while (!w.ident.empty() && w.ident.back() == ' ') w.ident.pop_back();
  w.lat = G_Grados(int32_t(G_Lee32(p.datos, 6)));
  w.lon = G_Grados(int32_t(G_Lee32(p.datos, 10)));
  w.comentario = std::string(p.datos.begin() + 18, p.datos.begin() + 58);
  while (!w.comentario.empty() && w.comentario.back() == ' ') w.comentario.pop_back();
  return w;
}

inline PaqueteG D202(const std::string& nombre) {
  std::vector<uint8_t> b;
  G_Str(b, nombre);
  return {29, b};
}
inline PaqueteG D201(int numero, const std::string& comentario) {
  std::vector<uint8_t> b;
  G_U8(b, numero);
  G_Fijo(b, comentario, 20);
  return {29, b};
}
inline PaqueteG D210() {
  std::vector<uint8_t> b;
  G_U16(b, 3);  // direct line
  b.insert(b.end(), 18, 0);
  G_Str(b, "");
  return {98, b};
}

struct TrkPtG {
  double lat = 0, lon = 0;  // [degrees]
  uint32_t segs1970 = 0;    // UTC
  float alt = 1.0e25f;      // [m]
  bool nuevo = false;       // starts a segment
};
inline PaqueteG D310(const std::string& nombre, int color = 0xFF) {
  std::vector<uint8_t> b;
  G_U8(b, 1);
  G_U8(b, color);
  G_Str(b, nombre);
  return {99, b};
}
inline PaqueteG D301(const TrkPtG& t) {
  std::vector<uint8_t> b;
  G_U32(b, uint32_t(G_Semicirculos(t.lat)));
  G_U32(b, uint32_t(G_Semicirculos(t.lon)));
  G_U32(b, t.segs1970 - kEpocaGarmin1970);
  G_F32(b, t.alt);
  G_F32(b, 1.0e25f);
  G_U8(b, t.nuevo ? 1 : 0);
  return {34, b};
}
inline PaqueteG D300(const TrkPtG& t) {
  std::vector<uint8_t> b;
  G_U32(b, uint32_t(G_Semicirculos(t.lat)));
  G_U32(b, uint32_t(G_Semicirculos(t.lon)));
  G_U32(b, t.segs1970 - kEpocaGarmin1970);
  G_U8(b, t.nuevo ? 1 : 0);
  return {34, b};
}
inline TrkPtG Lee_Punto(const PaqueteG& p) {
  TrkPtG t;
  t.lat = G_Grados(int32_t(G_Lee32(p.datos, 0)));
  t.lon = G_Grados(int32_t(G_Lee32(p.datos, 4)));
  t.segs1970 = G_Lee32(p.datos, 8) + kEpocaGarmin1970;
  if (p.datos.size() >= 21) {
    uint32_t a = G_Lee32(p.datos, 12);
    std::memcpy(&t.alt, &a, 4);
    t.nuevo = p.datos[20] != 0;
  } else {
    t.nuevo = p.datos.size() > 12 && p.datos[12] != 0;
  }
  return t;
}
// A lap (D906 layout): start time at 4, calories at 36.
inline PaqueteG Vuelta(uint32_t inicio1970, int calorias) {
  std::vector<uint8_t> b;
  G_U32(b, 0);
  G_U32(b, inicio1970 - kEpocaGarmin1970);
  b.resize(36, 0);
  G_U16(b, calorias);
  G_U8(b, 0);
  G_U8(b, 0);
  return {149, b};
}
// D800 fix: positions in radians.
inline PaqueteG D800(double lat, double lon, float alt, int fix, double tow, int dias) {
  constexpr double kRad = 3.14159265358979323846 / 180.0;
  std::vector<uint8_t> b;
  G_F32(b, alt);
  G_F32(b, 5.0f);
  G_F32(b, 3.0f);
  G_F32(b, 4.0f);
  G_U16(b, fix);
  G_F64(b, tow);
  G_F64(b, lat * kRad);
  G_F64(b, lon * kRad);
  G_F32(b, 1.0f);
  G_F32(b, 2.0f);
  G_F32(b, 0.0f);
  G_F32(b, 50.0f);
  G_U16(b, 18);
  G_U32(b, uint32_t(dias));
  return {51, b};
}
inline PaqueteG D700(double lat, double lon) {
  constexpr double kRad = 3.14159265358979323846 / 180.0;
  std::vector<uint8_t> b;
  G_F64(b, lat * kRad);
  G_F64(b, lon * kRad);
  return {17, b};
}
inline PaqueteG D600(int anyo, int mes, int dia, int hora, int minuto, int segundo) {
  std::vector<uint8_t> b;
  G_U8(b, mes);
  G_U8(b, dia);
  G_U16(b, anyo);
  G_U16(b, hora);
  G_U8(b, minuto);
  G_U8(b, segundo);
  return {14, b};
}

// The serial frame of a packet, stuffed.
inline std::string Marco_Garmin(const PaqueteG& p) {
  std::vector<uint8_t> cuerpo;
  cuerpo.push_back(uint8_t(p.pid));
  cuerpo.push_back(uint8_t(p.datos.size()));
  cuerpo.insert(cuerpo.end(), p.datos.begin(), p.datos.end());
  uint8_t suma = 0;
  for (uint8_t c : cuerpo) suma = uint8_t(suma + c);
  cuerpo.push_back(uint8_t(-suma));
  std::string s(1, '\x10');
  for (uint8_t c : cuerpo) {
    s += char(c);
    if (c == 0x10) s += char(c);
  }
  s += "\x10\x03";
  return s;
}

class EmuladorGarmin {
 public:
  // --- the device (set before the host talks) ---
  int id_producto = 0x0123;
  int version = 350;
  std::vector<std::string> descripcion = {"eTrex Legend Software Version 3.50", "VERBMAP Americas"};
  std::string producto_ext;                  // Pid 248 when not empty
  bool con_protocolos = true;                // sends the protocol array
  std::vector<std::pair<char, int>> protocolos;
  bool con_serie = true;                     // answers the unit id request
  uint32_t serie = 3021555123u;
  bool eco = false;                          // returns every byte it receives
  PaqueteG fecha = D600(2026, 12, 14, 10, 20, 30);
  // Answers to position requests in turn (the last one repeats).
  std::vector<PaqueteG> posiciones = {D700(46.5, 7.25)};

  // The data a download gets, packet by packet (NAKs or other stray
  // packets may be put among them); the count is sent first.
  std::vector<PaqueteG> balizas, rutas, tracks, vueltas;
  // The PVT stream, one packet every `intervalo_pvt_ms`, over and over;
  // empty: the device never streams.
  std::vector<PaqueteG> pvt;
  int intervalo_pvt_ms = 100;

  // --- what the host sent: every packet, and the records of its uploads
  // (between a count and Xfer_Cmplt) ---
  std::vector<PaqueteG> Recibidos() {
    std::lock_guard<std::mutex> g(m_);
    return recibidos_;
  }
  std::vector<PaqueteG> Subida() {
    std::lock_guard<std::mutex> g(m_);
    return subida_;
  }
  std::vector<PaqueteG> Acks_Recibidos() {
    std::vector<PaqueteG> r;
    for (auto& p : Recibidos())
      if (p.pid == 6 || p.pid == 21) r.push_back(p);
    return r;
  }
  int Cuenta_Pid(int pid) {
    int n = 0;
    for (auto& p : Recibidos()) n += p.pid == pid;
    return n;
  }
  // The first transmission of the first download packet with this Pid goes
  // with a wrong checksum (a line error); -1: none.
  int corrompe_pid = -1;
  // Called (on the device thread) before each packet of a download goes.
  std::function<void(const PaqueteG&)> antes_de_enviar;

  // The classic protocol arrays.
  static std::vector<std::pair<char, int>> Protocolos_D108() {
    return {{'P', 0},   {'L', 1},   {'A', 10},  {'A', 100}, {'D', 108}, {'A', 201}, {'D', 202},
            {'D', 108}, {'D', 210}, {'A', 301}, {'D', 310}, {'D', 301}, {'A', 500}, {'D', 501},
            {'A', 600}, {'D', 600}, {'A', 700}, {'D', 700}, {'A', 800}, {'D', 800}};
  }
  static std::vector<std::pair<char, int>> Protocolos_D100() {
    return {{'P', 0},   {'L', 1},   {'A', 10},  {'A', 100}, {'D', 100}, {'A', 200},
            {'D', 201}, {'D', 100}, {'A', 300}, {'D', 300}, {'A', 600}, {'D', 600}};
  }

  explicit EmuladorGarmin(int fd_master) : fd_(fd_master) { protocolos = Protocolos_D108(); }
  ~EmuladorGarmin() { Para(); }
  EmuladorGarmin(const EmuladorGarmin&) = delete;
  EmuladorGarmin& operator=(const EmuladorGarmin&) = delete;

  void Arranca() { hilo_ = std::thread([this] { Sirve(); }); }
  void Para() {
    fin_ = true;
    if (hilo_.joinable()) hilo_.join();
  }

 private:
  // --- bytes and frames ---
  // Reads bytes for at most `ms`; false when nothing came.
  bool Lee_Bytes(int ms) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return false;
    char buf[512];
    const ssize_t k = read(fd_, buf, sizeof buf);
    if (k <= 0) return false;
    if (eco) {
      Escribe(std::string(buf, size_t(k)));
      return true;
    }
    for (ssize_t i = 0; i < k; ++i) Byte(uint8_t(buf[i]));
    return true;
  }
  // The receive state machine: frames into the queue of packets; frames
  // with a bad sum or size are dropped (the host times out and resends).
  void Byte(uint8_t c) {
    if (!en_marco_) {
      if (c == 0x10) {
        en_marco_ = true;
        dle_ = false;
        marco_.clear();
      }
      return;
    }
    if (dle_) {
      dle_ = false;
      if (c == 0x10) {
        marco_.push_back(c);
        return;
      }
      if (c == 0x03) {
        en_marco_ = false;
        Cierra_Marco();
        return;
      }
      // A DLE that starts a new frame.
      marco_.clear();
      if (c != 0x10) marco_.push_back(c);
      return;
    }
    if (c == 0x10) {
      dle_ = true;
      return;
    }
    marco_.push_back(c);
  }
  void Cierra_Marco() {
    if (marco_.size() < 3) return;
    const size_t n = marco_[1];
    if (marco_.size() != n + 3) return;
    uint8_t suma = 0;
    for (uint8_t c : marco_) suma = uint8_t(suma + c);
    if (suma != 0) return;
    PaqueteG p;
    p.pid = marco_[0];
    p.datos.assign(marco_.begin() + 2, marco_.begin() + 2 + long(n));
    {
      std::lock_guard<std::mutex> g(m_);
      recibidos_.push_back(p);
    }
    cola_.push_back(p);
  }
  void Escribe(const std::string& s) {
    size_t hecho = 0;
    while (hecho < s.size()) {
      const ssize_t k = write(fd_, s.data() + hecho, s.size() - hecho);
      if (k <= 0) return;
      hecho += size_t(k);
    }
  }
  void Envia(const PaqueteG& p) { Escribe(Marco_Garmin(p)); }
  void Ack(int pid) { Envia({6, {uint8_t(pid), 0}}); }
  // The next packet within `ms` (false when none).
  bool Siguiente(PaqueteG& p, int ms) {
    const auto t0 = std::chrono::steady_clock::now();
    while (cola_.empty()) {
      const int pasado = int(
          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count());
      if (fin_ || pasado >= ms) return false;
      Lee_Bytes(std::min(20, ms - pasado));
    }
    p = cola_.front();
    cola_.pop_front();
    return true;
  }
  // Sends and waits for an ACK (any): a NAK resends, up to 5 times. Other
  // packets that come meanwhile are kept for later. False when no ACK came.
  bool Envia_Espera(const PaqueteG& p, int ms = 1500) {
    for (int intento = 0; intento < 5 && !fin_; ++intento) {
      if (p.pid == corrompe_pid) {
        corrompe_pid = -1;
        std::string marco = Marco_Garmin(p);
        marco[marco.size() - 3] = char(marco[marco.size() - 3] ^ 0x01);
        if (uint8_t(marco[marco.size() - 3]) == 0x10) marco[marco.size() - 3] = 0x12;
        Escribe(marco);
      } else {
        Envia(p);
      }
      std::deque<PaqueteG> otros;
      PaqueteG r;
      bool nak = false;
      while (Siguiente(r, ms)) {
        if (r.pid == 6) {
          for (auto it = otros.rbegin(); it != otros.rend(); ++it) cola_.push_front(*it);
          return true;
        }
        if (r.pid == 21) {
          nak = true;
          break;
        }
        otros.push_back(r);
      }
      for (auto it = otros.rbegin(); it != otros.rend(); ++it) cola_.push_front(*it);
      if (!nak) return false;
    }
    return false;
  }
  void Descarga(const std::vector<PaqueteG>& datos, int comando) {
    int n = 0;
    for (auto& p : datos) n += p.pid != 21;
    if (!Envia_Espera({27, {uint8_t(n), uint8_t(n >> 8)}})) return;
    for (auto& p : datos) {
      if (antes_de_enviar) antes_de_enviar(p);
      if (!Envia_Espera(p)) return;
    }
    Envia({12, {uint8_t(comando), 0}});
  }
  void Identifica() {
    std::vector<uint8_t> b;
    G_U16(b, id_producto);
    G_U16(b, version);
    for (auto& s : descripcion) G_Str(b, s);
    if (!Envia_Espera({255, b})) return;
    if (!producto_ext.empty()) {
      std::vector<uint8_t> e;
      G_Str(e, producto_ext);
      Envia_Espera({248, e}, 300);
    }
    if (con_protocolos) {
      std::vector<uint8_t> a;
      for (auto& [letra, numero] : protocolos) {
        G_U8(a, letra);
        G_U16(a, numero);
      }
      Envia_Espera({253, a}, 300);
    }
  }
  void Comando(int orden) {
    switch (orden) {
      case 2:
        Ack(10);
        Envia(posiciones[std::min(i_posicion_++, posiciones.size() - 1)]);
        break;
      case 4: Ack(10); Descarga(rutas, 4); break;
      case 5: Ack(10); Envia(fecha); break;
      case 6: Ack(10); Descarga(tracks, 6); break;
      case 7: Ack(10); Descarga(balizas, 7); break;
      case 8: Ack(10); apagado_ = true; break;
      case 14:
        if (!con_serie) {
          Envia({21, {10, 0}});
          break;
        }
        Ack(10);
        Envia_Espera({38, {uint8_t(serie), uint8_t(serie >> 8), uint8_t(serie >> 16), uint8_t(serie >> 24)}});
        break;
      case 49: Ack(10); pvt_activo_ = true; break;
      case 117: Ack(10); Descarga(vueltas, 117); break;
      default: Ack(10); break;
    }
  }
  void Sirve() {
    auto ultimo_pvt = std::chrono::steady_clock::now();
    size_t i_pvt = 0;
    bool subiendo = false;
    while (!fin_) {
      if (pvt_activo_ && !pvt.empty() &&
          std::chrono::steady_clock::now() - ultimo_pvt >= std::chrono::milliseconds(intervalo_pvt_ms)) {
        Envia(pvt[i_pvt++ % pvt.size()]);
        ultimo_pvt = std::chrono::steady_clock::now();
      }
      PaqueteG p;
      if (!Siguiente(p, 20)) continue;
      switch (p.pid) {
        case 6:
        case 21:
          break;  // an answer nobody waits for
        case 254:
          Ack(254);
          Identifica();
          break;
        case 10:
          Comando(p.datos.empty() ? -1 : p.datos[0]);
          break;
        case 27:
          Ack(27);
          subiendo = true;
          break;
        case 12:
          Ack(12);
          subiendo = false;
          break;
        default:
          Ack(p.pid);
          if (subiendo) {
            std::lock_guard<std::mutex> g(m_);
            subida_.push_back(p);
          }
          break;
      }
    }
  }

  int fd_;
  std::thread hilo_;
  std::atomic<bool> fin_{false};
  std::mutex m_;
  std::vector<PaqueteG> recibidos_, subida_;
  std::deque<PaqueteG> cola_;
  std::vector<uint8_t> marco_;
  bool en_marco_ = false, dle_ = false;
  bool pvt_activo_ = false;
  size_t i_posicion_ = 0;

 public:
  std::atomic<bool> apagado_{false};
};

}  // namespace kt_test
