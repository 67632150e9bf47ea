// The list of the tracks stored in a device, filled by a protocol that can
// list them (Lista_Tracks_Disp) and shown to the user to choose one.
#pragma once

#include "base/VectorI.hpp"
#include "platform/Export.hpp"

// One track stored in a device; each protocol derives its own entry.
class KT_API TTracksDisp {
 public:
  virtual ~TTracksDisp();
};

// Owns its entries (deleted through their virtual destructor).
class KT_API TVectorTracksDisp : public VectorP<TTracksDisp> {
 public:
  TVectorTracksDisp() : VectorP<TTracksDisp>(30, 30, true) {}
};
