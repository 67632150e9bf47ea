// A program for the tests under a real X server: the user-interface engine
// with one page, run as the application runs it. It prints every input that
// reaches the page, one line each, flushed:
//   size W H landscape L     after each size message
//   down X Y | up X Y        pen down and up on the page (window coordinates)
//   key VK                   key down
//   msg 17698 W L            the external-control message
//   second                   this process found the class already taken: it
//                            posted 17698 (15, 3) to the owner, raised its
//                            window and ended (exit code 3)
// Usage: kt_ventana_demo CLASS TITLE
#include <cstdio>
#include <string>

#include "app/uiengine/PDAUIEngineElementPage.hpp"
#include "app/uiengine/PDAUIEngineWinCE.hpp"
#include "platform/WindowSystem.hpp"

namespace {

constexpr unsigned kMensajeControl = 17698;

class PaginaDemo : public TPDAUIEngineElementPage {
 public:
  using TPDAUIEngineElementPage::TPDAUIEngineElementPage;
  void LoadFromXml(TPDAUIEngine* e, TPDAUIEngineElementPage* p, TPDAUIEngineElement* padre,
                   const TPDAUIEngineXml* x) override {
    TPDAUIEngineElementPage::LoadFromXml(e, p, padre, x);
    arrowKeysChangeFocus = false;
    background = TPDAUIEngineFill::FromColor(TColorIG(0xA06020));
    e->RegisterMessageCommand(kMensajeControl, "control", this);
  }
  void OnPenDown(int x, int y, int) override { std::printf("down %d %d\n", x + left, y + top), std::fflush(stdout); }
  void OnPenUp(int x, int y, int) override { std::printf("up %d %d\n", x + left, y + top), std::fflush(stdout); }
  void OnKeyDown(int k) override { std::printf("key %d\n", k), std::fflush(stdout); }
  void OnCommand(const TPDAUIEngineCommand& c) override {
    if (c.command == "control") std::printf("msg %u %d %d\n", kMensajeControl, c.wParam, c.lParam);
    std::fflush(stdout);
  }
};

// The size message goes to the engine's procedure first (metrics, layout),
// then is reported.
intptr_t Procedimiento(kt_platform::VentanaHeadless* h, uint32_t m, uintptr_t w, intptr_t l) {
  const intptr_t r = TPDAUIEngineWinCE::WindowProc(h, m, w, l);
  if (m == kt_platform::kWmSize) {
    std::printf("size %d %d landscape %d\n", UIEngineScreenWidth, UIEngineScreenHeight, UIEngineLandscape ? 1 : 0);
    std::fflush(stdout);
  }
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::string clase = argv[1];
  std::string error;
  if (!kt_platform::InstanciaUnica(clase, error)) {
    kt_platform::VentanaHeadless* otra = kt_platform::FindWindow(clase);
    if (!otra) {
      std::fprintf(stderr, "no instance found: %s\n", error.c_str());
      return 1;
    }
    kt_platform::PostMessage(otra, kMensajeControl, 15, 3);
    kt_platform::SetForegroundWindow(otra);
    std::printf("second\n");
    return 3;
  }
  TPDAUIEngineWinCE motor(nullptr, clase.c_str(), argv[2]);
  if (!motor.mainWindow) return 1;
  motor.mainWindow->SetProcedimiento(
      [](kt_platform::VentanaHeadless& v, uint32_t m, uintptr_t w, intptr_t l) { return Procedimiento(&v, m, w, l); });
  std::printf("size %d %d landscape %d\n", UIEngineScreenWidth, UIEngineScreenHeight, UIEngineLandscape ? 1 : 0);
  std::fflush(stdout);
  PaginaDemo pagina(&motor);
  motor.ShowModal(&pagina);
  return kt_platform::CodigoSalida();
}
