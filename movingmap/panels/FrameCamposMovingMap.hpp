// The data-fields panel: a user-chosen list of moving-map data fields shown
// as cells (short name, value, unit), one row under the map (bar variant)
// or a grid (full-screen variant). A cell whose value leaves its alarm's
// limits is painted light red, and its sound is queued, on every refresh
// while the fleet reports the field active.
//
// The field list is a text setting of section "TiempoReal":
// "Campos_Status_MovingMap" for the bar, "Campos_Status_MovingMap2__Zefro"
// for the full screen.
//
// User-interface thread only.
#pragma once

#include "base/DString.hpp"
#include "base/VectorI.hpp"
#include "data/elements/EnumCampo.hpp"
#include "base/ValCampo.hpp"
#include "graphics/context/ColorIG.hpp"
#include "graphics/context/GeometriaIG.hpp"
#include "movingmap/panels/AlarmaCampo.hpp"
#include "movingmap/panels/FramePoliv.hpp"

class TstringConfig;

// One cell of the panel.
class KT_API TFrame_Visor_Campo {
public:
  TFrame_Visor_Campo() = default;
  TFrame_Visor_Campo(const TFrame_Visor_Campo&) = delete;
  TFrame_Visor_Campo& operator=(const TFrame_Visor_Campo&) = delete;

  // Value, default unit and unit name, fresh from the document.
  void Lee_Valor();
  // Normal colours, or the alarm's when `alarma` (light red on white).
  void Pon_Colores(bool alarma);
  // Paints the cell into r (FrameCamposMovingMap.cpp).
  void Pinta(IDC& dc, const TRectIG& r, bool titulo, bool muchos);

  TDatos_Kartovel* datos = nullptr;  // not owned
  DString titulo;                    // the field's short name
  TEnumCampo campo = 0;
  Alarma_Campo alarma;
  TValCampo valor;
  DString nombre_unidad;             // short form
  TColorIG fondo, texto;
  TRectIG rect;                      // where it was painted last
  int indice_fuente = -1;            // cached index of the fitting size
  int pintados = 0;                  // fitted paints so far

private:
  // The text fitted into the box and drawn with the format flag.
  void Pinta_Texto_Ajustado(IDC& dc, const char* text, TRectIG caja, int formato, bool muchos);
  void Pinta_Flecha(IDC& dc, const TRectIG& area);
  void Pinta_Bitmap(IDC& dc, const TRectIG& area);
};

class KT_API TFrameCamposMovingMap : public TFramePoliv {
public:
  // `pantalla_completa` chooses the grid variant.
  explicit TFrameCamposMovingMap(bool pantalla_completa);
  ~TFrameCamposMovingMap() override;
  TFrameCamposMovingMap(const TFrameCamposMovingMap&) = delete;
  TFrameCamposMovingMap& operator=(const TFrameCamposMovingMap&) = delete;

  // Cells in a row (bar) or in rows of a grid; `flag` asks for the
  // caption strips. Nothing without cells.
  void Repinta(IDC& dc, const TRectIG& rect, bool flag) override;
  // Fresh values, unit names, alarm colours and sounds of every cell.
  void Actualiza() override;
  // Stores the document and rebuilds the cells from the field list.
  void Init(TDatos_Kartovel* doc) override;
  // 34 for the bar, 1000 for the full screen.
  int AlturaIdeal() const override;
  // 230, 234, the field's reset, 10, 240 and, with tracking configured,
  // 10 and 247.
  void Retorna_Comandas_Popup(const TPointIG& punto, TVectorComandas& comandas) override;
  // 230, 234 and 240 with a selected cell (true); anything else false.
  bool EjecutaComanda(TComandasKartovel comanda) override;

  int Numero_Celdas() const { return celdas.Numero(); }
  TFrame_Visor_Campo& Celda(int i) { return celdas[i]; }
  int Seleccionado() const { return seleccionado; }
  bool Pantalla_Completa() const { return pantalla_completa; }

private:
  // The first cell whose last rectangle holds the point; 0 when none.
  int Busca_Campo(const TPointIG& punto) const;
  // The field selection dialog, then Init again.
  void SeleccionarCampos();
  // Removes the field from the list (never the last one), then Init again.
  void NoMostrarEsteDato(TEnumCampo campo);
  TstringConfig& Ajuste_Campos() const;

  VectorP<TFrame_Visor_Campo> celdas;
  int seleccionado = -1;
  bool pantalla_completa;
  TstringConfig* campos_status = nullptr;  // owned by the settings object
};
