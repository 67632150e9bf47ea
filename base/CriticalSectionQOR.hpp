// Locks: a recursive critical section and its scoped guard.
#pragma once

#include <atomic>

#include "platform/Export.hpp"

namespace kt_platform {
class MutexRecursivo;
}

// A recursive lock: the owning thread may enter again; each Entra is
// matched by one Sale. Not copied. The system's mutex is made the first
// time the section is entered: every element of the data tree has a
// section, and most (the waypoints of a large file) are never locked.
class KT_API TCriticalSectionQOR {
public:
  TCriticalSectionQOR();
  ~TCriticalSectionQOR();
  TCriticalSectionQOR(const TCriticalSectionQOR&) = delete;
  TCriticalSectionQOR& operator=(const TCriticalSectionQOR&) = delete;

  // Blocks until the section is free (or already held by this thread).
  void Entra() const;
  // Enters when the section is free or held by this thread; false at once
  // (nothing entered) when another thread holds it.
  bool Intenta() const;
  void Sale() const;

private:
  kt_platform::MutexRecursivo& Mutex() const;
  mutable std::atomic<kt_platform::MutexRecursivo*> mutex_{nullptr};
};

// Scoped guard: enters at construction (when asked), leaves at Sale or at
// destruction, whichever comes first. An Entra after a Sale enters again
// (a caller lets the section go for a wait and takes it back), and the
// destruction leaves it.
//
// It leaves only what it entered: a guard built without entering and
// released without Entra leaves nothing, and a second Entra on a guard that
// is already in does not enter again (so one release always balances it).
class KT_API TCriticalSectionQOREntra {
public:
  TCriticalSectionQOREntra(const TCriticalSectionQOR& section, bool entra_ya = true);
  explicit TCriticalSectionQOREntra(const TCriticalSectionQOR* section, bool entra_ya = true);
  ~TCriticalSectionQOREntra();
  TCriticalSectionQOREntra(const TCriticalSectionQOREntra&) = delete;
  TCriticalSectionQOREntra& operator=(const TCriticalSectionQOREntra&) = delete;

  void Entra();
  void Sale();

private:
  const TCriticalSectionQOR* seccion_;
  bool dentro_;
};
