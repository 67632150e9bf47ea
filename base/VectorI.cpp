/*
 * Raises container misuse as a short text error.
 */
#include "base/VectorI.hpp"

#include <cstdio>

#include "base/ErrorQOR.hpp"

void Error_Vectores_DG(int code) {
  // The longest text takes 19 of these bytes.
  char texto[32];
  std::snprintf(texto, sizeof texto, "VDGerr:%d", code);
  throw_str(texto);
}

void Verifica_Ptr(const void* p) {
  if (!p) Error_Vectores_DG(15);
}
