/*
 * Lets a track ask about its recording mobile without holding a pointer to it. A mobile enters a
 * shared table under a fresh number when built and leaves it when destroyed. A reference keeps the
 * number alone and looks it up under the table's lock.
 */
#include "data/tracks/MovilGrabacion.hpp"

#include <mutex>
#include <unordered_map>

#include "data/tracks/VolGPS.hpp"

namespace {

struct Registro {
  std::mutex cerrojo;
  std::unordered_map<uint64_t, const TMovilGrabacion*> moviles;
  uint64_t siguiente = 1;
};

Registro& Registro_Moviles() {
  static Registro* r = new Registro;  // never destroyed: mobiles may outlive static destruction order
  return *r;
}

uint64_t Alta(const TMovilGrabacion* m) {
  Registro& r = Registro_Moviles();
  std::lock_guard<std::mutex> l(r.cerrojo);
  // Numbers start at 1 and only grow, because a reference uses 0 for no mobile.
  const uint64_t id = r.siguiente++;
  r.moviles[id] = m;
  return id;
}

}  // namespace

TMovilGrabacion::TMovilGrabacion() : id_(Alta(this)) {}

TMovilGrabacion::~TMovilGrabacion() {
  Registro& r = Registro_Moviles();
  std::lock_guard<std::mutex> l(r.cerrojo);
  r.moviles.erase(id_);
}

void TMovilGrabacion::Configura_Vuelo_Moving_Map(TVolGPS& track) {
  // The painter reads the flag under the track's lock on another thread.
  TCriticalSectionQOREntra bloqueo(track.Bloqueo_Puntos());
  track.copia_bak = 1;
  track.movil_grabando.Pon(*this);
}

TRefMovilGrabacion::EEstado TRefMovilGrabacion::Consulta() {
  const uint64_t id = id_.load();
  if (id == 0) return NINGUNO;
  Registro& r = Registro_Moviles();
  std::lock_guard<std::mutex> l(r.cerrojo);
  const auto it = r.moviles.find(id);
  if (it == r.moviles.end()) {
    uint64_t esperado = id;
    // Clears the number only if it is still the one looked up, so a mobile set meanwhile by
    // another thread is kept.
    id_.compare_exchange_strong(esperado, 0);
    return DESAPARECIDO;
  }
  return it->second->Movil_Visible() ? VISIBLE : OCULTO;
}
