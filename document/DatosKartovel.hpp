// The engine's central document: it owns every open map, track, waypoint
// file and route, the points of interest and the fleet control, answers
// questions about them (find by identity, extents, emptiness, global data
// fields), saves them on request, sends them to the GPS and makes new
// elements for the data tree (it is the element factory).
//
// Application thread only.
#pragma once

#include "base/DString.hpp"
#include "data/containers/VecBalizas.hpp"
#include "data/containers/VecRutas.hpp"
#include "data/containers/VecVuelos.hpp"
#include "data/elements/FabricaElementos.hpp"
// The containers own their elements: whoever builds the document needs
// the elements' full types.
#include "data/routes/Ruta.hpp"
#include "data/tracks/VolGPS.hpp"
#include "data/waypoints/Balizas.hpp"
#include "maps/raster/CjtoCharts.hpp"
#include "maps/raster/Mapa.hpp"
#include "maps/raster/Relieve.hpp"
#include "movingmap/ControlFlota.hpp"
#include "platform/Export.hpp"

class TBaliza;
class IDCcoord;
class TEventoGPS;
class TPointIG;
class TPuntoCoord;
class TRectCoord;
class TValCampo;
class TVectorComandas;

// Message-box flag: ask the platform's own box instead of the engine's.
inline constexpr unsigned kMB_Plataforma = 0x100;

class TIndiceMapas;

class KT_API TDatos_Kartovel : public TFabricaElementosGPS {
public:
  // Builds the containers and the fleet control under `padre`, and
  // registers itself as the element factory.
  explicit TDatos_Kartovel(TElementoGPS* padre);
  // Deletes the points of interest, the fleet control, the routes, the
  // waypoint files and the tracks, in that order; the event sink stays.
  ~TDatos_Kartovel() override;
  TDatos_Kartovel(const TDatos_Kartovel&) = delete;
  TDatos_Kartovel& operator=(const TDatos_Kartovel&) = delete;

  // --- virtual operations ---
  // The pressed button: the engine's message dialog (167), or with
  // kMB_Plataforma in the flags the platform's message box, owned by the
  // dialog parent window, with the other flags.
  virtual int MessageBoxGPS(const char* texto, const char* titulo, unsigned flags);
  virtual void Modificado_Objetos(bool flag, TElementoGPS* elemento) = 0;
  virtual void Invalidate(unsigned tipo) = 0;
  virtual void InvalidateAll(unsigned tipo) = 0;
  virtual double GetEscalaPorcent();
  virtual double GetEscalaMPix();
  // True when the element still belongs to the document.
  virtual bool Verifica_Objeto(TElementoGPS* elemento);

  // A new element of that type with that parent: 0 track, 1 route,
  // 2 waypoint, 3 waypoint file (kind 0), 6 relief, 7 polyline; null
  // otherwise. Not
  // added to the document.
  TElementoGPS* CreaElementoGPS(TTipoObjetoGPS tipo, TElementoGPS* padre) override;

  // --- adding ---
  bool Anyade_Objeto(TElementoGPS* elemento);
  bool Anyade_Archivo_Balizas(TBalizas* balizas);
  // The open route of that file name, or one read from the file (errors
  // shown); null when it cannot be read.
  TRuta* Abrir_Ruta(const char* nombre_archivo);

  // --- finding by identity (null when not found) ---
  TRuta* Busca_Ruta(TElementoGPS* e);
  TBalizas* Busca_Balizas(TElementoGPS* e);
  TBaliza* Busca_Waypoint(TElementoGPS* e);
  TVolGPS* Busca_Vuelo(TElementoGPS* e);
  TBalizas* Busca_ArchivoBalizasDe(TBaliza* baliza);
  // The user waypoint file: the first shown one, else the first; created
  // empty when none is open.
  TBalizas* BalizasUserN();
  // External control, waypoint requests 4 to 7 on the user waypoint file
  // ("4" count, "5,i" one waypoint, "6,lon,lat,alt,name[,desc[,symbol]]"
  // add, "7,name" remove); the answer is cleared first (KartovelAPI.cpp).
  void MensajeKartovelAPI_F(const char* peticion, DString& respuesta);
  // The open map that is the element, else the first open map holding it.
  TMapa* Busca_Mapa(TElementoGPS* e);

  // --- saving (a cancel answers false) ---
  bool Guarda_Vuelos_Preguntando(bool preguntar);
  bool Guarda_Rutas_Preguntando(bool preguntar);
  bool Guarda_Balizas_Preguntando(bool preguntar);
  bool Guarda_Mapas_Preguntando(bool preguntar);
  bool Guarda_Mapa_Preguntando(TMapa& mapa, bool preguntar);
  bool Guardar_Todo(bool preguntar);
  // True when the document holds nothing worth keeping.
  bool DatosVacio();

  // --- sending to the GPS ---
  void Envia_Ruta_GPS(TRuta& ruta);
  void Enviar_Rutas();
  void Enviar_Tracks();
  void Enviar_Balizas();

  // --- maps ---
  // Paints the map set with the map background colour ("Color_Fondo_Mapa",
  // black with "Vision_Nocturna"); loading indicators only while the fleet
  // control is not active.
  void Pinta_Charts(IDCcoord& dc, bool borrar, TMonitorProc* monitor);
  // The address of a position from the map there; false without one.
  bool Coords_a_Geocode(const TPuntoCoord& p, TGeoCode& geocode, int precision);
  bool Geocode_a_Coords(const TGeoCode& consulta, VectorP<TGeoCode>& resultados, int reservado, int maximo,
                        DString& letras);

  // Document-wide data fields: 80 free memory, 98 battery, 603/604 the NMEA
  // lines, 824/838 the map set's caches, 1502/1503 the scale; others are
  // asked of the fleet control.
  bool Retorna_Val_Campo_Global(TEnumCampo campo, TValCampo& valor, bool metrico, bool con_unidad);

  // Whether the element may be edited: at once for a free element (level
  // 0), and for level 1 unless `estricto`; otherwise the user is asked
  // (yes/no) and "No" answers false.
  bool Pregunta_Track_Editable(TElementoGPS& elemento, bool estricto);

  // Hit testing at a tap (screen distance: horizontal plus vertical pixels).
  // The list's waypoint nearest to `c`, kept when `mejor` is still negative
  // or its screen distance is smaller (then `mejor` takes it): its index,
  // else -1.
  int Compara_Punto_Balizas(TBalizas& lista, const TPuntoCoord& c, double& mejor,
                            const TPointIG& pantalla, IDCcoord& dc);
  // The waypoint hit by a tap: the shown routes first, then the shown
  // waypoint files; the first list whose nearest point lies within the tap
  // tolerance answers. `distancia` gets the best screen distance [pixels].
  TBaliza* Localiza_Baliza(const TPointIG& pantalla, const TPuntoCoord& c, double& distancia,
                           IDCcoord& dc);

  // The route hit by a tap at `c` (screen point `pantalla`): every output
  // starts at -1. A route point within the tap tolerance wins (route and
  // point set, leg -1); otherwise a shown route's leg polyline passing
  // within 3 pixels' worth of metres of `c` (distance 0), else the straight
  // leg nearest to `c` in UTM metres. A found distance is finally
  // multiplied by the context's scale. True when a route was found.
  bool Localiza_Ruta(const TPuntoCoord& c, double& distancia, int& ruta, int& punto,
                     const TPointIG& pantalla, int& tramo, IDCcoord& dc);

  // The map-index frame nearest to a tap, while "Pintar_RecuadrosMapas" is
  // on, among the frames of files inside "Dir_Mapas_Marcos" (all when it is
  // empty): a corner at its screen distance plus 1, an edge at the pixel
  // distance to its drawn side; a tap on an edge (within 3 pixels) ends the
  // search at distance 0. `indice` is the frame's place in the index list;
  // false (distance -1, index -1) when there is none.
  bool Localiza_Extremo_Chart_Proximo(const TPointIG& pantalla, double& distancia, int& indice, IDCcoord& dc);
  // Draws the frames of the map index's entries inside "Dir_Mapas_Marcos"
  // while "Pintar_RecuadrosMapas" is on and the context has a projection.
  void Pintar_Marcos_Charts(IDCcoord& dc);

  // Grows the rectangle by the extents of the data (see the .cpp); true
  // when it holds something afterwards.
  bool Incre_Extremos(TRectCoord& rect, bool usar_config);

  // A new route (modified, appended) from the track by point reduction to
  // `cuenta` points; the tolerance is that of the reduction's own rule.
  virtual TRuta* Convierte_Track_a_Ruta(TVolGPS& track, int cuenta, double tolerancia);
  // For a port that lets the fleet lock go to read a mobile's track file:
  // the open track of that file name, else `leido` when it was read from
  // that file (Lee_Track_MovingMap), appended and taken; null when
  // neither, and `leido` is kept. Under the fleet lock.
  TVolGPS* Crea_Track_MovingMap(const char* nombre_archivo, std::unique_ptr<TVolGPS>& leido);
  // The open track of that file name; null when none. Under the fleet lock.
  TVolGPS* Busca_Track_MovingMap(const char* nombre_archivo);
  // A track of that name with the moving map's track width, made from its
  // file as the reader gives it (points, header, task) when the file exists,
  // empty otherwise; in no list, and ready for live points in the grid the
  // document's tracks are drawn in (TVolGPS::Prepara_Tiempo_Real). Reads
  // the file with no lock held: the caller holds none.
  std::unique_ptr<TVolGPS> Lee_Track_MovingMap(const char* nombre_archivo);
  // Hands the datum change to every waypoint file, track and route, then
  // to the map set, the relief set and the map index.
  void Cambia_Datums_Todo(int datum_origen, int datum_destino);
  // Adds one map file to the map index (in memory).
  void Anyade_Chart_Lista_Marcos(const TStringNomFitx& fichero);

  // --- reliefs ---
  // The open relief of that file name, else a new one read from the file
  // (the error shown with `mostrar_error`) and added; null when it cannot
  // be read.
  TRelieve* AbrirRelieve(const TStringNomFitx& nombre, bool mostrar_error);
  // The relief of the active list that is the element, or null.
  TRelieve* Busca_Relieve(TElementoGPS* e);
  bool Guardar_Relieves_Preguntando(bool preguntar);
  // Ground altitude of the reliefs; `defecto` where none answers.
  double Altura_Suelo(const TPuntoCoord& c, double defecto);
  // The relief of the active list at c (hidden ones with `ocultos`) and its
  // index, or null with -1.
  TRelieve* Localiza_Relieve_Proximo(const TPuntoCoord& c, int& indice, bool ocultos);
  // Every waypoint whose ground altitude is known takes it; true.
  bool CalculaAlturasWaypoints(TBalizas& balizas, DString& error);
  // Rebuilds the route's path polyline as its altitude profile over the
  // reliefs (points below the ground are raised to it); false, nothing
  // changed, without reliefs.
  bool Calcula_Alturas_Ruta(TRuta& ruta);
  // With "Pintar_Grid_Todo__DEM": clears with the map background, then
  // draws every relief of the active list from last to first.
  void Pinta_Relieve_Surf(IDCcoord& dc, TMonitorProc* monitor);
  // No zones here: null, index -1.
  TElementoGPS* Localiza_Zona_Proxima(int& indice);
  // Reads every file of the folder "POIS" of the executable folder into
  // the points-of-interest list (made from the first file read).
  void Abre_BalizasPoi();
  // The commands of the vector-edit popup (ids of the command catalogue).
  virtual void SetMenuPopupEditMapaVectorial(TVectorComandas& comandas, bool editando, int tipo_polilinea);
  virtual void SetMenuPopupEditRelive(TVectorComandas& comandas, bool editando);
  virtual void SetMenuPopupEditTrack(TVectorComandas& comandas, bool editando);

  // Route to track: the track's points become the route's (its legs'
  // points included, or its computed road path), at 10 m/s from now; the
  // track takes the route's colour, and an unnamed track the route's name
  // with ".trk". The flag is not used.
  void Convierte_Ruta_a_Track(TRuta& ruta, TVolGPS& track, bool flag);

  TCjtoCharts charts;          // "Charts", type 25; destroyed last
  TVecVuelos vuelos;           // "Tracks", type 26
  TVecBalizas balizas;         // "Balizas", type 27
  TBalizas* pois = nullptr;    // points of interest, owned; null until found
  TVecRutas rutas;             // "Rutas", type 28
  TRelieves relieves;          // "Relleus", type 29
  TEventoGPS* evento = nullptr;  // the window event sink, not owned
  TControlFlota control_flota;
  TIndiceMapas* indice_mapas = nullptr;  // the map index, owned
  int tolerancia_click = 10;   // [pixels]
  // The no-follow flag: while it is set, a mobile newly selected in the
  // view (SetSelectedMovile) does not bring the view to itself. No
  // operation of the engine sets it.
  bool no_seguir = false;
};
