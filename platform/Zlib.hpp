// The compression library as a loadable module.
//
// The handheld build loaded zlib at run time; here the library links zlib
// (Debian zlib1g) for compress and libdeflate (Debian libdeflate0) for
// uncompress, and "loading" the module answers its entry points at once.
// A test switch makes it behave as a missing module, or as one without
// "compress", so the callers' failure paths can be exercised.
#pragma once

#include "platform/Export.hpp"

namespace kt_platform {

// zlib's uncompress and compress: (dest, in/out dest length, source, source
// length) -> zlib result code, 0 = Z_OK.
using FuncionZlib = int (*)(unsigned char* destino, unsigned long* longitud_destino,
                            const unsigned char* origen, unsigned long longitud_origen);

// Opaque handle of a loaded module; null when it could not be loaded.
using ModuloZlib = const void*;

// Loads the module of the given file name ("zlibce.dll"); counts the calls.
KT_API ModuloZlib Carga_Modulo_Zlib(const char* nombre);

// Entry point of a loaded module by name ("uncompress", "compress"); null
// when the module lacks it.
KT_API FuncionZlib Busca_Funcion_Zlib(ModuloZlib modulo, const char* funcion);

// Test switch: how the next loads behave. Not thread-safe; set it before use.
enum class EModoZlib { kNormal, kAusente, kSinCompress };
KT_API void Simula_Modulo_Zlib(EModoZlib modo);

// Number of Carga_Modulo_Zlib calls in this process.
KT_API int Cargas_Modulo_Zlib();

}  // namespace kt_platform
