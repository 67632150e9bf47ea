/*
 * Binds zlib's entry points on first use and forwards decompression through them. Zlib_Uncompress
 * goes through Carga_Zlibce, so the shared record is filled before its function pointer is used.
 */
#include "base/Zlibce.hpp"

#include <mutex>

#include "platform/Zlib.hpp"

namespace {

TZlibce zlibce_global = {nullptr, false, nullptr, nullptr};
std::once_flag zlibce_una_vez;

void Vincula() {
  zlibce_global.modulo = kt_platform::Carga_Modulo_Zlib("zlibce.dll");
  if (zlibce_global.modulo) {
    zlibce_global.uncompress = kt_platform::Busca_Funcion_Zlib(zlibce_global.modulo, "uncompress");
    zlibce_global.compress = kt_platform::Busca_Funcion_Zlib(zlibce_global.modulo, "compress");
  }
  // A missing module leaves uncompress null too, so this one test covers both failures; an absent
  // compress is tolerated.
  if (!zlibce_global.uncompress) zlibce_global.fallo = true;
}

}  // namespace

const TZlibce& Zlibce() { return zlibce_global; }

bool Carga_Zlibce() {
  std::call_once(zlibce_una_vez, Vincula);
  return !zlibce_global.fallo;
}

int Zlib_Uncompress(unsigned char* destino, unsigned long* longitud_destino,
                    const unsigned char* origen, unsigned long longitud_origen) {
  if (!Carga_Zlibce()) return kZlibAusente;
  return zlibce_global.uncompress(destino, longitud_destino, origen, longitud_origen);
}
