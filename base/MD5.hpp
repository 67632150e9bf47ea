// MD5 message digest (RFC 1321), fed incrementally.
//
// The caller owns the context (stack or new), calls MD5_Inicia, then
// MD5_Anyade any number of times with pieces of any length (0 included), and
// MD5_Final once. MD5_Final zeroes the whole context: initialise it again
// before reuse. The digest is 16 bytes; turn it into text with
// DString::PasaHex (32 upper-case hexadecimal digits).
#pragma once

#include <cstdint>

#include "platform/Export.hpp"

struct TContextoMD5 {
  uint32_t estado[4];    // running digest A, B, C, D
  uint32_t cuenta[2];    // bytes absorbed so far, low word then high word
  uint8_t bloque[64];    // bytes of the current block not yet processed
};

KT_API void MD5_Inicia(TContextoMD5* contexto);
KT_API void MD5_Anyade(TContextoMD5* contexto, const unsigned char* bytes, unsigned longitud);
KT_API void MD5_Final(unsigned char digest[16], TContextoMD5* contexto);
