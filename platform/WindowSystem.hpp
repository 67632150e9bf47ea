// The window system: window classes with their procedures, a table of the
// windows made from them, and the thread's message loop over all of its
// windows, with the system's message numbers and packing (Window.hpp).
//
// GetMessage answers, for all windows of the calling thread: first the
// posted and input messages in the order they arrived, then a paint for a
// window with something invalid, then a due timer; it waits on the queues,
// the display back ends, timer deadlines and the class sockets. The end of
// the program (PostQuitMessage) is sticky: once GetMessage answered it,
// every later call answers it at once, so nested modal loops all unwind.
//
// A window's class socket (SocketClase.hpp) is opened when the window is
// created (unless another process owns the class): FindWindow and
// SetForegroundWindow reach the windows of other processes through it.
//
// Windows belong to the thread that created them and are used on it only;
// PostMessage, PostQuitMessage excepted, may be called from any thread.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Export.hpp"
#include "platform/Window.hpp"

namespace kt_platform {

using HWND_ = VentanaHeadless*;
using ProcedimientoClase = intptr_t (*)(VentanaHeadless* hwnd, uint32_t mensaje, uintptr_t wParam, intptr_t lParam);

struct ClaseVentana {
  std::string nombre;
  ProcedimientoClase procedimiento = nullptr;
  int icono = 0;  // resource number of the window's icon
};

struct MSG {
  VentanaHeadless* hwnd = nullptr;
  uint32_t message = 0;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
};

// False when the name is empty, has no procedure or is registered already.
KT_API bool RegisterClass(const ClaseVentana& clase);
KT_API bool UnregisterClass(const std::string& nombre);

// A window of a registered class (null when the class is unknown), with
// the chosen display back end (WindowBackEnd.hpp) and its first client
// size; visible when asked.
KT_API VentanaHeadless* CreateWindow(const std::string& clase, const std::string& titulo, bool visible);
// A window of a registered class only for messages (null when the class is
// unknown): no display, no class socket, never painted. What other threads
// post to it reaches its procedure from the message loop of the thread
// that made it, modal loops included.
KT_API VentanaHeadless* CreateWindowMensajes(const std::string& clase);
// Sends WM_DESTROY to the window, then takes it out of the table (it is
// freed once no message of the thread is being dispatched).
KT_API bool DestroyWindow(VentanaHeadless* hwnd);
KT_API bool IsWindow(VentanaHeadless* hwnd);
KT_API std::string GetWindowText(VentanaHeadless* hwnd);
KT_API std::string GetClassName(VentanaHeadless* hwnd);

// The default handling: WM_CLOSE is ignored; everything answers 0.
KT_API intptr_t DefWindowProc(VentanaHeadless* hwnd, uint32_t mensaje, uintptr_t wParam, intptr_t lParam);
KT_API intptr_t SendMessage(VentanaHeadless* hwnd, uint32_t mensaje, uintptr_t wParam, intptr_t lParam);
// Any thread. A window of another process (from FindWindow) gets the
// message through its class socket. False for a handle that is no window.
KT_API bool PostMessage(VentanaHeadless* hwnd, uint32_t mensaje, uintptr_t wParam, intptr_t lParam);
// Any thread: a message whose parameters may be addresses in this process
// (a record the receiver takes and frees) comes from this process only;
// the class socket refuses a post of it from another process, which then
// answers false.
KT_API void MensajeDelProceso(uint32_t mensaje);

// Window timers (Window.hpp) on the window's back-end clock; their
// WM_TIMER (wParam the id) comes from GetMessage when due, after paints.
KT_API bool SetTimer(VentanaHeadless* hwnd, uintptr_t id, uint32_t ms);
KT_API bool KillTimer(VentanaHeadless* hwnd, uintptr_t id);

// False at the end of the program. A signal that ends the session is sent
// to its window's procedure from within (SenalesFin.hpp), never fetched.
KT_API bool GetMessage(MSG& m);
// As GetMessage without waiting: false when no message is ready now (or
// at the end of the program).
KT_API bool PeekMessage(MSG& m);
// Key downs of character keys post their character (CP1252) as WM_CHAR,
// fetched next; true when one was posted.
KT_API bool TranslateMessage(const MSG& m);
// A paint updates the window (WM_PAINT to its procedure, then shown);
// every other message goes to the procedure.
KT_API intptr_t DispatchMessage(const MSG& m);
// Any thread: ends every message loop of the program.
KT_API void PostQuitMessage(int codigo);
KT_API bool FinDelPrograma();
KT_API int CodigoSalida();
// For test programs that run several programs' loops: forgets the end.
KT_API void ReiniciaFinDelPrograma();

// A window of the class: of this process, else of another process of this
// user that answers on the class socket (a stand-in handle that reaches it
// through the socket); null when none.
KT_API VentanaHeadless* FindWindow(const std::string& clase);
// Brings the window to the front (the owner obeys a raise request).
KT_API bool SetForegroundWindow(VentanaHeadless* hwnd);

// Floating windows (WindowFlotante.cpp): a window of a registered class
// shown over an owner window at (x, y), ancho x alto pixels in all, under a
// caption bar of kAltoTituloFlotante pixels (its title and a close box that
// posts WM_CLOSE to it); the client area is the rest. It has no display of
// its own: it is drawn over the owner's frame buffer after every paint of
// either (below the owner's dialogs). The owner's pointer input over its
// client area, or all of it while it holds the capture, is sent to it in its
// client pixels; input on its caption bar goes to neither. DestroyWindow
// ends it; the owner's end ends it first. Null for an unknown class or
// owner.
constexpr int kAltoTituloFlotante = 24;
KT_API VentanaHeadless* CreateWindowFlotante(const std::string& clase, const std::string& titulo,
                                             VentanaHeadless* propietario, int x, int y, int ancho, int alto);
// The window that gets all pointer input of its owner (null: none);
// SetCapture answers the previous one.
KT_API VentanaHeadless* SetCapture(VentanaHeadless* hwnd);
KT_API bool ReleaseCapture();
KT_API VentanaHeadless* GetCapture();

// The shell's tap-and-hold recognition, called on a pen down at (x, y) of
// the window's client area: waits while the pen stays down without moving
// more than kToleranciaGesto pixels. When it is lifted or moved first the
// answer is 0 and the input stays queued for the window; after
// kMsMantenerGesto it answers kGestoMantener, and the input up to the pen's
// lifting is taken away (the window never sees that pen up). Other
// messages are dispatched meanwhile. Flags are not used.
constexpr int kGestoMantener = 1000;
constexpr uint32_t kMsMantenerGesto = 500;
constexpr int kToleranciaGesto = 5;
KT_API int ReconoceGesto(VentanaHeadless* hwnd, int x, int y, unsigned flags);

// Screen metrics of a window: resolution = its client size; pixels per
// inch = KARTOVEL_DPI, else the display's, else 96.
KT_API int PuntosPorPulgada(VentanaHeadless* hwnd);
// Text input of the window's display (the on-screen input panel).
KT_API void EntradaTexto(VentanaHeadless* hwnd, bool activa);
// The wait cursor on every window of the process.
KT_API void CursorEspera(bool espera);

// Owns the class socket of `clase` for this process before any window is
// made: true when this process is the one instance; false when another
// process owns it (or the socket cannot be had: then error says why). The
// window of that class made later listens on it.
KT_API bool InstanciaUnica(const std::string& clase, std::string& error);

}  // namespace kt_platform
