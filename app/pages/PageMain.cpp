/*
 * Drives the main page: the map, its side panels, the tool bar, the status fields and the context
 * menus. Input from menu items, gadgets, window messages and the timer arrives as command text in
 * OnCommand, which runs a numbered command through the application or calls the view, and then
 * refreshes what may have changed. BindElements finds the elements and registers the messages;
 * Unload withdraws both, and a change of skin variant runs the two in turn while keeping the
 * arrangement and the bounds. Menu items point into command lists, which must therefore outlive
 * them.
 */
#include "app/pages/PageMain.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/WayrixApp.hpp"
#include "app/pages/Gadgets.hpp"
#include "app/uiengine/PDAUIEngine.hpp"
#include "app/uiengine/PDAUIEngineElementMenu.hpp"
#include "app/uiengine/PDAUIEngineResource.hpp"
#include "app/uiengine/PDAUIEngineWidgets.hpp"
#include "app/uiengine/PDAUIEngineWinCE.hpp"
#include "base/StringNomFitx.hpp"
#include "base/ValCampo.hpp"
#include "data/waypoints/Balizas.hpp"
#include "document/DatosKartovel.hpp"
#include "dialogs/toolkit/DialogoModal.hpp"
#include "services/Comandas.hpp"
#include "services/Config.hpp"
#include "services/IdiomaGPS.hpp"
#include "geodesy/Unidades.hpp"
#include "movingmap/panels/FramePoliv.hpp"

namespace {

constexpr int kVirtualKeyUp = 0x26;
constexpr int kVirtualKeyDown = 0x28;

// The notifications in binding order (the timer is bound after them).
struct Notificacion {
  // The engine is given this number together with the text below, and OnCommand then recognises
  // the message by that text and reads its wParam and lParam.
  unsigned mensaje;
  const char* comando;
};
constexpr Notificacion kNotificaciones[] = {
    {kMsgTiempoReal, "WM_POSTIEMPOREAL"},
    {kMsgActuChecksGlobal, "WM_ACTU_CHECKS_GLOBAL"},
    {kMsgActuFrameGraficas, "WM_ACTU_FRAME_GRAFICAS"},
    {kMsgActuPintaPolivalente, "WM_ACTU_PINTA_POLIVALENTE"},
    {kMsgChartRepintarRemote, "WM_CHART_REPINTAR_REMOTE"},
    {kMsgBalizasSinMemoria, "WM_BALIZAS_SIN_MEMORIA"},
    {kMsgKartovelAPI, "WM_KARTOVEL_API"},
    {kMsgComando, "WM_COMMAND"},
    // The window's close box: the exit command, with its question.
    {kMsgCerrarVentana, "WM_CLOSE"},
};
constexpr const char* kComandoTimer = "VISOR2D_ANIMACION";
static_assert(kMsgBalizasSinMemoria == WM_BALIZAS_SIN_MEMORIA, "the message the waypoint files post");

// What the user is told when a waypoint file could not be drawn.
constexpr unsigned kIconoError = 16;
constexpr char kTextoBalizasSinMemoria[] =
    "Not enough memory to draw the waypoints: the map is drawn without them";

// The visibility of each box for each arrangement: 1 shown, 0 hidden, 2
// shown when the panel of that box can show (else the next row applies).
enum Columna { Mapa, Gadgets, Panel, Cabecera, Barra, Datos, Completo, Ruta, Track, kColumnas };
// A row holds at most one 2 and the last two rows hold none; ApplyView relies on both to find a
// row that can be shown without running past the table. The column order must match the arrays
// cajas and marcos there.
constexpr int kVistas[7][kColumnas] = {
    {1, 1, 1, 1, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 0, 0, 0, 0}, {1, 1, 1, 1, 0, 2, 0, 0, 0},
    {1, 1, 1, 1, 0, 0, 0, 2, 0}, {1, 1, 1, 1, 0, 0, 0, 0, 2}, {1, 1, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 1, 0, 0},
};

// The label of a command name: language references replaced, accelerator
// signs removed, first letter upper-cased.
DString Etiqueta(const DString& nombre) {
  // The sign is removed before the capital is set, so "&zoom in" becomes "zoom in" and then "Zoom
  // in".
  DString t(nombre);
  LanguageTextHook(t);
  t.Elimina_Umpersand();
  t.Primera_Letra_Mayusculas();
  return t;
}

void CopiaColoresMenu(TPDAUIEngineElement& destino, const TPDAUIEngineElementMenu& menu) {
  destino.foreground = menu.foreground;
  destino.font = menu.font;
  destino.background = menu.background;
  // Only menu items have pressed and disabled colours; another element gets just the three common
  // values.
  if (auto* item = dynamic_cast<TPDAUIEngineElementMenuItem*>(&destino)) {
    item->pressedForeground = menu.pressedForeground;
    item->disabledForeground = menu.disabledForeground;
    item->pressedFill = menu.menuPressedBackground;
    item->disabledFill = menu.disabledBackground;
  }
}

// A new sub-menu with the colours of its parent menu; hidden.
TPDAUIEngineElementMenu* NuevoSubmenu(const TPDAUIEngineElementMenu& padre) {
  auto* sub = new TPDAUIEngineElementMenu;
  sub->foreground = padre.foreground;
  sub->font = padre.font;
  sub->background = padre.background;
  sub->pressedForeground = padre.pressedForeground;
  sub->disabledForeground = padre.disabledForeground;
  sub->menuPressedBackground = padre.menuPressedBackground;
  sub->disabledBackground = padre.disabledBackground;
  sub->border = {1, TPDAUIEngineBorder::Solid, padre.foreground};
  sub->visible = false;
  return sub;
}

bool EsSeparador(const TPDAUIEngineElement& e) { return dynamic_cast<const TPDAUIEngineElementSeparator*>(&e); }

TConfig& Ajustes() { return config_global; }

}  // namespace

TPageMain::TPageMain(TWayrixApp* app_) : TPageApp(app_, "Main") {
  // The view keeps this page's address as the context of the hook, so the destructor has to
  // withdraw it, or a later photo would call into a deleted page.
  if (TVistaApp* vista = app ? app->View() : nullptr)
    vista->SetCallbackFotoViews(&PhotoViewerHook, reinterpret_cast<uintptr_t>(this));
}

TPageMain::~TPageMain() {
  if (TVistaApp* vista = app ? app->View() : nullptr) vista->SetCallbackFotoViews(nullptr, 0);
}

void TPageMain::BindElements() {
  // 1. The elements, in the order of their missing-element reports;
  // "boxGadgets" is reported last.
  btnZoomIn = dynamic_cast<TPDAUIEngineElementButton*>(Bind("btnZoomIn"));
  btnZoomOut = dynamic_cast<TPDAUIEngineElementButton*>(Bind("btnZoomOut"));
  btnPages = Bind("btnPages");
  btn3D = dynamic_cast<TPDAUIEngineElementButton*>(Bind("btn3D"));
  ctmContextMenu = dynamic_cast<TPDAUIEngineElementMenu*>(Bind("ctmContextMenu"));
  boxGadgets = dynamic_cast<TPDAUIEngineElementBox*>(Bind("boxGadgets", false));
  boxGadgetVisor2D = dynamic_cast<TPDAUIEngineElementBox*>(Bind("boxGadgetVisor2D"));
  boxGadgetPolivalentData = dynamic_cast<TPDAUIEngineElementBox*>(Bind("boxGadgetPolivalentData"));
  boxGadgetPolivalentDataFullScreen =
      dynamic_cast<TPDAUIEngineElementBox*>(Bind("boxGadgetPolivalentDataFullScreen"));
  boxGadgetGraficaRuta = dynamic_cast<TPDAUIEngineElementBox*>(Bind("boxGadgetGraficaRuta"));
  boxGadgetGraficaTrack = dynamic_cast<TPDAUIEngineElementBox*>(Bind("boxGadgetGraficaTrack"));
  boxMainPanel = Bind("boxMainPanel");
  boxMainPanelHeader = Bind("boxMainPanelHeader");
  tlbMainToolBar = dynamic_cast<TPDAUIEngineElementMenu*>(Bind("tlbMainToolBar"));
  lblCurrentName = Bind("lblCurrentName");
  lblNextName = Bind("lblNextName");
  lblDistanceValue = Bind("lblDistanceValue");
  pgbLevelSatellite = dynamic_cast<TPDAUIEngineElementProgressBar*>(Bind("pgbLevelSatellite"));
  imgSatellite = Bind("imgSatellite");
  pgbLevelBattery = dynamic_cast<TPDAUIEngineElementProgressBar*>(Bind("pgbLevelBattery"));
  imgNextIcon = Bind("imgNextIcon");
  boxMainFotoView = dynamic_cast<TPDAUIEngineElementBox*>(Bind("boxMainFotoView"));
  if (!boxGadgets) Bind("boxGadgets");

  // 2.
  if (ctmContextMenu) ctmContextMenu->visible = false;

  // 3. The gadgets fill their boxes.
  auto pon = [](TPDAUIEngineElementBox* caja, auto* gadget, const char* contexto) {
    // When the skin lacks the box, the gadget is deleted and null is returned, so the gadget
    // pointers have to be tested before use.
    gadget->flex = 1;
    gadget->contextCommand = contexto;
    if (caja) caja->AddChild(gadget, nullptr);
    return caja ? gadget : (delete gadget, nullptr);
  };
  gadgetVisor2D = pon(boxGadgetVisor2D, new TGadgetVisor2D(app), "showGadgetVisor2DContextMenu");
  gadgetPolivalentData =
      pon(boxGadgetPolivalentData, new TGadgetPolivalentData(app), "showGadgetPolivalentDataContextMenu");
  gadgetPolivalentDataFullScreen = pon(boxGadgetPolivalentDataFullScreen, new TGadgetPolivalentDataFullScreen(app),
                                       "showGadgetPolivalentDataContextMenu");
  if (boxGadgetPolivalentDataFullScreen) boxGadgetPolivalentDataFullScreen->visible = false;
  gadgetGraficaRuta = pon(boxGadgetGraficaRuta, new TGadgetGraficaRuta(app), "showGadgetGraficaRutaContextMenu");
  gadgetGraficaTrack =
      pon(boxGadgetGraficaTrack, new TGadgetGraficaTrack(app), "showGadgetGraficaTrackContextMenu");

  // 4. The notifications, the timer last.
  if (engine) {
    // The registrations live in the engine, not in the element tree, so removing the elements
    // would not end them. bound_ records that Unload has to withdraw them.
    for (const Notificacion& n : kNotificaciones) engine->RegisterMessageCommand(n.mensaje, n.comando, this);
    engine->RegisterTimerCommand(kTimerAnimacion, kComandoTimer, this);
    bound_ = true;
  }

  // 5. The tool bar.
  registeredItems.Borra_Todo(false);
  if (tlbMainToolBar && app->engineInterface.comandas_menu)
    BuildCommandMenu(tlbMainToolBar, *app->engineInterface.comandas_menu, 0, true, true, "menuItemClicked");

  // 6.
  RefreshCommandStates();
  RefreshStatus();
  // Must stay the last step. If the settings ask for another skin variant, this call unloads the
  // tree just built and runs BindElements again from inside itself. The engine's variantIndex is
  // already updated by then, so the inner check finds nothing to change and the nesting ends.
  CheckSkinMode(false);
}

void TPageMain::Unload() {
  // With bound_ false nothing is withdrawn, so unloading a page that was never bound, or unloading
  // it twice, does no harm here.
  if (bound_ && engine) {
    for (const Notificacion& n : kNotificaciones) engine->UnregisterMessageCommand(n.mensaje);
    engine->UnregisterTimerCommand(kTimerAnimacion);
  }
  bound_ = false;
  registeredItems.Borra_Todo(false);
  TPageApp::Unload();
  ForgetBoundElements();
}

void TPageMain::ForgetBoundElements() {
  // The pointers would otherwise still lead to the unloaded tree. Once null, the tests in
  // RefreshStatus, ApplyView and the commands pass over them. A new pointer to a skin element has
  // to be cleared here too.
  btnZoomIn = btnZoomOut = btn3D = nullptr;
  btnPages = boxMainPanel = boxMainPanelHeader = lblCurrentName = lblNextName = lblDistanceValue = nullptr;
  imgSatellite = imgNextIcon = nullptr;
  ctmContextMenu = tlbMainToolBar = nullptr;
  boxGadgets = boxGadgetVisor2D = boxGadgetPolivalentData = boxGadgetPolivalentDataFullScreen = nullptr;
  boxGadgetGraficaRuta = boxGadgetGraficaTrack = boxMainFotoView = nullptr;
  pgbLevelSatellite = pgbLevelBattery = nullptr;
  gadgetVisor2D = nullptr;
  gadgetPolivalentData = nullptr;
  gadgetPolivalentDataFullScreen = nullptr;
  gadgetGraficaRuta = nullptr;
  gadgetGraficaTrack = nullptr;
}

void TPageMain::RemoveChildren(TPDAUIEngineElementBox* box) {
  if (!box) return;
  // The vector only borrows the elements. The page forgets descendants at every depth while they
  // still exist; only then are the direct children unloaded and deleted. In the reverse order
  // ForgetElement would receive dead addresses.
  VectorP<TPDAUIEngineElement> todos(10, 10, false);
  box->CollectDescendants(todos);
  for (int i = 0; i < todos.Numero(); i++) ForgetElement(&todos[i]);
  for (int i = 0; i < box->children.Numero(); i++) box->children[i].Unload();
  box->children.Borra_Todo(true);
}

// --- command menus ---

void TPageMain::BuildCommandMenu(TPDAUIEngineElementBox* menu, TVectorComandas& list, int depth, bool register_,
                                 bool icons_only, const DString& command_text) {
  // A box that is not a menu is left as it is.
  auto* m = dynamic_cast<TPDAUIEngineElementMenu*>(menu);
  if (!m) return;
  const int f = UIEngineScreenFactor;
  TVistaApp* vista = app->View();
  for (int i = 0; i < list.Numero(); i++) {
    TItemComanda& entrada = list[i];
    if (entrada.id == COMANDA_SEPARADOR) {
      auto* s = new TPDAUIEngineElementSeparator;
      s->foreground = m->foreground;
      s->marginLeft = 22 * f;
      s->marginRight = 8 * f;
      m->AddChild(s, nullptr);
      continue;
    }
    auto* item = new TPDAUIEngineElementMenuItem;
    item->label = Etiqueta(entrada.Nombre());
    item->command = command_text;
    // Points into the list instead of copying the entry; OnCommand reads the command number
    // through it when the item is chosen.
    item->userData = &entrada;
    CopiaColoresMenu(*item, *m);
    // Tested while the label is still there, because the icon branch may blank it. An item
    // labelled "AAA" keeps its text and gets no icon.
    if (!(item->label == "AAA")) {
      const int icono = IDiconComanda(entrada.id, false);
      if (icono != -1) {
        item->image = GetImageListItem(&resourceCache, "toolbar_vanto_qv.png", icono, 16 * f, 16 * f);
        if (icons_only && depth == 0) item->label = "";
      }
    }
    if (depth == 0) item->showCheck = false;
    m->AddChild(item, nullptr);
    // This entry gets an empty sub-menu with a fixed id. RefreshCommandStates finds it by that id
    // and fills it, so a change in the recent files does not need the whole menu to be rebuilt.
    if (entrada.id == 509) {
      TPDAUIEngineElementMenu* recientes = NuevoSubmenu(*m);
      recientes->id = "mnuRecentFiles";
      item->AddChild(recientes, nullptr);
    }
    // The tool bar registers its items so that their states can be refreshed later. Context menu
    // items are replaced at each opening and must stay out, or the vector would keep pointers to
    // deleted items.
    if (register_) registeredItems.Inserta_En_VectorP(item, -1);
    bool marcado = false, mostrado = true, activo = true;
    if (vista) vista->Estado_Comanda(entrada.id, marcado, mostrado, activo);
    item->checked = marcado;
    item->visible = mostrado;
    item->enabled = activo;
    if (entrada.sublista && entrada.sublista->Numero() > 0) {
      TPDAUIEngineElementMenu* sub = NuevoSubmenu(*m);
      item->AddChild(sub, nullptr);
      // The greater depth lets nested items keep their label beside the icon, and their check
      // column, even when icons_only is set.
      BuildCommandMenu(sub, *entrada.sublista, depth + 1, register_, icons_only, command_text);
    }
  }
  // Separators: never two in a row nor one at the end; leading ones stay.
  TPDAUIEngineElement* ultimo_visible = nullptr;
  // Runs after the states are set, because entries made invisible there do not count as standing
  // between two separators.
  for (int i = 0; i < m->children.Numero(); i++) {
    TPDAUIEngineElement& c = m->children[i];
    if (!c.visible) continue;
    if (EsSeparador(c) && ultimo_visible && EsSeparador(*ultimo_visible)) {
      c.visible = false;
      continue;
    }
    ultimo_visible = &c;
  }
  if (ultimo_visible && EsSeparador(*ultimo_visible)) ultimo_visible->visible = false;
}

void TPageMain::RefreshCommandStates() {
  TVistaApp* vista = app->View();
  for (int i = 0; i < registeredItems.Numero(); i++) {
    TPDAUIEngineElementMenuItem& item = registeredItems[i];
    const auto* entrada = static_cast<const TItemComanda*>(item.userData);
    // Without a view the item keeps the states it was given when the menu was built.
    if (!entrada || !vista) continue;
    bool marcado = false, mostrado = true, activo = true;
    vista->Estado_Comanda(entrada->id, marcado, mostrado, activo);
    item.checked = marcado;
    item.visible = mostrado;
    item.enabled = activo;
  }
  // Null when no command list with that entry has been built into the page, for instance when the
  // skin has no tool bar.
  auto* recientes = dynamic_cast<TPDAUIEngineElementMenu*>(FindElementById("mnuRecentFiles"));
  if (!recientes) return;
  // The entries are rebuilt from the settings each time, so the old ones go first or they would
  // pile up.
  RemoveChildren(recientes);
  recientes->visible = false;
  TConfigRecentFiles& lista = Ajustes().Recent;
  for (int i = 0; i < lista.Numero(); i++) {
    const DString& entrada = lista[i];
    // An empty slot is skipped but keeps its number: with only slots 0 and 2 filled, the labels
    // begin with 1 and 3 and the commands are "openRecentFile0" and "openRecentFile2". The index
    // in the command is thus the position in the settings list, not in the menu.
    if (entrada.IsEmpty()) continue;
    DString nombre("&");
    nombre << (i + 1) << " " << TStringNomFitx(entrada.c_str()).nom_fitx_ext();
    auto* item = new TPDAUIEngineElementMenuItem;
    item->label = Etiqueta(nombre);
    item->command = "openRecentFile";
    item->command << i;
    item->checked = false;
    item->showCheck = false;
    item->imageColumn = false;
    CopiaColoresMenu(*item, *recientes);
    recientes->AddChild(item, nullptr);
  }
}

// --- status ---

void TPageMain::RefreshStatus() {
  TVistaApp* vista = app->View();
  const bool continuo = Ajustes().Continuous_Zoom;
  if (btnZoomIn) btnZoomIn->raiseMultipleCommands = continuo;
  if (btnZoomOut) btnZoomOut->raiseMultipleCommands = continuo;
  if (btn3D && vista) {
    bool marcado = false, mostrado = true, activo = true;
    // The button shows the state of the same command that "change3Dmode" runs, so it follows the
    // view even when the mode was changed elsewhere.
    vista->Estado_Comanda(269, marcado, mostrado, activo);
    btn3D->pressed = marcado;
    btn3D->visible = mostrado;
    btn3D->enabled = activo;
  }
  auto campo = [vista](int n) {
    // Without a view the value stays as constructed, so the code below needs no test of its own.
    TValCampo v;
    if (vista) vista->Campo_Documento(n, v);
    return v;
  };
  if (lblCurrentName) lblCurrentName->label = campo(46).texto;
  if (lblNextName) lblNextName->label = campo(308).texto;
  if (lblDistanceValue) {
    const TValCampo d = campo(300);
    DString t(d.texto);
    t << " ";
    // A value whose unit has no name shows without one.
    try {
      if (app->engineInterface.unidades) t << app->engineInterface.unidades->Nombre_Unidad(d.unidad, false);
    } catch (...) {
    }
    lblDistanceValue->label = t;
    // Text is clipped to its label: a distance that needs another width
    // lays the header's row out again.
    if (boxMainPanelHeader && boxMainPanelHeader->width > 0 &&
        lblDistanceValue->GetPreferredWidth(lblDistanceValue->height) != lblDistanceValue->width)
      boxMainPanelHeader->SetBounds(boxMainPanelHeader->left, boxMainPanelHeader->top, boxMainPanelHeader->width,
                                    boxMainPanelHeader->height);
  }
  if (pgbLevelSatellite) {
    const TValCampo v = campo(90);
    TValCampo escalado;
    // The field is multiplied by about 16.67 to give a percentage: 3 becomes about 50, while 7
    // gives about 116.7 and is held at 100. A negative value is held at 0.
    escalado.numero = v.numero * 16.666666666666664;
    pgbLevelSatellite->value = std::clamp(escalado.AsInteger(), 0, 100);
  }
  if (imgSatellite) {
    // Cells of 22 pixels of the image list as loaded, that is enlarged by
    // the screen factor.
    const int f = UIEngineScreenFactor;
    imgSatellite->image =
        GetImageListItem(&resourceCache, "pageMainSatelliteImageList.png", campo(330).AsInteger(), 22 * f, 22 * f);
  }
  // The sign is dropped, so a field of -80 sets the bar to 80.
  if (pgbLevelBattery) pgbLevelBattery->value = std::abs(campo(98).AsInteger());
  if (imgNextIcon) {
    const TValCampo v = campo(314);
    // An empty name clears the picture, so the icon of an earlier point does not stay on the page.
    imgNextIcon->image = v.texto.IsEmpty() ? nullptr : LoadImageResource(&resourceCache, v.texto);
  }
  Refresh();
}

// --- arrangements and skin mode ---

void TPageMain::ApplyView() {
  // "changeView" only adds one, so the step after the last row arrives here as 7 and wraps to 0.
  if (viewIndex >= 7 || viewIndex < 0) viewIndex = 0;
  TPDAUIEngineElement* cajas[kColumnas] = {boxGadgetVisor2D,         boxGadgets,         boxMainPanel,
                                           boxMainPanelHeader,       tlbMainToolBar,     boxGadgetPolivalentData,
                                           boxGadgetPolivalentDataFullScreen, boxGadgetGraficaRuta,
                                           boxGadgetGraficaTrack};
  TGadgetFrame* marcos[kColumnas] = {nullptr, nullptr, nullptr, nullptr, nullptr,
                                     gadgetPolivalentData, nullptr, gadgetGraficaRuta, gadgetGraficaTrack};
  // Tries rows until one can be shown. From row 2 with none of the three panels active it passes
  // rows 3 and 4 and settles on row 5, which needs no panel. viewIndex keeps the row reached, so
  // the next "changeView" goes on to row 6 and does not try the same panels again.
  for (;;) {
    bool siguiente = false;
    for (int c = 0; c < kColumnas; c++) {
      bool ver = kVistas[viewIndex][c] == 1;
      if (kVistas[viewIndex][c] == 2) {
        ver = marcos[c] && marcos[c]->Frame()->Activado();
        // Set only by the single column holding a 2, so no later column in the row can overwrite
        // it.
        siguiente = !ver;
      }
      if (cajas[c]) cajas[c]->visible = ver;
    }
    if (!siguiente) break;
    viewIndex++;
  }
  Refresh();
}

void TPageMain::CheckSkinMode(bool force) {
  if (!engine) return;
  int modo = 0;
  const int carretera = Ajustes().OffRoadOnRoadMode;
  const bool noche = Ajustes().Vision_Nocturna;
  // The road setting chooses the pair and night vision the member: 1 gives variant 0 by day and 1
  // by night, 0 gives 2 and 3. Any other setting leaves variant 0, whatever the night setting.
  if (carretera == 1) modo = noche ? 1 : 0;
  else if (carretera == 0) modo = noche ? 3 : 2;
  // With force the skin is loaded again even when the variant is the same, as "refreshSkin" asks.
  if (!force && modo == engine->variantIndex) return;
  TPDAUIEngine* motor = engine;
  // Stored before the reload because BindElements calls this method again and compares against it.
  motor->variantIndex = modo;
  motor->SetSkin("default");
  registeredItems.Borra_Todo(false);
  // The arrangement and the bounds are saved here and put back after the load, so the user finds
  // the page as it was.
  const int vista = viewIndex;
  const int l = left, t = top, w = width, h = height;
  Unload();
  // These still refer to elements of the old tree and must be cleared before the new one is built.
  capturedElement = focusedElement = nullptr;
  openPopups.Borra_Todo(false);
  LoadFromXml(motor, nullptr, nullptr, nullptr);
  // The boxes are shown or hidden before the bounds are set, so that the final layout works with
  // the right ones.
  viewIndex = vista;
  ApplyView();
  SetBounds(l, t, w, h);
  Invalidate();
}

// --- context menus ---

void TPageMain::PlaceAndOpenContextMenu() {
  // The height is asked for at the chosen width. The menu goes to the bottom right corner: on a
  // 480 by 640 screen a menu of 200 by 300 starts at 280, 340.
  const int w = ctmContextMenu->GetPreferredWidth(-1);
  const int h = ctmContextMenu->GetPreferredHeight(w);
  ctmContextMenu->SetBounds(UIEngineScreenWidth - w, UIEngineScreenHeight - h, w, h);
  RefreshCommandStates();
  OpenPopup(ctmContextMenu);
  Invalidate();
}

void TPageMain::ShowContextMenu(const DString& command_text) {
  TVistaApp* vista = app->View();
  if (!ctmContextMenu || !vista) return;
  // The list is a member, not a local, because the items built below point into it and are read
  // after this method has returned.
  contextCommands.Borra_Todo(true);
  // The text has two uses: it selects where the commands come from, the view or the data panel,
  // and it becomes the command of each item, so that the choice returns to the matching branch of
  // OnCommand.
  if (command_text == "menuItemClicked") {
    vista->SetFocus_Objeto_Coords(vista->Ultimo_Punto());
    vista->SetMenuPopup1(contextCommands, false, false, nullptr);
  } else if (gadgetPolivalentData) {
    gadgetPolivalentData->Frame()->Retorna_Comandas_Popup(vista->Ultimo_Punto(), contextCommands);
  }
  // Clears the items of the previous opening, whose userData pointed at the entries just deleted.
  RemoveChildren(ctmContextMenu);
  BuildCommandMenu(ctmContextMenu, contextCommands, 0, false, false, command_text);
  PlaceAndOpenContextMenu();
}

// --- commands ---

void TPageMain::RefreshAll() {
  RefreshCommandStates();
  RefreshStatus();
  Invalidate();
}

void TPageMain::OnKeyDown(int key) {
  // The two arrow keys run as ordinary zoom commands, with the same refresh afterwards; other keys
  // are ignored.
  TPDAUIEngineCommand c;
  c.source = this;
  if (key == kVirtualKeyUp) c.command = "zoomIn";
  else if (key == kVirtualKeyDown) c.command = "zoomOut";
  else return;
  OnCommand(c);
}

void TPageMain::OnKeyUp(int key) {
  if (key == kVirtualKeyUp && btnZoomIn) btnZoomIn->OnPenUp(0, 0, 0);
  else if (key == kVirtualKeyDown && btnZoomOut) btnZoomOut->OnPenUp(0, 0, 0);
}

void TPageMain::OnCommand(const TPDAUIEngineCommand& command_) {
  const DString& c = command_.command;
  TVistaApp* vista = app->View();
  // A command that did something refreshes the page; 0 leaves it as it is.
  auto ejecuta = [this](int comanda) {
    if (app->ExecuteCommand(comanda) != 0) RefreshAll();
  };
  // After a menu command: the exit closes the page, anything else
  // refreshes it and may change the skin mode.
  auto tras_menu = [this] {
    if (app->exitRequested) {
      Close(1);
      return;
    }
    RefreshCommandStates();
    RefreshStatus();
    CheckSkinMode(false);
    Invalidate();
  };
  if (c == "zoomIn") {
    ejecuta(101);
  } else if (c == "zoomOut") {
    ejecuta(102);
  } else if (c == "zoomCenter") {
    ejecuta(106);
  } else if (c == "change3Dmode") {
    // A result of 0 means nothing was done, and the page is left alone. Otherwise RefreshStatus
    // reads the new state back into the button.
    if (app->ExecuteCommand(269) != 0) {
      RefreshStatus();
      Invalidate();
    }
  } else if (c == "refreshSkin") {
    CheckSkinMode(true);
  } else if (c == "changeView") {
    viewIndex++;
    ApplyView();
  } else if (c == "showMenu") {
    app->ExecuteCommand(kComandaPaginaMenu);
    RefreshStatus();
    // Tested before the panels are set up again, since a page about to close has no use for them.
    if (app->exitRequested) {
      Close(1);
      return;
    }
    if (app->dataPanelsChanged) {
      TDatos_Kartovel* doc = vista ? vista->Documento() : nullptr;
      // Both forms of the data panel are initialised again, the hidden one included, so that
      // either is current when the arrangement changes.
      if (gadgetPolivalentData) gadgetPolivalentData->Frame()->Init(doc);
      if (gadgetPolivalentDataFullScreen) gadgetPolivalentDataFullScreen->Frame()->Init(doc);
    }
    tras_menu();
  } else if (c == "showSatellitesPage") {
    app->ExecuteCommand(kComandaPaginaSatelites);
    RefreshStatus();
  } else if (c == "showGadgetVisor2DContextMenu") {
    ShowContextMenu("menuItemClicked");
  } else if (c == "showGadgetPolivalentDataContextMenu") {
    ShowContextMenu("polivalentDataMenuItemClicked");
  } else if (c == "polivalentDataMenuItemClicked") {
    // The source can be null or carry no entry; in both cases there is no command to run.
    const auto* item = command_.source ? static_cast<const TItemComanda*>(command_.source->userData) : nullptr;
    if (!item) return;
    // The data panel is offered the command first. Only when it declines, or there is no panel,
    // does the application get it, and if that returns 0 as well the page is not refreshed.
    const bool del_panel = gadgetPolivalentData &&
                           gadgetPolivalentData->Frame()->EjecutaComanda(static_cast<TComandasKartovel>(item->id));
    if (!del_panel && app->ExecuteCommand(item->id) == 0) return;
    RefreshAll();
  } else if (c == "menuItemClicked") {
    const auto* item = command_.source ? static_cast<const TItemComanda*>(command_.source->userData) : nullptr;
    if (!item || app->ExecuteCommand(item->id) == 0) return;
    tras_menu();
  } else if (c == "WM_CLOSE") {
    // Only the main page on top with no engine dialog open: the exit
    // command as the menu runs it.
    if (kt_dialogos::DialogosAbiertos() > 0 || !engine || engine->pages.Numero() == 0 ||
        &engine->pages[engine->pages.Numero() - 1] != this)
      return;
    if (app->ExecuteCommand(506) == 0) return;
    tras_menu();
  } else if (c.strlen() > 14 && std::strncmp(c.c_str(), "openRecentFile", 14) == 0) {
    // The digits after the 14 letters are the slot in the recent list: "openRecentFile2" runs
    // command 512. The length test above rejects the bare word without a number.
    ejecuta(510 + std::atoi(c.c_str() + 14));
  } else if (c == "WM_POSTIEMPOREAL") {
    // The status is read again only when the view reports that the message changed something for
    // it, which spares a layout for the others.
    if (vista && vista->MsgTiempoReal(command_.wParam, command_.lParam)) RefreshStatus();
  } else if (c == "WM_ACTU_CHECKS_GLOBAL") {
    RefreshAll();
  } else if (c == "WM_BALIZAS_SIN_MEMORIA") {
    TDatos_Kartovel* doc = vista ? vista->Documento() : nullptr;
    if (doc) doc->MessageBoxGPS(kTextoBalizasSinMemoria, Idioma_GPS[1], kIconoError);
  } else if (c == "WM_CHART_REPINTAR_REMOTE") {
    // Only the map gadget is repainted; the layout and the status fields stay as they are.
    if (gadgetVisor2D) gadgetVisor2D->Invalidate();
  } else if (c == "WM_COMMAND") {
    // The message carries the command number in wParam, so it runs and refreshes like a zoom
    // command.
    ejecuta(static_cast<int>(command_.wParam));
  } else if (c == "WM_KARTOVEL_API") {
    if (vista)
      vista->Ejec_Kartovel_API(static_cast<uint32_t>(command_.wParam),
                               static_cast<int32_t>(command_.lParam));
  } else if (c == kComandoTimer) {
    if (vista) vista->Msg_Timer_Play();
    RefreshStatus();
  }
}

// --- photos ---

bool TPageMain::PhotoViewerHook(uintptr_t context, const TStringNomFitx& file, const char* caption, int show) {
  // The context is the page address handed over in the constructor.
  auto* p = reinterpret_cast<TPageMain*>(context);
  if (!p) return true;
  TPDAUIEngineElementBox* caja = p->boxMainFotoView;
  if (caja) {
    // The earlier photo and caption are removed on every call, so photos never pile up, and a call
    // with show other than 1 leaves the box empty and hidden.
    p->RemoveChildren(caja);
    caja->visible = show == 1;
    if (show == 1) {
      if (caption && *caption) {
        auto* titulo = new TPDAUIEngineElementLabel;
        titulo->label = caption;
        titulo->font = caja->font;
        titulo->font.bold = true;
        titulo->foreground = caja->foreground;
        caja->AddChild(titulo, nullptr);
      }
      auto* imagen = new TPDAUIEngineElementImageBox;
      imagen->image = LoadImageResource(&p->resourceCache, file.c_str());
      // The picture takes the space that the optional caption leaves.
      imagen->flex = 1;
      caja->AddChild(imagen, nullptr);
    }
  }
  // Showing or hiding the box changes the room left for its neighbours, so the page is laid out
  // again and not just repainted.
  p->Refresh();
  return true;
}
