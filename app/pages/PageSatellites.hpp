// The receiver status page (connection, battery, position, sky plot and
// twelve signal bars, refreshed once a second) and the page that picks a
// point on the map.
#pragma once

#include "app/pages/PageApp.hpp"
#include "geodesy/GeoCode.hpp"
#include "gps/MapaSatelites.hpp"

class TGadgetMapaSatelites;
class TGadgetVisor2D;
class TPDAUIEngineElementProgressBar;

class TPageSatellites : public TPageApp {
 public:
  static constexpr int kBarras = 12;

  explicit TPageSatellites(TWayrixApp* app_) : TPageApp(app_, "Satellites") {}
  void OnTimer() override;
  void OnCommand(const TPDAUIEngineCommand& command_) override;
  // Reads the document and the fleet again and shows them.
  void RefreshState();

  TMapaSatelites mapaSatelites;
  TGadgetMapaSatelites* gadgetSky = nullptr;  // owned by boxSky
  TPDAUIEngineElementProgressBar* pgbBatteryProgressBar = nullptr;
  TPDAUIEngineElement* lblBattery = nullptr;
  TPDAUIEngineElement* imgBatteryAC = nullptr;
  TPDAUIEngineElementProgressBar* pgbLevel[kBarras] = {};
  TPDAUIEngineElement* lblLevel[kBarras] = {};
  TPDAUIEngineElement* boxSky = nullptr;
  TPDAUIEngineElement* imgStatusSatellite = nullptr;
  TPDAUIEngineElement* lblStatusConnected = nullptr;
  TPDAUIEngineElement* lblStatusPrecision = nullptr;
  TPDAUIEngineElement* lblStatusPrecisionValue = nullptr;
  TPDAUIEngineElement* lblPositionTitle = nullptr;
  TPDAUIEngineElement* lblPositionVariable1Name = nullptr;
  TPDAUIEngineElement* lblPositionVariable1Value = nullptr;
  TPDAUIEngineElement* lblPositionVariable2Name = nullptr;
  TPDAUIEngineElement* lblPositionVariable2Value = nullptr;
  TPDAUIEngineElement* btnConnectGPS = nullptr;
  TPDAUIEngineElement* btnSettingsGPS = nullptr;
  TPDAUIEngineElement* btnCancel = nullptr;

 protected:
  void BindElements() override;
};

// Keeps the view picking a point (state 5) while it is open; Ok is enabled
// once a tap on the map has selected a place.
class TPageMenuChooseWithMap : public TPageApp {
 public:
  explicit TPageMenuChooseWithMap(TWayrixApp* app_) : TPageApp(app_, "MenuChooseWithMap") {}
  void OnCommand(const TPDAUIEngineCommand& command_) override;

  TPDAUIEngineElement* boxGadgetVisor2D = nullptr;
  TGadgetVisor2D* gadget = nullptr;  // owned by its box
  TPDAUIEngineElement* lblLabel = nullptr;
  TPDAUIEngineElement* lblPosition = nullptr;
  TPDAUIEngineElement* btnOk = nullptr;
  TPDAUIEngineElement* btnCancel = nullptr;
  TGeoCode chosen;

 protected:
  void BindElements() override;
};
