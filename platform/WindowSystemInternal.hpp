// What the window system's files share: the window made without a display
// of its own, and the floating windows' hooks into dispatching.
#pragma once

#include <string>
#include <vector>

#include "platform/WindowSystem.hpp"

namespace kt_platform {

// CreateWindow's work; without `pantalla` the window has no display back
// end and no class socket, and a client area of w x h.
VentanaHeadless* CreaVentana(const std::string& clase, const std::string& titulo, bool visible, bool pantalla,
                             int w, int h);

// Pointer input of an owner window that a floating window over it takes
// (then sent to it): true when taken.
bool EntradaFlotante(const MSG& m);
// The floating windows over a window (DestroyWindow ends them first).
std::vector<VentanaHeadless*> FlotantesDe(VentanaHeadless* propietario);
// A floating window painted: its owner shows it.
void FlotantePintada(VentanaHeadless* hwnd);
// The window is being destroyed: it stops floating (and holding the
// capture), and its owner is repainted.
void OlvidaFlotante(VentanaHeadless* hwnd);

}  // namespace kt_platform
