// The handheld engine's main view: the common view plus an element of the
// data tree (type 24) that owns its drawing context and back buffer, keeps
// the interaction state, paints the view with the fixed elements, the
// horizon of the perspective view and the mode banner, and tells the
// application when command states must be refreshed (message 6102).
//
// User-interface thread only: the paint guard is a plain flag, not a lock.
#pragma once

#include <cstdint>
#include <functional>

#include "base/Dispositivo.hpp"
#include "base/StringNomFitx.hpp"
#include "base/Temps.hpp"
#include "base/VectorI.hpp"
#include "data/elements/ElementoGPS.hpp"
#include "document/EstadoBoton.hpp"
#include "document/VisorKartovelComun.hpp"
#include "geodesy/GeoCode.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "graphics/context/IDC_QuivetGPS.hpp"
#include "graphics/context/ImagenIG.hpp"
#include "graphics/context/VisorPrincipal.hpp"
#include "platform/Export.hpp"

class TContenedor;
class TIndiceMapas;
class TRuta;

// Interaction states of the view (the values the views set and test).
enum EEstadoVisor2D : int {
  ESTADO_NORMAL = 0,
  ESTADO_CREANDO_WPTS = 1,
  ESTADO_COLOCANDO = 2,
  ESTADO_EDITANDO = 3,
  ESTADO_EDITANDO_RUTA = 4,
  ESTADO_ELIGE_POSICION = 5,
  ESTADO_BUSCA_OBJETO = 14,
};

// Posted to the main window when command states must be refreshed.
constexpr uint32_t WM_ACTU_CHECKS_GLOBAL = 6102;

// The photo viewer installed by the application: (user word, file, text,
// show flag) -> handled.
using TCallbackFotoViews = bool (*)(uintptr_t usuario, const TStringNomFitx& fichero, const char* texto,
                                    int mostrar);

class KT_API TVisor_KartovelQuivet : public TVisor_Kartovel_Comun,
                                     public TElementoGPS,
                                     public TInterfaceVisorPrincipal,
                                     public TVisorEstados {
 public:
  TVisor_KartovelQuivet();
  ~TVisor_KartovelQuivet() override;

  // What the command states read of the view and of its map set.
  using TVisor_Kartovel_Comun::Datos_Vacio;
  using TVisor_Kartovel_Comun::EstaVacio;
  using TVisor_Kartovel_Comun::Estado_Play;
  bool EstaVacio() override { return TVisor_Kartovel_Comun::EstaVacio(); }
  bool Datos_Vacio() override { return TVisor_Kartovel_Comun::Datos_Vacio(); }
  TElementoGPS* Elemento_Seleccionado() override { return seleccionado; }
  bool Seleccion_Con_Flag(uint32_t bits, bool& tiene) override {
    return TVisor_Kartovel_Comun::Seleccion_Con_Flag(bits, tiene);
  }
  int Modo_Raton() override { return dc_propio.modo_raton; }
  int Estado_Edicion() override { return estado_edicion; }
  bool Peticion_Popup() override { return peticion_popup; }
  double Paso_Inclinacion() override { return paso_inclinacion; }
  bool Perspectiva() override { return dc_propio.perspectiva; }
  int Estado_Play() override { return TVisor_Kartovel_Comun::Estado_Play(); }
  int Mapas_Abiertos() override;
  int Mapas_Mostrados() override;
  bool Mapas_Vacio() override;
  bool Hay_Mapa_Vectorial() override;
  int Numero_Mapas_Visibles() override;
  bool Ninguno_Marcado() override;

  // Stores the main window and binds the drawing context to it.
  void Init(HWND ventana);

  // What the view opens at start-up: the file of the path (one that does
  // not begin with "/", a switch), else the saved profile when
  // "Cargar_Ultimos_Objetos" is on (its file deleted afterwards); then the
  // points of interest, and the moving map when set to start with it.
  void Carga_AutoOpen(const char* path);

  // --- painting ---
  // The window's paint entry; a call while a paint runs returns at once.
  void Repintate(HDC hdc, const TRectIG* rect);
  // Paints the view into another drawing context.
  void RepintateI(IDC& otro, const TRectIG* rect, bool flag);
  virtual void Pinta();
  void Pinta_Elementos_Fijos(IDC_QuivetGPS& d, bool parcial);
  void Pinta_Horizonte(IDC_Kartovel& d);
  void Repinta_Modo(IDC& d);
  void Pinta_TiemposDesplazarMovingMap(IDC& d, int x, int y);
  // With "Ver_Mapa_Miniatura" on and the overview window shown: the part
  // of it the whole mapped area takes (kept in rect_miniatura) and the
  // view's rectangle inside, repainted there.
  void Repinta_Ventana_Miniatura() override;
  // The rubber band of a zoom window being dragged, in black.
  void Realizando_Zoom_Window(const TRectIG&, bool) override;

  // --- state ---
  void SetEstado(EEstadoVisor2D estado);
  void Set_Estado_Normal();
  bool Esta_Editando_Ruta() override { return estado == ESTADO_EDITANDO_RUTA; }
  bool ModoChoosePosMap() const { return estado == ESTADO_ELIGE_POSICION; }
  // Posts message 6102 (0, 0) to the main window.
  void Actu_Checks_Global() override;
  // True while no engine dialog is in front: the dialogs' owner window is
  // the main window recorded at start-up (this view's window when none is).
  bool IsVantoVisible() const;
  bool Visor_Visible() override { return IsVantoVisible(); }
  void ResetTimerTitulos();
  // The chosen position; true when its coordinate is filled.
  bool GetSelectedPos(TGeoCode& out) const;

  // --- pen and keys (VisorKartovelPluma.cpp) ---
  // Pen events at client pixels; the flag of a pen-down is kept, and moves
  // and the pen-up act only while it is non-zero.
  void MouseDown(int x, int y, int pluma);
  void MouseMove(int x, int y, int pluma);
  void MouseUp(int x, int y, int pluma);
  // Selects the element under the point; true when the pointed or selected
  // element or index changed.
  bool SetFocus_Objeto_Coords(const TPointIG& punto);
  // The element under a pixel, searched with the pointed index (which it
  // leaves there); the search time becomes the hit-test duration.
  TElementoGPS* Busca_Objeto_en(const TPointIG& punto, int& indice) override;
  void Toma_Objeto_en(const TPointIG& punto, const TTomaObjeto& toma) override;
  TElementoGPS* Get_Objeto_Senyalado() const { return apuntado; }
  TElementoGPS* Get_Objeto_Seleccionado() const { return seleccionado; }
  // Mouse modes of the context: zoom window, pan, rotate by pen.
  void IniZoomWindow();
  void IniPanning();
  void Click_Command_Vistas_Giro2D_Mouse();
  // Keys 37 to 40 pan the view by 50 pixels.
  void PanningKey(int tecla);
  // The heading asked in degrees (command 116).
  void Click_Command_Vistas_Girar();

  // --- moving-map buttons and broadcast channels (VisorKartovelMovingMap.cpp) ---
  // The main GPS (port record 0) on or off; nothing while a replay plays
  // or is paused.
  void StartMovingMap_Silent() override;
  void BotMovingMap() { StartMovingMap_Silent(); }
  void Reactiva_Movingmap_Comm() override { BotMovingMap(); }
  // The second GPS (port record 1) on or off.
  void BotMovingMap_GPS2();
  // Kinds 1 and 2: the Internet source (port record 2, prepared for the
  // broadcast protocol) on or off; any other kind: position sending on.
  void BotMovingMapFlotas(int tipo);
  // Command 258: the Internet source off, or a channel chosen from the
  // downloaded list followed.
  void Click_Command_MovingMap_Activar_Broadcast();
  // Command 251: the friends through the Internet source, once the
  // account is configured.
  void Click_Command_MovingMap_Activar_Amigos();
  // A download as a slow task: by the engine's exchange files when
  // `por_ficheros`, else over HTTP(S) into `texto`.
  struct TPeticionHTTP {
    DString url;
    DString texto;
    bool por_ficheros = false;
  };
  static bool Peticion_HTTP(void* peticion, DString& error, TMonitorProc* monitor);

  // --- object commands (VisorKartovelObjetos.cpp) ---
  // Removes the element from the document (track, waypoint of a file, else
  // of a route, route); false when the document does not hold it.
  bool Elimina_Objeto(TElementoGPS* elemento) override;
  void Click_Command_Vuelos_Abrir();
  void Click_Command_Vuelos_CerrarTodos();
  void Click_Command_Popup_Vuelos_Cerrar(TElementoGPS* elemento);
  void Click_Command_Popup_Vuelos_Cerrar_Todos_Excepto_Este(TElementoGPS* elemento);
  void Click_Command_Popup_Vuelos_Eliminar_Disk(TElementoGPS* elemento);
  // The old file is deleted only once the track is saved under the new name.
  void Click_Command_Popup_Vuelos_Renombrar(TElementoGPS* elemento);
  void Click_Command_Rutas_Crear();
  void Click_Command_Popup_Rutas_Empezar_Nueva_Aqui(TElementoGPS* elemento);
  void Edita_Ruta_Nueva(TRuta* ruta);
  void Click_Command_Popup_Rutas_Editar(TElementoGPS* elemento);
  void Click_Command_Popup_Rutas_Invertir(TElementoGPS* elemento);
  void Click_Command_Popup_Rutas_Cerrar(TElementoGPS* elemento);
  void Click_Command_Popup_Waypoints_Anyadir_a_Ruta(TElementoGPS* elemento);
  void Click_Command_MovingMap_Crear_Marca_Pos_GPS();
  void Click_Command_Mapas_Transparencia_50();
  void Click_Command_Popup_Mapas_Recargar(TElementoGPS* elemento);
  // The selected element's map (else the only open map) moved by the
  // offset asked [m]; it is to be saved under a new calibration name.
  void Click_Command_Popup_Mapas_MoverCalibracion();
  void Click_Command_MovingMap_Anillo_Variable();
  void Click_Command_MovingMap_Anillo_Fijo();
  void Click_Command_MovingMap_Autozoom();
  void Click_Command_MovingMap_Cancel_Navigation();
  // The field selection of the first / second moving-map data bar.
  void Click_Command_MovingMap_SelectCampos();
  void Click_Command_MovingMap_SelectCampos2();
  void Click_Command_Vistas_Vision_Nocturna();
  // Stores Home; with `mensaje`, shows it.
  void SetHomePosition(const TPuntoCoord& posicion, const char* texto, bool mensaje);
  void SetHomePosition(const TGeoCode& geocode, bool mensaje);
  // Stops the moving map; whether it was running.
  bool Cancela_Movingmap_Comm(bool);

  // --- replay and the view timer (ReplayVisor.cpp) ---
  // Timer 1 of the main window, 50 ms; true when it runs.
  bool StartTimerPlay() override;
  // One beat of timer 1: the 3-D switch's tilt step and the replay step.
  void Msg_Timer_Play();
  void Click_Command_Vuelos_Play();
  void Click_Command_Vuelos_Pause();
  void Click_Command_Vuelos_Stop();
  void Click_Command_Vuelos_Rew();
  void Click_Command_Vuelos_FF();
  // Play: false without an open track or track times; a stopped replay
  // starts from the earliest track start, a paused one where it was.
  bool Play();
  void StartPlay();
  void StopPlay();
  void Para_Timer_Play();
  // Replays from the track point nearest to the popup point.
  void Click_Command_Popup_Vuelos_PlayAqui(TElementoGPS* elemento);
  // The fleet's index of the replay mobile, kept while a replay runs.
  static int indice_simulador;
  // The real-time message: the titles go after 30 s, then the common path.
  bool MsgTiempoReal(uintptr_t wParam, intptr_t lParam) override;
  // The own GPS is disconnected: the document's connection word is
  // cleared, mobile 0 (when there is one) is drawn as a mobile without
  // data, and the view is invalidated.
  void Desconectado_GPS();
  // A test entry: feeds a GSA, two GSV and one of four RMC sentences
  // (chosen by contador_test, which then advances 0, 1, 2, 3, 0...) to the
  // NMEA reader.
  void Simula_Punto_MovingMap_Debug();
  bool Eligiendo_Posicion() override { return ModoChoosePosMap(); }

  // --- device downloads (TransferenciasVisor.cpp) ---
  // Each stops the moving map for the transfer and restarts it when it ran.
  // Tracks go through Integra_Tracks_Descargados; waypoints replace the
  // user waypoint file; routes (only in the normal state) are appended.
  void BajarTrack();
  void BajarWaypoints();
  void Bajar_Rutas();
  // Numbers the successful waypoint downloads, from 1.
  static int contador_balizas_descargadas;

  // --- route navigation, waypoints and mobiles (VisorKartovelMoviles.cpp) ---
  // The user picks the start point among the route's waypoints; the fleet
  // navigates the route from it.
  void Click_Command_Popup_Rutas_Activar(TElementoGPS* elemento);
  // The only open route (one opened first when there is none) from a
  // chosen point.
  void Click_Command_MovingMap_Navega_Ruta();
  void ActivaNavegacionRuta0();
  void Click_Command_Popup_Waypoints_Propiedades(TElementoGPS* elemento);
  void Click_Command_Popup_Waypoints_Create_Cursor();
  void Click_Command_MovingMap_Crear_Marca_Pos_GPS_Dlg();
  void Click_Command_Popup_Waypoints_Eliminar(TElementoGPS* elemento);
  void Click_Command_MovingMap_Create_Wpt_Home();
  void Click_Command_MovingMap_Set_Home_at_Destination();
  void Click_Command_Popup_MovingMap_Goto_a_El(TElementoGPS* elemento);
  void Click_Command_Popup_MovingMap_Enviarle_SMS(TElementoGPS* elemento);
  void Click_Command_Popup_MovingMap_SelectMobile(TElementoGPS* elemento);
  // The selected mobile's track plotting on or off (the moving map running).
  void Click_Command_MovingMap_Activar_Ploteo();
  void Click_Command_MovingMap_Navegacion_Previa();
  void Click_Command_MovingMap_Navegacion_Siguiente();
  void Click_Command_Popup_Archivo_Enviar_Email(TElementoGPS* elemento);

  // --- command dispatch, popups and element lists (VisorKartovelDespacho.cpp) ---
  // Both set the titles flag and time, then run this view's table; what it
  // does not list goes to the common view's.
  bool Ejecuta_Comanda(int id, bool flag, const char* texto) override;
  bool Ejecuta_Comanda_Obj(int id, TElementoGPS* elemento, bool flag, const char* texto) override;
  // On the zoom label at the top right: the five scale ratios only.
  bool SetMenuPopup1(TVectorComandas& comandas, bool sin_ruta, bool solo_elemento,
                     TElementoGPS* elemento) override;
  // The manager pages: kinds 0 maps and elevation models, 1 tracks,
  // 2 user waypoints, 3 routes. List elements carry the loaded flag.
  static constexpr uint32_t kElementoCargado = 64;
  void Get_Context_Menu_List(int tipo, TElementoGPS* elemento, TVectorComandas& comandas);
  void Get_Lista_Elems(int tipo, VectorP<TElementoGPS>& lista);
  void Get_Lista_Elems_Campos(int tipo, TCampos& campos, DString& titulo);
  // Kind 0: opens an offered map or model, closes a loaded one. The
  // element must be live for the call: an open map, or an index entry
  // found under the index lists that are still held.
  void Load_Unload_Element(int tipo, TElementoGPS* elemento);
  // What the manager rows use. The list is taken and read while the lists
  // it comes from are held (kind 0: the map index against a rebuild), and
  // `usa` runs there; a row keeps only what names its element, the file
  // name and the loaded flag. At each use the element is found again by
  // them (an open map on this thread, an index entry under the index
  // lists) and `usa` runs while the lock that found it is held: false,
  // and nothing run, when no element of the kind has that name now.
  void Usa_Lista_Elems(int tipo, const std::function<void(VectorP<TElementoGPS>&)>& usa);
  bool Usa_Elemento_Lista(int tipo, const TStringNomFitx& nombre, bool cargado,
                          const std::function<void(TElementoGPS&)>& usa);
  // Load_Unload_Element on a row's element found again so; an offered
  // entry's file is opened after the index lists are let go.
  void Load_Unload_Element_Fila(int tipo, const TStringNomFitx& nombre, bool cargado);
  // Kind 0: moves the map by `pasos` in the map order.
  void Desplaza_Orden_Elements(int tipo, TElementoGPS* elemento, int pasos);
  // The handlers these tables add (VisorKartovelDespacho.cpp).
  void Click_Command_Vistas_Ver_MapaTotal();
  void Click_Command_MovingMap_Navega_HaciaWP();
  // Page 0: the options pages; 1: the port page only.
  void Click_Command_Archivo_Opciones(int pagina);
  void Click_Command_Popup_Mapas_Propiedades(TElementoGPS* elemento);
  void Click_Command_Popup_Vuelos_Properties(TElementoGPS* elemento);
  void Click_Command_Popup_Tramos_Propiedades(TElementoGPS* elemento);
  // Display power record of command 141.
  TPantallaEnergia pantalla_energia{};

  // --- external control (KartovelAPI.cpp) ---
  // Message 17698: with wParam 15 reads one request (lParam 3: from the
  // queues, else from the exchange files), carries it out and answers.
  void Ejec_Kartovel_API(uint32_t wParam, int32_t lParam);

  // --- photos and properties ---
  void SetCallbackFotoViews(TCallbackFotoViews callback, uintptr_t usuario);
  // The application's photo viewer when it installed one, else the
  // engine's.
  void Ejecuta_Visor_Fotos_Contenedor(const TStringNomFitx& fichero, const char* texto) override;
  void Oculta_Visor_Fotos_Contenedor() override;
  // The properties dialog of the element, then a repaint; true.
  bool Muestra_Propiedades(TElementoGPS* elemento) override;
  // Hands the sound file to the global sound thread, played once.
  void PlaySoundW(const TStringNomFitx& fichero);

  // --- element part ---
  // Field 831: the map list's memory estimate in kB; any other: false.
  bool Retorna_Val_Campo_Global(TEnumCampo campo, TValCampo& valor, bool metrico, bool con_unidad) override;

  // Set while a window paint runs (process-wide).
  static bool pintando;

  IDC_QuivetGPS dc_propio;
  HWND ventana_principal = nullptr;
  TImagenIG back_buffer;
  bool titulos = true;
  TTempsUTC tiempo_titulos;
  bool peticion_popup = false;
  EEstadoVisor2D estado = ESTADO_NORMAL;
  bool pluma_abajo = false;
  TPointIG punto_pluma;
  TPuntoCoord coord_pluma;
  double pluma_doble = 100.0;
  int32_t pluma_palabra = 0;
  TGeoCode posicion_elegida;
  TRectIG rect_miniatura;
  // The picture of the whole extent that the overview window shows.
  TImagenIG imagen_miniatura;
  TTempsUTC reloj_play;
  int32_t timer_play = 0;
  bool pausa = false, rebobina = false, avance_rapido = false;
  uint8_t contador_test = 0;
  Vector<vector3D> puntos3d{100, 100};
  TCallbackFotoViews callback_fotos = nullptr;
  uintptr_t usuario_fotos = 0;
  // The last paint was slower than 0.8 s: the next one shows the wait cursor.
  bool pintado_lento = false;
  // The map index whose list memory field 831 reports; not owned.
  TIndiceMapas* indice_mapas = nullptr;
  // The millisecond tick the paint stopwatch reads (tests give a fake).
  std::function<uint32_t()> reloj_ms;
  // The element the pen drags and its point (-1: the whole element).
  TElementoGPS* arrastrado = nullptr;
  int32_t indice_arrastre = -1;
  // Called with each element a search hands over, before it is stored as a
  // selection (tests free or replace the element there); empty in the
  // program.
  TTomaObjeto antes_de_tomar;

 private:
  // The element search under a pixel; `indice` as the search finds it.
  // `toma` (when set) gets the element and its index while the lock that
  // found it is still held.
  TElementoGPS* Busca_Objeto_en_C(const TPointIG& punto, int& indice, const TTomaObjeto* toma);
  // An offered map (true) or elevation model opened by its file, put in the
  // recent files; the checks refreshed.
  void Carga_Elemento_Lista(const TStringNomFitx& fichero, bool es_mapa);
  // Kind 0 of Get_Lista_Elems around the view's centre (null: the view has
  // none). The centre asks the fleet, whose lock is taken before the index
  // lists and never under them: the caller finds it before it takes them.
  void Lista_Mapas(VectorP<TElementoGPS>& lista, const TPuntoCoord* centro);
  // The route near a coordinate within 10 (route or leg index by the rule
  // of the search), or null.
  TElementoGPS* Ruta_Proxima(const TPuntoCoord& c, const TPointIG& punto, int& indice, bool con_punto);
  void Toque(const TPointIG& punto);
  // The broadcast service's channel list: names and ids in the same order;
  // false with the error text.
  bool Obten_Lista_Canales(Vector<DString>& nombres, Vector<DString>& ids, DString& error);
  // Draws the overview picture: the whole mapped area as the view shows it
  // (its maps, routes, tracks and waypoints), scaled into the overview
  // rectangle; the view's own place and scale are given back.
  void Pinta_Imagen_Miniatura();
  bool pintando_miniatura = false;
};
