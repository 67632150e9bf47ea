// Writer of the address-index section of fast vector map files, for tests
// and benchmarks: prefixes, places, street blocks (zlib) and their directory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kt_mpvf {

struct RangoCalle {
  int32_t carretera = 0;  // road identifier of the tiles
  int32_t nodo = 0;       // detailed-network node
  int16_t primero = 0;    // first house number
  int16_t fin = 0;        // end house number (not included)
};

struct Calle {
  int16_t clave[4] = {0, 0, 0, 0};  // place indexes, outermost first
  uint16_t prefijo = 0xffff;        // index in the prefix list; outside = none
  std::vector<RangoCalle> rangos;
  std::string nombre;
  // For tests of broken blocks: a total size written instead of the true
  // one (-1: the true one), and the name written without its NUL.
  int tam_forzado = -1;
  bool sin_nul = false;
};

struct LugarGeocodes {
  std::string nombre;  // at most 79 characters
  int16_t nivel = 8;
  int16_t padre = 0;
  float caja[4] = {0, 0, 0, 0};  // min x, min y, max x, max y [degrees]
};

struct Geocodes {
  int32_t version = 2;
  int32_t compresion = 1;
  std::vector<std::string> prefijos;
  std::vector<LugarGeocodes> lugares;
  // Street blocks in key order; each block's first key is its first
  // street's key. A last directory record bounds the last block.
  std::vector<std::vector<Calle>> bloques;
  int16_t clave_final[4] = {32767, 32767, 32767, 32767};
};

std::string Escribe_Geocodes(const Geocodes& g);

}  // namespace kt_mpvf
