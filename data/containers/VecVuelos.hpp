// The document's container of all open tracks (see VecBalizas.hpp).
#pragma once

#include "base/Temps.hpp"
#include "base/VectorI.hpp"
#include "data/elements/ElementoGPS.hpp"
// The owning track list deletes its tracks: the track type is complete here.
#include "data/tracks/VolGPS.hpp"
#include "platform/Export.hpp"

class TCriticalSectionQOR;

// Summary fields of the track container.
constexpr TEnumCampo CAMPO_NUMERO_TRACKS = 1901;  // open tracks
constexpr TEnumCampo CAMPO_PUNTOS_TRACKS = 1902;  // points of all tracks

// Locking: another thread may add tracks to the list (the document's port
// threads add a new mobile's track), under the lock the owner sets in
// `bloqueo`. Every operation of this class holds that lock while it reads or
// changes the list, and code that walks `vuelos` itself holds it too, or
// works on Copia(). Tracks leave the list only on the thread that owns the
// list (the user interface's), so a copy taken there stays good until that
// thread removes one of its tracks.
class KT_API TVecVuelos : public TElementoGPS {
public:
  // No parent, named "Tracks", visible, no tracks.
  TVecVuelos();
  ~TVecVuelos() override;
  TVecVuelos(const TVecVuelos&) = delete;
  TVecVuelos& operator=(const TVecVuelos&) = delete;

  // Deletes every track; the flags stay.
  void Vacia() override;
  // 1901 open tracks, 1902 their points, 153 their total distance [m], 124
  // and 186 their accumulated altitude gain and loss [m]; any other field:
  // false, empty value.
  bool Retorna_Val_Campo_Global(TEnumCampo campo, TValCampo& valor, bool metrico, bool con_unidad) override;
  void ObtenHijos(VectorP<TElementoGPS>& hijos) override;
  int TieneHijos() const override;
  void GetIcon(int& icono, TStringNomFitx& fichero) override;
  void Obten_Campos_Props(TCampos& campos) override;
  // True while a track is open.
  bool Visible_Modificable() override;
  // A route always; a polyline layer when dropped.
  bool Aceptas_Drag(TElementoGPS& arrastrado, bool soltar) override;
  int Tipo_Hijos() override { return TIPO_VUELO; }
  int PuedeCopiarCortarPegarBorrar() override { return 4; }  // paste
  bool SetMenuPopup(TVectorComandas& comandas, bool primero, bool segundo, int punto) override;

  // Makes this container the track's parent and inserts it at `posicion`
  // (-1 appends). The track's name is written under the list's lock from
  // then on (TVolGPS::Cambia_Nombre), so that Busca_Archivo reads it whole.
  void Anyade(TVolGPS* track, int posicion);
  // The first open track of that file name, ignoring case; -1 when none.
  int Busca_Archivo(const TStringNomFitx& name) const;
  // The earliest start among the tracks that take part in a replay and
  // hold points; the first track's start when none does; the empty time
  // without tracks.
  TTempsUTC Tiempo_Inicio_Minimo();

  // The number of tracks; the track at i (null when there is none); the
  // tracks as they are now, appended to `copia`, which must not own them.
  int Numero_Vuelos() const;
  TVolGPS* Vuelo(int i);
  void Copia(VectorP<TVolGPS>& copia);

  VectorP<TVolGPS> vuelos{40, 40, true};  // owning
  // Held by every reader and writer of `vuelos`; recursive. Null: no other
  // thread touches the list. Not owned.
  const TCriticalSectionQOR* bloqueo = nullptr;
};
