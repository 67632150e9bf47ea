// A headless program window with the resource folder open, for the engine
// dialogs: a driver runs the next scripted step whenever a modal loop would
// wait and fails the test when none is left; taps go to controls of the
// topmost dialog; pictures are compared with reviewed PNG references.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "PasosDialogos.hpp"
#include "TestSupport.hpp"
#include "dialogs/toolkit/DialogoModal.hpp"
#include "dialogs/toolkit/Recursos.hpp"
#include "services/KartovelEngineInterface.hpp"
#include "graphics/IDCTestSupport.hpp"
#include "platform/ImageFile.hpp"
#include "platform/Window.hpp"
#include "platform/WindowBackEndHeadless.hpp"
#include "platform/WindowSystem.hpp"

namespace kt_test {

class VentanaPrueba : public ::testing::Test {
 protected:
  void SetUp() override {
    kt_platform::ReiniciaFinDelPrograma();
    kt_platform::RegisterClass(kt_platform::ClaseVentana{"KtVentanaPrueba", &ProcFondoDialogos, 0});
    v = kt_platform::CreateWindow("KtVentanaPrueba", "Prueba", true);
    ASSERT_NE(v, nullptr);
    b = dynamic_cast<kt_platform::BackEndHeadless*>(v->BackEnd());
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(kt_dialogos::Abre_Carpeta_Recursos(ResourcePath("VantoResources")));
    kt_dialogos::Set_Ventana_Programa(v);
    Set_Ventana_Padre_Dialogos(v);
    kt_dialogos::SetEsperaModal([this] {
      // A slow task's progress dialog (113) ends by itself on its timer:
      // the steps wait for the dialog under it.
      kt_dialogos::TDialogo* d = kt_dialogos::DialogoSuperior();
      if (b->GuionTerminado() && d && d->Plantilla().numero == 113) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return true;
      }
      return Siguiente_Paso(b, pasos);
    });
  }
  void TearDown() override {
    kt_dialogos::SetEsperaModal(nullptr);
    kt_dialogos::Set_Ventana_Programa(nullptr);
    Set_Ventana_Padre_Dialogos(nullptr);
    kt_dialogos::Abre_Carpeta_Recursos("");
    if (kt_platform::IsWindow(v)) kt_platform::DestroyWindow(v);
    kt_platform::UnregisterClass("KtVentanaPrueba");
    kt_platform::ReiniciaFinDelPrograma();
  }
  // Window pixels of a control of the topmost dialog (its centre, or dy
  // pixels below its top).
  static std::pair<int, int> Centro(int id, int dy = -1) {
    kt_dialogos::TDialogo* d = kt_dialogos::DialogoSuperior();
    const kt_platform::Rect r = d->RectItem(id);
    return {d->posicion.left + (r.left + r.right) / 2, d->posicion.top + (dy >= 0 ? r.top + dy : (r.top + r.bottom) / 2)};
  }
  void Paso(std::function<void()> f) { pasos.push_back(std::move(f)); }
  // After a change made from a step: the topmost dialog is drawn again
  // before the next step.
  void Redibuja() {
    if (kt_dialogos::TDialogo* d = kt_dialogos::DialogoSuperior()) d->cambiado = true;
    v->InvalidateRect(nullptr, false);
  }
  void Toca(int id, int dy = -1) {
    Paso([this, id, dy] {
      const auto [x, y] = Centro(id, dy);
      b->Tap(x, y);
    });
  }
  // The program window against tests/data/<carpeta>/<nombre> (written
  // there with KARTOVEL_REGENERA_DORADAS=1); a copy lands in the working
  // folder to look at.
  void ComparaDorada(const std::string& carpeta, const std::string& nombre, int tolerancia = 40) {
    ComparaPNG565(v->FrameBuffer(), nombre, DataPath(carpeta + "/" + nombre), tolerancia);
  }

  TempDir dir;
  ScopedEnv xdg{"XDG_RUNTIME_DIR", dir.path()};
  ScopedEnv backend{"KARTOVEL_BACKEND", "headless"};
  ScopedEnv dpi{"KARTOVEL_DPI", "96"};
  ScopedEnv pantalla{"KARTOVEL_SCREEN", "240x320"};
  kt_platform::VentanaHeadless* v = nullptr;
  kt_platform::BackEndHeadless* b = nullptr;
  std::deque<std::function<void()>> pasos;
};

}  // namespace kt_test
