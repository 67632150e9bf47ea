/*
 * Lets the user choose and order fields by editing the caller's list of chosen fields directly
 * while a modal dialog runs. Ejecuta stores pointers to both lists in the static instance, and the
 * dialog procedure forwards each message to that instance's WndProc. The handlers rely on one
 * combined list, whose first rows mirror the chosen fields in the same order, so a row number
 * serves as an index into both. After a toggle the combined list is built again, while a move
 * swaps the same two rows in both; then the list box is refilled.
 */
#include "dialogs/FormSeleccionCampos.hpp"

#include <algorithm>
#include <string>

#include "base/Configuracion.hpp"
#include "base/IdiomaDef.hpp"
#include "dialogs/toolkit/Dialogo.hpp"
#include "dialogs/toolkit/Recursos.hpp"
#include "services/IdiomaGPS.hpp"
#include "geodesy/ControlLista.hpp"
#include "platform/Window.hpp"

namespace kd = kt_dialogos;
namespace kp = kt_platform;

namespace {

constexpr int kPlantilla = 114;
constexpr int kLista = 1011, kArriba = 1012, kAbajo = 1013, kConmuta = 1014;
constexpr int kTituloCampos = 43;  // "Vuelos"
constexpr TEnumCampo kCampoPorDefecto = 3;

// Each byte passes through unsigned char first, so that 0xE9 widens to 0x00E9 instead of being
// sign-extended where char is signed. A null text gives an empty string.
std::wstring Ancho(const char* s) {
  std::wstring w;
  for (const char* p = s; p && *p; ++p) w += static_cast<wchar_t>(static_cast<unsigned char>(*p));
  return w;
}

}  // namespace

TForm_Seleccion_Campos TForm_Seleccion_Campos::Form_Seleccion_Campos;

TForm_Seleccion_Campos::TForm_Seleccion_Campos() = default;
TForm_Seleccion_Campos::~TForm_Seleccion_Campos() = default;

TForm_Seleccion_Campos& TForm_Seleccion_Campos::operator=(const TForm_Seleccion_Campos& otro) {
  if (this == &otro) return *this;
  dialogo = otro.dialogo;
  lista = otro.lista;
  disponibles = otro.disponibles;
  elegidos = otro.elegidos;
  todos = otro.todos;
  flag = otro.flag;
  return *this;
}

intptr_t DlgProc_Seleccion_Campos(kd::TDialogo& ventana, uint32_t mensaje, uintptr_t wParam, intptr_t lParam) {
  return TForm_Seleccion_Campos::Form_Seleccion_Campos.WndProc(ventana, mensaje, wParam, lParam);
}

// Both lists must outlive the run, since only their addresses are kept. The dialog and list box
// pointers are cleared afterwards because they belong to the closed dialog.
bool TForm_Seleccion_Campos::Ejecuta(TCampos& elegidos_, const TCampos& disponibles_, bool flag_) {
  TForm_Seleccion_Campos& f = Form_Seleccion_Campos;
  f.elegidos = &elegidos_;
  f.disponibles = &disponibles_;
  f.flag = flag_;
  const int fin = kd::Lanza_Dialogo(kPlantilla, DlgProc_Seleccion_Campos);
  f.dialogo = nullptr;
  f.lista = nullptr;
  return fin == kd::kIdOk;
}

bool TForm_Seleccion_Campos::Ejecuta_Barra_MovingMap(TstringConfig& campos) {
  TCampos disponibles_;
  disponibles_.Set_Campos_Disponibles_MovingMap();
  TCampos elegidos_;
  elegidos_ << campos.c_str();
  // An empty setting starts with one field, in keeping with OnDlbClick, which refuses to remove
  // the last chosen one.
  if (elegidos_.Numero() == 0) elegidos_.Anyade(kCampoPorDefecto);
  // The dialog edits the local list, so returning here on Cancel leaves the setting untouched.
  if (!Ejecuta(elegidos_, disponibles_, true)) return false;
  DString texto;
  elegidos_ >> texto;
  campos = texto;
  return true;
}

intptr_t TForm_Seleccion_Campos::WndProc(kd::TDialogo& ventana, uint32_t mensaje, uintptr_t wParam, intptr_t lParam) {
  dialogo = &ventana;
  switch (mensaje) {
    case kd::kWmDrawItem: {
      const auto* item = reinterpret_cast<const kd::DibujoItem*>(lParam);
      if (item) kd::Pinta_Flecha_Boton(item->id, *item);
      return 1;
    }
    case kd::kWmInitDialog: {
      kd::Inicia_Dialogo(ventana);
      // Centred over the parent's client area, never off its top or left.
      int w = 0, h = 0;
      if (kp::VentanaHeadless* padre = kd::Ventana_Programa()) padre->ClientSize(w, h);
      // A parent 800 wide and a dialog 300 wide give x = 250; a parent 200 wide would give -50,
      // which becomes 0. Without a parent the size stays 0 and the dialog opens at the top left.
      const int x = std::max(0, (w - ventana.Ancho()) / 2), y = std::max(0, (h - ventana.Alto()) / 2);
      ventana.posicion = kp::Rect{x, y, x + ventana.Ancho(), y + ventana.Alto()};
      FormActivate();
      return 1;
    }
    case kp::kWmCommand: {
      // The buttons are recognised by id alone, whatever the notification; a double click is
      // tested last, for ids not matched before.
      const int id = static_cast<int>(wParam & 0xFFFF), codigo = static_cast<int>((wParam >> 16) & 0xFFFF);
      if (id == kArriba) MoveSelected(-1);
      else if (id == kAbajo) MoveSelected(+1);
      else if (id == kConmuta) OnDlbClick();
      else if (id == kd::kIdOk) OnOk();
      else if (id == kd::kIdCancel) OnCancel();
      else if (codigo == kd::kDblClk) OnDlbClick();
      return 1;
    }
    default:
      return 0;
  }
}

// The order matters: the list box must be fetched and the combined list built before Actu_ListBox
// can fill the rows.
void TForm_Seleccion_Campos::FormActivate() {
  lista = dialogo->Lista(kLista);
  Calucula_CamposSelTots();
  Actu_ListBox(-1);
  DString titulo(Idioma_Vuelos[kTituloCampos]);
  titulo.Elimina_Umpersand();
  dialogo->SetTitulo(titulo.c_str());
  dialogo->SetDlgItemText(kConmuta, static_cast<const char*>(*Idioma_Windows.SelectUnselect));
}

// Chosen fields go first in their own order, then the available ones that are not chosen, so that
// no chosen field appears twice. Actu_ListBox and MoveSelected depend on this layout.
void TForm_Seleccion_Campos::Calucula_CamposSelTots() {
  todos.Vacia();
  for (int i = 0; i < elegidos->Numero(); i++)
    if (elegidos->Existe(i)) todos.Anyade((*elegidos)[i].codigo);
  for (int i = 0; i < disponibles->Numero(); i++)
    if (disponibles->Existe(i) && elegidos->Busca((*disponibles)[i].codigo) < 0) todos.Anyade((*disponibles)[i].codigo);
}

// With n chosen fields, rows 0 to n - 1 get the cross. Refilling loses the selection, so callers
// pass the row to select again, or -1 for none.
void TForm_Seleccion_Campos::Actu_ListBox(int seleccion) {
  if (!lista) return;
  lista->Vacia();
  const int n = elegidos->Numero();
  for (int i = 0; i < todos.Numero(); i++) {
    DString nombre;
    Abreviacion_Campo(todos[i].codigo, nombre);
    DString fila(i < n ? "[X] " : "[  ] ");
    fila += nombre;
    lista->Anade(Ancho(fila.c_str()).c_str());
  }
  if (seleccion >= 0) lista->Selecciona(seleccion);
}

int TForm_Seleccion_Campos::Seleccionado() const { return lista ? lista->Seleccionado() : -1; }

// Only chosen rows move, and only among themselves: with 3 chosen, row 2 cannot go down, as 3 is
// already the first unchosen row. Swapping in both lists keeps their rows matched without a
// rebuild.
void TForm_Seleccion_Campos::MoveSelected(int paso) {
  const int s = Seleccionado(), n = elegidos->Numero();
  if (s < 0 || s >= n || s + paso < 0 || s + paso >= n) return;
  elegidos->Swap(s, s + paso);
  todos.Swap(s, s + paso);
  Actu_ListBox(s + paso);
}

void TForm_Seleccion_Campos::OnDlbClick() {
  int s = Seleccionado();
  if (s < 0 || s >= todos.Numero()) return;
  const TEnumCampo campo = todos[s].codigo;
  if (elegidos->Busca(campo) >= 0) {
    if (elegidos->Numero() > 1) elegidos->Elimina(campo);
  } else {
    elegidos->Anyade(campo);
  }
  Calucula_CamposSelTots();
  // The selection is held within the chosen rows. Removing row 2 of 3 leaves 2 chosen and selects
  // row 1; adding the field at row 5 to 3 chosen ones selects row 3, the last chosen.
  if (s >= elegidos->Numero()) s = elegidos->Numero() - 1;
  Actu_ListBox(s);
}

void TForm_Seleccion_Campos::OnOk() { dialogo->EndDialog(kd::kIdOk); }

void TForm_Seleccion_Campos::OnCancel() { dialogo->EndDialog(kd::kIdCancel); }
