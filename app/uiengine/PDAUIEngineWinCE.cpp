#include "app/uiengine/PDAUIEngineWinCE.hpp"

#include <algorithm>
#include <new>

#include "app/uiengine/PDAUIEngineElementBox.hpp"
#include "app/uiengine/PDAUIEngineElementPage.hpp"
#include "base/Mensaje.hpp"
#include "base/Registra.hpp"
#include "base/RelojTierra.hpp"
#include "gps/ThreadPitidos.hpp"
#include "platform/DeviceContext.hpp"
#include "platform/RuedaRaton.hpp"
#include "platform/SenalesFin.hpp"
#include "platform/WindowSystem.hpp"

namespace kp = kt_platform;

int UIEngineScreenWidth = 0;
int UIEngineScreenHeight = 0;
TPDAUIEngineWinCE* UIEngineWinCE = nullptr;

namespace {

// The icon resource of the main window.
constexpr int kIconoVentana = 101;
// DrawText: measure only.
constexpr int kDtCalcRect = 1024;
// Message box flags: the stop icon and the OK button.
constexpr unsigned kMbIconStopOk = 16;

// The wait cursor of base's slow operations, on the SDL window.
char cursor_espera_token;
void* cursor_actual = nullptr;

void* PonCursor(void* cursor) {
  void* antes = cursor_actual;
  cursor_actual = cursor;
  kp::CursorEspera(cursor != nullptr);
  return antes;
}

void* CursorEsperaSistema() { return &cursor_espera_token; }

TPDAUIEngineCommand Comando(const DString& texto, uintptr_t w = 0, intptr_t l = 0) {
  TPDAUIEngineCommand c;
  c.command = texto;
  c.wParam = w;
  c.lParam = l;
  return c;
}

bool BelongsTo(const TPDAUIEngineElement* e, const TPDAUIEngine* engine) { return e && e->engine == engine; }

}  // namespace

TPDAUIEngineWinCE::TPDAUIEngineWinCE(void* instance_, const DString& class_name, const DString& title)
    : instance(instance_), messageCommands(5, 5, true), timerCommands(5, 5, true) {
  UIEngineWinCE = this;
  elementCounter = 0;
  kp::ClaseVentana clase;
  clase.nombre = class_name.c_str();
  clase.procedimiento = &TPDAUIEngineWinCE::WindowProc;
  clase.icono = kIconoVentana;
  if (!kp::RegisterClass(clase)) return;
  kp::VentanaHeadless* w = kp::CreateWindow(clase.nombre, title.c_str(), true);
  if (w) mainWindow = w;
  // Logout, shutdown and Ctrl-C come to the window as a message.
  if (w) kp::EntregaSenalesFin(w);
  Set_Hook_Cursor(&PonCursor, &CursorEsperaSistema);
}

TPDAUIEngineWinCE::~TPDAUIEngineWinCE() {
  if (mainWindow) {
    kp::EntregaSenalesFin(nullptr);
    const std::string clase = kp::GetClassName(mainWindow);
    kp::DestroyWindow(mainWindow);
    kp::UnregisterClass(clase);
    Set_Hook_Cursor(nullptr, nullptr);
  }
  mainWindow = nullptr;
  messageCommands.Borra_Todo(true);
  timerCommands.Borra_Todo(true);
  if (UIEngineWinCE == this) UIEngineWinCE = nullptr;
}

TPDAUIEngineElementPage* TPDAUIEngineWinCE::TopPage() {
  const int n = pages.Numero();
  return n > 0 ? &pages[n - 1] : nullptr;
}

namespace {

// A message whose handling runs out of memory (a repaint while a slow task
// on another thread holds nearly all of it) is dropped: the page's loop goes
// on, and the page with it, so that the task ends with its own error and
// the data already open stays. Nothing else is caught here.
void Despacha(kp::MSG& m) {
  try {
    kp::DispatchMessage(m);
  } catch (const std::bad_alloc&) {
    try {
      Registra_Log_Global("out of memory: a window message was dropped");
    } catch (const std::bad_alloc&) {
    }
  }
}

}  // namespace

// Page stack.

uint8_t TPDAUIEngineWinCE::ShowModal(TPDAUIEngineElementPage* page) {
  pages.Inserta_En_VectorP(page, -1);
  try {
    return MuestraModal(page);
  } catch (const std::bad_alloc&) {
    // The page (often the caller's own object) leaves the stack before the
    // caller sees the failure: nothing paints it once it is gone.
    const int i = pages.Numero() - 1;
    if (i >= 0 && &pages[i] == page) pages.Extrae(i);
    throw;
  }
}

uint8_t TPDAUIEngineWinCE::MuestraModal(TPDAUIEngineElementPage* page) {
  page->LoadFromXml(this, nullptr, nullptr, nullptr);
  const int sw = UIEngineScreenWidth, sh = UIEngineScreenHeight;
  const int w = std::min(page->maximumWidth, sw), h = std::min(page->maximumHeight, sh);
  const int x = page->maximumWidth < sw ? sw / 2 - page->maximumWidth / 2 : 0;
  const int y = page->maximumHeight < sh ? sh / 2 - page->maximumHeight / 2 : 0;
  page->SetBounds(x, y, w, h);
  page->Relayout();
  if (mainWindow) {
    const kp::Rect r{page->left, page->top, page->left + page->width, page->top + page->height};
    mainWindow->InvalidateRect(&r, false);
    mainWindow->UpdateWindow();
  }
  kp::MSG m;
  while (kp::GetMessage(m) && !page->closed) {
    kp::TranslateMessage(m);
    Despacha(m);
  }
  page->Unload();
  pages.Extrae(pages.Numero() - 1);
  if (TPDAUIEngineElementPage* top = TopPage()) InvalidateElement(top);
  if (closePending_ && mainWindow) {
    closePending_ = false;
    mainWindow->PostMessage(kp::kWmClose, 0, 0);
  }
  return page->result;
}

bool TPDAUIEngineWinCE::ShowPage(TPDAUIEngineElementPage* page) {
  pages.Inserta_En_VectorP(page, -1);
  page->LoadFromXml(this, nullptr, nullptr, nullptr);
  const int x = page->marginLeft, y = page->marginTop;
  page->SetBounds(x, y, UIEngineScreenWidth - page->marginRight - x, UIEngineScreenHeight - page->marginBottom - y);
  page->Relayout();
  if (mainWindow) {
    mainWindow->ShowWindow(kp::kSwShow);
    mainWindow->InvalidateRect(nullptr, false);
    mainWindow->UpdateWindow();
  }
  page->Unload();
  pages.Extrae(pages.Numero() - 1);
  return true;
}

bool TPDAUIEngineWinCE::ShowMessageBox(DString text, DString caption) {
  return Muestra_Mensaje(nullptr, text.c_str(), caption.c_str(), kMbIconStopOk) != 0;
}

void TPDAUIEngineWinCE::InvalidateElement(TPDAUIEngineElement* element) {
  TPDAUIEngineElementPage* top = TopPage();
  if (!element || !top || element->page != top || !mainWindow) return;
  TRectIG r;
  if (top->openPopups.Numero() > 0) {
    r = top->GetScreenRect();
  } else {
    TPDAUIEngineElement* area = element;
    for (TPDAUIEngineElement* p = element->parent; p; p = p->parent) {
      auto* box = dynamic_cast<TPDAUIEngineElementBox*>(p);
      if (box && (box->layout == TPDAUIEngineLayout::Stack || box->layout == TPDAUIEngineLayout::VerticalScroll)) {
        area = box;
        break;
      }
    }
    r = area->GetScreenRect();
  }
  const kp::Rect rect{r.left, r.top, r.right, r.bottom};
  mainWindow->InvalidateRect(&rect, false);
  // A closed page's loop must wake up to end.
  if (top->closed) kp::PostMessage(mainWindow, kp::kWmCommand, 0, 0);
}

void TPDAUIEngineWinCE::StartElementTimer(TPDAUIEngineElement* element, int period_ms) {
  if (!element) return;
  kp::SetTimer(mainWindow, static_cast<uintptr_t>(element->serial), static_cast<uint32_t>(std::max(period_ms, 0)));
  element->timerRunning = true;
}

void TPDAUIEngineWinCE::StopElementTimer(TPDAUIEngineElement* element) {
  if (!element) return;
  element->timerRunning = false;
  kp::KillTimer(mainWindow, static_cast<uintptr_t>(element->serial));
}

void TPDAUIEngineWinCE::PlaySkinSound(const DString& file_name) {
  DString fichero(soundsFolder);
  fichero << "\\" << file_name;
  Pitidos().Anyade_Sonido(fichero.c_str(), false);
}

void TPDAUIEngineWinCE::RegisterMessageCommand(unsigned message, const DString& command,
                                               TPDAUIEngineElementPage* page) {
  messageCommands.Inserta_En_VectorP(new NativeMessageCommand{message, command, page}, -1);
}

void TPDAUIEngineWinCE::UnregisterMessageCommand(unsigned message) {
  for (int i = 0; i < messageCommands.Numero(); i++) {
    if (messageCommands[i].number == message) {
      messageCommands.Quita(i);
      return;
    }
  }
}

void TPDAUIEngineWinCE::RegisterTimerCommand(unsigned timer_id, const DString& command,
                                             TPDAUIEngineElementPage* page) {
  timerCommands.Inserta_En_VectorP(new NativeTimerMessageCommand{timer_id, command, page}, -1);
}

void TPDAUIEngineWinCE::UnregisterTimerCommand(unsigned timer_id) {
  for (int i = 0; i < timerCommands.Numero(); i++) {
    if (timerCommands[i].number == timer_id) {
      timerCommands.Quita(i);
      return;
    }
  }
}

// The fast measure reads a table of the default face. An element's own face
// (bold, italic, a size the table's scales round down) can draw wider, and
// drawn text is clipped to its element: the width of an unlimited line is
// the wider of the table's and the face's own.
TSizeIG TPDAUIEngineWinCE::MeasureText(const TPDAUIEngineFont& font, const DString& text, int width_limit) {
  TSizeIG s = dc.GetTextExtentFast(text.c_str(), font.size, width_limit, UIEngineScreenFactor);
  if (width_limit >= 0 || text.strlen() == 0) return s;
  // Measured on the screen's context, as the table is: the engine's own
  // context draws only while painting.
  kp::ContextoDispositivo pantalla;
  IDC medidor;
  medidor.BeginPaint(&pantalla);
  medidor.SetFont(font.name.c_str(), font.size, 0, 0, 0, font.bold ? 700 : 0, font.italic, font.underline);
  TRectIG r(0, 0, 0, 0);
  medidor.DrawTextW(text.c_str(), -1, r, kDtCalcRect);
  medidor.EndPaint();
  s.cx = std::max(s.cx, r.Width());
  return s;
}

void TPDAUIEngineWinCE::ShowInputPanel() {
  inputPanelUp = true;
  kp::EntradaTexto(mainWindow, true);
}

void TPDAUIEngineWinCE::HideInputPanel() {
  inputPanelUp = false;
  kp::EntradaTexto(mainWindow, false);
}

DString TPDAUIEngineWinCE::TranslateText(const DString& text) {
  DString copia(text);
  if (languageCallback) languageCallback(copia);
  return copia;
}

void TPDAUIEngineWinCE::TranslateTextInPlace(DString& text) {
  if (languageCallback) languageCallback(text);
}

// The window procedure.

intptr_t TPDAUIEngineWinCE::WindowProc(kp::VentanaHeadless* hwnd, uint32_t message, uintptr_t wParam,
                                       intptr_t lParam) {
  TPDAUIEngineWinCE* e = UIEngineWinCE;
  if (!e) return kp::DefWindowProc(hwnd, message, wParam, lParam);
  // The first size message comes while the window is being made.
  if (!e->mainWindow) e->mainWindow = hwnd;
  if (hwnd != e->mainWindow) return kp::DefWindowProc(hwnd, message, wParam, lParam);
  return e->HandleMessage(message, wParam, lParam);
}

intptr_t TPDAUIEngineWinCE::HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  const int x = kp::XDeLParam(lParam), y = kp::YDeLParam(lParam);
  switch (message) {
    case kp::kWmDestroy:
      kp::PostQuitMessage(0);
      return 0;
    case kp::kWmSize:
      OnSize();
      return 0;
    case kp::kWmActivate:
      return 0;
    case kp::kWmPaint:
      OnPaint();
      return 0;
    case kp::kWmKeyDown:
    case kp::kWmKeyUp:
      OnKey(message == kp::kWmKeyDown, static_cast<int>(wParam));
      return 0;
    // wParam 0 only wakes the loop after a page closed; any other is a
    // command number for the page that bound the message.
    case kp::kWmCommand:
      if (wParam != 0) OnBoundMessage(message, wParam, lParam);
      return 0;
    case kp::kWmClose:
      OnClose(wParam, lParam);
      return 0;
    case kp::kWmEndSession:
      if (endSessionCallback) endSessionCallback(static_cast<int>(wParam));
      else kp::PostQuitMessage(0);
      return 0;
    case kp::kWmTimer:
      OnTimerMessage(static_cast<unsigned>(wParam));
      return 0;
    case kp::kWmMouseMove:
      OnPenMove(x, y, wParam);
      return 0;
    case kp::kWmLButtonDown:
      OnPenDown(x, y);
      return 0;
    case kp::kWmLButtonUp:
      OnPenUp(x, y);
      return 0;
    case kp::kWmRButtonDown:
    case kp::kWmRButtonUp:
      OnRightButton(message == kp::kWmRButtonDown, x, y);
      return 0;
    case kp::kWmMouseWheel:
      OnWheel(x, y, static_cast<int16_t>(wParam >> 16) / kp::kWheelDelta);
      return 0;
    default:
      if (OnBoundMessage(message, wParam, lParam)) return 0;
      return kp::DefWindowProc(mainWindow, message, wParam, lParam);
  }
}

void TPDAUIEngineWinCE::OnSize() {
  if (!mainWindow) return;
  mainWindow->ClientSize(UIEngineScreenWidth, UIEngineScreenHeight);
  // Below 96 dpi the factor would be 0 and every size with it.
  UIEngineScreenFactor = std::max(1, kp::PuntosPorPulgada(mainWindow) / 96);
  UIEngineLandscape = UIEngineScreenWidth > UIEngineScreenHeight;
  TPDAUIEngineElementPage* top = TopPage();
  if (!top) return;
  if (top->openPopups.Numero() > 0) top->CloseAllPopups();
  top->Relayout();
  InvalidateElement(top);
}

void TPDAUIEngineWinCE::OnPaint() {
  TPDAUIEngineElementPage* top = TopPage();
  if (!top || !mainWindow) return;
  dc.ancho = UIEngineScreenWidth;
  dc.alto = UIEngineScreenHeight;
  kp::ContextoDispositivo* hdc = mainWindow->GetDC();
  dc.BeginPaintDBuffer(hdc, mainWindow);
  top->Paint(dc, 0, 0);
  for (int i = 0; i < top->openPopups.Numero(); i++) top->openPopups[i].Paint(dc, 0, 0);
  TRectIG r(0, 0, UIEngineScreenWidth, UIEngineScreenHeight);
  dc.EndPaintDBuffer(&r);
  mainWindow->ReleaseDC(hdc);
}

void TPDAUIEngineWinCE::OnKey(bool down, int key) {
  TPDAUIEngineElementPage* top = TopPage();
  if (!top) return;
  // Escape closes the open popup menus, as a tap outside them does (the
  // pen-down that closes them is not passed on: without this the first tap
  // after Escape on a menu title would only close the menu left open).
  if (key == static_cast<int>(kp::kVkEscape) && top->openPopups.Numero() > 0) {
    if (down) top->CloseAllPopups();
    return;
  }
  const bool flecha = key == static_cast<int>(kp::kVkLeft) || key == static_cast<int>(kp::kVkUp) ||
                      key == static_cast<int>(kp::kVkRight) || key == static_cast<int>(kp::kVkDown);
  if (top->arrowKeysChangeFocus && flecha) {
    if (!down) return;
    if (key == static_cast<int>(kp::kVkLeft) || key == static_cast<int>(kp::kVkUp)) top->FocusPrevious();
    else top->FocusNext();
    return;
  }
  TPDAUIEngineElement* destino = top->focusedElement ? top->focusedElement : top;
  if (down) destino->OnKeyDown(key);
  else destino->OnKeyUp(key);
}

void TPDAUIEngineWinCE::OnTimerMessage(unsigned id) {
  TPDAUIEngineElementPage* top = TopPage();
  if (!top) return;
  // The commands are taken first: a handler may change the table.
  VectorP<DString> comandos(5, 5, true);
  for (int i = 0; i < timerCommands.Numero(); i++) {
    if (timerCommands[i].number == id && timerCommands[i].page == top)
      comandos.Inserta_En_VectorP(new DString(timerCommands[i].command), -1);
  }
  for (int i = 0; i < comandos.Numero(); i++) top->OnCommand(Comando(comandos[i]));
  if (TopPage() != top) return;
  if (TPDAUIEngineElement* e = top->FindElementBySerial(static_cast<int>(id))) e->OnTimer();
}

void TPDAUIEngineWinCE::OnPenMove(int x, int y, uintptr_t wParam) {
  TPDAUIEngineElementPage* top = TopPage();
  if (!top) return;
  TPDAUIEngineElement* c = top->capturedElement;
  if (BelongsTo(c, this)) {
    c->page = top;
    const TRectIG r = c->GetScreenRect();
    c->OnPenMove(x - r.left, y - r.top, wParam != 0 ? 1 : 0);
    return;
  }
  if (TPDAUIEngineElement* e = top->HitTest(x, y)) {
    const TRectIG r = e->GetScreenRect();
    e->OnPenMove(x - r.left, y - r.top, 1);
  }
}

void TPDAUIEngineWinCE::OnPenDown(int x, int y) {
  TPDAUIEngineElementPage* top = TopPage();
  if (!top) return;
  TPDAUIEngineElement* e = nullptr;
  if (top->openPopups.Numero() > 0) {
    for (int i = top->openPopups.Numero() - 1; i >= 0 && !e; i--) e = top->openPopups[i].HitTest(x, y);
    if (!e) {
      top->CloseAllPopups();
      return;
    }
  } else {
    e = top->HitTest(x, y);
    if (!e) e = top;
  }
  // Captured first: should the handler remove the element, the page forgets
  // it again.
  top->capturedElement = e;
  const TRectIG r = e->GetScreenRect();
  e->OnPenDown(x - r.left, y - r.top, 0);
}

void TPDAUIEngineWinCE::OnPenUp(int x, int y) {
  TPDAUIEngineElementPage* top = TopPage();
  if (!top) return;
  TPDAUIEngineElement* c = top->capturedElement;
  top->capturedElement = nullptr;
  TPDAUIEngineElement* e = BelongsTo(c, this) ? c : top;
  const TRectIG r = e->GetScreenRect();
  e->OnPenUp(x - r.left, y - r.top, 0);
}

void TPDAUIEngineWinCE::OnRightButton(bool down, int x, int y) {
  TPDAUIEngineElementPage* top = TopPage();
  if (!top) return;
  TPDAUIEngineElement* e = top->HitTest(x, y);
  if (!e) return;
  const TRectIG r = e->GetScreenRect();
  if (down) e->OnPenDown(x - r.left, y - r.top, 1);
  else e->OnPenUp(x - r.left, y - r.top, 1);
}

// The wheel goes to the element under the pointer, unless popups are open.
void TPDAUIEngineWinCE::OnWheel(int x, int y, int steps) {
  TPDAUIEngineElementPage* top = TopPage();
  if (!top || steps == 0 || top->openPopups.Numero() > 0) return;
  TPDAUIEngineElement* e = top->HitTest(x, y);
  if (!e) return;
  const TRectIG r = e->GetScreenRect();
  e->OnWheel(x - r.left, y - r.top, steps);
}

bool TPDAUIEngineWinCE::OnBoundMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  TPDAUIEngineElementPage* top = TopPage();
  if (!top) return false;
  for (int i = 0; i < messageCommands.Numero(); i++) {
    const NativeMessageCommand& b = messageCommands[i];
    if (b.number != message || b.page != top) continue;
    const DString texto(b.command);
    top->OnCommand(Comando(texto, wParam, lParam));
    return true;
  }
  return false;
}

// A close request that the top page does not bind ends that page and goes
// on to the page below once it is on top again (the main page asks whether
// to end the program), so none is lost.
void TPDAUIEngineWinCE::OnClose(uintptr_t wParam, intptr_t lParam) {
  if (OnBoundMessage(kp::kWmClose, wParam, lParam)) return;
  TPDAUIEngineElementPage* top = TopPage();
  if (!top) {
    kp::DefWindowProc(mainWindow, kp::kWmClose, wParam, lParam);
    return;
  }
  closePending_ = true;
  top->OnCloseRequest();
}
