// Builds datum files byte by byte (little-endian tokens), independent of the
// writer under test.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace datum_test {

// Assembles a datum file in a string, so that a test knows its exact bytes. Fichero writes version
// and count, then Anade appends each record through Int, Double and Texto, which only append; the
// order of the calls is therefore the layout of the file.
struct Registro {
  std::string nombre;
  int top;
  double inv_f, a, dx, dy, dz;
  std::string alias;
  std::string ecw;
};

inline void Int(std::string& b, int32_t v) {
  for (int i = 0; i < 4; ++i) b += static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xff);
}

inline void Double(std::string& b, double v) {
  uint64_t u;
  std::memcpy(&u, &v, 8);
  for (int i = 0; i < 8; ++i) b += static_cast<char>((u >> (8 * i)) & 0xff);
}

// The length takes two bytes, low one first, and leaves out the closing zero: "ED50" becomes 04
// 00, the four letters, 00.
inline void Texto(std::string& b, const std::string& s) {
  b += static_cast<char>(s.size() & 0xff);
  b += static_cast<char>((s.size() >> 8) & 0xff);
  b += s;
  b += '\0';
}

inline void Anade(std::string& b, const Registro& r, int version) {
  Texto(b, r.nombre);
  Int(b, r.top);
  Double(b, r.inv_f);
  Double(b, r.a);
  Double(b, r.dx);
  Double(b, r.dy);
  Double(b, r.dz);
  Texto(b, r.alias);
  if (version >= 2) Texto(b, r.ecw);
}

// The count is written as given, not taken from regs, so a test can announce 3 records and supply
// 2.
inline std::string Fichero(int version, int count, std::initializer_list<Registro> regs) {
  std::string b;
  Int(b, version);
  Int(b, count);
  for (const Registro& r : regs) Anade(b, r, version);
  return b;
}

const Registro kWgs84{"WGS 84", 7, 298.257223563, 6378137.0, 0, 0, 0, "WGS 1984", "WGS84"};
const Registro kEd50{"European 1950", -1, 297.0, 6378388.0, -87, -98, -121, "ED50;;ED 50",
                     "ED50"};
const Registro kTokyo{"Tokyo", 12, 299.1528128, 6377397.155, -148, 507, 685, "", ""};
const Registro kLargo{"Australian Geodetic 1966", -1, 298.25, 6378160.0, -133, -48, 148,
                      "", ""};

}  // namespace datum_test
