/*
 * Restarts and reads a stopwatch on the platform's millisecond tick count.
 */
#include "base/Cronometro.hpp"

#include "platform/Reloj.hpp"

void TCronometro::Start() { inicio_ = kt_platform::Milisegundos_Tick(); }

TDifTemps TCronometro::TiempoPasado() const {
  return Diferencia(kt_platform::Milisegundos_Tick(), inicio_);
}
