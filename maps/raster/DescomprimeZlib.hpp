// The one inflater of the engine's compressed payloads (zlib streams): the
// tiles of the own raster and elevation format, the geocode index, the road
// network and the fast vector tiles. It calls zlib's uncompress through the
// run-time binding (base/Zlibce.hpp) and answers a plain success flag.
//
// Stateless and lock-free: the cell-loader threads and the user-interface
// thread may call it at once. The caller allocates the destination from the
// inflated size its own format stores, and frees the source itself.
#pragma once

#include <cstdint>

#include "platform/Export.hpp"

class DString;

// Inflates `origen` into `destino`. On entry `longitud_destino` is the
// capacity of `destino` [bytes]; on success it becomes the number of bytes
// inflated. On failure (damaged or truncated stream, too small a
// destination, no library) it is left as it was; `destino` may hold partial
// output.
KT_API bool Descomprime_Zlib(const uint8_t* origen, uint32_t longitud_origen, uint8_t* destino,
                             uint32_t& longitud_destino);

// The same for readers that pass a context word, which is ignored.
KT_API bool Descomprime_Zlib_Callback(uint32_t contexto, const uint8_t* origen, uint32_t longitud_origen,
                                      uint8_t* destino, uint32_t& longitud_destino);

// The availability test of an optional library: true for every name, and
// `error` is left untouched (a missing library shows only when it is
// called).
KT_API bool Verifica_DLL(const char* nombre, const char* mensaje, DString& error);
