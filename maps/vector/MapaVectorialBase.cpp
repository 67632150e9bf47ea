#include "maps/vector/MapaVectorialBase.hpp"

#include <atomic>
#include <new>

namespace {
std::atomic<TFabricaMapaVectorial> fabrica_global{nullptr};
}

TMapaVectorialBase::~TMapaVectorialBase() = default;

TFabricaMapaVectorial Pon_Fabrica_Mapa_Vectorial(TFabricaMapaVectorial fabrica) {
  return fabrica_global.exchange(fabrica);
}

TMapaVectorialBase* Crea_Mapa_Vectorial(TElementoGPS* padre) {
  const TFabricaMapaVectorial f = fabrica_global.load();
  if (!f) return nullptr;
  try {
    return f(padre);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
