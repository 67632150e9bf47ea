/*
 * Gathers message bytes into 64-byte blocks and mixes each full block into four 32-bit words,
 * which become the digest. State between calls lives in the caller's context; the fill of the
 * partial block is not stored apart but read from the byte count modulo 64. Padding goes through
 * MD5_Anyade as data does, so both reach Procesa_Bloque the same way.
 */
#include "base/MD5.hpp"

#include <cstring>

namespace {

// Per-step left rotations of the four rounds (RFC 1321, 3.4).
constexpr int kRotacion[64] = {
    7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
    5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
    4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
    6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

// T[i] = floor(2^32 * |sin(i + 1)|) (RFC 1321, 3.4).
constexpr uint32_t kSeno[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// n must stay within 1 to 31, since shifting 32 bits by 32 is undefined; kRotacion gives 4 to 23.
uint32_t Rota(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// Words are assembled least significant byte first, whatever the processor.
uint32_t Palabra(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void Procesa_Bloque(uint32_t estado[4], const uint8_t bloque[64]) {
  uint32_t x[16];
  for (int i = 0; i < 16; ++i) x[i] = Palabra(bloque + 4 * i);
  uint32_t a = estado[0], b = estado[1], c = estado[2], d = estado[3];
  for (int i = 0; i < 64; ++i) {
    uint32_t f;
    int k;
    if (i < 16) {
      f = (b & c) | (~b & d);
      k = i;
    } else if (i < 32) {
      f = (b & d) | (c & ~d);
      // The odd multiplier modulo 16 makes the round read each word once: i = 16 takes word 81 &
      // 15 = 1, i = 17 word 86 & 15 = 6.
      k = (5 * i + 1) & 15;
    } else if (i < 48) {
      f = b ^ c ^ d;
      k = (3 * i + 5) & 15;
    } else {
      f = c ^ (b | ~d);
      k = (7 * i) & 15;
    }
    const uint32_t nueva = b + Rota(a + f + kSeno[i] + x[k], kRotacion[i]);
    a = d;
    d = c;
    c = b;
    b = nueva;
  }
  // Added to the previous words, not stored over them, so the digest depends on the blocks before
  // this one too.
  estado[0] += a;
  estado[1] += b;
  estado[2] += c;
  estado[3] += d;
}

void Pon_Palabra(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

}  // namespace

void MD5_Inicia(TContextoMD5* contexto) {
  contexto->estado[0] = 0x67452301;
  contexto->estado[1] = 0xEFCDAB89;
  contexto->estado[2] = 0x98BADCFE;
  contexto->estado[3] = 0x10325476;
  contexto->cuenta[0] = contexto->cuenta[1] = 0;
}

void MD5_Anyade(TContextoMD5* contexto, const unsigned char* bytes, unsigned longitud) {
  unsigned usados = contexto->cuenta[0] & 63;
  const uint32_t bajo = contexto->cuenta[0] + longitud;
  // A sum below the old count means the low word wrapped: 0xFFFFFFF0 + 0x20 gives 0x10 and carries
  // one.
  if (bajo < contexto->cuenta[0]) ++contexto->cuenta[1];
  contexto->cuenta[0] = bajo;
  while (longitud > 0) {
    const unsigned toma = longitud < 64 - usados ? longitud : 64 - usados;
    std::memcpy(contexto->bloque + usados, bytes, toma);
    usados += toma;
    bytes += toma;
    longitud -= toma;
    if (usados == 64) {
      Procesa_Bloque(contexto->estado, contexto->bloque);
      usados = 0;
    }
  }
}

void MD5_Final(unsigned char digest[16], TContextoMD5* contexto) {
  // Bit length, low word first: the byte count times eight.
  uint8_t longitud[8];
  // Taken before the padding, because MD5_Anyade counts the padding bytes too.
  Pon_Palabra(longitud, contexto->cuenta[0] << 3);
  Pon_Palabra(longitud + 4, contexto->cuenta[1] << 3 | contexto->cuenta[0] >> 29);
  // A 0x80 byte, then zeros up to 56 bytes modulo 64.
  static const unsigned char kRelleno[64] = {0x80};
  const unsigned usados = contexto->cuenta[0] & 63;
  // The 8 length bytes must then complete a block: 10 bytes held take 46 of padding, 60 take 60
  // and run into a further block. The padding is 1 byte at least (55 held) and 64 at most (56
  // held), the size of kRelleno.
  MD5_Anyade(contexto, kRelleno, usados < 56 ? 56 - usados : 120 - usados);
  MD5_Anyade(contexto, longitud, 8);
  for (int i = 0; i < 4; ++i) Pon_Palabra(digest + 4 * i, contexto->estado[i]);
  std::memset(contexto, 0, sizeof *contexto);
}
