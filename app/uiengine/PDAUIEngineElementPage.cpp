/*
 * Holds the state that the whole element tree shares: the captured and focused elements and the
 * open popups. All of them are borrowed pointers into the tree, so an element that leaves it must
 * go through ForgetElement before it is deleted. Opening or closing popups, moving the focus and
 * closing the page each end in an Invalidate; ForgetElement only drops the pointers.
 */
#include "app/uiengine/PDAUIEngineElementPage.hpp"

#include "app/uiengine/PDAUIEngine.hpp"
#include "app/uiengine/PDAUIEngineElementVScrollBar.hpp"
#include "app/uiengine/PDAUIEngineXml.hpp"

TPDAUIEngineElementPage::TPDAUIEngineElementPage(TPDAUIEngine* engine_)
    : resourceCache(engine_), openPopups(5, 5, false) {
  engine = engine_;
  page = this;
  tagName = "page";
  background = TPDAUIEngineFill::FromColor(TColorIG(0xFFFFFF));
}

TPDAUIEngineElementPage::~TPDAUIEngineElementPage() {
  // The children point into the resource cache: they go first. So does the
  // scroll bar of a page that scrolls itself: leaving, it tells this page,
  // whose pop-up list must still be there.
  children.Borra_Todo(true);
  delete scrollBar;
  scrollBar = nullptr;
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

void TPDAUIEngineElementPage::Close(uint8_t result_) {
  closed = true;
  result = result_;
  Invalidate();
}

void TPDAUIEngineElementPage::OpenPopup(TPDAUIEngineElementBox* menu) {
  openPopups.Inserta_En_VectorP(menu, -1);
  Invalidate();
}

void TPDAUIEngineElementPage::CloseAllPopups() {
  openPopups.Borra_Todo(false);
  Invalidate();
}

void TPDAUIEngineElementPage::FocusNext() { MoveFocus(1); }

void TPDAUIEngineElementPage::FocusPrevious() { MoveFocus(-1); }

void TPDAUIEngineElementPage::MoveFocus(int step) {
  VectorP<TPDAUIEngineElement> all(20, 20, false);
  CollectDescendants(all);
  const int n = all.Numero();
  int start = -1;
  for (int i = 0; i < n && focusedElement; i++) {
    if (&all[i] == focusedElement) start = i;
  }
  // Nothing focused: the search starts just outside the list, so that it
  // looks at the first (last) position first.
  if (start < 0) start = step > 0 ? n - 1 : 0;
  // An empty tree leaves start at -1 going forward but at 0 going backward, so n is tested too: it
  // is the divisor below.
  if (start < 0 || n == 0) return;
  for (int k = 1; k <= n; k++) {
    // The second "+ n" and "% n" bring a negative remainder back into range: with n = 5, start = 0
    // and step = -1, the first try is -1, which becomes 4.
    const int i = ((start + step * k) % n + n) % n;
    if (!all[i].focusable) continue;
    TPDAUIEngineElement* old = focusedElement;
    focusedElement = &all[i];
    if (old != focusedElement) {
      // When old is no longer in the tree, all[start] is some other element, so old is only
      // compared and no call is made through it.
      if (old && start >= 0 && &all[start] == old) old->Invalidate();
      focusedElement->Invalidate();
    }
    return;
  }
}

void TPDAUIEngineElementPage::ForgetElement(const TPDAUIEngineElement* element) {
  if (!element || element == this) return;
  if (capturedElement == element) capturedElement = nullptr;
  if (focusedElement == element) focusedElement = nullptr;
  // Runs from the top down, so that taking out entry i does not shift the entries still to be
  // looked at.
  for (int i = openPopups.Numero() - 1; i >= 0; i--) {
    if (static_cast<const TPDAUIEngineElement*>(&openPopups[i]) == element) openPopups.Extrae(i);
  }
}
