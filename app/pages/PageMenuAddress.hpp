// The address search: a city, then a street of it, then a house number,
// typed on the skin's keyboards. Only the keys of characters that can
// follow the typed text are enabled; a text with one possible next
// character completes itself.
#pragma once

#include "app/pages/PageApp.hpp"
#include "base/DString.hpp"
#include "base/VectorI.hpp"
#include "geodesy/GeoCode.hpp"

class TPDAUIEngineElementBox;
class TPDAUIEngineElementListBox;

class TPageMenuAddress : public TPageApp {
 public:
  explicit TPageMenuAddress(TWayrixApp* app_) : TPageApp(app_, "MenuAddress") {}
  void OnCommand(const TPDAUIEngineCommand& command_) override;

  int step = 0;  // 0 city, 1 street, 2 house number
  VectorP<TGeoCode> results{5, 5, true};
  TGeoCode chosen;  // the result
  DString spaceText;
  VectorP<DString> prefixCache{10, 5, true};  // city "|" street "=" next characters

  TPDAUIEngineElement* boxCity = nullptr;
  TPDAUIEngineElement* lblCity = nullptr;
  TPDAUIEngineElement* boxStreet = nullptr;
  TPDAUIEngineElement* lblStreet = nullptr;
  TPDAUIEngineElement* boxStreetNumber = nullptr;
  TPDAUIEngineElement* lblStreetNumber = nullptr;
  TPDAUIEngineElementListBox* ltbResult = nullptr;
  TPDAUIEngineElementBox* boxKeyboardCharacters = nullptr;
  TPDAUIEngineElementBox* boxKeyboardNumbers = nullptr;
  TPDAUIEngineElement* btnOk = nullptr;
  TPDAUIEngineElement* btnCancel = nullptr;

 protected:
  void BindElements() override;

 private:
  void EnterStep(int s);
  void RecentCities();
  void FillList();
  void ClearResults();
  void ProcessKey(const DString& key);
  void EnableKeys(DString allowed, bool backspace);
  void ChooseResult(const DString& command_, int next_step);
};
