/*
 * Gives a recursive lock whose system mutex is made on first use and freed with the section, and a
 * guard that pairs entry with exit. Entering, trying and leaving go through Mutex(), which hands
 * back the one shared mutex. The guard keeps a flag that says whether it holds an entry.
 */
#include "base/CriticalSectionQOR.hpp"

#include "platform/Threads.hpp"

TCriticalSectionQOR::TCriticalSectionQOR() = default;

TCriticalSectionQOR::~TCriticalSectionQOR() { delete mutex_.load(); }

// Two threads entering a new section at once both make a mutex: the first
// stored is the one, the other is deleted unused.
kt_platform::MutexRecursivo& TCriticalSectionQOR::Mutex() const {
  kt_platform::MutexRecursivo* m = mutex_.load(std::memory_order_acquire);
  if (m) return *m;
  auto* nuevo = new kt_platform::MutexRecursivo;
  if (mutex_.compare_exchange_strong(m, nuevo, std::memory_order_acq_rel)) return *nuevo;
  delete nuevo;
  // The failed exchange has loaded the other thread's pointer into m.
  return *m;
}

void TCriticalSectionQOR::Entra() const { Mutex().Bloquea(); }

bool TCriticalSectionQOR::Intenta() const { return Mutex().Intenta(); }

void TCriticalSectionQOR::Sale() const { Mutex().Libera(); }

TCriticalSectionQOREntra::TCriticalSectionQOREntra(const TCriticalSectionQOR& section,
                                                   bool entra_ya)
    : TCriticalSectionQOREntra(&section, entra_ya) {}

TCriticalSectionQOREntra::TCriticalSectionQOREntra(const TCriticalSectionQOR* section,
                                                   bool entra_ya)
    : seccion_(section), dentro_(false) {
  if (entra_ya) Entra();
}

TCriticalSectionQOREntra::~TCriticalSectionQOREntra() { Sale(); }

void TCriticalSectionQOREntra::Entra() {
  // A null section turns the guard into one that does nothing.
  if (!seccion_ || dentro_) return;
  seccion_->Entra();
  dentro_ = true;
}

void TCriticalSectionQOREntra::Sale() {
  if (seccion_ && dentro_) seccion_->Sale();
  dentro_ = false;
}
