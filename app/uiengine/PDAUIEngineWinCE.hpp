// TPDAUIEngineWinCE: the user-interface engine on the platform's windows.
// It owns the application's one main window and its window procedure,
// paints the top page through a double-buffered drawing context, measures
// the screen, routes keys, pen and timers to the top page, turns bound
// window messages and timers into commands, and shows message boxes and
// the input panel.
//
// The window procedure is a plain function: it reaches the engine through
// the one global engine pointer (UIEngineWinCE).
//
// User-interface thread only; other threads reach the engine only by
// posting window messages that pages have bound.
#pragma once

#include <cstdint>

#include "app/uiengine/PDAUIEngine.hpp"
#include "base/DString.hpp"
#include "base/VectorI.hpp"
#include "graphics/context/IDCvar.hpp"

namespace kt_platform {
class VentanaHeadless;
}

class TPDAUIEngineWinCE : public TPDAUIEngine {
 public:
  // A window message (or a timer id) bound to a command of a page.
  struct NativeMessageCommand {
    unsigned number = 0;
    DString command;
    TPDAUIEngineElementPage* page = nullptr;
  };
  struct NativeTimerMessageCommand {
    unsigned number = 0;
    DString command;
    TPDAUIEngineElementPage* page = nullptr;
  };

  // Registers the window class and creates the main window (null when
  // either fails: nothing is reported).
  TPDAUIEngineWinCE(void* instance_, const DString& class_name, const DString& title);
  ~TPDAUIEngineWinCE() override;

  uint8_t ShowModal(TPDAUIEngineElementPage* page) override;
  bool ShowPage(TPDAUIEngineElementPage* page) override;
  bool ShowMessageBox(DString text, DString caption) override;
  void InvalidateElement(TPDAUIEngineElement* element) override;
  void StartElementTimer(TPDAUIEngineElement* element, int period_ms) override;
  void StopElementTimer(TPDAUIEngineElement* element) override;
  void PlaySkinSound(const DString& file_name) override;
  void RegisterMessageCommand(unsigned message, const DString& command, TPDAUIEngineElementPage* page) override;
  void UnregisterMessageCommand(unsigned message) override;
  void RegisterTimerCommand(unsigned timer_id, const DString& command, TPDAUIEngineElementPage* page) override;
  void UnregisterTimerCommand(unsigned timer_id) override;
  void Reserved() override {}
  TSizeIG MeasureText(const TPDAUIEngineFont& font, const DString& text, int width_limit) override;
  void SetSkin(const DString& skin_name) override { skinName = skin_name; }
  void ShowInputPanel() override;
  void HideInputPanel() override;
  DString TranslateText(const DString& text) override;
  void TranslateTextInPlace(DString& text) override;

  // The registered window procedure.
  static intptr_t WindowProc(kt_platform::VentanaHeadless* hwnd, uint32_t message, uintptr_t wParam,
                             intptr_t lParam);
  // The procedure's work for this engine.
  intptr_t HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);

  // The top page; null when the stack is empty.
  TPDAUIEngineElementPage* TopPage();

  void* instance = nullptr;
  kt_platform::VentanaHeadless* mainWindow = nullptr;
  IDCdir dc;
  VectorP<NativeMessageCommand> messageCommands;       // owned
  VectorP<NativeTimerMessageCommand> timerCommands;    // owned
  bool inputPanelUp = false;  // what ShowInputPanel / HideInputPanel asked last

 private:
  // ShowModal once the page is on the stack.
  uint8_t MuestraModal(TPDAUIEngineElementPage* page);
  void OnSize();
  void OnPaint();
  void OnKey(bool down, int key);
  void OnTimerMessage(unsigned id);
  void OnPenDown(int x, int y);
  void OnPenMove(int x, int y, uintptr_t wParam);
  void OnPenUp(int x, int y);
  void OnRightButton(bool down, int x, int y);
  void OnWheel(int x, int y, int steps);
  bool OnBoundMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
  void OnClose(uintptr_t wParam, intptr_t lParam);

  bool closePending_ = false;  // a close request waits for the top page to end
};

// Values written by the window back end when it measures the screen
// (0 until the main window's first size message).
extern int UIEngineScreenWidth;
extern int UIEngineScreenHeight;
// The one engine, through which the window procedure reaches it.
extern TPDAUIEngineWinCE* UIEngineWinCE;
