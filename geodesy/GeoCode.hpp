// A place or road reference: a position with its place texts and an
// optional kilometre point on a road. Filled by the address search and the
// reverse geocoding of the maps; passed by reference between the program
// and the engine, so both sides share this layout.
#pragma once

#include "base/DString.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "platform/Export.hpp"

class KT_API TGeoCode {
public:
  TPuntoCoord punto;
  DString texto1;
  DString nombre;      // the name an address search looks for / found
  DString carretera;   // road of the kilometre point; reverse-geocoding answers
  DString texto4;
  DString texto5;      // not used by the text forms
  int numero1;         // carried for the map code
  int km;              // whole kilometres of the kilometre point
  double metros;       // [m] past the kilometre, or a distance when km <= 0
  int numero;          // written in the full text when 1 or more
  int dato_mapa1;      // carried for the map code
  int dato_mapa2;
  double valor_mapa1;  // carried for the map code
  double valor_mapa2;
  double velocidad;    // [m/s] the road's speed limit; negative: none

  TGeoCode();
  TGeoCode(const TGeoCode& other) = default;
  TGeoCode& operator=(const TGeoCode& other) = default;
  ~TGeoCode() = default;

  // Empties the texts and resets the numbers; the position and the two map
  // data stay.
  void Vacia();
  // "12+345" for km 12 and 345.7 m; "1.5" (km, out's float precision) for a
  // distance of 1500 m without km; false and empty otherwise.
  bool A_StrPk(DString& out) const;
  // The texts, the number and the kilometre point separated by two blanks;
  // true when not empty.
  bool A_StrTot(DString& out) const;
  // The short text: the same as the full one.
  bool A_StrCurt(DString& out) const { return A_StrTot(out); }
};
