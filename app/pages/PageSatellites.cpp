/*
 * Two pages that show the view's data through skin elements, skipping those that are not bound.
 * The receiver page pulls everything in RefreshState, once on binding and then on each timer tick,
 * so its commands just pass on to the application. The map page works the other way round: it puts
 * the view in state 5, waits for its map gadget's "coordSelected" command, and reads the picked
 * place into chosen. Closing it by ok or cancel puts the view back in state 0.
 */
#include "app/pages/PageSatellites.hpp"

#include <cstdlib>

#include "app/WayrixApp.hpp"
#include "app/pages/Gadgets.hpp"
#include "app/uiengine/PDAUIEngine.hpp"
#include "app/uiengine/PDAUIEngineElementBox.hpp"
#include "app/uiengine/PDAUIEngineResource.hpp"
#include "app/uiengine/PDAUIEngineWidgets.hpp"
#include "base/ValCampo.hpp"

namespace {

constexpr int kCampoBateria = 98;
constexpr int kCampoEstadoGPS = 330;
constexpr int kComandaConectar = 201;
constexpr int kComandaAjustesGPS = 1013;

void Texto(TPDAUIEngineElement* e, const DString& t) {
  if (e) e->label = t;
}

}  // namespace

// Receiver status.

void TPageSatellites::BindElements() {
  pgbBatteryProgressBar =
      dynamic_cast<TPDAUIEngineElementProgressBar*>(Bind("pgbBatteryProgressBar"));
  lblBattery = Bind("lblBattery");
  imgBatteryAC = Bind("imgBatteryAC");
  for (int i = 0; i < kBarras; i++) {
    // Skin names count from 1, so index 0 binds "pgbLevel1" and "lblLevel1", and index 11 binds
    // "pgbLevel12" and "lblLevel12".
    DString barra("pgbLevel"), etiqueta("lblLevel");
    barra << i + 1;
    etiqueta << i + 1;
    pgbLevel[i] = dynamic_cast<TPDAUIEngineElementProgressBar*>(Bind(barra.c_str()));
    lblLevel[i] = Bind(etiqueta.c_str());
  }
  boxSky = Bind("boxSky");
  imgStatusSatellite = Bind("imgStatusSatellite");
  lblStatusConnected = Bind("lblStatusConnected");
  lblStatusPrecision = Bind("lblStatusPrecision");
  lblStatusPrecisionValue = Bind("lblStatusPrecisionValue");
  lblPositionTitle = Bind("lblPositionTitle");
  lblPositionVariable1Name = Bind("lblPositionVariable1Name");
  lblPositionVariable1Value = Bind("lblPositionVariable1Value");
  lblPositionVariable2Name = Bind("lblPositionVariable2Name");
  lblPositionVariable2Value = Bind("lblPositionVariable2Value");
  btnConnectGPS = Bind("btnConnectGPS");
  btnSettingsGPS = Bind("btnSettingsGPS");
  btnCancel = Bind("btnCancel");
  if (auto* caja = dynamic_cast<TPDAUIEngineElementBox*>(boxSky)) {
    gadgetSky = new TGadgetMapaSatelites;
    // The gadget points at the page's own member, the same object RefreshState refills, so that
    // member must stay in place as long as the gadget uses it.
    gadgetSky->mapaSatelites = &mapaSatelites;
    gadgetSky->font = caja->font;
    gadgetSky->foreground = caja->foreground;
    gadgetSky->background = caja->background;
    gadgetSky->image = caja->image;
    gadgetSky->flex = 1;
    caja->AddChild(gadgetSky, nullptr);
  }
  // Runs after all the binding, so that the page opens with current values instead of waiting a
  // second for the first tick.
  RefreshState();
  StartTimer(1000);
}

void TPageSatellites::OnTimer() { RefreshState(); }

void TPageSatellites::RefreshState() {
  TVistaApp* vista = app->View();
  // Battery: a negative value means the device runs on external power.
  TValCampo bateria;
  if (vista) vista->Campo_Documento(kCampoBateria, bateria);
  // The sign is dropped for display: -80 shows as 80% with the external power image visible.
  const int carga = std::abs(bateria.AsInteger());
  if (pgbBatteryProgressBar) pgbBatteryProgressBar->value = carga;
  DString por_ciento;
  por_ciento << carga << "%";
  Texto(lblBattery, por_ciento);
  if (imgBatteryAC) imgBatteryAC->visible = bateria.numero < 0;

  // Sky and signal bars.
  DString sentencias;
  bool fix = false, recibiendo = false;
  if (vista) vista->Satelites(sentencias, fix, recibiendo);
  // Has to come before the bars and the precision value below, which are read from the parsed
  // result.
  mapaSatelites.Lee_Satelites(sentencias.c_str() ? sentencias.c_str() : "", fix, recibiendo);
  for (int i = 0; i < kBarras; i++) {
    // Bars beyond the satellites present are reset to zero with an empty label, so nothing stays
    // from an earlier tick. With 7 satellites, bars 8 to 12 are cleared; satellites past the
    // twelfth get no bar.
    const bool hay = mapaSatelites.satelites.Numero() > i;
    if (pgbLevel[i])
      pgbLevel[i]->value = hay ? static_cast<int>(mapaSatelites.satelites[i].senyal) : 0;
    DString numero;
    if (hay) numero << mapaSatelites.satelites[i].numero;
    Texto(lblLevel[i], numero);
  }

  // Connection state.
  TValCampo estado;
  if (vista) vista->Campo_Documento(kCampoEstadoGPS, estado);
  const int s = estado.AsInteger();
  if (imgStatusSatellite) {
    // The state number itself picks the picture in the image list.
    imgStatusSatellite->image =
        GetImageListItem(&resourceCache, "pageMainSatelliteImageList.png", s,
                         imgStatusSatellite->minimumWidth, imgStatusSatellite->minimumHeight);
  }
  // Stays null for a state outside 0 to 6, which leaves the label and the connect button as they
  // were.
  const char* texto = nullptr;
  switch (s) {
    case 0:
    case 1:
      texto = "{E225}";
      break;
    case 2:
      texto = "{E221}";
      break;
    case 3:
      texto = "{E219}";
      break;
    case 4:
      texto = "{R61}";
      break;
    case 5:
      texto = "{Q3}";
      break;
    case 6:
      texto = "Simulating";
      break;
    default:
      break;
  }
  if (texto) {
    // State 6 has a literal text instead of a translation code, so it bypasses the translator.
    // Without an engine the raw code is shown.
    if (lblStatusConnected)
      lblStatusConnected->label = s == 6 || !engine ? DString(texto) : engine->TranslateText(texto);
    // The button looks pressed from state 2 up, and released in 0 and 1.
    if (btnConnectGPS) btnConnectGPS->pressed = s >= 2;
  }

  DString pdop;
  pdop << mapaSatelites.pdop;
  Texto(lblStatusPrecisionValue, pdop);

  // Position in the user's coordinate format.
  DString titulo, nombre1, nombre2, valor1, valor2;
  if (vista) vista->GetStringCoords(titulo, nombre1, nombre2, valor1, valor2);
  // Added even when there is no view, in which case the names show just the colon.
  nombre1 << ":";
  nombre2 << ":";
  Texto(lblPositionTitle, titulo);
  Texto(lblPositionVariable1Name, nombre1);
  Texto(lblPositionVariable2Name, nombre2);
  Texto(lblPositionVariable1Value, valor1);
  Texto(lblPositionVariable2Value, valor2);
  Refresh();
}

void TPageSatellites::OnCommand(const TPDAUIEngineCommand& command_) {
  if (command_.command == "ConnectGPS") {
    // The page stays open, and the next tick shows whatever the command changed in the receiver's
    // state.
    app->ExecuteCommand(kComandaConectar);
  } else if (command_.command == "SettingsGPS") {
    app->ExecuteCommand(kComandaAjustesGPS);
  } else if (command_.command == "Cancel") {
    Close(0);
  }
}

// Point on the map.

void TPageMenuChooseWithMap::BindElements() {
  boxGadgetVisor2D = Bind("boxGadgetVisor2D");
  lblLabel = Bind("lblLabel");
  lblPosition = Bind("lblPosition");
  btnOk = Bind("btnOk");
  btnCancel = Bind("btnCancel");
  if (auto* caja = dynamic_cast<TPDAUIEngineElementBox*>(boxGadgetVisor2D)) {
    gadget = new TGadgetVisor2D(app);
    // The command through which a tap on the map comes back to OnCommand.
    gadget->command = "coordSelected";
    gadget->flex = 1;
    caja->AddChild(gadget, nullptr);
  }
  // Ok stays disabled until a place is read, so that the page is not confirmed with an empty
  // chosen.
  if (btnOk) btnOk->enabled = false;
  if (TVistaApp* vista = app->View()) vista->SetEstado(5);
}

void TPageMenuChooseWithMap::OnCommand(const TPDAUIEngineCommand& command_) {
  const DString& c = command_.command;
  TVistaApp* vista = app->View();
  if (c == "zoomIn" || c == "zoomOut") {
    // 101 zooms in and 102 zooms out; the page is repainted when the command returns something
    // other than 0.
    if (app->ExecuteCommand(c == "zoomIn" ? 101 : 102) != 0) Invalidate();
  } else if (c == "coordSelected") {
    if (vista && vista->GetSelectedPos(chosen)) {
      if (lblPosition) {
        lblPosition->label = chosen.carretera;
        // A number of -1 means the place has none: the label is then the street alone, otherwise
        // street, comma and number, as in "Mayor, 12".
        if (chosen.numero != -1) lblPosition->label << ", " << chosen.numero;
        lblPosition->Invalidate();
      }
      if (btnOk) btnOk->enabled = true;
    } else if (btnOk) {
      // A tap that yields no place withdraws Ok, even if an earlier one had enabled it. The
      // position label keeps its last text.
      btnOk->enabled = false;
    }
    if (btnOk) btnOk->Invalidate();
  } else if (c == "ok" || c == "cancel") {
    Close(c == "ok" ? 1 : 0);
    // Ends the picking state set in BindElements, for both outcomes.
    if (vista) vista->SetEstado(0);
  }
}
