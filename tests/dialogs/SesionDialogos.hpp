// A program window (headless) for driving dialogs in tests: a step driver
// runs the next scripted step whenever a modal loop would wait and fails
// the test when none is left; helpers tap a control or a point of the
// topmost dialog and compare the window with a reviewed picture
// (KARTOVEL_REGENERA_DORADAS=1 writes it).
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "PasosDialogos.hpp"
#include "TestSupport.hpp"
#include "dialogs/toolkit/Dialogo.hpp"
#include "dialogs/toolkit/DialogoModal.hpp"
#include "graphics/IDCTestSupport.hpp"
#include "platform/ImageFile.hpp"
#include "platform/Window.hpp"
#include "platform/WindowBackEndHeadless.hpp"
#include "platform/WindowSystem.hpp"

namespace kt_test {

class SesionDialogos : public ::testing::Test {
 protected:
  void SetUp() override { Abre(240, 320); }
  void TearDown() override { Cierra(); }
  void Abre(int w, int h) {
    kt_platform::ReiniciaFinDelPrograma();
    pantalla = std::make_unique<ScopedEnv>("KARTOVEL_SCREEN", std::to_string(w) + "x" + std::to_string(h));
    kt_platform::RegisterClass(kt_platform::ClaseVentana{"KtSesionDialogos", &ProcFondoDialogos, 0});
    v = kt_platform::CreateWindow("KtSesionDialogos", "Prueba", true);
    ASSERT_NE(v, nullptr);
    b = dynamic_cast<kt_platform::BackEndHeadless*>(v->BackEnd());
    ASSERT_NE(b, nullptr);
    // The input's clock stands still unless a step moves it: two taps in a
    // row are a double tap however slowly the machine runs.
    b->FijaReloj([this] { return reloj; });
    kt_dialogos::SetEsperaModal([this] { return Siguiente_Paso(b, pasos, falla_sin_pasos); });
  }
  void Cierra() {
    kt_dialogos::SetEsperaModal(nullptr);
    if (kt_platform::IsWindow(v)) kt_platform::DestroyWindow(v);
    kt_platform::UnregisterClass("KtSesionDialogos");
    kt_platform::ReiniciaFinDelPrograma();
  }
  // A point of the topmost dialog's surface in window pixels.
  static std::pair<int, int> Ventana(int x, int y) {
    kt_dialogos::TDialogo* d = kt_dialogos::DialogoSuperior();
    return {d->posicion.left + x, d->posicion.top + y};
  }
  static std::pair<int, int> Centro(int id) {
    const kt_platform::Rect r = kt_dialogos::DialogoSuperior()->RectItem(id);
    return Ventana((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  void Toca(int id) {
    pasos.push_back([this, id] {
      const auto [x, y] = Centro(id);
      b->Tap(x, y);
    });
  }
  // A tap at a surface point of the topmost dialog, worked out when the
  // step runs.
  void TocaEn(std::function<std::pair<int, int>()> punto) {
    pasos.push_back([this, punto] {
      const auto [sx, sy] = punto();
      const auto [x, y] = Ventana(sx, sy);
      b->Tap(x, y);
    });
  }
  void Paso(std::function<void()> f) { pasos.push_back(std::move(f)); }
  // Moves the input's clock on [ms].
  void Avanza(uint32_t ms) {
    pasos.push_back([this, ms] { reloj += ms; });
  }
  void Tecla(int vk) {
    pasos.push_back([this, vk] { b->Key(vk); });
  }
  // The window against tests/data/<relativo> (a PNG); at most `tolerancia`
  // pixels may differ. The picture is also written to /tmp/<file name>.
  void ComparaConDorada(const std::string& relativo, int tolerancia = 40) {
    const kt_platform::PixelBuffer& fb = v->FrameBuffer();
    const std::string nombre = relativo.substr(relativo.find_last_of('/') + 1);
    ComparaPNG565(fb, "/tmp/" + nombre, DataPath(relativo), tolerancia);
  }

  TempDir dir;
  ScopedEnv xdg{"XDG_RUNTIME_DIR", dir.path()};
  ScopedEnv backend{"KARTOVEL_BACKEND", "headless"};
  ScopedEnv dpi{"KARTOVEL_DPI", "96"};
  std::unique_ptr<ScopedEnv> pantalla;
  kt_platform::VentanaHeadless* v = nullptr;
  kt_platform::BackEndHeadless* b = nullptr;
  std::deque<std::function<void()>> pasos;
  bool falla_sin_pasos = true;
  uint32_t reloj = 100000;
};

}  // namespace kt_test
