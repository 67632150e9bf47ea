// A user-interface engine for the element tests: no window; it records the
// repaint requests, timers and sounds it is asked for, and translates texts
// through the language callback as the real engine does.
#pragma once

#include <string>
#include <vector>

#include "app/uiengine/PDAUIEngine.hpp"
#include "app/uiengine/PDAUIEngineElement.hpp"
#include "platform/Paths.hpp"

namespace kt_test {

class MotorFalso : public TPDAUIEngine {
 public:
  uint8_t ShowModal(TPDAUIEngineElementPage*) override { return 0; }
  bool ShowPage(TPDAUIEngineElementPage*) override { return true; }
  bool ShowMessageBox(DString, DString) override { return true; }
  void InvalidateElement(TPDAUIEngineElement* e) override { invalidados.push_back(e); }
  void StartElementTimer(TPDAUIEngineElement* e, int) override {
    e->timerRunning = true;
    timers.push_back(e);
  }
  void StopElementTimer(TPDAUIEngineElement* e) override {
    e->timerRunning = false;
    parados.push_back(e);
  }
  void PlaySkinSound(const DString& f) override { sonidos.push_back(f.c_str()); }
  void RegisterMessageCommand(unsigned, const DString&, TPDAUIEngineElementPage*) override {}
  void UnregisterMessageCommand(unsigned) override {}
  void RegisterTimerCommand(unsigned, const DString&, TPDAUIEngineElementPage*) override {}
  void UnregisterTimerCommand(unsigned) override {}
  void Reserved() override {}
  TSizeIG MeasureText(const TPDAUIEngineFont& font, const DString& text, int) override {
    return TSizeIG(text.strlen() * font.size / 2, font.size);
  }
  void SetSkin(const DString& s) override { skinName = s; }
  void ShowInputPanel() override {}
  void HideInputPanel() override {}
  DString TranslateText(const DString& text) override {
    DString copia(text);
    TranslateTextInPlace(copia);
    return copia;
  }
  void TranslateTextInPlace(DString& text) override {
    if (languageCallback) languageCallback(text);
  }

  // Points the skins folder at a Linux folder.
  void CarpetaSkins(const std::string& linux) { skinsFolder = kt_platform::FromSystemPath(linux).c_str(); }

  std::vector<TPDAUIEngineElement*> invalidados, timers, parados;
  std::vector<std::string> sonidos;
};

// Sets the screen factor and the landscape flag for a scope.
class PantallaPrueba {
 public:
  PantallaPrueba(int factor, bool apaisada = false) : factor_(UIEngineScreenFactor), apaisada_(UIEngineLandscape) {
    UIEngineScreenFactor = factor;
    UIEngineLandscape = apaisada;
  }
  ~PantallaPrueba() {
    UIEngineScreenFactor = factor_;
    UIEngineLandscape = apaisada_;
  }

 private:
  int factor_;
  bool apaisada_;
};

}  // namespace kt_test
