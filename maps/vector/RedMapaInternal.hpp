// Little-endian words of the network section and the decoded blocks.
#pragma once

#include <cstdint>
#include <cstring>

namespace kt_red {

inline uint32_t Lee32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

inline int32_t Lee32s(const uint8_t* p) { return static_cast<int32_t>(Lee32(p)); }

inline float LeeFloat(const uint8_t* p) {
  const uint32_t w = Lee32(p);
  float f;
  std::memcpy(&f, &w, 4);
  return f;
}

inline int64_t Lee64s(const uint8_t* p) {
  return static_cast<int64_t>(static_cast<uint64_t>(Lee32(p)) | static_cast<uint64_t>(Lee32(p + 4))
                                                                    << 32);
}

inline void Pon32(uint8_t* p, uint32_t w) {
  p[0] = static_cast<uint8_t>(w);
  p[1] = static_cast<uint8_t>(w >> 8);
  p[2] = static_cast<uint8_t>(w >> 16);
  p[3] = static_cast<uint8_t>(w >> 24);
}

// Header word of a node record.
inline int Arcos_Cabecera(uint32_t h) { return static_cast<int>((h >> 28) & 7u); }
inline bool Compacta_Cabecera(uint32_t h) { return (h >> 31) != 0; }
inline int Bytes_Registro(uint32_t h) {
  return 4 + Arcos_Cabecera(h) * (Compacta_Cabecera(h) ? 4 : 16);
}

// Target offset of a compact arc entry (18-bit two's complement).
inline int Desplazamiento_Compacto(uint32_t e) {
  const int v = static_cast<int>(e & 0x3ffffu);
  return v >= 0x20000 ? v - 0x40000 : v;
}
inline int Indice_Compacto(uint32_t e) { return static_cast<int>((e >> 18) & 0xfffu); }

// Bytes of a cell record in the cell table.
inline int Bytes_Celda(bool formato7) { return formato7 ? 52 : 40; }

// Longest block zlib can inflate from `comprimido` bytes (its 1032:1 limit).
constexpr int64_t kRazonZlib = 1032;

}  // namespace kt_red
