// The program's start-up pages and its command dispatcher, on the headless
// window back end with the default skin of resources/ (or a skin folder of
// the test's own), a stepped clock, and a recording message box.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <thread>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "MotorVentanaPrueba.hpp"
#include "PilaPaginas.hpp"
#include "TestSupport.hpp"
#include "app/WayrixApp.hpp"
#include "app/pages/PagesInicio.hpp"
#include "app/uiengine/PDAUIEngineWidgets.hpp"
#include "base/Mensaje.hpp"
#include "base/StringNomFitx.hpp"
#include "services/ProcesosLentos.hpp"
#include "services/IdiomaDefGPS.hpp"
#include "base/MonitorProc.hpp"
#include "platform/ImageFile.hpp"
#include "platform/Paths.hpp"

namespace {

namespace kp = kt_platform;
using kt_test::MotorVentanaPrueba;

struct Caja {
  std::string texto, titulo;
};

class CajaGrabadora : public TCajaMensajes {
 public:
  CajaGrabadora() { Set_Caja_Mensajes(this); }
  ~CajaGrabadora() override { Set_Caja_Mensajes(nullptr); }
  int Muestra(void*, const char* t, const char* c, unsigned) override {
    cajas.push_back({t ? t : "", c ? c : ""});
    return 1;
  }
  std::vector<Caja> cajas;
};

class VistaEspia : public TVistaApp {
 public:
  int Ejecuta_Comanda_Obj(int id, TElementoGPS* e, bool flag, const char* texto) override {
    llamadas.push_back(id);
    elemento = e;
    EXPECT_FALSE(flag);
    EXPECT_EQ(texto, nullptr);
    return respuesta;
  }
  TElementoGPS* Elemento_Seleccionado() override { return seleccionado; }
  bool Carga_Mapa_Vectorial_Routing() override { return con_rutas; }
  bool Clear_All_b(bool guardar) override {
    EXPECT_TRUE(guardar);
    borrados++;
    return borra;
  }
  void Carga_AutoOpen(const char* path) override {
    abiertos.push_back(path);
    if (al_abrir) al_abrir();
  }
  void Guarda_Fin_Sesion() override {
    fines_sesion++;
    if (al_guardar_fin) al_guardar_fin();
  }

  std::vector<int> llamadas;
  TElementoGPS* elemento = nullptr;
  TElementoGPS* seleccionado = reinterpret_cast<TElementoGPS*>(0x1234);
  int respuesta = 0;
  bool con_rutas = false;
  bool borra = true;
  int borrados = 0;
  std::vector<std::string> abiertos;
  std::function<void()> al_abrir;        // the opening's own work
  std::function<void()> al_guardar_fin;  // the session end's own saves
  int fines_sesion = 0;
};

// The application on the test's window, with the default skin of the
// source tree (or another skins folder) and a spy for the view.
struct Programa : kt_test::PilaPaginas<Programa> {
  explicit Programa(const std::string& skins = kt_test::ResourcePath("symbols/skins"), const char* linea = "",
                    bool reloj_propio = true)
      : app(nullptr, linea) {
    // The shipped language, read by the engine's own definition (as its
    // first start-up phase does) from a program folder of its own.
    static const bool idioma = [this] {
      kt_test::TempDir prog;
      std::filesystem::copy_file(kt_test::ResourcePath("idioma.def"), prog.file("idioma.def"));
      const DString exe = TStringNomFitx::Ret_Path_Exe();
      TStringNomFitx::Set_Path_Exe((kp::FromSystemPath(prog.path()) + "\\pathmira").c_str());
      DString error;
      const bool ok = app.engineInterface.idioma_def->Init2(0, error, -1);
      TStringNomFitx::Set_Path_Exe((exe + "\\x").c_str());
      return ok;
    }();
    EXPECT_TRUE(idioma);
    WayrixApp = &app;
    app.uiEngine = m.motor.release();
    app.uiEngine->skinsFolder = kp::FromSystemPath(skins).c_str();
    app.uiEngine->skinName = "default";
    app.uiEngine->languageCallback = &LanguageTextHook;
    app.SetView(&vista);
    if (reloj_propio) app.uiEngine->mainWindow->BackEnd()->FijaReloj([this] { return reloj; });
  }
  ~Programa() { WayrixApp = nullptr; }
  kt_test::TempDir dir;
  CajaGrabadora cajas;
  MotorVentanaPrueba m;
  VistaEspia vista;
  TWayrixAppWinCE app;
  uint32_t reloj = 0;
};

std::string Texto(TPDAUIEngineElement* e) { return e ? e->label.c_str() : "<missing>"; }

TEST(PaginasInicio, SplashAndAboutShowTheVersion) {
  Programa p;
  EXPECT_EQ(std::string(p.app.version.c_str()), "0.8.y");
  TPageSplash splash(&p.app);
  p.Apila(splash);
  EXPECT_EQ(Texto(splash.FindElementById("lblVersion")), "0.8.y");
  const std::string foto = p.Foto("splash.png");
  p.Desapila(splash);

  TPageHelpAbout about(&p.app);
  p.Apila(about);
  EXPECT_EQ(Texto(about.lblVersion), "0.8.y");
  p.Foto("about.png");
  // The about page's only button closes it with true, so the caller refreshes.
  TPDAUIEngineCommand c;
  c.command = "Cancel";
  about.OnCommand(c);
  EXPECT_TRUE(about.closed);
  EXPECT_EQ(about.result, 1);
  p.Desapila(about);
  EXPECT_TRUE(p.cajas.cajas.empty());
  EXPECT_FALSE(kt_test::ReadFile(foto).empty());
}

TEST(PaginasInicio, LoadingPageFollowsItsMonitor) {
  Programa p;
  TMonitorProc monitor;
  bool cancelado_llamante = false;
  TPageLoading page(&p.app, monitor, "", nullptr, cancelado_llamante);
  p.Apila(page);
  ASSERT_TRUE(page.pgbProgressBar && page.btnCancel && page.lblMessage && page.boxMessageVariable);
  // No title: the program's name; no message: neither line is shown; no
  // progress yet: no bar, and Cancel disabled.
  EXPECT_EQ(Texto(page.lblTitle), "Wayrix");
  EXPECT_FALSE(page.lblMessage->visible);
  EXPECT_FALSE(page.boxMessageVariable->visible);
  EXPECT_FALSE(page.pgbProgressBar->visible);
  EXPECT_FALSE(page.btnCancel->enabled);

  monitor.texto_proceso = "Reading maps";
  monitor.Start(100);
  monitor.Incre(40);
  p.Hasta(240);  // the page looks at its task every 10 ms
  EXPECT_FALSE(page.pgbProgressBar->visible) << "refreshed before its period";
  p.Hasta(250);
  EXPECT_TRUE(page.pgbProgressBar->visible);
  EXPECT_EQ(page.pgbProgressBar->value, 40);
  EXPECT_TRUE(page.btnCancel->enabled);
  EXPECT_EQ(Texto(page.lblMessageVariable), "Reading maps");
  p.Foto("loading.png");

  // Cancel disables itself at once and asks the monitor to stop; the page
  // waits for the task to end, and never writes the caller's flag.
  TPDAUIEngineCommand c;
  c.command = "Cancel";
  page.OnCommand(c);
  EXPECT_FALSE(page.btnCancel->enabled);
  EXPECT_TRUE(monitor.HayStop());
  p.Hasta(500);
  EXPECT_FALSE(page.btnCancel->enabled);
  EXPECT_FALSE(page.closed);
  monitor.finalizado = true;
  p.Hasta(750);
  EXPECT_TRUE(page.closed);
  EXPECT_EQ(page.result, 1);
  EXPECT_FALSE(cancelado_llamante);
  p.Desapila(page);
}

TEST(PaginasInicio, LoadingPageShowsTitleMessageAndLimitsTheBar) {
  Programa p;
  TMonitorProc monitor;
  monitor.Start(10);
  monitor.Incre(25);  // 250 %
  bool cancelado = false;
  TPageLoading page(&p.app, monitor, "Building the index", "Maps", cancelado);
  p.Apila(page);
  EXPECT_EQ(Texto(page.lblTitle), "Maps");
  EXPECT_EQ(Texto(page.lblMessage), "Building the index");
  EXPECT_TRUE(page.lblMessage->visible);
  EXPECT_TRUE(page.boxMessageVariable->visible);
  EXPECT_EQ(page.pgbProgressBar->value, page.pgbProgressBar->maximumValue);
  p.Desapila(page);
}

TEST(PaginasInicio, MessagePageKinds) {
  struct Caso {
    int kind;
    bool ok, cancel;
    bool titulo;
  };
  const Caso casos[] = {{0, true, false, true}, {1, true, false, true}, {2, true, true, true}, {7, true, true, false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.kind);
    Programa p;
    TPageMessageBox page(&p.app);
    page.kind = c.kind;
    page.text = "Leave the program?";
    p.Apila(page);
    ASSERT_TRUE(page.btnOk && page.btnCancel && page.lblTitle);
    EXPECT_EQ(page.btnOk->visible, c.ok);
    EXPECT_EQ(page.btnCancel->visible, c.cancel);
    EXPECT_EQ(Texto(page.lblText), "Leave the program?");
    EXPECT_EQ(Texto(page.lblTitle), c.titulo ? "Kartovel Wayrix" : "");
    if (c.kind == 2) p.Foto("message.png");
    p.Desapila(page);
  }
}

TEST(PaginasInicio, AgreementOkOpensTheCommandLineAndCancelDeclines) {
  {
    Programa p(kt_test::ResourcePath("symbols/skins"), "\\tmp\\walk.gpx");
    TPageLicense page(&p.app);
    p.Apila(page);
    EXPECT_EQ(Texto(page.lblLicense), kt_test::ReadFile(kt_test::ResourcePath("symbols/skins/default/license.txt")));
    EXPECT_FALSE(Texto(page.lblLicense).empty());
    p.Foto("license.png");
    p.Desapila(page);
    // Ok is the first focusable element: Down then Return accept.
    p.Entrada().Key(static_cast<int>(kp::kVkDown));
    p.Entrada().Key(static_cast<int>(kp::kVkReturn));
    EXPECT_EQ(p.app.uiEngine->ShowModal(&page), 1);
    EXPECT_EQ(p.vista.abiertos, std::vector<std::string>{"\\tmp\\walk.gpx"});
  }
  {
    Programa p;
    TPageLicense page(&p.app);
    p.Entrada().Key(static_cast<int>(kp::kVkDown));
    p.Entrada().Key(static_cast<int>(kp::kVkDown));
    p.Entrada().Key(static_cast<int>(kp::kVkReturn));
    EXPECT_EQ(p.app.uiEngine->ShowModal(&page), 0);
    EXPECT_TRUE(p.vista.abiertos.empty());
  }
}

TEST(PaginasInicio, MissingFilesAndElements) {
  kt_test::TempDir skins;
  std::filesystem::create_directories(skins.path() + "/default");
  // No license.txt: an empty text. A message page without its Cancel
  // button: one report, and the page goes on without it.
  kt_test::WriteFile(skins.path() + "/default/pageLicense.xml",
                     R"(<page><label id="lblLicense"/><button label="Ok" oncommand="Ok"/></page>)");
  kt_test::WriteFile(skins.path() + "/default/pageMessageBox.xml",
                     R"(<page><label id="lblTitle"/><label id="lblText"/><button id="btnOk" oncommand="Ok"/></page>)");
  Programa p(skins.path());
  TPageLicense license(&p.app);
  p.Apila(license);
  ASSERT_NE(license.lblLicense, nullptr);
  EXPECT_EQ(Texto(license.lblLicense), "");
  p.Desapila(license);
  EXPECT_TRUE(p.cajas.cajas.empty());

  TPageMessageBox box(&p.app);
  box.kind = 2;
  p.Apila(box);
  EXPECT_EQ(box.btnCancel, nullptr);
  ASSERT_EQ(p.cajas.cajas.size(), 1u);
  EXPECT_EQ(p.cajas.cajas[0].texto, "Element 'btnCancel' not found in xml");
  EXPECT_EQ(p.cajas.cajas[0].titulo, "");
  p.Desapila(box);

  // No page file at all: every id in the loading page's order, and the
  // about page's version silently.
  p.cajas.cajas.clear();
  TMonitorProc monitor;
  bool cancelado = false;
  TPageLoading loading(&p.app, monitor, "", "", cancelado);
  p.Apila(loading);
  std::vector<std::string> textos;
  for (const Caja& c : p.cajas.cajas) textos.push_back(c.texto);
  const std::vector<std::string> esperados = {
      "Element 'lblTitle' not found in xml",          "Element 'lblMessage' not found in xml",
      "Element 'boxMessageVariable' not found in xml", "Element 'lblMessageVariable' not found in xml",
      "Element 'pgbProgressBar' not found in xml",    "Element 'btnCancel' not found in xml"};
  EXPECT_EQ(textos, esperados);
  p.Desapila(loading);
  p.cajas.cajas.clear();
  TPageHelpAbout about(&p.app);
  p.Apila(about);
  EXPECT_TRUE(p.cajas.cajas.empty());
  p.Desapila(about);
}

TEST(PaginasInicio, CommandDispatcher) {
  // 230 and 2509 go to the view and mark the data panels only when it did
  // something; an unlisted id goes there with the selected element.
  struct Caso {
    int id, respuesta;
    bool paneles;
  };
  const Caso casos[] = {{230, 0, false}, {230, 1, true}, {2509, 0, false}, {2509, 3, true}, {9999, 5, false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.id);
    Programa p;
    p.vista.respuesta = c.respuesta;
    EXPECT_EQ(p.app.ExecuteCommand(c.id), c.respuesta);
    EXPECT_EQ(p.vista.llamadas, std::vector<int>{c.id});
    EXPECT_EQ(p.vista.elemento, p.vista.seleccionado);
    EXPECT_EQ(p.app.dataPanelsChanged, c.paneles);
  }
}

TEST(PaginasInicio, ExitAndRoadMapCommandsAskThroughTheMessagePage) {
  struct Caso {
    int id;
    std::vector<int> teclas;
    bool borra;
    int resultado;
    bool salir;
    int borrados;
  };
  const int D = static_cast<int>(kp::kVkDown), R = static_cast<int>(kp::kVkReturn);
  const Caso casos[] = {
      {506, {D, D, R}, true, 0, false, 0},  // Cancel
      {506, {D, R}, false, 0, false, 1},    // Ok, but the data stay open
      {506, {D, R}, true, 1, true, 1},      // Ok
      {272, {D, R}, true, 0, false, 0},     // no road map: the notice only
      {2508, {D, R}, true, 0, false, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.id);
    Programa p;
    p.vista.borra = c.borra;
    p.app.exitRequested = c.id == 506;  // a refused exit clears it
    p.Entrada().Snapshot(p.dir.file("box.png"));
    for (int k : c.teclas) p.Entrada().Key(k);
    EXPECT_EQ(p.app.ExecuteCommand(c.id), c.resultado);
    EXPECT_EQ(p.app.exitRequested, c.salir);
    EXPECT_EQ(p.vista.borrados, c.borrados);
    EXPECT_TRUE(p.vista.llamadas.empty());
    EXPECT_TRUE(p.vista.abiertos.empty());
    EXPECT_TRUE(p.Entrada().Errores().empty());
    EXPECT_FALSE(kt_test::ReadFile(p.dir.file("box.png")).empty()) << "the message page never ran";
  }
}

TEST(PaginasInicio, AboutCommandRunsTheAboutPage) {
  Programa p;
  p.Entrada().Key(static_cast<int>(kp::kVkDown));
  p.Entrada().Key(static_cast<int>(kp::kVkReturn));
  EXPECT_EQ(p.app.ExecuteCommand(1504), 1);
  EXPECT_TRUE(p.vista.llamadas.empty());
}

// Half a second of work in ten steps, as a slow engine task.
bool TareaLenta(void*, DString&, TMonitorProc* monitor) {
  monitor->texto_proceso = "Reading maps";
  monitor->Start(10);
  for (int i = 0; i < 10; i++) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    monitor->Incre(1);
  }
  return true;
}

TEST(PaginasInicio, TheEnginesSlowTaskRunsUnderTheLoadingPage) {
  // The real clock: the page's timer and the task's thread run in time.
  Programa p(kt_test::ResourcePath("symbols/skins"), "", false);
  SetCallbackProcesosLentos(&SlowProcessHook);
  // Taken once the loading page is up and quiet.
  p.Entrada().Snapshot(p.dir.file("lenta.png"));
  DString error;
  EXPECT_TRUE(Ejecuta_Proceso_Lento(&TareaLenta, nullptr, error, "Reading maps", "Kartovel Wayrix", true, nullptr,
                                    false));
  SetCallbackProcesosLentos(nullptr);
  EXPECT_TRUE(p.cajas.cajas.empty());
  EXPECT_EQ(p.app.uiEngine->pages.Numero(), 0);
  EXPECT_FALSE(kt_test::ReadFile(p.dir.file("lenta.png")).empty()) << "no page ran while the task worked";
}

// A loading page whose first look at its task runs out of memory, as a
// repaint does while a task on another thread holds nearly all of it.
std::atomic<bool> sin_memoria_lanzado{false};
class PaginaSinMemoria : public TPageLoading {
 public:
  using TPageLoading::TPageLoading;
  void OnTimer() override {
    if (!sin_memoria_lanzado.exchange(true)) throw std::bad_alloc();
    TPageLoading::OnTimer();
  }
};

TWayrixApp* app_sin_memoria = nullptr;
bool MuestraSinMemoria(TMonitorProc& monitor, const char* title, const char* message, bool& cancelled) {
  PaginaSinMemoria page(app_sin_memoria, monitor, message, title, cancelled);
  return app_sin_memoria->uiEngine->ShowModal(&page) != 0;
}

// A read that takes all the memory and fails once the page has run out too.
bool TareaSinMemoria(void*, DString& error, TMonitorProc*) {
  while (!sin_memoria_lanzado) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  error = "Exception TTareaProcesosLentos::Execute std::bad_alloc";
  return false;
}

// An allocation that fails on the interface thread while a slow task runs
// ends neither the program nor the page: the message is dropped, the page
// follows the task to its end, and the task's failure comes back.
TEST(PaginasInicio, OutOfMemoryOnTheInterfaceThreadLeavesTheTaskItsError) {
  Programa p(kt_test::ResourcePath("symbols/skins"), "", false);
  app_sin_memoria = &p.app;
  sin_memoria_lanzado = false;
  SetCallbackProcesosLentos(&MuestraSinMemoria);
  DString error;
  EXPECT_FALSE(Ejecuta_Proceso_Lento(&TareaSinMemoria, nullptr, error, "Opening", "big.gpx", true, nullptr, false));
  SetCallbackProcesosLentos(nullptr);
  EXPECT_TRUE(sin_memoria_lanzado);
  EXPECT_STREQ(error.c_str(), "Exception TTareaProcesosLentos::Execute std::bad_alloc");
  EXPECT_EQ(p.app.uiEngine->pages.Numero(), 0);
  EXPECT_FALSE(Hay_Proceso_Lento());
}

// A loading page that closes once its task has ended, and a signal ending
// the session (a logout) comes in the very handling that closed it: the
// page's loop then leaves at the next message without dispatching it.
std::atomic<bool> pagina_senal_arriba{false};
class PaginaCierraConSenal : public TPageLoading {
 public:
  using TPageLoading::TPageLoading;
  void BindElements() override {
    TPageLoading::BindElements();
    pagina_senal_arriba = true;
  }
  void OnTimer() override {
    TPageLoading::OnTimer();
    if (closed && !senal_dada) {
      senal_dada = true;
      raise(SIGTERM);
    }
  }
  bool senal_dada = false;
};

TWayrixApp* app_senal = nullptr;
bool MuestraCierraConSenal(TMonitorProc& monitor, const char* title, const char* message, bool& cancelled) {
  PaginaCierraConSenal page(app_senal, monitor, message, title, cancelled);
  return app_senal->uiEngine->ShowModal(&page) != 0;
}

// A read that ends once its page is up, so that the page's own timer sees
// the end (and closes it), not its first look as it loads.
bool TareaTrasLaPagina(void*, DString&, TMonitorProc*) {
  while (!pagina_senal_arriba) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

// A save at the end of the session, as the recording track's: a slow task.
bool TareaGuardaFin(void*, DString&, TMonitorProc*) { return true; }

// The agreement accepted, the command line's file read under its loading
// page, and SIGTERM as that page closes: the session ends all the same,
// and with it every loop, the agreement's and then the main page's (which
// would otherwise wait for ever). Its saves, slow tasks themselves, run
// once the read has left the slot they need: as the loops have ended.
TEST(PaginasInicio, AnEndSignalAsTheLoadingPageClosesEndsTheSession) {
  Programa p(kt_test::ResourcePath("symbols/skins"), "\\tmp\\changed.igc", false);
  p.app.uiEngine->endSessionCallback = &EndSessionHook;
  app_senal = &p.app;
  pagina_senal_arriba = false;
  p.vista.al_abrir = [] {
    DString error;
    EXPECT_TRUE(Ejecuta_Proceso_Lento(&TareaTrasLaPagina, nullptr, error, "Opening", "changed.igc", true, nullptr,
                                      false));
  };
  std::vector<std::string> guardados;
  p.vista.al_guardar_fin = [&guardados] {
    DString error;
    const bool ok = Ejecuta_Proceso_Lento(&TareaGuardaFin, nullptr, error, "Saving", "track.igc", true, nullptr, false);
    guardados.push_back(ok ? "saved" : error.c_str());
  };
  SetCallbackProcesosLentos(&MuestraCierraConSenal);
  TPageLicense license(&p.app);
  p.Entrada().Key(static_cast<int>(kp::kVkDown));
  p.Entrada().Key(static_cast<int>(kp::kVkReturn));
  EXPECT_EQ(p.app.uiEngine->ShowModal(&license), 1);
  EXPECT_EQ(p.vista.abiertos, std::vector<std::string>{"\\tmp\\changed.igc"});
  EXPECT_TRUE(pagina_senal_arriba);
  EXPECT_TRUE(p.app.sessionEnded);
  // What the main page's loop would get: the end, nothing to wait for.
  kp::MSG m;
  while (kp::PeekMessage(m)) kp::DispatchMessage(m);
  EXPECT_TRUE(kp::FinDelPrograma());
  EXPECT_EQ(p.app.uiEngine->pages.Numero(), 0);
  EXPECT_FALSE(Hay_Proceso_Lento());
  // As the program's end does, under its own loading page.
  SetCallbackProcesosLentos(&SlowProcessHook);
  p.app.SaveEndedSession();
  p.app.SaveEndedSession();
  SetCallbackProcesosLentos(nullptr);
  EXPECT_EQ(p.vista.fines_sesion, 1);
  EXPECT_EQ(guardados, std::vector<std::string>{"saved"});
  EXPECT_TRUE(p.cajas.cajas.empty());
}

// A question that would wait for an answer for two seconds; 9 when
// nobody answered.
class CajaConPlazo : public TPageMessageBox {
 public:
  using TPageMessageBox::TPageMessageBox;
  void BindElements() override {
    TPageMessageBox::BindElements();
    StartTimer(2000);
  }
  void OnTimer() override { Close(9); }
};

// SIGTERM while nothing slow runs (a question waits on the screen, or the
// main page): the session's save runs at once, and a box it shows (an
// error) ends unanswered, as every loop does; after the exit command has
// closed the data (it saved them) there is nothing more to save.
TEST(PaginasInicio, AnEndSignalSavesOnceWithoutWaitingForAnAnswer) {
  struct Caso {
    const char* legend;
    bool pregunta;  // the leave question is up as the signal comes
    bool salida;    // the exit command has run
    int fines;
  };
  const Caso casos[] = {
      {"the main page", false, false, 1},
      {"the leave question", true, false, 1},
      {"after the exit command", false, true, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    Programa p(kt_test::ResourcePath("symbols/skins"), "", false);
    p.app.uiEngine->endSessionCallback = &EndSessionHook;
    p.app.exitRequested = c.salida;
    std::vector<int> respuestas;
    p.vista.al_guardar_fin = [&] {
      CajaConPlazo caja(&p.app);
      caja.text = "Cannot save the track.";
      respuestas.push_back(p.app.uiEngine->ShowModal(&caja));
    };
    if (c.pregunta) {
      bool dada = false;
      kp::BackEndHeadless::Set_Observador([&](const kp::PixelBuffer&) {
        if (!dada && dynamic_cast<TPageMessageBox*>(p.app.uiEngine->TopPage())) {
          dada = true;
          raise(SIGTERM);
        }
      });
      EXPECT_EQ(p.app.ExecuteCommand(506), 0);
      kp::BackEndHeadless::Set_Observador(nullptr);
      EXPECT_TRUE(dada);
      EXPECT_EQ(p.vista.borrados, 0) << "no answer: the data were not closed";
    } else {
      raise(SIGTERM);
      kp::MSG m;
      while (kp::PeekMessage(m)) kp::DispatchMessage(m);
    }
    EXPECT_TRUE(p.app.sessionEnded);
    EXPECT_TRUE(kp::FinDelPrograma());
    p.app.SaveEndedSession();
    EXPECT_EQ(p.vista.fines_sesion, c.fines);
    EXPECT_EQ(respuestas, std::vector<int>(c.fines, 0)) << "the box of the save was not answered";
    EXPECT_EQ(p.app.exitRequested, c.salida);
  }
}

}  // namespace
