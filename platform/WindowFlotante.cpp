// Floating windows over an owner window, the pointer capture and the
// tap-and-hold recognition (see WindowSystem.hpp).
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/CodePage.hpp"
#include "platform/DeviceContext.hpp"
#include "platform/DrawText.hpp"
#include "platform/WindowBackEndHeadless.hpp"
#include "platform/WindowSystem.hpp"
#include "platform/WindowSystemInternal.hpp"

namespace kt_platform {

namespace {

const uint16_t kColorTitulo = Color565(RGBref(0, 60, 140));
const ColorRef kColorTextoTitulo = RGBref(255, 255, 255);

// The client area of ventana begins kAltoTituloFlotante below marco.top; its own coordinates start
// there, while marco is in the owner's.
struct Flotante {
  VentanaHeadless* ventana;
  VentanaHeadless* propietario;
  Rect marco;  // in the owner's client pixels, caption bar included
  std::string titulo;
};

// The mutex guards both the list and the capture. Hold it for short accesses and not around calls
// into a window, which may come back here.
struct EstadoFlotantes {
  std::mutex mutex;
  std::vector<Flotante> flotantes;  // bottom first
  VentanaHeadless* captura = nullptr;
};
// The state is not destroyed at exit, so windows that go away late still find a working mutex.
EstadoFlotantes& F() {
  static EstadoFlotantes* e = new EstadoFlotantes;
  return *e;
}

// A copy, bottom first, so that callers can paint and send messages without holding the mutex,
// which is not recursive.
std::vector<Flotante> De(VentanaHeadless* propietario) {
  std::lock_guard<std::mutex> l(F().mutex);
  std::vector<Flotante> v;
  for (const Flotante& f : F().flotantes)
    if (f.propietario == propietario) v.push_back(f);
  return v;
}

bool Busca(VentanaHeadless* hwnd, Flotante& out) {
  std::lock_guard<std::mutex> l(F().mutex);
  for (const Flotante& f : F().flotantes)
    if (f.ventana == hwnd) {
      out = f;
      return true;
    }
  return false;
}

// The rectangle is half-open and cut to the buffer. With a width of 40, a fill from 50 to 60 has
// x1 cut to 40; the inner max then makes it empty instead of running backwards.
void Rellena(const PixelBuffer& b, int x0, int y0, int x1, int y1, uint16_t c) {
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, static_cast<int>(b.width));
  y1 = std::min(y1, static_cast<int>(b.height));
  for (int y = y0; y < y1; y++) {
    uint16_t* fila = reinterpret_cast<uint16_t*>(b.Fila(y));
    std::fill(fila + x0, fila + std::max(x0, x1), c);
  }
}

// The caption bar: title and close box.
void PintaTitulo(const PixelBuffer& b, const Flotante& f) {
  const Rect& m = f.marco;
  Rellena(b, m.left, m.top, m.right, m.top + kAltoTituloFlotante, kColorTitulo);
  ContextoDispositivo dc(b);
  dc.SetTextColor(kColorTextoTitulo);
  dc.SetBkMode(1);
  Rect t{m.left + 4, m.top, m.right - kAltoTituloFlotante, m.top + kAltoTituloFlotante};
  std::wstring w;
  Cp1252_A_Wide(f.titulo.data(), f.titulo.size(), w);
  DrawText(dc, w, t, kDtSingleLine | kDtVCenter | kDtNoPrefix);
  // The close box: a cross.
  const uint16_t blanco = Color565(kColorTextoTitulo);
  // The cross sits in the middle third of a square at the bar's right end: with a bar of, say, 18,
  // c is 6 and k runs from 0 to 6, one row a step.
  const int c = kAltoTituloFlotante / 3;
  const int x0 = m.right - kAltoTituloFlotante + c, y0 = m.top + c;
  for (int k = 0; k <= kAltoTituloFlotante - 2 * c; k++) {
    Rellena(b, x0 + k, y0 + k, x0 + k + 2, y0 + k + 1, blanco);
    Rellena(b, m.right - c - k - 2, y0 + k, m.right - c - k, y0 + k + 1, blanco);
  }
}

// The source start moves with the cut: with x = -10, copying goes from source column 10, 20 bytes
// in, to destination column 0.
void Copia(const PixelBuffer& destino, const PixelBuffer& s, int x, int y) {
  if (!s.Valido() || s.bits != 16 || destino.bits != 16) return;
  const int x0 = std::max(0, x), x1 = std::min(static_cast<int>(destino.width), x + static_cast<int>(s.width));
  if (x1 <= x0) return;
  for (int fy = std::max(0, y); fy < std::min(static_cast<int>(destino.height), y + static_cast<int>(s.height)); fy++)
    std::memcpy(destino.Fila(fy) + 2 * x0, s.Fila(fy - y) + 2 * (x0 - x), 2 * (x1 - x0));
}

void Compone(VentanaHeadless* propietario, const PixelBuffer& b) {
  for (const Flotante& f : De(propietario)) {
    if (!f.ventana->IsWindowVisible()) continue;
    PintaTitulo(b, f);
    Copia(b, f.ventana->FrameBuffer(), f.marco.left, f.marco.top + kAltoTituloFlotante);
  }
}

bool EsPuntero(uint32_t m) { return m >= kWmMouseMove && m <= kWmRButtonUp; }

// The window the input of hwnd arrives in, and hwnd's client origin in it.
VentanaHeadless* Raiz(VentanaHeadless* hwnd, int& dx, int& dy) {
  Flotante f;
  dx = dy = 0;
  if (!Busca(hwnd, f)) return hwnd;
  dx = f.marco.left;
  dy = f.marco.top + kAltoTituloFlotante;
  return f.propietario;
}

}  // namespace

VentanaHeadless* CreateWindowFlotante(const std::string& clase, const std::string& titulo,
                                      VentanaHeadless* propietario, int x, int y, int ancho, int alto) {
  if (!IsWindow(propietario)) return nullptr;
  // alto counts the caption bar, ancho is the client width: with a bar of 18, 200 x 118 gives a
  // client area of 200 x 100. At least 1 pixel is left each way.
  const int w = std::max(1, ancho), h = std::max(1, alto - kAltoTituloFlotante);
  VentanaHeadless* v = CreaVentana(clase, titulo, true, false, w, h);
  if (!v) return nullptr;
  {
    std::lock_guard<std::mutex> l(F().mutex);
    F().flotantes.push_back(Flotante{v, propietario, Rect{x, y, x + w, y + h + kAltoTituloFlotante}, titulo});
  }
  propietario->SetComposicionFlotantes([propietario](const PixelBuffer& b) { Compone(propietario, b); });
  v->InvalidateRect(nullptr, true);
  return v;
}

// Returns true when the message is used up here. A floating window of this owner that has the
// capture comes first, then the topmost visible one under the point; otherwise the caller keeps
// the message.
bool EntradaFlotante(const MSG& m) {
  if (!EsPuntero(m.message)) return false;
  const std::vector<Flotante> fs = De(m.hwnd);
  if (fs.empty()) return false;
  const int x = XDeLParam(m.lParam), y = YDeLParam(m.lParam);
  const Flotante* destino = nullptr;
  VentanaHeadless* captura = GetCapture();
  for (const Flotante& f : fs)
    if (f.ventana == captura) destino = &f;
  if (!destino) {
    for (auto it = fs.rbegin(); it != fs.rend() && !destino; ++it)
      if (it->ventana->IsWindowVisible() && x >= it->marco.left && x < it->marco.right && y >= it->marco.top &&
          y < it->marco.bottom)
        destino = &*it;
    if (!destino) return false;
    // Presses and moves on the bar stop here and reach neither window. The close is posted, so it
    // is handled later from the queue and not inside this call.
    if (y < destino->marco.top + kAltoTituloFlotante) {
      // The caption bar: a tap lifted on the close box closes.
      if (m.message == kWmLButtonUp && x >= destino->marco.right - kAltoTituloFlotante)
        destino->ventana->PostMessage(kWmClose, 0, 0);
      return true;
    }
  }
  // From the owner's coordinates to the window's: with marco at 30, 40 and a bar of 18, the point
  // 50, 70 becomes 20, 12. With the capture they can be negative.
  destino->ventana->SendMessage(
      m.message, m.wParam, LParamPunto(x - destino->marco.left, y - destino->marco.top - kAltoTituloFlotante));
  return true;
}

std::vector<VentanaHeadless*> FlotantesDe(VentanaHeadless* propietario) {
  std::vector<VentanaHeadless*> v;
  for (const Flotante& f : De(propietario)) v.push_back(f.ventana);
  return v;
}

void FlotantePintada(VentanaHeadless* hwnd) {
  Flotante f;
  if (Busca(hwnd, f) && IsWindow(f.propietario)) f.propietario->Recompone();
}

// The capture is dropped even when hwnd is not a floating window. The owner is called after the
// lock is released, because De takes the same mutex again.
void OlvidaFlotante(VentanaHeadless* hwnd) {
  VentanaHeadless* propietario = nullptr;
  {
    std::lock_guard<std::mutex> l(F().mutex);
    auto& fs = F().flotantes;
    for (auto it = fs.begin(); it != fs.end(); ++it)
      if (it->ventana == hwnd) {
        propietario = it->propietario;
        fs.erase(it);
        break;
      }
    if (F().captura == hwnd) F().captura = nullptr;
  }
  if (propietario && IsWindow(propietario)) {
    if (De(propietario).empty()) propietario->SetComposicionFlotantes(nullptr);
    propietario->InvalidateRect(nullptr, false);
  }
}

VentanaHeadless* SetCapture(VentanaHeadless* hwnd) {
  std::lock_guard<std::mutex> l(F().mutex);
  VentanaHeadless* antes = F().captura;
  F().captura = hwnd;
  return antes;
}

bool ReleaseCapture() {
  std::lock_guard<std::mutex> l(F().mutex);
  const bool habia = F().captura != nullptr;
  F().captura = nullptr;
  return habia;
}

VentanaHeadless* GetCapture() {
  std::lock_guard<std::mutex> l(F().mutex);
  return F().captura;
}

// Runs its own message loop until the press proves to be a hold (kGestoMantener) or something else
// (0). Input for a floating window arrives in its owner, so the point is moved to the owner's
// coordinates before comparing.
int ReconoceGesto(VentanaHeadless* hwnd, int x, int y, unsigned) {
  if (!IsWindow(hwnd)) return 0;
  int dx = 0, dy = 0;
  VentanaHeadless* raiz = Raiz(hwnd, dx, dy);
  const int px = x + dx, py = y + dy;
  const uint32_t inicio = raiz->Ahora();
  auto Espera = [] { std::this_thread::sleep_for(std::chrono::milliseconds(2)); };
  // Waiting for the hold: a lift or a move first is a tap or a drag.
  for (;;) {
    if (FinDelPrograma()) return 0;
    raiz->Bombea();
    MensajeVentana m;
    // Looked at without removing: a lift or a drag stays in the queue for the normal loop. Moves
    // within the tolerance are taken out and the wait goes on.
    if (raiz->PeekMessage(m, false)) {
      if (EsPuntero(m.mensaje)) {
        const bool quieto = m.mensaje == kWmMouseMove && std::abs(XDeLParam(m.lParam) - px) <= kToleranciaGesto &&
                            std::abs(YDeLParam(m.lParam) - py) <= kToleranciaGesto;
        if (!quieto) return 0;
        raiz->PeekMessage(m, true);
      } else {
        raiz->PeekMessage(m, true);
        DispatchMessage(MSG{raiz, m.mensaje, m.wParam, m.lParam});
      }
      continue;
    }
    // The unsigned difference stays right when the counter wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms. The time is tested when the queue is empty.
    if (raiz->Ahora() - inicio >= kMsMantenerGesto) break;
    Espera();
  }
  // Held: the input up to the lifting is the gesture's.
  for (;;) {
    if (FinDelPrograma()) break;
    raiz->Bombea();
    MensajeVentana m;
    if (!raiz->PeekMessage(m, true)) {
      // A display that will give no more input: nothing to wait for.
      const auto* headless = dynamic_cast<const BackEndHeadless*>(raiz->BackEnd());
      // With no back end, or a headless script at its end, no lifting would come and the loop
      // would not end.
      if (!raiz->BackEnd() || (headless && headless->GuionTerminado())) break;
      Espera();
      continue;
    }
    if (!EsPuntero(m.mensaje)) {
      DispatchMessage(MSG{raiz, m.mensaje, m.wParam, m.lParam});
      continue;
    }
    // The lifting is dropped like the moves before it, so the window does not take it for a tap.
    if (m.mensaje == kWmLButtonUp) break;
  }
  return kGestoMantener;
}

}  // namespace kt_platform
