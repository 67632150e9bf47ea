// The document's container of all open tracks (see VecBalizas.hpp).
#pragma once

#include "base/Temps.hpp"
#include "base/VectorI.hpp"
#include "data/elements/ElementoGPS.hpp"
// The owning track list deletes its tracks: the track type is complete here.
#include "data/tracks/VolGPS.hpp"
#include "platform/Export.hpp"


// Summary fields of the track container.
constexpr TEnumCampo CAMPO_NUMERO_TRACKS = 1901;  // open tracks
constexpr TEnumCampo CAMPO_PUNTOS_TRACKS = 1902;  // points of all tracks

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
  int TieneHijos() const override { return vuelos.Numero(); }
  void GetIcon(int& icono, TStringNomFitx& fichero) override;
  void Obten_Campos_Props(TCampos& campos) override;
  // True while a track is open.
  bool Visible_Modificable() override { return vuelos.Numero() > 0; }
  // A route always; a polyline layer when dropped.
  bool Aceptas_Drag(TElementoGPS& arrastrado, bool soltar) override;
  int Tipo_Hijos() override { return TIPO_VUELO; }
  int PuedeCopiarCortarPegarBorrar() override { return 4; }  // paste
  bool SetMenuPopup(TVectorComandas& comandas, bool primero, bool segundo, int punto) override;

  // Makes this container the track's parent and inserts it at `posicion`
  // (-1 appends).
  void Anyade(TVolGPS* track, int posicion);
  // The first open track of that file name, ignoring case; -1 when none.
  int Busca_Archivo(const TStringNomFitx& name) const;
  // The earliest start among the tracks that take part in a replay and
  // hold points; the first track's start when none does; the empty time
  // without tracks.
  TTempsUTC Tiempo_Inicio_Minimo();

  VectorP<TVolGPS> vuelos{40, 40, true};  // owning
};
