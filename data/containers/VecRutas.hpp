// The document's container of all open routes (see VecBalizas.hpp).
#pragma once

#include "base/VectorI.hpp"
#include "data/elements/ElementoGPS.hpp"
#include "platform/Export.hpp"

class TRuta;

class KT_API TVecRutas : public TElementoGPS {
public:
  // No parent, named "Rutas", visible, no routes.
  TVecRutas();
  ~TVecRutas() override;
  TVecRutas(const TVecRutas&) = delete;
  TVecRutas& operator=(const TVecRutas&) = delete;

  // Deletes every route; the flags stay.
  void Vacia() override;
  void ObtenHijos(VectorP<TElementoGPS>& hijos) override;
  int TieneHijos() const override { return rutas.Numero(); }
  void GetIcon(int& icono, TStringNomFitx& fichero) override;
  // A track when dropped; a waypoint while fewer than two routes are open.
  bool Aceptas_Drag(TElementoGPS& arrastrado, bool soltar) override;
  int Tipo_Hijos() override { return TIPO_RUTA; }
  int PuedeCopiarCortarPegarBorrar() override { return 4; }  // paste
  bool SetMenuPopup(TVectorComandas& comandas, bool primero, bool segundo, int punto) override;

  // Inserts the route (taken over) at `posicion` (-1 appends).
  void Inserta(TRuta* ruta, int posicion);
  // The first open route that holds guidance data; null when none.
  TRuta* Busca_Ruta_OnRoad();

  VectorP<TRuta> rutas{10, 10, true};  // owning
};
