// The overview window: a small floating window over the main view with a
// picture of the whole extent of the open data and, on it, a rectangle for
// the part the main view shows. The stylus drags the rectangle; when it is
// lifted the main view moves to the area under the rectangle. The view
// switches the window on and off (setting "Ver_Mapa_Miniatura"), prepares
// the picture (its imagen_miniatura) and hands both rectangles over after
// each repaint (Repintate).
//
// One global object, Form_Vista_Total, which the engine interface carries;
// the engine reaches it through its dialog interface (TDialogosKartovel).
// User-interface thread only.
#pragma once

#include <cstdint>

#include "graphics/context/GeometriaIG.hpp"
#include "platform/Export.hpp"

class IDCdir;
class TVisor_KartovelQuivet;
namespace kt_platform {
class VentanaHeadless;
}

namespace kt_dialogos {

// The window class of the overview window.
inline constexpr const char* kClaseVistaTotal = "ROZUDODUROVORAZIV";

class KT_API TForm_Vista_Total {
 public:
  // Client rectangle (0, 0, 100, 70); closed, no view, drag disabled.
  TForm_Vista_Total();

  // Opens the window over the view's window when it is closed (the
  // reference rectangle becomes the client rectangle, drag disabled); an
  // open window is kept as it is, with its view.
  void Activa(TVisor_KartovelQuivet* visor);
  // Closes an open window: "Ver_Mapa_Miniatura" becomes false and the
  // view refreshes the check states of its tool bars.
  void Desactiva();
  bool Visible() const { return ventana != nullptr; }
  // The extent the drag rectangle is measured against and the view's
  // visible area in it [window pixels]; drag is enabled unless the drag
  // rectangle is both wider and taller than the reference.
  void Repintate(const TRectIG& referencia, const TRectIG& arrastre);
  // The window's message handling: every message answers 0.
  intptr_t WndProc(kt_platform::VentanaHeadless* hwnd, uint32_t mensaje, uintptr_t wParam, intptr_t lParam);

  TRectIG rect_arrastre;
  TRectIG rect_cliente;
  TRectIG rect_referencia;
  kt_platform::VentanaHeadless* ventana = nullptr;
  TVisor_KartovelQuivet* visor = nullptr;
  bool arrastre_activo = false;

 private:
  void Create();
  // Invalidates the whole window without erasing.
  void Repintate();
  void Repintate(IDCdir& dc);
  // Centres the drag rectangle on the point (half sizes truncated).
  void Desplaza_Rect(const TPointIG& p);
};

KT_API extern TForm_Vista_Total Form_Vista_Total;

// The class's window procedure: hands every message to Form_Vista_Total.
KT_API intptr_t WndProc_Vista_Total(kt_platform::VentanaHeadless* hwnd, uint32_t mensaje, uintptr_t wParam,
                                    intptr_t lParam);
// Registers the class; false when it cannot (as when it exists already).
KT_API bool Registra_Clase_Vista_Total();

}  // namespace kt_dialogos
