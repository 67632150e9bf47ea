// Property sheets driven headless: pages made on first show with their
// record, the activation notifications on tab changes and before OK, the
// end codes, input reaching the shown page, and the launcher over the
// program window.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "SesionDialogos.hpp"
#include "dialogs/toolkit/ControlesComunes.hpp"
#include "dialogs/toolkit/HojaPropiedades.hpp"
#include "dialogs/toolkit/ListView.hpp"
#include "dialogs/toolkit/Recursos.hpp"
#include "services/KartovelEngineInterface.hpp"

namespace kd = kt_dialogos;
namespace kp = kt_platform;

namespace {

// Builds sheet pages from template resources and logs what each page's procedure receives, so a
// test can compare the log with the exact order it expects. A test queues its steps first (taps,
// keys, lambdas); they run only inside DialogoModal or the launcher, which returns the sheet's end
// code. The log is shared by the pages of a sheet, so it also shows the order between pages.
class Hoja : public kt_test::SesionDialogos {
 protected:
  kd::PaginaHoja Pagina(int n, intptr_t parametro) {
    kd::PaginaHoja p;
    std::string error;
    EXPECT_TRUE(kd::CargaPlantilla(kt_test::DataPath("dialogos"), n, p.plantilla, error)) << error;
    p.parametro = parametro;
    // The procedure keeps a pointer to the fixture and a copy of n. It answers 1 to the init
    // message and 0 to the rest; the tab test shows that 0 lets a page be left.
    p.procedimiento = [this, n](kd::TDialogo& d, uint32_t m, uintptr_t, intptr_t l) -> intptr_t {
      if (m == kd::kWmInitDialog) {
        // On init, l carries the page's own record. Logging its parameter proves that the right
        // record arrived: Pagina(902, 7) gives "902 init 7".
        const auto* r = reinterpret_cast<const kd::PaginaHoja*>(l);
        sucesos.push_back(std::to_string(n) + " init " + std::to_string(r->parametro));
        kd::Inicia_Dialogo(d, true);
        // Only a template with list 1045 gets rows, "file 0" to "file 2"; on the others the lookup
        // gives null and the filling is skipped.
        if (kd::TListView* lv = d.ListView(1045))
          for (int i = 0; i < 3; i++) lv->InsertItem(i, "file " + std::to_string(i));
        return 1;
      }
      if (m == kd::kWmNotify) {
        const auto* nt = reinterpret_cast<const kd::NotificacionControl*>(l);
        if (nt->codigo == kd::kPsnSetActive) sucesos.push_back(std::to_string(n) + " active");
        else if (nt->codigo == kd::kPsnKillActive) sucesos.push_back(std::to_string(n) + " left");
        else if (nt->codigo == kd::kNmTapAndHold) sucesos.push_back(std::to_string(n) + " hold");
      }
      return 0;
    };
    return p;
  }
  // A tab's centre in surface pixels of the sheet.
  static std::function<std::pair<int, int>()> Pestana(kd::THojaPropiedades& hoja, int i) {
    // The rectangle is read when the step runs, not when it is queued. The sheet is held by
    // reference and must outlive the queued step; the index is copied.
    return [&hoja, i] {
      const kp::Rect r = hoja.RectPestana(i);
      // The centre of an empty rectangle is still a point, so without this check a tab that was
      // never laid out would be tapped unnoticed.
      EXPECT_GT(r.right, r.left);
      return std::pair<int, int>{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    };
  }
  std::vector<std::string> sucesos;
};

TEST_F(Hoja, PagesAreMadeOnFirstShowAndToldWhenShownAndLeft) {
  kd::THojaPropiedades hoja("Options", {Pagina(902, 7), Pagina(903, 8)}, 96);
  kd::TDialogo& d = hoja.Dialogo();
  TocaEn(Pestana(hoja, 1));
  TocaEn(Pestana(hoja, 0));
  // A tap on the page's edit, and text for it.
  TocaEn([&hoja] {
    kd::TDialogo* s = kd::DialogoSuperior();
    // The edit's rectangle is in page coordinates. The tap adds the corner of the sheet's item 1
    // and takes off the page's title height to reach sheet coordinates.
    const kp::Rect pr = hoja.Pagina(0)->RectItem(1101);
    const kp::Rect r = s->RectItem(1);
    return std::pair<int, int>{r.left + (pr.left + pr.right) / 2, r.top + (pr.top + pr.bottom) / 2 - hoja.Pagina(0)->AltoTitulo()};
  });
  Paso([this] { b->Text("abc"); });
  Paso([this] { b->Snapshot(dir.file("hoja.png")); });
  Tecla(static_cast<int>(kp::kVkReturn));
  EXPECT_EQ(kd::DialogoModal(v, d), 1);
  // Coming back to page 902 logs "active" without a second "init", because the page is made once.
  // The last "902 left" comes from Return, which tells the shown page before the sheet ends.
  EXPECT_EQ(sucesos, (std::vector<std::string>{"902 init 7", "902 active", "902 left", "903 init 8", "903 active",
                                               "903 left", "902 active", "902 left"}));
  ASSERT_NE(hoja.Pagina(0), nullptr);
  // The pages can still be read after the sheet has ended, so the typed text is checked here and
  // not in a step.
  EXPECT_EQ(hoja.Pagina(0)->GetDlgItemText(1101), "abc");
  EXPECT_EQ(hoja.Activa(), 0);
  EXPECT_EQ(hoja.Registro(1)->parametro, 8);
  std::filesystem::copy_file(dir.file("hoja.png"), "/tmp/w81_hoja.png", std::filesystem::copy_options::overwrite_existing);
}

TEST_F(Hoja, CancelEndsWith2AndUnvisitedPagesAreNeverMade) {
  struct Caso {
    const char* nombre;
    std::function<void()> fin;
    int resultado;
    std::vector<std::string> sucesos;
  } casos[] = {
      {"escape", [this] { b->Key(static_cast<int>(kp::kVkEscape)); }, 2, {"903 init 8", "903 active"}},
      {"close box",
       [this] {
         kd::TDialogo* s = kd::DialogoSuperior();
         // Three pixels in from the right edge and three down from the top falls on the close box.
         const auto [x, y] = Ventana(s->Ancho() - 3, 3);
         b->Tap(x, y);
       },
       2,
       {"903 init 8", "903 active"}},
      {"title OK",
       [this] {
         kd::TDialogo* s = kd::DialogoSuperior();
         // Two title heights left of the right edge falls on the title's OK, which ends with 1
         // and, unlike the two ways to cancel, logs "left".
         const auto [x, y] = Ventana(s->Ancho() - 2 * s->AltoTitulo(), 3);
         b->Tap(x, y);
       },
       1,
       {"903 init 8", "903 active", "903 left"}},
  };
  for (Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // The cases share the fixture's log, so it is emptied before the sheet is made.
    sucesos.clear();
    // The last argument opens the sheet on its second page, so page 902 is never shown and must
    // stay null to the end.
    kd::THojaPropiedades hoja("Options", {Pagina(902, 7), Pagina(903, 8)}, 96, 1);
    Paso(c.fin);
    EXPECT_EQ(kd::DialogoModal(v, hoja.Dialogo()), c.resultado);
    EXPECT_EQ(sucesos, c.sucesos);
    EXPECT_EQ(hoja.Pagina(0), nullptr);
  }
}

TEST_F(Hoja, TapAndHoldOnAPageListArrivesInScreenPixels) {
  kd::THojaPropiedades hoja("Files", {Pagina(903, 8)}, 96);
  int x_pantalla = 0, y_pantalla = 0;
  Paso([&] {
    // The page is made on first show, so it can be looked up only from a step, not while the test
    // is queuing.
    kd::TDialogo* pagina = hoja.Pagina(0);
    kp::Rect r;
    ASSERT_TRUE(pagina->ListView(1045)->GetItemRect(1, r));
    // The page's surface point in the window.
    x_pantalla = pagina->posicion.left + (r.left + r.right) / 2;
    y_pantalla = pagina->posicion.top + (r.top + r.bottom) / 2;
    b->RightTap(x_pantalla, y_pantalla);
  });
  // A step of its own, so the right tap has been handled before the selection is read.
  Paso([&] { EXPECT_EQ(hoja.Pagina(0)->ListView(1045)->GetSelected(), 1); });
  Tecla(static_cast<int>(kp::kVkEscape));
  EXPECT_EQ(kd::DialogoModal(v, hoja.Dialogo()), 2);
  EXPECT_EQ(sucesos, (std::vector<std::string>{"903 init 8", "903 active", "903 hold"}));
}

TEST_F(Hoja, LauncherKeepsTheOwnerChainAndRefusesNoWindow) {
  // With no program window the launcher gives -1 and shows no sheet; an empty page list below
  // gives the same.
  kd::Set_Ventana_Programa(nullptr);
  EXPECT_EQ(kd::Ejecuta_Hoja_Propiedades("Options", {Pagina(902, 7)}), -1);
  kd::Set_Ventana_Programa(v);
  EXPECT_EQ(kd::Ejecuta_Hoja_Propiedades("Options", {}), -1);
  int antes = 0;
  // The address of a local serves as a recognisable owner: it is only compared, and must be back
  // once the sheet has ended.
  Set_Ventana_Padre_Dialogos(&antes);
  void* durante = nullptr;
  Paso([&] {
    // The owner is read while the sheet is up, and Return then ends it with 1.
    durante = Ventana_Padre_Dialogos();
    b->Key(static_cast<int>(kp::kVkReturn));
  });
  EXPECT_EQ(kd::Ejecuta_Hoja_Propiedades("Options", {Pagina(902, 7)}), 1);
  EXPECT_NE(durante, nullptr);
  EXPECT_NE(durante, &antes);  // the page made itself the owner
  EXPECT_EQ(Ventana_Padre_Dialogos(), &antes);
  // Leaves no window of this test behind in the global setting.
  kd::Set_Ventana_Programa(nullptr);
}

}  // namespace
