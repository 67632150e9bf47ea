// The coordinate entry dialog (template 145): one position typed in the
// coordinate system of the settings ("Sistema" of "Coordenadas": 0 UTM with
// zone and hemisphere, 1 latitude and longitude in the configured angle
// format, any other a projection of the catalogue with x, y and maybe a
// zone text) plus an altitude in the user's altitude unit. It runs as a
// dialog of its own (Ejecuta_Dlg_Coordenadas) and as a page of the
// waypoint dialog (its procedure). Reading errors are shown in message
// boxes and leave the position unchanged.
#pragma once

#include <cstdint>

#include "base/DString.hpp"
#include "geodesy/EProyeccion.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "platform/Export.hpp"

namespace kt_dialogos {
class TDialogo;
}
class TDatos_Kartovel;

// One coordinate row: an edit field with its name and unit labels.
class KT_API TCampoCoordDlg {
 public:
  TCampoCoordDlg(int edit, int nombre, int unidad) : id_edit(edit), id_nombre(nombre), id_unidad(unidad) {}

  // Name "LAT"/"LON" (geographic) or "y:"/"x:" with unit "m"; the label
  // text replaces the name when given.
  void Pon_Etiquetas();
  // The edit text, at most 100 characters.
  DString Lee_Texto() const;
  void Pon_Texto(bool eje_, const char* texto, int sistema_);
  // Labels, then (when relleno) the value: a geographic row as its
  // magnitude with the hemisphere letter in the configured angle format,
  // another as the nearest whole number.
  void Pon_Valor(bool eje_, double valor, bool relleno, int sistema_, const char* etiqueta_);
  // A latitude (axis flag) or longitude with its letter [degrees]; false
  // with a message when `informa` and the text is empty or not an angle.
  bool Lee_Angulo(double& valor, bool informa);
  // The edit text; false (with the empty-field message when `informa`)
  // when it is empty.
  bool Lee_Texto_Obligatorio(DString& texto, bool informa);

  kt_dialogos::TDialogo* ventana = nullptr;
  int id_edit, id_nombre, id_unidad;
  int sistema = -1;    // negative: the setting "Sistema"
  bool eje = false;    // the second axis of a projection (y), or latitude
  const char* etiqueta = nullptr;

 private:
  int Sistema() const;
};

class KT_API TForm_DialogUTM {
 public:
  // The dialog's procedure, alone and as a sheet page.
  intptr_t Procedimiento(kt_dialogos::TDialogo& d, uint32_t m, uintptr_t w, intptr_t l);
  // Shows error `codigo` (0, 1 the empty X or Y, 2 the zone, 3 the
  // reader's text `extra`) for a row.
  void MsgError(int fila, int codigo, const char* extra);
  // Reads every field into the position; true when it was set.
  bool Lee_Campos();

  TPuntoCoord punto;
  TCampoCoordDlg fila1{1060, 1062, 1064};
  TCampoCoordDlg fila2{1061, 1063, 1065};
  bool usa_zonas = false;  // the system has zone texts
  bool usa_ns = false;     // ... with a north/south choice
  EProyeccion sistema = PROY_LATLON;
  kt_dialogos::TDialogo* ventana = nullptr;
  // The document whose ground altitude button 1147 asks, set by the
  // waypoint dialog while it runs (null: the button does nothing).
  TDatos_Kartovel* documento = nullptr;

 private:
  void Rellena();
  void Pon_Altura();
  void Cambio_Hemisferio();
  void Altura_Suelo();
};

// The form of the whole engine.
extern KT_API TForm_DialogUTM Form_DialogUTM;
