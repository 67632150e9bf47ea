// A linked file as an element of the data tree: its name, fields and menu.
#include "data/elements/Contenedor.hpp"

#include "data/elements/Campos.hpp"
#include "base/ValCampo.hpp"
#include "services/VectorComandas.hpp"

TFitxCont::TFitxCont(TContenedor* c, TElementoGPS* owner) : TElementoGPS(TIPO_NINGUNO, owner), contenedor(c) {}

TFitxCont::~TFitxCont() = default;

// The description takes the place of the file name as the shown text as long as it is not null;
// the file name is the fallback.
void TFitxCont::Nom__Elemento(DString& text) {
  if (!descripcion.is_null())
    text = descripcion;
  else
    text = nombre.nom_fitx_ext();
}

bool TFitxCont::Retorna_Val_Campo_Global(TEnumCampo campo, TValCampo& v, bool, bool) {
  switch (campo) {
    case CAMPOFITX_NOMBRE:
      v.SetString(nombre.c_str());
      return true;
    case CAMPOFITX_DESCRIPCION:
      v.SetString(descripcion.c_str());
      return true;
    case CAMPOFITX_2801:
      v.SetString("!!!!!!");
      return true;
    default:
      return false;
  }
}

// CAMPOFITX_2801 also has a value in Retorna_Val_Campo_Global but is not listed here.
void TFitxCont::Obten_Campos_Props(TCampos& campos) {
  campos.Anyade(CAMPOFITX_NOMBRE);
  campos.Anyade(CAMPOFITX_DESCRIPCION);
}

// The guard in Modifica_Campo_Global2 tests the same field: a new editable field has to be added
// in both.
bool TFitxCont::Campo_Global_Editable(TEnumCampo campo) const { return campo == CAMPOFITX_DESCRIPCION; }

bool TFitxCont::Modifica_Campo_Global2(TEnumCampo campo, TValCampo& v, DString&) {
  // Any other field is refused before anything changes, so TeModifique runs only after the
  // description has been assigned.
  if (campo != CAMPOFITX_DESCRIPCION) return false;
  descripcion = v.texto;
  TeModifique();
  return true;
}

bool TFitxCont::SetMenuPopup(TVectorComandas& comandas, bool, bool, int) {
  comandas.Anyade_Comanda(151, false, nullptr, nullptr);
  comandas.Anyade_Comanda(2000, false, nullptr, nullptr);
  comandas.Anyade_Comanda(2001, false, nullptr, nullptr);
  return true;
}

void TFitxCont::GetIcon(int&, TStringNomFitx&) {}
