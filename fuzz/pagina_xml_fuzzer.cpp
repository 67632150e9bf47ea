// Page descriptions of a skin: the text parsed into its tag tree, then a page
// loaded from the tree (the attribute readers, the element factory, image
// references looked up in an empty skins folder).
#include <cstdint>
#include <string>

#include "FuzzSupport.hpp"
#include "app/uiengine/PDAUIEngine.hpp"
#include "app/uiengine/PDAUIEngineElementPage.hpp"
#include "app/uiengine/PDAUIEngineXml.hpp"

namespace {

// An engine without a window: every operation does nothing.
class MotorMudo : public TPDAUIEngine {
 public:
  uint8_t ShowModal(TPDAUIEngineElementPage*) override { return 0; }
  bool ShowPage(TPDAUIEngineElementPage*) override { return true; }
  bool ShowMessageBox(DString, DString) override { return true; }
  void InvalidateElement(TPDAUIEngineElement*) override {}
  void StartElementTimer(TPDAUIEngineElement* e, int) override { e->timerRunning = true; }
  void StopElementTimer(TPDAUIEngineElement* e) override { e->timerRunning = false; }
  void PlaySkinSound(const DString&) override {}
  void RegisterMessageCommand(unsigned, const DString&, TPDAUIEngineElementPage*) override {}
  void UnregisterMessageCommand(unsigned) override {}
  void RegisterTimerCommand(unsigned, const DString&, TPDAUIEngineElementPage*) override {}
  void UnregisterTimerCommand(unsigned) override {}
  void Reserved() override {}
  TSizeIG MeasureText(const TPDAUIEngineFont&, const DString&, int) override { return TSizeIG(0, 0); }
  void SetSkin(const DString& s) override { skinName = s; }
  void ShowInputPanel() override {}
  void HideInputPanel() override {}
  DString TranslateText(const DString& text) override { return text; }
  void TranslateTextInPlace(DString&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string texto = kt_fuzz::Texto(data, size);
  kt_fuzz::SinError([&] {
    TPDAUIEngineXml arbol;
    ParseXml(arbol, texto.c_str());
    MotorMudo motor;
    motor.skinsFolder = kt_fuzz::Nombre(kt_fuzz::Carpeta().string());
    motor.variantIndex = static_cast<int>(size % 4);
    TPDAUIEngineElementPage pagina(&motor);
    pagina.LoadFromXml(&motor, nullptr, nullptr, &arbol);
    pagina.Unload();
  });
  return 0;
}
