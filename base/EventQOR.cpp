/*
 * Wraps one heap-allocated platform event, owned by the object, and forwards signal and wait to
 * it.
 */
#include "base/EventQOR.hpp"

#include "platform/Threads.hpp"

// WaitForSingleObject passes times and results through unconverted, so these values must match.
static_assert(TEventQOR::Infinito == kt_platform::kEsperaInfinita);
static_assert(TEventQOR::Senyalado == kt_platform::kEsperaSenyalado);
static_assert(TEventQOR::Tiempo_Agotado == kt_platform::kEsperaAgotada);

TEventQOR::TEventQOR() : evento_(new kt_platform::EventoAuto) {}

TEventQOR::~TEventQOR() {
  delete evento_;
  evento_ = nullptr;
}

void TEventQOR::SetEvent() { evento_->Senyala(); }

int TEventQOR::WaitForSingleObject(unsigned ms) { return evento_->Espera(ms); }
