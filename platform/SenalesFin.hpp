// The end of the session from outside the program: SIGTERM (logout,
// shutdown), SIGINT (Ctrl-C) and SIGHUP (the terminal gone). Once a window
// is named, each of these signals becomes a kWmEndSession message for it
// (wParam: the signal number), sent to its procedure from within the next
// GetMessage or PeekMessage of the window's thread, before any queued
// message is fetched: never fetched itself, no loop can leave it
// undispatched. The program saves what it must and ends itself. Repeated
// signals before that call give one message; later ones give another.
#pragma once

#include <cstdint>

#include "platform/Export.hpp"

namespace kt_platform {

class VentanaHeadless;

constexpr uint32_t kWmEndSession = 0x0016;

// Installs the handlers and names the window that receives the message;
// null gives the signals their default action again.
KT_API void EntregaSenalesFin(VentanaHeadless* ventana);

// For the message loop of the window's thread. The descriptor that becomes
// readable when a signal came (-1 unless `ventana` is the named window).
int DescriptorSenalesFin(const VentanaHeadless* ventana);
// For the named window: the last signal that came since the last call, the
// descriptor emptied; false when none came.
bool TomaSenalFin(const VentanaHeadless* ventana, int& senal);

}  // namespace kt_platform
