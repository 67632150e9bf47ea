#include "maps/vector/MapaVectorialBase.hpp"

#include <atomic>
#include <new>

#include "base/DString.hpp"
#include "base/StringNomFitx.hpp"

namespace {
std::atomic<TFabricaMapaVectorial> fabrica_global{nullptr};
}

TMapaVectorialBase::~TMapaVectorialBase() = default;

bool TMapaVectorialBase::Abre(const TStringNomFitx& fichero, DString& error, TMonitorProc*, TPolilineaCoords&) {
  error = "Format not supported: ";
  error << fichero.nom_fitx_ext();
  return false;
}

bool TMapaVectorialBase::Lee(const TStringNomFitx& fichero, const TProyeccion&, int, DString& error, TMonitorProc*) {
  error = "Format not supported: ";
  error << fichero.nom_fitx_ext();
  return false;
}

void TMapaVectorialBase::Nombre_Fichero(DString& nombre) const { nombre.Vacia(); }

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
