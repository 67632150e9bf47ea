// The program's application object: the start-up around the engine, the
// two hooks the engine and the user-interface engine call back through,
// and the command dispatcher every page executes its commands with.
#pragma once

#include <cstdint>
#include <functional>

#include "base/DString.hpp"
#include "base/StringNomFitx.hpp"
#include "dialogs/DialogosKartovel.hpp"
#include "dialogs/files/DialogoArchivos.hpp"
#include "services/KartovelEngineInterface.hpp"

class IDC;
class TConfig;
class TDatos_Kartovel;
class TMonitorProc;
class TPointIG;
class TRectIG;
class TValCampo;
class TVectorComandas;
class TPDAUIEngineWinCE;
class TVisor_KartovelQuivet;
class TElementoGPS;
class TCampos;
class TVectorComandas;
class TBalizas;
class TBaliza;
class TGeoCode;
class TValCampo;
template <class T>
class VectorP;

// The view operations the command dispatcher and the agreement page use;
// the running program's are the main view's (TVistaAppMotor).
class TVistaApp {
 public:
  virtual ~TVistaApp() = default;
  virtual int Ejecuta_Comanda_Obj(int id, TElementoGPS* elemento, bool flag, const char* texto) = 0;
  virtual TElementoGPS* Elemento_Seleccionado() = 0;
  virtual bool Carga_Mapa_Vectorial_Routing() = 0;
  virtual bool Clear_All_b(bool guardar_perfil) = 0;
  // The end of the session from outside: saves what is saved without
  // asking, asks nothing.
  virtual void Guarda_Fin_Sesion() {}
  virtual void Carga_AutoOpen(const char* path) = 0;

  // What the menu, manager, address, satellite and map point pages ask of
  // the view, its document and the fleet control; the defaults answer as an
  // empty view.
  // Check state, visibility and enabled state of a command.
  virtual void Estado_Comanda(int id, bool& marcado, bool& visible, bool& activo);
  // The fields shown for the element kind (0 maps, 1 tracks, 2 routes,
  // 3 waypoint files) and the elements of the kind, in order.
  virtual void Get_Lista_Elems_Campos(int, TCampos&, DString&) {}
  virtual void Get_Lista_Elems(int, VectorP<TElementoGPS>&) {}
  virtual void Set_Elemento_Seleccionado(TElementoGPS*) {}
  virtual void Get_Context_Menu_List(int, TElementoGPS*, TVectorComandas&) {}
  virtual int Load_Unload_Element(int, TElementoGPS*) { return 0; }
  // The manager rows keep what names their element (the file name and the
  // loaded flag), never the element: the list is read while what could free
  // its elements is held (the engine's map index against a rebuild), `usa`
  // running with it; at each use the element is found again by its name
  // and `usa` runs with it while the lock that found it is held (false,
  // nothing run, when none has that name now). The defaults walk
  // Get_Lista_Elems.
  virtual void Usa_Lista_Elems(int tipo, const std::function<void(VectorP<TElementoGPS>&)>& usa);
  virtual bool Usa_Elemento_Lista(int tipo, const TStringNomFitx& nombre, bool cargado,
                                  const std::function<void(TElementoGPS&)>& usa);
  // Load_Unload_Element on the element of a row's name.
  virtual void Load_Unload_Element_Fila(int tipo, const TStringNomFitx& nombre, bool cargado);
  virtual int Desplaza_Orden_Elements(int, TElementoGPS*, int) { return 0; }
  // The fleet control's recent destinations (null when none).
  virtual TBalizas* GetListaBalizasHistorics() { return nullptr; }
  virtual void GetCategoriesPOIS(VectorP<TElementoGPS>&) {}
  // Appends the points of the category, nearest first; the list owns them.
  virtual void GetProximityPOIS(TElementoGPS*, VectorP<TGeoCode>&) {}
  // The document's address search (new results the list owns).
  virtual bool Geocode_a_Coords(const TGeoCode&, VectorP<TGeoCode>&, int, int, DString&) { return false; }
  // A document-wide data field, unformatted.
  virtual bool Campo_Documento(int, TValCampo&) { return false; }
  // The last satellite sentences received (the group and the last GSA)
  // with the fix and receiving flags.
  virtual void Satelites(DString& texto, bool& fix, bool& recibiendo);
  virtual void GetStringCoords(DString&, DString&, DString&, DString&, DString&) {}
  virtual bool GetSelectedPos(TGeoCode&) { return false; }
  // The map's interaction state (5 picks a point, 0 normal).
  virtual void SetEstado(int) {}
  // Navigation to a place or a waypoint, and the Home position.
  virtual void Moving_Map_Goto_Geocode(const TGeoCode&) {}
  virtual void Moving_Map_Goto_Waypoint(TBaliza*) {}
  virtual void SetHomePosition(const TGeoCode&, bool) {}

  // What the main page and its gadgets use of the view. The defaults
  // answer as a view with nothing to show (doubles override what they
  // watch; the running program's adapter overrides them all).
  // The context-menu flag (command 143 sets it; the gadget that takes it
  // clears it) and the last pen point.
  virtual bool Modo_Menu_Contextual() { return false; }
  virtual void Fin_Modo_Menu_Contextual() {}
  virtual TPointIG Ultimo_Punto();
  virtual void Pon_Ultimo_Punto(const TPointIG&) {}
  // Pen events at pixels of the map's rectangle.
  virtual void MouseDown(int, int, int) {}
  virtual void MouseMove(int, int, int) {}
  virtual void MouseUp(int, int, int) {}
  // Zooms in (steps > 0) or out by |steps| zoom steps around the view point
  // x, y, which keeps its place.
  virtual void Zoom_Rueda(int, int, int) {}
  // Draws the map into the context within the rectangle.
  virtual void RepintateI(IDC&, const TRectIG*, bool) {}
  // The map's drawing area is width x height pixels (the map gadget's).
  virtual void Pon_Area_Dibujo(int, int) {}
  // Message 5202 (true when the display changed), message 17698, timer 1.
  virtual bool MsgTiempoReal(uintptr_t, intptr_t) { return false; }
  virtual void Ejec_Kartovel_API(uint32_t, int32_t) {}
  virtual void Msg_Timer_Play() {}
  // The element under the point becomes the selected one.
  virtual bool SetFocus_Objeto_Coords(const TPointIG&) { return false; }
  // The map's context-menu commands for the selected object.
  virtual void SetMenuPopup1(TVectorComandas&, bool, bool, TElementoGPS*) {}
  // The document the side panels are bound to (null: none).
  virtual TDatos_Kartovel* Documento() { return nullptr; }
  // The photo viewer the view calls (null to remove it).
  virtual void SetCallbackFotoViews(bool (*)(uintptr_t, const TStringNomFitx&, const char*, int), uintptr_t) {}
};

// Rows of ExecuteCommand outside the command catalogue: the pages the main
// page opens itself, run modally (their results).
constexpr int kComandaPaginaMenu = -2;
constexpr int kComandaPaginaSatelites = -3;

class TWayrixApp {
 public:
  TWayrixApp(void* instance_, const char* command_line);
  // Not virtual: the entry deletes the object through its own type.
  ~TWayrixApp();
  TWayrixApp(const TWayrixApp&) = delete;
  TWayrixApp& operator=(const TWayrixApp&) = delete;

  virtual int Run() = 0;
  virtual bool OnSlowProcess(TMonitorProc& monitor, const char* message, const char* title, bool& cancelled);
  virtual int ExecuteCommand(int id);
  // SIGTERM, SIGINT or SIGHUP (logout, shutdown, Ctrl-C), on the UI
  // thread: every modal loop ends, and without a question the view saves
  // what it saves without asking (the recording's last save) and writes
  // the profile; nobody answers at logout, so a box those saves show (an
  // error) ends at once. While a slow task runs (a file read under its
  // loading page) the saves wait for SaveEndedSession: they need the slot
  // the task holds, and what it reads joins the document only after it.
  // Run then ends the process.
  void OnEndSession();
  // The saves OnEndSession left for the end of the loops, once; none when
  // the exit command has closed the data (it saved them first).
  void SaveEndedSession();

  // The view of the commands: the one set by SetView, else the engine's
  // main view (null before Inicializa1).
  TVistaApp* View();
  void SetView(TVistaApp* view) { viewOverride = view; }

  const char* commandLine;  // not owned
  TKartovelEngineInterface engineInterface;
  // The engine's dialogs on screen, registered once the engine has started.
  TDialogosKartovel dialogs;
  // The file chooser on screen, registered with them.
  TSelectorArchivosKartovel selector_archivos;
  TPDAUIEngineWinCE* uiEngine = nullptr;  // owned
  DString version;
  bool exitRequested = false;
  bool sessionEnded = false;  // a signal ended the session (OnEndSession)
  bool dataPanelsChanged = false;
  void* instance;
  void* mainWindow = nullptr;

 protected:
  // A message page of kind 0 with the text; its answer.
  int ShowMessagePage(int kind, const DString& text);

 private:
  TVistaApp* viewOverride = nullptr;
  TVistaApp* engineView = nullptr;  // owned adapter over the engine's view
  bool sessionSavePending = false;  // OnEndSession's saves not made yet
};

class TWayrixAppWinCE final : public TWayrixApp {
 public:
  using TWayrixApp::TWayrixApp;
  int Run() override;
};

// The one application object (null outside the entry).
extern TWayrixApp* WayrixApp;

// Handed to SetCallbackProcesosLentos: the loading page over the task.
bool SlowProcessHook(TMonitorProc& monitor, const char* title, const char* message, bool& cancelled);
// The user-interface engine's language callback.
void LanguageTextHook(DString& text);
// Installed as the UI engine's end-of-session callback: the application's
// OnEndSession.
void EndSessionHook(int signal);
// Ends the process once a session ended by a signal has made its saves.
[[noreturn]] void EndProcessAfterSession();

// Stores the running program's path as "Path_EXE" when the setting names
// another one.
void UseOwnProgramPath(TConfig& config);
// The program entry's steps: hook, object, Run, delete; Run's answer.
int WayrixMain(void* instance, const char* command_line);
