#include "dialogs/toolkit/DialogoModal.hpp"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/PixelBuffer.hpp"
#include "platform/Window.hpp"
#include "platform/WindowBackEndHeadless.hpp"
#include "platform/WindowSystem.hpp"

namespace kt_dialogos {

namespace kp = kt_platform;

namespace {

std::vector<TDialogo*>& Pila() {
  static thread_local std::vector<TDialogo*> pila;
  return pila;
}
std::function<bool()>& Espera() {
  static std::function<bool()> espera;
  return espera;
}

// Copies the dialog's surface onto the frame (both 16-bit), clipped.
void Compone(const TDialogo& d, const kp::PixelBuffer& destino) {
  const kp::PixelBuffer& s = d.Superficie();
  if (!s.Valido() || !destino.Valido() || s.bits != 16 || destino.bits != 16) return;
  const int x0 = std::max(0, static_cast<int>(d.posicion.left));
  const int x1 = std::min(destino.width, d.posicion.left + s.width);
  if (x1 <= x0) return;
  for (int y = std::max(0, static_cast<int>(d.posicion.top)); y < std::min(destino.height, d.posicion.top + s.height); y++)
    std::memcpy(destino.Fila(y) + 2 * x0, s.Fila(y - d.posicion.top) + 2 * (x0 - d.posicion.left), 2 * (x1 - x0));
}

void ComponeTodos(const kp::PixelBuffer& frame) {
  for (TDialogo* d : Pila()) {
    if (d->cambiado) d->Pinta();
    Compone(*d, frame);
  }
}

// The program window's timer that wakes a waiting loop when a dialog's
// timer is due.
constexpr uintptr_t kTimerDialogos = 0xD1A10000u;

void Centra(kp::VentanaHeadless* ventana, TDialogo& d) {
  int w = 0, h = 0;
  ventana->ClientSize(w, h);
  d.posicion.left = std::max(0, (w - d.Ancho()) / 2);
  d.posicion.top = std::max(0, (h - d.Alto()) / 2);
  d.posicion.right = d.posicion.left + d.Ancho();
  d.posicion.bottom = d.posicion.top + d.Alto();
  d.recentrar = false;
}

// Every open dialog's due timers and posted messages; a dialog that changed
// size is centred again.
void AtiendeDialogos(kp::VentanaHeadless* ventana) {
  const std::vector<TDialogo*> pila = Pila();
  for (TDialogo* d : pila) {
    d->AtiendeCola(ventana->Ahora());
    if (d->recentrar) {
      Centra(ventana, *d);
      ventana->InvalidateRect(nullptr, false);
    }
  }
}

// Before the loop waits: the program window's timer runs until the first
// dialog timer is due.
void ProgramaDespertar(kp::VentanaHeadless* ventana) {
  int ms = -1;
  for (TDialogo* d : Pila()) {
    const int t = d->Ventana()->MsHastaTemporizador(ventana->Ahora());
    if (t >= 0) ms = ms < 0 ? t : std::min(ms, t);
  }
  if (ms >= 0) ventana->SetTimer(kTimerDialogos, std::max<uint32_t>(kp::kTimerMinimo, static_cast<uint32_t>(ms)));
}

bool EsEntrada(uint32_t m) {
  return (m >= kp::kWmKeyDown && m <= kp::kWmChar) || (m >= kp::kWmMouseMove && m <= kp::kWmRButtonUp);
}

}  // namespace

int DialogosAbiertos() { return static_cast<int>(Pila().size()); }
TDialogo* DialogoSuperior() { return Pila().empty() ? nullptr : Pila().back(); }
void SetEsperaModal(std::function<bool()> espera) { Espera() = std::move(espera); }
bool HayEsperaModal() { return static_cast<bool>(Espera()); }
bool SinRespuestaPosible(kp::VentanaHeadless* ventana) {
  if (!ventana || Espera()) return false;
  const auto* headless = dynamic_cast<const kp::BackEndHeadless*>(ventana->BackEnd());
  return !ventana->BackEnd() || (headless && headless->GuionTerminado());
}

int DialogoModal(kp::VentanaHeadless* ventana, TDialogo& d, intptr_t parametro) {
  if (!ventana) return -1;
  int w = 0, h = 0;
  ventana->ClientSize(w, h);
  d.Redimensiona(w, h);
  Centra(ventana, d);
  // A post to the dialog's window wakes the loop.
  d.Ventana()->SetAviso([ventana] { ventana->PostMessage(kp::kWmNull, 0, 0); });
  // The keyboard types text (every printable character) while dialogs run.
  kp::BackEndVentana* fondo = ventana->BackEnd();
  const bool texto_antes = fondo && fondo->EntradaTextoActiva();
  if (Pila().empty()) kp::EntradaTexto(ventana, true);
  Pila().push_back(&d);
  ventana->SetComposicion(ComponeTodos);
  d.Inicia(parametro);
  ventana->InvalidateRect(nullptr, false);
  while (!d.Terminado()) {
    AtiendeDialogos(ventana);
    if (d.Terminado()) break;
    kp::MSG m;
    if (!kp::PeekMessage(m)) {
      if (kp::FinDelPrograma()) break;
      if (Espera()) {
        // The driver gives the next input (or ends the dialog), then the
        // loop looks again: an input that makes no message must not leave
        // it waiting.
        if (!Espera()()) {
          d.EndDialog(-1);
          break;
        }
        // What the driver changed is shown.
        for (TDialogo* abierto : Pila())
          if (abierto->cambiado) ventana->InvalidateRect(nullptr, false);
        continue;
      }
      ProgramaDespertar(ventana);
      if (!kp::GetMessage(m)) break;
    }
    if (m.hwnd == ventana && (m.message == kp::kWmNull || (m.message == kp::kWmTimer && m.wParam == kTimerDialogos))) {
      // Only woke the loop.
      if (m.message == kp::kWmTimer) ventana->KillTimer(kTimerDialogos);
    } else if (m.hwnd == ventana && EsEntrada(m.message)) {
      const int x = kp::XDeLParam(m.lParam) - d.posicion.left, y = kp::YDeLParam(m.lParam) - d.posicion.top;
      switch (m.message) {
        case kp::kWmLButtonDown:
          d.PenDown(x, y, ventana->Ahora());
          break;
        case kp::kWmLButtonUp:
          d.PenUp(x, y, ventana->Ahora());
          break;
        case kp::kWmRButtonDown:
          d.Mantiene(x, y);
          break;
        case kp::kWmKeyDown:
          if (m.wParam != kp::kVkReturn && m.wParam != kp::kVkEscape && m.wParam != kp::kVkTab)
            kp::TranslateMessage(m);
          d.Key(m.wParam);
          break;
        case kp::kWmChar:
          d.Char(static_cast<unsigned char>(m.wParam));
          break;
        default:
          break;
      }
    } else {
      kp::TranslateMessage(m);
      kp::DispatchMessage(m);
    }
    if (d.cambiado) ventana->InvalidateRect(nullptr, false);
  }
  // However the loop ended (EndDialog, the end of the program, the driver),
  // the procedure hears of it while the dialog's window still exists: a
  // page that a thread posts to stops those posts here.
  d.Envia(kp::kWmDestroy, 0, 0);
  Pila().erase(std::find(Pila().begin(), Pila().end(), &d));
  d.Ventana()->SetAviso(nullptr);
  if (Pila().empty()) {
    ventana->SetComposicion(nullptr);
    ventana->KillTimer(kTimerDialogos);
    if (kp::IsWindow(ventana)) kp::EntradaTexto(ventana, texto_antes);
  }
  if (kp::IsWindow(ventana)) {
    ventana->InvalidateRect(nullptr, false);
    ventana->UpdateWindow();
  }
  return d.Terminado() ? d.Resultado() : 0;
}

// The message box.

namespace {

struct Juego {
  int n;
  int ids[3];
  const char* textos[3];
  int escape;  // answer of Escape and the close box; 0: none
};
constexpr Juego kJuegos[] = {
    {1, {RESP_OK}, {"OK"}, RESP_OK},
    {2, {RESP_OK, RESP_CANCELAR}, {"OK", "Cancel"}, RESP_CANCELAR},
    {3, {RESP_ABORTAR, RESP_REINTENTAR, RESP_IGNORAR}, {"Abort", "Retry", "Ignore"}, 0},
    {3, {RESP_SI, RESP_NO, RESP_CANCELAR}, {"Yes", "No", "Cancel"}, RESP_CANCELAR},
    {2, {RESP_SI, RESP_NO}, {"Yes", "No"}, 0},
    {2, {RESP_REINTENTAR, RESP_CANCELAR}, {"Retry", "Cancel"}, RESP_CANCELAR},
};

const Juego& JuegoDe(unsigned flags) {
  const unsigned j = flags & 0xF;
  return kJuegos[j < 6 ? j : 0];
}

}  // namespace

PlantillaDialogo TCajaMensajesDialogo::Plantilla(const char* text, const char* caption, unsigned flags) {
  const Juego& j = JuegoDe(flags);
  const int defecto = std::min(j.n - 1, (flags & MSG_DEFECTO_3) ? 2 : (flags & MSG_DEFECTO_2) ? 1 : 0);
  PlantillaDialogo p;
  p.numero = 0;
  p.titulo = caption ? caption : "";
  const std::string texto = text ? std::string(text).substr(0, kMaxTexto) : "";
  // Lines of the text at about 36 units a line of 7 units.
  int lineas = 1;
  for (char c : texto) lineas += c == '\n';
  lineas += static_cast<int>(texto.size()) / 36;
  lineas = std::min(lineas, 20);
  const int icono = (flags & 0xF0) ? 24 : 0;
  p.ancho = 150;
  p.alto = 8 + std::max(lineas * 9, icono ? 20 : 0) + 24;
  const unsigned tipo_icono = flags & 0xF0;
  if (icono) {
    ControlPlantilla c;
    c.id = -1;
    c.tipo = TipoControl::Static;
    c.x = 6;
    c.y = 6;
    c.ancho = 16;
    c.alto = 16;
    c.estilos = {"center"};
    const char letra = tipo_icono == MSG_ICONO_ERROR      ? 'X'
                       : tipo_icono == MSG_ICONO_PREGUNTA ? '?'
                       : tipo_icono == MSG_ICONO_AVISO    ? '!'
                                                          : 'i';
    c.texto.assign(1, letra);
    c.estilos.push_back("icon");
    p.controles.push_back(c);
  }
  ControlPlantilla t;
  t.id = -1;
  t.tipo = TipoControl::Static;
  t.x = 6 + icono;
  t.y = 6;
  t.ancho = p.ancho - 12 - icono;
  t.alto = lineas * 9;
  t.estilos = {"left", "wordbreak"};
  t.texto = texto;
  p.controles.push_back(t);
  const int ancho_b = 40, hueco = 6;
  const int total = j.n * ancho_b + (j.n - 1) * hueco;
  for (int i = 0; i < j.n; i++) {
    ControlPlantilla b;
    b.id = j.ids[i];
    b.tipo = TipoControl::Boton;
    b.x = (p.ancho - total) / 2 + i * (ancho_b + hueco);
    b.y = p.alto - 20;
    b.ancho = ancho_b;
    b.alto = 14;
    if (i == defecto) b.estilos.push_back("default");
    b.texto = j.textos[i];
    p.controles.push_back(b);
  }
  return p;
}

int TCajaMensajesDialogo::Muestra(void* owner, const char* text, const char* caption, unsigned flags) {
  kp::VentanaHeadless* v = ventana_;
  if (owner && kp::IsWindow(static_cast<kp::VentanaHeadless*>(owner))) v = static_cast<kp::VentanaHeadless*>(owner);
  if (!v || !kp::IsWindow(v)) return Respuesta_Por_Defecto(flags);
  // A headless display with no input left and no driver: nobody can ever
  // answer, so the box answers at once with its default, as without one.
  const auto* headless = dynamic_cast<const kp::BackEndHeadless*>(v->BackEnd());
  if ((!v->BackEnd() || (headless && headless->GuionTerminado())) && !Espera()) return Respuesta_Por_Defecto(flags);
  const Juego& j = JuegoDe(flags);
  const PlantillaDialogo p = Plantilla(text, caption, flags);
  TDialogo d(p, kp::PuntosPorPulgada(v), [&j](TDialogo& dlg, uint32_t m, uintptr_t w, intptr_t) -> intptr_t {
    if (m == kWmInitDialog) {
      for (const ControlPlantilla& c : dlg.Plantilla().controles)
        if (c.TieneEstilo("default")) dlg.SetFoco(c.id);
      return 1;
    }
    if (m != kp::kWmCommand) return 0;
    const int id = static_cast<int>(w & 0xFFFF);
    if ((w >> 16) != 0) return 0;
    for (int i = 0; i < j.n; i++)
      if (j.ids[i] == id) {
        dlg.EndDialog(id);
        return 1;
      }
    if (id == kIdCancel && j.escape) dlg.EndDialog(j.escape);
    return 1;
  });
  const int r = DialogoModal(v, d);
  return r > 0 ? r : Respuesta_Por_Defecto(flags);
}

}  // namespace kt_dialogos
