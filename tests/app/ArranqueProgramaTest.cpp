// The program's start-up with the real engine, in a temporary program
// folder, home and settings store, on the headless back end driven by a
// script file, with a recording message box.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.hpp"
#include "app/WayrixApp.hpp"
#include "app/uiengine/PDAUIEngineWinCE.hpp"
#include "base/Mensaje.hpp"
#include "base/StringNomFitx.hpp"
#include "services/Config.hpp"
#include "services/ProcesosLentos.hpp"
#include "platform/Paths.hpp"
#include "app/pages/PagesInicio.hpp"
#include "platform/WindowBackEndHeadless.hpp"
#include "platform/WindowSystem.hpp"

namespace {

namespace fs = std::filesystem;
namespace kp = kt_platform;

// The datum file the build writes beside the program (tests run in
// build/test-home).
const char kDatumsGenerado[] = "../bin/datumsb.dat";

class CajaGrabadora : public TCajaMensajes {
 public:
  CajaGrabadora() { Set_Caja_Mensajes(this); }
  ~CajaGrabadora() override { Set_Caja_Mensajes(nullptr); }
  int Muestra(void*, const char* t, const char* c, unsigned) override {
    cajas.push_back(std::string(t ? t : "") + "|" + (c ? c : ""));
    return 1;
  }
  std::vector<std::string> cajas;
};

class ArranquePrograma : public testing::Test {
 protected:
  void SetUp() override {
    kp::ReiniciaFinDelPrograma();
    exe_ = TStringNomFitx::Ret_Path_Exe();
    path_exe_ = config_global.Path_EXE.c_str();
    fs::create_directories(prog());
    fs::copy(kt_test::ResourcePath("symbols"), prog() + "/symbols", fs::copy_options::recursive);
    config_global.Path_EXE = (kp::FromSystemPath(prog()) + "\\pathmira").c_str();
    TStringNomFitx::Set_Path_Exe(config_global.Path_EXE.c_str());
  }
  void TearDown() override {
    config_global.Path_EXE = path_exe_.c_str();
    TStringNomFitx::Set_Path_Exe((exe_ + "\\x").c_str());
    kp::ReiniciaFinDelPrograma();
  }
  std::string prog() const { return dir.file("prog"); }
  void Copia_Idioma() { fs::copy_file(kt_test::ResourcePath("idioma.def"), prog() + "/idioma.def"); }
  void Copia_Datums() { fs::copy_file(kDatumsGenerado, prog() + "/datumsb.dat"); }
  void Copia_PNG() { fs::copy_file(KT_PLUGIN_PNG, prog() + "/VantoPlugIn_PNG.so"); }
  void Guion(const std::string& texto) { kt_test::WriteFile(dir.file("script"), texto); }

  kt_test::TempDir dir;
  kt_test::ScopedEnv registro{"KARTOVEL_REGISTRY", dir.file("registry")};
  kt_test::ScopedEnv home{"HOME", dir.file("home")};
  kt_test::ScopedEnv xdg{"XDG_CONFIG_HOME", dir.file("home/.config")};
  kt_test::ScopedEnv runtime{"XDG_RUNTIME_DIR", dir.path()};
  kt_test::ScopedEnv backend{"KARTOVEL_BACKEND", "headless"};
  kt_test::ScopedEnv script{"KARTOVEL_HEADLESS_SCRIPT", dir.file("script")};
  kt_test::ScopedEnv screen{"KARTOVEL_SCREEN", "240x320"};
  kt_test::ScopedEnv dpi{"KARTOVEL_DPI", "96"};
  CajaGrabadora caja;
  DString exe_;
  std::string path_exe_;
};

TEST_F(ArranquePrograma, AnInterfaceWithoutItsTagStopsWithAnEmptyMessage) {
  Copia_Idioma();
  Copia_Datums();
  Copia_PNG();
  Guion("snapshot " + dir.file("splash.png") + "\n");
  TWayrixAppWinCE app(nullptr, "");
  app.engineInterface.etiqueta = 0;
  EXPECT_EQ(app.Run(), -1);
  EXPECT_EQ(caja.cajas, std::vector<std::string>{"|Kartovel"});
  // The splash was up, and the folders are the program's.
  ASSERT_NE(app.uiEngine, nullptr);
  const std::string x = kp::FromSystemPath(prog());
  EXPECT_EQ(std::string(app.uiEngine->skinsFolder.c_str()), x + "\\symbols\\skins");
  EXPECT_EQ(std::string(app.uiEngine->soundsFolder.c_str()), x + "\\symbols\\sounds");
}

TEST_F(ArranquePrograma, WithoutTheLanguageFileTheEnginesTextIsShown) {
  Copia_Datums();
  TWayrixAppWinCE app(nullptr, "");
  EXPECT_EQ(app.Run(), -1);
  // The program's one box carries the engine's text (the language reader
  // may have complained in its own box first).
  ASSERT_FALSE(caja.cajas.empty());
  EXPECT_EQ(caja.cajas.back(), "File Idioma.DEF not found!|Kartovel");
}

TEST_F(ArranquePrograma, WithoutThePngPlugInNoBoxComesFromTheProgram) {
  Copia_Idioma();
  Copia_Datums();
  TWayrixAppWinCE app(nullptr, "");
  EXPECT_EQ(app.Run(), -1);
  for (const std::string& c : caja.cajas) EXPECT_NE(c.substr(c.size() - 9), "|Kartovel") << c;
}

TEST_F(ArranquePrograma, TheAgreementDecides) {
  struct Caso {
    const char* teclas;
    int resultado;
  };
  // Accepted: the main page runs until the window's close box is confirmed.
  const Caso casos[] = {{"key 0x28\nkey 0x0D\nquiet\nsnapshot MAIN\nclose\nkey 0x28\nkey 0x0D\n", 0},
                        {"key 0x28\nkey 0x28\nkey 0x0D\n", -1}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.teclas);
    TearDown();
    fs::remove_all(prog());
    SetUp();
    Copia_Idioma();
    Copia_Datums();
    Copia_PNG();
    fs::remove(dir.file("main.png"));
    std::string teclas = c.teclas;
    const size_t principal = teclas.find("MAIN");
    if (principal != std::string::npos) teclas.replace(principal, 4, dir.file("main.png"));
    Guion(std::string("snapshot ") + dir.file("license.png") + "\n" + teclas);
    TWayrixAppWinCE app(nullptr, "");
    EXPECT_EQ(app.Run(), c.resultado);
    for (const std::string& b : caja.cajas) ADD_FAILURE() << b;
    EXPECT_NE(Ventana_Mensajes(), nullptr) << "the engine's second phase ran";
    EXPECT_FALSE(kt_test::ReadFile(dir.file("license.png")).empty());
    EXPECT_EQ(kt_test::ReadFile(dir.file("main.png")).empty(), c.resultado != 0) << "the main page was shown";
  }
}

TEST_F(ArranquePrograma, AStartWhileOneRunsRaisesItAndCreatesNothing) {
  kp::ClaseVentana clase;
  clase.nombre = "VANTOQUIVETMAINW";
  clase.procedimiento = &kp::DefWindowProc;
  ASSERT_TRUE(kp::RegisterClass(clase));
  kp::VentanaHeadless* otra = kp::CreateWindow(clase.nombre, "Wayrix", true);
  ASSERT_NE(otra, nullptr);
  TWayrixAppWinCE app(nullptr, "");
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(app.uiEngine, nullptr);
  EXPECT_TRUE(caja.cajas.empty());
  kp::DestroyWindow(otra);
  kp::UnregisterClass(clase.nombre);
}

TEST_F(ArranquePrograma, AStaleProgramPathIsReplacedByTheProgramsOwn) {
  config_global.Path_EXE = "\\elsewhere\\old\\pathmira";
  UseOwnProgramPath(config_global);
  EXPECT_EQ(std::string(config_global.Path_EXE.c_str()), kp::ExecutablePath());
  EXPECT_EQ(std::string(TStringNomFitx::Ret_Path_Exe().c_str()), TStringNomFitx(kp::ExecutablePath().c_str()).npath().c_str());
}

}  // namespace

namespace {

// The frames of a start: the splash, then the loading page while the map
// index is read (a map folder of 300 maps takes a while), then the
// agreement, which Down Down Return cancels.
TEST_F(ArranquePrograma, TheFramesGoFromTheSplashThroughReadingMapsToTheAgreement) {
  Copia_Idioma();
  Copia_Datums();
  Copia_PNG();
  const std::string mapas = dir.file("home/Documents/maps");
  fs::create_directories(mapas);
  fs::copy_file(kt_test::DataPath("ozimap/utm.bmp"), mapas + "/utm.bmp");
  const std::string calibracion = kt_test::ReadFile(kt_test::DataPath("ozimap/utm.map"));
  // Enough maps that reading them outlasts the loading page's first
  // frame in an optimised build too (300 were read before it was drawn).
  for (int i = 0; i < 2000; i++) kt_test::WriteFile(mapas + "/m" + std::to_string(i) + ".map", calibracion);
  std::vector<std::string> paginas;
  std::string titulo;
  kp::BackEndHeadless::Set_Observador([&](const kp::PixelBuffer&) {
    TPDAUIEngineElementPage* p = WayrixApp && WayrixApp->uiEngine ? WayrixApp->uiEngine->TopPage() : nullptr;
    std::string nombre = !p                                        ? "none"
                         : dynamic_cast<TPageSplash*>(p)           ? "splash"
                         : dynamic_cast<TPageLicense*>(p)          ? "agreement"
                         : dynamic_cast<TPageLoading*>(p)          ? "loading"
                                                                   : "other";
    if (auto* carga = dynamic_cast<TPageLoading*>(p)) titulo = carga->title.c_str();
    if (paginas.empty() || paginas.back() != nombre) {
      paginas.push_back(nombre);
      // The agreement's keys once it is on the screen.
      auto* v = WayrixApp ? static_cast<kp::VentanaHeadless*>(WayrixApp->mainWindow) : nullptr;
      if (auto* b = v ? dynamic_cast<kp::BackEndHeadless*>(v->BackEnd()) : nullptr; b && nombre == "agreement") {
        b->Key(0x28);
        b->Key(0x28);
        b->Key(0x0D);
      }
    }
  });
  Guion("");
  {
    // As the entry does: the slow tasks' display and the global.
    SetCallbackProcesosLentos(&SlowProcessHook);
    TWayrixAppWinCE app(nullptr, "");
    WayrixApp = &app;
    EXPECT_EQ(app.Run(), -1);
    WayrixApp = nullptr;
    SetCallbackProcesosLentos(nullptr);
  }
  kp::BackEndHeadless::Set_Observador(nullptr);
  EXPECT_EQ(paginas, (std::vector<std::string>{"splash", "loading", "agreement"}));
  EXPECT_EQ(titulo, "Reading maps");
  EXPECT_TRUE(fs::exists(prog() + "/indexmap.dat"));
}

}  // namespace
