// Test helper: writes Digifly flight records, flights and flight-memory
// dumps as the instrument sends them (no public peer speaks the format).
//
// Record: flag bytes, then the values from bit 9 (kind 3: bit 10, or 18
// with a position), least significant bit first: altitude (16 absolute /
// 3 delta bits), vertical speed (8/4), indicated speed (8/3), heading
// (6/2), time of day (17/3), and with a position ground speed (8/3),
// latitude and longitude (an IEEE single in radians / 7 bits of 1e-7 rad).
// Flight: day, month, year - 2000, hour, minute, two unused bytes, the
// record kind, the record count (big-endian), the records. Memory: "y",
// the start address (3 bytes big-endian), the image (address A at byte
// A - 1700, circular from the start address), "*", the XOR of the address
// and image bytes, two more bytes.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace kt_test {

// An absolute value, or a signed delta to the previous one.
struct ValorDigifly {
  bool absoluto = false;
  int valor = 0;
};
inline ValorDigifly Abs(int v) { return {true, v}; }
inline ValorDigifly Delta(int v) { return {false, v}; }

// A latitude or longitude: absolute [rad] or a delta [1e-7 rad].
struct AnguloDigifly {
  bool absoluto = false;
  float radianes = 0;
  int delta = 0;
};
inline AnguloDigifly AbsRad(float r) { return {true, r, 0}; }
inline AnguloDigifly DeltaRad(int d) { return {false, 0, d}; }

struct RegistroDigifly {
  ValorDigifly altitud, vario, velocidad_aire, rumbo;
  ValorDigifly tiempo;  // its delta has no sign
  bool posicion = false;  // kind 3 only
  bool dos_puntos = false;
  ValorDigifly velocidad;
  AnguloDigifly latitud, longitud;
};

class BitsDigifly {
 public:
  void Pon(uint32_t v, int n) {
    for (int i = 0; i < n; ++i, ++bit_) {
      if (size_t(bit_ >> 3) >= bytes_.size()) bytes_.push_back(0);
      if ((v >> i) & 1) bytes_[size_t(bit_ >> 3)] |= uint8_t(1 << (bit_ & 7));
    }
  }
  int Bits() const { return bit_; }
  std::string Texto() const { return std::string(bytes_.begin(), bytes_.end()); }

 private:
  std::vector<uint8_t> bytes_;
  int bit_ = 0;
};

inline std::string Registro_Digifly(const RegistroDigifly& r, int tipo, int* bits = nullptr) {
  const bool k3 = tipo == 3;
  const bool pos = k3 && r.posicion;
  auto signo = [](const ValorDigifly& v) { return v.valor < 0; };
  uint32_t b0 = (r.altitud.absoluto ? 1u : 0) | (r.vario.absoluto ? 2u : 0) | (r.velocidad_aire.absoluto ? 4u : 0) |
                (r.rumbo.absoluto ? 8u : 0) | (signo(r.altitud) ? 16u : 0) | (signo(r.vario) ? 32u : 0) |
                (signo(r.velocidad_aire) ? 64u : 0) | (signo(r.rumbo) ? 128u : 0);
  uint32_t b1 = r.tiempo.absoluto ? 1u : 0;
  uint32_t b2 = 0;
  if (pos) {
    const bool lat_neg = r.latitud.absoluto ? std::signbit(r.latitud.radianes) : r.latitud.delta < 0;
    const bool lon_neg = r.longitud.absoluto ? std::signbit(r.longitud.radianes) : r.longitud.delta < 0;
    b1 |= 2u | (r.velocidad.absoluto ? 8u : 0) | (r.latitud.absoluto ? 16u : 0) | (r.longitud.absoluto ? 32u : 0) |
          (signo(r.velocidad) ? 64u : 0) | (lat_neg ? 128u : 0);
    b2 = (lon_neg ? 1u : 0) | (r.dos_puntos ? 2u : 0);
  }
  BitsDigifly w;
  w.Pon(b0, 8);
  if (pos) {
    w.Pon(b1, 8);
    w.Pon(b2, 2);
  } else {
    w.Pon(b1, k3 ? 2 : 1);
  }
  auto valor = [&](const ValorDigifly& v, int nabs, int ndelta) {
    w.Pon(uint32_t(std::abs(v.valor)), v.absoluto ? nabs : ndelta);
  };
  valor(r.altitud, 16, 3);
  valor(r.vario, 8, 4);
  valor(r.velocidad_aire, 8, 3);
  valor(r.rumbo, 6, 2);
  valor(r.tiempo, 17, 3);
  if (pos) {
    valor(r.velocidad, 8, 3);
    for (const AnguloDigifly* a : {&r.latitud, &r.longitud}) {
      if (a->absoluto) {
        uint32_t u;
        const float f = std::fabs(a->radianes);
        std::memcpy(&u, &f, 4);
        w.Pon(u, 32);
      } else {
        w.Pon(uint32_t(std::abs(a->delta)), 7);
      }
    }
  }
  if (bits) *bits = w.Bits();
  return w.Texto();
}

struct CabeceraDigifly {
  int dia = 7, mes = 10, anyo = 2024, hora = 6, minuto = 26;
  int tipo = 3;
};

inline std::string Vuelo_Digifly(const CabeceraDigifly& c, const std::vector<RegistroDigifly>& registros,
                                 int cuenta = -1) {
  if (cuenta < 0) cuenta = int(registros.size());
  std::string s;
  for (int v : {c.dia, c.mes, c.anyo - 2000, c.hora, c.minuto, 0, 0, c.tipo, cuenta >> 8, cuenta & 0xFF})
    s += char(uint8_t(v));
  for (const auto& r : registros) s += Registro_Digifly(r, c.tipo);
  return s;
}

inline std::string Big_Endian24(uint32_t v) {
  return std::string{char(uint8_t(v >> 16)), char(uint8_t(v >> 8)), char(uint8_t(v))};
}

// A memory image of `largo` bytes holding the flights one after another
// from address `inicio` (wrapping past the image's end to address 1700),
// each behind the 3-byte address of the next; the chain ends with
// `fin_cadena` (0xFFFFFF: the erased memory).
inline std::string Imagen_Digifly(uint32_t inicio, int largo, const std::vector<std::string>& vuelos,
                                  uint32_t fin_cadena = 0xFFFFFF, char relleno = '\x5A') {
  std::string img(size_t(largo), relleno);
  const uint32_t base = 1700;
  auto direccion = [&](uint32_t x) { return x < base + uint32_t(largo) ? x : x - uint32_t(largo); };
  auto pon = [&](uint32_t x, const std::string& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) img[direccion(x + uint32_t(i)) - base] = bytes[i];
  };
  uint32_t x = inicio;
  for (const auto& v : vuelos) {
    const uint32_t siguiente = x + 3 + uint32_t(v.size());
    pon(x, Big_Endian24(direccion(siguiente)));
    pon(x + 3, v);
    x = siguiente;
  }
  pon(x, Big_Endian24(fin_cadena));
  return img;
}

// The instrument's answer to "y": "y", the address, the image, the trailer.
inline std::string Memoria_Digifly(uint32_t inicio, const std::string& imagen, int error_checksum = 0) {
  const std::string p = Big_Endian24(inicio);
  uint8_t x = 0;
  for (char c : p) x ^= uint8_t(c);
  for (char c : imagen) x ^= uint8_t(c);
  return "y" + p + imagen + "*" + char(uint8_t(x ^ error_checksum)) + "\r\n";
}

}  // namespace kt_test
