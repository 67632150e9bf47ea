// Little-endian fixed-width reads from a file object, each answering
// whether the bytes were there (never a raw struct read).
#pragma once

#include <cstdint>

#include "base/DString.hpp"
#include "base/FicheroQOR.hpp"

class TLectorBinario {
public:
  explicit TLectorBinario(TFicheroQOR& f) : f_(f) {}

  bool Bytes(void* p, int64_t n) {
    if (n < 0 || n > INT32_MAX) return false;
    return n == 0 || f_.LeeTokenBin(p, static_cast<int>(n));
  }
  bool U32(uint32_t& v) {
    uint8_t b[4];
    if (!Bytes(b, 4)) return false;
    v = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
    return true;
  }
  bool I32(int32_t& v) {
    uint32_t u = 0;
    if (!U32(u)) return false;
    v = static_cast<int32_t>(u);
    return true;
  }
  bool I64(int64_t& v) {
    uint32_t lo = 0, hi = 0;
    if (!U32(lo) || !U32(hi)) return false;
    v = static_cast<int64_t>((static_cast<uint64_t>(hi) << 32) | lo);
    return true;
  }
  // True when n bytes [0..] remain before `tam` from the current position.
  bool Cabe(int64_t n, int64_t tam) { return n >= 0 && n <= tam - f_.PosActual64(); }
  // n entries of `ancho` bytes each fit, counted without overflow.
  bool Caben(int64_t n, int ancho, int64_t tam) { return n >= 0 && n <= (tam - f_.PosActual64()) / ancho; }
  // The error of a header that ends too soon.
  static bool Error(DString& error) {
    error = "Unexpected end of file in the image header";
    return false;
  }

private:
  TFicheroQOR& f_;
};
