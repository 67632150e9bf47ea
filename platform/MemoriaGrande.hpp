// Large blocks of memory, each page of which costs a page fault when it is
// first touched (dear on a virtual machine). Any thread.
//
// Blocks of records (a track's points, a line's coordinates) that are
// written whole as soon as they are allocated: the system is asked to back
// them with large pages, so that the first write of a block of 20 MB costs
// a handful of page faults instead of five thousand. Only a hint: where the
// system does not take it nothing changes.
//
// Tables of zeros touched here and there (a path search's tables by node):
// straight from the system, they cost only the pages touched.
#pragma once

#include <cstddef>

#include "platform/Export.hpp"

namespace kt_platform {

// Blocks smaller than this are left alone [bytes].
constexpr size_t kBytesMemoriaGrande = size_t{4} << 20;

// Asks for large pages over the whole pages of [p, p + bytes) when bytes is
// at least kBytesMemoriaGrande; call it before the block is first written.
KT_API void Aconseja_Paginas_Grandes(void* p, size_t bytes);

// Tables of zeros taken straight from the system at least this large [bytes].
constexpr size_t kBytesCerosSistema = size_t{1} << 20;

// A table of `bytes` zero bytes, page aligned, straight from the system:
// a page becomes memory when it is first touched and the whole goes back
// to the system with Devuelve_Ceros. A block of the heap that served
// before would have to be cleared whole first, every page of it touched
// (a search's tables of a million nodes are 96 MB). nullptr when refused.
KT_API void* Pide_Ceros(size_t bytes);
// Gives back a table of Pide_Ceros, with the size it was asked with.
KT_API void Devuelve_Ceros(void* p, size_t bytes);

// Whether the program runs under a checker of memory accesses
// (AddressSanitizer): stores that carve records out of large blocks then
// take each record from the heap, so that the checker follows the life of
// every record (a leak, a use after the free).
KT_API bool Memoria_Vigilada();
// Under the checker, [p, p + bytes) may not be read or written until
// Marca_Usable; elsewhere nothing (a store's blocks that are not handed out).
KT_API void Marca_No_Usable(const void* p, size_t bytes);
KT_API void Marca_Usable(const void* p, size_t bytes);

}  // namespace kt_platform
