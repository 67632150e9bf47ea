/*
 * Serialises an address index into one byte string: a header, the prefixes, the places, a
 * directory of street blocks and the compressed blocks. Escribe_Geocodes turns streets into
 * entries with Entrada, joins those of a block and deflates them with Comprime. Directory and data
 * grow side by side in separate strings, because a directory record holds its block's offset in
 * the data, and the data's total size is written ahead of both.
 */
#include "EscritorGeocodes.hpp"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace kt_mpvf {
namespace {

template <class T>
void Pon(std::string& s, T v) {
  s.append(reinterpret_cast<const char*>(&v), sizeof v);  // little-endian host
}

std::string Comprime(const std::string& plano) {
  uLongf n = compressBound(plano.size());
  std::string z(n, '\0');
  if (compress(reinterpret_cast<Bytef*>(z.data()), &n, reinterpret_cast<const Bytef*>(plano.data()),
               plano.size()) != Z_OK)
    throw std::runtime_error("zlib compress failed");
  z.resize(n);
  return z;
}

std::string Entrada(const Calle& c) {
  std::string e;
  // The fixed part takes 16 bytes (size, range count, four keys, prefix, a zero word) and a range
  // 12. One range and a four-letter name give 16 + 12 + 4 + 1 = 33.
  const size_t tam = 16 + 12 * c.rangos.size() + c.nombre.size() + (c.sin_nul ? 0 : 1);
  Pon<int16_t>(e, static_cast<int16_t>(c.tam_forzado >= 0 ? c.tam_forzado : static_cast<int>(tam)));
  Pon<int16_t>(e, static_cast<int16_t>(c.rangos.size()));
  for (int16_t k : c.clave) Pon(e, k);
  Pon(e, c.prefijo);
  Pon<int16_t>(e, 0);
  for (const RangoCalle& r : c.rangos) {
    Pon(e, r.carretera);
    Pon(e, r.nodo);
    Pon(e, r.primero);
    Pon(e, r.fin);
  }
  e += c.nombre;
  if (!c.sin_nul) e.push_back('\0');
  return e;
}

}  // namespace

std::string Escribe_Geocodes(const Geocodes& g) {
  std::string s;
  Pon(s, g.version);
  if (g.version >= 2) Pon(s, g.compresion);
  Pon<int32_t>(s, 16);
  Pon<int32_t>(s, 36);
  Pon<int32_t>(s, 100);
  s.push_back(4);
  s.append(4, '\0');
  Pon<int32_t>(s, static_cast<int32_t>(g.prefijos.size()));
  Pon<int32_t>(s, static_cast<int32_t>(g.lugares.size()));
  Pon<int32_t>(s, 0);
  Pon<int32_t>(s, static_cast<int32_t>(g.bloques.size() + 1));
  std::string datos, directorio;
  int32_t sin_comprimir = 0;
  for (const auto& bloque : g.bloques) {
    std::string plano;
    for (const Calle& c : bloque) plano += Entrada(c);
    const std::string z = Comprime(plano);
    const Calle vacia;
    const Calle& primera = bloque.empty() ? vacia : bloque.front();
    for (int16_t k : primera.clave) Pon(directorio, k);
    directorio.append(8, '\0');
    // Both offsets are taken before this block is added: the first counts inflated bytes, the
    // second compressed bytes from the start of the data.
    Pon(directorio, sin_comprimir);
    Pon(directorio, static_cast<int32_t>(datos.size()));
    Pon(directorio, static_cast<int32_t>(plano.size()));
    Pon(directorio, static_cast<int32_t>(z.size()));
    Pon(directorio, static_cast<int32_t>(bloque.size()));
    datos += z;
    sin_comprimir += static_cast<int32_t>(plano.size());
  }
  for (int16_t k : g.clave_final) Pon(directorio, k);
  // Together with the 8-byte key this fills a 36-byte record like the others, the extra one in the
  // header's count.
  directorio.append(28, '\0');
  Pon<int32_t>(s, static_cast<int32_t>(datos.size()));
  for (const std::string& p : g.prefijos) {
    Pon<uint16_t>(s, static_cast<uint16_t>(p.size()));
    s += p;
    s.push_back('\0');
  }
  for (const LugarGeocodes& l : g.lugares) {
    // The name stops at 79 bytes, so byte 79 stays zero and ends it.
    std::string r(100, '\0');
    std::memcpy(&r[0], l.nombre.data(), std::min<size_t>(l.nombre.size(), 79));
    std::memcpy(&r[80], &l.nivel, 2);
    std::memcpy(&r[82], &l.padre, 2);
    std::memcpy(&r[84], l.caja, 16);
    s += r;
  }
  return s + directorio + datos;
}

}  // namespace kt_mpvf
