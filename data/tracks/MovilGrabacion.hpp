// What a track asks of the moving map's mobile that records into it.
//
// The moving map's mobile derives from TMovilGrabacion and says whether it
// is shown (Set_Visible). A track keeps only a weak reference to it
// (TRefMovilGrabacion): the reference names the mobile by a number in a
// process-wide registry, so asking about a mobile that has been destroyed
// meanwhile answers "gone" instead of touching freed memory. The registry
// has one lock; a mobile leaves it in its base destructor, after which no
// reference reaches it.
//
// Any thread: the painter asks on the user-interface thread while the
// moving map creates and destroys mobiles on its own.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/Export.hpp"

class TVolGPS;

class KT_API TMovilGrabacion {
public:
  // Registers the mobile (shown).
  TMovilGrabacion();
  // Leaves the registry: references to it answer "gone" from then on.
  virtual ~TMovilGrabacion();
  TMovilGrabacion(const TMovilGrabacion&) = delete;
  TMovilGrabacion& operator=(const TMovilGrabacion&) = delete;

  // Sets the track's keep-backup flag and makes this mobile the track's
  // recording mobile.
  void Configura_Vuelo_Moving_Map(TVolGPS& track);

  void Set_Visible(bool visible) { visible_ = visible; }
  bool Movil_Visible() const { return visible_; }
  uint64_t Id_Movil() const { return id_; }

private:
  const uint64_t id_;
  std::atomic<bool> visible_{true};
};

// A weak reference to a recording mobile; empty at construction.
class KT_API TRefMovilGrabacion {
public:
  enum EEstado { NINGUNO = -2, DESAPARECIDO = -1, OCULTO = 0, VISIBLE = 1 };

  TRefMovilGrabacion() = default;
  TRefMovilGrabacion(const TRefMovilGrabacion&) = delete;
  TRefMovilGrabacion& operator=(const TRefMovilGrabacion&) = delete;

  void Pon(const TMovilGrabacion& movil) { id_ = movil.Id_Movil(); }
  void Olvida() { id_ = 0; }
  bool Tiene() const { return id_.load() != 0; }
  // NINGUNO without a mobile; VISIBLE or OCULTO for a mobile that still
  // exists; DESAPARECIDO for one destroyed meanwhile, which the reference
  // then forgets.
  EEstado Consulta();

private:
  std::atomic<uint64_t> id_{0};
};
