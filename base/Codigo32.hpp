// Base-32 text code: bytes -> hexadecimal digits -> groups of five digits
// (20 bits) -> four symbols of five bits each. The symbols are digits and
// upper-case letters only, so the code travels in a URL query unescaped.
//
// Alphabet (symbol k encodes the value k): Crockford's base 32,
// "0123456789ABCDEFGHJKMNPQRSTVWXYZ" (no I, L, O, U). The receiving service
// decodes with the same alphabet.
#pragma once

#include "platform/Export.hpp"

class DString;

// The 32 symbols, symbol k at index k.
KT_API extern const char Alfabeto_Codigo32[33];

// out = valor in base 32, most significant symbol first, exactly `ancho`
// symbols (at least one when valor is not 0); leading positions hold symbol
// 0, higher digits beyond the width are dropped. A negative valor is taken
// as its 32-bit pattern.
KT_API void Numero_a_Codigo32(int valor, int ancho, DString& out);

// out = the code of a hexadecimal text: "00" is appended until the length
// is a multiple of 5, then each group of five digits gives four symbols.
// A character that is not a hexadecimal digit counts as 0.
KT_API void Hex_a_Codigo32(DString hex, DString& out);

// out = the code of the bytes (each as two upper-case hexadecimal digits);
// longitud -1 means up to the first NUL. Answers true.
KT_API bool Texto_a_Codigo32(const char* bytes, DString& out, int longitud = -1);
