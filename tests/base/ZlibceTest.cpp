// Each test runs in its own process, so each binds the library afresh.
#include "base/Zlibce.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Zlib.hpp"

namespace {

// zlib.compress(b"Kartovel tile block " * 3) from Python's zlib module.
const unsigned char kBloque[] = {120, 156, 243, 78, 44, 42, 201, 47, 75, 205, 81,
                                 40,  201, 204, 73, 85, 72, 202, 201, 79, 206, 86,
                                 240, 38,  82,  12, 0,  172, 6,  22,  36};
const std::string kTexto = "Kartovel tile block Kartovel tile block Kartovel tile block ";

TEST(Zlibce, BlockMadeWithCompressComesBack) {
  ASSERT_TRUE(Carga_Zlibce());
  ASSERT_NE(nullptr, Zlibce().compress);
  std::vector<unsigned char> datos(100000);
  for (size_t i = 0; i < datos.size(); ++i) datos[i] = static_cast<unsigned char>((i * i) >> 7);
  std::vector<unsigned char> comprimido(datos.size() + 1000);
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
  EXPECT_EQ(-5, Zlib_Uncompress(corto, &lc, kBloque, sizeof kBloque));  // Z_BUF_ERROR
  unsigned char roto[sizeof kBloque];
  std::copy(kBloque, kBloque + sizeof kBloque, roto);
  roto[5] ^= 0x55;
  unsigned char salida[100];
  unsigned long ls = sizeof salida;
  EXPECT_EQ(-3, Zlib_Uncompress(salida, &ls, roto, sizeof roto));  // Z_DATA_ERROR
}

TEST(Zlibce, MissingLibraryFailsEveryCallAndIsLoadedOnce) {
  kt_platform::Simula_Modulo_Zlib(kt_platform::EModoZlib::kAusente);
  unsigned char salida[100] = {0x5A};
  unsigned long ls = sizeof salida;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(kZlibAusente, Zlib_Uncompress(salida, &ls, kBloque, sizeof kBloque));
    EXPECT_FALSE(Carga_Zlibce());
  }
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
  EXPECT_EQ(kTexto, std::string(reinterpret_cast<char*>(salida), ls));
  EXPECT_EQ(nullptr, Zlibce().compress);
}

}  // namespace
