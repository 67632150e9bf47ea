// The dialog toolkit driven headless over a program window: the fixture
// with every control, nested dialogs with the view under them still
// handling its posts, the message box's button sets and defaults. A driver
// runs the next step whenever a modal loop would wait and fails the test
// when none is left.
#include <gtest/gtest.h>

#include <csignal>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "PasosDialogos.hpp"
#include "TestSupport.hpp"
#include "dialogs/toolkit/Dialogo.hpp"
#include "dialogs/toolkit/DialogoModal.hpp"
#include "dialogs/toolkit/Recursos.hpp"
#include "services/KartovelEngineInterface.hpp"
#include "graphics/IDCTestSupport.hpp"
#include "platform/ImageFile.hpp"
#include "graphics/context/IDC.hpp"
#include "platform/SenalesFin.hpp"
#include "platform/Window.hpp"
#include "platform/WindowBackEndHeadless.hpp"
#include "platform/WindowSystem.hpp"

namespace kd = kt_dialogos;
namespace kp = kt_platform;

namespace {

std::vector<std::string> sucesos;  // what the program window handled

// A "map" of stripes, so that the dialog over it is told apart; the
// messages posted to it are noted.
intptr_t Principal(kp::VentanaHeadless* h, uint32_t m, uintptr_t w, intptr_t l) {
  if (m == kp::kWmUser) sucesos.push_back("post " + std::to_string(w));
  // The end of the session ends the program, as the program's window does.
  if (m == kp::kWmEndSession) {
    sucesos.push_back("end " + std::to_string(w));
    kp::PostQuitMessage(0);
  }
  return kt_test::ProcFondoDialogos(h, m, w, l);
}

// The program window (headless, w x h) and the step driver.
class Dialogos : public ::testing::Test {
 protected:
  void SetUp() override { Abre(240, 320); }
  void TearDown() override { Cierra(); }
  void Abre(int w, int h) {
    kp::ReiniciaFinDelPrograma();
    sucesos.clear();
    pantalla = std::make_unique<kt_test::ScopedEnv>("KARTOVEL_SCREEN", std::to_string(w) + "x" + std::to_string(h));
    kp::RegisterClass(kp::ClaseVentana{"KtDialogos", &Principal, 0});
    v = kp::CreateWindow("KtDialogos", "Prueba", true);
    ASSERT_NE(v, nullptr);
    b = dynamic_cast<kp::BackEndHeadless*>(v->BackEnd());
    ASSERT_NE(b, nullptr);
    kd::SetEsperaModal([this] { return kt_test::Siguiente_Paso(b, pasos, falla_sin_pasos); });
  }
  void Cierra() {
    kd::SetEsperaModal(nullptr);
    if (kp::IsWindow(v)) kp::DestroyWindow(v);
    kp::UnregisterClass("KtDialogos");
    kp::ReiniciaFinDelPrograma();
  }
  // The centre of a control of the topmost dialog, in window pixels.
  static std::pair<int, int> Centro(int id, int dy = 0) {
    kd::TDialogo* d = kd::DialogoSuperior();
    const kp::Rect r = d->RectItem(id);
    return {d->posicion.left + (r.left + r.right) / 2, d->posicion.top + (dy ? r.top + dy : (r.top + r.bottom) / 2)};
  }
  void Toca(int id, int dy = 0) {
    pasos.push_back([this, id, dy] {
      const auto [x, y] = Centro(id, dy);
      b->Tap(x, y);
    });
  }
  void Paso(std::function<void()> f) { pasos.push_back(std::move(f)); }
  kd::PlantillaDialogo Fixture() {
    kd::PlantillaDialogo p;
    std::string error;
    EXPECT_TRUE(kd::CargaPlantilla(kt_test::DataPath("dialogos"), 900, p, error)) << error;
    return p;
  }

  kt_test::TempDir dir;
  kt_test::ScopedEnv xdg{"XDG_RUNTIME_DIR", dir.path()};
  kt_test::ScopedEnv backend{"KARTOVEL_BACKEND", "headless"};
  kt_test::ScopedEnv dpi{"KARTOVEL_DPI", "96"};
  std::unique_ptr<kt_test::ScopedEnv> pantalla;
  kp::VentanaHeadless* v = nullptr;
  kp::BackEndHeadless* b = nullptr;
  std::deque<std::function<void()>> pasos;
  bool falla_sin_pasos = true;
};

// The fixture's procedure: fills the lists, records notifications, draws
// the owner-drawn button, ends on 1 and 2.
struct Registro {
  std::vector<std::pair<int, int>> notas;
  int dibujos = 0;
  kd::ProcedimientoDialogo Procedimiento() {
    return [this](kd::TDialogo& d, uint32_t m, uintptr_t w, intptr_t l) -> intptr_t {
      if (m == kd::kWmInitDialog) {
        TControlLista* c = d.Lista(130);
        for (const wchar_t* s : {L"Zeta", L"Alfa", L"Medio"}) c->Anade(s);
        TControlLista* lista = d.Lista(140);
        for (const wchar_t* s : {L"North", L"South", L"East"}) lista->Anade(s);
        d.SetItemData(140, 1, 42);
        d.SetProgreso(150, 0, 100, 40);
        return 1;
      }
      if (m == kd::kWmDrawItem) {
        const auto* di = reinterpret_cast<const kd::DibujoItem*>(l);
        dibujos++;
        di->dc->SetPen(TColorIG(200, 0, 0), 1, 0);
        di->dc->SetBrush(TColorIG(200, 0, 0));
        di->dc->Rectangle(TRectIG(di->rect.left, di->rect.top, di->rect.right, di->rect.bottom));
        di->dc->RestoreBrush();
        di->dc->RestorePen();
        return 1;
      }
      if (m != kp::kWmCommand) return 0;
      const int id = static_cast<int>(w & 0xFFFF), codigo = static_cast<int>(w >> 16);
      notas.emplace_back(id, codigo);
      if ((id == kd::kIdOk || id == kd::kIdCancel) && codigo == 0) d.EndDialog(id);
      return 1;
    };
  }
};

TEST_F(Dialogos, FixtureControlsNotifyAndEnterPressesTheDefault) {
  Registro r;
  kd::TDialogo d(Fixture(), 96, r.Procedimiento());
  const int h = d.Unidades().Y(10);
  Toca(101);
  Toca(112);
  Toca(113);
  Toca(120);
  Paso([this] { b->Text("15"); });
  Toca(130);
  Toca(130, d.Unidades().Y(12) + 1 + h + h / 2);  // the second item of the open list
  Toca(140, 1 + h + h / 2);
  Toca(140, 1 + h + h / 2);
  const std::string png = dir.file("fixture.png");
  Paso([this, png] { b->Snapshot(png); });
  Paso([this] { b->Key(static_cast<int>(kp::kVkReturn)); });

  EXPECT_EQ(kd::DialogoModal(v, d), kd::kIdOk);
  const std::vector<std::pair<int, int>> esperadas = {
      {101, kd::kBnClicked}, {112, kd::kBnClicked}, {113, kd::kBnClicked}, {120, kd::kEnChange},
      {120, kd::kEnChange},  {130, kd::kSelChange}, {140, kd::kSelChange}, {140, kd::kSelChange},
      {140, kd::kDblClk},    {kd::kIdOk, kd::kBnClicked}};
  EXPECT_EQ(r.notas, esperadas);
  EXPECT_EQ(d.IsDlgButtonChecked(101), 1);
  EXPECT_EQ(d.IsDlgButtonChecked(102), 0);
  EXPECT_EQ(d.IsDlgButtonChecked(112), 0);
  EXPECT_EQ(d.IsDlgButtonChecked(113), 1);
  EXPECT_EQ(d.GetDlgItemText(120), "15");
  EXPECT_EQ(d.GetDlgItemText(130), "Medio");
  wchar_t t[16];
  ASSERT_TRUE(d.Lista(130)->Texto(0, t, 16));
  EXPECT_EQ(std::wstring(t), L"Alfa");
  EXPECT_EQ(d.Lista(140)->Seleccionado(), 1);
  EXPECT_EQ(d.GetItemData(140, 1), 42);
  EXPECT_GT(r.dibujos, 0);
  EXPECT_TRUE(std::filesystem::exists(png));
  std::filesystem::copy_file(png, "/tmp/w80_fixture.png", std::filesystem::copy_options::overwrite_existing);
  EXPECT_EQ(kd::DialogosAbiertos(), 0);
}

TEST_F(Dialogos, KeysEditAndEndTheDialog) {
  struct Caso {
    const char* nombre;
    std::vector<int> teclas;
    const char* texto;
    int resultado;
  } casos[] = {
      {"escape ends with 2", {static_cast<int>(kp::kVkEscape)}, "", kd::kIdCancel},
      {"limit of 8 and backspace", {}, "123456789\b", kd::kIdOk},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    Registro r;
    kd::TDialogo d(Fixture(), 96, r.Procedimiento());
    Toca(120);
    if (*c.texto) Paso([this, &c] { b->Text(c.texto); });
    for (int k : c.teclas) Paso([this, k] { b->Key(k); });
    if (c.resultado == kd::kIdOk) Paso([this] { b->Key(static_cast<int>(kp::kVkReturn)); });
    EXPECT_EQ(kd::DialogoModal(v, d), c.resultado);
    if (*c.texto) {
      EXPECT_EQ(d.GetDlgItemText(120), "1234567");
    }
  }
}

TEST_F(Dialogos, NestedDialogsKeepTheViewGoing) {
  kd::PlantillaDialogo p113;
  std::string error;
  ASSERT_TRUE(kd::CargaPlantilla(kt_test::ResourcePath("VantoResources"), 113, p113, error)) << error;
  Registro r;
  int interior = 0;
  kd::ProcedimientoDialogo base = r.Procedimiento();
  kd::TDialogo d(Fixture(), 96, [&](kd::TDialogo& dlg, uint32_t m, uintptr_t w, intptr_t l) -> intptr_t {
    if (m == kp::kWmCommand && (w & 0xFFFF) == 160) {
      kd::TDialogo dentro(p113, 96, [&](kd::TDialogo& x, uint32_t mm, uintptr_t ww, intptr_t) -> intptr_t {
        if (mm == kp::kWmCommand && ww == kd::kIdCancel) x.EndDialog(kd::kIdCancel);
        return 0;
      });
      interior = kd::DialogoModal(v, dentro);
      sucesos.push_back("inner ended");
    }
    return base(dlg, m, w, l);
  });
  Toca(160);
  Paso([this] {
    EXPECT_EQ(kd::DialogosAbiertos(), 2);
    kp::PostMessage(v, kp::kWmUser, 7, 0);
  });
  Paso([this] { b->Snapshot(dir.file("nested.png")); });
  Toca(2);  // Cancel of the inner dialog
  Paso([this] {
    EXPECT_EQ(kd::DialogosAbiertos(), 1);
    b->Key(static_cast<int>(kp::kVkEscape));
  });
  EXPECT_EQ(kd::DialogoModal(v, d), kd::kIdCancel);
  EXPECT_EQ(interior, kd::kIdCancel);
  EXPECT_EQ(sucesos, (std::vector<std::string>{"post 7", "inner ended"}));
  std::filesystem::copy_file(dir.file("nested.png"), "/tmp/w80_nested.png", std::filesystem::copy_options::overwrite_existing);
}

TEST_F(Dialogos, NoStepLeftEndsTheDialog) {
  falla_sin_pasos = false;
  Registro r;
  kd::TDialogo d(Fixture(), 96, r.Procedimiento());
  EXPECT_EQ(kd::DialogoModal(v, d), -1);
  EXPECT_EQ(kd::DialogosAbiertos(), 0);
}

TEST_F(Dialogos, MessageBoxButtonSetsAndDefaults) {
  kd::TCajaMensajesDialogo caja(v);
  struct Caso {
    unsigned flags;
    int boton;  // RESP_* id tapped; 0: Enter; -1: Escape
    int respuesta;
  } casos[] = {
      {MSG_SI_NO_CANCELAR | MSG_ICONO_PREGUNTA, RESP_SI, RESP_SI},
      {MSG_SI_NO_CANCELAR, RESP_NO, RESP_NO},
      {MSG_SI_NO_CANCELAR, RESP_CANCELAR, RESP_CANCELAR},
      {MSG_SI_NO_CANCELAR, 0, RESP_SI},
      {MSG_SI_NO_CANCELAR | MSG_DEFECTO_2, 0, RESP_NO},
      {MSG_SI_NO_CANCELAR | MSG_DEFECTO_3, 0, RESP_CANCELAR},
      {MSG_SI_NO_CANCELAR, -1, RESP_CANCELAR},
      {MSG_OK | MSG_ICONO_INFORMACION, -1, RESP_OK},
      {MSG_ABORTAR_REINTENTAR_IGNORAR | MSG_DEFECTO_2, 0, RESP_REINTENTAR},
      {MSG_REINTENTAR_CANCELAR, RESP_REINTENTAR, RESP_REINTENTAR},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.flags);
    SCOPED_TRACE(c.boton);
    if (c.boton > 0) Toca(c.boton);
    else Paso([this, &c] { b->Key(static_cast<int>(c.boton == 0 ? kp::kVkReturn : kp::kVkEscape)); });
    EXPECT_EQ(caja.Muestra(nullptr, "Save the changes to the track before closing it?", "Tracks", c.flags), c.respuesta);
    EXPECT_TRUE(pasos.empty());
  }
  Paso([this] { b->Snapshot(dir.file("caja.png")); });
  Paso([this] { b->Key(static_cast<int>(kp::kVkReturn)); });
  EXPECT_EQ(caja.Muestra(nullptr, "The file could not be read.\nIt is not a track file.", "Error",
                         MSG_OK_CANCELAR | MSG_ICONO_ERROR),
            RESP_OK);
  std::filesystem::copy_file(dir.file("caja.png"), "/tmp/w80_caja.png", std::filesystem::copy_options::overwrite_existing);
}

// SIGTERM while a message box waits for its answer (an error shown at the
// start): the window's procedure gets the end of the session once, and its
// quit ends the box's loop; the box gives its answer without a display.
TEST_F(Dialogos, AnEndSignalEndsAWaitingMessageBox) {
  kd::TCajaMensajesDialogo caja(v);
  kp::EntregaSenalesFin(v);
  Paso([] { raise(SIGTERM); });
  EXPECT_EQ(caja.Muestra(nullptr, "The file could not be read.", "Error", MSG_OK | MSG_ICONO_ERROR), RESP_OK);
  kp::EntregaSenalesFin(nullptr);
  EXPECT_EQ(sucesos, std::vector<std::string>{"end " + std::to_string(SIGTERM)});
  EXPECT_TRUE(kp::FinDelPrograma());
  EXPECT_EQ(kd::DialogosAbiertos(), 0);
  EXPECT_TRUE(pasos.empty());
}

// However its modal loop ends (its own EndDialog, the end of the program,
// the driver with nothing left to do), the procedure hears kWmDestroy once
// and last, while the dialog is still open over the window: a page that a
// thread posts to stops those posts there, before its window goes.
TEST_F(Dialogos, TheProcedureHearsTheEndOfItsLoopWhileTheDialogIsOpen) {
  struct Caso {
    const char* legend;
    std::function<void(kd::TDialogo&)> fin;  // a step; none: no step left
    int resultado;
  };
  const Caso casos[] = {
      {"its own end", [](kd::TDialogo& d) { d.EndDialog(kd::kIdOk); }, kd::kIdOk},
      {"the end of the program", [](kd::TDialogo&) { kp::PostQuitMessage(0); }, 0},
      {"the driver with nothing left to do", nullptr, -1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    kp::ReiniciaFinDelPrograma();
    std::vector<uint32_t> desde_fin;  // what the procedure heard from kWmDestroy on
    bool abierto = false;
    kd::TDialogo d(Fixture(), 96, [&](kd::TDialogo& dd, uint32_t m, uintptr_t, intptr_t) -> intptr_t {
      if (m == kp::kWmDestroy) abierto = kd::DialogoSuperior() == &dd && kd::DialogosAbiertos() == 1;
      if (m == kp::kWmDestroy || !desde_fin.empty()) desde_fin.push_back(m);
      return 0;
    });
    falla_sin_pasos = c.fin != nullptr;
    if (c.fin) Paso([&] { c.fin(d); });
    EXPECT_EQ(kd::DialogoModal(v, d), c.resultado);
    EXPECT_EQ(desde_fin, std::vector<uint32_t>{kp::kWmDestroy});
    EXPECT_TRUE(abierto);
    EXPECT_EQ(kd::DialogosAbiertos(), 0);
  }
}

TEST_F(Dialogos, LaunchersKeepTheOwnerChain) {
  ASSERT_TRUE(kd::Abre_Carpeta_Recursos(kt_test::ResourcePath("VantoResources")));
  kd::Set_Ventana_Programa(v);
  Set_Ventana_Padre_Dialogos(v);
  void* exterior = nullptr;   // the first dialog
  void* en_interior = nullptr;  // the owner while the second runs
  void* al_volver = nullptr;    // the owner once the second ended
  int interior = 0;
  Toca(2);  // Cancel of 113 opens 108
  Paso([this] { b->Key(static_cast<int>(kp::kVkEscape)); });
  const int fin = kd::Lanza_Dialogo(113, [&](kd::TDialogo& d1, uint32_t m, uintptr_t w, intptr_t) -> intptr_t {
    if (m == kd::kWmInitDialog) {
      EXPECT_TRUE(d1.Plantilla().numero == 113);
      kd::Inicia_Dialogo(d1);
      EXPECT_TRUE(d1.OkVisible());
      exterior = Ventana_Padre_Dialogos();
      EXPECT_EQ(exterior, &d1);
      return 1;
    }
    if (m == kp::kWmCommand && w == kd::kIdCancel) {
      interior = kd::Lanza_Dialogo(108, [&](kd::TDialogo& d2, uint32_t m2, uintptr_t w2, intptr_t) -> intptr_t {
        if (m2 == kd::kWmInitDialog) {
          kd::Inicia_Dialogo(d2);
          en_interior = Ventana_Padre_Dialogos();
          EXPECT_EQ(en_interior, &d2);
        }
        if (m2 == kp::kWmCommand && w2 == kd::kIdCancel) d2.EndDialog(kd::kIdCancel);
        return 0;
      });
      al_volver = Ventana_Padre_Dialogos();
      d1.EndDialog(kd::kIdOk);
    }
    return 0;
  });
  EXPECT_EQ(fin, kd::kIdOk);
  EXPECT_EQ(interior, kd::kIdCancel);
  EXPECT_NE(en_interior, nullptr);
  EXPECT_EQ(al_volver, exterior);
  EXPECT_EQ(Ventana_Padre_Dialogos(), v);
  EXPECT_TRUE(pasos.empty());

  // Without the folder nothing is shown and the dialog is not confirmed.
  EXPECT_FALSE(kd::Abre_Carpeta_Recursos(dir.file("missing")));
  const int pintados = v->Pintados();
  bool llamado = false;
  EXPECT_EQ(kd::Lanza_Dialogo(113, [&](kd::TDialogo&, uint32_t, uintptr_t, intptr_t) -> intptr_t {
              llamado = true;
              return 0;
            }),
            -1);
  EXPECT_FALSE(llamado);
  EXPECT_EQ(v->Pintados(), pintados);
  EXPECT_EQ(Ventana_Padre_Dialogos(), v);
  kd::Set_Ventana_Programa(nullptr);
  Set_Ventana_Padre_Dialogos(nullptr);
}

// The open list of a drop-down stays within the rows of the dialog that
// are seen: below its box when its items fit there, above when they fit
// there, else on the roomier side with the rows that fit and a bar whose
// lower arrow scrolls it by a row; a tap on a row then picks the item shown
// on it.
TEST_F(Dialogos, OpenDropDownStaysWithinWhatIsSeen) {
  struct Caso {
    const char* leyenda;
    int y;        // of the box, dialog units
    int items;
    int visible;  // rows of the surface seen (0: all)
    bool abajo;   // the list below its box
    bool barra;
  };
  const Caso casos[] = {
      {"near the top, few items", 5, 5, 0, true, false},
      {"near the bottom, few items", 130, 5, 0, false, false},
      {"below the middle, many items", 90, 40, 0, false, true},
      {"a page seen down to its tabs", 90, 5, 190, false, false},
      {"a page cut below its box", 5, 40, 90, true, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.leyenda);
    kd::PlantillaDialogo p;
    std::string error;
    ASSERT_TRUE(kd::LeePlantilla("dialog 1 120 150\nstyle caption\nfont 8 \"System\"\ncaption \"t\"\n"
                                 "control 10 combo 7 " + std::to_string(c.y) + " 110 12 \"\"\n",
                                 "prueba", p, error))
        << error;
    kd::TDialogo d(p, 96, [](kd::TDialogo&, uint32_t, uintptr_t, intptr_t) -> intptr_t { return 0; });
    d.Inicia(0);
    for (int i = 0; i < c.items; i++) d.Lista(10)->Anade((L"item " + std::to_wstring(i)).c_str());
    d.LimitaAltoVisible(c.visible);
    const kp::Rect caja = d.RectItem(10);
    d.PenDown(caja.left + 2, caja.top + 2, 0);
    d.PenUp(caja.left + 2, caja.top + 2, 0);
    const kp::Rect r = d.RectListaAbierta();
    ASSERT_GT(r.bottom, r.top);
    const int fondo = c.visible > 0 ? c.visible : d.Alto();
    EXPECT_GE(r.top, d.AltoTitulo());
    EXPECT_LE(r.bottom, fondo);
    EXPECT_EQ(c.abajo, r.top >= caja.top + 1) << r.top << " " << caja.top;
    const int h = d.Unidades().Y(10);
    const int filas = (r.bottom - r.top - 2) / h;
    EXPECT_EQ(c.barra, filas < c.items) << filas;
    int primero = 0;
    if (c.barra) {
      // The lower arrow, three times.
      for (int k = 0; k < 3; k++) d.PenDown(r.right - 2, r.bottom - 2, 0);
      primero = 3;
    }
    d.PenDown(r.left + 5, r.top + 1 + h / 2, 0);
    EXPECT_EQ(d.GetDlgItemText(10), "item " + std::to_string(primero));
    EXPECT_EQ(d.RectListaAbierta().bottom, 0);  // closed
  }
}

TEST(PintaFlechaBoton, UpAndDownArrowsOfA9x22Button) {
  // The outline covers the whole button (the reduced rectangle's corners
  // inclusive); the shaft runs from (4, 17) up to (4, 3) without its last
  // point, the head (6, 10), (2, 10) and the tip (4, 3) or (4, 17).
  const std::string arriba = "#########|#.......#|#.......#|#...#...#|#...#...#|#..###..#|#..###..#|#..###..#|#..###..#|#.#####.#|#.#####.#|#...#...#|#...#...#|#...#...#|#...#...#|#...#...#|#...#...#|#...#...#|#.......#|#.......#|#.......#|#########";
  const std::string abajo = "#########|#.......#|#.......#|#.......#|#...#...#|#...#...#|#...#...#|#...#...#|#...#...#|#...#...#|#.#####.#|#.#####.#|#..###..#|#..###..#|#..###..#|#..###..#|#...#...#|#...#...#|#.......#|#.......#|#.......#|#########";
  for (int id : {1012, 1013}) {
    SCOPED_TRACE(id);
    kp::VentanaHeadless lienzo(9, 22);
    IDC dc;
    kp::ContextoDispositivo* hdc = lienzo.GetDC();
    dc.BeginPaint(hdc);
    dc.Clear(TColorIG(255, 255, 255));
    kd::DibujoItem item{id, &dc, kp::Rect{0, 0, 9, 22}, false};
    kd::Pinta_Flecha_Boton(id, item);
    dc.EndPaint();
    lienzo.ReleaseDC(hdc);
    std::string dibujo;
    const kp::PixelBuffer& f = lienzo.FrameBuffer();
    for (int y = 0; y < 22; y++) {
      for (int x = 0; x < 9; x++) dibujo += reinterpret_cast<const uint16_t*>(f.Fila(y))[x] == 0 ? '#' : '.';
      if (y < 21) dibujo += '|';
    }
    EXPECT_EQ(dibujo, id == 1012 ? arriba : abajo);
  }
}

// The fixture over the program window, after a tick and two characters,
// against reviewed pictures (made with KARTOVEL_REGENERA_DORADAS=1).
class DialogosDorados : public Dialogos, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {}
};

TEST_P(DialogosDorados, FixtureEqualsItsReference) {
  const int ppp = GetParam();
  Abre(240 * ppp / 96, 320 * ppp / 96);
  Registro r;
  kd::TDialogo d(Fixture(), ppp, r.Procedimiento());
  Toca(101);
  Toca(120);
  Paso([this] { b->Text("15"); });
  const std::string nombre = "fixture_" + std::to_string(ppp) + ".png";
  Paso([&] {
    kt_test::ComparaPNG565(v->FrameBuffer(), nombre, kt_test::DataPath("dialogos/" + nombre), 40);
    b->Key(static_cast<int>(kp::kVkEscape));
  });
  EXPECT_EQ(kd::DialogoModal(v, d), kd::kIdCancel);
  EXPECT_EQ(d.GetDlgItemText(120), "15");
}

INSTANTIATE_TEST_SUITE_P(Ppp, DialogosDorados, ::testing::Values(96, 192));

}  // namespace
