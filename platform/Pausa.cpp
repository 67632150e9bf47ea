/*
 * Scales and carries out the drivers' pauses; the scale is one atomic shared by all threads, so a
 * change affects pauses that start later, not a sleep under way.
 */
#include "platform/Pausa.hpp"

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace kt_platform {

namespace {
std::atomic<double> escala_pausas{1.0};
}  // namespace

int Duracion_Pausa(int ms) {
  if (ms <= 0) return 0;
  const long d = std::lround(double(ms) * escala_pausas.load());
  return d < 1 ? 1 : int(d);
}

void Pausa(int ms) {
  if (ms <= 0) return;
  const double escala = escala_pausas.load();
  // Needed because Duracion_Pausa never returns less than 1 for a positive ms: a zero scale must
  // skip the sleep.
  if (escala <= 0) return;
  std::this_thread::sleep_for(std::chrono::milliseconds(Duracion_Pausa(ms)));
}

void Fija_Escala_Pausas(double escala) { escala_pausas.store(escala < 0 ? 0.0 : escala); }

double Escala_Pausas() { return escala_pausas.load(); }

}  // namespace kt_platform
