// What the code does when memory runs out, tested in a child process
// started afresh (a "threadsafe" death test: the test runs again from its
// start in the child, up to the EXPECT_EXIT) in which large blocks are
// refused:
//  - under AddressSanitizer, every block larger than 1 MiB: the checker's
//    allocator then answers null from malloc, calloc and a nothrow new (a
//    throwing new still ends the process with its report; its options are
//    read when a process starts, hence the child started afresh);
//  - elsewhere, from Limita_Memoria on: the address space limited to what
//    the child holds plus a margin (256 KiB unless told), blocks of 64 KiB or more taken straight
//    from the system (a freed one goes back, and no later block reuses it).
//
//   TEST(...) {
//     kt_test::HijoMemoriaLimitada hijo;
//     EXPECT_EXIT({ ...make the data (blocks of 1 MiB at most)...;
//                   kt_test::Limita_Memoria(); ...; std::_Exit(0); },
//                 testing::ExitedWithCode(0), "");
//   }
#pragma once

#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/MemoriaGrande.hpp"

namespace kt_test {

// Largest block the checker's allocator gives the child [MiB].
constexpr int kMegasBloqueHijo = 1;
// Address space the child may still take once limited, unless told [bytes].
constexpr size_t kMargenHijo = size_t{256} << 10;

// For the test's life: the children of its death tests start afresh, and
// under the checker with the options above (the former ones come back at
// the end, so that no later test's child inherits them).
class HijoMemoriaLimitada {
 public:
  HijoMemoriaLimitada() {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* antes = std::getenv("ASAN_OPTIONS");
    habia_ = antes != nullptr;
    if (habia_) antes_ = antes;
    if (!kt_platform::Memoria_Vigilada()) return;
    std::string opciones = habia_ ? antes_ + ":" : std::string();
    opciones += "allocator_may_return_null=1:max_allocation_size_mb=" + std::to_string(kMegasBloqueHijo);
    setenv("ASAN_OPTIONS", opciones.c_str(), 1);
  }
  ~HijoMemoriaLimitada() {
    if (habia_)
      setenv("ASAN_OPTIONS", antes_.c_str(), 1);
    else
      unsetenv("ASAN_OPTIONS");
  }
  HijoMemoriaLimitada(const HijoMemoriaLimitada&) = delete;
  HijoMemoriaLimitada& operator=(const HijoMemoriaLimitada&) = delete;

 private:
  bool habia_ = false;
  std::string antes_;
};

// The address space the process holds now [bytes] (0 when unknown).
inline size_t Espacio_Direcciones() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  unsigned long paginas = 0;
  const int leidos = std::fscanf(f, "%lu", &paginas);
  std::fclose(f);
  return leidos == 1 ? paginas * static_cast<size_t>(sysconf(_SC_PAGESIZE)) : 0;
}

// In the child: the limit of the header's comment, `margen` bytes more
// than the child holds (nothing more under the checker, whose limit holds
// from the child's start).
inline void Limita_Memoria(size_t margen = kMargenHijo) {
  if (kt_platform::Memoria_Vigilada()) return;
  mallopt(M_MMAP_THRESHOLD, 64 << 10);
  malloc_trim(0);
  rlimit r{};
  getrlimit(RLIMIT_AS, &r);
  r.rlim_cur = Espacio_Direcciones() + margen;
  setrlimit(RLIMIT_AS, &r);
}

// In the child: the limit lifted (not under the checker, whose limit stays).
inline void Libera_Memoria() {
  if (kt_platform::Memoria_Vigilada()) return;
  rlimit r{};
  getrlimit(RLIMIT_AS, &r);
  r.rlim_cur = r.rlim_max;
  setrlimit(RLIMIT_AS, &r);
}

}  // namespace kt_test
