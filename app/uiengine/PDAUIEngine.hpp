// TPDAUIEngine: the application's retained-mode user-interface engine. It
// keeps the stack of pages being shown, the skin in use, the element counter
// that numbers every element loaded, and the variant index that picks one
// item of the comma lists in page descriptions. This class holds no window
// code: every operation is pure and the window back end implements them.
//
// TPDAUIEngineCommand is the record handed to an element's OnCommand.
//
// The screen factor and the landscape flag are process-wide values of the
// window back end, which writes them when it measures the screen; the rest
// of the engine only reads them.
//
// Everything here runs on the user-interface thread.
#pragma once

#include <cstdint>

#include "base/DString.hpp"
#include "base/VectorI.hpp"
#include "graphics/context/GeometriaIG.hpp"

class TKartovelEngineInterface;
class TPDAUIEngineElement;
class TPDAUIEngineElementPage;
struct TPDAUIEngineFont;

// Size multiplier of high-density screens: every size of a page description
// and every skin image is multiplied by it (1 at 96 to 191 dpi, 2 at 192 to
// 287 dpi).
extern int UIEngineScreenFactor;
// True when the screen is wider than high: skin text files are then looked
// for in their landscape variant first.
extern bool UIEngineLandscape;

// Replaces the language references ("{" letter number "}") of a text in place.
using TPDAUIEngineLanguageCallback = void (*)(DString& text);
// Called on the UI thread when a signal (its number) ends the session.
using TPDAUIEngineEndSessionCallback = void (*)(int signal);

struct TPDAUIEngineCommand {
  TPDAUIEngineElement* source = nullptr;  // null for window-message and timer commands
  DString command;
  // The window message's parameters (message commands only), as wide as the
  // message's: a parameter may be an address.
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
};

class TPDAUIEngine {
 public:
  TPDAUIEngine();
  TPDAUIEngine(const TPDAUIEngine&) = delete;
  TPDAUIEngine& operator=(const TPDAUIEngine&) = delete;

  // Operations in slot order; all are pure here.
  virtual ~TPDAUIEngine();
  virtual uint8_t ShowModal(TPDAUIEngineElementPage* page) = 0;
  virtual bool ShowPage(TPDAUIEngineElementPage* page) = 0;
  virtual bool ShowMessageBox(DString text, DString caption) = 0;
  virtual void InvalidateElement(TPDAUIEngineElement* element) = 0;
  virtual void StartElementTimer(TPDAUIEngineElement* element, int period_ms) = 0;
  virtual void StopElementTimer(TPDAUIEngineElement* element) = 0;
  virtual void PlaySkinSound(const DString& file_name) = 0;
  virtual void RegisterMessageCommand(unsigned message, const DString& command, TPDAUIEngineElementPage* page) = 0;
  virtual void UnregisterMessageCommand(unsigned message) = 0;
  virtual void RegisterTimerCommand(unsigned timer_id, const DString& command, TPDAUIEngineElementPage* page) = 0;
  virtual void UnregisterTimerCommand(unsigned timer_id) = 0;
  virtual void Reserved() = 0;
  // Width limit -1: one unlimited line; else a width [pixels].
  virtual TSizeIG MeasureText(const TPDAUIEngineFont& font, const DString& text, int width_limit) = 0;
  virtual void SetSkin(const DString& skin_name) = 0;
  virtual void ShowInputPanel() = 0;
  virtual void HideInputPanel() = 0;
  virtual DString TranslateText(const DString& text) = 0;
  virtual void TranslateTextInPlace(DString& text) = 0;

  DString skinsFolder;         // one subfolder per skin ("\" paths)
  DString soundsFolder;
  DString skinName;            // "default" until set
  VectorP<TPDAUIEngineElementPage> pages;  // not owned; the last is the top page
  int elementCounter = 0;      // one per element loaded and per default id made
  TKartovelEngineInterface* engineInterface = nullptr;  // plays the skin sounds
  int variantIndex = 0;        // item of the comma lists (0 to 3)
  TPDAUIEngineLanguageCallback languageCallback = nullptr;
  TPDAUIEngineEndSessionCallback endSessionCallback = nullptr;
};
