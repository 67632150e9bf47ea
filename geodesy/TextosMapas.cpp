/*
 * Forwards each request to one process-wide reader, held without a lock, and covers its absence
 * with the fallback.
 */
#include "geodesy/TextosMapas.hpp"

namespace {
TLectorTextoMapas lector_instalado = nullptr;
}

void Set_Lector_Textos_Mapas(TLectorTextoMapas lector) { lector_instalado = lector; }

const char* Texto_Mapas(int line, const char* fallback) {
  if (!lector_instalado) return fallback;
  const char* t = lector_instalado(line);
  return t ? t : fallback;
}
