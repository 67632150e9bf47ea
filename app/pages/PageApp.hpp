// The base of the program's pages: each one is built from the skin file
// "page" + name + ".xml" and then finds the elements it drives by id. A
// missing element is reported once with a message box and left out.
#pragma once

#include "app/uiengine/PDAUIEngineElementPage.hpp"
#include "base/DString.hpp"

class TWayrixApp;

class TPageApp : public TPDAUIEngineElementPage {
 public:
  TPageApp(TWayrixApp* app_, const char* name);
  void LoadFromXml(TPDAUIEngine* engine_, TPDAUIEngineElementPage* page_, TPDAUIEngineElement* parent_,
                   const TPDAUIEngineXml* xml) override;

  TWayrixApp* app;

 protected:
  // Called once the elements are built: the page looks its ids up here.
  virtual void BindElements() {}
  // The element of the id; null after "Element '<id>' not found in xml"
  // (or silently when report is false).
  TPDAUIEngineElement* Bind(const char* element_id, bool report = true);
  // Lays the page out again and repaints it.
  void Refresh();

 private:
  DString name_;
};
