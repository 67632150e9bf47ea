// Byte builders of the MLR packet mode, for the driver tests and the
// emulator: headers, the 18-byte track and 22-byte waypoint records
// (big-endian, 180/2^31 degree units, altitude in tenths of metres).
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace kt_test {

inline std::string BE(uint32_t v, int n) {
  std::string s;
  for (int i = n - 1; i >= 0; --i) s += char((v >> (8 * i)) & 0xFF);
  return s;
}

inline uint32_t Unidades_MLR(double grados) { return uint32_t(int32_t(std::lround(grados / (180.0 / 2147483648.0)))); }

inline std::string Inicio_MLR(char tipo, int num = 0) {
  return std::string("\x8B", 1) + char(num) + tipo + char(1) + "DEBUT" + std::string(tipo == 'R' ? 12 : 4, '\0');
}
inline std::string Fin_MLR(char tipo, int num = 9) {
  return std::string("\x8B", 1) + char(num) + tipo + char(1) + "FIN";
}
inline std::string Datos_MLR(char tipo, const std::vector<std::string>& registros, int num = 1) {
  std::string s = std::string("\x8B", 1) + char(num) + tipo + char(2) + char(0) + char(registros.size());
  for (const auto& r : registros) s += r;
  return s + std::string(4, '\0');
}

// Altitude: the three bytes as given.
inline std::string Punto_MLR(int num, uint32_t segundos_1980, double lat, double lon, uint32_t altitud24,
                             uint8_t byte17) {
  return BE(uint32_t(num), 2) + BE(segundos_1980, 4) + BE(Unidades_MLR(lat), 4) + BE(Unidades_MLR(lon), 4) +
         BE(altitud24, 3) + char(byte17);
}
inline std::string Baliza_MLR(const std::string& nombre6, double lat, double lon, uint32_t altitud24) {
  std::string n = nombre6;
  n.resize(6, '\0');
  return n + std::string(4, '\0') + BE(Unidades_MLR(lat), 4) + BE(Unidades_MLR(lon), 4) + BE(altitud24, 3) +
         char(0);
}

}  // namespace kt_test
