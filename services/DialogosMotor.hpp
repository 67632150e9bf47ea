// The engine dialogs that the device layer opens, shown by whatever user
// interface registered itself. Without one (tests, tools, a headless run)
// each answers at once as if the user had cancelled, except the slow-task
// progress dialog, which the device layer shows headless over an owner window.
//
// Also the owner window of engine dialogs: one global handle (the main
// window once the engine has started); a running engine dialog makes
// itself the owner and gives the previous one back when it ends.
#pragma once

#include "platform/Export.hpp"

class Alarma_Campo;
class DString;
class TElementoGPS;
class TVisor_KartovelQuivet;
class TMonitorProc;
class TRectIG;
class TStringNomFitx;
class TBaliza;
class TPuntoCoord;
class TStringNomFitx;
class TRuta;
class TVolGPS;
class TstringConfig;
class TDatos_Kartovel;
class TColorIG;

// Implemented by the user interface, which registers it once at start-up.
class KT_API TDialogosMotor {
 public:
  virtual ~TDialogosMotor();
  // Runs the satellite dialog modally over the document (a TDatos_Kartovel;
  // null: the engine's). With a slot, *ventana holds its window while it
  // is open (null otherwise) and the caller sends it the satellite
  // sentences; without one it refreshes itself from the document.
  virtual void Ejecuta_Dlg_Satelites(void* documento, void** ventana) = 0;
  // Asks how a track is sent to a device: 0 cancelled, 1 OK. On OK `nombre`
  // is "ACTIVE LOG" (first choice) or the track's file name without
  // extension (second choice, selected at start; see Nombre_Modo_Log).
  virtual int Ejecuta_Dlg_Modo_Log(TVolGPS* track, DString& nombre) = 0;
  // The progress dialog of a slow task (dialog 113), owned by `padre`:
  // shows the title, caption and the monitor's progress and returns once
  // the monitor's finished flag is set (true), or sets `cancelado` when the
  // user gives up waiting (true). Default: false at once, so that the
  // runner waits by itself (the free function below shows the device
  // layer's headless dialog instead when no interface is registered and
  // there is an owner window).
  virtual bool Ejecuta_Dlg_Proceso_Lento(TMonitorProc& monitor, const char* titulo,
                                         const char* texto, bool& cancelado, void* padre);
  // The message dialog (167) with up to three buttons: the code of the
  // button pressed. Default: IDCANCEL (2), as if closed.
  virtual int Ejecuta_Dlg_MessageBox(const char* texto, const char* titulo, unsigned flags);
  // The one-line text input dialog (125): true on OK with `texto`
  // changed. Default: false, `texto` untouched.
  virtual bool Execute_Dialog_Input(const char* pregunta, const char* titulo, DString& texto);
  // The pick-list dialog: shows the n texts under `titulo` and answers the
  // position of the one chosen, or -1 when the user cancels. Default: -1.
  virtual int Ejecuta_Dlg_Lista(const char* titulo, const DString* textos, int n);
  // The field selection dialog over a field-list setting (numbers and
  // commas): true when the user confirms, the setting then holds the
  // chosen list. Default: false, the setting untouched.
  virtual bool Ejecuta_Barra_MovingMap(TstringConfig& campos);
  // The alarm dialog of one data field: edits the alarm in place and, on
  // OK, stores it (Alarma_Campo::Guarda). 1 after OK, 2 after Cancel.
  // Default: 2, the alarm untouched.
  virtual int Ejecuta_Dlg_Campos_MovingMap(Alarma_Campo& alarma, int campo);
  // The properties dialog of an element or of the map set: true on OK.
  // Default: false.
  virtual bool Ejecuta_Dlg_Propiedades(TElementoGPS* elemento);
  // The photo viewer on an image file. Default: nothing.
  virtual void Ejecuta_Dlg_Visor_Fotos(const TStringNomFitx& fichero);
  // The linked files of a waypoint (its page of the waypoint dialog, as a
  // dialog of its own): true on OK. Default: false, nothing changed.
  virtual bool Ejecuta_Dlg_Archivos_Baliza(TBaliza& baliza);
  // The overview window: whether it is shown (default: no), its client
  // rectangle, and its repaint with the rectangle the whole mapped area
  // takes in it and the view's rectangle inside that one.
  virtual bool Vista_Total_Visible();
  virtual void Vista_Total_Rect_Cliente(TRectIG& rect);
  virtual void Vista_Total_Repintate(const TRectIG& area, const TRectIG& vista);
  // Opens the overview window over the view (kept when it is open) and
  // closes it. Default: nothing.
  virtual void Vista_Total_Activa(TVisor_KartovelQuivet* visor);
  virtual void Vista_Total_Desactiva();
  // The graph of a track over its whole time, for the view's graph
  // command. Default: nothing.
  virtual void Ejecuta_Dlg_Comandas_Obj(TVolGPS* track, TVisor_KartovelQuivet* visor);
  // The properties of the segment holding the track's point: true on OK.
  // Default: false, nothing changed.
  virtual bool Ejecuta_Dlg_Propiedades_Tramo(TVolGPS& track, int punto);
  // The broadcast channel dialog: the n names under the question, the one
  // at `inicial` chosen at start (-1: none); the chosen position, or -1
  // after Cancel. Default: -1.
  virtual int Ejecuta_Dlg_Broadcast(const DString* nombres, int n, const char* pregunta, const char* titulo,
                                    int inicial);
  // The waypoint dialog (`nuevo` 1 for a waypoint being created): true on
  // OK with the waypoint as edited. Default: false, the waypoint untouched.
  virtual bool Ejec_Dialog_Baliza(TBaliza& baliza, int nuevo);
  // The route's waypoints listed under `titulo`: the index chosen, or -1.
  // Default: -1.
  virtual int Pregunta_Baliza_Ruta(TRuta& ruta, const char* titulo);
  // The offset dialog under `titulo`: an x and a y offset [m], shown as
  // they come in; true on OK with them changed. Default: false.
  virtual bool Ejecuta_Dlg_Desplaza_Calibracion(const char* titulo, double& x, double& y);
  // The list of maps available at the point (`visor` the main view): true
  // with the chosen map's file name. Default: false.
  virtual bool Execute_Mapas_Disponibles(void* visor, TPuntoCoord& punto, TStringNomFitx& fichero);
  // The colour dialog over the palette of default colours, with a
  // "transparent" row first when `transparente` is given: true on OK with
  // the colour (or the flag) as chosen. Default: false, nothing changed.
  virtual bool Ejecuta_Dlg_Colores(TColorIG& color, bool* transparente);
  // The position typed in the configured coordinate system: true on OK
  // with the position changed. Default: false, the position untouched.
  virtual bool Ejecuta_Dlg_Coordenadas(TPuntoCoord& punto);
  // The list forms of the open waypoint files, routes, tracks, maps,
  // elevation models and mobiles, and the map manager. Default: nothing.
  virtual void Execute_Dialog_Lista_Waypoints();
  virtual void Execute_Dialog_Lista_Rutas();
  virtual void Execute_Dialog_Lista_Vuelos();
  virtual void Execute_Dialog_Lista_Mapas();
  virtual void Execute_Dialog_Lista_DEMs();
  virtual void Execute_Dialog_Lista_Moviles();
  virtual void Execute_Maps_Manager();
  // The route editor list form. Default: nothing.
  virtual void Execute_Dialog_Edit_Ruta(TRuta& ruta);
  // The options pages (page 1: the port page only). Default: nothing.
  virtual void Dialog_Opciones(TDatos_Kartovel& datos, int pagina);
  // A waypoint of the user waypoint files, or null. Default: null.
  virtual TBaliza* Pregunta_Balizas_Usuario();
  // One of the document's open routes, or null. Default: null.
  virtual TRuta* Pregunta_Ruta();
};

// Registers the interface's dialogs; null goes back to the headless
// answers. The caller keeps ownership.
KT_API void Set_Dialogos_Motor(TDialogosMotor* dialogos);

// The engine's own progress dialog, which Ejecuta_Dlg_Proceso_Lento shows
// over an owner window when no interface is registered. The device layer's
// dialog registers itself when the library loads
// (Ejecuta_Dlg_Proceso_Lento_113, gps/DlgProcesoLento.cpp).
using TDlgProcesoLentoPropio = bool (*)(TMonitorProc& monitor, const char* descripcion, const char* titulo,
                                        bool& abandonado);
KT_API void Set_Dlg_Proceso_Lento_Propio(TDlgProcesoLentoPropio dialogo);

// The registered dialog, or the headless answer (the satellite window
// stays null; the log mode answers 0 and leaves the name).
KT_API void Ejecuta_Dlg_Satelites(void* ignorado, void** ventana);
KT_API int Ejecuta_Dlg_Modo_Log(TVolGPS* track, DString& nombre);
KT_API bool Ejecuta_Dlg_Proceso_Lento(TMonitorProc& monitor, const char* titulo, const char* texto,
                                      bool& cancelado, void* padre);
KT_API int Ejecuta_Dlg_MessageBox(const char* texto, const char* titulo, unsigned flags);
KT_API bool Execute_Dialog_Input(const char* pregunta, const char* titulo, DString& texto);
KT_API int Ejecuta_Dlg_Lista(const char* titulo, const DString* textos, int n);
KT_API bool Ejecuta_Barra_MovingMap(TstringConfig& campos);
KT_API int Ejecuta_Dlg_Campos_MovingMap(Alarma_Campo& alarma, int campo);
KT_API bool Ejecuta_Dlg_Propiedades(TElementoGPS* elemento);
KT_API void Ejecuta_Dlg_Visor_Fotos(const TStringNomFitx& fichero);
KT_API void Ejecuta_Dlg_Comandas_Obj(TVolGPS* track, TVisor_KartovelQuivet* visor);
KT_API bool Ejecuta_Dlg_Archivos_Baliza(TBaliza& baliza);
KT_API bool Ejecuta_Dlg_Propiedades_Tramo(TVolGPS& track, int punto);

// The overview window, through the registered interface (never shown
// without one).
class KT_API TForm_Vista_Total {
 public:
  static bool Visible();
  static void Rect_Cliente(TRectIG& rect);
  static void Repintate(const TRectIG& area, const TRectIG& vista);
  static void Activa(TVisor_KartovelQuivet* visor);
  static void Desactiva();
};
KT_API int Ejecuta_Dlg_Broadcast(const DString* nombres, int n, const char* pregunta, const char* titulo,
                                 int inicial);
KT_API bool Ejec_Dialog_Baliza(TBaliza& baliza, int nuevo);
KT_API int Pregunta_Baliza_Ruta(TRuta& ruta, const char* titulo);
KT_API bool Ejecuta_Dlg_Desplaza_Calibracion(const char* titulo, double& x, double& y);
KT_API bool Execute_Mapas_Disponibles(void* visor, TPuntoCoord& punto, TStringNomFitx& fichero);
KT_API void Execute_Dialog_Lista_Waypoints();
KT_API void Execute_Dialog_Lista_Rutas();
KT_API void Execute_Dialog_Lista_Vuelos();
KT_API void Execute_Dialog_Lista_Mapas();
KT_API void Execute_Dialog_Lista_DEMs();
KT_API void Execute_Dialog_Lista_Moviles();
KT_API void Execute_Maps_Manager();
KT_API void Execute_Dialog_Edit_Ruta(TRuta& ruta);
KT_API void Dialog_Opciones(TDatos_Kartovel& datos, int pagina);
KT_API TBaliza* Pregunta_Balizas_Usuario();
KT_API TRuta* Pregunta_Ruta();
KT_API bool Ejecuta_Dlg_Colores(TColorIG& color, bool* transparente);
KT_API bool Ejecuta_Dlg_Coordenadas(TPuntoCoord& punto);

// Message-box flags and end codes the engine uses.
inline constexpr unsigned kMB_OK = 0x0, kMB_OKCANCEL = 0x1, kMB_YESNOCANCEL = 0x3, kMB_YESNO = 0x4;
inline constexpr int kIDOK = 1, kIDCANCEL = 2, kIDYES = 6, kIDNO = 7;

// Makes `ventana` the owner of engine dialogs for the guard's lifetime and
// restores the previous owner afterwards (user-interface thread).
class KT_API TPropietarioDialogos {
 public:
  explicit TPropietarioDialogos(void* ventana);
  ~TPropietarioDialogos();
  TPropietarioDialogos(const TPropietarioDialogos&) = delete;
  TPropietarioDialogos& operator=(const TPropietarioDialogos&) = delete;

 private:
  void* anterior_;
};
