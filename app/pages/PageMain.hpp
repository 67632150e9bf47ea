// The navigation screen: the map gadget with the side panels, the status
// strip, the tool bar built from the main command list, the context menus
// of the map and of the data panel, and the photo viewer. Its modal run is
// the program's main loop: the engine's window messages and the replay
// timer reach the view through it while it is the top page.
#pragma once

#include <cstdint>

#include "app/pages/PageApp.hpp"
#include "app/uiengine/PDAUIEngineElementMenu.hpp"  // complete: the item list below is destroyed here
#include "base/DString.hpp"
#include "base/StringNomFitx.hpp"
#include "base/VectorI.hpp"
#include "services/VectorComandas.hpp"

class TGadgetGraficaRuta;
class TGadgetGraficaTrack;
class TGadgetPolivalentData;
class TGadgetPolivalentDataFullScreen;
class TGadgetVisor2D;
class TPDAUIEngineElementBox;
class TPDAUIEngineElementButton;
class TPDAUIEngineElementImageBox;
class TPDAUIEngineElementProgressBar;

// The window messages and the timer the page binds, with their commands.
constexpr unsigned kMsgTiempoReal = 5202;
constexpr unsigned kMsgActuChecksGlobal = 6102;
constexpr unsigned kMsgActuFrameGraficas = 6103;
constexpr unsigned kMsgActuPintaPolivalente = 6114;
constexpr unsigned kMsgChartRepintarRemote = 4;
// A waypoint file could not be drawn for want of memory (once a file).
constexpr unsigned kMsgBalizasSinMemoria = 6120;
constexpr unsigned kMsgKartovelAPI = 17698;
constexpr unsigned kMsgCerrarVentana = 0x0010;
// A command posted to the window by external control (wParam: its number).
constexpr unsigned kMsgComando = 0x0111;
constexpr unsigned kTimerAnimacion = 1;

class TPageMain : public TPageApp {
 public:
  // Installs the page as the view's photo viewer.
  explicit TPageMain(TWayrixApp* app_);
  // Removes the photo viewer first.
  ~TPageMain() override;
  void OnCommand(const TPDAUIEngineCommand& command_) override;
  // Up zooms in, Down zooms out; other keys are not handled here.
  void OnKeyDown(int key) override;
  // Releases a held zoom button.
  void OnKeyUp(int key) override;
  // Removes the bindings, then the page's own unload.
  void Unload() override;

  // Appends the list's items to the menu (depth 0 for a top menu); with
  // `register_` the items join the refreshed ones; with `icons_only` the
  // top-level items with an icon lose their label.
  void BuildCommandMenu(TPDAUIEngineElementBox* menu, TVectorComandas& list, int depth, bool register_,
                        bool icons_only, const DString& command_text);
  void RefreshCommandStates();
  void RefreshStatus();
  void ApplyView();
  void CheckSkinMode(bool force);
  // The view's photo viewer: flag 1 shows the photo (with its caption in
  // bold when there is one), any other flag hides it; true.
  static bool PhotoViewerHook(uintptr_t context, const TStringNomFitx& file, const char* caption, int show);

  // The toolbar's items whose states follow every command; not owned.
  VectorP<TPDAUIEngineElementMenuItem> registeredItems{5, 5, false};
  TVectorComandas contextCommands;
  int viewIndex = 0;

  TPDAUIEngineElementButton* btnZoomIn = nullptr;
  TPDAUIEngineElementButton* btnZoomOut = nullptr;
  TPDAUIEngineElement* btnPages = nullptr;
  TPDAUIEngineElementButton* btn3D = nullptr;
  TPDAUIEngineElementMenu* ctmContextMenu = nullptr;
  TPDAUIEngineElementBox* boxGadgets = nullptr;
  TPDAUIEngineElementBox* boxGadgetVisor2D = nullptr;
  TPDAUIEngineElementBox* boxGadgetPolivalentData = nullptr;
  TPDAUIEngineElementBox* boxGadgetPolivalentDataFullScreen = nullptr;
  TPDAUIEngineElementBox* boxGadgetGraficaRuta = nullptr;
  TPDAUIEngineElementBox* boxGadgetGraficaTrack = nullptr;
  TPDAUIEngineElement* boxMainPanel = nullptr;
  TPDAUIEngineElement* boxMainPanelHeader = nullptr;
  TPDAUIEngineElementMenu* tlbMainToolBar = nullptr;
  TPDAUIEngineElement* lblCurrentName = nullptr;
  TPDAUIEngineElement* lblNextName = nullptr;
  TPDAUIEngineElement* lblDistanceValue = nullptr;
  TPDAUIEngineElementProgressBar* pgbLevelSatellite = nullptr;
  TPDAUIEngineElement* imgSatellite = nullptr;
  TPDAUIEngineElementProgressBar* pgbLevelBattery = nullptr;
  TPDAUIEngineElement* imgNextIcon = nullptr;
  TPDAUIEngineElementBox* boxMainFotoView = nullptr;

  // Owned by their boxes.
  TGadgetVisor2D* gadgetVisor2D = nullptr;
  TGadgetPolivalentData* gadgetPolivalentData = nullptr;
  TGadgetPolivalentDataFullScreen* gadgetPolivalentDataFullScreen = nullptr;
  TGadgetGraficaRuta* gadgetGraficaRuta = nullptr;
  TGadgetGraficaTrack* gadgetGraficaTrack = nullptr;

 protected:
  void BindElements() override;

 private:
  // Unloads and deletes the box's children (forgotten by the page first).
  void RemoveChildren(TPDAUIEngineElementBox* box);
  // After a command that did something: states, status, repaint.
  void RefreshAll();
  void ShowContextMenu(const DString& command_text);
  void PlaceAndOpenContextMenu();
  void ForgetBoundElements();
  bool bound_ = false;
};
