// Helpers of the Garmin record tests: little-endian fields put into and read
// from byte buffers and records, and the error text a call throws.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "gps/ErrorPr.hpp"
#include "gps/garmin/EstructuraGarmin.hpp"

namespace kt_test {

using Bytes = std::vector<uint8_t>;

inline void Pon32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}
inline void PonF(Bytes& b, size_t at, float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  Pon32(b, at, u);
}
inline void PonD(Bytes& b, size_t at, double d) {
  uint64_t u;
  std::memcpy(&u, &d, 8);
  Pon32(b, at, uint32_t(u));
  Pon32(b, at + 4, uint32_t(u >> 32));
}
inline uint32_t Lee32(const TEstructuraGarmin& r, int at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= uint32_t(r.Datos()[at + i]) << (8 * i);
  return v;
}
inline float LeeF(const TEstructuraGarmin& r, int at) {
  const uint32_t u = Lee32(r, at);
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}
inline std::string Texto(const TEstructuraGarmin& r, int at, int n) {
  return std::string(reinterpret_cast<const char*>(r.Datos() + at), size_t(n));
}
// A received record of the type holding these bytes.
inline TEstructuraGarmin Registro(int32_t tipo, const Bytes& b) {
  return TEstructuraGarmin(tipo, b.data(), int(b.size()));
}

// The text of the TErrorPr (code 1) a call throws; "" when it throws nothing.
template <class F>
std::string Error_De(F&& f) {
  try {
    f();
  } catch (const TErrorPr& e) {
    EXPECT_EQ(ERROR_PR_REINTENTABLE, e.Codigo);
    return e.Texto.c_str();
  }
  return "";
}

}  // namespace kt_test
