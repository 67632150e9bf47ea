// The keyboard cross-hair of the map view: on a handheld without a pen at
// hand the arrow keys point at the map. The view owns one, switches it on
// (Centra) and off, and scrolls the map when it nears an edge.
//
// User-interface thread only.
#pragma once

#include <cstdint>

#include "geodesy/PuntoCoord.hpp"
#include "platform/Export.hpp"

class IDC;
class IDCcoord;

// Virtual-key codes of the arrow keys.
enum : int { VK_FLECHA_IZQ = 37, VK_FLECHA_ARRIBA = 38, VK_FLECHA_DER = 39, VK_FLECHA_ABAJO = 40 };

class KT_API TCursorFlechas {
 public:
  // Places the cross-hair at the centre of the client rectangle; active
  // when that pixel has a map position.
  void Centra(IDCcoord& dc);
  // When active: grey lines across the client area through the cross-hair
  // and a black 3 x 3 square on it.
  void Pinta(IDC& dc) const;
  // An arrow key moves the cross-hair 5 pixels and recomputes its position;
  // any other key answers false and changes nothing.
  bool Mueve(IDCcoord& dc, int tecla);

  bool activo = false;
  TPuntoCoord posicion;  // the map position under the cross-hair
  int32_t x = 0, y = 0;  // [pixels] in the view's drawing context
};
