// Run-time binding of the compression library (zlib).
//
// The map readers decompress tiles, elevation blocks and vector-map blocks
// through Zlib_Uncompress. The library is bound once per process by
// Carga_Zlibce: "zlibce.dll" is looked up through the platform's module
// loader (zlib itself is linked here and answers as loaded), then its
// "uncompress" and "compress" entries; "compress" is kept but not called. A
// failed binding is never retried and makes every call answer failure.
// The first binding is guarded, so threads may race to it.
#pragma once

#include "platform/Export.hpp"

// Result of Zlib_Uncompress when the library is missing (zlib's
// Z_VERSION_ERROR: the library cannot serve the call).
constexpr int kZlibAusente = -6;

// The process-wide binding record.
struct TZlibce {
  const void* modulo;  // loaded module, null until loaded
  bool fallo;          // loading failed for good
  int (*uncompress)(unsigned char*, unsigned long*, const unsigned char*, unsigned long);
  int (*compress)(unsigned char*, unsigned long*, const unsigned char*, unsigned long);
};

// The binding record (read-only view, for diagnostics and tests).
KT_API const TZlibce& Zlibce();

// Makes sure the library is bound; true when uncompress can be called.
KT_API bool Carga_Zlibce();

// zlib's uncompress through the binding: (dest, in/out dest length, source,
// source length) -> zlib result code (0 = Z_OK). Without the library:
// kZlibAusente, buffers untouched.
KT_API int Zlib_Uncompress(unsigned char* destino, unsigned long* longitud_destino,
                           const unsigned char* origen, unsigned long longitud_origen);
