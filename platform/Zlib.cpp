#include "platform/Zlib.hpp"

#include <libdeflate.h>
#include <zlib.h>

#include <atomic>
#include <cstring>
#include <memory>

namespace kt_platform {

namespace {

std::atomic<EModoZlib> modo{EModoZlib::kNormal};
std::atomic<int> cargas{0};

struct LiberaDescompresor {
  void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// zlib's uncompress(), inflated by libdeflate when the stream is sound (about
// twice as fast on whole blocks, which is all the map readers hand over).
// Bytes after the stream's end are ignored, as zlib ignores them. A stream
// that libdeflate refuses (damaged, cut, a wrong checksum, no room for it, a
// preset dictionary) goes to zlib itself, so that every failure gets zlib's
// own result code and length.
int Descomprime(unsigned char* d, unsigned long* dl, const unsigned char* s, unsigned long sl) {
  thread_local std::unique_ptr<libdeflate_decompressor, LiberaDescompresor> descompresor(
      libdeflate_alloc_decompressor());
  size_t leidos = 0, escritos = 0;
  if (descompresor && libdeflate_zlib_decompress_ex(descompresor.get(), s, sl, d, *dl, &leidos,
                                                    &escritos) == LIBDEFLATE_SUCCESS) {
    *dl = escritos;
    return Z_OK;
  }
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
