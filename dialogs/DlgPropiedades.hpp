// The properties of one element of the data tree (dialog 143): its property
// fields as a name and value list, edited in place or through a dialog
// chosen by the field's kind, and stepping to the previous or next element
// of its container. The fields, values and their editing are the
// element's; this dialog presents them.
//
// One state, Estado_Dlg_Propiedades, as the dialog's launcher fills it.
// User-interface thread only.
#pragma once

#include "base/VectorI.hpp"
#include "data/elements/EnumCampo.hpp"
#include "graphics/context/ColorIG.hpp"
#include "platform/Export.hpp"

class TElementoGPS;
class TValCampo;
class TVisor_KartovelQuivet;

namespace kt_dialogos {

class TDialogo;
class TListView;

class KT_API TEstadoDlgPropiedades {
 public:
  TEstadoDlgPropiedades();
  ~TEstadoDlgPropiedades();
  TEstadoDlgPropiedades(const TEstadoDlgPropiedades&) = delete;
  TEstadoDlgPropiedades& operator=(const TEstadoDlgPropiedades&) = delete;

  TElementoGPS* elemento = nullptr;  // replaced when the user steps
  TVisor_KartovelQuivet* visor = nullptr;
  TDialogo* dialogo = nullptr;
  TListView* lista = nullptr;        // control 1045
  int id_lista_sitio = 1018;         // the in-place list
  TColorIG fondo_imagen{0xBE, 0xBE, 0xBE};
  VectorP<TValCampo> valores;        // entries of the in-place list, owned
  int fila_editada = -1;
  TEnumCampo campo_editado = -1;
};

KT_API TEstadoDlgPropiedades& Estado_Dlg_Propiedades();

}  // namespace kt_dialogos

// Runs the dialog on the element for the view; true when it ends with OK.
KT_API bool Ejecuta_Dlg_Propiedades(TElementoGPS* elemento, TVisor_KartovelQuivet* visor);
