/*
 * Turns bytes or hexadecimal text into base-32 text: bytes become hexadecimal digits, digits
 * become 20-bit numbers, and the numbers are written out from the lowest five bits up.
 */
#include "base/Codigo32.hpp"

#include <cstring>

#include "base/DString.hpp"

const char Alfabeto_Codigo32[33] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";

namespace {

int Valor_Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

}  // namespace

void Numero_a_Codigo32(int valor, int ancho, DString& out) {
  unsigned v = static_cast<unsigned>(valor);
  const int n = ancho > 0 ? ancho : (v != 0 ? 1 : 0);
  out = "";
  char* p = out.pchar(n);
  for (int i = n - 1; i >= 0; --i) {
    p[i] = Alfabeto_Codigo32[v & 31];
    v >>= 5;
  }
  p[n] = 0;
}

// Adding two digits at a time reaches a multiple of 5 from any length in at most four rounds: 2
// digits grow to 10.
void Hex_a_Codigo32(DString hex, DString& out) {
  while (hex.strlen() % 5 != 0) hex += "00";
  const int grupos = hex.strlen() / 5;
  DString codigo, grupo;
  codigo.pchar(grupos * 4);
  codigo = "";
  const char* h = hex.c_str();
  for (int g = 0; g < grupos; ++g) {
    int valor = 0;
    for (int i = 0; i < 5; ++i) valor = valor * 16 + Valor_Hex(h[5 * g + i]);
    // Four symbols hold the 20 bits of five digits exactly: 12345 hexadecimal splits into 2, 8,
    // 26, 5 and gives "28T5".
    Numero_a_Codigo32(valor, 4, grupo);
    codigo += grupo;
  }
  out = codigo;
}

bool Texto_a_Codigo32(const char* bytes, DString& out, int longitud) {
  static const char kHex[] = "0123456789ABCDEF";
  const int n = longitud < 0 ? (bytes ? static_cast<int>(std::strlen(bytes)) : 0) : longitud;
  DString hex;
  char* p = hex.pchar(2 * n);
  for (int i = 0; i < n; ++i) {
    // Taken as unsigned, because a negative char would index kHex outside its range.
    const unsigned char b = static_cast<unsigned char>(bytes[i]);
    p[2 * i] = kHex[b >> 4];
    p[2 * i + 1] = kHex[b & 15];
  }
  p[2 * n] = 0;
  Hex_a_Codigo32(hex, out);
  return true;
}
