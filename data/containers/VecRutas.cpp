/*
 * Keeps the open routes in an owning list and presents them to the data tree. Vacia and the
 * destructor delete the routes still held, so pointers obtained from ObtenHijos or
 * Busca_Ruta_OnRoad must not be used afterwards.
 */
#include "data/containers/VecRutas.hpp"

#include "services/VectorComandas.hpp"
#include "data/routes/Ruta.hpp"

TVecRutas::TVecRutas() : TElementoGPS(TIPO_VEC_RUTAS, nullptr) { nombre = TStringNomFitx("Rutas"); }

TVecRutas::~TVecRutas() { rutas.Borra_Todo(true); }

void TVecRutas::Vacia() { rutas.Borra_Todo(true); }

void TVecRutas::ObtenHijos(VectorP<TElementoGPS>& hijos) {
  for (int i = 0; i < rutas.Numero(); i++) {
    if (rutas.Ocupado(i)) hijos.Inserta_En_VectorP(&rutas[i], -1);
  }
}

void TVecRutas::GetIcon(int& icono, TStringNomFitx& fichero) {
  icono = 5;
  fichero.Vacia();
}

bool TVecRutas::Aceptas_Drag(TElementoGPS& e, bool soltar) {
  if (e.tipo == TIPO_VUELO) return soltar;
  // For a waypoint `soltar` plays no part: it is accepted with 0 or 1 routes and refused from 2
  // on.
  return e.tipo == TIPO_BALIZA && rutas.Numero() < 2;
}

bool TVecRutas::SetMenuPopup(TVectorComandas& c, bool, bool, int) {
  for (int id : {151, 806}) c.Anyade_Comanda(id, false, nullptr, nullptr);
  return true;
}

void TVecRutas::Inserta(TRuta* ruta, int posicion) { rutas.Inserta_En_VectorP(ruta, posicion); }

TRuta* TVecRutas::Busca_Ruta_OnRoad() {
  for (int i = 0; i < rutas.Numero(); i++) {
    if (rutas.Ocupado(i) && rutas[i].puntos_onroad) return &rutas[i];
  }
  return nullptr;
}
