/*
 * Asks the system directly for zeroed memory and for large pages, and marks ranges for
 * AddressSanitizer; in a build without it the marks do nothing.
 */
#include "platform/MemoriaGrande.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
#define KT_CON_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KT_CON_ASAN 1
#endif
#endif
#ifndef KT_CON_ASAN
#define KT_CON_ASAN 0
#endif
#if KT_CON_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace kt_platform {

void Aconseja_Paginas_Grandes(void* p, size_t bytes) {
  if (!p || bytes < kBytesMemoriaGrande) return;
  static const uintptr_t pagina = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  // Start rounded up and end rounded down, so the advice covers whole pages of the block only:
  // with pages of 4096 bytes, a block at 5000 is advised from 8192. The masks rely on the page
  // size being a power of two.
  const uintptr_t inicio = (reinterpret_cast<uintptr_t>(p) + pagina - 1) & ~(pagina - 1);
  const uintptr_t fin = (reinterpret_cast<uintptr_t>(p) + bytes) & ~(pagina - 1);
  if (fin <= inicio) return;
  // A refusal (no large pages in this kernel) leaves ordinary pages.
  madvise(reinterpret_cast<void*>(inicio), fin - inicio, MADV_HUGEPAGE);
}

void* Pide_Ceros(size_t bytes) {
  if (bytes == 0) return nullptr;
  void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  // mmap reports a refusal as MAP_FAILED, which is not null, so it is translated here.
  return p == MAP_FAILED ? nullptr : p;
}

void Devuelve_Ceros(void* p, size_t bytes) {
  if (p && bytes > 0) munmap(p, bytes);
}

bool Memoria_Vigilada() { return KT_CON_ASAN != 0; }

void Marca_No_Usable([[maybe_unused]] const void* p, [[maybe_unused]] size_t bytes) {
#if KT_CON_ASAN
  __asan_poison_memory_region(p, bytes);
#endif
}

void Marca_Usable([[maybe_unused]] const void* p, [[maybe_unused]] size_t bytes) {
#if KT_CON_ASAN
  __asan_unpoison_memory_region(p, bytes);
#endif
}

}  // namespace kt_platform
