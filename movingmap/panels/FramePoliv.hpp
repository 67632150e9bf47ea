// The side panels: small views shown beside or below the moving map (the
// data fields, the thermal-centring circle, the route and track profiles).
// A panel has no window: its host binds it to the document, asks it to
// refresh and to paint into a rectangle of the host's drawing context, and
// routes the context menu and the chosen command through it.
//
// The order of the virtual operations, their signatures and the base's
// defaults are an interface between the engine library and the program
// that hosts the panels: append, never reorder.
//
// Host's order: construct; Init; Activado before showing; Actualiza then
// Repinta on every paint; Retorna_Comandas_Popup with the pressed point
// (coordinates of the last Repinta's rectangle), then EjecutaComanda with
// the chosen id: false means the host passes the id on to the main view.
//
// User-interface thread only; panels read the document without locks.
#pragma once

#include "services/Comandas.hpp"
#include "platform/Export.hpp"

class IDC;
class TDatos_Kartovel;
class TPointIG;
class TRectIG;
class TVectorComandas;

class KT_API TFramePoliv {
public:
  TFramePoliv() = default;
  virtual ~TFramePoliv();

  // Paints the whole panel into `rect` of `dc`; the host passes true.
  virtual void Repinta(IDC& dc, const TRectIG& rect, bool flag) = 0;
  // Refreshes the panel's data from the document before a paint.
  virtual void Actualiza() = 0;
  // Binds the panel to the document (not owned).
  virtual void Init(TDatos_Kartovel* doc) = 0;
  // The height in pixels the panel would like.
  virtual int AlturaIdeal() const = 0;
  // Zoom in / out; true when the view changed. Default: no zoom.
  virtual bool ZoomDins();
  virtual bool ZoomFora();
  // Whether the panel has something to show now. Default: true.
  virtual bool Activado();
  // Appends the panel's context-menu commands for the pressed point.
  // Default: none.
  virtual void Retorna_Comandas_Popup(const TPointIG& punto, TVectorComandas& comandas);
  // Runs one of the panel's own commands; false when it is not the
  // panel's. Default: false.
  virtual bool EjecutaComanda(TComandasKartovel comanda);

protected:
  TDatos_Kartovel* datos = nullptr;  // not owned; null until Init
};
