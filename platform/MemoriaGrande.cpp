#include "platform/MemoriaGrande.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace kt_platform {

void Aconseja_Paginas_Grandes(void* p, size_t bytes) {
  if (!p || bytes < kBytesMemoriaGrande) return;
  static const uintptr_t pagina = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t inicio = (reinterpret_cast<uintptr_t>(p) + pagina - 1) & ~(pagina - 1);
  const uintptr_t fin = (reinterpret_cast<uintptr_t>(p) + bytes) & ~(pagina - 1);
  if (fin <= inicio) return;
  // A refusal (no large pages in this kernel) leaves ordinary pages.
  madvise(reinterpret_cast<void*>(inicio), fin - inicio, MADV_HUGEPAGE);
}

void* Pide_Ceros(size_t bytes) {
  if (bytes == 0) return nullptr;
  void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return p == MAP_FAILED ? nullptr : p;
}

void Devuelve_Ceros(void* p, size_t bytes) {
  if (p && bytes > 0) munmap(p, bytes);
}

}  // namespace kt_platform
