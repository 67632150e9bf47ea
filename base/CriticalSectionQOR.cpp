#include "base/CriticalSectionQOR.hpp"

#include "platform/Threads.hpp"

TCriticalSectionQOR::TCriticalSectionQOR() : mutex_(new kt_platform::MutexRecursivo) {}

TCriticalSectionQOR::~TCriticalSectionQOR() { delete mutex_; }

void TCriticalSectionQOR::Entra() const { mutex_->Bloquea(); }

bool TCriticalSectionQOR::Intenta() const { return mutex_->Intenta(); }

void TCriticalSectionQOR::Sale() const { mutex_->Libera(); }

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
  if (!seccion_ || dentro_) return;
  seccion_->Entra();
  dentro_ = true;
}

void TCriticalSectionQOREntra::Sale() {
  if (seccion_ && dentro_) seccion_->Sale();
  seccion_ = nullptr;
  dentro_ = false;
}
