/*
 * Builds a page from its skin file and lets it find its elements by id. Loading parses the file,
 * has the base class create the elements and calls BindElements last, since no id can be found
 * earlier. A load with a given tree skips the file and BindElements.
 */
#include "app/pages/PageApp.hpp"

#include "app/uiengine/PDAUIEngine.hpp"
#include "app/uiengine/PDAUIEngineResource.hpp"
#include "app/uiengine/PDAUIEngineXml.hpp"

TPageApp::TPageApp(TWayrixApp* app_, const char* name)
    : TPDAUIEngineElementPage(nullptr), app(app_), name_(name) {}

void TPageApp::LoadFromXml(TPDAUIEngine* engine_, TPDAUIEngineElementPage* page_, TPDAUIEngineElement* parent_,
                           const TPDAUIEngineXml* xml) {
  if (xml) {  // a clone's load: the tree is given
    TPDAUIEngineElementPage::LoadFromXml(engine_, page_, parent_, xml);
    return;
  }
  // Set before the base load because ReadSkinFile already works through this cache. The name
  // "Main" gives "pageMain.xml".
  engine = engine_;
  resourceCache.engine = engine_;
  DString file("page");
  file << name_.c_str() << ".xml";
  const DString text = ReadSkinFile(resourceCache, file);
  TPDAUIEngineXml tree;
  ParseXml(tree, text.c_str());
  TPDAUIEngineElementPage::LoadFromXml(engine_, page_, parent_, &tree);
  BindElements();
}

TPDAUIEngineElement* TPageApp::Bind(const char* element_id, bool report) {
  TPDAUIEngineElement* e = FindElementById(element_id);
  if (!e && report && engine) {
    DString text("Element '");
    text << element_id << "' not found in xml";
    engine->ShowMessageBox(text, "");
  }
  return e;
}

void TPageApp::Refresh() {
  Relayout();
  Invalidate();
}
