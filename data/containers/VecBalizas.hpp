// The document's containers of open data, the top nodes of the data tree
// below the document: all open waypoint files (TVecBalizas, this file), all
// open routes (TVecRutas) and all open tracks (TVecVuelos). Each owns its
// children and reports summary fields of them.
//
// User-interface thread.
#pragma once

#include "base/VectorI.hpp"
#include "data/elements/ElementoGPS.hpp"
#include "platform/Export.hpp"

class TBalizas;

// Data field of the waypoint-file container: the setting
// "Multiples_WaypointFiles" (several waypoint files open at once).
constexpr TEnumCampo CAMPO_MULTIPLES_WAYPOINTFILES = 1801;

class KT_API TVecBalizas : public TElementoGPS {
public:
  // No parent, named "Balizas", visible, no files.
  TVecBalizas();
  // Deletes every waypoint file.
  ~TVecBalizas() override;
  TVecBalizas(const TVecBalizas&) = delete;
  TVecBalizas& operator=(const TVecBalizas&) = delete;

  // Deletes every waypoint file; the flags stay.
  void Vacia() override;
  // 1801; any other field: false, empty value.
  bool Retorna_Val_Campo_Global(TEnumCampo campo, TValCampo& valor, bool metrico, bool con_unidad) override;
  void ObtenHijos(VectorP<TElementoGPS>& hijos) override;
  // 0 without files or with only the unnamed default file; else 1.
  int TieneHijos() const override;
  void GetIcon(int& icono, TStringNomFitx& fichero) override;
  void Obten_Campos_Props(TCampos& campos) override;
  // A waypoint file always; a polyline layer when dropped; a waypoint while
  // fewer than two waypoint files are open.
  bool Aceptas_Drag(TElementoGPS& arrastrado, bool soltar) override;
  // Takes the file out (not deleted); false when it is not one of these.
  bool Saca_Hijo(TElementoGPS& hijo) override;
  int Tipo_Hijos() override { return TIPO_BALIZAS; }
  int PuedeCopiarCortarPegarBorrar() override { return 4; }  // paste
  bool SetMenuPopup(TVectorComandas& comandas, bool primero, bool segundo, int punto) override;
  // 1801: a number other than 0 stores true.
  void Modifica_Campo_Global(TEnumCampo campo, const char* text, double valor) override;

  // The first open file of that name, ignoring case; -1 when none.
  int Busca_Archivo(const TStringNomFitx& name) const;

  VectorP<TBalizas> ficheros{10, 10, true};  // owning
};
