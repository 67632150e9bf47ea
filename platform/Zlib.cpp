#include "platform/Zlib.hpp"

#include <zlib.h>

#include <atomic>
#include <cstring>

namespace kt_platform {

namespace {

std::atomic<EModoZlib> modo{EModoZlib::kNormal};
std::atomic<int> cargas{0};

// zlib's uLongf is unsigned long and Bytef unsigned char on every Linux ABI,
// so its functions have exactly the FuncionZlib type.
int Descomprime(unsigned char* d, unsigned long* dl, const unsigned char* s, unsigned long sl) {
  return ::uncompress(d, dl, s, sl);
}

int Comprime(unsigned char* d, unsigned long* dl, const unsigned char* s, unsigned long sl) {
  return ::compress(d, dl, s, sl);
}

// The only module this loader serves.
const char kModulo[] = "zlib";

}  // namespace

ModuloZlib Carga_Modulo_Zlib(const char* nombre) {
  ++cargas;
  if (modo == EModoZlib::kAusente || !nombre || !*nombre) return nullptr;
  return kModulo;
}

FuncionZlib Busca_Funcion_Zlib(ModuloZlib modulo, const char* funcion) {
  if (modulo != kModulo || !funcion) return nullptr;
  if (std::strcmp(funcion, "uncompress") == 0) return Descomprime;
  if (std::strcmp(funcion, "compress") == 0 && modo != EModoZlib::kSinCompress) return Comprime;
  return nullptr;
}

void Simula_Modulo_Zlib(EModoZlib m) { modo = m; }

int Cargas_Modulo_Zlib() { return cargas; }

}  // namespace kt_platform
