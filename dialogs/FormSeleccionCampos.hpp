// The field selection dialog (template 114): which data fields a display
// shows and in which order. The chosen fields stand first, each with a
// cross, then the other available fields; a double tap or the button under
// the list toggles a field, the two arrows move a chosen field.
//
// One static instance serves every run. User-interface thread only.
#pragma once

#include <cstdint>

#include "data/elements/Campos.hpp"
#include "platform/Export.hpp"

class TControlLista;
class TstringConfig;
namespace kt_dialogos {
class TDialogo;
}

class KT_API TForm_Seleccion_Campos {
 public:
  TForm_Seleccion_Campos();
  ~TForm_Seleccion_Campos();
  TForm_Seleccion_Campos(const TForm_Seleccion_Campos&) = delete;
  TForm_Seleccion_Campos& operator=(const TForm_Seleccion_Campos& otro);

  // Runs the dialog on the two lists; `elegidos` is edited while it runs
  // (Cancel does not restore it). True when it ends with OK. `flag` is kept
  // for the caller and not consulted.
  static bool Ejecuta(TCampos& elegidos, const TCampos& disponibles, bool flag);
  // The moving map's fields over a setting of numbers and commas (field 3
  // when it is empty): true on OK, the setting then holds the chosen list;
  // Cancel leaves it as it was.
  static bool Ejecuta_Barra_MovingMap(TstringConfig& campos);

  intptr_t WndProc(kt_dialogos::TDialogo& ventana, uint32_t mensaje, uintptr_t wParam, intptr_t lParam);

  static TForm_Seleccion_Campos Form_Seleccion_Campos;

  // The list shown (chosen, then the rest); read by tests.
  const TCampos& Todos() const { return todos; }

 private:
  void FormActivate();
  void Calucula_CamposSelTots();
  void Actu_ListBox(int seleccion);
  void MoveSelected(int paso);
  void OnDlbClick();
  void OnOk();
  void OnCancel();
  int Seleccionado() const;

  kt_dialogos::TDialogo* dialogo = nullptr;
  TControlLista* lista = nullptr;  // control 1011
  const TCampos* disponibles = nullptr;
  TCampos* elegidos = nullptr;
  TCampos todos;
  bool flag = false;
};

// The procedure given to the dialog manager: every message to the static
// instance.
KT_API intptr_t DlgProc_Seleccion_Campos(kt_dialogos::TDialogo& ventana, uint32_t mensaje, uintptr_t wParam,
                                         intptr_t lParam);
