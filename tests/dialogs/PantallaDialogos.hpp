// Test fixture for the engine dialogs: a headless program window of
// 240 x 320 at 96 dpi with the resource folder of the source tree, the
// shipped language file, the engine dialogs registered, and a step driver
// that runs the next scripted step whenever a modal loop would wait (a
// dialog still waiting with no step left fails the test). Steps tap
// controls, type and look at the topmost dialog.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "IdiomaMotor.hpp"
#include "PasosDialogos.hpp"
#include "TestSupport.hpp"
#include "dialogs/DialogosKartovel.hpp"
#include "dialogs/toolkit/Dialogo.hpp"
#include "dialogs/toolkit/DialogoModal.hpp"
#include "dialogs/toolkit/HojaPropiedades.hpp"
#include "dialogs/toolkit/ListView.hpp"
#include "dialogs/toolkit/Recursos.hpp"
#include "services/KartovelEngineInterface.hpp"
#include "graphics/IDCTestSupport.hpp"
#include "platform/ImageFile.hpp"
#include "platform/Window.hpp"
#include "platform/WindowBackEndHeadless.hpp"
#include "platform/WindowSystem.hpp"

namespace kt_test {

namespace kd = kt_dialogos;
namespace kp = kt_platform;

class PantallaDialogos : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(Lee_Idioma_Motor(error)) << error.c_str();
  }
  void SetUp() override {
    kp::ReiniciaFinDelPrograma();
    kp::RegisterClass(kp::ClaseVentana{"KtPantallaDialogos", &ProcFondoDialogos, 0});
    v = kp::CreateWindow("KtPantallaDialogos", "Prueba", true);
    ASSERT_NE(v, nullptr);
    b = dynamic_cast<kp::BackEndHeadless*>(v->BackEnd());
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(kd::Abre_Carpeta_Recursos(ResourcePath("VantoResources")));
    kd::Set_Ventana_Programa(v);
    Set_Ventana_Padre_Dialogos(v);
    dialogos.Registra();
    kd::SetEsperaModal([this] { return Siguiente_Paso(b, pasos); });
  }
  void TearDown() override {
    EXPECT_TRUE(pasos.empty()) << pasos.size() << " steps left";
    hoja_actual = nullptr;  // a sheet a step took from the running dialogs is gone with its test
    kd::SetEsperaModal(nullptr);
    dialogos.Desregistra();
    kd::Set_Ventana_Programa(nullptr);
    Set_Ventana_Padre_Dialogos(nullptr);
    kd::Abre_Carpeta_Recursos("");
    if (kp::IsWindow(v)) kp::DestroyWindow(v);
    kp::UnregisterClass("KtPantallaDialogos");
    kp::ReiniciaFinDelPrograma();
  }

 public:
  // The topmost dialog, or the shown page when it is the sheet of
  // `hoja_actual`.
  static kd::TDialogo& Dlg() {
    kd::TDialogo* d = kd::DialogoSuperior();
    if (hoja_actual && d == &hoja_actual->Dialogo() && hoja_actual->Pagina(hoja_actual->Activa()))
      return *hoja_actual->Pagina(hoja_actual->Activa());
    return *d;
  }
  // Runs a property sheet of these pages over the program window, its
  // pages reached through Dlg() while it is the topmost dialog.
  int Hoja(std::vector<kd::PaginaHoja> paginas) {
    kd::THojaPropiedades hoja("Options", std::move(paginas), 96);
    void* anterior = Ventana_Padre_Dialogos();
    hoja_actual = &hoja;
    const int r = kd::DialogoModal(v, hoja.Dialogo());
    hoja_actual = nullptr;
    Set_Ventana_Padre_Dialogos(anterior);
    return r;
  }
  static inline kd::THojaPropiedades* hoja_actual = nullptr;
  // A point of a control of the topmost dialog, in window pixels: its
  // centre, or `dy` pixels below its top.
  static std::pair<int, int> Punto(int id, int dy = -1) {
    kd::TDialogo& d = Dlg();
    const kp::Rect r = d.RectItem(id);
    return {d.posicion.left + (r.left + r.right) / 2, d.posicion.top + (dy >= 0 ? r.top + dy : (r.top + r.bottom) / 2)};
  }
  void Paso(std::function<void()> f) { pasos.push_back(std::move(f)); }
  void Toca(int id, int dy = -1) {
    Paso([this, id, dy] {
      const auto [x, y] = Punto(id, dy);
      b->Tap(x, y);
    });
  }
  // Row `fila` of a list view.
  void TocaFila(int id, int fila) {
    Paso([this, id, fila] {
      kp::Rect r;
      ASSERT_TRUE(Dlg().ListView(id)->GetItemRect(fila, r));
      b->Tap(Dlg().posicion.left + (r.left + r.right) / 2, Dlg().posicion.top + (r.top + r.bottom) / 2);
    });
  }
  // Chooses entry `item` of a drop-down list: opens it, scrolls it by its
  // bar's arrows (a row each) until the entry shows, taps the entry.
  void EligeEntrada(int id, int item) {
    Toca(id);
    Paso([this, item] {
      kd::TDialogo& d = Dlg();
      const int h = d.Unidades().Y(10);
      const kp::Rect r = d.RectListaAbierta();
      const int filas = (r.bottom - r.top - 2) / h, primero = d.PrimeroListaAbierta();
      const int nuevo = item < primero ? item : item >= primero + filas ? item - filas + 1 : primero;
      const int x0 = d.posicion.left, y0 = d.posicion.top;
      for (int k = primero; k != nuevo; k += nuevo > primero ? 1 : -1)
        b->Tap(x0 + r.right - 2, y0 + (nuevo > primero ? r.bottom - 2 : r.top + 2));
      b->Tap(x0 + r.left + 5, y0 + r.top + 1 + (item - nuevo) * h + h / 2);
    });
  }
  void Escribe(int id, const std::string& texto) {
    Paso([this, id, texto] {
      Dlg().SetDlgItemText(id, "");
      const auto [x, y] = Punto(id);
      b->Tap(x, y);
    });
    Paso([this, texto] { b->Text(texto); });
  }
  void Ok() { Toca(kd::kIdOk); }
  void TocaOkTitulo() {
    Paso([this] {
      kd::TDialogo& d = Dlg();
      const int t = d.AltoTitulo();
      b->Tap(d.posicion.left + d.Ancho() - 2 * t, d.posicion.top + t / 2);
    });
  }
  void Escape() { Paso([this] { b->Key(static_cast<int>(kp::kVkEscape)); }); }

  // Saves the window as `nombre` (in the working folder) and compares it
  // with the reviewed picture tests/data/dialogos/<nombre> (rewritten with
  // KARTOVEL_REGENERA_DORADAS=1); at most 40 pixels may differ.
  void ComparaConReferencia(const std::string& nombre) {
    Paso([this, nombre] {
      ComparaPNG565(v->FrameBuffer(), nombre, DataPath("dialogos/" + nombre), 40);
    });
  }

 protected:
  TempDir dir;
  ScopedEnv xdg{"XDG_RUNTIME_DIR", dir.path()};
  ScopedEnv backend{"KARTOVEL_BACKEND", "headless"};
  ScopedEnv dpi{"KARTOVEL_DPI", "96"};
  ScopedEnv pantalla{"KARTOVEL_SCREEN", "240x320"};
  kp::VentanaHeadless* v = nullptr;
  kp::BackEndHeadless* b = nullptr;
  std::deque<std::function<void()>> pasos;
  TDialogosKartovel dialogos;
};

}  // namespace kt_test
