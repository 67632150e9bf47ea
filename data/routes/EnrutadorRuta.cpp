// Registration of the road router.
#include "data/routes/EnrutadorRuta.hpp"

#include <atomic>

namespace {

std::atomic<TEnrutadorRuta*> enrutador{nullptr};

}  // namespace

TEnrutadorRuta::~TEnrutadorRuta() = default;

// The swap is one atomic step; a caller can register the returned router again to restore the
// earlier state.
TEnrutadorRuta* Registra_Enrutador_Ruta(TEnrutadorRuta* e) { return enrutador.exchange(e); }
TEnrutadorRuta* Enrutador_Ruta() { return enrutador.load(); }
