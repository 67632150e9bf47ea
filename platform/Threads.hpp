// Threads, recursive locks and auto-reset events over POSIX threads.
//
// The narrow layer under TCriticalSectionQOR, TEventQOR and TThreadQOR
// (base/). Plain types only; no POSIX header leaks out of here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/Export.hpp"

namespace kt_platform {

// Wait results and the "no limit" wait, with the values the system's
// callers compare against.
constexpr unsigned kEsperaInfinita = 0xFFFFFFFFu;
constexpr int kEsperaSenyalado = 0;
constexpr int kEsperaAgotada = 258;

// Smallest stack a worker thread gets [bytes]; requests below it are raised.
constexpr size_t kPilaMinima = 256 * 1024;

// A recursive mutex: the owning thread may lock it again; each Bloquea is
// matched by one Libera.
class KT_API MutexRecursivo {
public:
  MutexRecursivo();
  ~MutexRecursivo();
  MutexRecursivo(const MutexRecursivo&) = delete;
  MutexRecursivo& operator=(const MutexRecursivo&) = delete;

  void Bloquea();
  // Locks when free or held by this thread; false at once otherwise.
  bool Intenta();
  void Libera();

private:
  void* impl_;
};

// An auto-reset event on a condition variable: Senyala releases one waiter
// (or, with none waiting, is remembered until the next wait) and resets.
class KT_API EventoAuto {
public:
  EventoAuto();
  ~EventoAuto();
  EventoAuto(const EventoAuto&) = delete;
  EventoAuto& operator=(const EventoAuto&) = delete;

  void Senyala();
  // Waits up to ms milliseconds (kEsperaInfinita: no limit) on the
  // monotonic clock; kEsperaSenyalado or kEsperaAgotada.
  int Espera(unsigned ms);

private:
  void* impl_;
};

struct ThreadCreado {
  uint64_t handle;  // opaque, never 0 for a created thread
  uint32_t id;      // process-unique, from 1
};

// Starts a detached thread running cuerpo(arg) with a stack of at least
// max(pila_bytes, kPilaMinima). False when the thread could not be created.
KT_API bool Lanza_Thread(void (*cuerpo)(void*), void* arg, size_t pila_bytes,
                         ThreadCreado* creado);

}  // namespace kt_platform
