// Little-endian field access and length checks shared by the record
// converters of the Garmin data records. Offsets are in bytes from the start
// of the record; callers check the record's length first.
#pragma once

#include <cstdint>
#include <cstring>

#include "base/DString.hpp"
#include "gps/garmin/EstructuraGarmin.hpp"

namespace kt_garmin {

inline uint16_t Lee_U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline int16_t Lee_I16(const uint8_t* p) { return int16_t(Lee_U16(p)); }
inline uint32_t Lee_U32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline int32_t Lee_I32(const uint8_t* p) { return int32_t(Lee_U32(p)); }
inline float Lee_F32(const uint8_t* p) {
  const uint32_t u = Lee_U32(p);
  float f;
  std::memcpy(&f, &u, sizeof f);
  return f;
}
inline double Lee_F64(const uint8_t* p) {
  const uint64_t u = uint64_t(Lee_U32(p)) | uint64_t(Lee_U32(p + 4)) << 32;
  double d;
  std::memcpy(&d, &u, sizeof d);
  return d;
}

inline void Pon_U16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
inline void Pon_U32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
inline void Pon_F32(uint8_t* p, float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  Pon_U32(p, u);
}

// Throws code 1 "Registro Garmin D<type> corto: <n> bytes, minimo <fixed>"
// when the record holds fewer bytes than `fijo`.
void Comprueba_Longitud(const TEstructuraGarmin& registro, int fijo);
// n bytes as a text (up to a NUL among them), never reading past them.
DString Texto_Acotado(const uint8_t* p, int n);
// The NUL-terminated string at `pos`, read only within the record: a string
// without its NUL ends at the record's end. `pos` moves past the NUL.
DString Lee_String(const TEstructuraGarmin& registro, int& pos);
// Throws TErrorPr code 1 with `texto` (and the type when `con_tipo`).
[[noreturn]] void Lanza_Error_Registro(const char* texto, int32_t tipo = 0, bool con_tipo = false);

// Altitudes of the records [m].
constexpr float kSinAltitud = -9999.0f;
// "Not valid" of Garmin's float fields.
constexpr float kFloatNoValido = 1.0e25f;

}  // namespace kt_garmin
