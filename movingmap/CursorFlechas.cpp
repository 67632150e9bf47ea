/*
 * Keeps a keyboard cursor as a pixel plus the map position under it. Centring sets both and the
 * active state, an arrow key shifts the pixel and converts it again, and painting needs the pixel
 * alone.
 */
#include "movingmap/CursorFlechas.hpp"

#include "graphics/context/ColorIG.hpp"
#include "graphics/context/GeometriaIG.hpp"
#include "graphics/context/IDCcoord.hpp"

namespace {

constexpr int kPaso = 5;  // [pixels] per key press

}  // namespace

void TCursorFlechas::Centra(IDCcoord& dc) {
  const TRectIG r = dc.GetClientRect();
  x = (r.left + r.right) / 2;
  y = (r.top + r.bottom) / 2;
  // The conversion's answer becomes the active state, so a centre without a map position paints
  // nothing.
  activo = dc.cvar_inv(TPointIG(x, y), posicion);
}

void TCursorFlechas::Pinta(IDC& dc) const {
  if (!activo) return;
  const TRectIG r = dc.GetClientRect();
  dc.SetPen(TColoresIG::F_Gray(), 1, 0);
  dc.Line(TPointIG(r.left, y), TPointIG(r.right, y));
  dc.Line(TPointIG(x, r.top), TPointIG(x, r.bottom));
  dc.SetPen(TColoresIG::F_Black(), 1, 0);
  dc.SetBrush(TColoresIG::F_Black());
  // The far edges are exclusive: x - 1 to x + 2 fills 3 pixels.
  dc.Rectangle(TRectIG(x - 1, y - 1, x + 2, y + 2));
}

bool TCursorFlechas::Mueve(IDCcoord& dc, int tecla) {
  switch (tecla) {
    case VK_FLECHA_IZQ:
      x -= kPaso;
      break;
    case VK_FLECHA_ARRIBA:
      y -= kPaso;
      break;
    case VK_FLECHA_DER:
      x += kPaso;
      break;
    case VK_FLECHA_ABAJO:
      y += kPaso;
      break;
    default:
      return false;
  }
  dc.cvar_inv(TPointIG(x, y), posicion);
  return true;
}
