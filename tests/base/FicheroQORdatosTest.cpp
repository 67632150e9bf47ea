/*
 * Exercises a stream over memory in two modes: on a block the caller supplies, and on a block the
 * stream allocates and grows. The last test joins them: values written to an owned block are taken
 * out with Cierra_Retornando_Ptr and read back through a second stream.
 */
#include "base/FicheroQORdatos.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/ErrorQOR.hpp"

TEST(FicheroQORdatos, ReadingPastTheEndOfACallersBlock) {
  char data[] = {'a', 'b', 'c'};
  TFicheroQORdatos m(9, data, 3);
  EXPECT_FALSE(m.Abierto());
  EXPECT_EQ(nullptr, m.FilePointer());
  EXPECT_EQ('a', m.fgetc());
  EXPECT_EQ('b', m.fgetc());
  EXPECT_EQ('c', m.fgetc());
  EXPECT_FALSE(m.eof());
  EXPECT_EQ(0, m.fgetc());
  EXPECT_TRUE(m.eof());
  EXPECT_EQ(0, m.fgetc());
  // Three good reads and the first failing one each advance, 3 + 1 = 4; the second failing read
  // leaves the position there.
  EXPECT_EQ(4, m.PosActual());
  m.Posicionate(4);
  EXPECT_EQ(4, m.PosActual());
  m.Posicionate(3);
  EXPECT_EQ(3, m.PosActual());
  m.Posicionate(2);
  char four[4];
  // One byte is left and four are asked for, so the read fails as a whole and the position stays
  // at 2.
  EXPECT_FALSE(m.LeeBytes(four, 4));
  EXPECT_EQ(2, m.PosActual());
  EXPECT_EQ(1, m.LenQueda());
}

TEST(FicheroQORdatos, WritingIntoACallersBlockRaises) {
  char data[8] = {};
  TFicheroQORdatos m(0x12, data, 8);
  try {
    m << 'x';
    FAIL() << "no error";
  } catch (const TErrorQOR& e) {
    EXPECT_STREQ("Error, en TFicheroQORdatos::ActuLenMax", e.Texto());
  }
}

TEST(FicheroQORdatos, OwnedBlockGrows) {
  TFicheroQORdatos m(0x12, 0);
  EXPECT_EQ(1000, m.Capacidad());
  const std::string big(1001, 'g');
  EXPECT_TRUE(m.GuardaBytes(big.data(), 1001));
  EXPECT_EQ(2000, m.Capacidad());  // 1001 + 1000 rounded down to a multiple of 4
  EXPECT_EQ(1001, m.Len());

  TFicheroQORdatos w(0x12, 7);
  w.GuardaBytes("12345", 5);
  w.Posicionate(3);
  // Writing starts at position 3, so "45" is overwritten and the length becomes 3 + 10 = 13,
  // beyond the initial 7.
  EXPECT_TRUE(w.GuardaBytes("abcdefghij", 10));
  EXPECT_EQ(13, w.Len());
  EXPECT_EQ(13, w.PosActual());
  int len = 0;
  char* p = static_cast<char*>(w.Cierra_Retornando_Ptr(len));
  ASSERT_EQ(13, len);
  EXPECT_EQ("123abcdefghij", std::string(p, 13));
  // The block now belongs to the caller, who frees it with delete[].
  delete[] p;
  EXPECT_EQ(0, w.Len());
}

TEST(FicheroQORdatos, FileReadersWorkOverMemory) {
  TFicheroQORdatos w(0x12, 100);
  w << 42 << "name" << 3.5;
  int len = 0;
  char* image = static_cast<char*>(w.Cierra_Retornando_Ptr(len));
  // The text takes a two-byte length, four letters and a closing null.
  EXPECT_EQ(4 + 2 + 5 + 8, len);

  TFicheroQORdatos r(0x11, image, len);
  int i = 0;
  DString s;
  double d = 0;
  r >> i >> s >> d;
  EXPECT_EQ(42, i);
  EXPECT_STREQ("name", s.c_str());
  EXPECT_EQ(3.5, d);
  delete[] image;

  char text[] = "; header\r\n12 north\r\nVOID\r\nlast\xff";
  TFicheroQORdatos t(9, text, static_cast<int>(std::strlen(text)));
  int n = 0;
  DString word, line;
  t >> n >> word;
  EXPECT_EQ(12, n);
  EXPECT_STREQ("north", word.c_str());
  t.get_linea(line);
  EXPECT_STREQ("", line.c_str());
  t.get_linea(line);
  EXPECT_STREQ("last\xff", line.c_str());  // 0xFF is a character
  EXPECT_TRUE(t.eof());
}
