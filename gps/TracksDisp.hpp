// The list of the tracks stored in a device, filled by a protocol that can
// list them (Lista_Tracks_Disp) and shown to the user to choose one.
#pragma once

#include "base/DString.hpp"
#include "base/VectorI.hpp"
#include "platform/Export.hpp"

// One track stored in a device: the text shown and the device's number (or
// flag) for it. Protocols may derive their own entry.
class KT_API TTracksDisp {
 public:
  TTracksDisp() = default;
  TTracksDisp(const char* nombre, int numero) : Nombre(nombre ? nombre : ""), Numero(numero) {}
  virtual ~TTracksDisp();

  DString Nombre;
  int Numero = 0;
};

// Owns its entries (deleted through their virtual destructor). The caller
// that showed the list stores the user's choice in Indice_Elegido before
// handing the list to the track download (-1: none chosen).
class KT_API TVectorTracksDisp : public VectorP<TTracksDisp> {
 public:
  TVectorTracksDisp() : VectorP<TTracksDisp>(30, 30, true) {}

  int Indice_Elegido = -1;
};
