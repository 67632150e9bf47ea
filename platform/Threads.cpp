/*
 * Implements locks, events and thread start on POSIX threads, each class keeping its pthread
 * objects on the heap behind an untyped impl_ pointer that the small cast helpers turn back into
 * its real type. An event pairs a flag with a condition variable, and both signalling and waiting
 * touch the flag under the event's mutex. A new thread receives its body and argument in a heap
 * block whose ownership passes to it once creation succeeds.
 */
#include "platform/Threads.hpp"

#include <pthread.h>
#include <time.h>

#include <atomic>
#include <cerrno>
#include <new>

namespace kt_platform {

namespace {

pthread_mutex_t* Mutex(void* p) { return static_cast<pthread_mutex_t*>(p); }

struct Evento {
  pthread_mutex_t mutex;
  pthread_cond_t cond;
  bool senyalado;
};

Evento* Ev(void* p) { return static_cast<Evento*>(p); }

// Absolute monotonic deadline ms milliseconds from now.
timespec Limite(unsigned ms) {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  t.tv_sec += ms / 1000;
  // Both addends are below one second, so a single carry is enough. With 2500 ms and tv_nsec at
  // 700000000, the seconds grow by 2, the nanoseconds reach 1200000000, and the carry leaves one
  // more second and 200000000.
  t.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
  if (t.tv_nsec >= 1000000000L) {
    t.tv_sec += 1;
    t.tv_nsec -= 1000000000L;
  }
  return t;
}

struct Arranque {
  void (*cuerpo)(void*);
  void* arg;
};

void* Procedimiento(void* p) {
  Arranque a = *static_cast<Arranque*>(p);
  // Copied and freed before the body runs, so the block is released even if the body ends the
  // thread itself.
  delete static_cast<Arranque*>(p);
  a.cuerpo(a.arg);
  return nullptr;
}

std::atomic<uint32_t> siguiente_id{1};

}  // namespace

MutexRecursivo::MutexRecursivo() : impl_(new pthread_mutex_t) {
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(Mutex(impl_), &attr);
  pthread_mutexattr_destroy(&attr);
}

MutexRecursivo::~MutexRecursivo() {
  pthread_mutex_destroy(Mutex(impl_));
  delete Mutex(impl_);
}

void MutexRecursivo::Bloquea() { pthread_mutex_lock(Mutex(impl_)); }
bool MutexRecursivo::Intenta() { return pthread_mutex_trylock(Mutex(impl_)) == 0; }
void MutexRecursivo::Libera() { pthread_mutex_unlock(Mutex(impl_)); }

EventoAuto::EventoAuto() : impl_(new Evento) {
  Evento* e = Ev(impl_);
  pthread_mutex_init(&e->mutex, nullptr);
  pthread_condattr_t attr;
  pthread_condattr_init(&attr);
  // The condition variable must use the clock Limite reads; on the default realtime clock its
  // monotonic deadlines would be meaningless.
  pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
  pthread_cond_init(&e->cond, &attr);
  pthread_condattr_destroy(&attr);
  e->senyalado = false;
}

EventoAuto::~EventoAuto() {
  Evento* e = Ev(impl_);
  pthread_cond_destroy(&e->cond);
  pthread_mutex_destroy(&e->mutex);
  delete e;
}

void EventoAuto::Senyala() {
  Evento* e = Ev(impl_);
  pthread_mutex_lock(&e->mutex);
  // The flag holds one signal, not a count: several calls before a wait release only one wait.
  e->senyalado = true;
  pthread_cond_signal(&e->cond);
  pthread_mutex_unlock(&e->mutex);
}

int EventoAuto::Espera(unsigned ms) {
  Evento* e = Ev(impl_);
  timespec limite = Limite(ms == kEsperaInfinita ? 0 : ms);
  pthread_mutex_lock(&e->mutex);
  // The loop rechecks the flag because condition waits can wake spuriously, and the absolute
  // deadline keeps such wake-ups from extending the wait. With ms 0 an unset flag times out at
  // once.
  while (!e->senyalado) {
    if (ms == kEsperaInfinita) {
      pthread_cond_wait(&e->cond, &e->mutex);
    } else if (pthread_cond_timedwait(&e->cond, &e->mutex, &limite) == ETIMEDOUT) {
      break;
    }
  }
  // Read after the loop even on a timeout, so a signal that lands just as the deadline passes
  // still counts.
  bool senyalado = e->senyalado;
  e->senyalado = false;  // auto-reset: this waiter consumes the signal
  pthread_mutex_unlock(&e->mutex);
  return senyalado ? kEsperaSenyalado : kEsperaAgotada;
}

bool Lanza_Thread(void (*cuerpo)(void*), void* arg, size_t pila_bytes, ThreadCreado* creado) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  size_t pila = pila_bytes < kPilaMinima ? kPilaMinima : pila_bytes;
  pthread_attr_setstacksize(&attr, pila);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  Arranque* a = new (std::nothrow) Arranque{cuerpo, arg};
  // The number is taken before creation is tried, so a failed start leaves a gap: ids are unique,
  // not consecutive.
  uint32_t id = siguiente_id.fetch_add(1);
  pthread_t t{};
  int r = a ? pthread_create(&t, &attr, Procedimiento, a) : ENOMEM;
  pthread_attr_destroy(&attr);
  if (r != 0) {
    // No thread took the block, so it is still owned here; after a failed allocation this deletes
    // null, which does nothing.
    delete a;
    return false;
  }
  // The new thread may already be running at this point, so its body cannot count on creado being
  // filled.
  if (creado) {
    creado->handle = static_cast<uint64_t>(t);
    creado->id = id;
  }
  return true;
}

}  // namespace kt_platform
