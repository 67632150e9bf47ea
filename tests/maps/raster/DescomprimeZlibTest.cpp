// The inflater of compressed payloads: capacity and length rules, damaged
// and truncated streams, the context-word form, and the library test that
// never refuses.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include <zlib.h>

#include "base/DString.hpp"
#include "maps/raster/DescomprimeZlib.hpp"

namespace {

// The buffer starts at compressBound, zlib's worst-case size, because compress needs that room.
// The call then overwrites n with the bytes really written, and the resize trims the unused tail
// so that size() is the true stream length.
std::vector<uint8_t> Comprime(const std::vector<uint8_t>& datos) {
  uLongf n = compressBound(datos.size());
  std::vector<uint8_t> out(n);
  EXPECT_EQ(Z_OK, compress(out.data(), &n, datos.data(), datos.size()));
  out.resize(n);
  return out;
}

TEST(DescomprimeZlib, CapacityAndLength) {
  std::vector<uint8_t> datos(1000);
  for (size_t i = 0; i < datos.size(); ++i) datos[i] = static_cast<uint8_t>(i * 7 + i / 13);
  const std::vector<uint8_t> z = Comprime(datos);
  std::vector<uint8_t> truncado(z.begin(), z.begin() + z.size() / 2);
  struct Caso {
    const char* legend;
    const std::vector<uint8_t>* origen;
    uint32_t capacidad;
    bool ok;
    // The length argument is read as the capacity and written back only on success: 1500 becomes
    // 1000 for the full stream, while a failed call leaves 999 as 999.
    uint32_t longitud;  // after the call
  } casos[] = {
      {"inflated size equals the capacity", &z, 1000, true, 1000},
      {"capacity larger: the smaller length", &z, 1500, true, 1000},
      {"capacity one short", &z, 999, false, 999},
      {"truncated stream", &truncado, 1000, false, 1000},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    // The same expectations hold for each context word, so its value must not affect the result or
    // the length.
    for (uint32_t contexto : {0u, 1u, 0xFFFFFFFFu}) {
      SCOPED_TRACE(contexto);
      std::vector<uint8_t> salida(c.capacidad + 16, 0xAA);
      // Each call gets its own copy of the capacity, since the first may already have lowered n.
      uint32_t n = c.capacidad, m = c.capacidad;
      EXPECT_EQ(Descomprime_Zlib(c.origen->data(), static_cast<uint32_t>(c.origen->size()), salida.data(), n), c.ok);
      EXPECT_EQ(n, c.longitud);
      if (c.ok) {
        // Only the first 1000 bytes are compared, as the buffer is longer than the data (1516
        // bytes at capacity 1500).
        EXPECT_EQ(std::vector<uint8_t>(salida.begin(), salida.begin() + 1000), datos);
      }
      EXPECT_EQ(Descomprime_Zlib_Callback(contexto, c.origen->data(), static_cast<uint32_t>(c.origen->size()),
                                          salida.data(), m),
                c.ok);
      EXPECT_EQ(m, c.longitud);
    }
  }
}

TEST(DescomprimeZlib, DamagedStreamFails) {
  const uint8_t roto[] = {0x78, 0x9C, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x01};
  uint8_t salida[64];
  uint32_t n = sizeof salida;
  EXPECT_FALSE(Descomprime_Zlib(roto, sizeof roto, salida, n));
  EXPECT_EQ(n, sizeof salida);
}

TEST(DescomprimeZlib, LibraryTestNeverRefuses) {
  // The preset text shows whether the call writes to error; it must stay untouched even for a
  // library name that does not exist.
  DString error("unchanged");
  EXPECT_TRUE(Verifica_DLL("no-such-library-anywhere.dll", "Error: DLL not found %s", error));
  EXPECT_STREQ(error.c_str(), "unchanged");
}

}  // namespace
