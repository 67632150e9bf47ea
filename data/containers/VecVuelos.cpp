/*
 * Keeps the open tracks and derives figures from them: counts, sums over all tracks and the
 * earliest replay start. The operations that read or change the list enter the lock that `bloqueo`
 * points to, and those built on Numero_Vuelos get it there. Since Anyade hands the current lock
 * pointer to the track, `bloqueo` has to be set before tracks are added.
 */
#include "data/containers/VecVuelos.hpp"

#include "base/CriticalSectionQOR.hpp"
#include "base/DString.hpp"
#include "data/elements/Campos.hpp"
#include "base/ValCampo.hpp"
#include "services/VectorComandas.hpp"
#include "data/tracks/VolGPS.hpp"

TVecVuelos::TVecVuelos() : TElementoGPS(TIPO_VEC_VUELOS, nullptr) { nombre = TStringNomFitx("Tracks"); }

TVecVuelos::~TVecVuelos() { vuelos.Borra_Todo(true); }

void TVecVuelos::Vacia() {
  TCriticalSectionQOREntra guarda(bloqueo);
  vuelos.Borra_Todo(true);
}

bool TVecVuelos::Retorna_Val_Campo_Global(TEnumCampo campo, TValCampo& v, bool metrico, bool con_unidad) {
  // Cleared before the field is checked, so a refused field leaves an empty value; the sums below
  // also start from this 0.
  v.texto.Vacia();
  v.numero = 0;
  if (campo != CAMPO_NUMERO_TRACKS && campo != CAMPO_PUNTOS_TRACKS && campo != 153 && campo != 124 && campo != 186)
    return false;
  // The track locks are taken under the list's, in that order.
  TCriticalSectionQOREntra guarda(bloqueo);
  if (campo == CAMPO_NUMERO_TRACKS) v.numero = vuelos.Numero();
  // For the track count the condition fails at once and the loop is skipped. Three tracks of 100,
  // 0 and 50 points give 3 for CAMPO_NUMERO_TRACKS and 150 for CAMPO_PUNTOS_TRACKS.
  for (int i = 0; campo != CAMPO_NUMERO_TRACKS && i < vuelos.Numero(); i++) {
    if (!vuelos.Ocupado(i)) continue;
    TVolGPS& t = vuelos[i];
    switch (campo) {
      case CAMPO_PUNTOS_TRACKS: v.numero += t.Numero_Puntos(); break;
      case 153: v.numero += t.Distancia_Total(); break;
      case 124: v.numero += t.Desnivel_Acumulado(0, -1, true); break;
      // Only 186 gets here: the check at the top refuses unknown fields, and the track count does
      // not enter the loop.
      default: v.numero += t.Desnivel_Acumulado(0, -1, false); break;
    }
  }
  Texto_Valor_Campo(campo, v, metrico, con_unidad);
  return true;
}

void TVecVuelos::ObtenHijos(VectorP<TElementoGPS>& hijos) {
  TCriticalSectionQOREntra guarda(bloqueo);
  for (int i = 0; i < vuelos.Numero(); i++) {
    if (vuelos.Ocupado(i)) hijos.Inserta_En_VectorP(&vuelos[i], -1);
  }
}

void TVecVuelos::GetIcon(int& icono, TStringNomFitx& fichero) {
  icono = 3;
  fichero.Vacia();
}

void TVecVuelos::Obten_Campos_Props(TCampos& campos) {
  for (TEnumCampo c : {CAMPO_NUMERO_TRACKS, CAMPO_PUNTOS_TRACKS, TEnumCampo(153), TEnumCampo(124)}) campos.Anyade(c);
}

bool TVecVuelos::Aceptas_Drag(TElementoGPS& e, bool soltar) {
  if (e.tipo == TIPO_RUTA) return true;
  return e.tipo == TIPO_CAPA_POLILINEAS && soltar;
}

bool TVecVuelos::SetMenuPopup(TVectorComandas& c, bool, bool, int) {
  for (int id : {701, 709, 720, 703, 729, 151}) c.Anyade_Comanda(id, false, nullptr, nullptr);
  return true;
}

int TVecVuelos::TieneHijos() const { return Numero_Vuelos(); }

bool TVecVuelos::Visible_Modificable() { return Numero_Vuelos() > 0; }

void TVecVuelos::Anyade(TVolGPS* track, int posicion) {
  TCriticalSectionQOREntra guarda(bloqueo);
  // Parent and lock are set before the insertion, all under the lock, so a thread that walks the
  // list under it does not meet a track without them.
  track->padre = this;
  track->bloqueo_lista = bloqueo;
  vuelos.Inserta_En_VectorP(track, posicion);
}

int TVecVuelos::Busca_Archivo(const TStringNomFitx& name) const {
  TCriticalSectionQOREntra guarda(bloqueo);
  for (int i = 0; i < vuelos.Numero(); i++) {
    if (vuelos.Ocupado(i) && Dstrcmpi(vuelos[i].nombre.c_str(), name.c_str()) == 0) return i;
  }
  return -1;
}

TTempsUTC TVecVuelos::Tiempo_Inicio_Minimo() {
  TTempsUTC resultado;
  bool primero = true, considerado = false;
  TCriticalSectionQOREntra guarda(bloqueo);
  for (int i = 0; i < vuelos.Numero(); i++) {
    if (!vuelos.Ocupado(i)) continue;
    TVolGPS& t = vuelos[i];
    // The first track present gives the fallback result, whether or not it takes part in the
    // replay.
    if (primero) {
      resultado = t.Tiempo_Inicio();
      primero = false;
    }
    if (!t.en_reproduccion || t.Numero_Puntos() == 0) continue;
    const TTempsUTC inicio = t.Tiempo_Inicio();
    // The first track that qualifies replaces the fallback even when it starts later. With a
    // fallback of 08:00 and replayed tracks at 09:00 and 08:30, the result goes 08:00, 09:00,
    // 08:30.
    if (!considerado || inicio < resultado) resultado = inicio;
    considerado = true;
  }
  return resultado;
}

int TVecVuelos::Numero_Vuelos() const {
  TCriticalSectionQOREntra guarda(bloqueo);
  return vuelos.Numero();
}

TVolGPS* TVecVuelos::Vuelo(int i) {
  TCriticalSectionQOREntra guarda(bloqueo);
  // The lock ends with the return, so the pointer is good only while the track stays in the list.
  return i >= 0 && i < vuelos.Numero() && vuelos.Ocupado(i) ? &vuelos[i] : nullptr;
}

void TVecVuelos::Copia(VectorP<TVolGPS>& copia) {
  TCriticalSectionQOREntra guarda(bloqueo);
  for (int i = 0; i < vuelos.Numero(); i++)
    if (vuelos.Ocupado(i)) copia.Inserta_En_VectorP(&vuelos[i], -1);
}
