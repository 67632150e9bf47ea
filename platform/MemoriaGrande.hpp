// Large blocks of records (a track's points, a line's coordinates) that are
// written whole as soon as they are allocated. The system is asked to back
// them with large pages, so that the first write of a block of 20 MB costs
// a handful of page faults instead of five thousand (each one dear on a
// virtual machine). Only a hint: where the system does not take it nothing
// changes. Any thread.
#pragma once

#include <cstddef>

#include "platform/Export.hpp"

namespace kt_platform {

// Blocks smaller than this are left alone [bytes].
constexpr size_t kBytesMemoriaGrande = size_t{4} << 20;

// Asks for large pages over the whole pages of [p, p + bytes) when bytes is
// at least kBytesMemoriaGrande; call it before the block is first written.
KT_API void Aconseja_Paginas_Grandes(void* p, size_t bytes);

}  // namespace kt_platform
