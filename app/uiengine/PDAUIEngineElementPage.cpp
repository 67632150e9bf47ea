#include "app/uiengine/PDAUIEngineElementPage.hpp"

#include "app/uiengine/PDAUIEngine.hpp"
#include "app/uiengine/PDAUIEngineXml.hpp"

TPDAUIEngineElementPage::TPDAUIEngineElementPage(TPDAUIEngine* engine_)
    : resourceCache(engine_), openPopups(5, 5, false) {
  engine = engine_;
  page = this;
  tagName = "page";
  background = TPDAUIEngineFill::FromColor(TColorIG(0xFFFFFF));
}

TPDAUIEngineElementPage::~TPDAUIEngineElementPage() {
  // The children point into the resource cache: they go first.
  children.Borra_Todo(true);
}

void TPDAUIEngineElementPage::LoadFromXml(TPDAUIEngine* engine_, TPDAUIEngineElementPage*,
                                          TPDAUIEngineElement* parent_, const TPDAUIEngineXml* xml) {
  if (id.is_null() && engine_) {
    id = "page";
    id << ++engine_->elementCounter;
  }
  TPDAUIEngineElementBox::LoadFromXml(engine_, this, parent_, xml);
  arrowKeysChangeFocus = GetBoolAttribute(xml, "arrowkeyschangefocus", arrowKeysChangeFocus);
}

void TPDAUIEngineElementPage::RaiseCommand(const DString& text) {
  TPDAUIEngineCommand c;
  c.source = this;
  c.command = text;
  OnCommand(c);
}

bool TPDAUIEngineElementPage::IsOpenPopup(const TPDAUIEngineElement* element) const {
  for (int i = 0; i < openPopups.Numero(); i++) {
    if (static_cast<const TPDAUIEngineElement*>(&openPopups[i]) == element) return true;
  }
  return false;
}
