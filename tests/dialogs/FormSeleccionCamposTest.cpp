// The field selection dialog driven headless: toggling and moving fields,
// the moving-map setting through the registered engine dialogs, and the
// dialog at 240 x 320.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IdiomaMotor.hpp"
#include "VentanaPrueba.hpp"
#include "base/Configuracion.hpp"
#include "data/elements/Campos.hpp"
#include "dialogs/DialogosKartovel.hpp"
#include "dialogs/FormSeleccionCampos.hpp"
#include "services/Config.hpp"
#include "services/DialogosMotor.hpp"
#include "geodesy/ControlLista.hpp"

namespace kd = kt_dialogos;

namespace {

constexpr int kLista = 1011, kArriba = 1012, kAbajo = 1013, kConmuta = 1014;

// Writes a field list as its codes, each followed by a comma, such as "3,19,". The list is copied
// first because the parameter is const and >> is applied to a named, changeable object.
std::string Texto(const TCampos& c) {
  DString t;
  TCampos copia(c);
  copia >> t;
  return t.c_str();
}

TCampos Lista(const char* texto) {
  TCampos c;
  c << texto;
  return c;
}

class SeleccionCampos : public kt_test::VentanaPrueba {
 protected:
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }
  // A tap on row k of the list (twice: a double tap).
  void TocaFila(int k, bool doble = false) {
    // The tap is queued, not made here: steps run while the modal dialog is open, so a test queues
    // them before it calls the function that shows the dialog.
    Paso([this, k, doble] {
      kd::TDialogo* d = kd::DialogoSuperior();
      // A row is 10 dialog units high, turned into pixels. The offset is the middle of row k: with
      // h = 20, row 2 is tapped at 1 + 40 + 10 = 51.
      const int h = d->Unidades().Y(10);
      const auto [x, y] = Centro(kLista, 1 + k * h + h / 2);
      b->Tap(x, y);
      if (doble) b->Tap(x, y);
    });
  }
  static std::vector<std::string> Filas() {
    std::vector<std::string> filas;
    TControlLista* l = kd::DialogoSuperior()->Lista(kLista);
    wchar_t buf[64];
    // Has to run inside a step, as it reads the open dialog. Each wide character is cut to one
    // char, which suits the plain texts compared here.
    for (int i = 0; i < kd::DialogoSuperior()->Cuenta(kLista); i++) {
      l->Texto(i, buf, 64);
      std::string s;
      for (const wchar_t* p = buf; *p; ++p) s += static_cast<char>(*p);
      filas.push_back(s);
    }
    return filas;
  }
  static int Seleccion() { return kd::DialogoSuperior()->Lista(kLista)->Seleccionado(); }
};

TEST_F(SeleccionCampos, TogglesAndMovesAsTheListAllows) {
  // Actions: 'f' tap row, 'd' double tap row, 't' the toggle button,
  // 'u'/'n' the up/down arrows.
  struct Accion {
    char que;
    // Read for 'f' and 'd' alone; the button actions carry a 0 that is ignored.
    int fila;
  };
  // Rows count the chosen fields first, then the remaining available ones. With "3,19," chosen the
  // rows are 3, 19, 21, 41, 62, so a tap on row 4 and the toggle append 62 and leave the selection
  // on row 2.
  const struct {
    const char* legend;
    const char* elegidos;
    std::vector<Accion> acciones;
    const char* resultado;
    int seleccion;
  } casos[] = {
      {"the last chosen field stays", "3,", {{'d', 0}}, "3,", 0},
      {"the last chosen field stays, by the button", "3,", {{'f', 0}, {'t', 0}}, "3,", 0},
      {"a chosen field goes", "3,19,", {{'d', 0}}, "19,", 0},
      {"the last of two chosen goes, selection on the last chosen", "3,19,", {{'f', 1}, {'t', 0}}, "3,", 0},
      {"an unchosen field becomes the last chosen", "3,19,", {{'f', 4}, {'t', 0}}, "3,19,62,", 2},
      {"an unchosen field next to the chosen ones", "3,19,", {{'d', 2}}, "3,19,21,", 2},
      {"up on the first chosen field", "3,19,21,", {{'f', 0}, {'u', 0}}, "3,19,21,", 0},
      {"down on the last chosen field", "3,19,21,", {{'f', 2}, {'n', 0}}, "3,19,21,", 2},
      {"up on an unchosen field", "3,19,", {{'f', 3}, {'u', 0}}, "3,19,", 3},
      {"down on an unchosen field", "3,19,", {{'f', 2}, {'n', 0}}, "3,19,", 2},
      {"down on the first", "3,19,21,", {{'f', 0}, {'n', 0}}, "19,3,21,", 1},
      {"up on the last", "3,19,21,", {{'f', 2}, {'u', 0}}, "3,21,19,", 1},
      {"no selection", "3,19,", {{'t', 0}, {'u', 0}, {'n', 0}}, "3,19,", -1},
  };
  const TCampos disponibles = Lista("3,19,21,41,62,");
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    TCampos elegidos = Lista(c.elegidos);
    for (const Accion& a : c.acciones) {
      if (a.que == 'f' || a.que == 'd') TocaFila(a.fila, a.que == 'd');
      if (a.que == 't') Toca(kConmuta);
      if (a.que == 'u') Toca(kArriba);
      if (a.que == 'n') Toca(kAbajo);
    }
    // Neither a row nor the -1 of "no selection", so a reading step that did not run makes the
    // comparison fail.
    int seleccion = -2;
    std::vector<std::string> filas;
    // Queued last, and it reads the list before Escape, since the dialog is gone once Ejecuta
    // returns.
    Paso([&] {
      seleccion = Seleccion();
      filas = Filas();
      // Cancel ends the run without undoing what was done.
      b->Key(static_cast<int>(kt_platform::kVkEscape));
    });
    EXPECT_FALSE(TForm_Seleccion_Campos::Ejecuta(elegidos, disponibles, false));
    // Steps left over from a failed case would otherwise run in the next case's dialog.
    pasos.clear();
    EXPECT_EQ(Texto(elegidos), c.resultado);
    EXPECT_EQ(seleccion, c.seleccion);
    // The rows: the chosen fields with a cross, then the rest.
    const TCampos todos = TForm_Seleccion_Campos::Form_Seleccion_Campos.Todos();
    // Fatal on purpose: the loop indexes five rows.
    ASSERT_EQ(filas.size(), 5u);
    for (int i = 0; i < 5; i++) {
      DString nombre;
      Abreviacion_Campo(todos[i].codigo, nombre);
      EXPECT_EQ(filas[i], std::string(i < elegidos.Numero() ? "[X] " : "[  ] ") + nombre.c_str()) << i;
    }
  }
}

TEST_F(SeleccionCampos, TheMovingMapSettingThroughTheEngineDialogs) {
  TDialogosKartovel dialogos;
  dialogos.Registra();
  TstringConfig& ajuste = config_global.Campos_Status_MovingMap;
  const DString antes = ajuste.Copia();

  // An empty setting opens with field 3; OK stores it.
  ajuste = "";
  std::vector<std::string> filas;
  std::string titulo, boton;
  Paso([&] {
    filas = Filas();
    titulo = kd::DialogoSuperior()->Titulo();
    boton = kd::DialogoSuperior()->GetDlgItemText(kConmuta);
    const kt_platform::Rect p = kd::DialogoSuperior()->posicion;
    // Centred on the screen: a dialog 200 wide would start at (240 - 200) / 2 = 20.
    EXPECT_EQ(p.left, (240 - kd::DialogoSuperior()->Ancho()) / 2);
    EXPECT_EQ(p.top, (320 - kd::DialogoSuperior()->Alto()) / 2);
  });
  Paso([this] {
    ComparaDorada("listas", "seleccion_campos.png");
    b->Key(static_cast<int>(kt_platform::kVkReturn));
  });
  EXPECT_TRUE(Ejecuta_Barra_MovingMap(ajuste));
  EXPECT_STREQ(ajuste.c_str(), "3,");
  ASSERT_FALSE(filas.empty());
  DString nombre;
  Abreviacion_Campo(3, nombre);
  EXPECT_EQ(filas[0], std::string("[X] ") + nombre.c_str());
  // rfind limited to position 0 can match at the start alone, so 0 means the second row begins
  // with the unchosen mark.
  EXPECT_EQ(filas[1].rfind("[  ] ", 0), 0u);
  // The language text may carry an ampersand that the title does not show, so it is taken out
  // before comparing.
  DString esperado(Idioma_Vuelos[43]);
  esperado.Elimina_Umpersand();
  EXPECT_EQ(titulo, esperado.c_str());
  EXPECT_EQ(boton, static_cast<const char*>(*Idioma_Windows.SelectUnselect));

  // Cancel after a change leaves the setting.
  ajuste = "21,41,";
  TocaFila(1, true);
  // Row 1 is field 41, which the double tap takes out inside the dialog. The setting keeps it
  // because it is written on OK, not at each change.
  Paso([this] { b->Key(static_cast<int>(kt_platform::kVkEscape)); });
  EXPECT_FALSE(Ejecuta_Barra_MovingMap(ajuste));
  EXPECT_STREQ(ajuste.c_str(), "21,41,");

  // A change confirmed by the title bar's OK.
  TocaFila(0, true);
  Paso([this] {
    kd::TDialogo* d = kd::DialogoSuperior();
    // The OK is aimed at two title heights left of the right edge and half a title height down:
    // with a width of 200 and a title of 20, at (160, 10) from the dialog's corner.
    b->Tap(d->posicion.left + d->Ancho() - 2 * d->AltoTitulo(), d->posicion.top + d->AltoTitulo() / 2);
  });
  EXPECT_TRUE(Ejecuta_Barra_MovingMap(ajuste));
  EXPECT_STREQ(ajuste.c_str(), "41,");
  ajuste = antes;
  // Nothing may be left queued: each step found its dialog open and ran.
  EXPECT_TRUE(pasos.empty());
}

}  // namespace
