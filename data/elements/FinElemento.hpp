// The end of an element told to those who hold pointers to it without
// owning it, and the pointer they hold: what frees an element drops every
// such pointer (ElementoGPS.cpp calls the observers from the element's
// destructor).
#pragma once

#include <atomic>

#include "platform/Export.hpp"

class TElementoGPS;

// Told of the end of every element, on the thread that frees it, before its
// memory goes back: a holder of a pointer to elements it does not own (a
// view's selection) drops the pointer there, so that no later use meets
// freed memory or another element at the same address. The call runs under
// whatever locks the freeing code holds (a route's points, the map index
// during a build): it must not wait for a lock nor free elements itself.
class KT_API TObservadorFinElementos {
public:
  virtual void Fin_Elemento(const TElementoGPS* elemento) = 0;

protected:
  ~TObservadorFinElementos() = default;
};

// An observer is told from its registration until its removal; the removal
// waits for a call in progress on another thread.
KT_API void Registra_Observador_Fin(TObservadorFinElementos* observador);
KT_API void Anula_Observador_Fin(TObservadorFinElementos* observador);

// A pointer to an element held outside its owner, that the freeing thread
// drops (Suelta) while another thread may read it: every read and write is
// atomic. Used as a plain pointer; it does not make the element live.
class KT_API TPunteroElemento {
public:
  TPunteroElemento() = default;
  TPunteroElemento(const TPunteroElemento& other) : p_(other.p_.load()) {}
  TPunteroElemento& operator=(const TPunteroElemento& other) {
    p_.store(other.p_.load());
    return *this;
  }
  TPunteroElemento& operator=(TElementoGPS* e) {
    p_.store(e);
    return *this;
  }
  operator TElementoGPS*() const { return p_.load(); }
  TElementoGPS* operator->() const { return p_.load(); }
  // Becomes null when it points at `e`; true when it did.
  bool Suelta(const TElementoGPS* e) {
    TElementoGPS* esperado = const_cast<TElementoGPS*>(e);
    return p_.compare_exchange_strong(esperado, nullptr);
  }

private:
  std::atomic<TElementoGPS*> p_{nullptr};
};
