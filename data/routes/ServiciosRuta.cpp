// Registration of the route services of the device communication code.
#include "data/routes/ServiciosRuta.hpp"

#include <atomic>

namespace {

// Registration swaps the pointer atomically, so another thread's load sees the old object or the
// new one; the atomic guards only the pointer, not the object's lifetime.
std::atomic<TServiciosRuta*> servicios_ruta{nullptr};
std::atomic<TColaSonidos*> cola_sonidos{nullptr};

}  // namespace

TServiciosRuta::~TServiciosRuta() = default;
TColaSonidos::~TColaSonidos() = default;

TServiciosRuta* Registra_Servicios_Ruta(TServiciosRuta* servicios) { return servicios_ruta.exchange(servicios); }
TColaSonidos* Registra_Cola_Sonidos(TColaSonidos* cola) { return cola_sonidos.exchange(cola); }

bool Texto_Tramo_Ruta(const TBaliza& punto, const TBaliza& siguiente, DString& texto) {
  // One load into a local: the null test and the call use the same pointer even when a
  // registration comes in between.
  TServiciosRuta* s = servicios_ruta.load();
  if (!s) return false;
  s->Texto_Tramo_Ruta(punto, siguiente, texto);
  return true;
}

bool Reproduce_Sonidos(const TListaSonidos& lista) {
  TColaSonidos* c = cola_sonidos.load();
  if (!c) return false;
  c->Reproduce(lista);
  return true;
}
