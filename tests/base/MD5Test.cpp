/*
 * Checks the MD5 functions against known digests: MD5_Inicia once, MD5_Anyade for each piece, then
 * MD5_Final. Texts are hashed whole and in pieces just below, at and above the 64-byte block,
 * because the digest must not depend on how the input is cut.
 */
#include "base/MD5.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string Hex(const unsigned char d[16]) {
  std::string s;
  // Two hex digits and the closing zero.
  char b[3];
  for (int i = 0; i < 16; ++i) {
    std::snprintf(b, sizeof b, "%02x", d[i]);
    s += b;
  }
  return s;
}

// Digest of text fed in pieces of `trozo` bytes (0 = all at once).
std::string Digest(const std::string& texto, size_t trozo) {
  TContextoMD5 c;
  MD5_Inicia(&c);
  const auto* p = reinterpret_cast<const unsigned char*>(texto.data());
  if (trozo == 0) {
    MD5_Anyade(&c, p, static_cast<unsigned>(texto.size()));
  } else {
    for (size_t i = 0; i < texto.size(); i += trozo) {
      // The last piece may be shorter: 80 bytes in pieces of 63 go in as 63 and 17. An empty text
      // skips the loop, so MD5_Final follows MD5_Inicia directly.
      MD5_Anyade(&c, p + i, static_cast<unsigned>(std::min(trozo, texto.size() - i)));
      // An empty piece must change nothing.
      MD5_Anyade(&c, p, 0);
    }
  }
  unsigned char d[16];
  MD5_Final(d, &c);
  return Hex(d);
}

// RFC 1321, appendix A.5.
struct Caso {
  const char* texto;
  const char* md5;
};
const Caso kSuite[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
     "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(MD5, Rfc1321SuiteWholeAndInPieces) {
  for (const Caso& c : kSuite) {
    for (size_t trozo : {0, 1, 63, 64, 65}) {
      SCOPED_TRACE(std::string(c.texto) + " / pieces of " + std::to_string(trozo));
      EXPECT_EQ(c.md5, Digest(c.texto, trozo));
    }
  }
}

// Padding needs one byte and the length eight more: 55 + 1 + 8 fills one block of 64 exactly,
// while 56 bytes spill into a second.
TEST(MD5, LongTextsAcrossBlockAndPaddingBoundaries) {
  // Expected digests from coreutils md5sum.
  const std::string a55(55, 'a'), a56(56, 'a'), a64(64, 'a'), m(1000000, 'a');
  const Caso casos[] = {{a55.c_str(), "ef1772b6dff9a122358552954ad0df65"},
                        {a56.c_str(), "3b0c8ac703f828b04c6c197006d17218"},
                        {a64.c_str(), "014842d480b571495a4a0363793f7367"},
                        {m.c_str(), "7707d6ae4e027c70eea2a935c2296f21"}};
  for (const Caso& c : casos) {
    for (size_t trozo : {0, 1, 63, 64, 65}) {
      SCOPED_TRACE(std::to_string(std::strlen(c.texto)) + " bytes / pieces of " + std::to_string(trozo));
      EXPECT_EQ(c.md5, Digest(c.texto, trozo));
    }
  }
}

TEST(MD5, FinalZeroesTheContext) {
  TContextoMD5 c;
  MD5_Inicia(&c);
  MD5_Anyade(&c, reinterpret_cast<const unsigned char*>("abc"), 3);
  unsigned char d[16];
  MD5_Final(d, &c);
  TContextoMD5 cero;
  std::memset(&cero, 0, sizeof cero);
  // The whole structure is compared, so nothing of the hashed text may stay in it.
  EXPECT_EQ(0, std::memcmp(&c, &cero, sizeof c));
}

}  // namespace
