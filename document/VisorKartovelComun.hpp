// The common half of the engine's main view: it sits between the document,
// which owns the open data, and the view's drawing context, which owns the
// scale, heading, origin and matrices. It answers whether the view shows
// anything, builds the view matrices from the primary map, zooms and
// centres, gives the coordinate under the pen, drives the keyboard
// cross-hair, advises on repaint timing and reacts to changed data (making
// a blank map when data arrive with no map open).
//
// The hooks are virtual and do nothing here; the handheld view gives them
// their work. User-interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "base/DString.hpp"
#include "base/DifTemps.hpp"
#include "base/StringNomFitx.hpp"
#include "base/Temps.hpp"
#include "base/VectorI.hpp"
// The owning track list deletes its tracks: the track type is complete here.
#include "data/elements/FinElemento.hpp"
#include "data/tracks/VolGPS.hpp"
#include "graphics/context/GeometriaIG.hpp"
#include "platform/Export.hpp"

class IDC;
class IDC_Kartovel;
class TBaliza;
class TBloqueoFlota;
class TContenedor;
class TCapaPolilineas;
class TCjtoCharts;
class TCursorFlechas;
class TDatosGPSActual;
class TDatosMovilMovingMap;
class TGeoCode;
class TThreadRouting;
class TDatos_Kartovel;
class TElementoGPS;
class TFileThumbPaint;
class TMapa;
class TMonitorProc;
class TPerfil;
class TProyeccion;
class TPuntoCoord;
class TRectCoord;
class TRelieve;
class TRuta;
struct TTipoInvalidate;
class TVectorComandas;
class TCampos;

// Connection error of a real-time port (message 5202, wParam 1): a copy
// that the view owns.
struct TAvisoTiempoReal;

class KT_API TVisor_Kartovel_Comun {
 public:
  // The context is the view's, never owned.
  explicit TVisor_Kartovel_Comun(IDC_Kartovel& dc);
  virtual ~TVisor_Kartovel_Comun();
  TVisor_Kartovel_Comun(const TVisor_Kartovel_Comun&) = delete;
  TVisor_Kartovel_Comun& operator=(const TVisor_Kartovel_Comun&) = delete;

  // --- hooks (nothing here) ---
  virtual bool Esta_Editando_Ruta() { return false; }
  // Before a zoom and at show-all.
  virtual void Empila_Vista_Previa() {}
  // The element under a view point and its point index.
  virtual TElementoGPS* Busca_Objeto_en(const TPointIG& punto, int& indice);
  // The same search, the element (null: none) and its point index handed
  // to `toma` while the lock that found it is still held (the map index
  // for a frame, the fleet for a mobile or a track): a selection stored
  // there is dropped by whatever frees the element afterwards, and one
  // stored after the lock is let go could outlive it.
  using TTomaObjeto = std::function<void(TElementoGPS*, int)>;
  virtual void Toma_Objeto_en(const TPointIG& punto, const TTomaObjeto& toma);
  // Called by Modificado_Objetos.
  virtual void Set_Titulo() {}
  virtual void Set_Leyenda2() {}
  virtual void Datos_Modificados(TElementoGPS*) {}
  // Command states changed.
  virtual void Actu_Checks_Global() {}
  // First step of show-all.
  virtual void Anula_ZoomPan() {}
  // The view was rebound to the primary map.
  virtual void Cambio_View() {}

  // --- emptiness and extents ---
  // No projection, or no active mobile and no open map.
  bool EstaVacio() const;
  bool Visor2DVacio() const { return EstaVacio(); }
  bool Datos_Vacio() const;
  // Grows rect by every data extent and gives it to the context.
  void Incre_Extremos(TRectCoord& rect, bool usar_config);
  void Invalidate(const TTipoInvalidate* tipo);

  // --- matrices and visible area ---
  // From the primary map: its projection, orientation and the y-down base.
  void Calcula_Matrices();
  // The window (its central `fraccion` when under 0.99) in coordinates,
  // lower corner first; false without maps.
  bool Obten_Rect_Pantalla(TRectCoord& out, double fraccion);
  void Cambia_Proyeccion_Vista(TProyeccion& proyeccion);

  // --- zoom and centre ---
  void VerTodo();
  // factor < 0: the default zoom in (0.8 of the width).
  void ZoomDins(const TPointIG* punto, bool hook, double factor);
  // factor < 1e-6: the default zoom out (1.25 times the width).
  void ZoomFora(const TPointIG* punto, bool hook, double factor);
  // A rectangle under 3 m a side grows by `margen` [m] first.
  void ZoomRect(const TRectCoord& rect, double margen);
  // The scale as a ratio to the primary map's (1.0: one view pixel per map
  // pixel); at most two zoom steps.
  void SetEscalaPorc(double ratio);
  double GetEscalaPorcent() const;
  bool GetCoordCentral(TPuntoCoord& out) const;
  void CentraCoord(const TPuntoCoord& c);
  // The drawing area becomes ancho x alto pixels (the map gadget's), its
  // centre and scale kept; before the first paint, a fit the view still
  // shows is made again for the new area, and otherwise what the area
  // showed is kept.
  void Pon_Area_Dibujo(int ancho, int alto);
  // escala <= 1e-5: fits the element with 100 m margins; else centres it at
  // 1 / escala [pixels per metre].
  bool Zoom_To_it(TElementoGPS* elemento, double escala, double);

  // --- pen point and selection ---
  // The coordinate of the last pen point, or of the selected waypoint or
  // track point.
  bool GetClickCoord(TPuntoCoord& out, TElementoGPS** elemento = nullptr,
                     int* indice = nullptr) const;
  bool Seleccionado_Vuelo() const { return Seleccionado_Tipo(0); }
  bool Seleccionado_Ruta() const { return Seleccionado_Tipo(1); }
  bool Seleccionado_Baliza() const { return Seleccionado_Tipo(2); }
  bool Seleccionado_Relieve() const { return Seleccionado_Tipo(6); }
  bool Seleccionado_Zona() const { return Seleccionado_Tipo(7); }
  bool Seleccionado_Movil() const { return Seleccionado_Tipo(12); }
  bool Seleccionado_LibroVuelo() const { return Seleccionado_Tipo(14); }
  bool Seleccionado_Marco_Mapa() const { return Seleccionado_Tipo(21); }
  // Makes the mobile the fleet's and the view's selection; a newly selected
  // mobile is centred on its last position unless the document's no-follow
  // flag is set.
  void SetSelectedMovile(TDatosMovilMovingMap* movil);

  // --- keyboard cross-hair (command 130) ---
  void Click_Command_Vistas_Cursor_Teclas();
  // Keys act when released: always false.
  bool CursorFlechas_KeyDown(int tecla);
  bool CursorFlechas_KeyUp(int tecla);

  // --- repaint timing ---
  // Twice the last paint plus 0.2 s, or plus 1 s from 2 s on.
  TDifTemps Tiempo_Repintados_Recomendado() const;
  bool Puedo_Repintar_Ahora() const;
  // A paint ended: its duration [s] and the time.
  void Fin_Pintado(double segundos);

  // --- data changes ---
  void Modificado_Objetos(const TRectCoord& extension, bool ver_todo, TElementoGPS* elemento);
  // The extent of all data is recomputed and handed to the view.
  void Modificado_Objetos(bool ver_todo, TElementoGPS* elemento);

  // --- opening and closing ---
  // Opens a file by its kind. `especificacion` may be a quoted name
  // followed by an argument text (a program's arguments, a library's
  // function and parameter); it keeps the bare name afterwards. Answers
  // the element now held by the document, or null.
  TElementoGPS* Abre_Archivo(TStringNomFitx& especificacion, bool primario, const TPointIG* punto,
                             TMonitorProc* monitor);
  // The waypoint list now holding the file, or null.
  TElementoGPS* Abre_Balizas(const char* nombre);
  // The opened track, or null (already open, unreadable).
  TVolGPS* Anyadir_Vuelo_GPS(const char* nombre, TMonitorProc* monitor);
  // False when a track of that file name is already open.
  bool Anyadir_Vuelo_GPS(TVolGPS* track);
  // The map (already open ones become primary), or null.
  TMapa* Abrir_Chart(const char* nombre, int modo, bool mostrar_errores, TMonitorProc* monitor);
  void Cerrar_Todos_Mapas();
  // Saves everything, asking; false when the user cancelled.
  virtual bool GuardarTodo(bool preguntar);
  // The exit's clear-all; false when the user cancelled a save.
  virtual bool Clear_All_b(bool guardar_perfil);
  // The end of the session from outside (logout, Ctrl-C), asking nothing:
  // the receivers stopped, the data that are saved without asking (the
  // recording track) saved, the profile of open files written as the exit
  // writes it. Other modified data stay unsaved; nothing is closed.
  void Guarda_Fin_Sesion();
  // Opens a profile (PRF, CJT; all open data are cleared first) or imports
  // the elements of a GPX, KML or KMZ file. False when cancelled or
  // unreadable (the error shown when `mostrar_errores`).
  bool Abrir_Perfil(const TStringNomFitx& fichero, bool mostrar_errores);
  bool Abrir_Perfil(TPerfil& perfil);
  // Writes the profile of open files; false for an empty view or a failed
  // write.
  bool Guarda_Perfil(const TStringNomFitx& fichero, DString& error);
  // Removes the element from the document (each view gives its own); true
  // when it was found and removed.
  virtual bool Elimina_Objeto(TElementoGPS*) { return false; }
  // Asks to save modified routes, then removes every route, the last
  // first, through Elimina_Objeto.
  void Click_Command_Rutas_CerrarTodas();
  // The open command: `nombre` null or empty asks for a file (any kind; the
  // offered files pass through the map index). False when the user
  // cancelled.
  bool FileOpen(const char* nombre);
  // Opens entry n (1 for the first) of the recent-files list and puts it
  // in front again.
  void Click_Command_Archivo_RecentFiles_n(int n);
  // Close and save commands; each acts on the element the command was
  // given (may be null) and ends with the data-extent update.
  void Click_Command_Popup_Vuelos_Guardar(TElementoGPS* elemento);
  void Click_Command_Popup_Vuelos_Guardar_Como(TElementoGPS* elemento);
  void Click_Command_Popup_Rutas_Guardar(TElementoGPS* elemento);
  // A route read from another program's format may be saved as a route
  // file from here on.
  void Click_Command_Popup_Rutas_Guardar_Como(TElementoGPS* elemento);
  // The element's waypoint file, else every open waypoint file.
  void Click_Command_Waypoints_Save(TElementoGPS* elemento);
  // The element's waypoint file, else the user's list, under a new name.
  void Click_Command_Waypoints_Save_As(TElementoGPS* elemento);
  // Asks to save each modified waypoint file (a cancel closes nothing),
  // then closes them all.
  void Click_Command_Waypoints_Cerrar_Todos();
  // With several waypoint files open (multiple-files mode) closes the
  // element's (else the user's list) after asking; otherwise all of them.
  void Click_Command_Waypoints_Cerrar(TElementoGPS* elemento);
  void Click_Command_Waypoints_Archivo_Nuevo();
  void Click_Command_Popup_Archivo_Guardar(TElementoGPS* elemento);
  void Click_Command_Popup_Archivo_Guardar_Como(TElementoGPS* elemento);
  // The element's map, else the map under the last pen point; with a
  // single map open, every map (the blank primary map stays).
  void Click_Command_Popup_Mapas_Cerrar(TElementoGPS* elemento);
  // The properties dialog of the element (the handheld view's); false here.
  virtual bool Muestra_Propiedades(TElementoGPS*) { return false; }
  // Starts the moving map without questions (the handheld view's).
  virtual void StartMovingMap_Silent() {}
  // Restarts the moving map after a transfer (the handheld view's button).
  virtual void Reactiva_Movingmap_Comm() {}
  // Before the document is emptied / after.
  virtual void Hook_Antes_Vaciar() {}
  virtual void Hook_Despues_Vaciar() {}

  // --- primary map and the map index (VisorKartovelPrimario.cpp) ---
  // Moves an open map to the end of the open list, keeping the visible
  // area and scale; nothing with no map open.
  void Set_Mapa_Primario(TMapa* mapa);
  // Opens the index's best map at `posicion` (modo: 1 the most detailed,
  // 2 the closest to the view's scale, 3 the most detailed finer than the
  // primary, 4 the closest coarser one, all maps closed first). A more
  // detailed primary map holding the position stays (modes 1 to 3). The
  // file name goes to `nombre` when given. A candidate that does not open
  // leaves the index list. True when a map opened.
  bool Cambio_de_Plano(const TPuntoCoord& posicion, int modo_carga, bool flag, TStringNomFitx* nombre,
                       int modo);
  // The best map covering both corners (errors shown), else as above.
  bool Cambio_de_Plano2(const TPuntoCoord& a, const TPuntoCoord& b, int modo_carga);
  // After the map's calibration points moved: refits it and keeps the
  // image pixel under the window centre there.
  void Reposiciona_Mapa(TMapa* mapa);
  void Click_Command_Mapas_Buscar_Mas_Detallado();
  void Click_Command_Mapas_Buscar_Menos_Detallado();
  void Click_Command_Mapas_AbrirMejorPant();
  void Click_Command_Popup_Mapas_Buscar_Mejor(const TPointIG& punto, int modo_carga);
  void Click_Command_Popup_Mapas_SetPrimario(TElementoGPS* elemento);
  void Click_Command_Popup_Mapas_Marco_Abrir(TElementoGPS* elemento);
  void Click_Command_Popup_Mapas_Enviar_Atras(TElementoGPS* elemento);
  void Click_Command_Popup_Mapas_Enviar_Delante(TElementoGPS* elemento);
  void Click_Command_Mapas_Alternar_Mapa();
  // The map chooser, its list filtered by the map index; the chosen map
  // opens loaded (errors shown).
  void Click_Command_Mapas_Abrir();
  // The maps available at the window centre / at the popup point: the
  // chosen one opens and joins the recent files.
  void Click_Command_Mapas_ListaMejorPant();
  void Click_Command_Popup_Mapas_Lista_Disponible();
  // The point-of-interest categories at the fleet's position (else the
  // view centre), and the points of one category (a polyline layer) near
  // the fleet's position.
  void GetCategoriesPOIS(VectorP<TCapaPolilineas>& lista);
  void GetProximityPOIS(TElementoGPS* categoria, VectorP<TGeoCode>& lista);

  // --- road routes (VisorKartovelRouting.cpp) ---
  // A road-route request: from, value, to, the route to fill, the margins
  // at both ends [m] and the router's error text.
  struct TPeticionRuta {
    TPuntoCoord* desde = nullptr;
    double valor = 0.0;
    TPuntoCoord* hasta = nullptr;
    TRuta* ruta = nullptr;
    double margen_inicio = 100.0, margen_fin = 100.0;
    const TCjtoCharts* mapas = nullptr;  // asked when no router is registered
    DString error;
  };
  // The road route from `inicio` to `destino` into `ruta` (emptied first),
  // drawn orange 5 pixels wide with 8 m legs; false (the reason shown) when
  // none was found.
  bool Crea_Ruta_Routing(const TPuntoCoord& inicio, double valor, const TPuntoCoord& destino, TRuta& ruta);
  // Runs the request as a slow task ("Calculating Route..."); a failure
  // shows the router's text.
  bool BuscaTramoVectorial_Thr(TPeticionRuta& peticion);

  // --- navigation (VisorKartovelNavegacion.cpp) ---
  // The selected mobile navigates to the waypoint: on road along the route
  // "NavigationRoute.rte" when that mode is set and a road network is at
  // hand, else straight.
  void Moving_Map_Goto_Waypoint(TBaliza* baliza);
  // On road to the first place the address resolves to (a history waypoint).
  void Moving_Map_Goto_Geocode(const TGeoCode& geocode);
  // Makes sure a shown map offers a road network, opening the index's best
  // one at the fleet's position or the view centre; whether a shown map
  // has addresses afterwards.
  bool Carga_Mapa_Vectorial_Routing();
  void Click_Command_MovingMap_Goto_Home();
  void Click_Command_Popup_Waypoints_Goto(TElementoGPS* elemento);
  void Click_Command_MovingMap_OffRoad_OnRoad();
  // 2501/2502 choose the algorithm, 2503-2507 toggle route options.
  void Click_Command_MovingMap_Routing_Options_x(int id);
  // The document's routing worker, made on first use (by
  // Crea_Thread_Routing) and kept until the view ends; null before.
  TThreadRouting* Thread_Routing() const { return thread_routing.get(); }

  // The nearest point of the shown tracks to a view pixel, by the screen
  // positions of their last paint: Manhattan distance [pixels] first, the
  // distance to the segments ending at the points when that is above 10.
  // Distance -1 and indexes -1 when there is none.
  void Localiza_Punto_Track_Proximo(const TPointIG& punto, double& distancia, int& track, int& indice);

  // --- replay ---
  // The replay state the replay buttons show: 0 the timer animates the 3-D
  // switch, 1 playing, 2 paused, 3 stopped, 4 rewinding, 5 fast forward.
  int Estado_Play() const;

  // Starts the view timer of the replay and of the 3-D switch (the
  // handheld view's); false here, where there is none.
  virtual bool StartTimerPlay() { return false; }
  // The 3-D switch: the tilt animated by the view timer, toggled at once
  // without one (ReplayVisor.cpp).
  void Click_Command_MovingMap_Vista_3D();

  // --- moving map, real time (TiempoRealVisor.cpp) ---
  // Message 5202 of a real-time port: wParam 4 new data, 1 a connection
  // error whose record (a heap copy, TAvisoTiempoReal) lParam points at and
  // that this call frees. Answers the repaint's answer for 4, else false.
  virtual bool MsgTiempoReal(uintptr_t wParam, intptr_t lParam);
  // Repaints for whichever mobile needs it.
  bool Repaint_Nuevo_Punto_Moving_Map();
  // The per-fix step of mobile `movil`: true when the mobile was only drawn
  // (not the followed one) or the view is choosing a position.
  bool Repaint_Nuevo_Punto_Moving_Map(int movil, bool repintar, bool repintar_quieto);
  // Feeds one fix to a mobile, writes the minute save it asked for and
  // runs the per-fix step. Called with the fleet lock free: the save is
  // written with it free, waiting only for its own track's file.
  bool Nuevo_Punto_Moving_Map(int movil, bool flag, const TDatosGPSActual& dato, bool repintar);
  // Feeds an NMEA sentence as a fix of the mobile it names. A new
  // station's track file of today is read here, with the fleet lock let go.
  void LeeNuevoPunto_NMEA(const char* sentencia);
  // Opens the best elevation model of the map index for p when none is
  // open.
  bool Carga_Mejor_DEM_Aqui(const TPuntoCoord& p);
  // Opens the index's best elevation model at p as a relief even when
  // reliefs are open (recorded in the recent files); false when the index
  // has none there. A model that does not open leaves the index in memory.
  bool Click_Command_Popup_Mapa3D_Buscar_Mejor(const TPuntoCoord& p);
  // The selected mobile: the best elevation model at its last position
  // when no relief is open, then a new terrain cut in the view's projection.
  void Click_Command_MovingMap_Recalcula_Corte_DEM();
  // The document's relief that is the element is closed (through
  // Elimina_Objeto); nothing for any other element.
  void Click_Command_Popup_Mapa3D_Cerrar(TElementoGPS* elemento);
  // The document opens the file as a relief (errors shown with
  // `mostrar_error`); its display map reports to this view's context.
  TRelieve* Abrir_Relieve(const TStringNomFitx& nombre, bool mostrar_error);
  // The chooser's reliefs replace the open ones (modified ones offered for
  // saving first); false on cancel or when one does not open. With the
  // chooser's zoom-to mark the view shows them.
  bool Abrir_Relieve(TFileThumbPaint* miniaturas);
  // A position-report worker that stopped on an error is deleted, reporting
  // switched off and its error shown.
  void Verifica_Errores_MLP();
  // Whether fixes may repaint the view now (the handheld view: no engine
  // dialog in front).
  virtual bool Visor_Visible() { return true; }
  // The view is choosing a position on the map: fixes are swallowed.
  virtual bool Eligiendo_Posicion() { return false; }
  // The moving map's map change: Cambio_de_Plano at p (load mode 2), the
  // index searched with `modo`; true when a map opened.
  virtual bool Cambio_Mapa_Posicion(const TPuntoCoord& p, int modo);
  // After each fix of a followed or fed mobile: its on-road navigation.
  virtual void Actualiza_Navegacion_Carretera(TDatosMovilMovingMap& movil) { Actu_Thread_Routing(movil); }
  // The linked-files viewer: shows a file, hides itself.
  virtual void Ejecuta_Visor_Fotos_Contenedor(const TStringNomFitx&, const char*) {}
  virtual void Oculta_Visor_Fotos_Contenedor() {}
  // Plays or shows the files linked to an element (ContenedorVisor.cpp).
  // Kind 2 is the proximity alarm, which runs without the user asking:
  // then only sounds and pictures are used, never a file handed to an
  // outside program.
  void Ejecuta_Contenedor(TContenedor& contenedor, int tipo, int indice, const TDifTemps* lapso,
                          const char* texto);
  // Opens a document in the user's application; programs, launchers and
  // scripts are refused (and logged). A name without a leading "\" gets one.
  void Ejecuta_Archivo_Externo(const char* nombre);
  // A linked file handed to the user's application, unless the proximity
  // alarm (kind 2) runs it.
  void Abre_Externo(const TStringNomFitx& fichero, int tipo);
  // Set while MsgTiempoReal runs (process-wide).
  static bool en_tiempo_real;
  TBaliza* ultima_proximidad = nullptr;  // not owned, compared by identity
  DString ultima_sentencia_nmea;         // identifier of the last sentence fed

  // --- transfers with the device (TransferenciasVisor.cpp) ---
  void Click_Command_Popup_Waypoints_SendGPS(TElementoGPS* elemento);
  void Click_Command_Pupup_Rutas_EnviarGPS(TElementoGPS* elemento);
  void Click_Command_Popup_Vuelos_Enviar_GPS(TElementoGPS* elemento);
  void Poner_en_Hora();
  // Stops the moving map for a transfer: whether it was active.
  bool Suspende_Movingmap();
  // Restarts it after a transfer when it was active.
  void Reanuda_Movingmap(bool estaba_activo);

  // --- downloaded tracks (IntegraTracks.cpp) ---
  // Decides which downloaded tracks stay, splits and trims them on the
  // user's word, names them and adds them to the open tracks; `descargados`
  // is left empty.
  void Integra_Tracks_Descargados(bool ok, VectorP<TVolGPS>& descargados);

  // --- command dispatch (VisorKartovelDespacho.cpp) ---
  // A command without an element: true when this view knows the id.
  virtual bool Ejecuta_Comanda(int id, bool flag, const char* texto);
  // A command on an element; every id not listed here, and every call
  // without an element, goes to Ejecuta_Comanda (the handheld view's first).
  virtual bool Ejecuta_Comanda_Obj(int id, TElementoGPS* elemento, bool flag, const char* texto);
  // The map popup: `sin_ruta` leaves out the new-route entry (unless on a
  // waypoint) and the frames toggle, `solo_elemento` gives the element's
  // own commands only.
  virtual bool SetMenuPopup1(TVectorComandas& comandas, bool sin_ruta, bool solo_elemento,
                             TElementoGPS* elemento);
  // Told the id and the action name of every command a table runs (the
  // user-interface trace; nothing here).
  virtual void Comanda_Despachada(int /*id*/, const char* /*accion*/) {}

  // --- track, route and linked-file commands (VisorKartovelTracksRutas.cpp) ---
  // A new segment at the track point nearest to the last pen point.
  void Set_Cambio_Tramo_Aqui();
  void Click_Command_Popup_Tramos_Cambiar_Aqui(TElementoGPS* elemento);
  // Deletes the segment under the last pen point, asking first with
  // `preguntar`; the recording mobile removes it from its own track.
  void Click_Command_Popup_Tramos_Eliminar(TElementoGPS* elemento, bool preguntar);
  // Runs the file linked to the selected document waypoint whose name is
  // `texto`, else all its linked files; the element is not used.
  void Click_Command_Pupup_Vistas_EjecutaAsociado(TElementoGPS* elemento, const char* texto);
  void Click_Command_Popup_Vuelos_Convert_Ruta(TElementoGPS* elemento);
  // A new track "Track from <route>.trk" offered to the open tracks; a
  // track refused there (same file name open) is deleted.
  void Copia_Ruta_a_Tracks(TRuta& ruta);
  void Click_Command_Popup_Rutas_Convert_a_Track(TElementoGPS* elemento);
  void Click_Command_Popup_Vuelos_Reducir_Puntos(TElementoGPS* elemento);
  void Click_Command_Popup_Vuelos_Eliminar_Parados_Inicio_Fin(TElementoGPS* elemento);
  void Click_Command_Popup_vuelos_Eliminar_Aberrantes(TElementoGPS* elemento);
  // Every waypoint of the user waypoint file takes its ground altitude.
  void Click_Command_Waypoints_Calcular_Alt_Todos();

  IDC_Kartovel& dc;
  TDatos_Kartovel* datos = nullptr;  // set when start-up links view and document
  VectorP<TVolGPS> tracks{1, 1, true};
  TStringNomFitx fichero_perfil;
  double duracion_pintado = 0.0;   // [s] of the last paint
  double duracion_busqueda = 0.0;  // [s] of the last object search
  double tick_pintado = 0.0;       // [s] since the system started
  TTempsUTC ultimo_repintado;      // end of the last paint
  bool extremos_cambiados = false;
  bool pintado_una_vez = false;
  double paso_inclinacion = 0.0;  // [rad] per timer tick
  // The replay fields, driven by the handheld view's replay.
  int32_t timer_play = 0;  // 1 while the view timer runs
  bool pausa_play = false, rebobinado_play = false, avance_rapido_play = false;
  // Dropped by whatever frees the element (Fin_Elemento), on any thread.
  TPunteroElemento apuntado;
  TPunteroElemento seleccionado;
  // Tests the selected element's flags against `bits` while whatever frees
  // that element waits (its Fin_Elemento takes the same lock before it drops
  // the selection): false when nothing is selected. The read takes no other
  // lock, so the freeing thread may hold its own.
  bool Seleccion_Con_Flag(uint32_t bits, bool& tiene);
  int32_t punto_apuntado = -1, punto_seleccionado = -1;
  TPointIG ultimo_click;   // the last pen selection
  TPointIG punto_popup;    // where the last map popup opened
  TCursorFlechas* cursor;  // owned
  int32_t estado_edicion = 0;
  DString texto2;

 protected:
  // A blank map over rect in `proyeccion` (null: the map's choice), sized
  // like the window, becomes the only open map.
  void Recarga_Chart_Vacia(const TRectCoord& rect, const TProyeccion* proyeccion);
  void Cierra_Mapa(TMapa* mapa);
  // Binds the context to the primary map; with `mantener` and a scale
  // [pixels per metre] above 1e-5, shows `rect` at that scale, else shows
  // everything.
  void Calcula_Vistas_Chart_Primario(bool mantener, const TRectCoord& rect, double escala);
  // The open map of the element, or the map of the open relief it is.
  TMapa* Mapa_de_Elemento(TElementoGPS* elemento);
  // The map send back / send forward move: the element when it is an open
  // map, else the open relief it is (reliefs are shown among the maps).
  TMapa* Mapa_o_Relieve_de_Elemento(TElementoGPS* elemento);
  // A label and a progress bar under it.
  void Pinta_Monitor(IDC& dc, const char* etiqueta, TMonitorProc& monitor, int x, int y, int ancho);
  // The routing worker over the document's maps.
  virtual std::unique_ptr<TThreadRouting> Crea_Thread_Routing();

 private:
  bool Seleccionado_Tipo(int tipo) const;
  // The proximity alarm of the per-fix step.
  void Alarma_Proximidad(const TPuntoCoord& posicion);
  // The place of mobile `movil` when its last new position asked for it
  // (the per-fix update flags it): the open maps are asked with the fleet
  // lock free, and the place (empty when no map knows it) is stored under
  // the lock while the mobile is still there.
  void Lugar_Movil(int movil);
  // Nuevo_Punto_Moving_Map for a caller that found the mobile under the
  // fleet lock `guarda` holds (its only hold of it): the fix goes to the
  // mobile under it, and the guard lets it go before the minute save and
  // the per-fix step.
  bool Nuevo_Punto_Moving_Map(int movil, const TDatosGPSActual& dato, bool repintar, TBloqueoFlota& guarda);
  // On every fix of a mobile navigating on road: a new route asked for
  // once it has been off its route for more than 4 s, a finished one
  // followed from its point 1, otherwise the turn instructions extended
  // ahead of it (VisorKartovelNavegacion.cpp).
  void Actu_Thread_Routing(TDatosMovilMovingMap& movil);
  std::unique_ptr<TThreadRouting> thread_routing;
  // Drops the selection and the pointed element when what they point at
  // ends (a route emptied or computed again, the map index rebuilt), on the
  // freeing thread; registered for the view's life.
  struct VigiaFin final : TObservadorFinElementos {
    explicit VigiaFin(TVisor_Kartovel_Comun& v) : visor(v) {}
    void Fin_Elemento(const TElementoGPS* e) override;
    TVisor_Kartovel_Comun& visor;
  } vigia_fin{*this};
  std::mutex lectura_seleccion;  // Seleccion_Con_Flag against Fin_Elemento
};
