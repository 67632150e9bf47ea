// The list of the tracks stored in a device, filled by a protocol that can
// list them (Lista_Tracks_Disp) and shown to the user to choose one.
#pragma once

#include "base/DString.hpp"
#include "base/VectorI.hpp"
#include "platform/Export.hpp"

// One track stored in a device: its name and an integer of the protocol
// (a track number, a flag); a protocol may derive its own entry.
class KT_API TTracksDisp {
 public:
  TTracksDisp() = default;
  TTracksDisp(const char* nombre, int entero) : Nombre(nombre), Entero(entero) {}
  virtual ~TTracksDisp();

  DString Nombre;
  int Entero = 0;
};

// Owns its entries (deleted through their virtual destructor).
class KT_API TVectorTracksDisp : public VectorP<TTracksDisp> {
 public:
  TVectorTracksDisp() : VectorP<TTracksDisp>(30, 30, true) {}

  // Set by the protocol that lists the tracks: 1 when the value handed to
  // the download is the chosen entry's integer (a device track number).
  int Entero = 0;
  // The value the chooser hands to the track download: -1 none (the
  // device's whole log).
  int Elegido = -1;
};
