// What the main view's drawing context asks of the engine's main view: the
// view implements this interface (the engine core sits above the graphics
// layer), and tests give a fake.
#pragma once

#include "graphics/context/GeometriaIG.hpp"
#include "platform/Export.hpp"

class KT_API TInterfaceVisorPrincipal {
 public:
  virtual ~TInterfaceVisorPrincipal() = default;
  // The zoom rectangle while the user drags it; big enough = at least
  // 20 x 20 pixels.
  virtual void Realizando_Zoom_Window(const TRectIG& rect, bool big_enough) = 0;
  // Repaints the view's overview window.
  virtual void Repinta_Ventana_Miniatura() = 0;
};
