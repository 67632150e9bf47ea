// The document the handheld engine creates: the central document bound to
// the application's main window (through a window event sink the
// real-time threads post to), linked to the main view, with the commands
// that open routes and waypoint files.
//
// Application thread only.
#pragma once

#include "document/DatosKartovel.hpp"

class TVisor_Kartovel_Comun;

class KT_API TDatos_Kartovel_Quivet : public TDatos_Kartovel {
public:
  explicit TDatos_Kartovel_Quivet(TElementoGPS* padre);
  ~TDatos_Kartovel_Quivet() override;

  // Keeps the window and the instance and makes the window event sink the
  // document's (the sink is never freed; with no memory it stays null).
  void Init(void* ventana, void* instancia);

  // Handed to the view when there is one (with the element's extent, or
  // the whole document's without an element); nothing otherwise.
  void Modificado_Objetos(bool flag, TElementoGPS* elemento) override;
  void Invalidate(unsigned tipo) override;
  void InvalidateAll(unsigned tipo) override;
  // The view's scale as a ratio to the primary map's; 0.0 without a view.
  double GetEscalaPorcent() override;
  // The view's metres per pixel; 0.0 while the view shows nothing.
  double GetEscalaMPix() override;
  // Paints the fixed data: the maps (clearing the background), the routes,
  // the tracks (skipping the simulator's while it runs), the points of
  // interest and the waypoint files.
  void Pinta_Elementos_Fijos(IDCcoord& dc, bool flag);
  // An added hook; nothing here.
  virtual void Hook_Quivet() {}

  bool SaveAll() { return Guardar_Todo(true); }
  // Starts or stops the moving map of port record `puerto`: an active port
  // stops; otherwise, when the port is used and `saltar` is clear, the
  // receiver is first switched to real time (a refusal stops the port),
  // then the fleet control starts (port -1 when not used: no port) with
  // the document's event sink. The track is not used.
  void Inicia_Moving_Map(TVolGPS* track, bool usar_puerto, IDCcoord& dc, bool saltar, int puerto);
  // When the user waypoint file holds a first waypoint, the fleet control
  // navigates to it.
  void ActivaNavegacionWPT0();
  // Asks a route file and opens it.
  void Click_Command_Rutas_Abrir();
  // Asks a waypoint file and reads it: into the user waypoint file (offered
  // for saving first) while "Multiples_WaypointFiles" is off, into a new
  // waypoint file added beside the others while it is on.
  void Click_Command_Waypoints_Abrir();

  void* hWnd = nullptr;
  void* hInstance = nullptr;
  TVisor_Kartovel_Comun* visor = nullptr;  // the main view, not owned; null until it exists
  int modo_edicion = 0;                    // read by the command states; never written
  // The connection word of the real-time bookkeeping: the view's
  // Desconectado_GPS clears it (0: the own GPS is disconnected; 1, the
  // start value, until then).
  int conexion_gps = 1;
};
