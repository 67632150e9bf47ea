// The list form: the engine's modal table of GPS objects (dialog template
// 112), one row per object and one column per data field. A tap-and-hold
// opens the kind's command menu, a double tap runs its default command (or
// means OK), two arrow buttons and an extra button act where the kind has
// them. Commands the form does not take go to the main view, on the
// selected object or without one; the rows are then taken again from the
// data.
//
// The kinds derive from TForm_Lista and set title, columns, flags and
// icons in their constructors (FormasLista.hpp). Forms open above one
// another through the stack Forms_Lista_Abiertos: the dialog procedure
// hands each window's messages to the form holding that window, and those
// of a window no form holds yet to the form on top.
//
// User-interface thread only.
#pragma once

#include <cstdint>

#include "base/DString.hpp"
#include "base/VectorI.hpp"
#include "data/elements/Campos.hpp"
#include "data/elements/ElementoGPS.hpp"
#include "data/elements/EnumCampo.hpp"
#include "platform/Export.hpp"
#include "platform/MenuPopup.hpp"

class TValCampo;
class TVectorComandas;
class TVisor_KartovelQuivet;
class TDatos_Kartovel;
namespace kt_dialogos {
class TDialogo;
class TListView;
}  // namespace kt_dialogos

class KT_API TForm_Lista {
 public:
  explicit TForm_Lista(TVisor_KartovelQuivet* visor);
  TForm_Lista(const TForm_Lista&) = delete;
  TForm_Lista& operator=(const TForm_Lista&) = delete;

  // --- what the kinds change ---
  virtual ~TForm_Lista();
  // Remembers the selected row; with one, ends the dialog with 1 (answer
  // 1), else stays open (0).
  virtual int OnOk();
  // The status line: the number of rows.
  virtual void Texto_Estado(DString& texto);
  // Takes the rows again from the kind's data (nothing here).
  virtual void Rellena_Lista();
  // The value of a row's field: the object's own.
  virtual bool Valor_Columna(int fila, TEnumCampo campo, TValCampo& valor, bool metrico, bool con_unidad);
  // The context-menu commands (none here).
  virtual void Comandas_Popup(TVectorComandas& comandas);
  // Runs a command of the kind's own; false when it is not one.
  virtual bool Comanda_Propia(int id, uintptr_t palabra);
  // The small icon of a row (0).
  virtual int Icono_Item(int fila, uintptr_t palabra);
  // The arrow buttons (-1 up, +1 down): nothing here.
  virtual void MoveSelected(int delta);
  // The extra button: nothing here.
  virtual void OnBotonExtra();

  // --- the base's own ---
  void FormActivate();
  void Crea_Columnas();
  // Rebuilds the table from the rows and columns, selects `seleccion`
  // (when 0 or more) and refreshes the status line.
  void Actu_ListView(int seleccion);
  // The object of the selected row, null with none.
  TElementoGPS* Elemento_Sel();
  // The command menu at a screen point.
  void Muestra_Popup(int x, int y);
  void Lanza_Comanda(int id);
  intptr_t WndProc(kt_dialogos::TDialogo& ventana, uint32_t mensaje, uintptr_t wParam, intptr_t lParam);
  static intptr_t DlgProc(kt_dialogos::TDialogo& ventana, uint32_t mensaje, uintptr_t wParam, intptr_t lParam);
  // Runs the form modally: 1 after OK, 2 after Cancel or the close box, -1
  // when the dialog cannot be made. The caller deletes the form.
  int Ejecuta();

  // The selected row of the table, -1 with none.
  int Fila_Sel() const;
  TDatos_Kartovel* Datos() const;

  VectorP<TElementoGPS> elementos{100, 1000, false};  // the rows; not owned
  TCampos campos;                                      // the columns
  int seleccion = -1;                                  // the row to select after a rebuild
  kt_dialogos::TDialogo* dialogo = nullptr;            // the dialog window
  TVisor_KartovelQuivet* visor;                        // not owned
  TElementoGPS* propietario_nuevos = nullptr;          // where new objects go
  DString titulo;
  void* ventana_propietaria = nullptr;                 // the owner of the run
  kt_dialogos::TListView* lista = nullptr;             // control 1052
  bool boton_ok = false;                               // "OK" in the title bar
  bool doble_toque_ok = false;                         // a double tap means OK
  bool botones_flecha = false;                         // 1012 and 1013 shown
  DString texto_boton_extra;                           // 1194 hidden while empty
  int bitmap_imagenes = 0;                             // icon strip of the resources, 0 none
  kt_platform::HMENU menu_popup = kt_platform::kMenuNulo;
};

// The open list forms, the one being opened on top. Does not own them.
extern KT_API VectorP<TForm_Lista> Forms_Lista_Abiertos;
