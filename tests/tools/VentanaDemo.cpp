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
//   gallery                  the gallery page (third argument) is shown in
//                            its pictured state
// Usage: kt_ventana_demo CLASS TITLE [GALLERY_XML]
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "GaleriaPrueba.hpp"
#include "app/uiengine/PDAUIEngineElementPage.hpp"
#include "app/uiengine/PDAUIEngineWinCE.hpp"
#include "app/uiengine/PDAUIEngineXml.hpp"
#include "base/StringNomFitx.hpp"
#include "maps/plugins/ListaMapasPlugIn.hpp"
#include "platform/Paths.hpp"
#include "platform/WindowSystem.hpp"

#include <fstream>
#include <sstream>
#include <thread>

namespace {

constexpr unsigned kMensajeControl = 17698;
constexpr unsigned kMensajeGaleria = 0x0400 + 5;
std::string galeria;  // the gallery page's description, when shown

class PaginaDemo : public TPDAUIEngineElementPage {
 public:
  using TPDAUIEngineElementPage::TPDAUIEngineElementPage;
  void LoadFromXml(TPDAUIEngine* e, TPDAUIEngineElementPage* p, TPDAUIEngineElement* padre,
                   const TPDAUIEngineXml* x) override {
    if (!x && !galeria.empty()) {
      TPDAUIEngineXml xml;
      ParseXml(xml, galeria.c_str());
      TPDAUIEngineElementPage::LoadFromXml(e, p, padre, &xml);
      e->RegisterMessageCommand(kMensajeGaleria, "gallery", this);
      kt_platform::PostMessage(UIEngineWinCE->mainWindow, kMensajeGaleria, 0, 0);
    } else {
      TPDAUIEngineElementPage::LoadFromXml(e, p, padre, x);
      background = TPDAUIEngineFill::FromColor(TColorIG(0xA06020));
    }
    arrowKeysChangeFocus = false;
    e->RegisterMessageCommand(kMensajeControl, "control", this);
  }
  void OnPenDown(int x, int y, int) override { std::printf("down %d %d\n", x + left, y + top), std::fflush(stdout); }
  void OnPenUp(int x, int y, int) override { std::printf("up %d %d\n", x + left, y + top), std::fflush(stdout); }
  void OnKeyDown(int k) override { std::printf("key %d\n", k), std::fflush(stdout); }
  void OnCommand(const TPDAUIEngineCommand& c) override {
    if (c.command == "control")
      std::printf("msg %u %ju %jd\n", kMensajeControl, static_cast<uintmax_t>(c.wParam),
                  static_cast<intmax_t>(c.lParam));
    if (c.command == "gallery") {
      kt_test::PreparaGaleria(*this);
      Invalidate();
      std::printf("gallery\n");
    }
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
    // The owner answers once its message loop runs, which a loaded machine
    // may put off for more than one request's wait.
    kt_platform::VentanaHeadless* otra = kt_platform::FindWindow(clase);
    for (int intento = 0; !otra && intento < 300; intento++) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      otra = kt_platform::FindWindow(clase);
    }
    if (!otra) {
      std::fprintf(stderr, "no instance found: %s\n", error.c_str());
      return 1;
    }
    kt_platform::PostMessage(otra, kMensajeControl, 15, 3);
    kt_platform::SetForegroundWindow(otra);
    std::printf("second\n");
    return 3;
  }
  if (argc > 3) {
    std::ifstream f(argv[3]);
    std::ostringstream t;
    t << f.rdbuf();
    galeria = t.str();
    // The skin's PNG images come through the PNG plug-in of the program
    // folder.
    TStringNomFitx::Set_Path_Exe((kt_platform::FromSystemPath(KT_BIN_DIR) + "\\kt_ventana_demo").c_str());
    Set_Consulta_PlugIns_Mapas(&Lista_Mapas_PlugIn);
    DString errores("");
    Lista_Mapas_PlugIn.Init("", "", "", errores);
  }
  TPDAUIEngineWinCE motor(nullptr, clase.c_str(), argv[2]);
  motor.skinsFolder = kt_platform::FromSystemPath(KT_BIN_DIR "/symbols/skins").c_str();
  if (!motor.mainWindow) return 1;
  motor.mainWindow->SetProcedimiento(
      [](kt_platform::VentanaHeadless& v, uint32_t m, uintptr_t w, intptr_t l) { return Procedimiento(&v, m, w, l); });
  std::printf("size %d %d landscape %d\n", UIEngineScreenWidth, UIEngineScreenHeight, UIEngineLandscape ? 1 : 0);
  std::fflush(stdout);
  PaginaDemo pagina(&motor);
  motor.ShowModal(&pagina);
  return kt_platform::CodigoSalida();
}
