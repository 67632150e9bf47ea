/*
 * Keeps the open waypoint files in an owning list and answers the data tree about them: children,
 * icon, menu, accepted drops. Its one data field is a program setting held in the global
 * configuration, so reading or changing that field leaves the list alone. A slot of the list may
 * be unoccupied, which is why the loops ask Ocupado before they take an element.
 */
#include "data/containers/VecBalizas.hpp"

#include "base/DString.hpp"
#include "data/elements/Campos.hpp"
#include "base/ValCampo.hpp"
#include "services/VectorComandas.hpp"
#include "data/waypoints/Balizas.hpp"
#include "services/Config.hpp"

TVecBalizas::TVecBalizas() : TElementoGPS(TIPO_VEC_BALIZAS, nullptr) { nombre = TStringNomFitx("Balizas"); }

TVecBalizas::~TVecBalizas() { ficheros.Borra_Todo(true); }

void TVecBalizas::Vacia() { ficheros.Borra_Todo(true); }

bool TVecBalizas::Retorna_Val_Campo_Global(TEnumCampo campo, TValCampo& v, bool metrico, bool con_unidad) {
  v.texto.Vacia();
  v.numero = 0;
  if (campo != CAMPO_MULTIPLES_WAYPOINTFILES) return false;
  v.numero = config_global.Multiples_WaypointFiles ? 1 : 0;
  Texto_Valor_Campo(campo, v, metrico, con_unidad);
  return true;
}

void TVecBalizas::Modifica_Campo_Global(TEnumCampo campo, const char*, double valor) {
  if (campo == CAMPO_MULTIPLES_WAYPOINTFILES) config_global.Multiples_WaypointFiles = valor != 0;
}

void TVecBalizas::ObtenHijos(VectorP<TElementoGPS>& hijos) {
  for (int i = 0; i < ficheros.Numero(); i++) {
    // The files stay owned by `ficheros`; the receiving list gets plain pointers and must not
    // delete them.
    if (ficheros.Ocupado(i)) hijos.Inserta_En_VectorP(&ficheros[i], -1);
  }
}

int TVecBalizas::TieneHijos() const {
  const int n = ficheros.Numero();
  if (n == 0) return 0;
  // The result is a flag, not a count: three files still give 1. Names are looked at only when
  // there is a single slot.
  if (n == 1) return ficheros.Ocupado(0) && !ficheros[0].nombre.IsEmpty() ? 1 : 0;
  return 1;
}

void TVecBalizas::GetIcon(int& icono, TStringNomFitx& fichero) {
  icono = 4;
  fichero.Vacia();
}

void TVecBalizas::Obten_Campos_Props(TCampos& campos) { campos.Anyade(CAMPO_MULTIPLES_WAYPOINTFILES); }

bool TVecBalizas::Aceptas_Drag(TElementoGPS& e, bool soltar) {
  switch (e.tipo) {
    case TIPO_BALIZAS: return true;
    case TIPO_CAPA_POLILINEAS: return soltar;
    case TIPO_BALIZA: return ficheros.Numero() < 2;
    default: return false;
  }
}

bool TVecBalizas::Saca_Hijo(TElementoGPS& hijo) {
  for (int i = 0; i < ficheros.Numero(); i++) {
    // Compared by address, so another file with the same name is not taken out by mistake. After
    // Extrae the caller has to keep or delete the file.
    if (ficheros.Ocupado(i) && &ficheros[i] == &hijo) {
      ficheros.Extrae(i);
      return true;
    }
  }
  return false;
}

bool TVecBalizas::SetMenuPopup(TVectorComandas& c, bool, bool, int) {
  for (int id : {402, 413, 414, 151}) c.Anyade_Comanda(id, false, nullptr, nullptr);
  return true;
}

int TVecBalizas::Busca_Archivo(const TStringNomFitx& name) const {
  for (int i = 0; i < ficheros.Numero(); i++) {
    if (ficheros.Ocupado(i) && Dstrcmpi(ficheros[i].nombre.c_str(), name.c_str()) == 0) return i;
  }
  return -1;
}
