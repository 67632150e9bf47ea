/*
 * Supplies neutral answers for whatever a concrete vector map does not implement, and keeps the
 * one shared factory through which map elements obtain such a map. An implementation has to be
 * installed first; Crea_Mapa_Vectorial then builds with whichever factory is registered at that
 * moment and passes the parent element on to it. Derived maps override the defaults they can
 * answer better.
 */
#include "maps/vector/MapaVectorialBase.hpp"

#include <atomic>
#include <new>

#include "base/DString.hpp"
#include "base/StringNomFitx.hpp"
#include "maps/vector/CapaPolilineas.hpp"
#include "maps/vector/IndiceGeocodes.hpp"

namespace {
// Constant-initialized, so a registration made by another file's static initializer is not
// overwritten later when this file's own start-up runs.
std::atomic<TFabricaMapaVectorial> fabrica_global{nullptr};

// Flag bits 1 to 5 of the element word.
constexpr uint32_t kBits1a5 = 0x3e;
}  // namespace

TMapaVectorialBase::TMapaVectorialBase(TElementoGPS* padre_)
    : TElementoGPS(TIPO_MAPA_VECTORIAL_FAST, padre_) {
  Quita_Flag(kBits1a5);
  Pon_Flag(ELEM_VISIBLE);
  uso_cambio = 0;
  uso_lectura = 0;
}

TMapaVectorialBase::~TMapaVectorialBase() {
  delete geocodes;
  geocodes = nullptr;
}

bool TMapaVectorialBase::Coords_a_Geocode(const TPuntoCoord&, TGeoCode&, int) { return false; }
bool TMapaVectorialBase::Geocode_a_Coords(const TGeoCode&, VectorP<TGeoCode>&, int, int, DString&) {
  return false;
}
bool TMapaVectorialBase::Admite_Datum(int) { return true; }
bool TMapaVectorialBase::Tiene_Red() { return false; }
void TMapaVectorialBase::Obten_POIs_Cercanos(const TPuntoCoord&, int, VectorP<TGeoCode>&) {}
TRedesMapa* TMapaVectorialBase::Redes() { return nullptr; }
void TMapaVectorialBase::Lineas(std::vector<std::vector<TPuntoCoord>>&) {}

bool TMapaVectorialBase::Lee(const TStringNomFitx&, const TProyeccion&, int, DString&,
                             TMonitorProc*) {
  return true;
}
bool TMapaVectorialBase::ScaleMpix(double&) const { return false; }
bool TMapaVectorialBase::Contiene_Punto(const TPuntoCoord&, int) { return false; }
void TMapaVectorialBase::Nombre_Datum(DString&) const {}
unsigned char TMapaVectorialBase::Flag() const { return 0; }

void TMapaVectorialBase::Obten_Capas_POIs(VectorP<TCapaPolilineas>& lista) {
  // A map whose Capas() answers null leaves the list as it was.
  if (TCapasPolilineas* set = Capas()) ::Obten_Capas_POIs(*set, lista);
}

TFabricaMapaVectorial Pon_Fabrica_Mapa_Vectorial(TFabricaMapaVectorial fabrica) {
  return fabrica_global.exchange(fabrica);
}

TMapaVectorialBase* Crea_Mapa_Vectorial(TElementoGPS* padre) {
  // Loaded once, so the null test and the call use the same pointer even if another thread
  // exchanges the factory in between.
  const TFabricaMapaVectorial f = fabrica_global.load();
  if (!f) return nullptr;
  // Only running out of memory turns into null; other exceptions from the factory reach the
  // caller.
  try {
    return f(padre);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
