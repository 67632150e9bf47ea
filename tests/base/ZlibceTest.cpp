// Each test runs in its own process, so each binds the library afresh.
#include "base/Zlibce.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "platform/Zlib.hpp"

namespace {

// zlib.compress(b"Kartovel tile block " * 3) from Python's zlib module.
const unsigned char kBloque[] = {120, 156, 243, 78, 44, 42, 201, 47, 75, 205, 81,
                                 40,  201, 204, 73, 85, 72, 202, 201, 79, 206, 86,
                                 240, 38,  82,  12, 0,  172, 6,  22,  36};
// "Kartovel tile block " is 20 characters, so three of them make 60 bytes. Tests pick their
// buffers around that: 10 bytes is too small, 100 or 200 leaves room to spare.
const std::string kTexto = "Kartovel tile block Kartovel tile block Kartovel tile block ";

TEST(Zlibce, BlockMadeWithCompressComesBack) {
  ASSERT_TRUE(Carga_Zlibce());
  // Checked apart from the load, because the binding can load and still have no compress pointer,
  // as the last test of this file shows.
  ASSERT_NE(nullptr, Zlibce().compress);
  std::vector<unsigned char> datos(100000);
  for (size_t i = 0; i < datos.size(); ++i) datos[i] = static_cast<unsigned char>((i * i) >> 7);
  // zlib's worst case for 100000 input bytes is 100043, so 1000 spare bytes rule out a failure for
  // lack of room.
  std::vector<unsigned char> comprimido(datos.size() + 1000);
  // Goes in as the capacity of the buffer and comes back as the compressed length, which is what
  // the decompression below must be given.
  unsigned long lc = comprimido.size();
  ASSERT_EQ(0, Zlibce().compress(comprimido.data(), &lc, datos.data(), datos.size()));
  std::vector<unsigned char> vuelta(datos.size());
  unsigned long lv = vuelta.size();
  ASSERT_EQ(0, Zlib_Uncompress(vuelta.data(), &lv, comprimido.data(), lc));
  EXPECT_EQ(datos.size(), lv);
  EXPECT_EQ(datos, vuelta);
}

TEST(Zlibce, ZlibResultCodesPassThrough) {
  unsigned char corto[10];
  unsigned long lc = sizeof corto;
  // The block holds 60 bytes of text and only 10 are on offer.
  EXPECT_EQ(-5, Zlib_Uncompress(corto, &lc, kBloque, sizeof kBloque));  // Z_BUF_ERROR
  unsigned char roto[sizeof kBloque];
  std::copy(kBloque, kBloque + sizeof kBloque, roto);
  // Index 5 lies past the two header bytes, so the header still passes its check and the error has
  // to come from the compressed data. The 100-byte output rules out a shortage of room.
  roto[5] ^= 0x55;
  unsigned char salida[100];
  unsigned long ls = sizeof salida;
  EXPECT_EQ(-3, Zlib_Uncompress(salida, &ls, roto, sizeof roto));  // Z_DATA_ERROR
}

// The binding keeps zlib's own uncompress() contract, whatever inflates:
// each stream, sound or damaged, gets zlib's result code, and on success
// its bytes and length.
TEST(Zlibce, AnswersAsZlibsUncompress) {
  // More than deflate's 32 KB window, so the stream cannot be inflated by looking only at a
  // window's worth of output.
  std::vector<unsigned char> datos(70000);
  // % binds tighter than ^, so the remainder is taken first and then mixed with a number that
  // changes every 512 bytes. For i = 512 the remainder is 125, and 125 ^ 1 gives 124.
  for (size_t i = 0; i < datos.size(); ++i) datos[i] = static_cast<unsigned char>((i * 7919) % 251 ^ (i >> 9));
  std::vector<unsigned char> z(compressBound(datos.size()));
  uLongf lz = z.size();
  ASSERT_EQ(Z_OK, compress2(z.data(), &lz, datos.data(), datos.size(), 9));
  // Trimmed to the real length, because the cases below count their cuts and damage from the end
  // of the stream, where the four checksum bytes stand.
  z.resize(lz);
  const std::vector<unsigned char> bloque(kBloque, kBloque + sizeof kBloque);
  // Takes the vector by value, so each case damages its own copy and z and bloque stay whole for
  // the others.
  auto con = [](std::vector<unsigned char> v, size_t i, unsigned char x) {
    v[i] ^= x;
    return v;
  };
  auto corta = [](std::vector<unsigned char> v, size_t n) {
    v.resize(n);
    return v;
  };
  std::vector<unsigned char> detras = z;
  detras.insert(detras.end(), {1, 2, 3, 4, 5, 6, 7, 8});
  // A header that asks for a preset dictionary (FDICT, its check bits mended).
  std::vector<unsigned char> diccionario = {0x78, 0xBB, 0, 0, 0, 1};
  // The first two bytes of bloque are its own header, replaced here by a new header and a
  // four-byte dictionary id. The header check holds because 0x78BB is 30907, or 31 * 997.
  diccionario.insert(diccionario.end(), bloque.begin() + 2, bloque.end());
  // A header naming a window of 64 KB, which zlib refuses (check bits sound).
  std::vector<unsigned char> ventana = {0x88, 0x1C};
  // 0x881C is 34844, or 31 * 1124, so the check bits pass and the window size alone is left to be
  // refused. The high digit 8 means 2^(8+8) bytes, one step above the largest that deflate allows.
  ventana.insert(ventana.end(), bloque.begin() + 2, bloque.end());
  // The same data in a gzip wrapper, which uncompress() does not read.
  const std::vector<unsigned char> gzip = {0x1f, 0x8b, 8, 0, 0, 0, 0, 0, 0, 3, 243, 78, 4, 0, 0x8f, 0x6f, 0x6c, 0x5d, 1, 0, 0, 0};
  struct Caso {
    const char* nombre;
    std::vector<unsigned char> entrada;
    // Output room announced to both calls, not the size of the data.
    size_t espacio;
  } casos[] = {
      {"whole block, room to spare", z, datos.size() + 100},
      {"whole block, exact room", z, datos.size()},
      {"one byte short of room", z, datos.size() - 1},
      {"no room at all", z, 0},
      {"bytes after the stream", detras, datos.size()},
      {"cut in the middle", corta(z, z.size() / 2), datos.size()},
      {"cut before the checksum", corta(z, z.size() - 4), datos.size()},
      {"cut in the header", corta(z, 1), datos.size()},
      {"empty input", {}, datos.size()},
      {"checksum wrong", con(z, z.size() - 1, 0x01), datos.size()},
      {"data damaged", con(z, z.size() / 3, 0x40), datos.size()},
      {"header damaged", con(z, 0, 0x10), datos.size()},
      {"small block", bloque, 200},
      {"small block, damaged", con(bloque, 5, 0x55), 200},
      {"preset dictionary", diccionario, 200},
      {"gzip wrapper", gzip, 200},
      {"window too large", ventana, 200},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // The extra byte keeps data() pointing at real storage when espacio is 0. It is not included
    // in the capacity passed on.
    std::vector<unsigned char> suya(c.espacio + 1), nuestra(c.espacio + 1);
    uLongf ls = c.espacio;
    unsigned long ln = c.espacio;
    // The zlib linked into the test supplies the expected code, so the table needs no codes of its
    // own. Each call has its own length variable, since both overwrite it.
    const int esperado = uncompress(suya.data(), &ls, c.entrada.data(), c.entrada.size());
    ASSERT_EQ(esperado, Zlib_Uncompress(nuestra.data(), &ln, c.entrada.data(), c.entrada.size()));
    // After an error only the codes are compared; what is left in the buffers or lengths is not
    // part of the check.
    if (esperado == Z_OK) {
      EXPECT_EQ(ls, ln);
      EXPECT_TRUE(std::equal(suya.begin(), suya.begin() + ls, nuestra.begin()));
    }
  }
}

TEST(Zlibce, MissingLibraryFailsEveryCallAndIsLoadedOnce) {
  // Must come before the first use of the binding, which loads the library once and then remembers
  // the outcome.
  kt_platform::Simula_Modulo_Zlib(kt_platform::EModoZlib::kAusente);
  unsigned char salida[100] = {0x5A};
  unsigned long ls = sizeof salida;
  // Three rounds of two calls make six chances to load again, yet the count at the end must be 1:
  // a failure is remembered as well as a success.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(kZlibAusente, Zlib_Uncompress(salida, &ls, kBloque, sizeof kBloque));
    EXPECT_FALSE(Carga_Zlibce());
  }
  // The length still holds the capacity and the first byte its marker, so the failed calls wrote
  // to neither.
  EXPECT_EQ(sizeof salida, ls);
  EXPECT_EQ(0x5A, salida[0]);
  EXPECT_TRUE(Zlibce().fallo);
  EXPECT_EQ(1, kt_platform::Cargas_Modulo_Zlib());
}

TEST(Zlibce, LibraryWithoutCompressStillDecompresses) {
  kt_platform::Simula_Modulo_Zlib(kt_platform::EModoZlib::kSinCompress);
  unsigned char salida[100];
  unsigned long ls = sizeof salida;
  ASSERT_EQ(0, Zlib_Uncompress(salida, &ls, kBloque, sizeof kBloque));
  // The output has no terminating zero, so the string is built from the returned length.
  EXPECT_EQ(kTexto, std::string(reinterpret_cast<char*>(salida), ls));
  EXPECT_EQ(nullptr, Zlibce().compress);
}

}  // namespace
