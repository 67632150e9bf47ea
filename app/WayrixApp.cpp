/*
 * Starts the program around the map engine, runs its pages and carries out the commands those
 * pages raise. WayrixMain creates the application object and calls Run, which builds the
 * user-interface engine, initialises the map engine in two stages and then stays in the main
 * page's modal loop. Pages reach the map through View(), whose adapter forwards to the engine's
 * own view, and commands go through ExecuteCommand. The free hook functions find the application
 * through the global WayrixApp and have no effect while it is null. A session ended by a signal
 * leaves another way: its saves are made at once or when the loops end, and the process then stops
 * without normal destruction.
 */
#include "app/WayrixApp.hpp"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/pages/PageMain.hpp"
#include "app/pages/PageMenuAddress.hpp"
#include "app/pages/PageSatellites.hpp"
#include "app/pages/PagesInicio.hpp"
#include "app/pages/PagesMenu.hpp"
#include "app/uiengine/PDAUIEngineWinCE.hpp"
#include "base/IdiomaDef.hpp"
#include "base/StringNomFitx.hpp"
#include "base/ValCampo.hpp"
#include "dialogs/toolkit/Recursos.hpp"
#include "services/Config.hpp"
#include "document/DatosKartovelQuivet.hpp"
#include "document/EstadoBoton.hpp"
#include "gps/DatosGPSActual.hpp"
#include "geodesy/GeoCode.hpp"
#include "maps/vector/CapaPolilineas.hpp"
#include "movingmap/ControlFlota.hpp"
#include "services/IdiomaDefGPS.hpp"
#include "services/IdiomaGPS.hpp"
#include "services/ProcesosLentos.hpp"
#include "services/VectorComandas.hpp"
#include "document/VisorKartovelQuivet.hpp"
#include "platform/Paths.hpp"
#include "platform/WindowSystem.hpp"

namespace kp = kt_platform;

// Does not own the object: WayrixMain sets it before Run and clears it before the delete, and the
// hooks test it for null.
TWayrixApp* WayrixApp = nullptr;


TPointIG TVistaApp::Ultimo_Punto() { return TPointIG(0, 0); }

// The list is a local that dies when the call returns, so `usa` must finish with it and keep no
// reference to it.
void TVistaApp::Usa_Lista_Elems(int tipo, const std::function<void(VectorP<TElementoGPS>&)>& usa) {
  VectorP<TElementoGPS> lista(10, 10, false);
  Get_Lista_Elems(tipo, lista);
  usa(lista);
}

// Name and loaded flag must both match, and only the first match is used. The result says that an
// element was found, not how `usa` fared with it. The walk goes through the virtual
// Usa_Lista_Elems, so an override that holds a lock there covers this search too.
bool TVistaApp::Usa_Elemento_Lista(int tipo, const TStringNomFitx& nombre, bool cargado,
                                   const std::function<void(TElementoGPS&)>& usa) {
  bool hallado = false;
  Usa_Lista_Elems(tipo, [&](VectorP<TElementoGPS>& lista) {
    for (int i = 0; i < lista.Numero() && !hallado; ++i) {
      TElementoGPS& e = lista[i];
      if (e.nombre != nombre || e.Tiene_Flag(TVisor_KartovelQuivet::kElementoCargado) != cargado) continue;
      hallado = true;
      usa(e);
    }
  });
  return hallado;
}

// The element is looked up afresh and used inside the callback, so no pointer outlives the list.
// When nothing matches, nothing happens, and neither that nor the result of Load_Unload_Element is
// reported.
void TVistaApp::Load_Unload_Element_Fila(int tipo, const TStringNomFitx& nombre, bool cargado) {
  Usa_Elemento_Lista(tipo, nombre, cargado, [&](TElementoGPS& e) { Load_Unload_Element(tipo, &e); });
}

namespace {

// The same name serves the single-start check, the search for the other start's window and the
// creation of our own window. The three must agree, or a second start could not find the first
// one's window.
constexpr const char* kClaseVentana = "VANTOQUIVETMAINW";
constexpr const char* kTitulo = "Wayrix";

// The main view of the engine as the dispatcher sees it.
class TVistaAppMotor : public TVistaApp {
 public:
  explicit TVistaAppMotor(TVisor_KartovelQuivet& v) : visor_(v) {}
  int Ejecuta_Comanda_Obj(int id, TElementoGPS* elemento, bool flag, const char* texto) override {
    return visor_.Ejecuta_Comanda_Obj(id, elemento, flag, texto) ? 1 : 0;
  }
  TElementoGPS* Elemento_Seleccionado() override { return visor_.Elemento_Seleccionado(); }
  bool Carga_Mapa_Vectorial_Routing() override { return visor_.Carga_Mapa_Vectorial_Routing(); }
  bool Clear_All_b(bool guardar_perfil) override { return visor_.Clear_All_b(guardar_perfil); }
  void Guarda_Fin_Sesion() override { visor_.Guarda_Fin_Sesion(); }
  void Carga_AutoOpen(const char* path) override { visor_.Carga_AutoOpen(path); }
  // The button type is an output this interface has no use for, so it is dropped. The dynamic_cast
  // gives null when there is no document or it is of another type, and the state is then worked
  // out without one.
  void Estado_Comanda(int id, bool& marcado, bool& visible, bool& activo) override {
    int tipo = 1;
    Obten_Estado_Boton(static_cast<TComandasKartovel>(id), tipo, marcado, visible, activo, &visor_,
                       dynamic_cast<TDatos_Kartovel_Quivet*>(visor_.datos), nullptr);
  }
  void Set_Elemento_Seleccionado(TElementoGPS* e) override { visor_.seleccionado = e; }
  void Get_Lista_Elems_Campos(int tipo, TCampos& campos, DString& titulo) override {
    visor_.Get_Lista_Elems_Campos(tipo, campos, titulo);
  }
  void Get_Lista_Elems(int tipo, VectorP<TElementoGPS>& lista) override { visor_.Get_Lista_Elems(tipo, lista); }
  void Get_Context_Menu_List(int tipo, TElementoGPS* e, TVectorComandas& comandas) override {
    visor_.Get_Context_Menu_List(tipo, e, comandas);
  }
  // The 1 means the request was passed on; it says nothing about whether the load or unload
  // succeeded.
  int Load_Unload_Element(int tipo, TElementoGPS* e) override {
    visor_.Load_Unload_Element(tipo, e);
    return 1;
  }
  void Usa_Lista_Elems(int tipo, const std::function<void(VectorP<TElementoGPS>&)>& usa) override {
    visor_.Usa_Lista_Elems(tipo, usa);
  }
  bool Usa_Elemento_Lista(int tipo, const TStringNomFitx& nombre, bool cargado,
                          const std::function<void(TElementoGPS&)>& usa) override {
    return visor_.Usa_Elemento_Lista(tipo, nombre, cargado, usa);
  }
  void Load_Unload_Element_Fila(int tipo, const TStringNomFitx& nombre, bool cargado) override {
    visor_.Load_Unload_Element_Fila(tipo, nombre, cargado);
  }
  int Desplaza_Orden_Elements(int tipo, TElementoGPS* e, int pasos) override {
    visor_.Desplaza_Orden_Elements(tipo, e, pasos);
    return 1;
  }
  TBalizas* GetListaBalizasHistorics() override {
    return visor_.datos ? visor_.datos->control_flota.GetListaBalizasHistorics() : nullptr;
  }
  // The view fills a list of its own layer type, so the layers are gathered there first and then
  // added one by one to the caller's list of the base type. What the caller's list already holds
  // is not cleared.
  void GetCategoriesPOIS(VectorP<TElementoGPS>& lista) override {
    VectorP<TCapaPolilineas> capas(10, 10, false);
    visor_.GetCategoriesPOIS(capas);
    for (int i = 0; i < capas.Numero(); i++) lista.Inserta_En_VectorP(&capas[i], -1);
  }
  void GetProximityPOIS(TElementoGPS* categoria, VectorP<TGeoCode>& lista) override {
    visor_.GetProximityPOIS(categoria, lista);
  }
  bool Geocode_a_Coords(const TGeoCode& consulta, VectorP<TGeoCode>& resultados, int reservado, int maximo,
                        DString& letras) override {
    return visor_.datos && visor_.datos->Geocode_a_Coords(consulta, resultados, reservado, maximo, letras);
  }
  bool Campo_Documento(int campo, TValCampo& valor) override {
    return visor_.datos && visor_.datos->Retorna_Val_Campo_Global(campo, valor, false, false);
  }
  // The outputs get their empty values before the document is tested, so a caller without a
  // document still reads defined results.
  void Satelites(DString& texto, bool& fix, bool& recibiendo) override {
    texto = "";
    fix = recibiendo = false;
    if (!visor_.datos) return;
    TControlFlota& flota = visor_.datos->control_flota;
    // Held until the method returns, so the sentences and both flags are read under one hold of
    // the fleet control and belong to the same moment.
    TBloqueoFlota guarda(flota);
    const TDatosGPSActual& d = flota.Estado_GPS();
    texto = d.Sentencias_GSV;
    texto += d.Sentencia_GSA;
    fix = d.Posicion_Valida;
    // Receiving is independent of the fix: a receiver that sends data without a valid position
    // gives recibiendo true and fix false.
    recibiendo = d.Estado != ESTADO_GPS_SIN_DATOS && d.Estado != ESTADO_GPS_SIN_CONEXION;
  }
  void GetStringCoords(DString& proyeccion, DString& etiqueta_x, DString& etiqueta_y, DString& valor_x,
                       DString& valor_y) override {
    if (visor_.datos) visor_.datos->control_flota.GetStringCoords(proyeccion, etiqueta_x, etiqueta_y, valor_x, valor_y);
  }
  bool GetSelectedPos(TGeoCode& out) override { return visor_.GetSelectedPos(out); }
  void SetEstado(int estado) override { visor_.SetEstado(static_cast<EEstadoVisor2D>(estado)); }
  void Moving_Map_Goto_Geocode(const TGeoCode& g) override { visor_.Moving_Map_Goto_Geocode(g); }
  void Moving_Map_Goto_Waypoint(TBaliza* b) override { visor_.Moving_Map_Goto_Waypoint(b); }
  void SetHomePosition(const TGeoCode& g, bool mensaje) override { visor_.SetHomePosition(g, mensaje); }

  bool Modo_Menu_Contextual() override { return visor_.peticion_popup; }
  void Fin_Modo_Menu_Contextual() override { visor_.peticion_popup = false; }
  TPointIG Ultimo_Punto() override { return visor_.ultimo_click; }
  void Pon_Ultimo_Punto(const TPointIG& p) override { visor_.ultimo_click = p; }
  void MouseDown(int x, int y, int pluma) override { visor_.MouseDown(x, y, pluma); }
  void MouseMove(int x, int y, int pluma) override { visor_.MouseMove(x, y, pluma); }
  void MouseUp(int x, int y, int pluma) override { visor_.MouseUp(x, y, pluma); }
  // One zoom call is made per step, and the sign picks the direction. For pasos = 3, ZoomDins runs
  // three times with its second argument true, false, false; for -2, ZoomFora runs twice with
  // true, false. Zero steps zoom nothing but still ask for a redraw.
  void Zoom_Rueda(int x, int y, int pasos) override {
    const TPointIG p(x, y);
    for (int i = 0; i < std::abs(pasos); ++i) {
      // One step back in the view history for the whole turn.
      if (pasos > 0) visor_.ZoomDins(&p, i == 0, -1.0);
      else visor_.ZoomFora(&p, i == 0, -1.0);
    }
    visor_.Invalidate(nullptr);
  }
  void RepintateI(IDC& dc, const TRectIG* rect, bool flag) override { visor_.RepintateI(dc, rect, flag); }
  void Pon_Area_Dibujo(int ancho, int alto) override { visor_.Pon_Area_Dibujo(ancho, alto); }
  bool MsgTiempoReal(uintptr_t w, intptr_t l) override { return visor_.MsgTiempoReal(w, l); }
  void Ejec_Kartovel_API(uint32_t w, int32_t l) override { visor_.Ejec_Kartovel_API(w, l); }
  void Msg_Timer_Play() override { visor_.Msg_Timer_Play(); }
  bool SetFocus_Objeto_Coords(const TPointIG& p) override { return visor_.SetFocus_Objeto_Coords(p); }
  void SetMenuPopup1(TVectorComandas& c, bool sin_ruta, bool solo_elemento, TElementoGPS* e) override {
    visor_.SetMenuPopup1(c, sin_ruta, solo_elemento, e);
  }
  TDatos_Kartovel* Documento() override { return visor_.datos; }
  void SetCallbackFotoViews(TCallbackFotoViews f, uintptr_t usuario) override {
    visor_.SetCallbackFotoViews(f, usuario);
  }

 private:
  // Not owned: the engine's view has to exist for as long as this adapter is used.
  TVisor_KartovelQuivet& visor_;
};

}  // namespace

// Works without view or document: all three object arguments are null, so the state rests on the
// command id alone.
void TVistaApp::Estado_Comanda(int id, bool& marcado, bool& visible, bool& activo) {
  int tipo = 1;
  Obten_Estado_Boton(static_cast<TComandasKartovel>(id), tipo, marcado, visible, activo, nullptr, nullptr, nullptr);
}

void TVistaApp::Satelites(DString& texto, bool& fix, bool& recibiendo) {
  texto = "";
  fix = recibiendo = false;
}

TWayrixApp::TWayrixApp(void* instance_, const char* command_line)
    : commandLine(command_line), version("_Version__0.8.y"), instance(instance_) {
  // Strips the marker in front of the number: "_Version__0.8.y" becomes "0.8.y".
  version.Sustituye("_Version__", "");
}

TWayrixApp::~TWayrixApp() {
  // The view draws into the main window: it lets go of the window before
  // the window goes with the user-interface engine.
  if (uiEngine && engineInterface.visor) static_cast<TVisor_KartovelQuivet*>(engineInterface.visor)->Init(nullptr);
  // The dialogs are told to forget the program window while it still exists, before the engine
  // that made it is deleted.
  if (uiEngine) kt_dialogos::Set_Ventana_Programa(nullptr);
  delete uiEngine;
  delete engineView;
}

// A view given to SetView wins over the engine's. The adapter is made on the first call that finds
// the engine's view, then reused; until then the answer is null and a later call tries again, so
// callers must test it.
TVistaApp* TWayrixApp::View() {
  if (viewOverride) return viewOverride;
  if (!engineView && engineInterface.visor) {
    engineView = new TVistaAppMotor(*static_cast<TVisor_KartovelQuivet*>(engineInterface.visor));
  }
  return engineView;
}

// Runs the loading page modally over the task. The page receives the monitor and the cancel flag
// by reference, so both must stay alive until it closes. Without a user-interface engine no page
// is shown and the flag is left as it was.
bool TWayrixApp::OnSlowProcess(TMonitorProc& monitor, const char* message, const char* title, bool& cancelled) {
  if (!uiEngine) return false;
  TPageLoading page(this, monitor, message, title, cancelled);
  return uiEngine->ShowModal(&page) != 0;
}

// Without a user-interface engine the answer is 0, the same as a refusal, so a question that
// cannot be shown never counts as confirmed.
int TWayrixApp::ShowMessagePage(int kind, const DString& text) {
  TPageMessageBox page(this);
  page.kind = kind;
  page.text = text;
  return uiEngine ? uiEngine->ShowModal(&page) : 0;
}

// Commands that need a page open it modally and act on what was chosen only when the page answers
// nonzero; the rest go to the view with the selected element. The view may be null, and each
// branch that uses it has to test it.
int TWayrixApp::ExecuteCommand(int id) {
  TVistaApp* view = View();
  switch (id) {
    case 230:
    case 2509: {
      if (!view) return 0;
      const int r = view->Ejecuta_Comanda_Obj(id, view->Elemento_Seleccionado(), false, nullptr);
      // Raised only when the view reports the command as done; a result of 0 leaves the flag as it
      // was.
      if (r != 0) dataPanelsChanged = true;
      return r;
    }
    case 272:
    case 2508:
      // Both searches need the routing map, so it is loaded before any page opens. With no view or
      // a failed load, the user gets a message and the command answers 0.
      if (!view || !view->Carga_Mapa_Vectorial_Routing()) {
        ShowMessagePage(0, Idioma_MovingMap[105]);
        return 0;
      }
      if (!uiEngine) return 0;
      if (id == 272) {
        TPageMenuAddress page(this);
        const int r = uiEngine->ShowModal(&page);
        if (r) {
          const TGeoCode lugar = page.chosen;
          view->Moving_Map_Goto_Geocode(lugar);
        }
        return r;
      } else {
        TPageMenuPOISCategories page(this);
        const int r = uiEngine->ShowModal(&page);
        if (r) view->Moving_Map_Goto_Geocode(page.elegido);
        return r;
      }
    case 273: {
      if (!uiEngine) return 0;
      TPageMenuHistoric page(this);
      const int r = uiEngine->ShowModal(&page);
      // The page opens even without a view; its answer is then still returned, but no navigation
      // starts.
      if (r && view) view->Moving_Map_Goto_Waypoint(page.elegida);
      return r;
    }
    case 275:
    case 279: {
      if (!uiEngine) return 0;
      // Both commands pick a point with the same page and differ in its use: 275 navigates there,
      // 279 makes it the Home position. Neither loads the routing map first, unlike the address
      // search.
      TPageMenuChooseWithMap page(this);
      const int r = uiEngine->ShowModal(&page);
      if (r && view) {
        const TGeoCode lugar = page.chosen;
        if (id == 275) {
          view->Moving_Map_Goto_Geocode(lugar);
        } else {
          view->SetHomePosition(lugar, true);
        }
      }
      return r;
    }
    case 278: {
      if (!view || !view->Carga_Mapa_Vectorial_Routing()) {
        ShowMessagePage(0, Idioma_MovingMap[105]);
        return 0;
      }
      if (!uiEngine) return 0;
      // The same address page as command 272, but the chosen place becomes Home instead of a
      // destination.
      TPageMenuAddress page(this);
      const int r = uiEngine->ShowModal(&page);
      if (r) {
        const TGeoCode lugar = page.chosen;
        view->SetHomePosition(lugar, true);
      }
      return r;
    }
    case 342: {
      if (!uiEngine) return 0;
      TPageMenuMapManager page(this);
      return uiEngine->ShowModal(&page) ? 1 : 0;
    }
    case 405:
    case 702:
    case 802: {
      if (!uiEngine) return 0;
      // One page serves three commands: 702 opens it with 1, 405 with 2 and 802 with 3.
      TPageMenuElementGPSManager page(this, id == 702 ? 1 : id == 405 ? 2 : 3);
      return uiEngine->ShowModal(&page);
    }
    case 506:
      // The order matters: the question comes first, and only a yes lets Clear_All_b close the
      // data. If the user refuses, there is no view or the clearing fails, exitRequested goes back
      // to false and the program stays open. Once it is true, SaveEndedSession skips its saves, as
      // the data is already closed.
      if (ShowMessagePage(2, Idioma_GPS[2]) && view && view->Clear_All_b(true)) {
        exitRequested = true;
        return 1;
      }
      exitRequested = false;
      return 0;
    case 1504: {
      TPageHelpAbout page(this);
      return uiEngine ? uiEngine->ShowModal(&page) : 0;
    }
    case kComandaPaginaMenu: {
      TPageMenu page(this);
      return uiEngine ? uiEngine->ShowModal(&page) : 0;
    }
    case kComandaPaginaSatelites: {
      TPageSatellites page(this);
      return uiEngine ? uiEngine->ShowModal(&page) : 0;
    }
    default:
      // Reached by ids without a case of their own. Unlike 230 and 2509, these leave
      // dataPanelsChanged alone whatever the result.
      return view ? view->Ejecuta_Comanda_Obj(id, view->Elemento_Seleccionado(), false, nullptr) : 0;
  }
}

// Answers 0 for a normal end or when another start already runs, and -1 when start-up fails or the
// licence page is refused. After a signal it does not return, since EndProcessAfterSession ends
// the process.
int TWayrixAppWinCE::Run() {
  // 1-2. One program per user: the class socket decides between two
  // starts; the one that loses raises the other's window.
  // A socket that cannot be had at all is a failed start: one line on
  // the error output and -1, not the quiet end of a second start.
  std::string error_clase;
  if (!kp::InstanciaUnica(kClaseVentana, error_clase)) {
    if (!error_clase.empty()) {
      std::fprintf(stderr, "pathmira: cannot start: %s\n", error_clase.c_str());
      return -1;
    }
    if (kp::VentanaHeadless* otra = kp::FindWindow(kClaseVentana)) kp::SetForegroundWindow(otra);
    return 0;
  }
  // 3.
  uiEngine = new TPDAUIEngineWinCE(instance, kClaseVentana, kTitulo);
  mainWindow = uiEngine->mainWindow;
  uiEngine->languageCallback = &LanguageTextHook;
  uiEngine->endSessionCallback = &EndSessionHook;
  // 4.
  if (engineInterface.config) TStringNomFitx::Set_Path_Exe(engineInterface.config->Path_EXE.c_str());
  // 5.
  TStringNomFitx carpeta("res.res");
  carpeta.Set_Path_Exe();
  // The second cd starts from where the first one ended: from symbols\skins, ..\sounds leads to
  // symbols\sounds. Swapping or removing the first step would break the sounds path.
  carpeta.cd("symbols\\skins");
  uiEngine->skinsFolder = carpeta.npath();
  carpeta.cd("..\\sounds");
  uiEngine->soundsFolder = carpeta.npath();
  // 6.
  uiEngine->SetSkin("default");
  uiEngine->engineInterface = &engineInterface;
  // 7.
  {
    TPageSplash splash(this);
    uiEngine->ShowPage(&splash);
  }
  // 8.
  DString error;
  // The tag is compared first, so Inicializa1 is not called on an interface whose tag does not
  // match. Both failures show a box and end the start.
  if (engineInterface.etiqueta != TKartovelEngineInterface::kEtiqueta || !engineInterface.Inicializa1(error)) {
    if (engineInterface.etiqueta != TKartovelEngineInterface::kEtiqueta) error = "";
    uiEngine->ShowMessageBox(error, "Kartovel");
    return -1;
  }
  // 9.
  if (!engineInterface.Inicializa2(mainWindow, instance, mainWindow)) return -1;
  dialogs.Registra();
  selector_archivos.Registra();
  // 10. A list that cannot be read leaves its menu empty.
  DString error_lista;
  if (engineInterface.comandas_menu) engineInterface.comandas_menu->Lee(error_lista);
  if (engineInterface.comandas_menu2) engineInterface.comandas_menu2->Lee(error_lista);
  // 11.
  {
    TPageLicense license(this);
    if (!uiEngine->ShowModal(&license)) {
      // A signal also closes the licence page, so sessionEnded is tested before a zero answer is
      // taken as a refusal.
      if (sessionEnded) {
        SaveEndedSession();
        EndProcessAfterSession();
      }
      return -1;
    }
  }
  // 12. The main loop: the main page until the exit command closes it.
  {
    TPageMain main_page(this);
    uiEngine->ShowModal(&main_page);
  }
  if (sessionEnded) {
    // Does work only when a slow task was running as the signal arrived; otherwise OnEndSession
    // has already saved and this call returns at once.
    SaveEndedSession();
    EndProcessAfterSession();
  }
  return 0;
}

// A session ended by a signal (logout, shutdown, Ctrl-C) ends the process
// here, as the system ends it at logout: the recording and the profile are
// saved and the settings were written as they changed, but the open maps
// are not closed, so their loading threads must not outlive the engine's
// global objects in the static destruction.
[[noreturn]] void EndProcessAfterSession() {
  // _Exit runs no destructors or exit handlers and need not flush the C streams, so pending output
  // is written out first.
  std::fflush(nullptr);
  std::_Exit(0);
}

// The hook receives the title before the message, while OnSlowProcess takes them the other way
// round. Both are plain strings, so the compiler would not notice a mix-up. The result is true
// whatever the page answered; a cancellation travels through `cancelled`.
bool SlowProcessHook(TMonitorProc& monitor, const char* title, const char* message, bool& cancelled) {
  if (WayrixApp) WayrixApp->OnSlowProcess(monitor, message, title, cancelled);
  return true;
}

void TWayrixApp::OnEndSession() {
  // A second signal finds the flag set and neither posts another quit nor repeats the saves.
  if (sessionEnded) return;
  sessionEnded = true;
  // The end first: a box the saves show, and a slow save's display, then
  // return at once (the save itself still runs to its end).
  kp::PostQuitMessage(0);
  sessionSavePending = true;
  // A slow task holds the slot the saves run in: they are refused until it
  // has ended, which the end of the loops waits for.
  if (!Hay_Proceso_Lento()) SaveEndedSession();
}

void TWayrixApp::SaveEndedSession() {
  if (!sessionSavePending) return;
  // Cleared before saving, so a call that arrives while the save is running returns at once
  // instead of starting a second one.
  sessionSavePending = false;
  if (exitRequested) return;
  if (TVistaApp* view = View()) view->Guarda_Fin_Sesion();
}

void EndSessionHook(int) {
  if (WayrixApp) WayrixApp->OnEndSession();
}

// The text is changed in place; before the language table exists it stays as it is.
void LanguageTextHook(DString& text) {
  if (WayrixApp && WayrixApp->engineInterface.idioma_def) WayrixApp->engineInterface.idioma_def->Sustituye_Id_Idioma(text);
}

void UseOwnProgramPath(TConfig& config) {
  // The setting is filled only when empty (the engine library runs in other
  // programs too), so another build or a moved folder leaves a stale one.
  const std::string propio = kp::ExecutablePath();
  // When the path cannot be found, the stored setting and the file-name base are both left alone.
  // Otherwise the base is set even if the setting already matched.
  if (propio.empty()) return;
  if (propio != config.Path_EXE.c_str()) config.Path_EXE = propio.c_str();
  TStringNomFitx::Set_Path_Exe(config.Path_EXE.c_str());
}

int WayrixMain(void* instance, const char* command_line) {
  // Before the engine interface: its tables take their file names from
  // the program folder as they are made.
  UseOwnProgramPath(config_global);
  SetCallbackProcesosLentos(&SlowProcessHook);
  auto* app = new TWayrixAppWinCE(instance, command_line);
  WayrixApp = app;
  const int r = app->Run();
  // Cleared before the delete, so a hook called during destruction finds no application rather
  // than one half taken down.
  WayrixApp = nullptr;
  delete app;
  return r;
}
