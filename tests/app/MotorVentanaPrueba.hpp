// The window back end of the user-interface engine under test: a real
// TPDAUIEngineWinCE on a headless main window of 240 x 320 at 96 dpi (or
// what the test asks), with the class socket in a folder of its own, and a
// page class that builds itself from a description text and records the
// commands that reach it.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.hpp"
#include "app/uiengine/PDAUIEngineElementPage.hpp"
#include "app/uiengine/PDAUIEngineWinCE.hpp"
#include "app/uiengine/PDAUIEngineXml.hpp"
#include "platform/Paths.hpp"
#include "platform/Sonido.hpp"
#include "platform/WindowBackEndHeadless.hpp"
#include "platform/WindowSystem.hpp"

namespace kt_test {

struct ComandoRecibido {
  TPDAUIEngineElement* source;
  std::string command;
  uintptr_t wParam;
  intptr_t lParam;
};

// A plain element (boxes are never hit themselves) added to a box of the
// description at every load: {box id, id, command, width, height}.
struct Hoja {
  std::string padre, id, comando;
  int ancho, alto;
};

class PaginaPrueba : public TPDAUIEngineElementPage {
 public:
  PaginaPrueba(TPDAUIEngine* e, std::string descripcion, std::vector<Hoja> h = {})
      : TPDAUIEngineElementPage(e), hojas(std::move(h)), texto_(std::move(descripcion)) {}
  void LoadFromXml(TPDAUIEngine* en, TPDAUIEngineElementPage* p, TPDAUIEngineElement* padre,
                   const TPDAUIEngineXml* x) override {
    if (x || texto_.empty()) {
      TPDAUIEngineElementPage::LoadFromXml(en, p, padre, x);
      return;
    }
    TPDAUIEngineXml xml;
    ParseXml(xml, texto_.c_str());
    TPDAUIEngineElementPage::LoadFromXml(en, p, padre, &xml);
    for (const Hoja& h : hojas) {
      auto* caja = dynamic_cast<TPDAUIEngineElementBox*>(FindElementById(h.padre.c_str()));
      if (!caja) continue;
      auto* e = new TPDAUIEngineElement;
      e->id = h.id.c_str();
      e->command = h.comando.c_str();
      e->minimumWidth = h.ancho;
      e->minimumHeight = h.alto;
      caja->AddChild(e, nullptr);
    }
  }
  void OnCommand(const TPDAUIEngineCommand& c) override {
    comandos.push_back({c.source, c.command.c_str(), c.wParam, c.lParam});
    if (alComando) alComando(c);
  }
  TPDAUIEngineElement* Busca(const char* clave) { return FindElementById(clave); }
  std::vector<std::string> Textos() const {
    std::vector<std::string> t;
    for (const auto& c : comandos) t.push_back(c.command);
    return t;
  }

  std::vector<Hoja> hojas;
  std::vector<ComandoRecibido> comandos;
  std::function<void(const TPDAUIEngineCommand&)> alComando;

 private:
  std::string texto_;
};

// Records the sounds played (the engine's sound thread plays them).
class OidoFalso : public kt_platform::ReproductorSonido {
 public:
  OidoFalso() { antes_ = kt_platform::Instala_Reproductor(this); }
  ~OidoFalso() override { kt_platform::Instala_Reproductor(antes_); }
  void Reproduce(const char* f) override {
    std::lock_guard<std::mutex> g(m_);
    oidos_.push_back(f);
  }
  void Pitido() override {}
  // Waits up to 2 s for n sounds; the last one heard ("" when fewer).
  std::string Espera(size_t n) {
    for (int i = 0; i < 200; i++) {
      {
        std::lock_guard<std::mutex> g(m_);
        if (oidos_.size() >= n) return oidos_.back();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
  }
  size_t Cuantos() {
    std::lock_guard<std::mutex> g(m_);
    return oidos_.size();
  }

 private:
  kt_platform::ReproductorSonido* antes_ = nullptr;
  std::mutex m_;
  std::vector<std::string> oidos_;
};

// Every sound of the test program is heard by a recorder, so that the
// engine's sound thread never opens the audio device (installed before
// main, never removed; a test's own recorder sits on top of it).
inline OidoFalso* const kSilencio = new OidoFalso;

// The screen the engine measures from its window (size, factor,
// orientation: globals), put back as it was when a test's engine is gone,
// so that the tests after it find what they would find alone.
class PantallaGuardada {
 public:
  PantallaGuardada()
      : ancho_(UIEngineScreenWidth), alto_(UIEngineScreenHeight), factor_(UIEngineScreenFactor),
        apaisada_(UIEngineLandscape) {}
  ~PantallaGuardada() {
    UIEngineScreenWidth = ancho_;
    UIEngineScreenHeight = alto_;
    UIEngineScreenFactor = factor_;
    UIEngineLandscape = apaisada_;
  }
  PantallaGuardada(const PantallaGuardada&) = delete;
  PantallaGuardada& operator=(const PantallaGuardada&) = delete;

 private:
  int ancho_, alto_, factor_;
  bool apaisada_;
};

class MotorVentanaPrueba {
 public:
  explicit MotorVentanaPrueba(const char* pantalla = "240x320", const char* ppp = "96")
      : screen_("KARTOVEL_SCREEN", pantalla), dpi_("KARTOVEL_DPI", ppp) {
    kt_platform::ReiniciaFinDelPrograma();
    motor = std::make_unique<TPDAUIEngineWinCE>(nullptr, "KartovelPrueba", "Kartovel");
    kt_platform::ReiniciaFinDelPrograma();
  }
  ~MotorVentanaPrueba() {
    motor.reset();
    kt_platform::ReiniciaFinDelPrograma();
  }
  kt_platform::BackEndHeadless& Entrada() {
    return *static_cast<kt_platform::BackEndHeadless*>(motor->mainWindow->BackEnd());
  }
  kt_platform::VentanaHeadless* Ventana() { return motor->mainWindow; }
  intptr_t Envia(uint32_t m, uintptr_t w = 0, intptr_t l = 0) { return motor->HandleMessage(m, w, l); }
  // Pushes a page as ShowModal does, without its loop.
  void Apila(TPDAUIEngineElementPage& p) {
    motor->pages.Inserta_En_VectorP(&p, -1);
    p.LoadFromXml(motor.get(), nullptr, nullptr, nullptr);
    p.SetBounds(0, 0, UIEngineScreenWidth, UIEngineScreenHeight);
  }
  void Desapila() { motor->pages.Extrae(motor->pages.Numero() - 1); }

  TempDir runtime_;
  ScopedEnv xdg_{"XDG_RUNTIME_DIR", runtime_.path()};
  ScopedEnv backend_{"KARTOVEL_BACKEND", "headless"};
  ScopedEnv script_{"KARTOVEL_HEADLESS_SCRIPT", ""};
  ScopedEnv screen_;
  ScopedEnv dpi_;
  PantallaGuardada pantalla_;
  std::unique_ptr<TPDAUIEngineWinCE> motor;
};

// The engine with a page pushed and a clock the test steps.
struct Banco {
  explicit Banco(const std::string& xml, const std::string& skins = {}) : pagina(m.motor.get(), xml) {
    if (!skins.empty()) m.motor->skinsFolder = kt_platform::FromSystemPath(skins).c_str();
    m.Ventana()->BackEnd()->FijaReloj([this] { return reloj; });
    m.motor->soundsFolder = "\\snd";
    m.Apila(pagina);
  }
  ~Banco() { m.Desapila(); }
  // Dispatches everything ready at time t [ms].
  void Hasta(uint32_t t) {
    reloj = t;
    kt_platform::MSG msg;
    while (kt_platform::PeekMessage(msg)) kt_platform::DispatchMessage(msg);
  }
  void Pluma(uint32_t mensaje, TPDAUIEngineElement* e) {
    const TRectIG r = e->GetScreenRect();
    m.Envia(mensaje, mensaje == kt_platform::kWmLButtonDown ? kt_platform::kMkLButton : 0, kt_platform::LParamPunto(r.left + 2, r.top + 2));
  }
  MotorVentanaPrueba m;
  uint32_t reloj = 0;
  PaginaPrueba pagina;
};

}  // namespace kt_test
