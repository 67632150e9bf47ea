// TAlmacenBloques: a store of blocks of one size, for records that a
// process makes by the million and keeps (the waypoints of a large file).
//
// Blocks are carved from slabs of 4 MB, each aligned to its size, that the
// system is asked to back with large pages (platform/MemoriaGrande.hpp):
// no heap header per block, and a slab's first write costs a couple of page
// faults instead of a thousand. A block given back is handed out again
// before the slab's untouched tail; a slab whose blocks have all come back
// goes back to the heap, but for one kept for the next blocks. Any thread:
// one lock.
#pragma once

#include <cstddef>
#include <mutex>

#include "platform/Export.hpp"

class KT_API TAlmacenBloques {
public:
  // Blocks of `tamanyo` bytes (rounded up to 8; at least 8), aligned to 8.
  explicit TAlmacenBloques(size_t tamanyo);
  // Gives the slabs back: every block must have come back.
  ~TAlmacenBloques();
  TAlmacenBloques(const TAlmacenBloques&) = delete;
  TAlmacenBloques& operator=(const TAlmacenBloques&) = delete;

  // A block; std::bad_alloc when the heap refuses a slab.
  void* Toma();
  // A block of Toma, given back (null: nothing).
  void Devuelve(void* p);
  // Whether p lies in one of the store's slabs (a walk over them all).
  bool Contiene(const void* p) const;

  size_t Tamanyo() const { return tamanyo_; }
  // Blocks a slab holds.
  size_t Bloques_Por_Losa() const { return por_losa_; }
  // Slabs held and blocks handed out now.
  size_t Losas() const;
  size_t En_Uso() const;

  // Bytes of a slab, and its alignment.
  static constexpr size_t kBytesLosa = size_t{4} << 20;

private:
  struct Losa;
  Losa* Nueva_Losa();
  void Libera_Losa(Losa* l);
  void Enlaza(Losa* l);
  void Desenlaza(Losa* l);
  char* Bloque(Losa* l, size_t i) const;

  const size_t tamanyo_;
  const size_t por_losa_;
  mutable std::mutex bloqueo_;
  Losa* con_sitio_ = nullptr;  // slabs with a free block, the one to use first at the head
  Losa* vacia_ = nullptr;      // a slab with no block out, kept for the next ones
  Losa* todas_ = nullptr;      // every slab, through Losa::otra
  size_t losas_ = 0;
  size_t en_uso_ = 0;
};
