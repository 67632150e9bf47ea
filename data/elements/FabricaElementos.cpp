/*
 * Holds one atomic pointer to the current factory and forwards element creation to it.
 */
#include "data/elements/FabricaElementos.hpp"

#include <atomic>

namespace {
std::atomic<TFabricaElementosGPS*> fabrica_registrada{nullptr};
}

TFabricaElementosGPS::~TFabricaElementosGPS() = default;

void Set_Fabrica_Elementos(TFabricaElementosGPS* fabrica) { fabrica_registrada = fabrica; }

TElementoGPS* CreaElementoGPS(TTipoObjetoGPS tipo, TElementoGPS* padre) {
  // Read once, so the null test and the call see the same pointer.
  TFabricaElementosGPS* f = fabrica_registrada;
  return f ? f->CreaElementoGPS(tipo, padre) : nullptr;
}
